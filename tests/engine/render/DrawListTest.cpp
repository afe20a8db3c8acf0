/*
 * Checks what is selected for drawing before anything reaches the GPU. The fixture loads one
 * camera and adds meshes in code; DrawList then gathers them by layer and frustum, splits opaque
 * from blended and collects the shadow casters. ShadowMapContents remembers the casters and light
 * matrix it was last given, so that an unchanged shadow map need not be drawn again.
 */
#include <gtest/gtest.h>

#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/render/DrawList.h"

namespace parapet {
namespace {

// A camera at the origin looking along +Z that does not draw layer 3.
class DrawListWorld : public test::RenderWorldTest {
protected:
    void SetUp() override {
        // In two's complement -9 has every bit set except bit 3, which has the value 8.
        ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Cam", "components": [
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 100, "cullingMask": -9}]}]})"));
        camera = w.Get<Camera>("Cam");
        w.Step(1);  // the render system picks up the components
    }
    MeshRenderer* Mesh(Vec3 at, Color color = {1, 1, 1, 1}, int layer = 0) {
        SceneObject* o = w.world().CreateObject("Mesh");
        o->SetLayer(layer);
        o->transform.SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->color = color;
        return r;
    }
    Mat4 ViewProj() const { return camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix(); }
    DrawList list;
    Camera* camera = nullptr;
};

TEST_F(DrawListWorld, OnlyMeshesOnDrawnLayersThatReachTheFrustumAreGathered) {
    struct Case {
        const char* what;
        Vec3 at;
        int layer;
        bool drawn;
    };
    // At z = 10 the frustum's top is at 10 * tan 30 = 5.77. The top plane is then about 0.37 from
    // a centre at y = 6.2 and 1.5 from one at 7.5, and the mesh's bounding radius has to lie
    // between the two.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 0, true},
        {"on a layer the camera leaves out", {0, 0, 10}, 3, false},
        {"on another drawn layer", {0, 0, 10}, 4, true},
        {"behind", {0, 0, -10}, 0, false},
        {"far off to the side", {60, 0, 10}, 0, false},
        {"centre just above the top, its sphere reaching in", {0, 6.2f, 10}, 0, true},
        {"wholly above the top", {0, 7.5f, 10}, 0, false},
        {"beyond the far plane", {0, 0, 120}, 0, false},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = Mesh(c.at, {1, 1, 1, 1}, c.layer);
        list.Gather(*render, *camera, ViewProj());
        EXPECT_EQ(list.MeshCount(), c.drawn ? 1 : 0) << c.what;
        // Each case must start with an empty scene, or an earlier mesh would be counted again.
        w.world().Destroy(&r->gameObject());
        w.Step(1);
    }
}

TEST_F(DrawListWorld, OpaqueMeshesGroupByKindAndBlendedOnesComeFarthestFirst) {
    // An alpha of 0.5 sends a mesh to the blended list; the last two keep the default alpha of 1
    // and are opaque.
    Mesh({0, 0, 5}, {1, 0, 0, 0.5f});
    Mesh({0, 0, 20}, {0, 1, 0, 0.5f});
    Mesh({0, 0, 10}, {0, 0, 1, 0.5f})->mesh = MeshKind::Sphere;
    Mesh({1, 0, 8})->mesh = MeshKind::Sphere;
    Mesh({-1, 0, 8});
    list.Gather(*render, *camera, ViewProj());
    EXPECT_EQ(list.Opaque(MeshKind::Box).size(), 1u);
    EXPECT_EQ(list.Opaque(MeshKind::Sphere).size(), 1u);
    ASSERT_EQ(list.Blended().size(), 3u);
    std::string order;
    // The colours stand for the distances: green is at 20, blue at 10 and red at 5, so farthest
    // first reads GBR.
    for (const BlendedMesh& b : list.Blended()) order += b.instance.color[1] > 0.5f ? 'G' : b.instance.color[2] > 0.5f ? 'B' : 'R';
    EXPECT_EQ(order, "GBR");
    // Blended meshes are ordered by distance across kinds, so the sphere sits between two boxes.
    EXPECT_EQ(list.Blended()[1].kind, MeshKind::Sphere);
}

TEST_F(DrawListWorld, TheShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightMoves) {
    MeshRenderer* caster = Mesh({0, 0, 10});
    Mesh({2, 0, 10})->castShadows = false;
    const Mat4 light(1);
    ShadowMapContents held;
    list.GatherCasters(*render, light, {0, 0}, 50);
    EXPECT_EQ(list.Casters(MeshKind::Box).size(), 1u);
    // Update returns whether the map must be drawn and also records what it was given, which is
    // why an identical second call returns false.
    EXPECT_TRUE(held.Update(light, list)) << "the first map";
    EXPECT_FALSE(held.Update(light, list)) << "nothing changed";

    caster->transform().SetPosition({0, 1, 10});
    list.GatherCasters(*render, light, {0, 0}, 50);
    EXPECT_TRUE(held.Update(light, list)) << "a caster moved";
    EXPECT_FALSE(held.Update(light, list));
    EXPECT_TRUE(held.Update(glm::translate(light, Vec3(1, 0, 0)), list)) << "the light or its region moved";
    held.Forget();
    // The light matrix is the one just recorded, so only Forget can make this call return true.
    EXPECT_TRUE(held.Update(glm::translate(light, Vec3(1, 0, 0)), list)) << "the map was lost";
}

}  // namespace
}  // namespace parapet
