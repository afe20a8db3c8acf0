#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/Document.h"

namespace parapet {

class SceneObject;

/// The keyboard harness for trying out enemies: F and H show the two jets, E spawns a block of 40
/// soldiers that patrol and run to cover points of their own.
class TestManager : public Behaviour {
public:
    Ref<SceneObject> fighterJet;
    Ref<SceneObject> fighterJet2;
    TemplateRef enemyOBJ;
    Ref<SceneObject> enemyParent;
    std::vector<Ref<SceneObject>> enemyPatrolPos;

    void OnFrame() override;
    void SpawnEnemies();
};

/// A jet's fly-over: while active it flies straight ahead.
class JetFlyOver : public Behaviour {
public:
    float speed = 40;
    void OnFrame() override;
};

/// Sets up the staged scene's battle: the scene carries its own ground, so the level content
/// loader stays idle, and the battle starts on the first frame. With the development keys, U
/// starts the runner rush.
class StagedBattle : public Behaviour {
public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    /// The battle screen says which scene this is and that the keyboard drives it, once the
    /// battle panel has written its level label.
    void LabelScreen();
    bool labelled_ = false;
};

}  // namespace parapet
