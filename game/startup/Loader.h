#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/AdsSdk.h"

namespace parapet {

class SceneObject;
class Slider;

/// The entry point of the game's own logic, in the start scene. It survives every scene change
/// (with its loading screen and pop-ups), wipes the store on a new app version, starts the outside
/// services, loads the progress and the equipped gun, and routes to a level scene or the menu.
/// Every other part reaches the progress and the routing through Loader::instance.
class Loader : public Behaviour {
public:
    static inline Loader* instance = nullptr;

    // Progress (loaded from the settings store by LoadData).
    int currLevel = 1;
    int coinCount = 0;
    int starCount = 0;
    int audioStat = 1;  ///< 1 = sound on; changed by the battle's mute button, not stored
    int gunType = 0;
    int granadeCount = 0;
    int rpgCount = 0;
    int droneCount = 0;
    int fighterCount = 0;
    int ammoCount = 0;
    int currGunMagazineCount = 30;
    int currGunDamage = 8;
    int selectedBoosterType = -1;
    float currGunRateFire = 0.2f;
    bool adsEnabled = false;
    bool granadeClaimed = false;
    bool rpgClaimed = false;
    bool droneClaimed = false;
    bool ammoClaimed = false;
    bool FirstLaunch = false;
    bool showBoosterPanel = false;
    bool IsHalvaneEnabled = false;
    std::string rewardString;
    bool isTest = false;
    int LevelToTest = 1;
    /// The developer's level choice (`--level`) opens that level's battle instead of the menu.
    bool openTestLevel = false;
    Ref<SceneObject> loaderCanvas;
    Ref<Slider> sliderLoader;
    Ref<SceneObject> internetPopUp;
    Ref<SceneObject> assetLoadErrorPopUp;
    std::string _adUnitId = "parapet-rewarded-default";
    std::optional<RewardedAd> _rewardedAd;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    /// Loads the progress and routes: levels 1 to 4 straight to their scene, from 5 the menu.
    void LoadData();
    /// Shows the loading screen with the bar at 0 and loads the scene of currLevel.
    void OnLoadLevel();
    void OnMainMenu();
    Routine LoadMainMenu();
    void EnableLoaderCanvas(bool stat);
    void CheckConnection();
    void OnTapConnection();
    void AssetLoaderError();
    void OnTapAssetLoader();
    /// After the map's start-over emptied the store: loads the progress again.
    void StartOverGame();
    void InitCallback();
    void LoadRewardedAd();
    /// Grants the reward of rewardString at once through the dispatch table.
    void ShowRewardedAd();
    /// Copies the ten shipped gun tables to the data folder off the frame thread, then stores
    /// "LoadGun" = 1 once all are written, on the tenth frame or later.
    Routine LoadGunDetails();

    /// Sets the loading screen's progress bar (0 to 1).
    void SetLoadingBar(float value);

    // App lifecycle.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit();

    /// The level slot (1 to 30) whose scene and content a level plays.
    static int LevelSlot(int level);
    /// The build index of the scene of `level`, computed as the loader does.
    static int LevelSceneIndex(int level);
};

}  // namespace parapet
