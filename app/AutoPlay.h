#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class GameManager;
class GamePlayPanel;
class SceneObject;
class Trace;

/// The bot of --autoplay: it plays the shipped game through the pointer a person has. In battle it
/// presses the fire control, drags the aim onto the nearest living enemy of the wave and holds
/// while the gun fires, lets go when the wave is down, and throws its grenades and fires its
/// rockets from their controls while it has stock; between battles it presses the screens' own
/// controls (the results' next and retry, the power-up choice's continue, the map's build, held
/// until the base stands, and play). A
/// person's limits hold: every new decision waits a reaction time, and the hand turns the aim no
/// faster than a bounded speed. The only randomness is its own generator, seeded from --seed, so a
/// headless run (fixed steps) is repeatable. At each level end it writes an "autoplay" trace record
/// (level, slot, result, seconds, health, shots, kills, grenades, rockets). Added before Input.
class AutoPlay : public WorldSystem {
public:
    /// The aim speed of the hand, pixels a second (about 45 degrees a second at the default
    /// sensitivity).
    static constexpr float kAimPixelsPerSecond = 450.0f;
    /// Reaction time: each new decision waits this long, plus up to kReactionSpread more.
    static constexpr double kReaction = 0.45;
    static constexpr double kReactionSpread = 0.35;

    AutoPlay(uint64_t seed, Trace& trace);
    /// Calls `quit` two seconds after the `levels`-th level end.
    void QuitAfter(int levels, std::function<void()> quit);
    void BeginFrame(World& world) override;

private:
    enum class Hand { Free, Holding, Special };

    void Battle(World& world, GameManager& gm, GamePlayPanel& panel);
    void Screens(World& world);
    void LevelOver(World& world, GamePlayPanel& panel);
    void ResetBattle();
    bool Ready(double now) const { return now >= readyAt_; }
    void React(double now);
    void Down(World& world, Vec2 at);
    void Up(World& world);
    /// Moves the held pointer toward `point` at the hand's speed; the distance left in pixels.
    float AimAt(World& world, Vec3 point);
    /// Moves the held pointer by `step` pixels, no farther than the hand's speed allows this frame.
    static void MoveHand(World& world, Vec2 step);
    /// Where a press reaches an active, interactable control, or nothing.
    static std::optional<Vec2> ControlPoint(World& world, SceneObject* control);
    bool PressControl(World& world, SceneObject* control);
    SceneObject* PickTarget(World& world, GameManager& gm);
    /// Presses a special weapon's control when it has stock and the wave is a crowd (once a wave).
    bool TrySpecial(World& world, GameManager& gm, const Ref<SceneObject>& control, int stock, int alive, bool grenade);
    void SpecialAim(World& world, GameManager& gm);

    Random random_;
    Trace& trace_;
    double readyAt_ = 0;
    Hand hand_ = Hand::Free;
    bool grenadeMode_ = false;
    Ref<SceneObject> target_;
    Ref<GamePlayPanel> battlePanel_;
    bool reported_ = false;
    double battleStart_ = -1;
    int shots_ = 0;
    int lastBullets_ = -1;
    int grenades_ = 0;
    int rockets_ = 0;
    int lastGrenades_ = -1;
    int lastRockets_ = -1;
    bool tapping_ = false;
    bool building_ = false;
    double buildUntil_ = 0;
    bool targetPicked_ = false;
    int specialWave_ = -1;
    double specialSettled_ = -1;
    double holdStart_ = -1;
    double lastShot_ = -1;
    int lastScene_ = -1;
    int levelEnds_ = 0;
    int quitAfter_ = 0;
    double quitAt_ = -1;
    std::function<void()> quit_;
};

}  // namespace parapet
