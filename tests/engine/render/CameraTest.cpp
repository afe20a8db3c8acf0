#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/PostVolume.h"
#include "RenderTestSupport.h"

namespace parapet {
namespace {

using test::Near3;

class CameraRays : public test::RenderWorldTest {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        ASSERT_TRUE(w.Load(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [1, 2, 3], "rotation": [10, 30, 0],
             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.5}]}
        ]})"));
        cam = w.Get<Camera>("Cam");
        ASSERT_NE(cam, nullptr);
    }
    Camera* cam = nullptr;
};

TEST_F(CameraRays, CentreRayIsTheForwardAxisFromTheNearPlane) {
    Ray ray = cam->ScreenPointToRay({640, 360});
    Vec3 forward = cam->transform().Forward();
    EXPECT_TRUE(Near3(ray.direction, forward, 1e-5f));
    EXPECT_TRUE(Near3(ray.origin, Vec3(1, 2, 3) + forward * 0.5f, 1e-5f));
    // A positive pitch looks down, a positive yaw to the right.
    EXPECT_LT(ray.direction.y, 0);
    EXPECT_GT(ray.direction.x, 0);
}

TEST_F(CameraRays, PointsInFrontProjectToTheCentreWithTheirDistance) {
    Vec3 forward = cam->transform().Forward();
    for (float d : {1.0f, 10.0f, 500.0f}) {
        Vec3 s = cam->WorldToScreenPoint(Vec3(1, 2, 3) + forward * d);
        EXPECT_NEAR(s.x, 640, 1e-2f) << d;
        EXPECT_NEAR(s.y, 360, 1e-2f) << d;
        EXPECT_NEAR(s.z, d, 1e-3f * d) << d;
    }
}

TEST_F(CameraRays, CornersAndEdgesFollowTheFrustum) {
    const float t = std::tan(glm::radians(30.0f));
    const float a = 1280.0f / 720.0f;
    struct Case {
        Vec2 pixel;
        Vec3 viewDirection;  // before normalising, in the camera's own axes
    };
    const Case cases[] = {
        {{0, 0}, {-t * a, t, 1}},         // top left: y down on screen is +Y up in the world
        {{1280, 0}, {t * a, t, 1}},
        {{0, 720}, {-t * a, -t, 1}},
        {{1280, 720}, {t * a, -t, 1}},
        {{640, 0}, {0, t, 1}},
        {{960, 540}, {t * a * 0.5f, -t * 0.5f, 1}},
    };
    Quat rotation = cam->transform().Rotation();
    for (const Case& c : cases) {
        Ray ray = cam->ScreenPointToRay(c.pixel);
        EXPECT_TRUE(Near3(ray.direction, glm::normalize(rotation * c.viewDirection), 1e-5f))
            << c.pixel.x << "," << c.pixel.y;
        // And back: any point along the ray lands on the same pixel.
        Vec3 s = cam->WorldToScreenPoint(ray.GetPoint(37));
        EXPECT_NEAR(s.x, c.pixel.x, 0.05f);
        EXPECT_NEAR(s.y, c.pixel.y, 0.05f);
        EXPECT_TRUE(Near3(cam->ScreenToWorldPoint(s), ray.GetPoint(37), 1e-3f));
    }
}

TEST_F(CameraRays, ProjectionFollowsTheScreenAspectAndFieldOfView) {
    Screen::width = 800;
    Screen::height = 800;
    cam->fieldOfView = 90;
    Ray ray = cam->ScreenPointToRay({800, 400});
    EXPECT_TRUE(Near3(ray.direction, glm::normalize(cam->transform().Rotation() * Vec3(1, 0, 1)), 1e-5f));
}

TEST_F(CameraRays, PointsBehindTheCameraHaveNegativeDepth) {
    Vec3 behind = Vec3(1, 2, 3) - cam->transform().Forward() * 5.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint(behind).z, -5, 1e-3f);
}

TEST_F(CameraRays, MatricesAgreeWithTheRays) {
    // The GL path draws with these matrices; a point the ray helpers put on a pixel must land
    // on the same pixel through them.
    Vec3 p = cam->ScreenPointToRay({200, 600}).GetPoint(20);
    Vec4 clip = cam->ViewProjectionMatrix() * Vec4(p, 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, 200, 0.05f);
    EXPECT_NEAR((1 - ndc.y) * 0.5f * 720, 600, 0.05f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

TEST_F(CameraRays, MainPrefersTheTaggedEnabledCamera) {
    SceneObject* other = w.world().CreateObject("Other");
    Camera* first = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);  // tagged wins over an earlier-found untagged one
    EXPECT_TRUE(cam->IsMain());
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraRays, CamerasDrawInDepthOrder) {
    SceneObject* overlay = w.world().CreateObject("Overlay");
    Camera* gunCam = overlay->AddComponent<Camera>();
    gunCam->depth = 5;
    cam->depth = 1;
    auto order = render->CamerasInOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], cam);
    EXPECT_EQ(order[1], gunCam);
}

// The thin-lens circle of confusion f^2 |d - s| / (N d (s - f)) over a 24 mm film height.
TEST(PostVolumeLens, CircleOfConfusionFollowsTheThinLens) {
    struct LensCase {
        float focalMm, aperture, focus, distance;
    };
    for (LensCase c : {LensCase{50, 5.6f, 10, 20}, LensCase{200, 2.8f, 30, 5}, LensCase{35, 8, 3, 3}}) {
        PostVolume v;
        v.focalLength = c.focalMm;
        v.aperture = c.aperture;
        v.focusDistance = c.focus;
        float f = c.focalMm * 0.001f;
        float expected = f * f * std::abs(c.distance - c.focus) / (c.aperture * c.distance * (c.focus - f)) / 0.024f;
        EXPECT_NEAR(v.CircleOfConfusion(c.distance), expected, expected * 1e-4f + 1e-9f) << c.focalMm;
        EXPECT_NEAR(v.BlurScale() * std::abs(c.distance - v.SharpDistance()) / c.distance, v.CircleOfConfusion(c.distance), 1e-7f);
    }
    PostVolume inside;
    inside.focalLength = 200;
    inside.focusDistance = 0.1f;  // nearer than the focal length: held just beyond it
    EXPECT_NEAR(inside.SharpDistance(), 0.202f, 1e-5f);
    EXPECT_GT(inside.BlurScale(), 0);
}

}  // namespace
}  // namespace parapet
