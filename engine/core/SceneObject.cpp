/*
 * Links scene nodes into a tree, works out whether a node is effectively active, and hands
 * components to the world. Effective activity is not stored but read from the node and its
 * ancestors, so SetActive and SetParent compare it before and after their change and call the
 * world only when it flipped. Child links are plain pointers, while each node owns its components,
 * which Attach fills in before the world sees them.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace parapet {

SceneObject::SceneObject(World& world, std::string name) : name(std::move(name)), world_(world) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    // Under an inactive parent both readings are false, so only the flag changes and the world is
    // not called.
    bool before = ActiveInHierarchy();
    activeSelf_ = active;
    bool after = ActiveInHierarchy();
    if (before == after) return;
    if (after)
        world_.Activate(*this);
    else
        world_.Deactivate(*this);
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose has to be read before the links change, because afterwards it would be worked
    // out against the new parent.
    Vec3 position = transform.Position();
    Quat rotation = transform.Rotation();
    Vec3 scale = transform.LossyScale();
    bool before = ActiveInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform.dirty_ = false;
    transform.MarkDirty();
    if (worldPositionStays) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        Vec3 parentScale = parent_ ? parent_->transform.LossyScale() : Vec3(1);
        // Local scale is world scale divided by the parent's, per axis: 2 under a parent of 4
        // gives 0.5. Where the parent's axis is 0 the world value is taken as it is, which avoids
        // a division by zero.
        transform.SetLocalScale({parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                 parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                 parentScale.z != 0 ? scale.z / parentScale.z : scale.z});
    }
    bool after = ActiveInHierarchy();
    if (before != after) {
        if (after)
            world_.Activate(*this);
        else
            world_.Deactivate(*this);
    }
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        // "Body/Head" looks up "Body", then "Head" below it. The first live child with a matching
        // name is taken without backtracking, so a second "Body" is not searched. An empty path
        // gives this object.
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : current->children_)
            if (!child->destroyed_ && child->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

int SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const char* cppName, unsigned hooks) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->hooks_ = hooks;
    // A name registered for the component's exact type wins over cppName, and GetComponentByName
    // then matches against it.
    auto& names = ComponentTypeNames();
    auto it = names.find(typeid(*raw));
    raw->typeName_ = it != names.end() ? it->second : cppName;
    components_.push_back(std::move(c));
    world_.Register(raw);
    return raw;
}

Component* SceneObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace parapet
