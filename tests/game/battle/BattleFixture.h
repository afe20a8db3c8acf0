#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/MainThread.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {

/// A battle scene for behaviour tests: a fresh platform, a Loader at a chosen level and gun, the
/// input, physics and tween systems, and the objects a test lists. The Loader's start-up routing
/// is dropped, so the fixture's scene stays put.
class BattleFixture : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;
    Loader* loader = nullptr;
    Input* input = nullptr;

    /// Builds the scene: the Loader (currLevel `level`, gunType `gun`) and then `objects`, a JSON
    /// list of object documents without its brackets.
    void Build(const std::string& objects, int level = 7, int gun = 0) {
        auto in = std::make_unique<Input>();
        input = in.get();
        w.world().AddSystem(std::move(in));
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        w.world().AddSystem(std::make_unique<TweenSystem>());
        const std::string loaderDoc = R"({"name": "Loader", "components": [{"type": "Loader", "currLevel": )" +
                                      std::to_string(level) + R"(, "gunType": )" + std::to_string(gun) +
                                      R"(, "FirstLaunch": true, "currGunMagazineCount": 30, "currGunDamage": 8,
                                      "currGunRateFire": 0.15}]})";
        const std::string doc = R"({"objects": [)" + loaderDoc + (objects.empty() ? "" : ", " + objects) + "]}";
        ASSERT_TRUE(w.Load(doc));
        MainThreadQueue::Get().Clear();
        loader = Loader::instance;
        ASSERT_NE(loader, nullptr);
        platform.outside().analytics.Recorder().ClearCaptured();
    }

    GameManager* gm() { return GameManager::instance; }
    PlayerMovement* player() { return PlayerMovement::instance; }
    CameraController* cam() { return CameraController::instance; }
    GamePlayPanel* panel() { return GamePlayPanel::instance; }

    /// Presses the primary pointer at the screen centre, or releases it.
    void Pointer(bool down) { input->InjectPointer(down ? PointerKind::Down : PointerKind::Up, Vec2(640, 360)); }
};

}  // namespace parapet::test
