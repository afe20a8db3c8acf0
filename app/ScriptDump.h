#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace parapet {

class World;

/// The members of the trace's "dump" record for a script's {"dump": name}. The name is an object's
/// name or path (active or not), else a component type: the first active object holding one.
/// "object" repeats the name and "state" is the object's dump (null when nothing matches). A UI
/// object also gets "rect" (its laid-out rectangle in 0..1 of the window: x, y, width, height,
/// y down) and "reachable" (whether a press at its centre lands on it, by the mouse's hit testing).
nlohmann::json DumpRecord(World& world, const std::string& name);

}  // namespace parapet
