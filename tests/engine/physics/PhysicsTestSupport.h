#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace parapet::test {

/// A test world with a PhysicsWorld, built from a fixture document.
class PhysicsScene {
public:
    explicit PhysicsScene(const std::string& json = R"({"objects": []})") {
        auto system = std::make_unique<PhysicsWorld>();
        physics = system.get();
        w.world().AddSystem(std::move(system));
        loaded = w.Load(json);
    }
    /// Runs frames until this many fixed steps have passed.
    void Steps(int n) {
        long target = physics->GetStats().steps + n;
        while (physics->GetStats().steps < target) w.Step();
    }
    SceneObject* Find(const std::string& name) { return w.Find(name); }
    template <class T>
    T* Get(const std::string& name) {
        return w.Get<T>(name);
    }

    TestWorld w;
    PhysicsWorld* physics = nullptr;
    bool loaded = false;
};

/// Writes every contact callback its object receives into a shared log, as
/// "<receiver> enter|exit|hit <other>".
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<std::string>* log) : log_(log) {}
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }
    void OnCollisionEnter(Collision& c) override {
        Add("hit", *c.collider);
        collisions.push_back(c);
    }
    std::vector<Collision> collisions;

private:
    void Add(const char* what, Collider& other) {
        log_->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
    }
    std::vector<std::string>* log_;
};

inline int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

}  // namespace parapet::test
