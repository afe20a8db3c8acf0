/*
 * Builds the JSON record for a named object, trying the object lookup first and the component
 * lookup second. The layout members are added when the world has a UISystem that can place the
 * object.
 */
#include "app/ScriptDump.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/io/FieldCodec.h"
#include "engine/ui/UISystem.h"

namespace parapet {

nlohmann::json DumpRecord(World& world, const std::string& name) {
    nlohmann::json record{{"object", name}, {"state", nullptr}};
    SceneObject* o = world.FindIncludingInactive(name);
    if (!o)
        if (Component* c = world.FindComponentByName(name)) o = &c->gameObject();
    if (!o) return record;
    record["state"] = DumpObject(*o);
    UISystem* ui = world.GetSystem<UISystem>();
    if (!ui) return record;
    if (auto placement = ui->PlacementOf(*o)) {
        // A window size of 0 counts as 1, which keeps the divisions finite. In a window 1920 wide,
        // x = 480 becomes 0.25.
        const float w = static_cast<float>(std::max(Screen::width, 1));
        const float h = static_cast<float>(std::max(Screen::height, 1));
        const Rect& r = placement->rect;
        record["rect"] = {{"x", FloatJson(r.x / w)},
                          {"y", FloatJson(r.y / h)},
                          {"width", FloatJson(r.width / w)},
                          {"height", FloatJson(r.height / h)}};
        record["reachable"] = placement->reachable;
    }
    return record;
}

}  // namespace parapet
