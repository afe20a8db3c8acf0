#include "engine/core/Trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace parapet {
namespace {

// A trace file stops at its size cap with one last line that says so; nothing after it is written
// and every line is whole JSON.
TEST(TraceTest, TheFileStopsAtItsSizeCapAndSaysSo) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("parapet-trace-" + std::to_string(::getpid()) + ".jsonl");
    {
        Trace trace;
        trace.KeepInMemory(false);
        ASSERT_TRUE(trace.Open(path.string()));
        trace.SetSizeCap(2000);
        for (int i = 0; i < 200; ++i) trace.Record("sound", {{"name", "Shot"}, {"n", i}});
    }
    std::ifstream in(path);
    std::string line, last;
    int lines = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
        last = line;
        ++lines;
    }
    EXPECT_LE(std::filesystem::file_size(path), 2000u);
    EXPECT_GT(lines, 5);
    EXPECT_LT(lines, 200);
    EXPECT_NE(last.find("size cap of 2000 bytes"), std::string::npos) << last;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace parapet
