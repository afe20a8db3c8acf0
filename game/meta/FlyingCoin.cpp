/*
 * Starts a tween and a timed destroy on creation, both lasting `duration`, so the object
 * disappears as its straight flight ends.
 */
#include "game/meta/FlyingCoin.h"

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace parapet {

PARAPET_COMPONENT(FlyingCoin, t) { t.Field("to", &FlyingCoin::to).Field("duration", &FlyingCoin::duration); }

void FlyingCoin::OnCreate() {
    RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Vec2 from = rect->anchoredPosition;
    const Vec2 goal = to;
    Ref<RectTransform> target(rect);
    // InQuad gives s = 0.25 at half time, so a coin going from x = 0 to 100 is then at 25.
    Tweens::Value(0, 1, duration, [target, from, goal](float s) {
        if (RectTransform* r = target.Get()) r->anchoredPosition = from + (goal - from) * s;
    }).SetLink(gameObject()).SetEase(Ease::InQuad);
    world().Destroy(&gameObject(), duration);
}

}  // namespace parapet
