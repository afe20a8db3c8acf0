/*
 * Keeps the render system's single indicatorLayer reference on the object whose component was
 * created last.
 */
#include "engine/render/IndicatorLayer.h"

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(IndicatorLayer, t) {}

void IndicatorLayer::OnCreate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->indicatorLayer = Ref<SceneObject>(&gameObject());
}

void IndicatorLayer::OnDestroy() {
    // A layer created later may hold the slot by now, so its reference stays.
    if (auto* system = world().GetSystem<RenderSystem>())
        if (system->indicatorLayer.Get() == &gameObject()) system->indicatorLayer = Ref<SceneObject>();
}

}  // namespace parapet
