/*
 * Stores the calls bound to a control event, runs them in order, and reads and writes them as
 * JSON. Changes go through Mutable, which first copies storage that a running Invoke also holds.
 * Load fills in names and plain arguments at once but leaves object references to callbacks that
 * write through a pointer to the list, so the list must stay at its address until they have run.
 */
#include "engine/ui/BindingList.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/io/LoadScope.h"

namespace parapet {

BindingList::Calls& BindingList::Mutable() {
    if (!calls_)
        calls_ = std::make_shared<Calls>();
    else if (calls_.use_count() > 1)
        calls_ = std::make_shared<Calls>(*calls_);
    return *calls_;
}

const std::vector<UIBinding>& BindingList::Bindings() const {
    // Gives lists without storage something to return by reference.
    static const std::vector<UIBinding> none;
    return calls_ ? calls_->bindings : none;
}

void BindingList::Add(SceneObject* target, std::string method, nlohmann::json arg) {
    UIBinding b;
    b.target = target;
    b.method = std::move(method);
    // Must be read before the next line moves `arg` away.
    b.hasArg = !arg.is_null();
    b.arg = std::move(arg);
    Mutable().bindings.push_back(std::move(b));
}

void BindingList::AddListener(std::function<void(const MethodArg&)> listener) {
    Mutable().listeners.push_back(std::move(listener));
}

void BindingList::Clear() {
    if (!calls_) return;
    // When called from a handler this empties a copy, so the running call still finishes its
    // bindings and listeners.
    Calls& calls = Mutable();
    calls.bindings.clear();
    calls.listeners.clear();
}

void BindingList::Invoke(const MethodArg& value) const {
    if (!calls_) return;
    // Held for the whole call: a handler that rebinds this very control changes a copy.
    std::shared_ptr<const Calls> calls = calls_;
    for (const UIBinding& b : calls->bindings) {
        // Copied afresh for each binding, so one binding's fixed argument does not leak into the
        // next.
        MethodArg arg = value;
        if (b.hasArg) arg = MethodArg{b.arg, b.argObject.Get()};
        bool handled = false;
        // The object called, named only in a message, which is rare: no name is copied per call.
        Ref<SceneObject> where;
        // Runs after the call, when the handler may have destroyed the object, hence a Ref and the
        // fallback text.
        auto whereName = [&where]() -> std::string { return where ? where->name : std::string("a removed object"); };
        // Inside the loop, so a binding that throws a standard exception is logged and the next
        // ones still run.
        try {
            // The order matters: a loaded reference may set both component and target, and the
            // named component must win over a search of the whole object.
            if (!b.targetType.empty()) {
                World* world = World::Current();
                Component* c = world ? world->FindComponentByName(b.targetType) : nullptr;
                if (!c) {
                    Log::Warning("No live " + b.targetType + " takes the UI call " + b.method);
                    continue;
                }
                where = &c->gameObject();
                handled = InvokeMethod(*c, b.method, arg);
            } else if (b.component) {
                where = &b.component->gameObject();
                handled = InvokeMethod(*b.component, b.method, arg);
            } else if (b.target) {
                where = b.target.Get();
                handled = SendMessage(*b.target, b.method, arg);
            } else {
                // Skips the warning below: a target that is gone is not an error.
                continue;
            }
        } catch (const std::exception& ex) {
            Log::Error("The UI call " + b.method + " on " + whereName() + " failed: " + ex.what());
            continue;
        }
        if (!handled) Log::Warning("No component of " + whereName() + " takes the UI call " + b.method);
    }
    // Listeners get the control's own value, not a binding's fixed argument.
    for (auto& l : calls->listeners) l(value);
}

void FieldCodec<BindingList>::Load(BindingList& v, const nlohmann::json& j, LoadScope& scope) {
    if (!j.is_array()) throw std::invalid_argument("a binding list is a JSON array");
    std::vector<UIBinding>& bindings = v.Mutable().bindings;
    // Replaces the earlier bindings but keeps code listeners. The full size is set up front so
    // that index `i` stays valid for the callbacks.
    bindings.assign(j.size(), UIBinding{});
    unsigned load = ++v.loads_;
    BindingList* list = &v;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        UIBinding& b = bindings[i];
        b.method = e.at("method").get<std::string>();
        std::string target = e.at("target").get<std::string>();
        // A lone "@" names no type and is treated as an ordinary reference.
        if (target.size() > 1 && target[0] == '@') {
            b.targetType = target.substr(1);
        } else {
            scope.DeferRef(target, [list, load, i](SceneObject* o, Component* c) {
                // Ignores a callback from an earlier load: one made at count 1 does nothing once a
                // reload has raised it to 2. The index check covers a list cleared in the
                // meantime.
                if (list->loads_ != load || i >= list->Bindings().size()) return;
                UIBinding& bound = list->Mutable().bindings[i];
                bound.target = o;
                bound.component = c;
            });
        }
        if (auto a = e.find("arg"); a != e.end() && !a->is_null()) {
            b.hasArg = true;
            // Only a string starting with '#' is a reference; 2 or "left" is stored as it is.
            if (a->is_string() && !a->get<std::string>().empty() && a->get<std::string>()[0] == '#') {
                scope.DeferRef(a->get<std::string>(), [list, load, i](SceneObject* o, Component*) {
                    if (list->loads_ != load || i >= list->Bindings().size()) return;
                    list->Mutable().bindings[i].argObject = o;
                });
            } else {
                b.arg = *a;
            }
        }
    }
}

nlohmann::json FieldCodec<BindingList>::Dump(const BindingList& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& b : v.Bindings()) {
        nlohmann::json e;
        // Tests in the same order as Invoke, so the written target is the one that would be
        // called.
        e["target"] = !b.targetType.empty() ? nlohmann::json("@" + b.targetType)
                      : b.component ? RefJson(&b.component->gameObject(), b.component.Get()) : RefJson(b.target.Get(), nullptr);
        e["method"] = b.method;
        if (b.hasArg) e["arg"] = b.argObject ? RefJson(b.argObject.Get(), nullptr) : b.arg;
        a.push_back(std::move(e));
    }
    return a;
}

}  // namespace parapet
