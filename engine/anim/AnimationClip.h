#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/FieldCodec.h"

namespace parapet {

/// A call made when playback passes `time` (seconds from the clip's start): the method registered
/// under `method` on the animated object's components, with `arg` (null when none).
struct AnimationEvent {
    float time = 0;
    std::string method;
    nlohmann::json arg;
};

/// A named stretch of animation. The engine does not sample poses; a clip is its length, whether
/// it loops and its events. The renderer poses from the clip's name and time.
struct AnimationClip {
    std::string name;
    float duration = 1;  ///< seconds at speed 1
    bool loop = false;
    std::vector<AnimationEvent> events;  ///< sorted by time once loaded
};

/// Content form: {"name": "Pulse", "duration": 0.5, "loop": true,
///                "events": [{"time": 0.25, "method": "SetMultiplier", "arg": 3}]}
template <>
struct FieldCodec<AnimationClip> {
    static void Load(AnimationClip& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const AnimationClip& v);
};

}  // namespace parapet
