#include "engine/store/FileWriter.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace parapet {
namespace {

using parapet::testing::ReadBytes;
using parapet::testing::ScratchDir;
namespace fs = std::filesystem;

// Writes land in the order asked; until the last one of a file lands, readers are given its text.
TEST(FileWriterTest, PendingTextsStandForTheFileUntilTheLastWriteLands) {
    ScratchDir dir;
    const fs::path gun = dir / "Gun_0.json", other = dir / "Gun_1.json";
    FileWriter writer;
    writer.Hold(true);
    auto first = writer.Write(gun, "first");
    auto second = writer.Write(gun, "second");
    auto failing = writer.Write(dir / "no-such-folder" / "Gun_2.json", "lost");
    EXPECT_EQ(writer.Pending(gun), "second");
    EXPECT_EQ(writer.Pending(other), std::nullopt);
    EXPECT_FALSE(fs::exists(gun)) << "nothing is written while held";
    writer.Flush();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_FALSE(failing.get());
    EXPECT_EQ(ReadBytes(gun), "second");
    EXPECT_EQ(writer.Pending(gun), std::nullopt);
    EXPECT_EQ(writer.Pending(dir / "no-such-folder" / "Gun_2.json"), std::nullopt) << "a failed write is not kept";
}

// Closing the writer finishes what it was asked, held or not.
TEST(FileWriterTest, ClosingFinishesEveryWrite) {
    ScratchDir dir;
    {
        FileWriter writer;
        writer.Hold(true);
        for (int n = 0; n < 10; ++n) writer.Write(dir / ("Gun_" + std::to_string(n) + ".json"), std::to_string(n));
    }
    for (int n = 0; n < 10; ++n) EXPECT_EQ(ReadBytes(dir / ("Gun_" + std::to_string(n) + ".json")), std::to_string(n));
}

}  // namespace
}  // namespace parapet
