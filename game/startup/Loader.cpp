#include "game/startup/Loader.h"

#include <fmt/format.h>

#include <future>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "engine/store/FileWriter.h"
#include "engine/ui/Slider.h"
#include "game/startup/GunDetails.h"
#include "game/startup/RewardDispatch.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(Loader, t) {
    t.Field("adsEnabled", &Loader::adsEnabled)
        .Field("isTest", &Loader::isTest)
        .Field("LevelToTest", &Loader::LevelToTest)
        .Field("openTestLevel", &Loader::openTestLevel)
        .Required("loaderCanvas", &Loader::loaderCanvas)
        .Required("sliderLoader", &Loader::sliderLoader)
        .Required("internetPopUp", &Loader::internetPopUp)
        .Required("assetLoadErrorPopUp", &Loader::assetLoadErrorPopUp)
        .Field("_adUnitId", &Loader::_adUnitId)
        .State("currLevel", &Loader::currLevel)
        .State("coinCount", &Loader::coinCount)
        .State("starCount", &Loader::starCount)
        .State("audioStat", &Loader::audioStat)
        .State("gunType", &Loader::gunType)
        .State("granadeCount", &Loader::granadeCount)
        .State("rpgCount", &Loader::rpgCount)
        .State("droneCount", &Loader::droneCount)
        .State("fighterCount", &Loader::fighterCount)
        .State("ammoCount", &Loader::ammoCount)
        .State("currGunMagazineCount", &Loader::currGunMagazineCount)
        .State("currGunDamage", &Loader::currGunDamage)
        .State("currGunRateFire", &Loader::currGunRateFire)
        .State("selectedBoosterType", &Loader::selectedBoosterType)
        .State("granadeClaimed", &Loader::granadeClaimed)
        .State("rpgClaimed", &Loader::rpgClaimed)
        .State("droneClaimed", &Loader::droneClaimed)
        .State("ammoClaimed", &Loader::ammoClaimed)
        .State("FirstLaunch", &Loader::FirstLaunch)
        .Field("showBoosterPanel", &Loader::showBoosterPanel)
        .Field("IsHalvaneEnabled", &Loader::IsHalvaneEnabled)
        .State("rewardString", &Loader::rewardString)
        .Method("OnLoadLevel", &Loader::OnLoadLevel)
        .Method("OnMainMenu", &Loader::OnMainMenu)
        .Method("OnTapConnection", &Loader::OnTapConnection)
        .Method("OnTapAssetLoader", &Loader::OnTapAssetLoader)
        .Method("StartOverGame", &Loader::StartOverGame)
        .Method("ShowRewardedAd", &Loader::ShowRewardedAd);
}

namespace {
SettingsStore& Store() { return Platform::Get().Store(); }
Services& Outside() { return Platform::Get().Outside(); }
std::string LevelText(int level) { return "Level" + std::to_string(level); }
}  // namespace

int Loader::LevelSlot(int level) {
    if (level <= 30) return level;
    int r = level % 30;
    if (r == 0) return 30;
    if (r <= 10) return r + 10;
    return r;
}

int Loader::LevelSceneIndex(int level) {
    int r = level % 30;
    if (r == 0) return 31;
    return r + 1 + (r <= 10 && level >= 31 ? 10 : 0);
}

void Loader::OnCreate() {
    instance = this;
    gameObject().Root()->keepAcrossScenes = true;

    // A fresh install and every update start from empty progress.
    const std::string version = Device::AppVersion();
    auto stored = Store().Get(Keys::kVersion);
    if (stored && stored->kind != StoredValue::Kind::String) {
        // A damaged version says nothing about an update; wiping the progress for it would lose
        // everything the player has.
        Log::Warning(fmt::format("The stored version is not a text ({}); progress is kept and the version rewritten",
                                 stored->kind == StoredValue::Kind::Int ? "an int" : stored->problem));
    } else if (!stored || stored->text != version) {
        Outside().downloadCache.Clear();
        Store().DeleteAll();
    }
    Store().SetString(Keys::kVersion, version);

    Outside().ads.Initialize([] { Log::Debug("Ads SDK initialised"); });
    LoadRewardedAd();

    Ref<Loader> self(this);
    Outside().analytics.Events().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        Loader* loader = self.Get();
        if (!loader) return;
        if (status == DependencyStatus::Available) {
            Log::Info("Event analytics dependencies resolved; the service is ready");
            loader->IsHalvaneEnabled = true;
            Outside().analytics.Events().SetAnalyticsCollectionEnabled(true);
            loader->LoadData();
        } else {
            Log::Error(fmt::format("Could not resolve all event analytics dependencies: {}", DependencyStatusName(status)));
        }
    });

    SocialSdk& social = Outside().analytics.Social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        social.Init([self] {
            if (Loader* loader = self.Get()) loader->InitCallback();
        }, [](bool) {});

    CheckConnection();
}

void Loader::OnFirstFrame() { Outside().analytics.Progression().Initialize(); }

void Loader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Loader::InitCallback() {
    SocialSdk& social = Outside().analytics.Social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        Log::Info("Failed to initialise the social SDK");
}

void Loader::LoadData() {
    SettingsStore& store = Store();
    // A level below 1 cannot be played (it has no scene); like 0 it reads as level 1.
    // A value that is not an int (a text, or a number beyond the int range) reads as the key's
    // default; the store logs it.
    const int level = store.GetInt(Keys::kLevel, 0);
    if (level >= 1) {
        currLevel = level;
    } else {
        currLevel = 1;
        store.SetInt(Keys::kLevel, 1);
    }
    if (store.HasKey(Keys::kCoin)) {
        coinCount = store.GetInt(Keys::kCoin, 500);
    } else {
        coinCount = 500;
        store.SetInt(Keys::kCoin, 500);
    }
    if (const int stars = store.GetInt(Keys::kStar, 0); stars > 0) {
        starCount = stars;
    } else {
        starCount = 0;
        store.SetInt(Keys::kStar, 0);
    }
    gunType = store.GetInt(Keys::kGunType, 0);
    granadeCount = store.GetInt(Keys::kGrenadeCount, 0);
    rpgCount = store.GetInt(Keys::kRPGCount, 0);
    droneCount = store.GetInt(Keys::kDroneCount, 0);
    ammoCount = store.GetInt(Keys::kAmmoCount, 0);
    // Unlock flags are only ever set here, never cleared.
    if (store.GetInt(Keys::kGranade) == 1) granadeClaimed = true;
    if (store.GetInt(Keys::kRPG) == 1) rpgClaimed = true;
    if (store.GetInt(Keys::kDrone) == 1) droneClaimed = true;
    if (store.GetInt(Keys::kAmmo) == 1) ammoClaimed = true;

    if (store.GetInt(Keys::kLoadGun) == 0) StartRoutine(LoadGunDetails());

    // A stored gun outside the tables falls back to the starting gun rather than to no stats.
    int gun = gunType >= 0 && gunType < kGunTableCount ? gunType : 0;
    if (auto record = ReadGun(gun, true)) ApplyGun(*record);

    if (isTest) currLevel = LevelToTest;

    if (currLevel < 5 || (isTest && openTestLevel))
        OnLoadLevel();
    else
        StartRoutine(LoadMainMenu());
}

Routine Loader::LoadGunDetails() {
    // The copies are written on the file writer's thread; the frames go on meanwhile.
    bool all = true;
    std::vector<std::shared_future<bool>> copies;
    for (int n = 0; n < kGunTableCount; ++n) {
        // A missing or broken table is never copied (logged), and a copy that could not be
        // written counts as not made; "LoadGun" then stays unset, so the copy runs again at the
        // next start.
        if (auto text = PlayableShippedGunText(n))
            copies.push_back(FileWriter::Shared().Write(GunFilePath(n), *std::move(text)));
        else
            all = false;
    }
    // "LoadGun" is stored on the tenth frame at the soonest, and only once every copy is on disk.
    // A run on a simulated clock (headless, screenshots) waits for the copies there, so that its
    // trace never depends on the disk; a player's run looks again each frame.
    for (int frame = 1; frame < kGunTableCount; ++frame) co_await NextFrame();
    for (const auto& copy : copies) {
        while (!FileWriter::Finished(copy)) co_await NextFrame();
        if (!copy.get()) all = false;
    }
    if (all) Store().SetInt(Keys::kLoadGun, 1);
}

void Loader::OnLoadLevel() {
    EnableLoaderCanvas(true);
    SetLoadingBar(0);
    world().Scenes().LoadScene(LevelSceneIndex(currLevel));
}

void Loader::SetLoadingBar(float value) {
    if (sliderLoader) sliderLoader->SetValue(value);
}

void Loader::OnMainMenu() { StartRoutine(LoadMainMenu()); }

Routine Loader::LoadMainMenu() {
    EnableLoaderCanvas(true);
    co_await EndOfFrame();
    world().Scenes().LoadScene(1);
}

void Loader::EnableLoaderCanvas(bool stat) {
    if (loaderCanvas) loaderCanvas->SetActive(stat);
}

void Loader::CheckConnection() {
    if (!Outside().device.InternetReachable() && internetPopUp) internetPopUp->SetActive(true);
}

void Loader::OnTapConnection() {
    if (internetPopUp) internetPopUp->SetActive(false);
    Schedule("CheckConnection", 1.0f, [this] { CheckConnection(); });
}

void Loader::AssetLoaderError() {
    if (assetLoadErrorPopUp) assetLoadErrorPopUp->SetActive(true);
}

void Loader::OnTapAssetLoader() {
    if (assetLoadErrorPopUp) assetLoadErrorPopUp->SetActive(false);
    if (currLevel < 5)
        OnLoadLevel();
    else
        StartRoutine(LoadMainMenu());
}

void Loader::StartOverGame() {
    // The store was emptied, "version" with it; writing it again keeps the next start from
    // taking this for a new install and wiping the progress made after the start-over.
    Store().SetString(Keys::kVersion, Device::AppVersion());
    LoadData();
}

void Loader::LoadRewardedAd() {
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    Log::Debug("Loading the rewarded ad.");
    Ref<Loader> self(this);
    Outside().ads.LoadRewardedAd(_adUnitId, AdRequest{}, [self](std::optional<RewardedAd> ad, std::optional<AdError> error) {
        Loader* loader = self.Get();
        if (!ad || error) {
            Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->Text() : std::string()));
            return;
        }
        Log::Debug("Rewarded ad loaded with response : " + ad->ResponseInfoText());
        if (loader) loader->_rewardedAd = std::move(ad);
    });
}

void Loader::ShowRewardedAd() { DispatchReward(rewardString); }

void Loader::OnApplicationPause(bool paused) {
    if (paused) return;
    SocialSdk& social = Outside().analytics.Social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        social.Init([] { Platform::Get().Outside().analytics.Social().ActivateApp(); });
}

void Loader::OnApplicationFocus(bool focused) {
    if (focused) return;
    std::string t = LevelText(currLevel);
    Outside().analytics.Progression().AddDesignEvent("app_focus_out_" + t);
    Outside().analytics.Events().LogEvent("app_focus_out" + t);
}

void Loader::OnApplicationQuit() {
    std::string t = LevelText(currLevel);
    Outside().analytics.Progression().AddDesignEvent("app_focus_out_" + t);
    Outside().analytics.Events().LogEvent("app_quit" + t);
}

}  // namespace parapet
