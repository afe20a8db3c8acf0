/*
 * Follows a recipe from registration to a finished clip and on to a WAV file. Render builds a new
 * clip on each call, Make keeps one clip per name and shares it, and Made only looks for one that
 * is already there. Recipes and clips belong to the process, not to a test, so a test that needs a
 * name unmade or its own recipe must pick one no other test uses. The file tests write to a
 * temporary path and check the bytes read back.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace parapet {
namespace {

// At 44100 Hz a 100 Hz period is 441 frames, so 4410 frames hold exactly ten periods and the
// tone's end meets its start when looped.
constexpr std::size_t kToneFrames = 4410;

/// A tenth of a second of a 100 Hz tone with a little noise.
synth::Buffer Tone(synth::Noise& noise) {
    synth::Buffer out(kToneFrames);
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = synth::LoopSine(n, 100) + 0.1f * noise.Bipolar();
    return out;
}

/// Registers the tone under `name` (a one-shot unless `loop`); every test process starts afresh.
void RegisterTone(const std::string& name, bool loop = false) {
    // The result is ignored: a name registered earlier in the same process keeps its first recipe.
    Synth::Register({name, Tone, loop, kToneFrames});
}

TEST(Synth, RegisteredRecipesAreListedInOrderAndANameIsTakenOnce) {
    RegisterTone("TestFirst");
    RegisterTone("TestSecond");
    // The second try differs in loop flag and length, so the check at the end can tell which
    // recipe was kept.
    EXPECT_FALSE(Synth::Register({"TestFirst", Tone, true, 1})) << "the name is taken";
    // Each of these three lacks one thing a recipe needs: a name, a render function, or a length
    // above zero.
    EXPECT_FALSE(Synth::Register({"", Tone, false, kToneFrames}));
    EXPECT_FALSE(Synth::Register({"TestNoRender", nullptr, false, kToneFrames}));
    EXPECT_FALSE(Synth::Register({"TestNoLength", Tone, false, 0}));
    const std::vector<std::string> names = Synth::Names();
    const auto first = std::find(names.begin(), names.end(), "TestFirst");
    const auto second = std::find(names.begin(), names.end(), "TestSecond");
    ASSERT_NE(first, names.end());
    // Neighbours in the list, not merely in order, because nothing was registered between the two.
    EXPECT_EQ(std::next(first), second);
    for (const char* refused : {"TestNoRender", "TestNoLength"})
        EXPECT_EQ(std::find(names.begin(), names.end(), refused), names.end()) << refused;
    EXPECT_FALSE(Synth::Make("TestFirst")->loop) << "the first recipe stays";
}

TEST(Synth, ClipsAreFinishedAndTheSameBytesEveryTime) {
    RegisterTone("TestShot");
    RegisterTone("TestHum", true);
    for (const char* name : {"TestShot", "TestHum"}) {
        const auto clip = Synth::Render(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->FrameCount(), kToneFrames);
        int peak = 0;
        // Widening to int first gives even -32768 a positive magnitude.
        for (int16_t v : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // -1 dBFS is 10^(-1/20), about 0.891 of full scale, so the peak must lie between 29194 and
        // 29197 whatever level the recipe itself produced.
        EXPECT_NEAR(peak, 0.891 * 32767, 2) << name << " peaks at -1 dBFS";
        // A second render must match sample for sample, noise included, so the noise has to start
        // from the same state each time.
        EXPECT_TRUE(Synth::Render(name)->samples == clip->samples) << name;
    }
    EXPECT_EQ(Synth::Make("TestShot")->samples.front(), 0) << "a one-shot fades in";
    // Fading a loop in like a one-shot would be heard as a dip at every repeat.
    EXPECT_NE(Synth::Make("TestHum")->samples.front(), 0) << "a loop runs on from its end";
}

TEST(Synth, UnknownNamesGiveNothing) {
    for (const char* name : {"", "TestUnknown"}) {
        EXPECT_EQ(Synth::Make(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(Synth::Render(name), nullptr) << '"' << name << '"';
        EXPECT_EQ(Synth::Describe(name), nullptr) << '"' << name << '"';
    }
}

TEST(Synth, MakeSharesOneClipAcrossCallsAndThreads) {
    RegisterTone("TestShared");
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates under them.
    std::vector<std::shared_ptr<const AudioClip>> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Synth::Make("TestShared"); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    // Comparing shared pointers compares addresses: all six threads must hold the same clip
    // object, not equal copies.
    for (const auto& clip : seen) EXPECT_EQ(clip, seen[0]);
    EXPECT_EQ(Synth::Make("TestShared"), seen[0]);
    EXPECT_NE(Synth::Render("TestShared"), seen[0]) << "Render bypasses the cache";
}

TEST(Synth, MadeNeverMakesAClipAndABackgroundMakeFillsIt) {
    RegisterTone("TestLater");
    // This must come before anything makes the clip, since a cached one would be returned here.
    EXPECT_EQ(Synth::Made("TestLater"), nullptr);
    EXPECT_TRUE(Synth::MakeInBackground("TestLater"));
    std::shared_ptr<const AudioClip> made;
    // Polls for at most 2000 waits of 5 ms, about ten seconds, and ends as soon as the clip
    // appears; a timeout shows up as the null check below.
    for (int i = 0; i < 2000 && !made; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        made = Synth::Made("TestLater");
    }
    ASSERT_NE(made, nullptr);
    // Make must hand out the clip the background job stored instead of building a second one.
    EXPECT_EQ(Synth::Make("TestLater"), made);
    EXPECT_FALSE(Synth::MakeInBackground("TestUnknown"));
    EXPECT_EQ(Synth::Made("TestUnknown"), nullptr);
}

TEST(SynthAudioClip, LengthCountsFramesNotSamples) {
    struct Case {
        int rate;
        int channels;
        std::size_t samples;
        float seconds;
    };
    // Length is whole frames divided by rate: 44100 samples in 2 channels are 22050 frames, or 1 s
    // at 22050 Hz. Five samples in 2 channels hold only 2 whole frames, so 0.2 s at 10 Hz. Zero
    // channels or a zero rate gives 0 instead of a division by zero.
    for (const Case& c : {Case{44100, 1, 22050, 0.5f}, Case{22050, 2, 44100, 1.0f}, Case{10, 2, 5, 0.2f},
                          Case{44100, 0, 100, 0.0f}, Case{0, 1, 100, 0.0f}}) {
        AudioClip clip;
        clip.sampleRate = c.rate;
        clip.channels = c.channels;
        clip.samples.resize(c.samples);
        EXPECT_NEAR(clip.Length(), c.seconds, 1e-4f) << c.rate << " Hz, " << c.channels << " channels";
    }
}

// Gives each test a file path of its own and helpers to read that file back as raw bytes and
// little-endian numbers.
class SynthWavFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running at the same time from sharing a file.
        path_ = std::filesystem::temp_directory_path() /
                (std::string("parapet_synth_") + info->name() + "_" + std::to_string(::getpid()) + ".wav");
    }
    // Removing a file that does not exist is no error, so a test that wrote nothing cleans up the
    // same way.
    void TearDown() override { std::filesystem::remove(path_); }

    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Reads `bytes` bytes (at most 4) from the highest down: 22 56 00 00 in hex gives 0x5622,
    // which is 22050. The cast to unsigned char stops bytes from 0x80 up being sign-extended. The
    // caller makes sure the range lies inside `b`, hence the size assertions before its use.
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
    // Three stereo frames, 12 bytes in all. They cover both ends of the 16-bit range, and 258 is
    // 0x0102, which would read as 513 if its bytes were swapped.
    clip.samples = {0, -1, 32767, -32768, 258, -258};
    ASSERT_TRUE(WriteWav(clip, path_.string()));
    const std::string b = Bytes();
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 56 - 8 = 48 here.
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);      // fmt chunk size
    EXPECT_EQ(Le(b, 20, 2), 1u);       // PCM
    EXPECT_EQ(Le(b, 22, 2), 2u);       // channels
    EXPECT_EQ(Le(b, 24, 4), 22050u);   // frames per second
    // 22050 frames of 2 channels at 2 bytes each.
    EXPECT_EQ(Le(b, 28, 4), 88200u);   // bytes per second
    EXPECT_EQ(Le(b, 32, 2), 4u);       // bytes per frame
    EXPECT_EQ(Le(b, 34, 2), 16u);      // bits per sample
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Le(b, 40, 4), 12u);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)), clip.samples[i]) << "sample " << i;
}

TEST_F(SynthWavFile, HoldsAWholeSynthClip) {
    RegisterTone("TestShot");
    const auto clip = Synth::Make("TestShot");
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
    // The parent folder is missing, and WriteWav must report that rather than create it.
    EXPECT_FALSE(WriteWav(clip, (path_.parent_path() / "no_such_folder_parapet" / "x.wav").string()));
    clip.channels = 0;
    EXPECT_FALSE(WriteWav(clip, path_.string()));
    // Channels are made valid again so that the next refusal can only come from the zero rate.
    clip.channels = 1;
    clip.sampleRate = 0;
    EXPECT_FALSE(WriteWav(clip, path_.string()));
}

}  // namespace
}  // namespace parapet
