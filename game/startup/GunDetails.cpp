#include "game/startup/GunDetails.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "engine/store/Files.h"
#include "game/startup/Loader.h"

namespace parapet {
namespace {

// The shortest decimal text of a float, so 0.2f is written 0.2 and reads back as the same float.
double Shortest(float v) { return std::stod(fmt::format("{}", v)); }

// Whole numbers are written without a fraction, as the shipped tables write them, so a copy's
// text equals its table's but for an upgrade.
nlohmann::ordered_json FloatArray(const std::vector<float>& values) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (float v : values) {
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e9f)
            a.push_back(static_cast<long long>(v));
        else
            a.push_back(Shortest(v));
    }
    return a;
}

template <class T>
void Read(const nlohmann::json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it != j.end()) out = it->get<T>();
}

}  // namespace

std::string GunDetails::ToJson() const {
    nlohmann::ordered_json j;
    j["GunName"] = GunName;
    j["TotalDamage"] = TotalDamage;
    j["TotalFireRate"] = TotalFireRate;
    j["TotalMagazine"] = TotalMagazine;
    j["UpgradeDamage"] = FloatArray(UpgradeDamage);
    j["UpgradeFireRate"] = FloatArray(UpgradeFireRate);
    j["UpgradeMagazine"] = FloatArray(UpgradeMagazine);
    j["UpgradeDamageText"] = FloatArray(UpgradeDamageText);
    j["UpgradeFireRateText"] = FloatArray(UpgradeFireRateText);
    j["UpgradeMagazineText"] = FloatArray(UpgradeMagazineText);
    j["LevelUp"] = LevelUp;
    j["UnlockedLevel"] = UnlockedLevel;
    return j.dump();
}

std::optional<GunDetails> GunDetails::FromJson(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GunDetails g;
    try {
        Read(j, "GunName", g.GunName);
        Read(j, "TotalDamage", g.TotalDamage);
        Read(j, "TotalFireRate", g.TotalFireRate);
        Read(j, "TotalMagazine", g.TotalMagazine);
        Read(j, "UpgradeDamage", g.UpgradeDamage);
        Read(j, "UpgradeFireRate", g.UpgradeFireRate);
        Read(j, "UpgradeMagazine", g.UpgradeMagazine);
        Read(j, "UpgradeDamageText", g.UpgradeDamageText);
        Read(j, "UpgradeFireRateText", g.UpgradeFireRateText);
        Read(j, "UpgradeMagazineText", g.UpgradeMagazineText);
        Read(j, "LevelUp", g.LevelUp);
        Read(j, "UnlockedLevel", g.UnlockedLevel);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return g;
}

std::optional<std::string> ShippedGunText(int n) {
    return Platform::Get().Assets().Load("JSON/Gun_" + std::to_string(n));
}

std::string GunFilePath(int n) {
    return Platform::Get().Folders().Data().string() + "/Gun_" + std::to_string(n) + ".json";
}

std::optional<GunDetails> ReadGun(int n, bool writeMissing) {
    std::string path = GunFilePath(n);
    if (FileExists(path)) {
        if (auto text = ReadTextFile(path))
            if (auto gun = GunDetails::FromJson(*text)) return gun;
        // A damaged copy would otherwise stop every reader of this gun; the shipped table
        // replaces it (its upgrades are lost, which the log line says).
        Log::Error(fmt::format("The gun file {} cannot be read; it is replaced by the shipped table", path));
        writeMissing = true;
    }
    auto shipped = ShippedGunText(n);
    if (!shipped) {
        Log::Error(fmt::format("The shipped gun table JSON/Gun_{} is missing", n));
        return std::nullopt;
    }
    if (writeMissing) WriteFileAtomic(path, *shipped);
    auto gun = GunDetails::FromJson(*shipped);
    if (!gun) Log::Error(fmt::format("The shipped gun table JSON/Gun_{} does not parse", n));
    return gun;
}

bool WriteGun(int n, const GunDetails& gun) { return WriteFileAtomic(GunFilePath(n), gun.ToJson()); }

void ApplyGun(const GunDetails& gun) {
    Loader* loader = Loader::instance;
    if (!loader) return;
    // A hand-edited or damaged record may name an upgrade level its arrays do not have; the
    // nearest level that exists is used rather than reading past the end.
    auto at = [&](const std::vector<float>& values, float fallback) {
        if (values.empty()) return fallback;
        int i = std::clamp(gun.LevelUp, 0, static_cast<int>(values.size()) - 1);
        return values[static_cast<size_t>(i)];
    };
    if (gun.LevelUp < 0 || static_cast<size_t>(gun.LevelUp) >= gun.UpgradeDamage.size())
        Log::Warning(fmt::format("{} has no stats for upgrade level {}", gun.GunName, gun.LevelUp));
    loader->currGunDamage = static_cast<int>(at(gun.UpgradeDamage, static_cast<float>(loader->currGunDamage)));
    loader->currGunRateFire = at(gun.UpgradeFireRate, loader->currGunRateFire);
    loader->currGunMagazineCount =
        static_cast<int>(at(gun.UpgradeMagazine, static_cast<float>(loader->currGunMagazineCount)));
}

}  // namespace parapet
