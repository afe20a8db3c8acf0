/*
 * Checks gun records as text and as files. The tests named GunDetails use the record alone:
 * written with ToJson, read back with FromJson and judged by Problem. The GunFiles tests need a
 * Loader in a world, because ApplyGun puts the figures into it, and they follow ReadGun and
 * WriteGun between the player's copy and the shipped table. The last fixture runs a whole start on
 * a content folder with one broken table. Copies reach the disk through the shared FileWriter, so
 * tests flush it or wait for its result before they look at a file it writes.
 */
#include "game/startup/GunDetails.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/store/FileWriter.h"
#include "engine/store/Files.h"
#include "game/startup/LoaderFixture.h"

namespace parapet {
namespace {

TEST(GunDetails, TextIsCompactInFieldOrderAndReadsBack) {
    GunDetails g;
    g.GunName = "Test";
    g.TotalDamage = 100;
    // 12.9 has no exact float form: widened to double it would print as 12.899999618530273. The
    // expected text below therefore pins the short form, and the exact vector comparisons after it
    // show that this form still reads back to the same float.
    g.UpgradeDamage = {8, 12.9f};
    g.UpgradeFireRate = {0.2f, 0.15f};
    g.LevelUp = 1;
    g.UnlockedLevel = 3;
    EXPECT_EQ(g.ToJson(),
              R"({"GunName":"Test","TotalDamage":100,"TotalFireRate":0,"TotalMagazine":0,"UpgradeDamage":[8,12.9],)"
              R"("UpgradeFireRate":[0.2,0.15],"UpgradeMagazine":[],"UpgradeDamageText":[],"UpgradeFireRateText":[],)"
              R"("UpgradeMagazineText":[],"LevelUp":1,"UnlockedLevel":3})");
    auto back = GunDetails::FromJson(g.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UpgradeDamage, g.UpgradeDamage);
    EXPECT_EQ(back->UpgradeFireRate, g.UpgradeFireRate);
    EXPECT_EQ(back->ToJson(), g.ToJson());

    // A missing member keeps its default, but a member of the wrong type or a root that is no
    // object refuses the whole record.
    auto partial = GunDetails::FromJson(R"({"LevelUp": 2})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->GunName, "");
    EXPECT_EQ(partial->TotalDamage, 0);
    EXPECT_TRUE(partial->UpgradeDamage.empty());
    EXPECT_EQ(partial->LevelUp, 2);
    EXPECT_FALSE(GunDetails::FromJson("not json"));
    EXPECT_FALSE(GunDetails::FromJson(R"({"LevelUp": "two"})"));
    EXPECT_FALSE(GunDetails::FromJson("[1,2]"));
}

using GunFiles = test::BareLoaderFixture;

TEST_F(GunFiles, ShippedTablesAllParseWithFourLevelsAndTheirOwnFigures) {
    std::set<std::string> names;
    for (int n = 0; n < kGunTableCount; ++n) {
        auto text = ShippedGunText(n);
        ASSERT_TRUE(text) << n;
        auto g = GunDetails::FromJson(*text);
        ASSERT_TRUE(g) << n;
        // Byte equality matters beyond style: the tests below compare ToJson() of a record with
        // the shipped text directly, and some search that text for compact snippets such as
        // "LevelUp":0.
        EXPECT_EQ(g->ToJson(), *text) << "table " << n << " is not in the writer's own form";
        for (auto* v : {&g->UpgradeDamage, &g->UpgradeFireRate, &g->UpgradeMagazine, &g->UpgradeDamageText,
                        &g->UpgradeFireRateText, &g->UpgradeMagazineText})
            EXPECT_GE(v->size(), 4u) << n;
        // A set drops duplicates, so two tables carrying the same gun name would leave fewer than
        // ten.
        names.insert(g->GunName);
    }
    EXPECT_EQ(names.size(), 10u);
}

TEST_F(GunFiles, ApplyTruncatesAndKeepsTheFraction) {
    GunDetails g;
    g.UpgradeDamage = {1, 12.9f};
    g.UpgradeFireRate = {1, 0.125f};
    g.UpgradeMagazine = {1, 30.0f};
    // LevelUp is a zero-based index: 1 picks the second entry, so damage 12.9 becomes 12 and the
    // rate stays 0.125. The first entries are all 1, which makes a wrong index show up.
    g.LevelUp = 1;
    ApplyGun(g);
    EXPECT_EQ(loader->currGunDamage, 12);
    EXPECT_FLOAT_EQ(loader->currGunRateFire, 0.125f);
    EXPECT_EQ(loader->currGunMagazineCount, 30);
    g.LevelUp = 7;  // no such level: the highest one is used, nothing is read past the end
    ApplyGun(g);
    EXPECT_EQ(loader->currGunDamage, 12);
}

TEST_F(GunFiles, ReadersPreferTheCopyAndUpgradeChangesOnlyLevelUp) {
    auto shipped = *ShippedGunText(3);
    EXPECT_FALSE(FileExists(GunFilePath(3)));
    EXPECT_EQ(ReadGun(3)->ToJson(), shipped);
    EXPECT_FALSE(FileExists(GunFilePath(3)));  // plain readers do not write

    auto g = *ReadGun(3);
    g.LevelUp += 1;
    // Holding the writer keeps the queued write off the disk, so the next expectations can tell a
    // read of the pending record (LevelUp 1) from a read of the file, which does not exist yet.
    FileWriter::Shared().Hold(true);
    std::shared_future<bool> written = WriteGun(3, g);
    EXPECT_EQ(ReadGun(3)->LevelUp, 1) << "readers see a write still on its way to the disk";
    EXPECT_FALSE(FileExists(GunFilePath(3)));
    FileWriter::Shared().Hold(false);
    // get() waits for the outcome of the write, so the hold has to be lifted first.
    ASSERT_TRUE(written.get());
    auto copy = *ReadTextFile(GunFilePath(3));
    auto expected = shipped;
    // 11 is the length of "LevelUp":0 with its quotes. Changing only those characters in the
    // shipped text makes the comparison fail if the upgrade alters any other byte.
    expected.replace(expected.find("\"LevelUp\":0"), 11, "\"LevelUp\":1");
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(ReadGun(3)->LevelUp, 1);
    EXPECT_FALSE(FileExists(GunFilePath(2)));
}

TEST_F(GunFiles, ADamagedCopyIsReplacedFromTheShippedTable) {
    {
        // The inner block closes the stream, so the cut-off text is in the file before ReadGun
        // opens it.
        std::ofstream out(GunFilePath(1));
        out << "{\"GunName\": \"Hon";
    }
    auto g = ReadGun(1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToJson(), *ShippedGunText(1));
    EXPECT_EQ(ReadGun(1)->ToJson(), *ShippedGunText(1));
    // The replacement goes through the writer, so it has to be flushed before the file itself is
    // compared.
    FileWriter::Shared().Flush();
    EXPECT_EQ(*ReadTextFile(GunFilePath(1)), *ShippedGunText(1));
    // One line for two reads: the second read already gets the replacement and does not meet the
    // damaged text again.
    EXPECT_EQ(w.LogCount("cannot be read"), 1);
}


// Numbers that do not fit their field and records that cannot be played with are refused with
// the JSON pointer of the value; nothing is converted out of range.
TEST(GunDetails, BadRecordsNameTheValue) {
    const std::string m4 = R"({"GunName":"M4","TotalDamage":100,"TotalFireRate":100,"TotalMagazine":100,)"
                           R"("UpgradeDamage":[8,10,12,14],"UpgradeFireRate":[0.2,0.18,0.16,0.14],)"
                           R"("UpgradeMagazine":[30,32,35,40],"UpgradeDamageText":[32,40,48,56],)"
                           R"("UpgradeFireRateText":[50,56,62,70],"UpgradeMagazineText":[30,32,35,40],"LevelUp":0,"UnlockedLevel":0})";
    // The value is JSON text, not a plain string: "\"3\"" becomes a string and "1e20" a number.
    // The ordered type keeps the members in their places.
    auto with = [&](const std::string& member, const std::string& value) {
        auto j = nlohmann::ordered_json::parse(m4);
        j[member] = nlohmann::ordered_json::parse(value);
        return j.dump();
    };
    // The base record must be free of problems itself; otherwise a case could fail for a reason
    // other than its one changed member.
    ASSERT_TRUE(GunDetails::FromJson(m4));
    EXPECT_EQ(GunDetails::FromJson(m4)->Problem(), "");
    // List positions in the pointers count from zero, so /UpgradeDamage/1 is the second level.
    // 1e39 is beyond the largest float, about 3.4e38, while 3e9 fits a float and is refused only
    // by the limit for damage.
    struct Case {
        std::string text;
        std::string problem;  ///< what FromJson or, for a record that parses, Problem() says
    } cases[] = {
        {with("TotalDamage", "1e20"), "/TotalDamage: the number 1e+20 is out of range"},
        {with("LevelUp", "-1e20"), "/LevelUp: the number -1e+20 is out of range"},
        {with("UnlockedLevel", "\"3\""), "/UnlockedLevel: wants a whole number"},
        {with("UpgradeDamage", "[8, 1e39, 12, 14]"), "/UpgradeDamage/1: the number 1e+39 is out of range"},
        {with("UpgradeMagazine", "30"), "/UpgradeMagazine: wants a list"},
        {with("GunName", "7"), "/GunName: wants a text"},
        {"[1]", "/: wants an object"},
        {"{\"GunName\": ", "/: not valid JSON"},
        {with("UpgradeMagazine", "[30, 0, 35, 40]"), "/UpgradeMagazine/1: 0 is outside [1 to 10000]"},
        {with("UpgradeFireRate", "[0.2, 0.18, -0.1, 0.14]"), "/UpgradeFireRate/2: -0.1 is outside [0.01 to 10]"},
        {with("UpgradeFireRate", "[0.2, 0.18, 0, 0.14]"), "/UpgradeFireRate/2: 0 is outside [0.01 to 10]"},
        {with("UpgradeDamage", "[0, 10, 12, 14]"), "/UpgradeDamage/0: 0 is outside (0 to 100000]"},
        {with("UpgradeDamage", "[8, 10, 3e9, 14]"), "/UpgradeDamage/2: 3000000000 is outside (0 to 100000]"},
        {with("UpgradeDamage", "[8, 10]"), "/UpgradeDamage: has 2 upgrade levels where 4 belong"},
        {with("UpgradeMagazineText", "[]"), "/UpgradeMagazineText: has 0 upgrade levels where 4 belong"},
        {with("LevelUp", "4"), "/LevelUp: 4 names no upgrade level (0 to 3)"},
        {with("UnlockedLevel", "-2"), "/UnlockedLevel: -2 is below 0"},
    };
    for (const Case& c : cases) {
        std::string problem;
        auto g = GunDetails::FromJson(c.text, &problem);
        // A record that parsed is judged by Problem() instead. If a bad record passed both, the
        // text would be empty and the comparison below would fail.
        if (g) problem = g->Problem();
        // Only the beginning is compared, so further detail after the expected words, such as a
        // parser's own message, is not pinned.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.text;
    }
}

// A copy that cannot be played with (a magazine of 0 would leave a gun that only reloads) is
// replaced from its shipped table like a damaged one.
TEST_F(GunFiles, AnUnplayableCopyIsReplacedFromTheShippedTable) {
    // The first two records have numbers that fit their fields but cannot be played with; the
    // third has a number too large for its field.
    for (const char* bad : {R"({"UpgradeMagazine": [0, 0, 0, 0]})", R"({"UpgradeFireRate": [-1, -1, -1, -1]})",
                            R"({"TotalDamage": 1e20})"}) {
        auto j = nlohmann::ordered_json::parse(*ShippedGunText(2));
        const auto change = nlohmann::ordered_json::parse(bad);
        for (auto& [k, v] : change.items()) j[k] = v;
        // This writes straight to the file, past the shared writer. The Flush at the end of each
        // pass leaves no earlier replacement pending that could land on top of the next bad copy.
        ASSERT_TRUE(WriteFileAtomic(GunFilePath(2), j.dump()));
        auto g = ReadGun(2);
        ASSERT_TRUE(g) << bad;
        EXPECT_EQ(g->ToJson(), *ShippedGunText(2)) << bad;
        FileWriter::Shared().Flush();
        EXPECT_EQ(*ReadTextFile(GunFilePath(2)), *ShippedGunText(2)) << bad;
    }
    EXPECT_EQ(w.LogCount("cannot be read"), 3);
}

// A broken shipped table is a content error naming the value; it is never copied into the
// player's data, the other tables still are, and the copy runs again at the next start.
class BrokenShippedTable : public test::LoaderFixture {
protected:
    // MakeContent() runs before the base is constructed, so the folder is complete when the
    // platform receives its path.
    BrokenShippedTable() : test::LoaderFixture(MakeContent()) {}
    ~BrokenShippedTable() override { std::filesystem::remove_all(Content()); }

    // The path depends only on the process id, so each call in one run gives the same folder, and
    // test processes running side by side do not share one.
    static std::filesystem::path Content() {
        return std::filesystem::temp_directory_path() / ("parapet-guns-" + std::to_string(::getpid()));
    }
    // The shipped tables with gun 0's first magazine set to 0.
    static std::filesystem::path MakeContent() {
        namespace fs = std::filesystem;
        fs::path json = Content() / "resources" / "JSON";
        // copy_file refuses to overwrite an existing file, so a folder left by an earlier process
        // with the same id has to go first.
        fs::remove_all(Content());
        fs::create_directories(json);
        for (int n = 0; n < kGunTableCount; ++n) {
            std::string name = "Gun_" + std::to_string(n) + ".json";
            fs::copy_file(fs::path(PARAPET_SOURCE_DIR "/content/resources/JSON") / name, json / name);
        }
        std::string text = *ReadTextFile(json / "Gun_0.json");
        // 21 is the length of "UpgradeMagazine":[30 with its quotes. If the shipped table stopped
        // containing this text, find would return npos and replace would throw, so the test cannot
        // go on with an unbroken table.
        text.replace(text.find("\"UpgradeMagazine\":[30"), 21, "\"UpgradeMagazine\":[0");
        WriteFileAtomic(json / "Gun_0.json", text);
        return Content();
    }
};

// A broken shipped table is a content error naming the value; it is never copied into the
// player's data, the other tables still are, and the copy runs again at the next start.
TEST_F(BrokenShippedTable, IsAContentErrorAndIsNotCopied) {
    Start();
    w.Step(12);
    EXPECT_EQ(w.LogCount("Content: JSON/Gun_0: /UpgradeMagazine/0: 0 is outside"), 2)
        << "once by the start-up read, once by the copy";
    FileWriter::Shared().Flush();
    EXPECT_FALSE(FileExists(GunFilePath(0)));
    // Gun 9 comes long after the broken gun 0, so its file shows that the copying went on. The
    // missing "LoadGun" marker is what makes the copy run again.
    EXPECT_TRUE(FileExists(GunFilePath(9)));
    EXPECT_FALSE(platform.store().HasKey("LoadGun"));
}

}  // namespace
}  // namespace parapet
