/*
 * Exercises the CPU side of rendering: generated meshes, renderer components and their
 * registration, UI triangles, text layout and PNG output. The geometry tests read the produced
 * vertex data back and measure it, by winding, extents, area and point coverage, instead of
 * comparing images. Component tests load a small JSON scene into a test world and step it, since
 * some membership changes are checked only after a step. Text tests run the atlas into the same
 * batch type that the fill tests measure, and are skipped when the fonts cannot be opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/io/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngWriter.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/UiBatch.h"

namespace parapet {
namespace {

// Vertices are six interleaved floats, position first and then normal: vertex 2 has its position
// at floats 12 to 14 and its normal at 15 to 17. A change of layout must be made in both helpers.
Vec3 VertexAt(const MeshData& m, int i) { return {m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]}; }
Vec3 NormalAt(const MeshData& m, int i) { return {m.vertices[i * 6u + 3], m.vertices[i * 6u + 4], m.vertices[i * 6u + 5]}; }

TEST(PrimitiveMeshes, EveryKindFacesOutwardAndFitsItsBounds) {
    struct Case {
        MeshKind kind;
        Vec3 extent;  // half size along each axis
    };
    const Case cases[] = {
        {MeshKind::Box, {0.5f, 0.5f, 0.5f}},      {MeshKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {MeshKind::Capsule, {0.5f, 1.0f, 0.5f}},  {MeshKind::Cylinder, {0.5f, 1.0f, 0.5f}},
        {MeshKind::Cone, {0.5f, 0.5f, 0.5f}},     {MeshKind::Plane, {0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        MeshData m = BuildPrimitiveMesh(c.kind);
        ASSERT_GT(m.indices.size(), 0u) << MeshKindName(c.kind);
        // The triangle loop below reads three indices at a time, so a count that is not a multiple
        // of three has to end the test here.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // The bounds start inverted, so the first vertex replaces both of them.
        Vec3 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < m.VertexCount(); ++i) {
            Vec3 p = VertexAt(m, i);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            // The radius is measured from the mesh origin, not from the middle of the vertices. A
            // cylinder's rim, for one, lies at sqrt(0.5² + 1²), about 1.118, which is more than
            // its half height of 1.
            EXPECT_LE(glm::length(p), PrimitiveBoundingRadius(c.kind) + 1e-4f) << MeshKindName(c.kind);
            EXPECT_NEAR(glm::length(NormalAt(m, i)), 1, 1e-4f) << MeshKindName(c.kind);
        }
        EXPECT_TRUE(test::Near3(hi, c.extent, 1e-3f)) << MeshKindName(c.kind);
        EXPECT_TRUE(test::Near3(lo, -c.extent, 1e-3f)) << MeshKindName(c.kind);
        // Convex shapes: every triangle's winding normal points away from the centre, and its
        // vertex normals agree with it.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = VertexAt(m, m.indices[t]), b = VertexAt(m, m.indices[t + 1]), d = VertexAt(m, m.indices[t + 2]);
            Vec3 n = glm::cross(b - a, d - a);
            // The cross product's length is twice the triangle's area. A collapsed triangle has no
            // direction, so the sign checks below would mean nothing for it.
            ASSERT_GT(glm::length(n), 1e-7f) << MeshKindName(c.kind) << " degenerate triangle " << t / 3;
            Vec3 centroid = (a + b + d) / 3.0f;
            // The plane passes through the origin, so its centroids are at right angles to its
            // normal and the dot product is zero. Its facing is checked separately after the loop.
            if (c.kind != MeshKind::Plane) {
                EXPECT_GT(glm::dot(n, centroid), 0) << MeshKindName(c.kind) << " triangle " << t / 3;
            }
            // Compares against the normal of the triangle's first vertex only. The sign is enough,
            // as smooth normals on curved shapes need not equal the face normal.
            EXPECT_GT(glm::dot(n, NormalAt(m, m.indices[t])), 0) << MeshKindName(c.kind) << " triangle " << t / 3;
        }
    }
    MeshData plane = BuildPrimitiveMesh(MeshKind::Plane);
    for (size_t t = 0; t < plane.indices.size(); t += 3) {
        Vec3 a = VertexAt(plane, plane.indices[t]);
        Vec3 n = glm::cross(VertexAt(plane, plane.indices[t + 1]) - a, VertexAt(plane, plane.indices[t + 2]) - a);
        EXPECT_GT(n.y, 0);  // faces up
    }
}

TEST(MeshRendererContent, KindsReadByNameOrNumberAndUnknownNamesAreErrors) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "color": [1, 0, 0, 1], "size": [1, 2, 1]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": 4}]}
    ]})"));
    EXPECT_EQ(w.Get<MeshRenderer>("A")->mesh, MeshKind::Capsule);
    EXPECT_EQ(w.Get<MeshRenderer>("B")->mesh, MeshKind::Cone);
    // A mesh is written back as its name, which keeps saved content readable and independent of
    // the numbering.
    EXPECT_EQ(DumpComponent(*w.Get<MeshRenderer>("A"))["mesh"], "Capsule");
    // An unknown name fails the whole load, and the log has to quote the name so the author can
    // find it.
    EXPECT_FALSE(w.Load(R"({"objects": [{"name": "C", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})"));
    EXPECT_GE(w.LogCount("Teapot"), 1);
}

TEST(MeshRendererContent, MeshMatrixAppliesCentreAndSizeInTheObjectsSpace) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Gun", "position": [1, 0, 0], "rotation": [0, 90, 0],
        "components": [{"type": "MeshRenderer", "center": [0, 0, 2], "size": [1, 1, 4]}]}]})"));
    // A yaw of 90 degrees turns local +z into world +x. The centre lands at 1 + 2 = 3. The unit
    // mesh's end at z 0.5 is scaled by 4 to 2, added to the centre offset of 2 and then to the
    // object's x of 1, giving 5.
    Mat4 m = w.Get<MeshRenderer>("Gun")->MeshToWorld();
    EXPECT_TRUE(test::Near3(Vec3(m * Vec4(0, 0, 0, 1)), {3, 0, 0}));       // centre 2 m along the yawed forward
    EXPECT_TRUE(test::Near3(Vec3(m * Vec4(0, 0, 0.5f, 1)), {5, 0, 0}));    // the far end of a 4 m long part
}

TEST(RenderSystemMembership, ComponentsActiveBeforeTheSystemArePickedUpAndDisabledOnesLeave) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer"}, {"type": "Camera"}]}]})"));
    auto system = std::make_unique<RenderSystem>();
    // Keeps a plain pointer before ownership moves to the world; the unique_ptr is empty after the
    // move.
    RenderSystem* render = system.get();
    w.world().AddSystem(std::move(system));
    w.Step(1);
    EXPECT_EQ(render->MeshRenderers().Count(), 1u);
    EXPECT_EQ(render->Cameras().Count(), 1u);
    w.Get<MeshRenderer>("A")->SetEnabled(false);
    // No step comes between the switch and the check: a disabled component must leave the list at
    // once. The camera leaves below through its object, without being disabled itself.
    EXPECT_EQ(render->MeshRenderers().Count(), 0u);
    w.Find("A")->SetActive(false);
    EXPECT_EQ(render->Cameras().Count(), 0u);
    w.Find("A")->SetActive(true);
    w.Get<MeshRenderer>("A")->SetEnabled(true);
    w.Step(1);
    EXPECT_EQ(render->MeshRenderers().Count(), 1u);
    w.world().Destroy(w.Find("A"));
    // Destruction is checked only after a step, unlike disabling, which shows immediately.
    w.Step(1);
    EXPECT_EQ(render->MeshRenderers().Count(), 0u);
    // A count of zero does not by itself prove the item list is empty, so whatever slots remain
    // are required to be null.
    for (MeshRenderer* left : render->MeshRenderers().Items()) EXPECT_EQ(left, nullptr);  // no dangling entry
}

TEST(RenderSystemMembership, MaterialsByName) {
    // Used without a world, so the built-in materials have to exist from construction on.
    RenderSystem render;
    ASSERT_NE(render.FindMaterial("Unlit"), nullptr);
    EXPECT_TRUE(render.FindMaterial("Unlit")->unlit);
    EXPECT_EQ(render.FindMaterial(""), nullptr);
    EXPECT_EQ(render.FindMaterial("EnemyHilight"), nullptr);
    // Until it is defined, a name yields null, not a fallback material; callers have to handle
    // that.
    render.DefineMaterial("EnemyHilight", Material{{1, 0, 0, 1}, {0.3f, 0, 0, 0}, false});
    EXPECT_EQ(render.FindMaterial("EnemyHilight")->tint, Color(1, 0, 0, 1));
}

// Sums half the absolute cross product of each vertex triple, so winding does not matter.
// Overlapping triangles count twice, which lets the area check catch a fill that draws the same
// part again.
float Area(const UiBatch& b) {
    float area = 0;
    const auto& v = b.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        area += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5f;
    return area;
}

TEST(UiBatchFill, FillsCoverTheirShareOfTheRectangle) {
    const Rect square{100, 100, 200, 200};
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 inside;   // a point the fill must cover
        Vec2 outside;  // and one it must not
    };
    // The square spans 100 to 300 on both axes, with y growing downwards and its centre at (200,
    // 200). A horizontal 0.25 from origin 0 covers x 100 to 150, so 110 is inside and 200 is not;
    // origin 1 covers 250 to 300. A radial 0.125 from the bottom is the 45 degree wedge between
    // straight down and the lower left corner.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, {110, 200}, {200, 200}},
        {FillMethod::Horizontal, 1, true, 0.25f, {290, 200}, {200, 200}},
        {FillMethod::Vertical, 0, true, 0.5f, {200, 290}, {200, 110}},   // from the bottom
        {FillMethod::Vertical, 1, true, 0.5f, {200, 110}, {200, 290}},   // from the top
        {FillMethod::Radial360, 0, true, 0.25f, {250, 150}, {150, 150}},  // top, clockwise: the upper right
        {FillMethod::Radial360, 0, false, 0.25f, {150, 150}, {250, 150}}, // counter-clockwise: upper left
        {FillMethod::Radial360, 2, true, 0.125f, {180, 290}, {220, 290}}, // from the bottom toward the left
        {FillMethod::Radial360, 0, true, 0.75f, {150, 250}, {150, 150}},
    };
    for (const Case& c : cases) {
        UiBatch b;
        b.FilledRect(square, {1, 1, 1, 1}, c.method, c.origin, c.clockwise, c.amount);
        // A quarter fill must give 10000 square pixels. Area alone would accept the wrong quarter,
        // so the point checks below pin down where it lies.
        EXPECT_NEAR(Area(b), 200 * 200 * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        auto covers = [&b](Vec2 p) {
            const auto& v = b.Vertices();
            for (size_t i = 0; i + 2 < v.size(); i += 3) {
                Vec2 a{v[i].x, v[i].y}, q{v[i + 1].x, v[i + 1].y}, r{v[i + 2].x, v[i + 2].y};
                auto side = [](Vec2 o, Vec2 s, Vec2 t) { return (s.x - o.x) * (t.y - o.y) - (s.y - o.y) * (t.x - o.x); };
                float d1 = side(a, q, p), d2 = side(q, r, p), d3 = side(r, a, p);
                // The point is inside when it lies on the same side of all three edges. Both signs
                // are accepted because the batch may wind either way, and zero counts as inside,
                // so a point on an edge is covered.
                if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
            }
            return false;
        };
        EXPECT_TRUE(covers(c.inside)) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
        EXPECT_FALSE(covers(c.outside)) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
    UiBatch empty;
    empty.FilledRect(square, {1, 1, 1, 1}, FillMethod::Radial360, 0, true, 0);
    EXPECT_EQ(empty.TriangleCount(), 0);
    // Reuses the batch, which works because the zero fill above added nothing; the area measured
    // next is this call's alone.
    empty.FilledRect(square, {1, 1, 1, 1}, FillMethod::None, 0, true, 0);  // no fill method: all of it
    EXPECT_NEAR(Area(empty), 200 * 200, 1.0f);
}

TEST(TextAtlas, BakesGlyphsOnceAndLaysTextOutInItsRectangle) {
    TextAtlas atlas(512);
    std::string error;
    if (!atlas.Open(TextAtlas::kRegularFont, TextAtlas::kBoldFont, &error)) GTEST_SKIP() << error;
    EXPECT_FALSE(atlas.Open("/nonexistent.ttf", TextAtlas::kBoldFont, &error));
    // Opens the fonts again after the deliberate failure, so the rest does not depend on what the
    // failed call left behind.
    ASSERT_TRUE(atlas.Open(TextAtlas::kRegularFont, TextAtlas::kBoldFont, &error));

    float wide = atlas.MeasureWidth("WWWW", 32, false);
    float narrow = atlas.MeasureWidth("iiii", 32, false);
    EXPECT_GT(wide, narrow * 1.5f);
    EXPECT_NEAR(atlas.MeasureWidth("WWWW", 64, false), wide * 2, wide * 0.1f);
    int glyphs = atlas.GlyphCount();
    // Measuring bakes glyphs as a side effect. W and i were baked at size 32 above, so mixing them
    // must add none.
    atlas.MeasureWidth("WiWi", 32, false);
    EXPECT_EQ(atlas.GlyphCount(), glyphs);  // nothing new to bake

    // A line takes words while it is no wider than the limit, to the pixel.
    const std::string sentence = "Build the base to earn stars";
    // Measured with the same size and bold flag as the wrapping below, as the limit is tested to
    // within one pixel: at exactly this width "base" stays on the line, and one pixel less pushes
    // it to the next.
    const float fits = atlas.MeasureWidth("Build the base", 32, true);
    struct WrapCase {
        float maxWidth;
        const char* firstLine;
    };
    for (WrapCase c : {WrapCase{fits + 1, "Build the base"}, WrapCase{fits, "Build the base"}, WrapCase{fits - 1, "Build the"}}) {
        auto lines = atlas.WrapLines(sentence, 32, true, c.maxWidth);
        ASSERT_GE(lines.size(), 2u) << c.maxWidth;
        EXPECT_EQ(lines[0], c.firstLine) << c.maxWidth;
        std::string joined;
        // Joining with single spaces has to restore the sentence, which shows that wrapping drops
        // only the space at a break and loses no word.
        for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
        EXPECT_EQ(joined, sentence) << c.maxWidth;
        for (const std::string& l : lines) EXPECT_LE(atlas.MeasureWidth(l, 32, true), c.maxWidth) << l;
    }
    // The width of 1000 leaves ample room, so the second line can come only from the newline.
    EXPECT_EQ(atlas.WrapLines("A\nB", 32, false, 1000).size(), 2u);

    UiBatch batch;
    batch.whiteUv = atlas.WhiteUv();
    Rect rect{100, 50, 400, 100};
    atlas.Layout("LEVEL 12", 40, true, rect, TextAlignment::MiddleRight, {1, 1, 1, 1}, batch);
    ASSERT_EQ(batch.TriangleCount(), 2 * 7);  // seven glyphs with ink; the space has none
    float right = 0;
    for (const UiVertex& v : batch.Vertices()) {
        EXPECT_GE(v.x, rect.x - 1);
        EXPECT_LE(v.x, rect.x + rect.width + 1);
        right = std::max(right, v.x);
    }
    // The rectangle ends at x 500, so some vertex must lie beyond 460. Text aligned to the left or
    // centre would still pass the bounds checks above.
    EXPECT_GT(right, rect.x + rect.width - 40);  // right-aligned

    // The atlas holds real coverage for the glyphs it baked.
    long ink = 0;
    for (uint8_t p : atlas.Pixels()) ink += p;
    EXPECT_GT(ink, 1000);
}

TEST(TextAtlas, Utf8DecodesAndReplacesBrokenBytes) {
    // One, two and three byte sequences in a row, each giving one code point.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // A bad byte costs one replacement character and decoding resumes at the next byte. The escape
    // ends before the x, which is not a hex digit.
    EXPECT_EQ(DecodeUtf8("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));
}

TEST(PngWriter, RejectsMismatchedSizesAndWritesAFile) {
    // Four bytes for each of 3 by 2 pixels make 24. A claimed size of 4 by 2 would need 32, so it
    // must be refused.
    std::vector<uint8_t> rgba(4 * 3 * 2, 200);
    std::string path = (std::filesystem::temp_directory_path() / "parapet_png_writer_test.png").string();
    EXPECT_FALSE(WritePng(path, 4, 2, rgba));
    ASSERT_TRUE(WritePng(path, 3, 2, rgba));
    // A PNG signature alone takes 8 bytes, so the file has to hold more than that.
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 3, 2, rgba));
}

}  // namespace
}  // namespace parapet
