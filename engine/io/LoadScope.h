#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;
class Component;
class LoadContext;

/// The ids of one document (a scene, or one copy of a template) while it is being built.
/// References are written "#id", "#id/Child/Path", "#id:Type" or "#id/Child:Type"; "#id/Type"
/// also names a component when the last segment is a component type on that object. "#self" is the
/// object whose component is being loaded. References resolve after the whole document is built.
class LoadScope {
public:
    LoadScope(LoadContext& context, LoadScope* parent) : context_(context), parent_(parent) {}

    LoadContext& Context() const { return context_; }
    void AddId(const std::string& id, SceneObject* object);
    SceneObject* FindId(const std::string& id) const;
    Ref<SceneObject> self;

    /// Resolves `text` once the document is built and hands the object (and the named component,
    /// if any) to `assign`. An unresolvable reference is reported as a content error.
    void DeferRef(std::string text, std::function<void(SceneObject*, Component*)> assign);
    /// Resolves a reference now (the document must be built).
    bool Resolve(const std::string& text, SceneObject*& object, Component*& component) const;

private:
    bool ResolveFrom(const std::string& text, SceneObject* selfObject, SceneObject*& object, Component*& component) const;
    LoadContext& context_;
    LoadScope* parent_;
    std::unordered_map<std::string, SceneObject*> ids_;
};

/// One build of a document: its scopes, the references waiting to be resolved, and the errors.
class LoadContext {
public:
    LoadScope& NewScope(LoadScope* parent);
    void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void RunFixups();
    void Error(const std::string& message);
    int ErrorCount() const { return errors_; }

private:
    std::vector<std::unique_ptr<LoadScope>> scopes_;
    std::vector<std::function<void()>> fixups_;
    int errors_ = 0;
};

}  // namespace parapet
