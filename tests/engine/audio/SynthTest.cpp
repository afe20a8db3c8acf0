#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace parapet {
namespace {

struct ClipCase {
    const char* name;
    float seconds;
    bool loop;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

constexpr ClipCase kClips[] = {
    {"Gunshot", 0.25f, false},     {"DeathGunshot", 0.5f, false},   {"Blast", 1.5f, false},
    {"SoldierDeath", 0.7f, false}, {"Coin", 0.25f, false},          {"Reload", 0.6f, false},
    {"WinFanfare", 1.8f, false},   {"RocketLaunch", 1.2f, false},   {"DroneEngine", 1.0f, true},
    {"JetEngine", 2.0f, true},       {"FlameRoar", 1.0f, true},       {"BackgroundMusic", 16.0f, true},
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

class SynthClip : public ::testing::TestWithParam<ClipCase> {
protected:
    std::shared_ptr<const AudioClip> Clip() const { return Synth::Make(GetParam().name); }
};

TEST_P(SynthClip, HasItsNameRateAndIntendedLength) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam().name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->loop, GetParam().loop);
    EXPECT_EQ(clip->FrameCount(), clip->samples.size());
    EXPECT_NEAR(clip->Length(), GetParam().seconds, 0.03f * GetParam().seconds);
}

TEST_P(SynthClip, IsAudibleAndPeaksNearMinusOneDecibel) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    EXPECT_GT(Rms(s, 0, s.size()), 0.03) << "RMS relative to full scale";
    const double peakDb = 20.0 * std::log10(Peak(s) / kFullScale);
    EXPECT_NEAR(peakDb, -1.0, 0.3);
}

TEST_P(SynthClip, NeverClips) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(Peak(clip->samples), 32767);
    EXPECT_LE(LongestRunAtPeak(clip->samples), 2);
}

TEST_P(SynthClip, HasNoDcOffset) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    double sum = 0.0;
    for (int16_t v : clip->samples) sum += v;
    EXPECT_LT(std::abs(sum / static_cast<double>(clip->samples.size())) / kFullScale, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Clips, SynthClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<ClipCase> ClipsThatLoop(bool loop) {
    std::vector<ClipCase> cases;
    std::copy_if(std::begin(kClips), std::end(kClips), std::back_inserter(cases),
                 [loop](const ClipCase& c) { return c.loop == loop; });
    return cases;
}

using SynthOneShot = SynthClip;
using SynthLoop = SynthClip;

TEST_P(SynthOneShot, StartsAndEndsInSilence) {
    const auto clip = Clip();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    ASSERT_GT(s.size(), 441u);
    EXPECT_LT(std::abs(s.front()), 330) << "a hard first sample clicks";
    EXPECT_LT(std::abs(s.back()), 330) << "a cut-off ending clicks";
    EXPECT_LT(Rms(s, s.size() - 221, 221), 0.01) << "last 5 ms";
}

TEST_P(SynthLoop, RunsSmoothlyFromItsEndIntoItsStart) {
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

INSTANTIATE_TEST_SUITE_P(Clips, SynthOneShot, ::testing::ValuesIn(ClipsThatLoop(false)),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Clips, SynthLoop, ::testing::ValuesIn(ClipsThatLoop(true)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, NamesAreExactlyTheClipsInOrder) {
    std::vector<std::string> expected;
    for (const ClipCase& c : kClips) expected.emplace_back(c.name);
    EXPECT_EQ(Synth::Names(), expected);
}

TEST(Synth, EveryClipIsTheSameBytesEveryTime) {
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
    }
}

// A silent run goes by the described clip: it must last exactly as long as the made one, or the
// headless trace would end sounds at other frames than a run with sound.
TEST(Synth, EveryDescribedClipHasTheMadeClipsNameLoopAndLengthAndNoSamples) {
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

TEST(Synth, UnknownNamesGiveNothing) {
    for (const char* name : {"", "gunshot", "Gunshot ", " Coin", "Explosion", "BackgroundMusic2"}) {
        EXPECT_EQ(Synth::Make(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(Synth::Render(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(Synth::Describe(name), nullptr) << '"' << name << '"';
    }
}

TEST(Synth, MakeSharesOneClipAcrossCallsAndThreads) {
    std::vector<std::shared_ptr<const AudioClip>> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Synth::Make("Reload"); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const auto& clip : seen) EXPECT_EQ(clip, seen[0]);
    EXPECT_EQ(Synth::Make("Reload"), seen[0]);
    EXPECT_NE(Synth::Render("Reload"), seen[0]) << "Render bypasses the cache";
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

TEST(Synth, DroneEngineTonesEachFitAWholeNumberOfCycles) {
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

TEST(Synth, CoinRingsAtItsTwoBrightPitches) {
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

TEST(SynthAudioClip, LengthCountsFramesNotSamples) {
    struct Case {
        int rate;
        int channels;
        std::size_t samples;
        float seconds;
    };
    for (const Case& c : {Case{44100, 1, 22050, 0.5f}, Case{22050, 2, 44100, 1.0f}, Case{10, 2, 5, 0.2f},
                          Case{44100, 0, 100, 0.0f}, Case{0, 1, 100, 0.0f}}) {
        AudioClip clip;
        clip.sampleRate = c.rate;
        clip.channels = c.channels;
        clip.samples.resize(c.samples);
        EXPECT_NEAR(clip.Length(), c.seconds, 1e-4f) << c.rate << " Hz, " << c.channels << " channels";
    }
}

class SynthWavFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("parapet_synth_") + info->name() + "_" + std::to_string(::getpid()) + ".wav");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static uint32_t Le(const std::string& b, std::size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
        return v;
    }

    std::filesystem::path path_;
};

TEST_F(SynthWavFile, WritesACanonicalPcmHeaderAndTheSamples) {
    AudioClip clip;
    clip.name = "Test";
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0, -1, 32767, -32768, 258, -258};
    ASSERT_TRUE(WriteWav(clip, path_.string()));
    const std::string b = Bytes();
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);      // fmt chunk size
    EXPECT_EQ(Le(b, 20, 2), 1u);       // PCM
    EXPECT_EQ(Le(b, 22, 2), 2u);       // channels
    EXPECT_EQ(Le(b, 24, 4), 22050u);   // frames per second
    EXPECT_EQ(Le(b, 28, 4), 88200u);   // bytes per second
    EXPECT_EQ(Le(b, 32, 2), 4u);       // bytes per frame
    EXPECT_EQ(Le(b, 34, 2), 16u);      // bits per sample
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Le(b, 40, 4), 12u);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)), clip.samples[i]) << "sample " << i;
}

TEST_F(SynthWavFile, HoldsAWholeSynthClip) {
    const auto clip = Synth::Make("Gunshot");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(WriteWav(*clip, path_.string()));
    const std::string b = Bytes();
    ASSERT_EQ(b.size(), 44 + 2 * clip->samples.size());
    EXPECT_EQ(Le(b, 24, 4), 44100u);
    EXPECT_EQ(Le(b, 40, 4), 2 * clip->samples.size());
}

TEST_F(SynthWavFile, RefusesAnUnwritablePathOrAShapelessClip) {
    AudioClip clip;
    clip.samples = {1, 2, 3};
    EXPECT_FALSE(WriteWav(clip, (path_.parent_path() / "no_such_folder_parapet" / "x.wav").string()));
    clip.channels = 0;
    EXPECT_FALSE(WriteWav(clip, path_.string()));
    clip.channels = 1;
    clip.sampleRate = 0;
    EXPECT_FALSE(WriteWav(clip, path_.string()));
}

}  // namespace
}  // namespace parapet
