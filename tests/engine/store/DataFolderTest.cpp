/*
 * Checks where DataFolder puts the data, cache and state folders for different environments. Each
 * case builds a made-up environment inside a scratch folder and hands it over as a lookup
 * function, so the real variables of the process play no part.
 */
#include "engine/store/DataFolder.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace parapet {
namespace {

using parapet::testing::ScratchDir;
using parapet::testing::WriteBytes;
namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    std::map<std::string, std::string> environment;  // "{T}" stands for the scratch folder
    std::optional<std::string> overrideDir;
    std::string data, cache, state;                   // relative to the scratch folder
};

// Replaces every "{T}" with the root, so "{T}/home" becomes "/tmp/a/home" for the root "/tmp/a".
// The search starts from the beginning each time, so the root itself must not contain "{T}".
std::string Expand(std::string text, const fs::path& root) {
    for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, root.string());
    return text;
}

TEST(DataFolderTest, FollowsTheBaseDirectoryRules) {
    const std::map<std::string, std::string> all = {{"HOME", "{T}/home"},
                                                    {"XDG_DATA_HOME", "{T}/xdata"},
                                                    {"XDG_CACHE_HOME", "{T}/xcache"},
                                                    {"XDG_STATE_HOME", "{T}/xstate"}};
    // The three folders are decided one by one. In the uncreatable case data falls back to the
    // home folder while cache still follows its variable. An override directory beats all the
    // variables and uses the plain names data, cache and state.
    const std::vector<FolderCase> cases = {
        {"variables set", all, std::nullopt, "xdata/parapet", "xcache/parapet", "xstate/parapet"},
        {"variables unset", {{"HOME", "{T}/home"}}, std::nullopt, "home/.local/share/parapet",
         "home/.cache/parapet", "home/.local/state/parapet"},
        {"empty counts as unset",
         {{"HOME", "{T}/home"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}, {"XDG_STATE_HOME", "{T}/xstate"}},
         std::nullopt, "home/.local/share/parapet", "home/.cache/parapet", "xstate/parapet"},
        {"relative path counts as unset", {{"HOME", "{T}/home"}, {"XDG_DATA_HOME", "relative/data"}}, std::nullopt,
         "home/.local/share/parapet", "home/.cache/parapet", "home/.local/state/parapet"},
        {"uncreatable folder falls back to home",
         {{"HOME", "{T}/home"}, {"XDG_DATA_HOME", "{T}/plain-file/data"}, {"XDG_CACHE_HOME", "{T}/xcache"}},
         std::nullopt, "home/.local/share/parapet", "xcache/parapet", "home/.local/state/parapet"},
        {"data-dir puts all three under it", all, "{T}/dd", "dd/data", "dd/cache", "dd/state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // A regular file in the place of a parent folder, so that creating "plain-file/data" has
        // to fail.
        WriteBytes(dir / "plain-file", "x");
        std::map<std::string, std::string> environment;
        for (const auto& [name, value] : c.environment) environment[name] = Expand(value, dir.Path());
        // Keeps "unset" (no value) apart from "set but empty" (an empty string), because one of
        // the cases depends on DataFolder treating the two alike.
        auto lookup = [environment](const std::string& name) -> std::optional<std::string> {
            auto it = environment.find(name);
            if (it == environment.end()) return std::nullopt;
            return it->second;
        };
        std::optional<fs::path> overrideDir;
        if (c.overrideDir) overrideDir = Expand(*c.overrideDir, dir.Path());
        DataFolder folders(overrideDir, lookup);

        // Has to come before the first call to Data(), which creates the folder.
        EXPECT_FALSE(fs::exists(dir / c.data)) << "created before it was asked for";
        EXPECT_EQ(folders.Data(), dir / c.data);
        EXPECT_EQ(folders.Cache(), dir / c.cache);
        EXPECT_EQ(folders.State(), dir / c.state);
        for (const auto& folder : {folders.Data(), folders.Cache(), folders.State()}) {
            EXPECT_TRUE(fs::is_directory(folder)) << folder;
        }
    }
}

}  // namespace
}  // namespace parapet
