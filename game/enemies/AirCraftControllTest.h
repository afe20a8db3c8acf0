#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class AudioSource;
class Health;
class MissileTest;
class SceneObject;

/// The hostile jet. From the moment its object becomes active it flies its route of points once,
/// always turning toward the last one, and on reaching the fifth point, if the battle is in play,
/// releases its missiles, one a frame, at what they aim at (normally the player). It stops for
/// good at its last point, where its engine and its off-screen marker go off, or when its Health
/// (the jet's type: bullets do nothing, a rocket destroys it) is dead. A jet shot down before its
/// fifth point never fires; a route of fewer than five points is a fly-by.
class AirCraftControllTest : public Behaviour {
public:
    std::vector<Ref<SceneObject>> wayPoints;
    std::vector<Ref<MissileTest>> misiles;
    float runSpeed = 20;       ///< units per second
    float rotationSpeed = 2;   ///< turning rate factor (per second)
    Ref<SceneObject> targetTrans;
    Ref<Health> health;
    /// The engine's roar, heard from activation to the end of the route.
    Ref<AudioSource> jetEngine;
    int positionIndex = 0;
    float step = 0;
    bool IsMove = false;

    static constexpr int kFirePoint = 4;       ///< index of the point where the missiles go
    static constexpr float kArrival = 0.1f;    ///< units

    void OnActivate() override;
    void OnFrame() override;

    /// Plays (true) or stops (false) the engine, as the battle does for every flyer.
    void EngineSound(bool stat);
    /// Releases the missiles, one a frame, with the launch sound.
    Routine FireMissile();

    int Salvos() const { return salvos_; }

private:
    bool Dead() const;
    void EndOfRoute();
    int salvos_ = 0;
};

}  // namespace parapet
