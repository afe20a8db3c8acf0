#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// One live particle. Positions are in world space, or in the object's space when the system
/// simulates locally.
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;       ///< seconds lived
    float lifetime = 1;  ///< seconds it lives in all
    float size = 1;      ///< start diameter in metres
    float spin = 0;      ///< billboard roll in degrees
};

/// A cheap effect (muzzle flash, blood, smoke, sparks): particles emitted from a cone around the
/// object's forward axis, moving ballistically under scaled gravity, fading to `endTint`. The
/// simulation runs in the render phase on game time (it slows with timeScale), and is
/// deterministic: the same seed and the same frame times give the same particles. A world-wide
/// particle budget (from the quality level) caps how many live at once; emissions beyond it are
/// dropped.
class ParticleSystem : public Component, public RenderListed {
public:
    /// Length of one emission cycle in seconds.
    float duration = 1;
    /// Start a new cycle when one ends; otherwise stop emitting after `duration`.
    bool loop = false;
    /// Play every time the object becomes active.
    bool playOnAwake = true;
    /// Seconds from Play to the first emission.
    float startDelay = 0;
    /// Particles per second of the cycle.
    float emissionRate = 10;
    /// Particles emitted at once at the start of each cycle.
    int burstCount = 0;
    /// Seconds each particle lives.
    float startLifetime = 1;
    /// Random spread of the lifetime: each particle lives startLifetime * (1 +- this).
    float lifetimeVariation = 0.2f;
    /// Metres per second along the emission direction.
    float startSpeed = 5;
    float speedVariation = 0.2f;
    /// Diameter in metres at birth, and the factor it reaches at death.
    float startSize = 0.3f;
    float endSizeFactor = 1;
    Color startColor{1, 1, 1, 1};
    /// Colour multiplier reached at death (the default fades the alpha to zero).
    Color endTint{1, 1, 1, 0};
    /// Multiplier of the world's gravity (9.81 m/s^2 down); 0 floats, negative rises.
    float gravityModifier = 0;
    /// Half-angle in degrees of the emission cone around the object's forward axis; 180 emits
    /// in every direction.
    float coneAngle = 25;
    /// Radius in metres of the sphere particles are born in.
    float shapeRadius = 0;
    /// Particles keep their world positions when the object moves (smoke); false carries them
    /// with it (a muzzle flash).
    bool worldSpace = true;
    /// Drawn with additive blending (fire, sparks) instead of alpha blending (smoke, blood).
    bool additive = false;
    /// Live particles this system may hold.
    int maxParticles = 200;
    /// Seed of the system's own random draws; 0 derives one from the object's path, so two
    /// copies of a template in different places still differ.
    int seed = 0;
    /// Simulate on unscaled time (effects that must not slow in slow motion).
    bool useUnscaledTime = false;

    /// Starts emitting from the beginning of a cycle. With children, the systems below too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles play out. With clear, they vanish at once.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle; emission goes on if playing.
    void Clear(bool withChildren = true);
    /// Clear and Play: the effect starts over.
    void Restart(bool withChildren = true);
    /// Emitting, or a finished non-looping cycle whose particles are still alive.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Emits n particles at once (within the budget), whether or not the system is playing.
    void Emit(int n);

    const std::vector<Particle>& Particles() const { return particles_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Colour and diameter of a particle at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// A particle's position in world space.
    Vec3 WorldPosition(const Particle& p) const;

    /// Advances the simulation by dt seconds. The render system calls this once per frame.
    /// `budgetLeft` is how many particles the world may still hold counting this system's own as
    /// free; on return it is reduced by this system's live particles.
    void Simulate(float dt, int& budgetLeft);

    void OnLoaded() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void EmitOne();
    float Random01();
    void SeedIfNeeded();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;     // seconds into the current cycle (negative during the start delay)
    float emitCarry_ = 0;     // fraction of a particle owed to the next frame
    bool burstPending_ = false;
    int* budget_ = nullptr;   // during Simulate and Emit
    uint64_t rng_ = 0;
    bool seeded_ = false;
};

}  // namespace parapet
