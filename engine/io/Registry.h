#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

using Json = nlohmann::json;
class LoadScope;

/// The argument of a method bound in content (buttons, toggles, animation events): a plain value,
/// or an object (the button itself where a screen dispatches on the button's name).
struct MethodArg {
    Json value;
    SceneObject* object = nullptr;
};

/// What content may do with a field.
enum class FieldRole {
    Editor,    ///< content may set it
    Required,  ///< content sets it; a built component without a usable value is a content error
    State,     ///< runtime state: dumped, but a document that sets it is a content error
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadScope&)> load;
    std::function<Json(const Component&)> dump;
    FieldRole role = FieldRole::Editor;
    /// For required fields: why the value cannot be used ("unset", "empty", "entry 2 is unset",
    /// ...), or "" when it can.
    std::function<std::string(const Component&, const TemplateExists&)> problem;
};

struct MethodInfo {
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<Component*(SceneObject&)> add;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

template <class T>
class TypeBuilder;

/// Every component type that content documents may name, with its fields (which serve loading,
/// state dumps and debugging) and the methods content may bind to. Types register themselves with
/// PARAPET_COMPONENT; their field lists are built on first use.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <class T>
    bool Add(std::string name, void (*build)(TypeBuilder<T>&));

    const TypeInfo* Find(std::string_view name);
    const TypeInfo* Find(std::type_index type);
    std::vector<std::string> Names();

private:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<void(TypeInfo&)> build;
        std::unique_ptr<TypeInfo> info;
        bool building = false;
    };
    TypeInfo* Ensure(Entry& entry);
    template <class T>
    friend class TypeBuilder;
    std::vector<std::unique_ptr<Entry>> entries_;
};

/// Calls a bound method by name on the first component of `object` that registers it.
/// Returns false when none does.
bool SendMessage(SceneObject& object, std::string_view method, const MethodArg& arg = {});
/// Calls a bound method on one component; false when its type does not register it.
bool InvokeMethod(Component& component, std::string_view method, const MethodArg& arg = {});

/// State of one component as JSON: its type, enabled flag and registered fields.
Json DumpComponent(const Component& component);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field loaded from and dumped to content under `name`.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        info_.fields.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const Json& j, LoadScope& scope) {
                FieldCodec<V>::Load(static_cast<T&>(c).*member, j, scope);
            },
            [member](const Component& c) { return FieldCodec<V>::Dump(static_cast<const T&>(c).*member); }});
        return *this;
    }

    /// A field that a behaviour needs in play: a document that builds the component without a usable
    /// value (a reference to nothing, an empty list, a template that does not exist) is in error.
    template <class V>
    TypeBuilder& Required(std::string name, V T::*member) {
        static_assert(requires(const V& v, const TemplateExists& e) { RequiredValue<V>::Problem(v, e); },
                      "only references, reference lists and templates can be required");
        Field(std::move(name), member);
        info_.fields.back().role = FieldRole::Required;
        info_.fields.back().problem = [member](const Component& c, const TemplateExists& exists) {
            return RequiredValue<V>::Problem(static_cast<const T&>(c).*member, exists);
        };
        return *this;
    }

    /// Runtime state: dumped like a field, but content may not set it.
    template <class V>
    TypeBuilder& State(std::string name, V T::*member) {
        Field(std::move(name), member);
        info_.fields.back().role = FieldRole::State;
        return *this;
    }

    /// The fields and methods of a registered base type.
    template <class B>
    TypeBuilder& Inherit() {
        auto& registry = ComponentRegistry::Get();
        if (const TypeInfo* base = registry.Find(std::type_index(typeid(B)))) {
            for (auto& f : base->fields) info_.fields.push_back(f);
            for (auto& [n, m] : base->methods) info_.methods.emplace(n, m);
        }
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)()) {
        info_.methods[std::move(name)] = {[method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); }};
        return *this;
    }

    template <class A>
    TypeBuilder& Method(std::string name, void (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.methods[std::move(name)] = {[method](Component& c, const MethodArg& arg) {
            if constexpr (std::is_same_v<Arg, SceneObject*>) {
                (static_cast<T&>(c).*method)(arg.object);
            } else if constexpr (std::is_same_v<Arg, Ref<SceneObject>>) {
                (static_cast<T&>(c).*method)(Ref<SceneObject>(arg.object));
            } else {
                Arg value{};
                if (!arg.value.is_null()) value = arg.value.get<Arg>();
                (static_cast<T&>(c).*method)(value);
            }
        }};
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool ComponentRegistry::Add(std::string name, void (*build)(TypeBuilder<T>&)) {
    ComponentTypeNames()[std::type_index(typeid(T))] = name;
    auto entry = std::make_unique<Entry>(Entry{name, std::type_index(typeid(T)), nullptr, nullptr});
    entry->build = [build, name](TypeInfo& info) {
        info.name = name;
        info.type = std::type_index(typeid(T));
        info.add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        TypeBuilder<T> builder(info);
        build(builder);
    };
    entries_.push_back(std::move(entry));
    return true;
}

}  // namespace parapet

#define PARAPET_CONCAT_INNER(a, b) a##b
#define PARAPET_CONCAT(a, b) PARAPET_CONCAT_INNER(a, b)

/// Registers a component type under its C++ name and opens the body that lists its fields:
///
///     PARAPET_COMPONENT(EnemyControll, t) {
///         t.Field("patrolSpeed", &EnemyControll::patrolSpeed);
///     }
#define PARAPET_COMPONENT(Type, builder) PARAPET_COMPONENT_NAMED(Type, #Type, builder)
#define PARAPET_COMPONENT_NAMED(Type, Name, builder)                                             \
    static void PARAPET_CONCAT(RegisterFields_, Type)(::parapet::TypeBuilder<Type>&);           \
    [[maybe_unused]] static const bool PARAPET_CONCAT(registered_, Type) =                       \
        ::parapet::ComponentRegistry::Get().Add<Type>(Name, &PARAPET_CONCAT(RegisterFields_, Type)); \
    static void PARAPET_CONCAT(RegisterFields_, Type)([[maybe_unused]] ::parapet::TypeBuilder<Type>& builder)
