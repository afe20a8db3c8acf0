#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/io/FieldCodec.h"

namespace parapet {

/// One key of a curve. Tangents are slopes (value units per time unit) on each side of the key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A value over time made of keys joined by cubic Hermite segments (a designer's strength or
/// easing curve). Before the first key and after the last the curve holds the end values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    /// The value at `time`; 0 for a curve without keys, the key's value for a single key.
    float Evaluate(float time) const;

    /// Inserts a key, keeping the keys sorted by time.
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }

    /// Sets every key's tangents to the slope through its neighbours (one-sided at the ends),
    /// so keys given only as points join smoothly and two keys make a straight line.
    void SmoothTangents();

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

/// Curves in content are a list of keys: [[t, v], ...] (tangents smoothed through the points),
/// [[t, v, inTangent, outTangent], ...], or
/// [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...] (missing tangents are 0).
/// Dumps use the object form.
template <>
struct FieldCodec<AnimationCurve> {
    static void Load(AnimationCurve& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const AnimationCurve& v);
};

}  // namespace parapet
