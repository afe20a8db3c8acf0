#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <numbers>

namespace parapet {
namespace {

constexpr int kRate = AudioClip::kDefaultSampleRate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
/// -1 dBFS: loud, with room for SDL_mixer's resampling to overshoot a little without clipping.
constexpr float kPeak = 0.891f;

using Buffer = std::vector<float>;

std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

/// A small xorshift generator: the same seed gives the same sequence everywhere.
class Xorshift32 {
public:
    explicit Xorshift32(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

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

/// FNV-1a, so that each clip's noise depends on its name only, not on what was made before it.
uint32_t SeedFor(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

/// Per-sample factor of an exponential decay with time constant tau seconds.
float DecayFactor(float tau) { return std::exp(-1.0f / (tau * kRate)); }

/// Smoothing coefficient of a one-pole low-pass at the given corner frequency.
float OnePoleCoeff(float hz) { return 1.0f - std::exp(-kTwoPi * hz / kRate); }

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
    explicit Wavetable(const Buffer& harmonics) {
        float peak = 0.0f;
        for (int i = 0; i < kSize; ++i) {
            const double phase = 2.0 * std::numbers::pi * i / kSize;
            double sum = 0.0;
            for (std::size_t k = 0; k < harmonics.size(); ++k)
                sum += harmonics[k] * std::sin(static_cast<double>(k + 1) * phase);
            table_[i] = static_cast<float>(sum);
            peak = std::max(peak, std::abs(table_[i]));
        }
        if (peak > 0.0f)
            for (int i = 0; i < kSize; ++i) table_[i] /= peak;
        table_[kSize] = table_[0];
    }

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
uint32_t PhaseStep(double hz) { return static_cast<uint32_t>(std::llround(hz / kRate * 4294967296.0)); }

/// Sawtooth-like spectrum (1/k^slope) with `count` harmonics.
Buffer Harmonics(int count, float slope) {
    Buffer amps(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) amps[static_cast<std::size_t>(k - 1)] = 1.0f / std::pow(static_cast<float>(k), slope);
    return amps;
}

float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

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

void AddNote(Buffer& out, const Wavetable& table, const Note& note) {
    const std::size_t first = Samples(note.start);
    const std::size_t count = Samples(note.gate + note.release);
    const std::size_t gateEnd = Samples(note.gate);
    const std::size_t attackEnd = std::max<std::size_t>(1, Samples(note.attack));
    if (first >= out.size()) return;
    const std::size_t last = std::min(out.size(), first + count);
    float* dst = out.data();
    const float decayFactor = DecayFactor(note.decay);
    const float releaseStep = 1.0f / std::max(1.0f, note.release * kRate);
    const uint32_t baseStep = PhaseStep(note.hz);
    const float attackStep = 1.0f / static_cast<float>(attackEnd);
    float decayLevel = 1.0f;
    float releaseLevel = 1.0f;
    uint32_t phase = 0;
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t n = i - first;
        float env;
        if (n < attackEnd) {
            env = static_cast<float>(n) * attackStep;
        } else {
            env = note.sustain + (1.0f - note.sustain) * decayLevel;
            decayLevel *= decayFactor;
        }
        if (n >= gateEnd) {
            releaseLevel = releaseLevel > releaseStep ? releaseLevel - releaseStep : 0.0f;
            env *= releaseLevel;
        }
        uint32_t step = baseStep;
        if (note.vibratoDepth > 0.0f) {
            const float t = static_cast<float>(n) / kRate;
            const float fadeIn = std::clamp((t - note.vibratoDelay) / 0.2f, 0.0f, 1.0f);
            step = PhaseStep(note.hz * (1.0f + note.vibratoDepth * fadeIn * std::sin(kTwoPi * note.vibratoHz * t)));
        }
        dst[i] += note.gain * env * table.At(phase);
        phase += step;
    }
}

/// Adds a darker copy of the buffer `delay` seconds later (an echo off a near wall).
void AddEcho(Buffer& buffer, double delay, float gain, float cutoffHz) {
    const std::size_t offset = Samples(delay);
    if (offset >= buffer.size()) return;
    OnePole tone;
    tone.SetCutoff(cutoffHz);
    Buffer dry(buffer);
    for (std::size_t i = offset; i < buffer.size(); ++i) buffer[i] += gain * tone.Low(dry[i - offset]);
}

/// A gunshot: a bright crack, a body of noise darkening fast, a falling low thump and a short
/// tail of darker noise.
struct ShotShape {
    double length;
    float crackTau;
    float bodyTau;
    float bodyBrightHz;
    float bodyDarkHz;
    float thumpHighHz;
    float thumpLowHz;
    float thumpTau;
    float thumpGain;
    float tailTau;
    float tailHz;
    float tailGain;
};

Buffer RenderShot(Xorshift32& rng, const ShotShape& shape) {
    Buffer out(Samples(shape.length));
    OnePole body;
    OnePole tail;
    OnePole tailDark;
    tail.SetCutoff(shape.tailHz);
    tailDark.SetCutoff(shape.tailHz);
    const float crackFactor = DecayFactor(shape.crackTau);
    const float bodyFactor = DecayFactor(shape.bodyTau);
    const float thumpFactor = DecayFactor(shape.thumpTau);
    const float tailFactor = DecayFactor(shape.tailTau);
    const float sweepFactor = DecayFactor(0.015f);
    const float pitchFactor = DecayFactor(0.025f);
    float crack = 1.0f, bodyEnv = 1.0f, thumpEnv = 1.0f, tailEnv = 1.0f, sweep = 1.0f, pitch = 1.0f;
    float thumpPhase = 0.0f;
    const std::size_t attack = Samples(0.0008);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float noise = rng.Bipolar();
        const float rise = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : 1.0f;
        body.SetCutoff(shape.bodyDarkHz + (shape.bodyBrightHz - shape.bodyDarkHz) * sweep);
        const float thumpHz = shape.thumpLowHz + (shape.thumpHighHz - shape.thumpLowHz) * pitch;
        thumpPhase += thumpHz / kRate;
        if (thumpPhase >= 1.0f) thumpPhase -= 1.0f;
        float sample = 0.7f * crack * noise;
        sample += 2.2f * rise * bodyEnv * body.Low(noise);
        sample += shape.thumpGain * rise * thumpEnv * std::sin(kTwoPi * thumpPhase);
        sample += shape.tailGain * tailEnv * tailDark.Low(tail.Low(noise));
        out[n] = sample;
        crack *= crackFactor;
        bodyEnv *= bodyFactor;
        thumpEnv *= thumpFactor;
        tailEnv *= tailFactor;
        sweep *= sweepFactor;
        pitch *= pitchFactor;
    }
    return out;
}

Buffer Gunshot(Xorshift32& rng) {
    return RenderShot(rng, {.length = 0.25, .crackTau = 0.003f, .bodyTau = 0.03f, .bodyBrightHz = 9000.0f,
                            .bodyDarkHz = 1500.0f, .thumpHighHz = 150.0f, .thumpLowHz = 55.0f, .thumpTau = 0.045f,
                            .thumpGain = 0.8f, .tailTau = 0.07f, .tailHz = 900.0f, .tailGain = 1.6f});
}

Buffer DeathGunshot(Xorshift32& rng) {
    Buffer out = RenderShot(rng, {.length = 0.5, .crackTau = 0.005f, .bodyTau = 0.06f, .bodyBrightHz = 7000.0f,
                                  .bodyDarkHz = 900.0f, .thumpHighHz = 120.0f, .thumpLowHz = 38.0f,
                                  .thumpTau = 0.09f, .thumpGain = 1.2f, .tailTau = 0.16f, .tailHz = 600.0f,
                                  .tailGain = 2.4f});
    AddEcho(out, 0.085, 0.35f, 1200.0f);
    return out;
}

Buffer Blast(Xorshift32& rng) {
    Buffer out(Samples(1.5));
    OnePole crackTone, mid, rumbleA, rumbleB, roll, crackleHigh;
    crackTone.SetCutoff(6000.0f);
    rumbleA.SetCutoff(220.0f);
    rumbleB.SetCutoff(220.0f);
    roll.SetCutoff(6.0f);
    crackleHigh.SetCutoff(1500.0f);
    const float crackFactor = DecayFactor(0.006f);
    const float midFactor = DecayFactor(0.12f);
    const float rumbleFactor = DecayFactor(0.42f);
    const float subFactor = DecayFactor(0.22f);
    const float sweepFactor = DecayFactor(0.08f);
    const float pitchFactor = DecayFactor(0.12f);
    const float crackleFactor = DecayFactor(0.0015f);
    const float crackleRateFactor = DecayFactor(0.35f);
    float crack = 1.0f, midEnv = 1.0f, rumbleEnv = 1.0f, subEnv = 1.0f, sweep = 1.0f, pitch = 1.0f;
    float crackleEnv = 0.0f, crackleRate = 1.0f;
    float subPhase = 0.0f;
    const std::size_t midAttack = Samples(0.002);
    const std::size_t rumbleAttack = Samples(0.02);
    const std::size_t crackleStart = Samples(0.06);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float noise = rng.Bipolar();
        const float midRise = n < midAttack ? static_cast<float>(n) / static_cast<float>(midAttack) : 1.0f;
        const float rumbleRise =
            n < rumbleAttack ? static_cast<float>(n) / static_cast<float>(rumbleAttack) : 1.0f;
        mid.SetCutoff(400.0f + 2600.0f * sweep);
        // The rumble swells and sinks slowly, like a fireball rolling.
        const float rolling = 1.0f + 6.0f * roll.Low(rng.Bipolar());
        const float subHz = 28.0f + 45.0f * pitch;
        subPhase += subHz / kRate;
        if (subPhase >= 1.0f) subPhase -= 1.0f;
        if (n >= crackleStart && rng.Unit() < 0.0035f * crackleRate) crackleEnv = 0.3f + 0.7f * rng.Unit();
        float sample = 0.8f * crack * crackTone.Low(noise);
        sample += 1.6f * midRise * midEnv * mid.Low(noise);
        sample += 9.0f * rumbleRise * rumbleEnv * rolling * rumbleB.Low(rumbleA.Low(noise));
        sample += 0.9f * rumbleRise * subEnv * std::sin(kTwoPi * subPhase);
        sample += 0.35f * crackleEnv * crackleHigh.High(noise);
        out[n] = sample;
        crack *= crackFactor;
        midEnv *= midFactor;
        rumbleEnv *= rumbleFactor;
        subEnv *= subFactor;
        sweep *= sweepFactor;
        pitch *= pitchFactor;
        crackleEnv *= crackleFactor;
        crackleRate *= crackleRateFactor;
    }
    return out;
}

/// Amplitude of a harmonic at `hz` shaped by three vowel resonances.
float FormantGain(float hz, const std::array<float, 3>& formants) {
    constexpr std::array<float, 3> kWidths{110.0f, 160.0f, 240.0f};
    constexpr std::array<float, 3> kLevels{1.0f, 0.6f, 0.25f};
    float gain = 0.04f;
    for (std::size_t i = 0; i < formants.size(); ++i) {
        const float d = (hz - formants[i]) / kWidths[i];
        gain += kLevels[i] / (1.0f + d * d);
    }
    return gain;
}

Buffer SoldierDeath(Xorshift32& rng) {
    const double length = 0.7;
    Buffer out(Samples(length));
    constexpr int kMaxHarmonics = 48;
    constexpr float kTopHz = 4000.0f;
    constexpr std::size_t kControlStep = 32;
    // From an open "ah" sliding towards a closed "oh" as the voice gives out.
    constexpr std::array<float, 3> kOpen{760.0f, 1200.0f, 2550.0f};
    constexpr std::array<float, 3> kClosed{480.0f, 850.0f, 2400.0f};
    std::array<float, kMaxHarmonics> amps{};
    std::array<float, kMaxHarmonics> ramps{};
    std::size_t sounding = 0;
    OnePole jitter, breathLow, breathLower, breathHigh;
    jitter.SetCutoff(12.0f);
    breathLow.SetCutoff(2600.0f);
    breathLower.SetCutoff(2600.0f);
    breathHigh.SetCutoff(700.0f);
    float phase = 0.0f;
    float f0 = 0.0f;
    float f0Step = 0.0f;
    const std::size_t attack = Samples(0.035);
    const std::size_t fadeStart = Samples(0.42);
    const std::size_t fadeLength = out.size() - fadeStart;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = static_cast<float>(n) / kRate;
        const float wobble = jitter.Low(rng.Bipolar());
        if (n % kControlStep == 0) {
            // Pitch and harmonic levels are set at the end of each control step and ramped towards
            // linearly, so neither the pitch nor the timbre ever steps.
            const float tNext = static_cast<float>(n + kControlStep) / kRate;
            const float f0Next = (92.0f + 115.0f * std::exp(-tNext / 0.22f)) *
                                 (1.0f + 0.018f * std::sin(kTwoPi * 5.5f * tNext) + 0.6f * wobble);
            if (n == 0) f0 = f0Next;
            f0Step = (f0Next - f0) / kControlStep;
            const float morph = std::clamp(tNext / 0.5f, 0.0f, 1.0f);
            std::array<float, 3> formants{};
            for (std::size_t i = 0; i < formants.size(); ++i)
                formants[i] = kOpen[i] + (kClosed[i] - kOpen[i]) * morph;
            sounding = 0;
            for (std::size_t k = 0; k < amps.size(); ++k) {
                const float hz = f0Next * static_cast<float>(k + 1);
                // Harmonics fade out as they approach the top, so none switches on with a click.
                const float edge = std::clamp(1.0f - hz / kTopHz, 0.0f, 1.0f);
                const float target = edge * FormantGain(hz, formants) / static_cast<float>(k + 1);
                ramps[k] = (target - amps[k]) / kControlStep;
                if (target > 0.0f || amps[k] > 0.0f) sounding = k + 1;
            }
        }
        f0 += f0Step;
        phase += f0 / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // sin(k x) by the Chebyshev recurrence: one sine and one cosine per sample, not one per harmonic.
        const float x = kTwoPi * phase;
        const float twoCos = 2.0f * std::cos(x);
        float previous = 0.0f;
        float current = std::sin(x);
        float voice = 0.0f;
        float* amp = amps.data();
        const float* ramp = ramps.data();
        for (std::size_t k = 0; k < sounding; ++k) {
            voice += amp[k] * current;
            amp[k] += ramp[k];
            const float next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        const float breath = breathHigh.High(breathLower.Low(breathLow.Low(rng.Bipolar())));
        float env = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : 1.0f;
        env *= 0.75f + 0.25f * std::exp(-t / 0.12f);
        if (n >= fadeStart) {
            const float f = static_cast<float>(n - fadeStart) / static_cast<float>(fadeLength);
            env *= 0.5f + 0.5f * std::cos(std::numbers::pi_v<float> * f);
        }
        // The breath grows as the voice fades.
        out[n] = env * (voice + (0.15f + 0.35f * t) * breath);
    }
    return out;
}

Buffer Coin(Xorshift32&) {
    Buffer out(Samples(0.25));
    const Wavetable bright{1.0f, 0.0f, 0.3f, 0.0f, 0.15f, 0.0f, 0.06f};
    AddNote(out, bright, {.start = 0.0, .gate = 0.075, .hz = NoteHz(83), .gain = 0.8f, .attack = 0.001f,
                          .decay = 0.4f, .sustain = 0.6f, .release = 0.006f});
    AddNote(out, bright, {.start = 0.075, .gate = 0.17, .hz = NoteHz(88), .gain = 1.0f, .attack = 0.001f,
                          .decay = 0.06f, .sustain = 0.0f, .release = 0.005f});
    return out;
}

/// A metallic click: a tick of bright noise, a few short rings of the metal and a knock of the body.
void AddClick(Buffer& out, Xorshift32& rng, double at, float pitch, float gain) {
    struct Ring {
        float hz;
        float tau;
        float level;
    };
    const std::array<Ring, 4> rings{{{2350.0f, 0.012f, 0.5f},
                                      {3720.0f, 0.008f, 0.4f},
                                      {5480.0f, 0.005f, 0.3f},
                                      {170.0f, 0.02f, 0.7f}}};
    const std::size_t first = Samples(at);
    const std::size_t last = std::min(out.size(), first + Samples(0.09));
    OnePole tickFilter;
    tickFilter.SetCutoff(2500.0f);
    // The parts settle a few milliseconds after the first strike.
    const std::size_t settle = Samples(0.007);
    for (std::size_t i = first; i < last; ++i) {
        const std::size_t n = i - first;
        const float t = static_cast<float>(n) / kRate;
        float sample = 0.9f * std::exp(-t / 0.0012f) * tickFilter.High(rng.Bipolar());
        for (const Ring& ring : rings) sample += ring.level * std::exp(-t / ring.tau) * std::sin(kTwoPi * ring.hz * pitch * t);
        if (n >= settle) {
            const float ts = static_cast<float>(n - settle) / kRate;
            sample += 0.35f * std::exp(-ts / 0.004f) * std::sin(kTwoPi * 2900.0f * pitch * ts);
        }
        out[i] += gain * sample;
    }
}

Buffer Reload(Xorshift32& rng) {
    Buffer out(Samples(0.6));
    AddClick(out, rng, 0.05, 1.0f, 0.8f);
    AddClick(out, rng, 0.36, 0.78f, 1.0f);
    return out;
}

Buffer WinFanfare(Xorshift32&) {
    Buffer out(Samples(1.8));
    const Wavetable brass(Harmonics(10, 1.1f));
    const Wavetable soft(Harmonics(4, 2.0f));
    constexpr std::array<int, 3> kRun{72, 76, 79};  // C5 E5 G5
    for (std::size_t i = 0; i < kRun.size(); ++i)
        AddNote(out, brass, {.start = 0.13 * static_cast<double>(i), .gate = 0.11, .hz = NoteHz(kRun[i]),
                             .gain = 0.5f, .attack = 0.008f, .decay = 0.12f, .sustain = 0.5f, .release = 0.04f});
    const double chordAt = 0.42;
    const double hold = 1.05;
    for (int midi : {72, 76, 79})
        AddNote(out, brass, {.start = chordAt, .gate = hold, .hz = NoteHz(midi), .gain = 0.3f, .attack = 0.02f,
                             .decay = 0.4f, .sustain = 0.6f, .release = 0.3f, .vibratoHz = 5.0f,
                             .vibratoDepth = 0.004f, .vibratoDelay = 0.3f});
    AddNote(out, brass, {.start = chordAt, .gate = hold, .hz = NoteHz(84), .gain = 0.55f, .attack = 0.015f,
                         .decay = 0.4f, .sustain = 0.65f, .release = 0.3f, .vibratoHz = 5.5f,
                         .vibratoDepth = 0.005f, .vibratoDelay = 0.25f});
    AddNote(out, soft, {.start = chordAt, .gate = hold, .hz = NoteHz(48), .gain = 0.45f, .attack = 0.02f,
                        .decay = 0.5f, .sustain = 0.5f, .release = 0.3f});
    return out;
}

Buffer RocketLaunch(Xorshift32& rng) {
    const double length = 1.2;
    Buffer out(Samples(length));
    StateVariable band, lowBand;
    OnePole rumble, turbulence, ignitionTone, hiss;
    rumble.SetCutoff(160.0f);
    hiss.SetCutoff(6000.0f);
    turbulence.SetCutoff(14.0f);
    ignitionTone.SetCutoff(4000.0f);
    const float ignitionFactor = DecayFactor(0.012f);
    float ignition = 1.0f;
    const std::size_t fadeOut = Samples(0.25);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float t = static_cast<float>(n) / kRate;
        const float noise = rng.Bipolar();
        // The band climbs as the rocket leaves, peaks, then sinks as it flies away.
        const float centre = t < 0.35f ? 350.0f * std::pow(8.0f, t / 0.35f)
                                       : 2800.0f * std::pow(350.0f / 2800.0f, (t - 0.35f) / 0.85f);
        float env = std::min(1.0f, t / 0.08f) * std::exp(-std::max(0.0f, t - 0.3f) / 0.45f);
        const std::size_t remaining = out.size() - n;
        if (remaining < fadeOut) env *= static_cast<float>(remaining) / static_cast<float>(fadeOut);
        const float flutter = 1.0f + 5.0f * turbulence.Low(rng.Bipolar());
        float sample = 0.8f * hiss.Low(band.BandPass(noise, centre, 0.3f));
        sample += 0.6f * lowBand.BandPass(noise, 0.5f * centre, 0.8f);
        sample += 3.0f * rumble.Low(noise);
        sample *= env * flutter;
        sample += 0.6f * ignition * ignitionTone.Low(noise);
        ignition *= ignitionFactor;
        out[n] = sample;
    }
    return out;
}

/// Fixed-point phase of a whole-hertz tone at sample n, computed from n rather than
/// accumulated: it repeats exactly every second, so a one-second loop of such tones has no seam.
uint32_t LoopPhase(std::size_t n, int hz) {
    const uint64_t cycleSamples = (static_cast<uint64_t>(n) * static_cast<uint64_t>(hz)) % kRate;
    return static_cast<uint32_t>((cycleSamples << 32) / kRate);
}

float LoopSine(std::size_t n, int hz) {
    return std::sin(kTwoPi * static_cast<float>(LoopPhase(n, hz)) * (1.0f / 4294967296.0f));
}

/// Band-limited noise that loops: filtered around the circle twice, keeping the second lap, so
/// the filters' state at the end is the state they start the lap with.
Buffer LoopNoise(Xorshift32& rng, std::size_t size, float lowCutHz, float highCutHz) {
    Buffer raw(size);
    for (float& a : raw) a = rng.Bipolar();
    OnePole low, high;
    low.SetCutoff(highCutHz);
    high.SetCutoff(lowCutHz);
    Buffer out(size);
    for (int lap = 0; lap < 2; ++lap)
        for (std::size_t n = 0; n < size; ++n) out[n] = high.High(low.Low(raw[n]));
    return out;
}

Buffer DroneEngine(Xorshift32& rng) {
    // 100 periods of the 100 Hz motor; every other part is also whole hertz.
    Buffer out(static_cast<std::size_t>(kRate));
    // A narrow pulse: every harmonic present, with a nasal peak around the motor whine.
    Buffer pulse(36);
    for (std::size_t k = 1; k <= pulse.size(); ++k) {
        const float kf = static_cast<float>(k);
        const float whine = 1.0f + 1.5f * std::exp(-std::pow((kf * 100.0f - 1100.0f) / 350.0f, 2.0f));
        pulse[k - 1] = whine * std::sin(std::numbers::pi_v<float> * kf * 0.28f) / kf;
    }
    const Wavetable buzz(pulse);
    const Wavetable hum(Harmonics(3, 1.5f));
    const Buffer airFiltered = LoopNoise(rng, out.size(), 500.0f, 2500.0f);
    for (std::size_t n = 0; n < out.size(); ++n) {
        // The blades chop at 25 Hz; the second motor, a fifth above, swells and fades three times a second.
        const float chop = 0.8f + 0.2f * LoopSine(n, 25);
        const float throb = 0.3f + 0.15f * LoopSine(n, 3);
        float sample = 0.55f * buzz.At(LoopPhase(n, 100)) + throb * buzz.At(LoopPhase(n, 150));
        sample += 0.35f * hum.At(LoopPhase(n, 50));
        sample *= chop;
        sample += 0.25f * airFiltered[n];
        out[n] = sample;
    }
    return out;
}

Buffer JetEngine(Xorshift32& rng) {
    // Two seconds, so the roar's slow swell repeats unnoticed; every tone is whole hertz.
    Buffer out(2 * static_cast<std::size_t>(kRate));
    const Buffer roar = LoopNoise(rng, out.size(), 60.0f, 900.0f);
    const Buffer hiss = LoopNoise(rng, out.size(), 2500.0f, 7000.0f);
    const Wavetable turbine(Harmonics(4, 1.2f));
    for (std::size_t n = 0; n < out.size(); ++n) {
        // The roar breathes once every two seconds (a half-hertz swell fits the loop whole).
        const float t = static_cast<float>(n) / kRate;
        const float swell = 0.85f + 0.15f * std::sin(kTwoPi * 0.5f * t);
        float sample = 1.6f * swell * roar[n] + 0.35f * hiss[n];
        // The turbine's whine, with a faint beat against a second stage a few hertz above.
        sample += 0.12f * turbine.At(LoopPhase(n, 1850)) + 0.08f * turbine.At(LoopPhase(n, 1856));
        sample += 0.2f * LoopSine(n, 70);
        out[n] = sample;
    }
    return out;
}

Buffer FlameRoar(Xorshift32& rng) {
    // One second of a gas flame: a broad roar that flutters, a hiss on top and the crackle of
    // burning drops, none of which straddles the loop's seam.
    Buffer out(static_cast<std::size_t>(kRate));
    const Buffer roar = LoopNoise(rng, out.size(), 120.0f, 1800.0f);
    const Buffer hiss = LoopNoise(rng, out.size(), 3000.0f, 9000.0f);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const float flutter = 0.8f + 0.12f * LoopSine(n, 7) + 0.08f * LoopSine(n, 13);
        out[n] = 1.5f * flutter * roar[n] + 0.3f * hiss[n];
    }
    const std::size_t crackle = Samples(0.012);
    for (int k = 0; k < 28; ++k) {
        const std::size_t at = static_cast<std::size_t>(rng.Next() % static_cast<uint32_t>(out.size() - crackle));
        const float gain = 0.25f + 0.35f * std::abs(rng.Bipolar());
        for (std::size_t i = 0; i < crackle; ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[at + i] += gain * std::exp(-t / 0.002f) * rng.Bipolar();
        }
    }
    return out;
}

/// A soft kick for the music: a sine dropping from 110 Hz to 45 Hz.
void AddKick(Buffer& out, double at, float gain) {
    const std::size_t first = Samples(at);
    const std::size_t last = std::min(out.size(), first + Samples(0.3));
    float phase = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / kRate;
        phase += (45.0f + 65.0f * std::exp(-t / 0.03f)) / kRate;
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.11f);
        out[i] += gain * env * std::sin(kTwoPi * phase);
    }
}

/// A burst of band-limited noise: hi-hats and rim shots.
void AddNoiseHit(Buffer& out, Xorshift32& rng, double at, float gain, float tau, float lowCut, float highCut) {
    const std::size_t first = Samples(at);
    const std::size_t last = std::min(out.size(), first + Samples(tau * 6.0f));
    OnePole low, high;
    low.SetCutoff(highCut);
    high.SetCutoff(lowCut);
    const float factor = DecayFactor(tau);
    float env = 1.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float rise = std::min(1.0f, static_cast<float>(i - first) / (0.001f * kRate));
        out[i] += gain * rise * env * high.High(low.Low(rng.Bipolar()));
        env *= factor;
    }
}

Buffer BackgroundMusic(Xorshift32& rng) {
    constexpr double kBeat = 0.5;  // 120 beats a minute
    constexpr int kBars = 8;
    constexpr double kLength = kBars * 4 * kBeat;
    // Everything is laid into two loops' worth of room, then what rang past the end is folded
    // back onto the start: the loop point sounds as if the music had simply carried on. Any
    // note shorter than the loop folds whole.
    const std::size_t loopSamples = Samples(kLength);
    Buffer out(2 * loopSamples);

    struct Chord {
        int root;                  ///< bass note (MIDI)
        std::array<int, 3> tones;  ///< pad notes (MIDI)
    };
    // A minor, F, D minor, then E major: the raised third pulls back to the start of the loop.
    constexpr std::array<Chord, 4> kChords{{{45, {57, 60, 64}}, {41, {57, 60, 65}}, {38, {57, 62, 65}}, {40, {56, 59, 64}}}};
    const Wavetable bass(Harmonics(8, 1.6f));
    const Wavetable pad(Harmonics(7, 1.8f));
    const Wavetable bell{1.0f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.08f};

    for (std::size_t c = 0; c < kChords.size(); ++c) {
        const Chord& chord = kChords[c];
        const double chordStart = static_cast<double>(c) * 8.0 * kBeat;
        for (int tone : chord.tones)
            for (float detune : {-0.003f, 0.003f})
                AddNote(out, pad, {.start = chordStart, .gate = 8.0 * kBeat - 0.3, .hz = NoteHz(tone) * (1.0f + detune),
                                   .gain = 0.09f, .attack = 0.6f, .decay = 1.5f, .sustain = 0.75f, .release = 1.2f});
        for (int eighth = 0; eighth < 16; ++eighth) {
            // The last eighth of each bar jumps up an octave to push into the next bar.
            const int midi = eighth % 8 == 7 ? chord.root + 12 : chord.root;
            const float accent = eighth % 2 == 0 ? 1.0f : 0.7f;
            AddNote(out, bass, {.start = chordStart + eighth * kBeat / 2.0, .gate = 0.2, .hz = NoteHz(midi),
                                .gain = 0.32f * accent, .attack = 0.004f, .decay = 0.12f, .sustain = 0.2f,
                                .release = 0.05f});
        }
        // A high bell answers on the off-beat of the third beat in each bar.
        for (int bar = 0; bar < 2; ++bar) {
            const int midi = chord.tones[static_cast<std::size_t>(bar == 0 ? 2 : 1)] + 12;
            AddNote(out, bell, {.start = chordStart + (bar * 4 + 2.5) * kBeat, .gate = 0.05, .hz = NoteHz(midi),
                                .gain = 0.1f, .attack = 0.002f, .decay = 0.35f, .sustain = 0.0f, .release = 0.6f});
        }
    }
    for (int beat = 0; beat < kBars * 4; ++beat) {
        const double at = beat * kBeat;
        if (beat % 2 == 0) AddKick(out, at, 0.5f);
        if (beat % 4 == 3) AddNoiseHit(out, rng, at, 0.22f, 0.045f, 900.0f, 5000.0f);
        AddNoiseHit(out, rng, at + kBeat / 2.0, 0.09f, 0.02f, 7000.0f, 16000.0f);
    }

    for (std::size_t i = loopSamples; i < out.size(); ++i) out[i - loopSamples] += out[i];
    out.resize(loopSamples);
    return out;
}

/// Turns a rendered buffer into a clip: DC removed, edges of one-shots faded so they start and
/// end silent, peak normalised, rounded to 16 bits.
std::shared_ptr<AudioClip> Finish(std::string_view name, Buffer buffer, bool loop) {
    // Raw pointers: these passes run over every sample, and unoptimised builds call a function
    // for each vector subscript.
    float* data = buffer.data();
    const std::size_t size = buffer.size();
    if (!loop) {
        // A DC blocker (20 Hz): the thumps' lopsided first half-cycles would otherwise leave an offset.
        const float r = std::exp(-kTwoPi * 20.0f / kRate);
        float previousIn = 0.0f, previousOut = 0.0f;
        for (std::size_t i = 0; i < size; ++i) {
            const float y = data[i] - previousIn + r * previousOut;
            previousIn = data[i];
            previousOut = y;
            data[i] = y;
        }
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    // A constant shift keeps a loop continuous across its seam.
    const float mean = size > 0 ? static_cast<float>(sum / static_cast<double>(size)) : 0.0f;
    for (std::size_t i = 0; i < size; ++i) data[i] -= mean;
    if (!loop) {
        const std::size_t fadeIn = std::min(size / 2, Samples(0.001));
        const std::size_t fadeOut = std::min(size / 2, Samples(0.01));
        for (std::size_t i = 0; i < fadeIn; ++i) data[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        for (std::size_t i = 0; i < fadeOut; ++i) data[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    }
    float peak = 0.0f;
    for (std::size_t i = 0; i < size; ++i) peak = std::max(peak, std::abs(data[i]));
    const float scale = peak > 0.0f ? kPeak * 32767.0f / peak : 0.0f;

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->loop = loop;
    clip->samples.resize(size);
    int16_t* samples = clip->samples.data();
    for (std::size_t i = 0; i < size; ++i) {
        const float v = std::round(data[i] * scale);
        samples[i] = static_cast<int16_t>(v > 32767.0f ? 32767.0f : (v < -32767.0f ? -32767.0f : v));
    }
    return clip;
}

struct Recipe {
    std::string_view name;
    Buffer (*render)(Xorshift32&);
    bool loop;
    std::size_t frames;  // the made clip's length (a test holds each recipe to it)
};

constexpr std::array<Recipe, 12> kRecipes{{
    {"Gunshot", Gunshot, false, 11025},
    {"DeathGunshot", DeathGunshot, false, 22050},
    {"Blast", Blast, false, 66150},
    {"SoldierDeath", SoldierDeath, false, 30870},
    {"Coin", Coin, false, 11025},
    {"Reload", Reload, false, 26460},
    {"WinFanfare", WinFanfare, false, 79380},
    {"RocketLaunch", RocketLaunch, false, 52920},
    {"DroneEngine", DroneEngine, true, 44100},
    {"JetEngine", JetEngine, true, 88200},
    {"FlameRoar", FlameRoar, true, 44100},
    {"BackgroundMusic", BackgroundMusic, true, 705600},
}};

const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& recipe : kRecipes)
        if (recipe.name == name) return &recipe;
    return nullptr;
}

std::shared_ptr<AudioClip> RenderRecipe(const Recipe& recipe) {
    Xorshift32 rng(SeedFor(recipe.name));
    return Finish(recipe.name, recipe.render(rng), recipe.loop);
}

struct CacheEntry {
    std::once_flag once;
    std::shared_ptr<const AudioClip> clip;
};

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

std::shared_ptr<const AudioClip> Synth::Make(std::string_view name) {
    // One slot per recipe, each filled once: a long clip being made blocks only callers of that clip.
    static std::array<CacheEntry, kRecipes.size()> cache;
    const Recipe* recipe = FindRecipe(name);
    if (recipe == nullptr) return nullptr;
    CacheEntry& entry = cache[static_cast<std::size_t>(recipe - kRecipes.data())];
    std::call_once(entry.once, [&] { entry.clip = RenderRecipe(*recipe); });
    return entry.clip;
}

std::shared_ptr<const AudioClip> Synth::Describe(std::string_view name) {
    static std::array<CacheEntry, kRecipes.size()> described;
    const Recipe* recipe = FindRecipe(name);
    if (recipe == nullptr) return nullptr;
    CacheEntry& entry = described[static_cast<std::size_t>(recipe - kRecipes.data())];
    std::call_once(entry.once, [&] {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::string(recipe->name);
        clip->loop = recipe->loop;
        clip->describedFrames = recipe->frames;
        entry.clip = std::move(clip);
    });
    return entry.clip;
}

std::shared_ptr<AudioClip> Synth::Render(std::string_view name) {
    const Recipe* recipe = FindRecipe(name);
    return recipe != nullptr ? RenderRecipe(*recipe) : nullptr;
}

std::vector<std::string> Synth::Names() {
    std::vector<std::string> names;
    names.reserve(kRecipes.size());
    for (const Recipe& recipe : kRecipes) names.emplace_back(recipe.name);
    return names;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
    if (clip.sampleRate <= 0 || clip.channels <= 0 || clip.channels > 0xFFFF) return false;
    const uint64_t dataBytes = static_cast<uint64_t>(clip.samples.size()) * 2u;
    if (dataBytes > 0xFFFFFFFFu - 36u) return false;
    const auto channels = static_cast<uint32_t>(clip.channels);
    const auto rate = static_cast<uint32_t>(clip.sampleRate);
    std::string bytes;
    bytes.reserve(44 + static_cast<std::size_t>(dataBytes));
    bytes += "RIFF";
    PutLE(bytes, static_cast<uint32_t>(36u + dataBytes), 4);
    bytes += "WAVEfmt ";
    PutLE(bytes, 16, 4);            // fmt chunk size
    PutLE(bytes, 1, 2);             // PCM
    PutLE(bytes, channels, 2);
    PutLE(bytes, rate, 4);
    PutLE(bytes, rate * channels * 2u, 4);  // bytes per second
    PutLE(bytes, channels * 2u, 2);         // bytes per frame
    PutLE(bytes, 16, 2);                    // bits per sample
    bytes += "data";
    PutLE(bytes, static_cast<uint32_t>(dataBytes), 4);
    for (int16_t s : clip.samples) PutLE(bytes, static_cast<uint16_t>(s), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}

}  // namespace parapet
