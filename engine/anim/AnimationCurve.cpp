/*
 * Evaluates keyed curves by cubic Hermite interpolation and converts them to and from JSON. The
 * keys are sorted or inserted in order, because Evaluate finds its segment by binary search.
 * Loading sends bare points through SmoothTangents, while curves that give tangents keep them.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <stdexcept>

namespace parapet {

// Keys at the same time keep their given order, so two of them make a step: the curve runs up to
// the first value and goes on from the second.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The two end checks above leave a time strictly inside the curve, so both next and the key
    // before it exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per time unit, so the span scales them to s. Keys (0, 0) and (2, 4) with
    // slopes of 2 give 0.5 + 2 - 0.5 = 2 at time 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

void AnimationCurve::SmoothTangents() {
    size_t n = keys_.size();
    if (n < 2) {
        for (auto& k : keys_) k.inTangent = k.outTangent = 0;
        return;
    }
    auto slope = [&](size_t i, size_t j) {
        float dt = keys_[j].time - keys_[i].time;
        return dt != 0 ? (keys_[j].value - keys_[i].value) / dt : 0.0f;
    };
    for (size_t i = 0; i < n; ++i) {
        // For the points (0, 0), (1, 2), (3, 3) the slopes are 2, 1 and 0.5.
        float t = i == 0 ? slope(0, 1) : i == n - 1 ? slope(n - 2, n - 1) : slope(i - 1, i + 1);
        keys_[i].inTangent = keys_[i].outTangent = t;
    }
}

void FieldCodec<AnimationCurve>::Load(AnimationCurve& v, const nlohmann::json& j, LoadScope&) {
    if (!j.is_array()) throw std::invalid_argument("a curve is a list of keys");
    std::vector<Keyframe> keys;
    // One key with tangents turns smoothing off for the whole curve; bare points beside it keep
    // tangents of 0.
    bool pointsOnly = true;
    for (auto& k : j) {
        Keyframe key;
        if (k.is_array()) {
            if (k.size() < 2) throw std::invalid_argument("a curve key needs a time and a value");
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() >= 4) {
                key.inTangent = k[2].get<float>();
                key.outTangent = k[3].get<float>();
                pointsOnly = false;
            }
        } else {
            key.time = k.value("time", 0.0f);
            key.value = k.value("value", 0.0f);
            key.inTangent = k.value("inTangent", 0.0f);
            key.outTangent = k.value("outTangent", 0.0f);
            pointsOnly = false;
        }
        keys.push_back(key);
    }
    v = AnimationCurve(std::move(keys));
    if (pointsOnly) v.SmoothTangents();
}

nlohmann::json FieldCodec<AnimationCurve>::Dump(const AnimationCurve& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& k : v.Keys())
        a.push_back({{"time", FloatJson(k.time)},
                     {"value", FloatJson(k.value)},
                     {"inTangent", FloatJson(k.inTangent)},
                     {"outTangent", FloatJson(k.outTangent)}});
    return a;
}

}  // namespace parapet
