#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/Document.h"
#include "game/meta/MapVisit.h"

namespace parapet {

class Button;
class MainMenu;
class SceneObject;
class Slider;
class Territory;
class Text;

/// The territory map of the menu: twenty bases along a dotted route, the marker on the target
/// base with its label, reward icon and progress marks, the star bar that takes a few stars at
/// each level, and the building of a base when the player reaches its level (held or tapped),
/// followed by the base's reward panel (bases 1 to 10) or the marker's move to the next base.
/// The play control stays off until the target base is built.
class MapController : public Behaviour {
public:
    static inline MapController* instance = nullptr;

    Ref<MainMenu> mainMenu;
    Ref<SceneObject> markOBJ;
    Ref<Animator> markAnim;
    Ref<Text> markBaseText;
    Ref<SceneObject> markerBase;
    std::vector<Ref<SceneObject>> markProgress;
    std::vector<Ref<Animator>> markProgressFill;
    Ref<SceneObject> markProgressParent;
    Ref<SceneObject> powerUPParent;
    std::vector<Ref<SceneObject>> markBoosterOBJ;
    std::vector<Ref<SceneObject>> markTerritoryPos;
    std::vector<Ref<SceneObject>> camTerritoryPos;
    std::vector<Ref<Territory>> territory;
    std::vector<Ref<Animator>> dirtTerritory;
    std::vector<Ref<SceneObject>> dotTerritorys;
    std::vector<Ref<Animator>> dotLinesAnim;
    Ref<SceneObject> cameraMap;
    Ref<SceneObject> cameraPos;
    Ref<Button> playButton;
    Ref<Animator> playButtonAnim;
    Ref<Button> buildButton;
    Ref<Animator> buildButtonAnim;
    Ref<SceneObject> buildButtonEffect;
    /// The tap-to-build control.
    Ref<Button> buildTapButton;
    Ref<Button> armoryButtonOBJ;
    Ref<Button> mapButtonOBJ;
    Ref<Animator> armoryButtonAnim;
    Ref<SceneObject> buildHandTut;
    Ref<SceneObject> buildMaskTut;
    Ref<SceneObject> playHandTut;
    Ref<SceneObject> playMaskTut;
    Ref<Slider> buildSlider;
    Ref<Text> buildTitleText;
    Ref<Text> buildCoinCountText;
    Ref<Text> starCountText;
    Ref<SceneObject> coinBase;
    Ref<SceneObject> starBase;
    Ref<SceneObject> buildStar;
    Ref<Animator> coinFillBG;
    Ref<SceneObject> BuildToBaseCoinVFX;
    TemplateRef coinUiVFXPref;
    Ref<SceneObject> coinUIParant;
    Ref<SceneObject> buildCoinAnim;
    std::vector<Ref<SceneObject>> coins;
    Ref<SceneObject> baseCapturedOBJ;
    Ref<Text> baseCapturedText;
    Ref<SceneObject> thanksCard;
    Ref<SceneObject> boosterClamPanel;
    Ref<SceneObject> boosterClamButton1;
    Ref<SceneObject> boosterClamButton2;
    Ref<SceneObject> boosterNoClaimButton;
    Ref<Animator> boosterClaimAnim;
    /// The question asked before the start-over deletes all progress.
    Ref<SceneObject> startOverConfirm;
    std::vector<int> baseCoins;
    std::vector<int> sliderMinValues;
    std::vector<int> sliderMaxValues;
    std::vector<int> levelConsumeStar;

    // State.
    int _level = 0;
    int currTerritory = 0;
    bool IsBuildButtonEvent = false;
    bool IsBuilding = false;
    bool startBuild = false;
    bool buildingFinished = false;
    int buildState = 0;
    int subBuildState = 0;
    float buildTime = 0;
    float buildRate = 0.01f;
    float sliderMax = 0;
    float sliderFact = 0;
    int coinFact = 0;
    int startCoin = 0;
    /// The reward panel is closing and the marker moving on.
    bool closingPanel = false;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    void ShowHidePlay(bool stat);
    void ShowHideBuild(bool stat);
    void OnBuildButtonDown();
    void OnBuildButtonUp();
    void OnBuildTerritory();
    /// Asks before a start-over; OnStartOverTapped is the confirmation's answer.
    void AskStartOver();
    void CancelStartOver();
    void OnStartOverTapped();

    void OpenBoosterClaimPanel();
    void RewardButtonTapped();
    void Reward(int index);
    void HideBoosterClaimPanel();

    void ShowTutorial(int i);
    void HideTutorial();
    void InactiveButton();

    Routine SetMarker();
    Routine StarBuilder();
    Routine AfterBuild();
    Routine BuildTerritory();
    Routine CoinCounter();
    Routine AfterBooster();

private:
    void LayOut(const MapVisit& visit);
    void ShowMarks(int marks, int fills, int blink);
    void HideMarker();
    void ShowBuilt(int index);
    void SetStarBar(int value, int top);
    void StarModeForNextLevel();
    void HideClaimButtons();
    void RefreshCoins();
    void BuildStep(float dt);
    void CoinTick();
    void CameraToOverview(float seconds);
    void ShowEndCard();
    void MarkerTo(int index, float seconds);
    void TurnArmoryButton(bool on);
    int BaseCoins(int index) const;
    int TableAt(const std::vector<int>& table, int level) const;
};

}  // namespace parapet
