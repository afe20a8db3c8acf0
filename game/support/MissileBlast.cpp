/*
 * Turns a flying missile into a standing blast effect in one call and schedules its removal; it
 * deals no damage, which is left to the caller.
 */
#include "game/support/MissileBlast.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/services/AudioManager.h"

namespace parapet {

void ShowMissileBlast(Behaviour& missile, const Ref<SceneObject>& model, const Ref<SceneObject>& blast, Rigidbody* body) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayGranadeBlastSound2D();
    if (Collider* own = missile.gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    battle::SetActive(model, false);
    battle::SetActive(blast, true);
    if (CameraController* cam = CameraController::instance) cam->CameraShake(1, 5);
    if (body) {
        body->velocity = Vec3(0);
        body->isKinematic = true;
    }
    // The delay keeps the object alive after this call, so PlayerFighterMissile::Blast can still
    // read its own position and radius afterwards.
    missile.world().Destroy(&missile.gameObject(), 3.0f);
}

}  // namespace parapet
