/*
 * Turns harmonic amplitudes into a one-cycle table, then mixes notes, echoes and loopable noise
 * into float buffers at one fixed rate. The Wavetable constructor sums sines such as those
 * Harmonics weights, and AddNote reads the result through a 32-bit phase. AddNote and AddEcho add
 * to what the buffer already holds, so an echo repeats just what was mixed in before the call.
 */
#include "engine/audio/SynthKit.h"

#include <algorithm>

namespace parapet::synth {

Wavetable::Wavetable(const Buffer& harmonics) {
    float peak = 0.0f;
    for (int i = 0; i < kSize; ++i) {
        const double phase = 2.0 * std::numbers::pi * i / kSize;
        double sum = 0.0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            sum += harmonics[k] * std::sin(static_cast<double>(k + 1) * phase);
        table_[i] = static_cast<float>(sum);
        peak = std::max(peak, std::abs(table_[i]));
    }
    // With no harmonics, or all of them zero, peak stays 0 and the table is left silent instead of
    // being divided by zero.
    if (peak > 0.0f)
        for (int i = 0; i < kSize; ++i) table_[i] /= peak;
    // At reads index + 1, which is 2048 when index is 2047; this copy of entry 0 lets it
    // interpolate across the wrap.
    table_[kSize] = table_[0];
}

Buffer Harmonics(int count, float slope) {
    Buffer amps(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) amps[static_cast<std::size_t>(k - 1)] = 1.0f / std::pow(static_cast<float>(k), slope);
    return amps;
}

void AddNote(Buffer& out, const Wavetable& table, const Note& note) {
    const std::size_t first = Samples(note.start);
    const std::size_t count = Samples(note.gate + note.release);
    const std::size_t gateEnd = Samples(note.gate);
    // At least one sample, so that attackStep never divides by zero.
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
        // Release scales the envelope rather than replacing it, so a gate that closes during the
        // attack fades from the level reached, without a jump.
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

void AddEcho(Buffer& buffer, double delay, float gain, float cutoffHz) {
    const std::size_t offset = Samples(delay);
    if (offset >= buffer.size()) return;
    OnePole tone;
    tone.SetCutoff(cutoffHz);
    // Reading from an untouched copy gives a single repeat; reading the buffer itself would feed
    // echoes back into later echoes.
    Buffer dry(buffer);
    for (std::size_t i = offset; i < buffer.size(); ++i) buffer[i] += gain * tone.Low(dry[i - offset]);
}

Buffer LoopNoise(Noise& noise, std::size_t size, float lowCutHz, float highCutHz) {
    Buffer raw(size);
    for (float& a : raw) a = noise.Bipolar();
    OnePole low, high;
    low.SetCutoff(highCutHz);
    high.SetCutoff(lowCutHz);
    Buffer out(size);
    for (int lap = 0; lap < 2; ++lap)
        for (std::size_t n = 0; n < size; ++n) out[n] = high.High(low.Low(raw[n]));
    return out;
}

}  // namespace parapet::synth
