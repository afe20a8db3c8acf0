#include "game/sound/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/audio/Synth.h"

namespace parapet {
// Named, not anonymous: the game compiles in batches, and other sources keep file-local names such
// as Coin or Blast of their own.
namespace game_sounds {

using synth::AddEcho;
using synth::AddNote;
using synth::Buffer;
using synth::DecayFactor;
using synth::Harmonics;
using synth::kRate;
using synth::kTwoPi;
using synth::LoopNoise;
using synth::LoopPhase;
using synth::LoopSine;
using synth::Noise;
using synth::NoteHz;
using synth::OnePole;
using synth::Samples;
using synth::StateVariable;
using synth::Wavetable;

namespace {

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

Buffer RenderShot(Noise& rng, const ShotShape& shape) {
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

Buffer Gunshot(Noise& rng) {
    return RenderShot(rng, {.length = 0.25, .crackTau = 0.003f, .bodyTau = 0.03f, .bodyBrightHz = 9000.0f,
                            .bodyDarkHz = 1500.0f, .thumpHighHz = 150.0f, .thumpLowHz = 55.0f, .thumpTau = 0.045f,
                            .thumpGain = 0.8f, .tailTau = 0.07f, .tailHz = 900.0f, .tailGain = 1.6f});
}

Buffer DeathGunshot(Noise& rng) {
    Buffer out = RenderShot(rng, {.length = 0.5, .crackTau = 0.005f, .bodyTau = 0.06f, .bodyBrightHz = 7000.0f,
                                  .bodyDarkHz = 900.0f, .thumpHighHz = 120.0f, .thumpLowHz = 38.0f,
                                  .thumpTau = 0.09f, .thumpGain = 1.2f, .tailTau = 0.16f, .tailHz = 600.0f,
                                  .tailGain = 2.4f});
    AddEcho(out, 0.085, 0.35f, 1200.0f);
    return out;
}

Buffer Blast(Noise& rng) {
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

Buffer SoldierDeath(Noise& rng) {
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

Buffer Coin(Noise&) {
    Buffer out(Samples(0.25));
    const Wavetable bright{1.0f, 0.0f, 0.3f, 0.0f, 0.15f, 0.0f, 0.06f};
    AddNote(out, bright, {.start = 0.0, .gate = 0.075, .hz = NoteHz(83), .gain = 0.8f, .attack = 0.001f,
                          .decay = 0.4f, .sustain = 0.6f, .release = 0.006f});
    AddNote(out, bright, {.start = 0.075, .gate = 0.17, .hz = NoteHz(88), .gain = 1.0f, .attack = 0.001f,
                          .decay = 0.06f, .sustain = 0.0f, .release = 0.005f});
    return out;
}

/// A metallic click: a tick of bright noise, a few short rings of the metal and a knock of the body.
void AddClick(Buffer& out, Noise& rng, double at, float pitch, float gain) {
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

Buffer Reload(Noise& rng) {
    Buffer out(Samples(0.6));
    AddClick(out, rng, 0.05, 1.0f, 0.8f);
    AddClick(out, rng, 0.36, 0.78f, 1.0f);
    return out;
}

Buffer WinFanfare(Noise&) {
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

Buffer RocketLaunch(Noise& rng) {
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

Buffer DroneEngine(Noise& rng) {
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

Buffer JetEngine(Noise& rng) {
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

Buffer FlameRoar(Noise& rng) {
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
void AddNoiseHit(Buffer& out, Noise& rng, double at, float gain, float tau, float lowCut, float highCut) {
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

Buffer BackgroundMusic(Noise& rng) {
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

}  // namespace
}  // namespace game_sounds

void RegisterGameSounds() {
    // Each clip's length is pinned here so that silent runs can go by it without making the clip.
    const SynthRecipe recipes[] = {
        {"Gunshot", game_sounds::Gunshot, false, 11025},
        {"DeathGunshot", game_sounds::DeathGunshot, false, 22050},
        {"Blast", game_sounds::Blast, false, 66150},
        {"SoldierDeath", game_sounds::SoldierDeath, false, 30870},
        {"Coin", game_sounds::Coin, false, 11025},
        {"Reload", game_sounds::Reload, false, 26460},
        {"WinFanfare", game_sounds::WinFanfare, false, 79380},
        {"RocketLaunch", game_sounds::RocketLaunch, false, 52920},
        {"DroneEngine", game_sounds::DroneEngine, true, 44100},
        {"JetEngine", game_sounds::JetEngine, true, 88200},
        {"FlameRoar", game_sounds::FlameRoar, true, 44100},
        {"BackgroundMusic", game_sounds::BackgroundMusic, true, 705600},
    };
    for (const SynthRecipe& recipe : recipes) Synth::Register(recipe);
}

}  // namespace parapet
