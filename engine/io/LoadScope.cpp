/*
 * Turns the "#..." references of content documents into object and component pointers. While a
 * document is being built, AddId records its ids and DeferRef queues references on the shared
 * LoadContext; RunFixups then resolves the queue through ResolveFrom. A lookup that misses in one
 * scope continues in its parent. The context owns the scopes and collects the errors.
 */
#include "engine/io/LoadScope.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"

namespace parapet {

void LoadScope::AddId(const std::string& id, SceneObject* object) {
    // emplace leaves an existing entry alone, so on a duplicate id the first object keeps it.
    if (!ids_.emplace(id, object).second) context_.Error("The id \"" + id + "\" is used twice in one document");
}

SceneObject* LoadScope::FindId(const std::string& id) const {
    auto it = ids_.find(id);
    if (it != ids_.end()) return it->second;
    return parent_ ? parent_->FindId(id) : nullptr;
}

bool LoadScope::Resolve(const std::string& text, SceneObject*& object, Component*& component) const {
    return ResolveFrom(text, self.Get(), object, component);
}

bool LoadScope::ResolveFrom(const std::string& text, SceneObject* selfObject, SceneObject*& object,
                            Component*& component) const {
    object = nullptr;
    component = nullptr;
    // Only '#' followed by at least one character counts as a reference.
    if (text.size() < 2 || text[0] != '#') return false;
    std::string body = text.substr(1);
    std::string typeName;
    if (size_t colon = body.find(':'); colon != std::string::npos) {
        typeName = body.substr(colon + 1);
        body = body.substr(0, colon);
    }
    size_t slash = body.find('/');
    // Without a slash, substr(0, npos) takes the whole body as the id.
    std::string id = body.substr(0, slash);
    SceneObject* o = id == "self" ? selfObject : FindId(id);
    if (!o) return false;
    if (slash != std::string::npos) {
        std::string rest = body.substr(slash + 1);
        SceneObject* child = o->FindChild(rest);
        if (!child) {
            // "#id/Child/Type": the last segment may name a component.
            size_t last = rest.rfind('/');
            // For "#door/Hinge/Light" with no child at "Hinge/Light", head is "Hinge" and tail is
            // "Light", looked up as a component on Hinge. An explicit ":Type" rules this reading
            // out.
            std::string head = last == std::string::npos ? "" : rest.substr(0, last);
            std::string tail = last == std::string::npos ? rest : rest.substr(last + 1);
            SceneObject* holder = head.empty() ? o : o->FindChild(head);
            if (!holder || !typeName.empty()) return false;
            Component* c = holder->GetComponentByName(tail);
            if (!c) return false;
            object = holder;
            component = c;
            return true;
        }
        o = child;
    }
    object = o;
    if (!typeName.empty()) {
        component = o->GetComponentByName(typeName);
        // Here `object` is already set although the result is false, so callers must go by the
        // return value.
        if (!component) return false;
    }
    return true;
}

void LoadScope::DeferRef(std::string text, std::function<void(SceneObject*, Component*)> assign) {
    // `self` is copied now because it may name another object by the time the fixup runs.
    context_.Defer([this, selfAtLoad = self, text = std::move(text), assign = std::move(assign)] {
        SceneObject* o = nullptr;
        Component* c = nullptr;
        if (ResolveFrom(text, selfAtLoad.Get(), o, c))
            assign(o, c);
        else
            context_.Error("The reference \"" + text + "\" names nothing in its document");
    });
}

LoadScope& LoadContext::NewScope(LoadScope* parent) {
    // Each scope has its own allocation, so the returned reference and the `this` held by deferred
    // references survive growth of the vector.
    scopes_.push_back(std::make_unique<LoadScope>(*this, parent));
    return *scopes_.back();
}

void LoadContext::RunFixups() {
    // Fixups run in the order they were read, so an instance's override wins over its template.
    for (size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
    fixups_.clear();
}

void LoadContext::Error(const std::string& message) {
    ++errors_;
    Log::Error("Content: " + message);
}

}  // namespace parapet
