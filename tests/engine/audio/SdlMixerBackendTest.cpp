/*
 * Drives the mixer backend on its own, then behind an AudioSystem in a test world, and last
 * through OpenAudioBackend's choice of backend. Each test builds its AudioDriver before anything
 * opens a device, because the variable must be set by then. Locals are destroyed in reverse order,
 * so the old value returns only once the backend, or the world that took it over, is gone.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// Sets SDL_AUDIODRIVER for the test's lifetime and puts the old value back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        // The value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty means the variable was not set at all, which the destructor restores with unsetenv
    // rather than with an empty value.
    std::optional<std::string> old_;
};

TEST(SdlMixerBackend, DummyDriverPlaysStopsAndKeepsMusicOnItsOwnChannel) {
    AudioDriver driver("dummy");
    std::string error;
    auto backend = SdlMixerBackend::Open(&error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_GT(backend->DeviceRate(), 0);

    auto blast = Synth::Make("Blast");
    int shot = backend->Play(blast, {"Blast", 1, 1, false, false}, {0.5f, -0.3f});
    ASSERT_GE(shot, 0);
    // The remainder of a voice number by kChannels is the channel it plays on; the last flag of
    // the play settings is what sends a clip to the music channel.
    EXPECT_NE(shot % SdlMixerBackend::kChannels, SdlMixerBackend::kMusicChannel);
    EXPECT_TRUE(backend->IsSounding(shot));

    auto music = Synth::Make("Coin");
    int loop = backend->Play(music, {"Coin", 1, 1, false, true}, {});
    ASSERT_GE(loop, 0);
    EXPECT_EQ(loop % SdlMixerBackend::kChannels, SdlMixerBackend::kMusicChannel);

    backend->Update(shot, {1, 1});
    backend->Stop(shot);
    EXPECT_FALSE(backend->IsSounding(shot));
    backend->Stop(shot);  // a stale voice is ignored
    EXPECT_TRUE(backend->IsSounding(loop));
}

TEST(SdlMixerBackend, PitchResamplesOncePerClipAndPitch) {
    AudioDriver driver("dummy");
    auto backend = SdlMixerBackend::Open();
    ASSERT_NE(backend, nullptr);
    auto clip = Synth::Make("Gunshot");
    // The count scales with the ratio of the rates: 4410 frames at 44100 Hz become 4800 on a 48000
    // Hz device. The cast comes first so that the division is not an integer one.
    const double deviceFrames = static_cast<double>(clip->FrameCount()) * backend->DeviceRate() / clip->sampleRate;
    EXPECT_NEAR(static_cast<double>(backend->ConvertedFrames(clip, 1)), deviceFrames, 2);
    EXPECT_NEAR(static_cast<double>(backend->ConvertedFrames(clip, 0.5f)), 2 * deviceFrames, 2);
    EXPECT_NEAR(static_cast<double>(backend->ConvertedFrames(clip, 2)), deviceFrames / 2, 2);
    EXPECT_EQ(backend->CachedChunks(), 3u);
    // Pitch 0.5 was converted above, so playing at it must reuse that chunk and leave the count at
    // three.
    backend->Play(clip, {"Gunshot", 1, 0.5f, false, false}, {});
    EXPECT_EQ(backend->CachedChunks(), 3u);
    EXPECT_EQ(backend->ConvertedFrames(std::make_shared<AudioClip>(), 1), 0u);
}

TEST(SdlMixerBackend, SourcesPlayThroughTheDeviceBackend) {
    AudioDriver driver("dummy");
    auto backend = SdlMixerBackend::Open();
    ASSERT_NE(backend, nullptr);
    // Taken before the move below empties the unique_ptr; it stays usable as long as the world
    // keeps the system.
    SdlMixerBackend* sdl = backend.get();
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Drone", "position": [3, 0, 0],
         "components": [{"type": "AudioSource", "clipName": "DroneEngine", "loop": true, "spatialBlend": 1}]}
    ]})"));
    auto* s = w.Get<AudioSource>("Drone");
    // A loop is made on a worker; its voice starts in the first frame after it is ready.
    for (int i = 0; i < 2000 && !Synth::Made("DroneEngine"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    w.Step(3);
    EXPECT_TRUE(sdl->IsSounding(s->Voice()));
    EXPECT_EQ(w.LogCount("audio"), 0);
}

TEST(AudioBackendChoice, NoDeviceFallsBackToNullWithOneWarning) {
    AudioDriver driver("no-such-driver");
    int warnings = 0;
    // The listener writes to a local by reference, so it is removed as soon as the backend has
    // been opened.
    int id = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning && text.find("audio") != std::string::npos) ++warnings;
    });
    auto backend = OpenAudioBackend();
    Log::RemoveListener(id);
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace parapet
