/*
 * Runs keyboard-driven trials of a battle and sets up the staged one. StagedBattle disables the
 * level content loaders on creation, initialises the GameManager on the first frame, then polls
 * for the panel to label and for the rush key. It reaches manager, panel and spawner through their
 * static instances and skips a null one. TestManager and JetFlyOver work independently of it.
 */
#include "game/staged/TestManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameManager.h"
#include "game/hud/GamePlayPanel.h"
#include "game/enemies/EnemyControll.h"
#include "game/services/LevelContentLoader.h"
#include "game/staged/EnemySpawner.h"

namespace parapet {

PARAPET_COMPONENT(TestManager, t) {
    t.Field("fighterJet", &TestManager::fighterJet)
        .Field("fighterJet2", &TestManager::fighterJet2)
        .Field("enemyOBJ", &TestManager::enemyOBJ)
        .Field("enemyParent", &TestManager::enemyParent)
        .Field("enemyPatrolPos", &TestManager::enemyPatrolPos);
}

PARAPET_COMPONENT(JetFlyOver, t) { t.Field("speed", &JetFlyOver::speed); }

PARAPET_COMPONENT(StagedBattle, t) { (void)t; }

void TestManager::OnFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input) return;
    // The else-if chain handles one key per frame: F wins over H, and H over E.
    if (input->GetKeyDown("F"))
        battle::SetActive(fighterJet, true);
    else if (input->GetKeyDown("H"))
        battle::SetActive(fighterJet2, true);
    else if (input->GetKeyDown("E"))
        SpawnEnemies();
}

void TestManager::SpawnEnemies() {
    SceneObject* parent = enemyParent.Get();
    for (int n = 0; n < 40; ++n) {
        SceneObject* soldier = Instantiate(enemyOBJ, parent);
        // A failed copy ends the whole batch; soldiers already spawned stay.
        if (!soldier) return;
        soldier->transform.SetPosition(Vec3(static_cast<float>(world().random.Range(-15, 5)), 0, 78));
        // Each soldier gets a cover point of its own, while the patrol points are shared by all.
        SceneObject* pos = world().CreateObject("pos", nullptr);
        pos->transform.SetPosition(Vec3(world().random.Range(-7.0f, 7.0f), 0, 13));
        pos->SetParent(parent);
        if (EnemyControll* e = soldier->GetComponent<EnemyControll>()) {
            e->coverPos = Ref<SceneObject>(pos);
            e->patrolPos = enemyPatrolPos;
        }
    }
}

void JetFlyOver::OnFrame() {
    // Scaling by the frame time keeps the pace independent of frame rate: at speed 40, a 0.02 s
    // frame moves 0.8 units.
    transform().SetPosition(transform().Position() + transform().Forward() * (speed * world().clock.deltaTime));
}

void StagedBattle::OnCreate() {
    for (LevelContentLoader* loader : world().FindObjectsOfType<LevelContentLoader>(true)) loader->SetEnabled(false);
}

void StagedBattle::OnFirstFrame() {
    if (GameManager* gm = GameManager::instance) gm->Init();
}

void StagedBattle::LabelScreen() {
    GamePlayPanel* panel = GamePlayPanel::instance;
    // Called every frame, so a panel that appears late is still labelled, and only once.
    if (labelled_ || !panel) return;
    labelled_ = true;
    if (Text* level = panel->levelText.Get()) level->text = "STAGED";
    if (SceneObject* hint = panel->fireTutorial.Get())
        if (Text* text = hint->GetComponentInChildren<Text>())
            text->text = "SPACE: WAVES \u2022 F: FIRE \u2022 G: GRENADE \u2022 R: ROCKET";
}

void StagedBattle::OnFrame() {
    LabelScreen();
    Input* input = world().GetSystem<Input>();
    if (input && Platform::DevMode() && input->GetKeyDown("U"))
        if (EnemySpawner* spawner = EnemySpawner::Instance) spawner->StartRoutine(spawner->SpwanENum());
}

}  // namespace parapet
