#include "game/startup/GunDetails.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FieldCodec.h"
#include "engine/services/Platform.h"
#include "engine/store/FileWriter.h"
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

// Members are checked before any conversion, so a huge number never reaches an int or a float.
void Read(const nlohmann::json& j, const char* name, std::string& out) {
    if (auto it = j.find(name); it != j.end()) out = ContentString(*it);
}
void Read(const nlohmann::json& j, const char* name, int& out) {
    if (auto it = j.find(name); it != j.end()) out = ContentInt(*it);
}
void Read(const nlohmann::json& j, const char* name, std::vector<float>& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    ContentList(*it);
    std::vector<float> values(it->size());
    for (size_t i = 0; i < values.size(); ++i) values[i] = ContentEntry(*it, i, ContentFloat);
    out = std::move(values);
}

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& out) {
    try {
        Read(j, name, out);
    } catch (const ContentValueError& e) {
        throw e.Within(name);
    }
}

// The stat array `name` within [low, high] at every level; "" or the first entry out of bounds.
std::string CheckStats(const char* name, const std::vector<float>& values, float low, bool lowIncluded, float high) {
    if (values.size() < kGunUpgradeLevels)
        return fmt::format("/{}: has {} upgrade levels where {} belong", name, values.size(), kGunUpgradeLevels);
    for (size_t i = 0; i < values.size(); ++i) {
        float v = values[i];
        bool aboveLow = lowIncluded ? v >= low : v > low;
        if (!aboveLow || v > high)
            return fmt::format("/{}/{}: {} is outside {}{} to {}]", name, i, v, lowIncluded ? "[" : "(", low, high);
    }
    return "";
}

// A stat read as an int by truncation; the value is inside its checked bounds or clamped to them.
int Truncate(float v, float high) {
    if (!(v >= 0.0f)) return 0;
    return static_cast<int>(std::min(v, high));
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

std::optional<GunDetails> GunDetails::FromJson(const std::string& text, std::string* problem) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (problem) *problem = j.is_discarded() ? "/: not valid JSON" : "/: wants an object, not " + DescribeJson(j);
        return std::nullopt;
    }
    GunDetails g;
    try {
        ReadMember(j, "GunName", g.GunName);
        ReadMember(j, "TotalDamage", g.TotalDamage);
        ReadMember(j, "TotalFireRate", g.TotalFireRate);
        ReadMember(j, "TotalMagazine", g.TotalMagazine);
        ReadMember(j, "UpgradeDamage", g.UpgradeDamage);
        ReadMember(j, "UpgradeFireRate", g.UpgradeFireRate);
        ReadMember(j, "UpgradeMagazine", g.UpgradeMagazine);
        ReadMember(j, "UpgradeDamageText", g.UpgradeDamageText);
        ReadMember(j, "UpgradeFireRateText", g.UpgradeFireRateText);
        ReadMember(j, "UpgradeMagazineText", g.UpgradeMagazineText);
        ReadMember(j, "LevelUp", g.LevelUp);
        ReadMember(j, "UnlockedLevel", g.UnlockedLevel);
    } catch (const ContentValueError& e) {
        if (problem) *problem = e.at + ": " + e.what();
        return std::nullopt;
    }
    return g;
}

std::string GunDetails::Problem() const {
    for (std::string p : {CheckStats("UpgradeDamage", UpgradeDamage, 0.0f, false, kMaxGunDamage),
                          CheckStats("UpgradeFireRate", UpgradeFireRate, kMinTimeBetweenShots, true, kMaxTimeBetweenShots),
                          CheckStats("UpgradeMagazine", UpgradeMagazine, 1.0f, true, kMaxMagazine)})
        if (!p.empty()) return p;
    for (auto [name, values] : {std::pair{"UpgradeDamageText", &UpgradeDamageText},
                                std::pair{"UpgradeFireRateText", &UpgradeFireRateText},
                                std::pair{"UpgradeMagazineText", &UpgradeMagazineText}})
        if (values->size() < kGunUpgradeLevels)
            return fmt::format("/{}: has {} upgrade levels where {} belong", name, values->size(), kGunUpgradeLevels);
    size_t levels = std::min({UpgradeDamage.size(), UpgradeFireRate.size(), UpgradeMagazine.size()});
    if (LevelUp < 0 || static_cast<size_t>(LevelUp) >= levels)
        return fmt::format("/LevelUp: {} names no upgrade level (0 to {})", LevelUp, levels - 1);
    if (UnlockedLevel < 0) return fmt::format("/UnlockedLevel: {} is below 0", UnlockedLevel);
    return "";
}

namespace {
// The record of a text, or nullopt with where and why it cannot be played with.
std::optional<GunDetails> PlayableGun(const std::string& text, std::string& problem) {
    auto gun = GunDetails::FromJson(text, &problem);
    if (gun) problem = gun->Problem();
    if (!problem.empty()) return std::nullopt;
    return gun;
}
}  // namespace

std::optional<std::string> ShippedGunText(int n) {
    return Platform::Get().Assets().Load("JSON/Gun_" + std::to_string(n));
}

std::optional<std::string> PlayableShippedGunText(int n) {
    auto shipped = ShippedGunText(n);
    if (!shipped) {
        Log::Error(fmt::format("The shipped gun table JSON/Gun_{} is missing", n));
        return std::nullopt;
    }
    std::string problem;
    if (!PlayableGun(*shipped, problem)) {
        Log::Error(fmt::format("Content: JSON/Gun_{}: {}", n, problem));
        return std::nullopt;
    }
    return shipped;
}

std::string GunFilePath(int n) {
    return Platform::Get().Folders().Data().string() + "/Gun_" + std::to_string(n) + ".json";
}

std::optional<GunDetails> ReadGun(int n, bool writeMissing) {
    std::string path = GunFilePath(n);
    // A write still on its way to the disk holds what the file is about to be.
    std::optional<std::string> pending = FileWriter::Shared().Pending(path);
    if (pending || FileExists(path)) {
        std::string problem = "/: the file cannot be opened";
        if (auto text = pending ? pending : ReadTextFile(path))
            if (auto gun = PlayableGun(*text, problem)) return gun;
        // A damaged copy would otherwise stop every reader of this gun (or leave a gun that only
        // reloads); the shipped table replaces it (its upgrades are lost, which the log line says).
        Log::Error(fmt::format("The gun file {} cannot be read ({}); it is replaced by the shipped table", path, problem));
        writeMissing = true;
    }
    auto shipped = PlayableShippedGunText(n);
    if (!shipped) return std::nullopt;
    if (writeMissing) FileWriter::Shared().Write(path, *shipped);
    return GunDetails::FromJson(*shipped);
}

std::shared_future<bool> WriteGun(int n, const GunDetails& gun) {
    return FileWriter::Shared().Write(GunFilePath(n), gun.ToJson());
}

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
    loader->currGunDamage = Truncate(at(gun.UpgradeDamage, static_cast<float>(loader->currGunDamage)), kMaxGunDamage);
    loader->currGunRateFire = at(gun.UpgradeFireRate, loader->currGunRateFire);
    loader->currGunMagazineCount =
        Truncate(at(gun.UpgradeMagazine, static_cast<float>(loader->currGunMagazineCount)), kMaxMagazine);
}

}  // namespace parapet
