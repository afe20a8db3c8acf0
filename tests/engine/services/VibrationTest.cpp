/*
 * Sends requests through a Vibration object and compares what its record list, its listeners and
 * its backend receive. All three have to see the same values, already brought into range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/services/Vibration.h"

namespace parapet {
namespace {

// Negative lengths become 0 and amplitudes are held between 0 and 1, so (-5, 2.0) turns into (0,
// 1.0). NaN compares false with everything and would slip through a simple range check, so it has
// its own case and must come out as 0.
TEST(VibrationTest, EveryRequestReachesRecordsListenersAndBackendClamped) {
    struct Case {
        int ms;
        float amplitude;
        VibrationRecord expected;
    };
    const Case cases[] = {
        {50, 1.0f, {50, 1.0f}},
        {500, 0.25f, {500, 0.25f}},
        {-5, 2.0f, {0, 1.0f}},
        {30, -1.0f, {30, 0.0f}},
        {100, std::numeric_limits<float>::quiet_NaN(), {100, 0.0f}},
    };
    Vibration vibration;
    std::vector<VibrationRecord> heard, played;
    vibration.AddListener([&](const VibrationRecord& record) { heard.push_back(record); });
    vibration.SetBackend([&](int ms, float amplitude) { played.push_back({ms, amplitude}); });
    std::vector<VibrationRecord> expected;
    for (const Case& c : cases) {
        vibration.Vibrate(c.ms, c.amplitude);
        expected.push_back(c.expected);
    }
    EXPECT_EQ(vibration.Records(), expected);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(played, expected);
}

// The listener is removed before the request, so the record alone shows that it was handled.
// Leaving out the amplitude means full strength, 1.0.
TEST(VibrationTest, RecordedWithoutABackendAndRemovedListenersHearNothing) {
    Vibration vibration;
    int heard = 0;
    const int id = vibration.AddListener([&](const VibrationRecord&) { ++heard; });
    vibration.RemoveListener(id);
    vibration.Vibrate(50);
    ASSERT_EQ(vibration.Records().size(), 1u);
    EXPECT_EQ(vibration.Records()[0], (VibrationRecord{50, 1.0f}));
    EXPECT_EQ(heard, 0);
    vibration.ClearRecords();
    EXPECT_TRUE(vibration.Records().empty());

    // Without recording the listeners still hear every request; no list is kept.
    vibration.SetRecording(false);
    std::vector<int> lengths;
    vibration.AddListener([&](const VibrationRecord& r) { lengths.push_back(r.ms); });
    vibration.Vibrate(30);
    vibration.Vibrate(-5);
    EXPECT_TRUE(vibration.Records().empty());
    // Listeners get the corrected length, so -5 is heard as 0 even with recording off.
    EXPECT_EQ(lengths, (std::vector<int>{30, 0}));
}

}  // namespace
}  // namespace parapet
