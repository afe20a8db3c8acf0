/*
 * Checks three things the manager does: turning a GPU name into a quality tier, setting engine
 * values and readout texts at creation, and ending frames on a fixed schedule. The tier cases call
 * static functions and need no scene. The rest load a small scene whose realtime source is a
 * simulated pacing clock, so waiting moves simulated time. The quality levels and the current
 * pacing clock are shared by the whole process, so the fixture sets them before each test and puts
 * them back afterwards.
 */
#include "game/services/FrameRateManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/QualityLevels.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {

namespace {

struct TierCase {
    const char* gpuName;
    int tier;
};

TEST(FrameRateManagerTiers, GpuNamesPickTheFirstListWithAnEntryInsideTheName) {
    // An entry is looked for inside the name without regard to case, and the tier is the index of
    // the first list that has one. A name that matches nothing, the empty one included, ends on
    // tier 1 rather than 0.
    const TierCase cases[] = {
        {"Mali-G52 MC2", 2},
        {"mali-g52 mc2", 2},
        {"ARM MALI-G52 MC2 r1p0", 2},
        {"Apple A12 Bionic GPU", 4},
        {"Adreno (TM) 640", 1},     // the sign stands inside "Adreno 640"
        {"Mali™-G52 MC2", 1},
        {"Android Emulator OpenGL ES Translator (Google SwiftShader)", 1},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"", 1},
        {"Mali - 450 MP4", 0},
        {"Mali-450 MP4", 1},        // entries match as written, spaces and hyphens included
        {"Mali-G71 MP20", 1},       // list 2's "Mali-G71 MP2" wins over list 3's exact name
        {"Adreno 6100", 2},         // "Adreno 610" begins the longer model number
        {"Mali G77 MP5", 3},
        {"Mali-G77 MP5", 1},
        {"Adreno 660", 4},
    };
    for (const TierCase& c : cases) EXPECT_EQ(FrameRateManager::QualityTierFor(c.gpuName), c.tier) << c.gpuName;
}

TEST(FrameRateManagerTiers, ShippedListsHoldEveryNameInOrder) {
    const auto& lists = FrameRateManager::DefaultGpuLists();
    EXPECT_EQ(lists[0].size(), 18u);
    EXPECT_EQ(lists[1].size(), 20u);
    EXPECT_EQ(lists[2].size(), 20u);
    EXPECT_EQ(lists[3].size(), 15u);
    EXPECT_EQ(lists[4].size(), 13u);
    EXPECT_EQ(lists[0].front(), "Mali - 450 MP4");
    EXPECT_EQ(lists[2][6], "IMG PowerVR GM 9446");
    EXPECT_EQ(lists[4].back(), "A14 Bionic");
    FrameRateManager defaults;
    // The field names count from one and the array from zero, so gpuQulity4 is lists[3] and yields
    // tier 3.
    EXPECT_EQ(defaults.gpuQulity4, lists[3]);
}

class FrameRateManagerWorld : public ::testing::Test {
protected:
    FrameRateManagerWorld() {
        QualityLevels::Current().Reset();
        // The clock has to be current before Load creates the manager, which takes its first frame
        // time from it.
        PacingClock::SetCurrent(&sim);
        w.world().clock.SetRealtimeSource(sim.RealtimeSource());
        sim.Advance(3.0);  // start-up took a while before the scene's creation steps
    }
    ~FrameRateManagerWorld() override {
        // Clears the global pointer while sim still exists; the members are destroyed only after
        // this body.
        PacingClock::SetCurrent(nullptr);
        QualityLevels::Current().Reset();
    }

    // The extra fields are spliced in behind the qsText entry, so they must be empty or begin with
    // a comma. The load is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    FrameRateManager* Load(const std::string& fields) {
        EXPECT_TRUE(w.Load(R"({"objects": [
            {"id": "gpu", "name": "Gpu", "components": [{"type": "Text"}]},
            {"id": "qs", "name": "Qs", "components": [{"type": "Text"}]},
            {"name": "Rate", "components": [{"type": "FrameRateManager", "gpuText": "#gpu", "qsText": "#qs")" +
                           fields + "}]}]}"));
        return w.Get<FrameRateManager>("Rate");
    }

    // Declared before the world so that it is destroyed after it, since the world's clock reads
    // its realtime source from here.
    SimulatedPacingClock sim;
    test::TestWorld w;
};

TEST_F(FrameRateManagerWorld, CreationSetsTierReadoutAndLiftsTheEngineCaps) {
    FrameRateManager* m = Load(R"(, "gpuNameOverride": "Adreno (TM) 640")");
    QualityLevels& q = QualityLevels::Current();
    EXPECT_EQ(q.Level(), 1);
    EXPECT_TRUE(q.ExpensiveChangesApplied());
    EXPECT_EQ(q.vSyncCount, 0);
    // The cap when the scene gives no MaxRate; the next test sets 120 and finds 120 here.
    EXPECT_EQ(q.targetFrameRate, 9999);
    EXPECT_EQ(w.Get<Text>("Gpu")->text, "Adreno (TM) 640");
    EXPECT_EQ(w.Get<Text>("Qs")->text, "1");
    EXPECT_EQ(m->readout[2], "0");  // no renderer has told the graphics memory
    EXPECT_DOUBLE_EQ(m->currentFrameTime, 3.0);
}

TEST_F(FrameRateManagerWorld, ListsEditedInTheSceneAreTheOnesMatched) {
    Load(R"(, "gpuNameOverride": "Lab Board GPU", "gpuQulity5": ["lab board"], "MaxRate": 120)");
    // The entry is in the fifth list, hence level 4, and its lower case still matches the capitals
    // of the name.
    EXPECT_EQ(QualityLevels::Current().Level(), 4);
    EXPECT_EQ(QualityLevels::Current().targetFrameRate, 120);
}

struct RateCase {
    const char* fields;
    double fps;
};

TEST_F(FrameRateManagerWorld, EveryFrameEndsOnTheTargetSchedule) {
    for (RateCase c : {RateCase{"", 60}, RateCase{R"(, "TargetFrameRate": 30)", 30}}) {
        SCOPED_TRACE(c.fps);
        // Removes the manager of the previous round, so that one manager alone paces the frames
        // and is found under the name.
        w.world().DestroyAll();
        FrameRateManager* m = Load(c.fields);
        const double start = sim.Now();
        // Drops what was counted during loading, so that the 90 sleeps below are one for each
        // stepped frame.
        sim.ResetCounts();
        w.Step(90);
        // 90 frames last 1.5 s at the default 60 and 3 s at 30. The clock may stray a millisecond
        // from that, while the manager's own schedule must be exact, or small errors would add up
        // over a long run.
        EXPECT_NEAR(sim.Now() - start, 90 / c.fps, 0.001);
        EXPECT_NEAR(m->currentFrameTime - start, 90 / c.fps, 1e-6);
        EXPECT_EQ(sim.Sleeps(), 90);
    }
}

// The readout shows while the loading screen is up and goes with it; with --dev it stays on every
// screen.
TEST_F(FrameRateManagerWorld, TheReadoutShowsOnTheLoadingScreenOrEverywhereInDevMode) {
    test::TestPlatform platform;
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "player");
        platform.outside().device.SetDevMode(dev);
        w.world().DestroyAll();
        ASSERT_TRUE(w.Load(R"({"objects": [
            {"id": "loading", "name": "LoaderCanvas"},
            {"id": "readout", "name": "DeviceReadout"},
            {"name": "Rate", "components": [{"type": "FrameRateManager", "deviceReadout": "#readout",
                                             "loadingScreen": "#loading"}]}]})"));
        SceneObject* readout = w.Find("DeviceReadout");
        w.Step(1);
        EXPECT_TRUE(readout->ActiveSelf());
        w.Find("LoaderCanvas")->SetActive(false);
        w.Step(1);
        EXPECT_EQ(readout->ActiveSelf(), dev);
        // Raising the loading screen again shows that the readout follows it in both directions
        // and is not switched off for good.
        w.Find("LoaderCanvas")->SetActive(true);
        w.Step(1);
        EXPECT_TRUE(readout->ActiveSelf());
    }
}

}  // namespace
}  // namespace parapet
