#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/Document.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class EnemyControll;
class EnemyMovement;
class FlameThrower;
class Image;
class SceneObject;

/// The driver of the staged scene: an operator stages the fight from the keyboard. It releases six
/// sub-waves of pre-placed soldiers onto three sets of cover points, the flame throwers on their
/// timetable and the runner rush, maps keys to the player's fire, grenade and rocket, and shows a
/// hit overlay when the player is hit. Its presence marks the staged scene for the battle's other
/// behaviours.
class EnemySpawner : public Behaviour {
public:
    static inline EnemySpawner* Instance = nullptr;

    Ref<SceneObject> wave1EnemyContainer, wave2EnemyContainer, wave3EnemyContainer, wave4EnemyContainer,
        wave5EnemyContainer, wave6EnemyContainer;
    std::vector<Ref<EnemyControll>> wave1Enemylist, wave2Enemylist, wave3Enemylist, wave4Enemylist,
        wave5Enemylist, wave6Enemylist;
    Ref<SceneObject> wave1Enemy_pos_Container, wave2Enemy_pos_Container, wave3Enemy_pos_Container;
    std::vector<Ref<SceneObject>> wave1Target_pos_list, wave2Target_pos_list, wave3Target_pos_list;
    float waveDealy = 10;
    std::vector<Ref<FlameThrower>> flameThrowerList;
    std::vector<float> f_T_SpawnTiminig;
    TemplateRef enemyPrefab;
    std::vector<Ref<SceneObject>> postions;
    std::vector<Ref<SceneObject>> targetPositions;
    Ref<SceneObject> solider;
    int noOfenmey = 100;
    std::vector<Ref<EnemyMovement>> enemys;
    std::vector<Ref<SceneObject>> hitImpactVFx;
    Ref<Image> helathProgressImage;
    Vec3 playerPos{0.0f};

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    Routine SpawnEnmyInWaves();
    Routine SpawnFlameThrower();
    Routine SpwanENum();
    void PlayerImpact();
    void GranadeImapct();
    void ReleaseFire();
    void RPGImact();
    void GameOver();

    /// Readies the battle for a grenade or rocket from the keys or a crate: in play, in no
    /// transition and in no special-weapon mode yet.
    static void StageFlags();

    /// The soldier list of sub-wave k (1 to 6) and the cover points it takes (sets 1, 2, 3, 1, 2, 3).
    std::vector<Ref<EnemyControll>>& SubWave(int k);
    std::vector<Ref<SceneObject>>& CoverSet(int k);

private:
    void FillPool();
    void Release(int slot, EnemyMovement& runner);
    Routine ReleasePool();
};

}  // namespace parapet
