#include "engine/ui/BindingList.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/io/LoadScope.h"

namespace parapet {

void BindingList::Add(SceneObject* target, std::string method, nlohmann::json arg) {
    UIBinding b;
    b.target = target;
    b.method = std::move(method);
    b.hasArg = !arg.is_null();
    b.arg = std::move(arg);
    bindings.push_back(std::move(b));
}

void BindingList::AddListener(std::function<void(const MethodArg&)> listener) {
    listeners_.push_back(std::move(listener));
}

void BindingList::Clear() {
    bindings.clear();
    listeners_.clear();
}

void BindingList::Invoke(const MethodArg& value) const {
    // Copies, because a handler may rebind this very control.
    std::vector<UIBinding> calls = bindings;
    auto listeners = listeners_;
    for (auto& b : calls) {
        MethodArg arg = value;
        if (b.hasArg) arg = MethodArg{b.arg, b.argObject.Get()};
        bool handled = false;
        std::string where;
        try {
            if (!b.targetType.empty()) {
                World* world = World::Current();
                Component* c = world ? world->FindComponentByName(b.targetType) : nullptr;
                if (!c) {
                    Log::Warning("No live " + b.targetType + " takes the UI call " + b.method);
                    continue;
                }
                where = c->gameObject().name;
                handled = InvokeMethod(*c, b.method, arg);
            } else if (b.component) {
                where = b.component->gameObject().name;
                handled = InvokeMethod(*b.component, b.method, arg);
            } else if (b.target) {
                where = b.target->name;
                handled = SendMessage(*b.target, b.method, arg);
            } else {
                continue;
            }
        } catch (const std::exception& ex) {
            Log::Error("The UI call " + b.method + " on " + where + " failed: " + ex.what());
            continue;
        }
        if (!handled) Log::Warning("No component of " + where + " takes the UI call " + b.method);
    }
    for (auto& l : listeners) l(value);
}

void FieldCodec<BindingList>::Load(BindingList& v, const nlohmann::json& j, LoadScope& scope) {
    if (!j.is_array()) throw std::invalid_argument("a binding list is a JSON array");
    v.bindings.assign(j.size(), UIBinding{});
    unsigned load = ++v.loads_;
    BindingList* list = &v;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        UIBinding& b = v.bindings[i];
        b.method = e.at("method").get<std::string>();
        std::string target = e.at("target").get<std::string>();
        if (target.size() > 1 && target[0] == '@') {
            b.targetType = target.substr(1);
        } else {
            scope.DeferRef(target, [list, load, i](SceneObject* o, Component* c) {
                if (list->loads_ != load || i >= list->bindings.size()) return;
                list->bindings[i].target = o;
                list->bindings[i].component = c;
            });
        }
        if (auto a = e.find("arg"); a != e.end() && !a->is_null()) {
            b.hasArg = true;
            if (a->is_string() && !a->get<std::string>().empty() && a->get<std::string>()[0] == '#') {
                scope.DeferRef(a->get<std::string>(), [list, load, i](SceneObject* o, Component*) {
                    if (list->loads_ != load || i >= list->bindings.size()) return;
                    list->bindings[i].argObject = o;
                });
            } else {
                b.arg = *a;
            }
        }
    }
}

nlohmann::json FieldCodec<BindingList>::Dump(const BindingList& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& b : v.bindings) {
        nlohmann::json e;
        e["target"] = !b.targetType.empty() ? nlohmann::json("@" + b.targetType)
                      : b.component ? RefJson(&b.component->gameObject(), b.component.Get()) : RefJson(b.target.Get(), nullptr);
        e["method"] = b.method;
        if (b.hasArg) e["arg"] = b.argObject ? RefJson(b.argObject.Get(), nullptr) : b.arg;
        a.push_back(std::move(e));
    }
    return a;
}

}  // namespace parapet
