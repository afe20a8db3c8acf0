/*
 * Chooses the post-processing volume for a camera and turns its lens settings into a blur size.
 * SharpDistance and BlurScale clamp their inputs so the lens formula stays finite, and
 * CircleOfConfusion builds on both. Volumes join the render system on activation, which is where
 * For looks for a global one.
 */
#include "engine/render/PostVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(PostVolume, t) {
    t.Field("depthOfField", &PostVolume::depthOfField)
        .Field("focusDistance", &PostVolume::focusDistance)
        .Field("focalLength", &PostVolume::focalLength)
        .Field("aperture", &PostVolume::aperture)
        .Field("isGlobal", &PostVolume::isGlobal);
}

namespace {
constexpr float kFilmHeight = 0.024f;
float FocalMetres(float focalLength) { return std::max(focalLength, 1.0f) * 0.001f; }
}  // namespace

// Staying 1% beyond the focal length keeps the divisor in BlurScale above zero.
float PostVolume::SharpDistance() const { return std::max(focusDistance, FocalMetres(focalLength) * 1.01f); }

float PostVolume::BlurScale() const {
    float f = FocalMetres(focalLength);
    float n = std::max(aperture, 0.5f);
    // For 50 mm, f/5.6 and focus at 10 m this is 0.0025 / (5.6 * 9.95) / 0.024, about 0.0019 of
    // the picture height, the limit for very distant points.
    return (f * f / (n * (SharpDistance() - f))) / kFilmHeight;
}

float PostVolume::CircleOfConfusion(float distance) const {
    // Avoids dividing by zero for a point at the camera.
    float d = std::max(distance, 1e-3f);
    return BlurScale() * std::abs(d - SharpDistance()) / d;
}

// The nearest object up the parent chain wins, whether or not its volume is global; after that,
// the first global one in the render system's list.
PostVolume* PostVolume::For(const SceneObject& cameraObject) {
    // Walks the components in place: this runs every frame, and GetComponents would allocate.
    for (const SceneObject* o = &cameraObject; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* v = dynamic_cast<PostVolume*>(c.get()); v && v->IsActiveAndEnabled()) return v;
    if (auto* system = cameraObject.world().GetSystem<RenderSystem>()) {
        for (PostVolume* v : system->PostVolumes().Items())
            if (v && v->isGlobal) return v;
    }
    return nullptr;
}

void PostVolume::OnActivate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void PostVolume::OnDeactivate() {
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
