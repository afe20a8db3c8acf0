#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"

namespace parapet::fuzz {
namespace {

// Every input the fuzzers kept (and each seed) goes through the same entry point again, in the
// sanitizer build of the test suite: an input that once crashed a reader stays fixed.
TEST(FuzzCorpus, EveryKeptInputReplaysCleanly) {
    struct Target {
        const char* folder;
        void (*run)(const std::uint8_t*, std::size_t);
        size_t seeds;  ///< the corpus holds at least this many inputs
    } targets[] = {{"document", Document, 8}, {"script", Script, 4}, {"gunfile", GunFile, 10}, {"storevalue", StoreValue, 4}};
    Log::SetEcho(false);
    for (const Target& t : targets) {
        std::filesystem::path folder = std::filesystem::path(PARAPET_SOURCE_DIR) / "tests/fuzz/corpus" / t.folder;
        size_t replayed = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            SCOPED_TRACE(entry.path().string());
            t.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
        EXPECT_GE(replayed, t.seeds) << t.folder;
    }
}

}  // namespace
}  // namespace parapet::fuzz
