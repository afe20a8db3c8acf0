/*
 * Builds a camera's view and projection matrices and converts between screen, viewport and world
 * points. The point conversions work from the field of view and the pose instead of the matrices,
 * and share one convention: y runs down on screen but up in view space. Activation puts the camera
 * in the world's tracked list, which `Main` searches, and joins it to the render system;
 * deactivation undoes both.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(Camera, t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearMode", &Camera::clearMode)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    const ComponentList& cameras = world.Tracked<Camera>();
    Camera* first = nullptr;
    for (size_t i = 0; i < cameras.Size(); ++i) {
        auto* c = static_cast<Camera*>(cameras.At(i));
        if (!c) continue;
        // A tagged camera wins at once, even after untagged ones; `first` is only the fallback.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

bool Camera::IsMain() const { return Main(world()) == this; }

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The scale is fixed at 1 so that scaling the camera's object does not stretch the view.
    return glm::inverse(TRS(t.Position(), t.Rotation(), Vec3(1)));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Far is kept beyond near, as equal planes would divide by zero in the projection. Near 0.3
    // with far 0.1 uses 0.3003.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    float fov = glm::radians(Clamp(fieldOfView, 0.01f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

Mat4 Camera::ViewProjectionMatrix() const { return ProjectionMatrix(Screen::Aspect()) * ViewMatrix(); }

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    // Through the view frustum by hand rather than by inverting the projection: exact, and free of
    // the precision loss of a far plane at 1000 m.
    float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    float x = (viewport.x * 2 - 1) * tanHalf * Screen::Aspect();
    // Viewport y 0 is the top edge and gives +tanHalf; y 1 gives -tanHalf.
    float y = (1 - viewport.y * 2) * tanHalf;
    Vec3 viewDir{x, y, 1};
    const Transform& t = transform();
    Quat rotation = t.Rotation();
    Ray ray;
    ray.direction = glm::normalize(rotation * viewDir);
    // `viewDir` has z = 1, so scaling it by the near distance lands on the near plane. The
    // normalized direction would fall short of the plane away from the centre.
    ray.origin = t.Position() + rotation * (viewDir * std::max(nearClipPlane, 0.0f));
    return ray;
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    // A window of zero size counts as one pixel, which avoids dividing by zero.
    float w = static_cast<float>(std::max(Screen::width, 1));
    float h = static_cast<float>(std::max(Screen::height, 1));
    return ViewportPointToRay({pixel.x / w, pixel.y / h});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 v = glm::inverse(t.Rotation()) * (world - t.Position());
    float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    float z = v.z;
    // Only the divisions use the nudged depth, which keeps its sign; the returned z is the true
    // one.
    float safeZ = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float ndcX = v.x / (safeZ * tanHalf * Screen::Aspect());
    float ndcY = v.y / (safeZ * tanHalf);
    return {(ndcX + 1) * 0.5f, (1 - ndcY) * 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width), v.y * static_cast<float>(Screen::height), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = static_cast<float>(std::max(Screen::width, 1));
    float h = static_cast<float>(std::max(Screen::height, 1));
    float tanHalf = std::tan(glm::radians(Clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    float x = (screen.x / w * 2 - 1) * tanHalf * Screen::Aspect();
    float y = (1 - screen.y / h * 2) * tanHalf;
    const Transform& t = transform();
    // `screen.z` is depth along the forward axis, not length along the ray, matching the z from
    // `WorldToScreenPoint`. A depth of 0 gives the camera's position for any pixel.
    return t.Position() + t.Rotation() * (Vec3{x, y, 1} * screen.z);
}

void Camera::OnActivate() {
    world().Track(this);
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void Camera::OnDeactivate() {
    world().Untrack(this);
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
