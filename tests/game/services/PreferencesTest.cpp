/*
 * Checks how preferences are stepped, stored and applied, where their folder lies and how the
 * settings rows word them. The fixture joins an in-memory store to a world with an input and an
 * audio system, so a changed preference can be read back from the systems it affects. The folder
 * and wording tests call static functions and need no world.
 */
#include "game/services/Preferences.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/QualityLevels.h"
#include "game/services/SettingsPanel.h"
#include "game/startup/SettingsKeys.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

using namespace PrefKeys;

class PreferencesFixture : public ::testing::Test {
protected:
    PreferencesFixture() : prefs(std::make_unique<SettingsStore>(SettingsStore::OpenInMemory())) {
        auto input = std::make_unique<Input>();
        // The raw pointer is taken before the world becomes the owner. The local variable hides
        // the member of the same name, hence this->.
        this->input = input.get();
        w.world().AddSystem(std::move(input));
        auto audio = std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>());
        this->audio = audio.get();
        w.world().AddSystem(std::move(audio));
    }
    // The quality level belongs to the process, so a test that sets it would otherwise pass it on
    // to the next one.
    ~PreferencesFixture() override { QualityLevels::Current().Reset(); }

    test::TestWorld w;
    Preferences prefs;
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(PreferencesFixture, StepsWrapListsStopAtTheEndsOfRangesAndSnapStrayValues) {
    struct Case {
        const char* key;
        int steps;
        int expected;
    };
    // The rows share one store and depend on their order: the frame cap starts at its default of
    // 60 and goes 120, 0, 30, and the effects volume falls from 100 to 70 in three steps of ten
    // before it stops at 0.
    const Case cases[] = {
        {kInvertY, 1, 1},          {kInvertY, 1, 0},           // on/off flips
        {kFrameCap, 1, 120},       {kFrameCap, 1, 0},          {kFrameCap, 1, 30},  // the list wraps
        {kEffectsVolume, 1, 100},  {kEffectsVolume, -3, 70},   {kEffectsVolume, -20, 0},  // a range stops
        {kSensitivityX, -1, 75},   {kQuality, -1, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(prefs.Step(c.key, c.steps), c.expected) << c.key << " " << c.steps;
    prefs.Set(kMusicVolume, 47);
    EXPECT_EQ(prefs.Get(kMusicVolume), 50) << "a value between the choices goes to the nearest one";
    // Written straight to the store, so Set has no chance to move the value to a choice and Get
    // has to deal with it.
    prefs.Store().SetInt(kFrameCap, 75);
    EXPECT_EQ(prefs.Get(kFrameCap), 60) << "a stored value that is no choice reads as the default";
    EXPECT_EQ(prefs.Get("coin"), 0) << "progress is not a preference";
    // A key that is no preference is ignored without an error, so progress cannot be overwritten
    // through this class.
    prefs.Set("coin", 5);
    EXPECT_FALSE(prefs.Store().HasKey("coin"));
}

TEST_F(PreferencesFixture, ASetTakesEffectAtOnceInTheCurrentWorld) {
    SceneObject* o = w.world().CreateObject("Music");
    auto* music = o->AddComponent<AudioSource>();
    // The flag decides which volume applies to the source; the second source leaves it off and
    // follows the effects volume.
    music->music = true;
    auto* effect = w.world().CreateObject("Shot")->AddComponent<AudioSource>();
    prefs.Set(kSensitivityY, 150);
    prefs.Set(kInvertY, 1);
    prefs.Set(kMasterVolume, 50);
    prefs.Set(kEffectsVolume, 0);
    EXPECT_FLOAT_EQ(input->sensitivityY, 1.5f);
    EXPECT_TRUE(input->invertY);
    // Percentages become factors that are multiplied: master 50 and the untouched music volume of
    // 80 give 0.4.
    EXPECT_FLOAT_EQ(audio->GroupGain(*music), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(audio->GroupGain(*effect), 0.0f);
    prefs.Set(kQuality, 2);
    EXPECT_EQ(QualityLevels::Current().Level(), 2);
    bool fullscreen = false;
    // The window is not reached directly; the switch is passed to whatever handler is set, which
    // must be in place before the step.
    prefs.fullscreenHandler = [&](bool on) { fullscreen = on; };
    prefs.Step(kFullscreen, 1);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(prefs.Store().GetInt(kFullscreen), 1) << "stored at once";
}

TEST(PreferencesFolder, FollowsTheConfigHomeRules) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::filesystem::path> override_;
        std::string expected;
    };
    // An empty or relative XDG_CONFIG_HOME counts as unset and falls back to .config under HOME.
    // An override wins over both and gets "config" appended, not the program's name.
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, std::nullopt, "/cfg/parapet"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}}, std::nullopt, "/home/p/.config/parapet"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}}, std::nullopt, "/home/p/.config/parapet"},
        {{{"XDG_CONFIG_HOME", "/cfg"}}, std::filesystem::path("/run/dir"), "/run/dir/config"},
    };
    for (const Case& c : cases) {
        // Stands in for the real environment, which stays untouched. An unset name returns nullopt
        // and so remains distinct from one set to an empty string.
        auto env = [&c](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(Preferences::ConfigFolder(c.override_, env).string(), c.expected);
    }
}

TEST(SettingsRows, ShowTheirValuesAsAPlayerReadsThem) {
    // The key decides the wording, so the same 0 reads OFF, AUTO or DISPLAY.
    const std::pair<std::pair<const char*, int>, const char*> cases[] = {
        {{kEffectsVolume, 80}, "80%"}, {{kInvertY, 1}, "ON"},  {{kVibration, 0}, "OFF"},
        {{kQuality, 0}, "AUTO"},       {{kQuality, 4}, "VERY HIGH"}, {{kFrameCap, 0}, "DISPLAY"},
        {{kFrameCap, 120}, "120 FPS"},
    };
    for (const auto& [input, shown] : cases) EXPECT_EQ(SettingsPanel::ValueText(input.first, input.second), shown);
}

}  // namespace
}  // namespace parapet
