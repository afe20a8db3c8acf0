#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

/// The pieces sound recipes are made of (see Synth::Register): noise, oscillators, envelopes,
/// filters and loop seams, all at the synthesiser's one rate. Everything here is deterministic:
/// the same calls give the same samples on every run of a build.
namespace parapet::synth {

constexpr int kRate = AudioClip::kDefaultSampleRate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

/// A recipe's working signal, mono at kRate, before it is finished into a clip.
using Buffer = std::vector<float>;

inline std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

/// A small xorshift generator: the same seed gives the same sequence everywhere. A recipe is
/// handed one seeded by its clip's name, so its noise depends on nothing made before it.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }

private:
    uint32_t state_;
};

/// Per-sample factor of an exponential decay with time constant tau seconds.
inline float DecayFactor(float tau) { return std::exp(-1.0f / (tau * kRate)); }

/// Smoothing coefficient of a one-pole low-pass at the given corner frequency.
inline float OnePoleCoeff(float hz) { return 1.0f - std::exp(-kTwoPi * hz / kRate); }

struct OnePole {
    float a = 1.0f;
    float y = 0.0f;

    void SetCutoff(float hz) { a = OnePoleCoeff(hz); }
    float Low(float x) { return y += a * (x - y); }
    float High(float x) { return x - Low(x); }
};

/// Chamberlin state-variable filter; stable for centre frequencies well below a sixth of the rate.
struct StateVariable {
    float low = 0.0f;
    float band = 0.0f;

    float BandPass(float x, float hz, float damping) {
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * hz / kRate);
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

/// One cycle of a waveform given by the amplitudes of its sine harmonics, read with linear
/// interpolation at a 32-bit fixed-point phase (a whole cycle is 2^32, so the phase wraps by
/// itself). Keep the highest harmonic of the highest note under the Nyquist limit.
class Wavetable {
public:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;

    explicit Wavetable(std::initializer_list<float> harmonics) : Wavetable(Buffer(harmonics)) {}
    explicit Wavetable(const Buffer& harmonics);

    float At(uint32_t phase) const {
        constexpr int kFracBits = 32 - kBits;
        const uint32_t index = phase >> kFracBits;
        const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1u)) * (1.0f / (1u << kFracBits));
        return table_[index] + frac * (table_[index + 1] - table_[index]);
    }

private:
    // A plain array: in unoptimised builds every std::array subscript is a function call.
    float table_[kSize + 1] = {};
};

/// Phase increment per sample of a tone at `hz`, in 2^-32 cycles.
inline uint32_t PhaseStep(double hz) { return static_cast<uint32_t>(std::llround(hz / kRate * 4294967296.0)); }

/// Sawtooth-like spectrum (1/k^slope) with `count` harmonics.
Buffer Harmonics(int count, float slope);

/// Equal-tempered pitch of a MIDI note (69 is A4, 440 Hz).
inline float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

/// A pitched note laid into a buffer: linear attack, exponential decay towards `sustain`, then a
/// linear release once the gate closes.
struct Note {
    double start = 0.0;   ///< seconds
    double gate = 0.1;    ///< seconds the note is held
    float hz = 440.0f;
    float gain = 1.0f;
    float attack = 0.005f;   ///< seconds
    float decay = 0.2f;      ///< seconds (time constant)
    float sustain = 0.0f;    ///< level the decay settles to
    float release = 0.05f;   ///< seconds
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;   ///< fraction of the pitch
    float vibratoDelay = 0.0f;   ///< seconds before the vibrato fades in
};

/// Mixes `note`, played on `table`, into `out` (the part past the buffer's end is dropped).
void AddNote(Buffer& out, const Wavetable& table, const Note& note);

/// Adds a darker copy of the buffer `delay` seconds later (an echo off a near wall).
void AddEcho(Buffer& buffer, double delay, float gain, float cutoffHz);

/// Fixed-point phase of a whole-hertz tone at sample n, computed from n rather than
/// accumulated: it repeats exactly every second, so a one-second loop of such tones has no seam.
inline uint32_t LoopPhase(std::size_t n, int hz) {
    const uint64_t cycleSamples = (static_cast<uint64_t>(n) * static_cast<uint64_t>(hz)) % kRate;
    return static_cast<uint32_t>((cycleSamples << 32) / kRate);
}

inline float LoopSine(std::size_t n, int hz) {
    return std::sin(kTwoPi * static_cast<float>(LoopPhase(n, hz)) * (1.0f / 4294967296.0f));
}

/// Band-limited noise that loops: filtered around the circle twice, keeping the second lap, so
/// the filters' state at the end is the state they start the lap with.
Buffer LoopNoise(Noise& noise, std::size_t size, float lowCutHz, float highCutHz);

}  // namespace parapet::synth
