/*
 * Checks how audio sources start, advance, mix and stop, using a backend that records plays and
 * voices in place of a sound device. The world owns the AudioSystem, which owns the backend. A
 * source's Play reaches the backend through the system, and later steps advance its time and
 * refresh its mix from the listener, the source and the volume settings. Further tests use a
 * backend that reports itself as not silent, to follow a clip made on another thread, and worlds
 * with no AudioSystem, where sources still keep time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OneShotAudio.h"
#include "engine/io/TemplatePool.h"
#include "engine/audio/Synth.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// One frame at 60 per second, used to place checks within a frame or two of a clip's end.
constexpr double kDt = 1.0 / 60.0;

/// A silent mono clip of `seconds`.
std::shared_ptr<const AudioClip> ClipOf(float seconds, std::string name = "Test") {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // The sample count sets how long the clip is: seconds times the default rate, with any
    // fraction of a sample cut off.
    clip->samples.assign(static_cast<std::size_t>(seconds * AudioClip::kDefaultSampleRate), 0);
    return clip;
}

// The world w owns the system and, through it, the backend. The two raw pointers only observe and
// are valid as long as w is.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move below, after which the local unique_ptr is empty.
        null = backend.get();
        auto system = std::make_unique<AudioSystem>(std::move(backend));
        audio = system.get();
        w.world().AddSystem(std::move(system));
    }

    // The object owns the returned source. Play on awake is switched off before the world steps,
    // so the source starts only when a test calls Play, and the clip is set directly instead of
    // being looked up by clipName.
    AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, Vec3 position = Vec3(0)) {
        SceneObject* o = w.world().CreateObject("Speaker");
        o->transform.SetPosition(position);
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }

    test::TestWorld w;
    NullAudioBackend* null = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioFixture, DocumentSourcePlaysOnAwakeWithItsSynthClipAndTheListenerSeesIt) {
    std::vector<SoundPlay> heard;
    // The listener has to be in place before Load, because the awake source starts during loading,
    // without a step.
    audio->SetPlayListener([&](const SoundPlay& p) { heard.push_back(p); });
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Coin", "components": [{"type": "AudioSource", "clipName": "Coin", "volume": 0.5, "pitch": 1.5,
                                         "spatialBlend": 1}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clipName": "Coin", "playOnAwake": false}]}
    ]})"));
    // Two sources are loaded but one play is recorded, since Quiet has playOnAwake off.
    ASSERT_EQ(null->Played().size(), 1u);
    const SoundPlay& p = null->Played()[0];
    EXPECT_EQ(p.name, "Coin");
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    EXPECT_FLOAT_EQ(p.pitch, 1.5f);
    EXPECT_TRUE(p.spatial);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "Coin");
    EXPECT_TRUE(w.Get<AudioSource>("Coin")->IsPlaying());
    EXPECT_FALSE(w.Get<AudioSource>("Quiet")->IsPlaying());
}

struct LengthCase {
    float pitch;
    float timeScale;
};

TEST_F(AudioFixture, NonLoopingSourceStopsAfterClipLengthOverPitchInGameTime) {
    const float length = 0.5f;
    for (LengthCase c : {LengthCase{1, 1}, LengthCase{0.5f, 1}, LengthCase{2, 1}, LengthCase{1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " timeScale " << c.timeScale);
        w.world().clock.timeScale = c.timeScale;
        AudioSource* s = MakeSource(ClipOf(length));
        s->pitch = c.pitch;
        s->Play();
        const double gameSeconds = length / c.pitch;
        // RunFor counts game time, so two frames are 2 * kDt * timeScale. The first run stops that
        // far short of the end.
        w.RunFor(gameSeconds - 2 * kDt * c.timeScale);
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(null->ActiveVoices(), 1);
        // The tiny extra absorbs rounding in the summed frame times, so the end is surely passed.
        w.RunFor(2 * kDt * c.timeScale + 1e-6);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(null->ActiveVoices(), 0);
        EXPECT_EQ(audio->PlayingCount(), 0);
        // Removes the finished source before the next case; the step lets the destruction take
        // effect.
        w.world().Destroy(&s->gameObject());
        w.Step();
    }
}

TEST_F(AudioFixture, LoopKeepsPlayingAndRestartReplacesTheVoice) {
    AudioSource* s = MakeSource(ClipOf(0.2f));
    s->loop = true;
    s->Play();
    w.RunFor(1.0);
    EXPECT_TRUE(s->IsPlaying());
    // One second is five passes of the 0.2 s clip, so a time below 0.2 shows that it wraps instead
    // of adding up.
    EXPECT_LT(s->time, 0.2f);
    s->Play();
    // The second Play gives up the old voice: two plays are recorded but one voice is active, and
    // time starts again from 0.
    EXPECT_EQ(null->ActiveVoices(), 1);
    EXPECT_EQ(null->Played().size(), 2u);
    EXPECT_FLOAT_EQ(s->time, 0);
}

TEST_F(AudioFixture, DeactivatingOrDestroyingTheObjectStopsTheVoice) {
    AudioSource* a = MakeSource(ClipOf(5));
    AudioSource* b = MakeSource(ClipOf(5));
    a->Play();
    b->Play();
    EXPECT_EQ(null->ActiveVoices(), 2);
    // Deactivating stops the voice at once, with no step, while the destroyed object below is
    // checked after one.
    a->gameObject().SetActive(false);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(null->ActiveVoices(), 1);
    w.world().Destroy(&b->gameObject());
    w.Step();
    EXPECT_EQ(null->ActiveVoices(), 0);
    EXPECT_EQ(audio->PlayingCount(), 0);
}

// A source's place and blend settings with the gain and pan expected for it at volume 0.8. Pan
// runs from -1 on the left to 1 on the right.
struct MixCase {
    const char* what;
    Vec3 position;
    float spatialBlend;
    float minDistance;
    float gain;
    float pan;
};

// In 3D the gain is volume times minDistance over distance: 0.8 * 1 / 10 is 0.08 at ten metres.
// The blend mixes this with the 2D value, so a half blend gives (0.8 + 0.08) / 2 = 0.44 and half
// the pan. Past 500 the distance no longer counts, so 1000 gives 0.8 / 500.
TEST_F(AudioFixture, GainAndPanFollowDistanceSideAndBlend) {
    const MixCase cases[] = {
        {"2D ignores distance", {100, 0, 0}, 0, 1, 0.8f, 0},
        {"3D inside min distance is full", {-2, 0, 0}, 1, 2, 0.8f, -1},
        {"3D at ten metres is a tenth, on the right", {10, 0, 0}, 1, 1, 0.08f, 1},
        {"3D straight ahead is centred", {0, 0, 4}, 1, 1, 0.2f, 0},
        {"half blend is halfway", {10, 0, 0}, 0.5f, 1, 0.44f, 0.5f},
        {"beyond max distance stays at max", {1000, 0, 0}, 1, 1, 0.8f / 500, 1},
    };
    // With this unrotated pose at the origin, +x is to the right and +z straight ahead.
    audio->SetListenerPose(Vec3(0), Quat(1, 0, 0, 0));
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = MakeSource(ClipOf(1), c.position);
        s->volume = 0.8f;
        s->spatialBlend = c.spatialBlend;
        s->minDistance = c.minDistance;
        // The mix is worked out from the source's fields alone, so the source need not be playing.
        VoiceMix m = audio->MixFor(*s);
        EXPECT_NEAR(m.gain, c.gain, 1e-4);
        EXPECT_NEAR(m.pan, c.pan, 1e-4);
    }
}

TEST_F(AudioFixture, ListenerIsTheMainCameraUnlessAnObjectIsGiven) {
    SceneObject* camera = w.world().CreateObject("Main Camera");
    // The tag is what marks this camera as the main one.
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    AudioSource* s = MakeSource(ClipOf(5), Vec3(5, 0, 0));
    s->spatialBlend = 1;
    s->Play();
    w.Step();
    // MixOf returns a pointer, so it is checked before the lines below dereference it. The gain
    // there is 1 / 5 for a source five metres to the right.
    ASSERT_NE(null->MixOf(s->Voice()), nullptr);
    EXPECT_NEAR(null->MixOf(s->Voice())->gain, 0.2f, 1e-4);
    EXPECT_NEAR(null->MixOf(s->Voice())->pan, 1, 1e-4);
    // Turned around and standing next to it: full volume, now on the left.
    camera->transform.SetPositionAndRotation(Vec3(4.5f, 0, 0), FromEuler(Vec3(0, 180, 0)));
    w.Step();
    EXPECT_NEAR(null->MixOf(s->Voice())->gain, 1, 1e-4);
    EXPECT_NEAR(null->MixOf(s->Voice())->pan, -1, 1e-4);

    SceneObject* ear = w.world().CreateObject("Ear");
    ear->transform.SetPosition(Vec3(15, 0, 0));
    // From here the given object replaces the camera as listener. It stands ten metres beyond the
    // source and is not turned, so the gain is 1 / 10 and the source lies on its left.
    audio->SetListener(ear);
    w.Step();
    EXPECT_EQ(audio->ListenerPosition(), Vec3(15, 0, 0));
    EXPECT_NEAR(null->MixOf(s->Voice())->gain, 0.1f, 1e-4);
    EXPECT_NEAR(null->MixOf(s->Voice())->pan, -1, 1e-4);
}

TEST_F(AudioFixture, ThePlayersVolumesScaleMusicAndEffectsApartAndAZeroStartsNoVoice) {
    std::vector<std::string> heard;
    audio->SetPlayListener([&](const SoundPlay& p) { heard.push_back(p.name); });
    AudioSource* music = MakeSource(ClipOf(5, "Music"));
    music->music = true;
    music->loop = true;
    music->volume = 0.5f;
    AudioSource* shot = MakeSource(ClipOf(5, "Shot"));
    music->Play();
    shot->Play();
    // The first volume scales both kinds of sound, the second only music and the third only the
    // other sources. Music ends at 0.5 * 0.5 * 0.8 = 0.2 and the shot at 0.5 * 0.6 = 0.3.
    audio->SetVolumes(0.5f, 0.8f, 0.6f);
    w.Step();
    EXPECT_NEAR(null->MixOf(music->Voice())->gain, 0.5f * 0.5f * 0.8f, 1e-5) << "voices playing now follow at once";
    EXPECT_NEAR(null->MixOf(shot->Voice())->gain, 0.5f * 0.6f, 1e-5);

    audio->SetVolumes(1, 0, 0);
    w.Step();
    AudioSource* second = MakeSource(ClipOf(5, "Shot2"));
    second->Play();
    // The source still counts as playing and keeps its time without a voice; -1 means none, and
    // the play listener is not told.
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(second->Voice(), -1) << "an effect at volume 0 is silent";
    EXPECT_EQ(heard, (std::vector<std::string>{"Music", "Shot"}));
    music->Stop();
    music->Play();
    EXPECT_EQ(music->Voice(), -1);
    // Music gets its volume back while effects stay at 0, so the step gives a voice to the looping
    // music and none to the second shot.
    audio->SetVolumes(1, 1, 0);
    w.Step();
    EXPECT_GE(music->Voice(), 0) << "music silenced by its volume comes back with it";
    EXPECT_EQ(second->Voice(), -1);
}

/// A backend that sounds, as a windowed run's does: it remembers the clips it was handed.
class SpeakerBackend : public NullAudioBackend {
public:
    // Notes the clip and then hands on to the null backend, so voices and mixes are still tracked
    // as in the other tests.
    int Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) override {
        clips.push_back(clip);
        return NullAudioBackend::Play(clip, play, mix);
    }
    void Preload(const std::shared_ptr<const AudioClip>& clip, float pitch) override {
        preloaded.emplace_back(clip, pitch);
    }
    bool Silent() const override { return false; }

    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Each prepared clip with the pitch it was prepared for.
    std::vector<std::pair<std::shared_ptr<const AudioClip>, float>> preloaded;
};

// Shared between the test and the thread that makes the loop, hence atomic: the test sets the
// first to let the maker finish, and the maker writes its thread id to the second.
std::atomic<bool> heldLoopReleased{false};
std::atomic<std::thread::id> heldLoopMadeOn{};
// Used both when registering the loop and for the buffer it fills, so the announced and the made
// length agree.
constexpr std::size_t kHeldLoopFrames = 4410;

/// A loop that is not done until the test lets it go, noting the thread that made it.
synth::Buffer HeldLoop(synth::Noise&) {
    heldLoopMadeOn = std::this_thread::get_id();
    // Bounded, so that a caller making it on its own thread fails the test rather than hangs it.
    for (int i = 0; i < 1000 && !heldLoopReleased; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    synth::Buffer out(kHeldLoopFrames);
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = synth::LoopSine(n, 100);
    return out;
}

TEST(AudioWithSound, ALoopIsMadeOffTheFrameThreadAndItsVoiceStartsOnceItIsReady) {
    ASSERT_TRUE(Synth::Register({"TestHeldLoop", HeldLoop, true, kHeldLoopFrames}));
    test::TestWorld w;
    auto owned = std::make_unique<SpeakerBackend>();
    SpeakerBackend* backend = owned.get();
    w.world().AddSystem(std::make_unique<AudioSystem>(std::move(owned)));
    // Asked for while the clip does not exist yet, so the request has to be kept until the clip is
    // made.
    w.world().GetSystem<AudioSystem>()->PreloadWhenMade("TestHeldLoop", 0.5f);
    auto* music = w.world().CreateObject("Music")->AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->clipName = "TestHeldLoop";
    music->loop = true;
    music->Play();
    w.Step(3);
    // Play is accepted while the maker is still held: the source counts as playing but has no
    // voice.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Voice(), -1);
    EXPECT_TRUE(backend->clips.empty()) << "nothing reaches the speakers before the clip is made";
    EXPECT_TRUE(backend->preloaded.empty());

    heldLoopReleased = true;
    // Waits up to 10 s, twice the 5 s after which the maker goes on by itself.
    for (int i = 0; i < 2000 && !Synth::Made("TestHeldLoop"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(Synth::Made("TestHeldLoop"), nullptr);
    EXPECT_NE(heldLoopMadeOn.load(), std::this_thread::get_id());
    // A single step must notice the finished clip, start the waiting voice and carry out the
    // preload.
    w.Step();
    ASSERT_EQ(backend->clips.size(), 1u);
    EXPECT_EQ(backend->clips[0], Synth::Made("TestHeldLoop"));
    ASSERT_EQ(backend->preloaded.size(), 1u) << "prepared once, in the first frame after it is made";
    EXPECT_EQ(backend->preloaded[0].first, Synth::Made("TestHeldLoop"));
    EXPECT_FLOAT_EQ(backend->preloaded[0].second, 0.5f);
    EXPECT_GE(music->Voice(), 0);
    music->Play();
    ASSERT_EQ(backend->clips.size(), 2u) << "a made clip plays at once";
    EXPECT_EQ(backend->clips[1], backend->clips[0]);
}

// With no AudioSystem the source still counts its clip's time, so the one-shot object can be
// removed once the clip is over. A null clip returns null and leaves no object behind.
TEST(AudioWithoutSystem, SourcePlaysSilentlyAndOneShotStillCleansUp) {
    test::TestWorld w;
    AudioSource* s = OneShotAudio::PlayClip2D(w.world(), ClipOf(0.25f), 0.3f, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->gameObject().name, "OneShotAudio");
    // The extra frame gives the cleanup time to run after the clip's last moment.
    w.RunFor(0.25 + kDt);
    EXPECT_EQ(w.Find("OneShotAudio"), nullptr);
    EXPECT_EQ(OneShotAudio::PlayClip2D(w.world(), nullptr, 1, 1), nullptr);
    EXPECT_EQ(w.Find("OneShotAudio"), nullptr);
}

// With a TemplatePool in the world the finished object is deactivated instead of destroyed, so the
// pointer to it stays valid for the checks below. The next call switches the same object on again
// with its own clip, volume and pitch, leaving nothing of the 0.3 and 1 from before.
TEST(AudioWithoutSystem, WithAPoolAOneShotIsSwitchedOffAndPlaysTheNextSound) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<TemplatePool>());
    AudioSource* first = OneShotAudio::PlayClip2D(w.world(), ClipOf(0.25f), 0.3f, 1);
    ASSERT_NE(first, nullptr);
    w.RunFor(0.25 + kDt);
    EXPECT_FALSE(first->gameObject().ActiveSelf()) << "its clip is done";
    AudioSource* next = OneShotAudio::PlayClip2D(w.world(), ClipOf(0.5f), 0.8f, 1.5f);
    EXPECT_EQ(next, first) << "the idle one serves the next sound";
    EXPECT_TRUE(next->gameObject().ActiveSelf());
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_FLOAT_EQ(next->volume, 0.8f);
    EXPECT_FLOAT_EQ(next->pitch, 1.5f);
}

}  // namespace
}  // namespace parapet
