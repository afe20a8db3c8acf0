#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "game/battle/GameManager.h"
#include "game/enemies/Health.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {

using nlohmann::json;

/// What an enemy of the fixture is made of.
struct EnemyDef {
    std::string id;
    Vec3 position{0};
    int type = 0;
    int totalHealth = 100;
    float radius = 0;        ///< blast radius of drums and flame throwers
    bool soldier = false;    ///< adds an EnemyControll (with its patrol and cover points)
};

/// An enemy as a level scene holds it: a root tagged "Enemy" with its Health and a small trigger
/// (which blasts find), a head and a body on the body-part layer, a ragdoll bone with its body, a
/// highlighted renderer, an off-screen marker, a floating health bar and, for heavy drums and
/// flame throwers, a wreck or gas tank.
inline json Enemy(const EnemyDef& e) {
    const std::string& id = e.id;
    json health = {{"type", "Health"},
                   {"enemyType", e.type},
                   {"totalHealth", e.totalHealth},
                   {"imapctRadius", e.radius},
                   {"healthBar", "#" + id + "/Bar"},
                   {"anim", "#" + id},
                   {"ragdollControll", "#" + id},
                   {"bloodVFX", "#" + id + "/Blood"},
                   {"droneImpactVFX", "#" + id + "/Impact"},
                   {"droneDestroyVFX", "#" + id + "/Boom"},
                   {"damagedOBJ", "#" + id + "/Wreck"},
                   {"colliders", {"#" + id + "/Head", "#" + id + "/Body"}}};
    json components = json::array({
        health,
        {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.4}},
        {{"type", "Animator"}},
        {{"type", "RagdollControll"}, {"cols", {"#" + id + "/Body"}}, {"rbodies", {"#" + id + "/Body"}}},
        {{"type", "MaterialHighlighter"}, {"bodyRenderer", "#" + id + "/Body"}},
        {{"type", "OffscreenIndicator"}},
    });
    if (e.soldier)
        components.push_back({{"type", "EnemyControll"},
                              {"anim", "#" + id},
                              {"health", "#" + id},
                              {"patrolPos", {"#" + id + "_wp"}},
                              {"coverPos", "#" + id + "_cover"}});
    auto effect = [](const char* name) {
        return json{{"name", name}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}};
    };
    json children = json::array({
        {{"name", "Head"}, {"tag", "Head"}, {"layer", 10}, {"position", {0, 1.7, 0}},
         {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.15}},
                         {{"type", "ParentTransform"}, {"parentTrans", "#" + id}}}}},
        {{"name", "Body"}, {"tag", "Body"}, {"layer", 10}, {"position", {0, 1, 0}},
         {"components", {{{"type", "BoxCollider"}, {"size", {0.4, 0.8, 0.3}}},
                         {{"type", "Rigidbody"}},
                         {{"type", "MeshRenderer"}},
                         {{"type", "ParentTransform"}, {"parentTrans", "#" + id}}}}},
        {{"name", "Bar"}, {"position", {0, 2.2, 0}}, {"components", {{{"type", "Slider"}}}}},
        {{"name", "Wreck"}, {"active", e.type != 5}, {"components", {{{"type", "MeshRenderer"}}}}},
        effect("Blood"),
        effect("Impact"),
        effect("Boom"),
    });
    return json{{"id", id},
                {"name", id},
                {"tag", "Enemy"},
                {"position", {e.position.x, e.position.y, e.position.z}},
                {"components", components},
                {"children", children}};
}

/// A battle with its controller and the given enemies, on a fresh platform, with physics. The
/// Loader is a bare one that only carries the progress fields (level, gun, sound switch).
class EnemyFixture : public ::testing::Test {
protected:
    EnemyFixture() {
        Loader::instance = &loader;
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
    }
    ~EnemyFixture() override { Loader::instance = nullptr; }

    /// Builds the scene and runs its first frame. `battle` holds GameManager fields; `extra`
    /// further objects.
    void Build(const std::vector<EnemyDef>& enemies, json battle = json::object(), json extra = json::array()) {
        json gm = {{"type", "GameManager"}, {"totalEnemyCount", 10}, {"enemyCount", {5, 5, 5}}};
        for (auto& [k, v] : battle.items()) gm[k] = v;
        json objects = json::array({{{"id", "battle"}, {"name", "Battle"}, {"components", {gm}}}});
        for (const EnemyDef& e : enemies) objects.push_back(Enemy(e));
        for (auto& o : extra) objects.push_back(o);
        ASSERT_TRUE(w.Load(json{{"objects", objects}}.dump()));
        gm_ = GameManager::instance;
        ASSERT_NE(gm_, nullptr);
        w.Step();
    }

    Health* H(const std::string& id) { return w.Get<Health>(id); }
    bool Gone(const std::string& id) { return w.Find(id) == nullptr; }

    TestPlatform platform;
    TestWorld w;
    Loader loader;
    GameManager* gm_ = nullptr;
};

}  // namespace parapet::test
