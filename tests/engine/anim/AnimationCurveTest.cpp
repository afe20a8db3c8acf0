#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/io/LoadScope.h"

namespace parapet {
namespace {

AnimationCurve Parse(const char* json) {
    LoadContext context;
    LoadScope& scope = context.NewScope(nullptr);
    AnimationCurve curve;
    FieldCodec<AnimationCurve>::Load(curve, nlohmann::json::parse(json), scope);
    return curve;
}

struct CurveCase {
    const char* curve;
    float t;
    float expected;
};

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    const CurveCase cases[] = {
        {"[]", 0.5f, 0},
        {"[[0.3, 7]]", 5, 7},
        // Points only: smoothed tangents, so two points make a straight line.
        {"[[0, 0], [1, 1]]", 0.25f, 0.25f},
        {"[[0, 0], [1, 1]]", -1, 0},
        {"[[0, 0], [1, 1]]", 2, 1},
        // A peak: the middle key's tangent is flat, the outer ones follow the neighbours.
        {"[[0, 0], [1, 2], [2, 0]]", 0.5f, 1.25f},
        {"[[0, 0], [1, 2], [2, 0]]", 1, 2},
        {"[[0, 0], [1, 2], [2, 0]]", 1.5f, 1.25f},
        // Object form with flat tangents: an ease in and out.
        {R"([{"time": 0, "value": 0}, {"time": 1, "value": 1}])", 0.25f, 0.15625f},
        {R"([{"time": 0, "value": 0}, {"time": 1, "value": 1}])", 0.5f, 0.5f},
        // Explicit tangents, keys out of order: leaving t = 0 at slope 4 lifts the middle to 2.
        {"[[2, 1, 0, 0], [0, 1, 0, 4]]", 1, 2},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(std::string(c.curve) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Parse(c.curve).Evaluate(c.t), c.expected, 1e-5);
    }
}

TEST(AnimationCurve, DumpReadsBackToTheSameCurve) {
    AnimationCurve curve = Parse("[[0, 1], [0.5, 0.2], [1, 0]]");
    AnimationCurve again = Parse(FieldCodec<AnimationCurve>::Dump(curve).dump().c_str());
    for (float t : {0.1f, 0.4f, 0.7f, 0.95f}) EXPECT_FLOAT_EQ(again.Evaluate(t), curve.Evaluate(t));
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 10, 2, 20).Evaluate(0.5f), 12.5f);
}

}  // namespace
}  // namespace parapet
