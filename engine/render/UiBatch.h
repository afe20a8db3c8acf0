#pragma once
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace parapet {

/// One corner of a screen-space triangle: pixels (y down), atlas coordinates, colour.
struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

/// Screen-space triangles for the UI, gathered on the CPU and drawn in one go. Everything
/// samples one atlas whose white texel gives plain colour, so images, fills, arrows and text
/// share a single draw.
class UiBatch {
public:
    /// Atlas coordinates of a white texel.
    Vec2 whiteUv{0, 0};

    void Clear() { vertices_.clear(); }
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    int TriangleCount() const { return static_cast<int>(vertices_.size() / 3); }

    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    /// A plain rectangle.
    void Quad(const Rect& rect, Color color);
    /// A rectangle textured from the atlas (uv0 at the top-left corner, uv1 at the bottom-right).
    void TexturedQuad(const Rect& rect, Vec2 uv0, Vec2 uv1, Color color);
    /// The part of a rectangle an image's fill shows (see FillMethod): a horizontal or vertical
    /// strip, or a radial sweep from its origin edge's middle. Nothing for an amount of 0.
    void FilledRect(const Rect& rect, Color color, FillMethod method, int origin, bool clockwise, float amount);
    /// An arrow head of `size` pixels centred on `at`, pointing `angle` degrees clockwise from up.
    void Arrow(Vec2 at, float angle, float size, Color color);

private:
    void Push(Vec2 p, Vec2 uv, Color c);
    std::vector<UiVertex> vertices_;
};

}  // namespace parapet
