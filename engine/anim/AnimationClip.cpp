/*
 * Reads an animation clip from JSON and writes it back, with its events in order of time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace parapet {

void FieldCodec<AnimationClip>::Load(AnimationClip& v, const nlohmann::json& j, LoadScope&) {
    v = AnimationClip{};
    v.name = j.at("name").get<std::string>();
    // A negative length becomes 0, so code that divides by the duration need only rule out 0.
    v.duration = std::max(0.0f, j.value("duration", 1.0f));
    v.loop = j.value("loop", false);
    if (auto it = j.find("events"); it != j.end())
        for (auto& e : *it)
            v.events.push_back(
                {e.value("time", 0.0f), e.at("method").get<std::string>(), e.value("arg", nlohmann::json())});
    // Stable, so events at the same time keep their content order, in which Animator fires them.
    std::stable_sort(v.events.begin(), v.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

nlohmann::json FieldCodec<AnimationClip>::Dump(const AnimationClip& v) {
    nlohmann::json events = nlohmann::json::array();
    for (auto& e : v.events) {
        nlohmann::json je = {{"time", FloatJson(e.time)}, {"method", e.method}};
        // Load turns the missing key back into null.
        if (!e.arg.is_null()) je["arg"] = e.arg;
        events.push_back(std::move(je));
    }
    return {{"name", v.name}, {"duration", FloatJson(v.duration)}, {"loop", v.loop}, {"events", std::move(events)}};
}

}  // namespace parapet
