#include "game/sound/SoundRecipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Synth.h"

namespace parapet {
namespace {

struct ClipCase {
    const char* name;
    float seconds;
    bool loop;
    /// FNV-1a of the clip's samples (little-endian 16-bit): the recipes are held to the exact sound
    /// they made when they were last tuned. A change in a recipe that is meant updates it.
    uint64_t checksum;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

constexpr ClipCase kClips[] = {
    {"Gunshot", 0.25f, false, 0x4524552600844115ull},
    {"DeathGunshot", 0.5f, false, 0xa6cd762c1d48b0deull},
    {"Blast", 1.5f, false, 0xc581724bffa13e02ull},
    {"SoldierDeath", 0.7f, false, 0x5a566b79010359dfull},
    {"Coin", 0.25f, false, 0x6cfc1700c7d62b43ull},
    {"Reload", 0.6f, false, 0x956f22eec8178ca7ull},
    {"WinFanfare", 1.8f, false, 0x5cc7812c95ec9646ull},
    {"RocketLaunch", 1.2f, false, 0x7dcf402717cbf16cull},
    {"DroneEngine", 1.0f, true, 0xf74537874aecb582ull},
    {"JetEngine", 2.0f, true, 0x0101eb958b6f188aull},
    {"FlameRoar", 1.0f, true, 0xf5641bff7d40b547ull},
    {"BackgroundMusic", 16.0f, true, 0xc956048584961fb9ull},
};

constexpr double kFullScale = 32767.0;

double Rms(const std::vector<int16_t>& s, std::size_t first, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) / kFullScale : 0.0;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

/// Longest run of consecutive samples sitting at the clip's own peak: a flat top is what clipping
/// (or clamping an over-loud mix) leaves behind.
int LongestRunAtPeak(const std::vector<int16_t>& s) {
    const int peak = Peak(s);
    int longest = 0, run = 0;
    for (int16_t v : s) {
        run = std::abs(static_cast<int>(v)) >= peak - 1 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

uint64_t Checksum(const std::vector<int16_t>& samples) {
    uint64_t hash = 14695981039346656037ull;
    for (int16_t s : samples) {
        const auto bits = static_cast<uint16_t>(s);
        for (int shift : {0, 8}) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

class GameSound : public ::testing::TestWithParam<ClipCase> {
protected:
    std::shared_ptr<const AudioClip> Clip() const { return Synth::Make(GetParam().name); }
};

TEST_P(GameSound, HasItsNameRateAndIntendedLength) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam().name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->loop, GetParam().loop);
    EXPECT_EQ(clip->FrameCount(), clip->samples.size());
    EXPECT_NEAR(clip->Length(), GetParam().seconds, 0.03f * GetParam().seconds);
}

TEST_P(GameSound, IsAudibleAndPeaksNearMinusOneDecibel) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    EXPECT_GT(Rms(s, 0, s.size()), 0.03) << "RMS relative to full scale";
    const double peakDb = 20.0 * std::log10(Peak(s) / kFullScale);
    EXPECT_NEAR(peakDb, -1.0, 0.3);
}

TEST_P(GameSound, NeverClips) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(Peak(clip->samples), 32767);
    EXPECT_LE(LongestRunAtPeak(clip->samples), 2);
}

TEST_P(GameSound, HasNoDcOffset) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    double sum = 0.0;
    for (int16_t v : clip->samples) sum += v;
    EXPECT_LT(std::abs(sum / static_cast<double>(clip->samples.size())) / kFullScale, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Clips, GameSound, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<ClipCase> ClipsThatLoop(bool loop) {
    std::vector<ClipCase> cases;
    std::copy_if(std::begin(kClips), std::end(kClips), std::back_inserter(cases),
                 [loop](const ClipCase& c) { return c.loop == loop; });
    return cases;
}

using GameOneShot = GameSound;
using GameLoop = GameSound;

TEST_P(GameOneShot, StartsAndEndsInSilence) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    ASSERT_GT(s.size(), 441u);
    EXPECT_LT(std::abs(s.front()), 330) << "a hard first sample clicks";
    EXPECT_LT(std::abs(s.back()), 330) << "a cut-off ending clicks";
    EXPECT_LT(Rms(s, s.size() - 221, 221), 0.01) << "last 5 ms";
}

TEST_P(GameLoop, RunsSmoothlyFromItsEndIntoItsStart) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    const auto n = static_cast<long>(s.size());
    constexpr long kWindow = 1024;
    ASSERT_GT(n, 2 * kWindow);
    // Read the clip as it plays on repeat: index -1 is the last sample.
    auto at = [&](long i) { return static_cast<double>(s[static_cast<std::size_t>((i % n + n) % n)]); };
    auto step = [&](long i) { return at(i + 1) - at(i); };
    auto curve = [&](long i) { return at(i + 1) - 2.0 * at(i) + at(i - 1); };
    // Typical first and second differences around the seam, leaving out the ones that span it.
    double steps = 0.0, curves = 0.0;
    int count = 0;
    for (long i = -kWindow; i < kWindow; ++i) {
        if (i >= -2 && i <= 0) continue;
        steps += step(i) * step(i);
        curves += curve(i) * curve(i);
        ++count;
    }
    const double rmsStep = std::sqrt(steps / count), rmsCurve = std::sqrt(curves / count);
    // A tone cut mid-cycle, or a note whose tail was chopped off at the end instead of carried
    // over to the start, bends the waveform at the seam far more sharply than anywhere near it.
    EXPECT_LE(std::abs(step(-1)), 4.0 * rmsStep) << "first sample " << s.front() << ", last " << s.back();
    EXPECT_LE(std::abs(curve(-1)), 4.0 * rmsCurve);
    EXPECT_LE(std::abs(curve(0)), 4.0 * rmsCurve);
}

INSTANTIATE_TEST_SUITE_P(Clips, GameOneShot, ::testing::ValuesIn(ClipsThatLoop(false)),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Clips, GameLoop, ::testing::ValuesIn(ClipsThatLoop(true)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSounds, AreRegisteredInOrderAndOnlyOnce) {
    std::vector<std::string> expected;
    for (const ClipCase& c : kClips) expected.emplace_back(c.name);
    RegisterGameSounds();
    EXPECT_EQ(Synth::Names(), expected);
}

TEST(GameSounds, EveryClipIsTheSameBytesEveryTimeAndAsTuned) {
    std::vector<std::shared_ptr<AudioClip>> first;
    for (const ClipCase& c : kClips) first.push_back(Synth::Render(c.name));
    // Make them again in the opposite order: a generator shared between clips, or one seeded
    // from the clock, would change the noise of every clip.
    for (std::size_t i = std::size(kClips); i-- > 0;) {
        const auto again = Synth::Render(kClips[i].name);
        const auto cached = Synth::Make(kClips[i].name);
        ASSERT_NE(first[i], nullptr);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(cached, nullptr);
        EXPECT_TRUE(first[i]->samples == again->samples) << kClips[i].name;
        EXPECT_TRUE(first[i]->samples == cached->samples) << kClips[i].name;
        EXPECT_EQ(Checksum(first[i]->samples), kClips[i].checksum) << kClips[i].name;
    }
}

// A silent run goes by the described clip: it must last exactly as long as the made one, or the
// headless trace would end sounds at other frames than a run with sound.
TEST(GameSounds, EveryDescribedClipHasTheMadeClipsNameLoopAndLengthAndNoSamples) {
    for (const ClipCase& c : kClips) {
        const auto made = Synth::Make(c.name);
        const auto described = Synth::Describe(c.name);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->name, made->name);
        EXPECT_EQ(described->loop, made->loop) << c.name;
        EXPECT_EQ(described->FrameCount(), made->FrameCount()) << c.name;
        EXPECT_EQ(described->Length(), made->Length()) << c.name;
        EXPECT_TRUE(described->samples.empty()) << c.name;
        EXPECT_EQ(Synth::Describe(c.name), described) << "shared like made clips";
    }
}

/// Magnitude of the spectrum of `s` at `hz`, any frequency rather than only whole bins (Goertzel).
double Magnitude(const std::vector<double>& s, double rate, double hz) {
    const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    const double* v = s.data();
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double s0 = v[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2));
}

TEST(GameSounds, DroneEngineTonesEachFitAWholeNumberOfCycles) {
    const auto clip = Synth::Make("DroneEngine");
    ASSERT_NE(clip, nullptr);
    // Averaging blocks of 9 samples keeps the low tones and brings the rate to 4900 Hz, a whole
    // number, so that whole-hertz tones stay whole hertz.
    constexpr std::size_t kBlock = 9;
    std::vector<double> low;
    for (std::size_t i = 0; i + kBlock <= clip->samples.size(); i += kBlock) {
        double sum = 0.0;
        for (std::size_t j = i; j < i + kBlock; ++j) sum += clip->samples[j];
        low.push_back(sum / kBlock);
    }
    const double rate = 44100.0 / kBlock;
    // Over a clip of exactly one second, a tone that repeats seamlessly peaks on a whole hertz;
    // one cut mid-cycle at every repeat peaks between them.
    ASSERT_NEAR(clip->Length(), 1.0f, 1e-6f);
    std::vector<std::pair<double, double>> spectrum;  // (Hz, magnitude)
    for (double hz = 40.0; hz <= 400.0; hz += 0.25) spectrum.emplace_back(hz, Magnitude(low, rate, hz));
    double strongest = 0.0;
    for (const auto& [hz, m] : spectrum) strongest = std::max(strongest, m);
    int tones = 0;
    for (std::size_t i = 1; i + 1 < spectrum.size(); ++i) {
        const auto [hz, m] = spectrum[i];
        if (m < 0.35 * strongest || m < spectrum[i - 1].second || m < spectrum[i + 1].second) continue;
        ++tones;
        EXPECT_NEAR(hz, std::round(hz), 0.1) << "a strong tone at " << hz << " Hz";
    }
    EXPECT_GE(tones, 2) << "the drone should hum with several clear tones";
}

TEST(GameSounds, CoinRingsAtItsTwoBrightPitches) {
    const auto clip = Synth::Make("Coin");
    ASSERT_NE(clip, nullptr);
    // Count rising zero crossings (one per cycle of the fundamental) in each tone.
    auto pitchHz = [&](double from, double to) {
        const auto& s = clip->samples;
        const auto a = static_cast<std::size_t>(from * 44100), b = static_cast<std::size_t>(to * 44100);
        int rises = 0;
        for (std::size_t i = a + 1; i < b; ++i) rises += s[i - 1] < 0 && s[i] >= 0;
        return rises / (to - from);
    };
    EXPECT_NEAR(pitchHz(0.01, 0.07), 987.8, 40.0);   // B5
    EXPECT_NEAR(pitchHz(0.09, 0.2), 1318.5, 40.0);   // E6
}

}  // namespace
}  // namespace parapet
