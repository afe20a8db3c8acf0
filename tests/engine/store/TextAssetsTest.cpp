/*
 * Checks how `TextAssets` turns a name into file contents, and which names it refuses. One test
 * builds a small tree with a root, files beside it and a symlink leading out, then loads a table
 * of names against it. The other pins down the default root folder.
 */
#include "engine/store/TextAssets.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace parapet {
namespace {

using parapet::testing::ScratchDir;
using parapet::testing::WriteBytes;
namespace fs = std::filesystem;

struct AssetCase {
    std::string path;  // "{T}" stands for the scratch folder
    std::optional<std::string> expected;
};

TEST(TextAssetsTest, ResolvesNamesInsideTheRootOnly) {
    ScratchDir dir;
    const fs::path root = dir / "resources";
    fs::create_directories(root / "JSON");
    fs::create_directories(dir / "outside");
    WriteBytes(root / "JSON" / "Gun_0.json", R"({"gun":0})");
    WriteBytes(root / "JSON" / "Both", "exact");
    WriteBytes(root / "JSON" / "Both.json", "json");
    WriteBytes(root / "JSON" / "Notes.txt", "notes");
    WriteBytes(root / "JSON" / "Notes.json", "json wins over txt");
    WriteBytes(root / "Readme", "plain");
    // The files outside the root really exist, so a name such as `../secret` must fail because of
    // where it leads and not because nothing is there.
    WriteBytes(dir / "secret.json", "secret");
    WriteBytes(dir / "outside" / "secret.json", "secret");
    fs::create_directory_symlink(dir / "outside", root / "link");
    // A folder whose name ends in .json: adding the extension to `Folder` finds an entry, but not
    // a file to read.
    fs::create_directory(root / "Folder.json");

    // An exact file name wins over one with an extension added, and .json wins over .txt. Names
    // with dot segments or doubled slashes give nothing even when they would stay inside the root,
    // as `JSON/../Readme` does.
    const std::vector<AssetCase> cases = {
        {"JSON/Gun_0", R"({"gun":0})"},
        {"JSON/Gun_0.json", R"({"gun":0})"},
        {"JSON/Both", "exact"},
        {"JSON/Notes", "json wins over txt"},
        {"Readme", "plain"},
        {"JSON/Gun_1", std::nullopt},
        {"JSON", std::nullopt},
        {"Folder", std::nullopt},
        {"", std::nullopt},
        {"../secret", std::nullopt},
        {"JSON/../../secret", std::nullopt},
        {"JSON/../Readme", std::nullopt},
        {"./Readme", std::nullopt},
        {"JSON//Gun_0", std::nullopt},
        {"{T}/secret", std::nullopt},
        {"/JSON/Gun_0", std::nullopt},
        {"link/secret", std::nullopt},
    };
    TextAssets assets(root);
    for (const auto& c : cases) {
        std::string path = c.path;
        // The scratch folder's name is known only at run time, so the three-character marker is
        // swapped here to form an absolute path.
        if (path.rfind("{T}", 0) == 0) path.replace(0, 3, dir.Path().string());
        EXPECT_EQ(assets.Load(path), c.expected) << path;
    }
}

TEST(TextAssetsTest, DefaultRootIsTheContentResourcesFolder) {
    EXPECT_EQ(TextAssets::DefaultRoot("/games/content"), fs::path("/games/content/resources"));
    EXPECT_EQ(TextAssets().Root(), fs::path(PARAPET_DEFAULT_CONTENT_DIR) / "resources");
}

}  // namespace
}  // namespace parapet
