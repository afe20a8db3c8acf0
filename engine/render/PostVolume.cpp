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

float PostVolume::CircleOfConfusion(float distance) const {
    constexpr float kFilmHeight = 0.024f;
    float f = std::max(focalLength, 1.0f) * 0.001f;
    float s = std::max(focusDistance, f * 1.01f);
    float d = std::max(distance, 1e-3f);
    float n = std::max(aperture, 0.5f);
    float coc = (f * f / n) * std::abs(d - s) / (d * (s - f));
    return coc / kFilmHeight;
}

PostVolume* PostVolume::For(const SceneObject& cameraObject) {
    for (const SceneObject* o = &cameraObject; o; o = o->Parent())
        for (PostVolume* v : o->GetComponents<PostVolume>())
            if (v->IsActiveAndEnabled()) return v;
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
