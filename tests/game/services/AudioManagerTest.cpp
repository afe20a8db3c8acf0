/*
 * Tests the sound player on a null audio backend that records what is played instead of sounding
 * it. The fixture adds the audio system first and then loads a scene with an AudioManager, so the
 * music started at creation is recorded too. Effects are checked from two sides: the short-lived
 * root objects they create in the world and the entries the backend records. The Loader's sound
 * switch is set through the static Loader::instance, which the fixture clears at the end.
 */
#include "game/services/AudioManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/io/Registry.h"
#include "game/startup/Loader.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

constexpr double kDt = 1.0 / 60.0;

class AudioManagerFixture : public ::testing::Test {
protected:
    AudioManagerFixture() {
        auto backend = std::make_unique<NullAudioBackend>();
        // The audio system takes ownership of the backend in the next line, so a plain pointer is
        // kept for the checks; it is valid as long as the world is.
        null = backend.get();
        w.world().AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        // The clipVolume of 0.7 is the volume the effect table expects wherever an effect has none
        // of its own. EXPECT is used because the ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(w.Load(R"({"objects": [
            {"name": "Sound", "components": [{"type": "AudioManager", "clipVolume": 0.7}]}
        ]})"));
        manager = w.Get<AudioManager>("Sound");
    }
    // One test points the static at a Loader on its stack, which is gone by now; left set, it
    // would dangle into the next test.
    ~AudioManagerFixture() override { Loader::instance = nullptr; }

    std::vector<SceneObject*> OneShots() {
        std::vector<SceneObject*> out;
        for (SceneObject* root : w.world().Roots())
            if (root->name == "OneShotAudio") out.push_back(root);
        return out;
    }

    test::TestWorld w;
    NullAudioBackend* null = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerFixture, CreationPublishesItselfSurvivesScenesAndStartsTheMusic) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(AudioManager::instance(), manager);
    EXPECT_TRUE(manager->gameObject().keepAcrossScenes);
    ASSERT_TRUE(manager->bgmSource);
    EXPECT_TRUE(manager->bgmSource->IsPlaying());
    ASSERT_EQ(null->Played().size(), 1u);
    EXPECT_EQ(null->Played()[0].name, "BackgroundMusic");
    EXPECT_TRUE(null->Played()[0].loop);
    EXPECT_FALSE(null->Played()[0].spatial);
}

struct EffectCase {
    const char* operation;
    const char* clip;
    float volume;
    float pitch;
    // Only the coin sound makes use of it, as its volume: 0.5 in the table gives a volume of 0.5.
    MethodArg arg;
};

TEST_F(AudioManagerFixture, EachEffectIsOneShortLivedObjectWithItsVolumeAndPitch) {
    const EffectCase cases[] = {
        {"PlayGunFireSound2D", "Gunshot", 0.4f, 1, {}},
        {"PlayKillCamGunFireSound2D", "Gunshot", 1, 0.5f, {}},
        {"PlayDeathGunSound2D", "DeathGunshot", 0.7f, 1, {}},
        {"PlayGranadeBlastSound2D", "Blast", 0.7f, 1, {}},
        {"PlaySoldierDeathSound2D", "SoldierDeath", 0.7f, 1, {}},
        {"PlayCoinSound2D", "Coin", 0.5f, 1, {0.5f}},
        {"PlayGameOverSound2D", "WinFanfare", 0.7f, 1, {}},
        {"PlayReloadSound2D", "Reload", 0.7f, 1, {}},
        {"PlayRPGLaunchSound2D", "RocketLaunch", 0.7f, 1, {}},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.operation);
        // Drops the music's entry, or the previous effect's, so that exactly one entry is expected
        // after the call.
        null->Clear();
        // Called by its registered name; the assert fails if the name does not reach a method.
        ASSERT_TRUE(InvokeMethod(*manager, c.operation, c.arg));
        auto shots = OneShots();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->transform.Position(), Vec3(0));
        auto* source = shots[0]->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_FLOAT_EQ(source->volume, c.volume);
        EXPECT_FLOAT_EQ(source->pitch, c.pitch);
        EXPECT_FLOAT_EQ(source->spatialBlend, 0);
        EXPECT_FALSE(source->loop);
        ASSERT_EQ(null->Played().size(), 1u);
        EXPECT_EQ(null->Played()[0].name, c.clip);
        EXPECT_FLOAT_EQ(null->Played()[0].volume, c.volume);
        EXPECT_FLOAT_EQ(null->Played()[0].pitch, c.pitch);

        const double length = Synth::Make(c.clip)->Length();
        // The object lives as long as its clip: it has to be there two frames before the end and
        // gone just after it. The extra 1e-6 below keeps rounding from ending the run a frame
        // early.
        w.RunFor(length - 2 * kDt);
        EXPECT_EQ(OneShots().size(), 1u);
        w.RunFor(2 * kDt + 1e-6);
        EXPECT_TRUE(OneShots().empty());
    }
}

TEST_F(AudioManagerFixture, SlowMotionKeepsTheEffectObjectLongerInRealTime) {
    w.world().clock.timeScale = 0.4f;
    manager->PlayGranadeBlastSound2D();
    const double length = Synth::Make("Blast")->Length();
    // At a time scale of 0.4 these frames cover the clip's length in real time but only 0.4 of it
    // in game time, so the object is still there. The remaining 0.6 follows below; a one-second
    // clip would last 2.5 real seconds.
    w.Step(static_cast<int>(length / kDt) + 2);  // the clip's length in unscaled frames
    EXPECT_EQ(OneShots().size(), 1u);
    w.RunFor(length * 0.6 + 2 * kDt);  // the rest, in game time
    EXPECT_TRUE(OneShots().empty());
}

TEST_F(AudioManagerFixture, SoundSwitchOffSilencesEffectsButNotTheMusicButtons) {
    Loader loader;
    loader.audioStat = 0;
    Loader::instance = &loader;
    manager->PlayBGM(false);
    EXPECT_FALSE(manager->bgmSource->IsPlaying());
    for (const char* op : {"PlayGunFireSound2D", "PlayKillCamGunFireSound2D", "PlayDeathGunSound2D",
                           "PlayGranadeBlastSound2D", "PlaySoldierDeathSound2D", "PlayCoinSound2D",
                           "PlayGameOverSound2D", "PlayReloadSound2D", "PlayRPGLaunchSound2D"}) {
        // The argument is there for the coin sound, whose volume of 1 would be heard if the switch
        // did not stop it.
        InvokeMethod(*manager, op, {1.0f});
        EXPECT_TRUE(OneShots().empty()) << op;
    }
    manager->PlayBGM(true);
    EXPECT_TRUE(manager->bgmSource->IsPlaying());
    // The switch is read at each call, so turning it on takes effect with the next effect.
    loader.audioStat = 1;
    manager->PlayCoinSound2D(1);
    EXPECT_EQ(OneShots().size(), 1u);
}

TEST_F(AudioManagerFixture, InstanceFindsTheSoundPlayerAgainAndForgetsADestroyedOne) {
    // With the cached reference empty, instance() has to search the world, and it stores what it
    // finds for the next call.
    AudioManager::_instance.Reset();
    EXPECT_EQ(AudioManager::instance(), manager);
    EXPECT_EQ(AudioManager::_instance.Get(), manager);
    w.world().Destroy(&manager->gameObject());
    // The destruction takes effect with the frame, so the step has to come before the check.
    w.Step();
    EXPECT_EQ(AudioManager::instance(), nullptr);
}

TEST(AudioManagerScene, MusicSourceFromTheSceneIsUsedAsIs) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "clipName": "Coin", "loop": true, "playOnAwake": false}]},
        {"name": "Sound", "components": [{"type": "AudioManager", "bgmSource": "#music"}]}
    ]})"));
    auto* manager = w.Get<AudioManager>("Sound");
    EXPECT_EQ(manager->bgmSource.Get(), w.Get<AudioSource>("Music"));
    // The source has playOnAwake off, so it is the manager that started it. The last check shows
    // that no second source was added to the manager's own object.
    EXPECT_TRUE(manager->bgmSource->IsPlaying());
    EXPECT_EQ(manager->gameObject().GetComponent<AudioSource>(), nullptr);
}

}  // namespace
}  // namespace parapet
