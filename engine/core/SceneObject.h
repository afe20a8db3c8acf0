#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace parapet {

class World;

/// A node of the scene: name, tag, layer, an own active flag, a parent and children, a transform
/// and components. Created and destroyed only through its World.
class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    World& world() const { return world_; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  ///< 0 to 31; other values are clamped

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    /// Changes the own active flag; behaviours below see their activation or deactivation steps.
    void SetActive(bool active);
    /// Survives scene changes (with its whole subtree). Roots only, as in the start scene's loader.
    bool keepAcrossScenes = false;
    bool CompareTag(std::string_view t) const { return tag == t; }

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    SceneObject* Root();
    /// Reparents; with worldPositionStays the world pose is kept, else the local pose is.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    /// A descendant by a "/"-separated path of names ("Body/Head"), or nullptr.
    SceneObject* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    /// The path of names from the root ("Soldier_3/Head").
    std::string Path() const;

    /// Adds a component of type T, constructed from args. Its creation and activation steps run
    /// at once when the object is active (after the batch, while a document is being built).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Calls `f(T*)` for each of this object's T, in GetComponents' order, without building a
    /// list. `f` must not add or remove components.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) f(t);
    }
    /// This object's or the first descendant's T (depth first); inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Calls `f(T*)` for this object's and its descendants' T, in GetComponentsInChildren's order,
    /// without building a list. `f` must not add or remove components or children.
    template <class T, class F>
    void ForEachInChildren(bool includeInactive, F&& f) const {
        VisitDepthFirst<T>(includeInactive, [&](T* t) {
            f(t);
            return true;
        });
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    /// The component whose registered type name is `typeName`, or nullptr.
    Component* GetComponentByName(std::string_view typeName) const;

    bool IsDestroyed() const { return destroyed_; }

private:
    friend class World;
    template <class T>
    static unsigned HookMaskOf();
    Component* Attach(std::unique_ptr<Component> c, const char* cppName, unsigned hooks);
    template <class T, class F>
    void VisitDepthFirst(bool includeInactive, F&& f) const;

    World& world_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    int sceneGeneration_ = 0;  // which scene load made it
};

template <class T>
unsigned SceneObject::HookMaskOf() {
    unsigned mask = 0;
    // A type that does not override a step has a member pointer of the base's type.
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask |= kHookFrame;
    if (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) mask |= kHookLateFrame;
    if (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>) mask |= kHookFixedStep;
    if (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) mask |= kHookFirstFrame;
    return mask;
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), typeid(T).name(), HookMaskOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T, class F>
void SceneObject::VisitDepthFirst(bool includeInactive, F&& f) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (!f(t)) return;
    for (SceneObject* child : children_) {
        if (child->destroyed_) continue;
        child->VisitDepthFirst<T>(includeInactive, f);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitDepthFirst<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace parapet
