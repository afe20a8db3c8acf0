/*
 * Registers a light's settings by name and joins it to the render system on activation, so Sun can
 * pick from that list.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(Light, t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows)
        .Field("fog", &Light::fog)
        .Field("fogColor", &Light::fogColor)
        .Field("fogStart", &Light::fogStart)
        .Field("fogEnd", &Light::fogEnd);
}

Light* Light::Sun(const World& world) {
    if (auto* system = world.GetSystem<RenderSystem>()) {
        // Null entries are skipped; with several lights joined, the first in list order wins.
        for (Light* l : system->Lights().Items())
            if (l) return l;
        return nullptr;
    }
    // Without a render system there is no list, so search the world.
    return world.FindObjectOfType<Light>();
}

Vec3 Light::Direction() const { return transform().Forward(); }

void Light::OnActivate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void Light::OnDeactivate() {
    // Does nothing when the stored system is null.
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
