/*
 * Flies a jet once along its waypoints and launches its missiles on the way. OnActivate decides
 * whether there is a route to fly; OnFrame then turns, steps toward the current point and, on
 * arrival, advances positionIndex, which governs both the launch and the end. FireMissile runs as
 * a routine beside the flight, so the jet keeps moving while the missiles leave.
 */
#include "game/enemies/AirCraftControllTest.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/OffscreenIndicator.h"
#include "game/battle/GameManager.h"
#include "game/enemies/Health.h"
#include "game/enemies/MissileTest.h"
#include "game/services/AudioManager.h"

namespace parapet {

PARAPET_COMPONENT(AirCraftControllTest, t) {
    t.Field("wayPoints", &AirCraftControllTest::wayPoints)
        .Required("misiles", &AirCraftControllTest::misiles)
        .Field("runSpeed", &AirCraftControllTest::runSpeed)
        .Field("rotationSpeed", &AirCraftControllTest::rotationSpeed)
        .Field("targetTrans", &AirCraftControllTest::targetTrans)
        .Field("jetEngine", &AirCraftControllTest::jetEngine)
        .State("health", &AirCraftControllTest::health)
        .State("positionIndex", &AirCraftControllTest::positionIndex)
        .State("step", &AirCraftControllTest::step)
        .State("IsMove", &AirCraftControllTest::IsMove)
        .Method("EngineSound", &AirCraftControllTest::EngineSound);
}

bool AirCraftControllTest::Dead() const { return health && health->isDead; }

void AirCraftControllTest::OnActivate() {
    health = gameObject().GetComponent<Health>();
    // Must be set before EngineSound(true), which plays nothing while IsMove is false.
    IsMove = positionIndex < static_cast<int>(wayPoints.size());
    if (IsMove && AudioManager::SoundOn()) EngineSound(true);
}

void AirCraftControllTest::OnFrame() {
    if (!IsMove || Dead()) return;
    const int count = static_cast<int>(wayPoints.size());
    if (positionIndex >= count) {
        EndOfRoute();
        return;
    }
    Transform& self = transform();
    if (SceneObject* last = wayPoints.back().Get()) {
        const Vec3 to = last->transform.Position() - self.Position();
        // A near-zero vector has no direction to normalize, so the rotation is then kept.
        // Otherwise the slerp closes a fraction of the remaining angle: 2 per second at 0.02 s is
        // 4 percent a frame.
        if (glm::length(to) > 1e-5f)
            self.SetRotation(Slerp(self.Rotation(), LookRotation(glm::normalize(to)), rotationSpeed * world().clock.deltaTime));
    }
    SceneObject* point = wayPoints[static_cast<size_t>(positionIndex)].Get();
    // A missing point counts as reached, so a broken route cannot hold the jet in the sky.
    if (point && glm::distance(self.Position(), point->transform.Position()) > kArrival) {
        step = runSpeed * world().clock.deltaTime;
        self.SetPosition(MoveTowards(self.Position(), point->transform.Position(), step));
        return;
    }
    // Like the flyers, it fires only while the battle is in play: a hit after the level is won
    // would fell the player over his results.
    const GameManager* gm = GameManager::instance;
    // The index moves on whether or not the missiles go, so the launch gets a single chance per
    // flight: arriving at index 4 leaves it at 5. Without a GameManager the battle counts as in
    // play.
    if (positionIndex++ == kFirePoint && (!gm || gm->isGameIn)) StartRoutine(FireMissile());
    if (positionIndex >= count) EndOfRoute();
}

void AirCraftControllTest::EndOfRoute() {
    IsMove = false;
    // It has left the fight: no roar, and no marker pointing the player at it.
    EngineSound(false);
    if (auto* marker = gameObject().GetComponent<OffscreenIndicator>()) marker->SetEnabled(false);
}

Routine AirCraftControllTest::FireMissile() {
    ++salvos_;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayRPGLaunchSound2D();
    for (const Ref<MissileTest>& entry : misiles) {
        if (MissileTest* missile = entry.Get()) {
            // Read again for each missile, so one released a frame later aims at where the target
            // is by then. Without a target the jet's own position is used.
            const SceneObject* target = targetTrans.Get();
            missile->InitMissileTest(target ? target->transform.Position() : transform().Position());
        }
        co_await NextFrame();
    }
}

void AirCraftControllTest::EngineSound(bool stat) {
    AudioSource* engine = jetEngine.Get();
    if (!engine) return;
    // Starting needs IsMove but stopping does not, because EndOfRoute clears IsMove before it
    // silences the engine.
    if (stat && IsMove)
        engine->Play();
    else if (!stat)
        engine->Stop();
}

}  // namespace parapet
