/*
 * Finds component types by name or C++ type and uses their tables to call methods and dump state
 * as JSON. A type's table is built at its first lookup: Find hands the entry to Ensure, which runs
 * the registered build function once. SendMessage goes through InvokeMethod, which relies on the
 * same lookup.
 */
#include "engine/io/Registry.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace parapet {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // The first match wins, so an inherited field added earlier hides a later one of the same
    // name.
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    auto it = methods.find(std::string(method));
    return it == methods.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

TypeInfo* ComponentRegistry::Ensure(Entry& entry) {
    if (entry.info) return entry.info.get();
    // `info` is stored only after the build ends, so a lookup of the same type from inside Inherit
    // arrives here and adds nothing.
    if (entry.building) return nullptr;  // a type that inherits from itself
    entry.building = true;
    auto info = std::make_unique<TypeInfo>();
    entry.build(*info);
    entry.info = std::move(info);
    entry.building = false;
    return entry.info.get();
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) {
    for (auto& e : entries_)
        if (e->name == name) return Ensure(*e);
    return nullptr;
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) {
    for (auto& e : entries_)
        if (e->type == type) return Ensure(*e);
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& e : entries_) names.push_back(e->name);
    return names;
}

bool InvokeMethod(Component& component, std::string_view method, const MethodArg& arg) {
    // The match is on the exact type; a base type's methods are found only if Inherit copied them.
    const TypeInfo* info = ComponentRegistry::Get().Find(std::type_index(typeid(component)));
    if (!info) return false;
    const MethodInfo* m = info->FindMethod(method);
    if (!m) return false;
    m->call(component, arg);
    return true;
}

bool SendMessage(SceneObject& object, std::string_view method, const MethodArg& arg) {
    std::vector<Ref<Component>> comps;
    for (auto& c : object.Components()) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.Get())
            if (InvokeMethod(*c, method, arg)) return true;
    return false;
}

Json DumpComponent(const Component& component) {
    Json j = Json::object();
    j["type"] = component.TypeName();
    j["enabled"] = component.Enabled();
    // An unregistered type still yields "type" and "enabled". A field with either name would
    // overwrite that entry.
    if (const TypeInfo* info = ComponentRegistry::Get().Find(std::type_index(typeid(component))))
        for (auto& f : info->fields) j[f.name] = f.dump(component);
    return j;
}

nlohmann::json FloatJson(float v) {
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(v)) return nullptr;
    // Passing through the shortest decimal text keeps 0.1f as 0.1 instead of 0.10000000149011612.
    return std::stod(fmt::format("{}", v));
}

nlohmann::json RefJson(const SceneObject* object, const Component* component) {
    if (!object) return nullptr;
    std::string text = fmt::format("#{}", object->Path());
    if (component) text += fmt::format(":{}", component->TypeName());
    return text;
}

}  // namespace parapet
