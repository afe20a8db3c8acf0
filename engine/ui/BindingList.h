#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/FieldCodec.h"
#include "engine/io/Registry.h"

namespace parapet {

/// One call bound to a control: a method by name on a target object (the first of its
/// components that registers it) or on one named component, with a fixed argument or none.
struct UIBinding {
    Ref<SceneObject> target;
    Ref<Component> component;  ///< set when the binding names a component
    std::string method;
    std::string targetType;    ///< "@Type": the live component of that type, looked up at each call
    bool hasArg = false;       ///< a fixed argument replaces the control's own value
    nlohmann::json arg;        ///< fixed plain value
    Ref<SceneObject> argObject;///< fixed object argument ("#id", "#self")
};

/// The calls of one control event (a click, a value change, a press), in order.
///
/// Content: [{"target": "#menu:MainMenu", "method": "OnButtonClick", "arg": "#self"},
///           {"target": "#panel", "method": "PowerUpSeletion", "arg": 2}]
/// "target" is "#id", "#id/Child" or "#id:Type", or "@Type" for the first live component of that
/// type in the world at the time of the call (a service object kept across scenes, such as the
/// loader, which a scene's own ids cannot name); "arg" is a plain value, or a reference that passes
/// an object ("#self" is the control's own object, so one handler can dispatch on its name).
/// A binding without "arg" receives the control's value (a toggle's state, a slider's value).
class BindingList {
public:
    /// The bindings, in calling order.
    const std::vector<UIBinding>& Bindings() const;

    /// Binds a method of `target` from code; a non-null `arg` is a fixed argument.
    void Add(SceneObject* target, std::string method, nlohmann::json arg = nullptr);
    /// Adds a code listener, called after the bindings with the same argument they get.
    void AddListener(std::function<void(const MethodArg&)> listener);
    void Clear();
    bool Empty() const { return !calls_ || (calls_->bindings.empty() && calls_->listeners.empty()); }

    /// Calls every binding, then every listener. Missing targets are skipped; a method that no
    /// component registers is logged. A handler that changes this list (rebinds its own
    /// control) changes the next call, not the running one.
    void Invoke(const MethodArg& value = {}) const;

private:
    friend struct FieldCodec<BindingList>;
    struct Calls {
        std::vector<UIBinding> bindings;
        std::vector<std::function<void(const MethodArg&)>> listeners;
    };
    /// Shared with a running Invoke, which so needs no copy; a change made meanwhile copies
    /// them first (Mutable), leaving the running call its own.
    std::shared_ptr<Calls> calls_;
    Calls& Mutable();
    unsigned loads_ = 0;  // a reload (an instance's override) drops the references of the earlier one
};

template <>
struct FieldCodec<BindingList> {
    static void Load(BindingList& v, const nlohmann::json& j, LoadScope& scope);
    static nlohmann::json Dump(const BindingList& v);
};

}  // namespace parapet
