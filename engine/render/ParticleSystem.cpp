/*
 * Emits, moves and ages the particles of one effect. Play sets up a cycle clock; Simulate then
 * ages and moves the living, charges them to the shared budget, and runs the clock forward to emit
 * bursts and a steady flow through EmitOne. EmitOne draws on the counter behind budget_, which
 * Simulate and Emit set just for the length of their own call. emitting_ means the clock is
 * running, while playing_ also covers particles still alive after it stops.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(ParticleSystem, t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedVariation", &ParticleSystem::speedVariation)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endTint", &ParticleSystem::endTint)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("additive", &ParticleSystem::additive)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("seed", &ParticleSystem::seed)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
}

namespace {
constexpr float kGravity = 9.81f;

template <class F>
void ForSelfAndChildren(ParticleSystem& self, bool withChildren, F&& f) {
    if (!withChildren) {
        f(self);
        return;
    }
    self.gameObject().ForEachInChildren<ParticleSystem>(true, [&](ParticleSystem* ps) { f(*ps); });
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) {
        // Playing a system that is already emitting changes nothing, so repeated calls do not
        // restart its cycle or delay.
        if (ps.emitting_) return;
        ps.emitting_ = true;
        ps.playing_ = true;
        // A negative clock is the delay still to wait: startDelay 0.5 starts at -0.5, and emission
        // begins when Simulate brings it to 0.
        ps.cycleTime_ = -std::max(ps.startDelay, 0.0f);
        ps.emitCarry_ = 0;
        ps.burstPending_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(*this, withChildren, [clear](ParticleSystem& ps) {
        ps.emitting_ = false;
        if (clear) ps.particles_.clear();
        // Stays true while particles play out; Simulate turns it off once the last one dies.
        ps.playing_ = !ps.particles_.empty();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) {
        ps.particles_.clear();
        ps.playing_ = ps.emitting_;
    });
}

void ParticleSystem::Restart(bool withChildren) {
    // The stop must come first, since Play returns early for a system that is still emitting.
    Stop(withChildren, true);
    Play(withChildren);
}

namespace {

/// FNV-1a over the object's path ("Root/Child/Name"), hashed in place without building it.
uint64_t HashPath(const SceneObject& o, uint64_t h) {
    // The recursion hashes from the root down. Objects with the same full path get the same hash,
    // and so the same random sequence.
    if (const SceneObject* parent = o.Parent()) h = (HashPath(*parent, h) ^ static_cast<unsigned char>('/')) * 1099511628211ull;
    for (char c : o.name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

void ParticleSystem::SeedIfNeeded() {
    // Seeding happens once, at the first emission. Later plays continue the sequence, and changing
    // `seed` or the object's name afterwards has no effect.
    if (seeded_) return;
    seeded_ = true;
    uint64_t h = 1469598103934665603ull;
    if (seed != 0) {
        // Going through 32 bits keeps a negative seed from being sign-extended into the upper
        // half.
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(seed));
    } else {
        h = HashPath(gameObject(), h);
    }
    // xorshift can never leave a zero state, so zero is replaced by a fixed value.
    rng_ = h ? h : 0x9E3779B97F4A7C15ull;
}

float ParticleSystem::Random01() {
    // xorshift64*: small state per system, the same sequence on every machine.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 2685821657736338717ull;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    // Both limits are tested before any random draw, so a dropped particle does not advance the
    // sequence.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    if (budget_ && *budget_ <= 0) return;
    if (budget_) --*budget_;
    SeedIfNeeded();

    float cosMax = std::cos(glm::radians(Clamp(coneAngle, 0.0f, 180.0f)));
    // Drawing the cosine evenly spreads directions evenly over the cone's cap; drawing the angle
    // evenly would crowd the axis. A coneAngle of 60 gives cosines from 1 down to 0.5.
    float cosTheta = 1 - Random01() * (1 - cosMax);
    // Rounding could push the term just below zero, and the root would then be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = Random01() * 6.2831853f;
    Vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};

    Vec3 offset{0};
    if (shapeRadius > 0) {
        Vec3 u{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        float len = glm::length(u);
        // The cube root fills the sphere's volume evenly instead of crowding its centre: a draw of
        // 0.125 lands at half the radius. A vector too short to normalise leaves the particle at
        // the centre.
        if (len > 1e-4f) offset = u / len * (shapeRadius * std::cbrt(Random01()));
    }

    Particle p;
    // The floor keeps the lifetime positive even when the variation exceeds 1.
    p.lifetime = std::max(0.001f, startLifetime * (1 + lifetimeVariation * (Random01() * 2 - 1)));
    float speed = startSpeed * (1 + speedVariation * (Random01() * 2 - 1));
    p.size = startSize;
    p.spin = Random01() * 360;
    if (worldSpace) {
        // Position and rotation are applied but not the object's scale; WorldPosition does the
        // same for local particles.
        const Transform& t = transform();
        Quat r = t.Rotation();
        p.position = t.Position() + r * offset;
        p.velocity = r * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int n) {
    // Without a render system, maxParticles serves as the budget.
    int budget = renderSystem_ ? renderSystem_->ParticleBudgetLeft() : maxParticles;
    budget_ = &budget;
    for (int i = 0; i < n; ++i) EmitOne();
    // Must be cleared, as it points at a local variable.
    budget_ = nullptr;
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::Simulate(float dt, int& budgetLeft) {
    if (dt < 0) dt = 0;
    // Age and move the living first, so a particle born this frame starts exactly at the emitter.
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles are rotated by the object when drawn, so gravity is first turned the
    // opposite way and still pulls down in the world.
    if (!worldSpace) gravity = glm::inverse(transform().Rotation()) * gravity;
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        // Survivors slide down over the dead in their original order. `out` never passes `i`, so
        // no unread particle is overwritten.
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position: from rest with gravityModifier 1, a 0.1 s step gives
        // -0.981 m/s and a move of -0.0981 m.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        particles_[out++] = p;
    }
    particles_.resize(out);
    // Survivors are charged before any birth, so new particles get just what is left.
    budgetLeft -= static_cast<int>(particles_.size());

    if (emitting_) {
        budget_ = &budgetLeft;
        float remaining = dt;
        // The floor keeps a zero or negative duration from making cycles that use no time. The
        // 64-pass cap below bounds the work, and any frame time left after it emits nothing.
        float cycle = std::max(duration, 0.001f);
        // A long frame may run through several short cycles; each gets its burst and its share.
        for (int guard = 0; emitting_ && remaining > 0 && guard < 64; ++guard) {
            if (cycleTime_ < 0) {
                // A delay that ends mid-frame passes on the rest: with 0.02 s to wait and a 0.05 s
                // frame, 0.03 s goes to emission.
                float wait = std::min(-cycleTime_, remaining);
                cycleTime_ += wait;
                remaining -= wait;
                if (cycleTime_ < 0) break;
            }
            if (burstPending_) {
                burstPending_ = false;
                for (int i = 0; i < burstCount; ++i) EmitOne();
            }
            float step = std::min(remaining, cycle - cycleTime_);
            cycleTime_ += step;
            remaining -= step;
            // The fraction carries over between frames: at 10 per second and 0.016 s a frame, 0.16
            // is added each time, so the first particle comes on the seventh frame.
            emitCarry_ += std::max(emissionRate, 0.0f) * step;
            while (emitCarry_ >= 1) {
                // Paid off even if EmitOne drops the particle, so a full budget builds up no
                // backlog.
                emitCarry_ -= 1;
                EmitOne();
            }
            // The tolerance ends the cycle despite rounding, rather than leaving a sliver for
            // another pass.
            if (cycleTime_ >= cycle - 1e-6f) {
                if (loop) {
                    cycleTime_ = 0;
                    burstPending_ = true;
                } else {
                    emitting_ = false;
                }
            }
        }
        // A zero-length frame still fires a pending burst (Play then an immediate draw).
        if (emitting_ && burstPending_ && cycleTime_ >= 0 && dt == 0) {
            // The loop above does not run when dt is 0; clearing the flag keeps the next frame
            // from firing the same burst again.
            burstPending_ = false;
            for (int i = 0; i < burstCount; ++i) EmitOne();
        }
        budget_ = nullptr;
    }
    playing_ = emitting_ || !particles_.empty();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    return startColor * glm::mix(Color(1), endTint, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    // With size 0.3 and endSizeFactor 2, a particle halfway through its life measures 0.45.
    return p.size * LerpUnclamped(1.0f, endSizeFactor, t);
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (worldSpace) return p.position;
    const Transform& t = transform();
    return t.Position() + t.Rotation() * p.position;
}

void ParticleSystem::OnLoaded() {
    // Room for every particle the system may hold, taken when the effect is made, so a pooled
    // one played again emits into memory it already has.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1000)));
    if (auto* system = world().GetSystem<RenderSystem>()) system->Expect(this);
}

void ParticleSystem::OnActivate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDeactivate() {
    emitting_ = false;
    playing_ = false;
    // Clearing keeps the vector's capacity, so the room reserved in OnLoaded serves the next
    // activation.
    particles_.clear();
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
