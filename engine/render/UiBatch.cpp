/*
 * Turns UI shapes into one flat list of vertices, three per triangle, in the order the shapes were
 * added. Untextured shapes copy whiteUv into their vertices, so it has to be set before they are
 * added. FilledRect reduces strips to a smaller Quad and partial radial fills to a fan of
 * triangles.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace parapet {

void UiBatch::Push(Vec2 p, Vec2 uv, Color c) { vertices_.push_back({p.x, p.y, uv.x, uv.y, c.x, c.y, c.z, c.w}); }

void UiBatch::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    Push(a, whiteUv, color);
    Push(b, whiteUv, color);
    Push(c, whiteUv, color);
}

void UiBatch::Quad(const Rect& rect, Color color) { TexturedQuad(rect, whiteUv, whiteUv, color); }

void UiBatch::TexturedQuad(const Rect& rect, Vec2 uv0, Vec2 uv1, Color color) {
    // Empty or fully transparent rectangles add no vertices, and Quad inherits this; Triangle has
    // no such test.
    if (rect.width <= 0 || rect.height <= 0 || color.w <= 0) return;
    Vec2 p0 = rect.Min(), p1 = rect.Max();
    Push(p0, uv0, color);
    Push({p1.x, p0.y}, {uv1.x, uv0.y}, color);
    Push(p1, uv1, color);
    Push(p0, uv0, color);
    Push(p1, uv1, color);
    Push({p0.x, p1.y}, {uv0.x, uv1.y}, color);
}

void UiBatch::FilledRect(const Rect& rect, Color color, FillMethod method, int origin, bool clockwise, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::None) {
        Quad(rect, color);
        return;
    }
    if (amount <= 0) return;
    if (method == FillMethod::Horizontal) {
        Rect r = rect;
        r.width = rect.width * amount;
        // Origin 1 keeps the right edge fixed: x 10, width 100 and amount 0.25 give a strip 25
        // wide starting at 85.
        if (origin == 1) r.x = rect.x + rect.width - r.width;
        Quad(r, color);
        return;
    }
    if (method == FillMethod::Vertical) {
        Rect r = rect;
        r.height = rect.height * amount;
        if (origin != 1) r.y = rect.y + rect.height - r.height;  // from the bottom
        Quad(r, color);
        return;
    }
    if (amount >= 1) {
        Quad(rect, color);
        return;
    }
    // Radial: a fan from the centre through the rectangle's edge, angles clockwise from up.
    Vec2 c = rect.Center();
    Vec2 half{rect.width * 0.5f, rect.height * 0.5f};
    // Stretches the direction until it meets the nearer pair of edges; 1e30 stands for a pair the
    // ray runs parallel to and never meets.
    auto edgePoint = [&](float degrees) {
        float a = glm::radians(degrees);
        Vec2 d{std::sin(a), -std::cos(a)};
        float s = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
        return c + d * s;
    };
    // The double modulo brings a negative origin into range too: -1 becomes 3, which starts at 270
    // degrees, the middle of the left edge.
    float start = 90.0f * static_cast<float>(((origin % 4) + 4) % 4);
    float sweep = 360.0f * amount * (clockwise ? 1.0f : -1.0f);
    float cornerAngles[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 corner{i == 0 || i == 3 ? half.x : -half.x, i < 2 ? -half.y : half.y};
        float a = glm::degrees(std::atan2(corner.x, -corner.y));
        cornerAngles[i] = a < 0 ? a + 360 : a;
    }
    std::vector<float> angles{start};
    // Corners passed on the way, in sweep order, so the fan follows the rectangle's outline.
    std::vector<float> passed;
    for (float corner : cornerAngles) {
        float rel = clockwise ? corner - start : start - corner;
        rel = std::fmod(rel + 720.0f, 360.0f);
        // For a square with origin 0, clockwise and amount 0.5, start is 0 and sweep 180, so the
        // corners at 45 and 135 are kept. The fan then has angles 0, 45, 135 and 180, which makes
        // three triangles.
        if (rel > 0 && rel < std::abs(sweep)) passed.push_back(rel);
    }
    std::sort(passed.begin(), passed.end());
    for (float rel : passed) angles.push_back(clockwise ? start + rel : start - rel);
    angles.push_back(start + sweep);
    for (size_t i = 0; i + 1 < angles.size(); ++i) Triangle(c, edgePoint(angles[i]), edgePoint(angles[i + 1]), color);
}

void UiBatch::Arrow(Vec2 at, float angle, float size, Color color) {
    float a = glm::radians(angle);
    Vec2 forward{std::sin(a), -std::cos(a)};
    // A quarter turn clockwise from forward on screen. Size 20 at angle 0 puts the tip 10 pixels
    // above `at` and the base corners 10 below it, 9 to either side.
    Vec2 side{-forward.y, forward.x};
    Vec2 tip = at + forward * (size * 0.5f);
    Vec2 back = at - forward * (size * 0.5f);
    Triangle(tip, back + side * (size * 0.45f), back - side * (size * 0.45f), color);
}

}  // namespace parapet
