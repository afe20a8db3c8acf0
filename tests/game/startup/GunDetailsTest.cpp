#include "game/startup/GunDetails.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/store/Files.h"
#include "game/startup/LoaderFixture.h"

namespace parapet {
namespace {

TEST(GunDetails, TextIsCompactInFieldOrderAndReadsBack) {
    GunDetails g;
    g.GunName = "Test";
    g.TotalDamage = 100;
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
        EXPECT_EQ(g->ToJson(), *text) << "table " << n << " is not in the writer's own form";
        for (auto* v : {&g->UpgradeDamage, &g->UpgradeFireRate, &g->UpgradeMagazine, &g->UpgradeDamageText,
                        &g->UpgradeFireRateText, &g->UpgradeMagazineText})
            EXPECT_GE(v->size(), 4u) << n;
        names.insert(g->GunName);
    }
    EXPECT_EQ(names.size(), 10u);
}

TEST_F(GunFiles, ApplyTruncatesAndKeepsTheFraction) {
    GunDetails g;
    g.UpgradeDamage = {1, 12.9f};
    g.UpgradeFireRate = {1, 0.125f};
    g.UpgradeMagazine = {1, 30.0f};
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
    ASSERT_TRUE(WriteGun(3, g));
    auto copy = *ReadTextFile(GunFilePath(3));
    auto expected = shipped;
    expected.replace(expected.find("\"LevelUp\":0"), 11, "\"LevelUp\":1");
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(ReadGun(3)->LevelUp, 1);
    EXPECT_FALSE(FileExists(GunFilePath(2)));
}

TEST_F(GunFiles, ADamagedCopyIsReplacedFromTheShippedTable) {
    {
        std::ofstream out(GunFilePath(1));
        out << "{\"GunName\": \"Hon";
    }
    auto g = ReadGun(1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToJson(), *ShippedGunText(1));
    EXPECT_EQ(*ReadTextFile(GunFilePath(1)), *ShippedGunText(1));
    EXPECT_EQ(w.LogCount("cannot be read"), 1);
}

}  // namespace
}  // namespace parapet
