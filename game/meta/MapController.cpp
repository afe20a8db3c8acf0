/*
 * Runs the territory map: it places the marker for the current level, spends stars on the progress
 * bar and plays the construction of a base. OnFirstFrame starts SetMarker, which follows the plan
 * from PlanVisit to show progress, the end card or a base ready to build. A hold then drives
 * OnFrame through BuildStep and CoinTick into AfterBuild, while OnBuildTerritory plays a build as
 * one timed routine. Both ways share currTerritory, startBuild and buildingFinished. currTerritory
 * counts from 0, whereas MapVisit::base and the stored territory keys count from 1.
 */
#include "game/meta/MapController.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/meta/BoosterWarningControl.h"
#include "game/meta/MainMenu.h"
#include "game/meta/Territory.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(MapController, t) {
    t.Field("mainMenu", &MapController::mainMenu)
        .Field("markOBJ", &MapController::markOBJ)
        .Field("markAnim", &MapController::markAnim)
        .Field("markBaseText", &MapController::markBaseText)
        .Field("markerBase", &MapController::markerBase)
        .Field("markProgress", &MapController::markProgress)
        .Field("markProgressFill", &MapController::markProgressFill)
        .Field("markProgressParent", &MapController::markProgressParent)
        .Field("powerUPParent", &MapController::powerUPParent)
        .Field("markBoosterOBJ", &MapController::markBoosterOBJ)
        .Field("markTerritoryPos", &MapController::markTerritoryPos)
        .Field("camTerritoryPos", &MapController::camTerritoryPos)
        .Field("territory", &MapController::territory)
        .Field("dirtTerritory", &MapController::dirtTerritory)
        .Field("dotTerritorys", &MapController::dotTerritorys)
        .Field("dotLinesAnim", &MapController::dotLinesAnim)
        .Field("cameraMap", &MapController::cameraMap)
        .Field("cameraPos", &MapController::cameraPos)
        .Field("playButton", &MapController::playButton)
        .Field("playButtonAnim", &MapController::playButtonAnim)
        .Field("buildButton", &MapController::buildButton)
        .Field("buildButtonAnim", &MapController::buildButtonAnim)
        .Field("buildButtonEffect", &MapController::buildButtonEffect)
        .Field("buildTapButton", &MapController::buildTapButton)
        .Field("armoryButtonOBJ", &MapController::armoryButtonOBJ)
        .Field("mapButtonOBJ", &MapController::mapButtonOBJ)
        .Field("armoryButtonAnim", &MapController::armoryButtonAnim)
        .Field("buildHandTut", &MapController::buildHandTut)
        .Field("buildMaskTut", &MapController::buildMaskTut)
        .Field("playHandTut", &MapController::playHandTut)
        .Field("playMaskTut", &MapController::playMaskTut)
        .Field("buildSlider", &MapController::buildSlider)
        .Field("buildTitleText", &MapController::buildTitleText)
        .Field("buildCoinCountText", &MapController::buildCoinCountText)
        .Field("starCountText", &MapController::starCountText)
        .Field("coinBase", &MapController::coinBase)
        .Field("starBase", &MapController::starBase)
        .Field("buildStar", &MapController::buildStar)
        .Field("coinFillBG", &MapController::coinFillBG)
        .Field("BuildToBaseCoinVFX", &MapController::BuildToBaseCoinVFX)
        .Field("coinUiVFXPref", &MapController::coinUiVFXPref)
        .Field("coinUIParant", &MapController::coinUIParant)
        .Field("buildCoinAnim", &MapController::buildCoinAnim)
        .Field("coins", &MapController::coins)
        .Field("baseCapturedOBJ", &MapController::baseCapturedOBJ)
        .Field("baseCapturedText", &MapController::baseCapturedText)
        .Field("thanksCard", &MapController::thanksCard)
        .Field("boosterClamPanel", &MapController::boosterClamPanel)
        .Field("boosterClamButton1", &MapController::boosterClamButton1)
        .Field("boosterClamButton2", &MapController::boosterClamButton2)
        .Field("boosterNoClaimButton", &MapController::boosterNoClaimButton)
        .Field("boosterClaimAnim", &MapController::boosterClaimAnim)
        .Field("startOverConfirm", &MapController::startOverConfirm)
        .Field("baseCoins", &MapController::baseCoins)
        .Field("sliderMinValues", &MapController::sliderMinValues)
        .Field("sliderMaxValues", &MapController::sliderMaxValues)
        .Field("levelConsumeStar", &MapController::levelConsumeStar)
        .Field("_level", &MapController::_level)
        .Field("currTerritory", &MapController::currTerritory)
        .Field("IsBuildButtonEvent", &MapController::IsBuildButtonEvent)
        .Field("IsBuilding", &MapController::IsBuilding)
        .Field("startBuild", &MapController::startBuild)
        .Field("buildingFinished", &MapController::buildingFinished)
        .Field("buildState", &MapController::buildState)
        .Field("subBuildState", &MapController::subBuildState)
        .Method("OnBuildButtonDown", &MapController::OnBuildButtonDown)
        .Method("OnBuildButtonUp", &MapController::OnBuildButtonUp)
        .Method("OnBuildTerritory", &MapController::OnBuildTerritory)
        .Method("AskStartOver", &MapController::AskStartOver)
        .Method("CancelStartOver", &MapController::CancelStartOver)
        .Method("OnStartOverTapped", &MapController::OnStartOverTapped)
        .Method("RewardButtonTapped", &MapController::RewardButtonTapped)
        .Method("Reward", &MapController::Reward)
        .Method("HideBoosterClaimPanel", &MapController::HideBoosterClaimPanel);
}

namespace {

using hud::Show;
using hud::ShowAll;

constexpr int kMapTutorial = 0;
constexpr int kArmoryTutorial = 1;
constexpr int kPieces = 6;
constexpr float kBareGroundTime = 1.0f;
constexpr float kPieceTime = 0.2f;
constexpr float kCoinTickInterval = 0.1f;
// The price is spread over 30 ticks, but a hold is over after about 22 of them: 1.0 s of bare
// ground and six steps of 0.2 s, at one tick per 0.1 s. AfterBuild drains the rest of the bar and
// settles the exact price.
constexpr int kCoinTicksPerBuild = 30;
constexpr int kStarSteps = 50;
constexpr int kLastPlayableLevel = 160;
constexpr int kLastRewardLevel = 61;

bool HasStore() { return Platform::Exists(); }
// Call this after HasStore() has returned true. StoredInt makes that check for its callers and
// returns the fallback when there is no platform.
SettingsStore& Store() { return Platform::Get().Store(); }
int StoredInt(const std::string& key, int fallback = 0) { return HasStore() ? Store().GetInt(key, fallback) : fallback; }
int TutorialStage() { return StoredInt(Keys::kMapTut); }
std::string TerritoryKey(int base) { return "Territory_" + std::to_string(base); }

// This helper and the ones below do nothing when the reference resolves to no object, so the
// routines can run on without testing each one.
void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->interactable = on;
}
void Trigger(const Ref<Animator>& anim, std::string_view name) {
    if (Animator* a = anim.Get()) a->SetTrigger(name);
}
void ShowObjectOf(const Ref<Animator>& anim, bool on) {
    if (Animator* a = anim.Get()) a->gameObject().SetActive(on);
}
void EnableAnimator(const Ref<Animator>& anim, bool on) {
    if (Animator* a = anim.Get()) a->SetEnabled(on);
}
void HideLoading() {
    if (Loader::instance) Loader::instance->EnableLoaderCanvas(false);
}
std::string StarText(int value, int top) { return std::to_string(value) + "/" + std::to_string(top); }

}  // namespace

// Pads to two digits: 7 gives "BASE 07" and 12 gives "BASE 12".
std::string BaseLabel(int base) { return base <= 10 ? fmt::format("BASE {:02}", base) : fmt::format("BASE {}", base); }

void MapController::OnCreate() { instance = this; }

void MapController::OnDestroy() {
    // The pointer is cleared only while it still names this object; if another map has registered
    // itself in the meantime, its entry must survive.
    if (instance == this) instance = nullptr;
}

void MapController::OnFirstFrame() {
    instance = this;
    // The stage is written only when the key is absent, so a returning player keeps the stage
    // already reached.
    if (HasStore() && !Store().HasKey(Keys::kMapTut)) Store().SetInt(Keys::kMapTut, kMapTutorial);
    StartRoutine(SetMarker());
}

// The index counts from 0. One outside the list costs 0 coins, which covers the position after the
// last base.
int MapController::BaseCoins(int index) const {
    return index >= 0 && static_cast<size_t>(index) < baseCoins.size() ? baseCoins[static_cast<size_t>(index)] : 0;
}

int MapController::TableAt(const std::vector<int>& table, int level) const {
    // The empty table is handled first because the clamp below needs an upper bound of at least 0.
    // With three entries, level 5 reads entry 2 and level -1 reads entry 0, so levels past the end
    // repeat the last entry.
    if (table.empty()) return 0;
    return table[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1))];
}

void MapController::RefreshCoins() {
    if (MainMenu* m = mainMenu.Get()) m->CoinCounter();
}

void MapController::TurnArmoryButton(bool on) { SetInteractable(armoryButtonOBJ, on); }

void MapController::ShowHidePlay(bool stat) {
    SetInteractable(playButton, stat);
    Trigger(playButtonAnim, stat ? "Active" : "Deactive");
    if (stat && BoosterWarningControl::instance) BoosterWarningControl::instance->Init();
}

// Build and armory exclude each other: offering the build locks the armory button, and withdrawing
// it unlocks the armory again. IsBuildButtonEvent moves along with the buttons, because both build
// handlers test it rather than the button state.
void MapController::ShowHideBuild(bool stat) {
    SetInteractable(buildButton, stat);
    SetInteractable(buildTapButton, stat);
    IsBuildButtonEvent = stat;
    SetInteractable(armoryButtonOBJ, !stat);
}

// Shows the first `marks` marks and the first `fills` fillings, and lets the filling at index
// `blink` blink; -1 blinks none. ShowMarks(10, 1, 0) gives ten marks with the first one filled and
// blinking.
void MapController::ShowMarks(int marks, int fills, int blink) {
    for (size_t i = 0; i < markProgress.size(); ++i) Show(markProgress[i], static_cast<int>(i) < marks);
    for (size_t i = 0; i < markProgressFill.size(); ++i) {
        ShowObjectOf(markProgressFill[i], static_cast<int>(i) < fills);
        battle::AnimBool(markProgressFill[i], "Blink", static_cast<int>(i) == blink);
    }
}

void MapController::HideMarker() {
    ShowAll(markBoosterOBJ, false);
    ShowMarks(0, 0, -1);
}

// Puts a base straight into its finished look without playing the build. The territory's
// animations are disabled before its object is activated, and the flag's animator before the flag
// is shown, so that neither starts to play on appearing.
void MapController::ShowBuilt(int j) {
    ShowObjectOf(battle::At(dotLinesAnim, j), false);
    Show(battle::At(dotTerritorys, j), false);
    ShowObjectOf(battle::At(dirtTerritory, j), false);
    if (Territory* t = battle::At(territory, j).Get()) {
        t->DisableAnimations();
        t->gameObject().SetActive(true);
        EnableAnimator(t->flagAnim, false);
        ShowObjectOf(t->flagAnim, true);
    }
}

void MapController::LayOut(const MapVisit& visit) {
    // For base 4, k is 3: the marker stands at position 3 and bases 0 to 2 are drawn as built. The
    // min calls below keep a base number beyond kBaseCount on the last position and within the
    // list of bases.
    const int k = visit.base - 1;
    if (SceneObject* mark = markOBJ.Get())
        if (SceneObject* pos = battle::At(markTerritoryPos, std::min(k, kBaseCount - 1)).Get())
            mark->transform.SetPosition(pos->transform.Position());
    hud::SetText(markBaseText, BaseLabel(visit.base));
    Show(battle::At(markBoosterOBJ, visit.rewardIcon), true);
    for (int j = 0; j < std::min(k, kBaseCount); ++j) ShowBuilt(j);
    hud::SetText(buildCoinCountText, std::to_string(BaseCoins(k)));
}

void MapController::SetStarBar(int value, int top) {
    if (Slider* s = buildSlider.Get()) {
        // The limit goes in before the value, so the value is not set against the range of the
        // previous level.
        s->maxValue = static_cast<float>(top);
        s->SetValue(static_cast<float>(value));
    }
    hud::SetText(starCountText, StarText(value, top));
}

void MapController::StarModeForNextLevel() {
    SetStarBar(TableAt(sliderMinValues, _level + 1), TableAt(sliderMaxValues, _level + 1));
}

// Draws the map for the Loader's current level and opens the buttons that fit it. The play, build
// and armory buttons are locked first, and each branch opens its own after its animations, so a
// tap cannot cut into them. The other cases leave with co_return; only Build continues below the
// switch. Without a Loader there is no level to draw, and the routine ends before changing
// anything.
Routine MapController::SetMarker() {
    Loader* loader = Loader::instance;
    if (!loader) co_return;
    _level = loader->currLevel;
    battle::AnimBool(markAnim, "MarkIdle", true);
    // Gives each base a stored state of 0 unless it has one already. The value 1, tested below,
    // means captured.
    if (HasStore())
        for (int i = 1; i <= kBaseCount; ++i)
            if (!Store().HasKey(TerritoryKey(i))) Store().SetInt(TerritoryKey(i), 0);
    ShowHidePlay(false);
    ShowHideBuild(false);
    // Has to follow ShowHideBuild(false), which unlocks the armory button.
    TurnArmoryButton(false);
    ShowAll(markBoosterOBJ, false);

    const MapVisit visit = PlanVisit(_level, [](int base) { return StoredInt(TerritoryKey(base)) == 1; });
    switch (visit.kind) {
    case MapVisit::Kind::None:
        co_return;
    case MapVisit::Kind::EndCard:
        LayOut(visit);
        HideMarker();
        // Has to follow LayOut, which writes a base number into the marker label that ShowEndCard
        // then replaces.
        ShowEndCard();
        ShowHidePlay(false);
        ShowHideBuild(false);
        HideLoading();
        TurnArmoryButton(true);
        co_return;
    case MapVisit::Kind::Progress:
        LayOut(visit);
        ShowMarks(visit.marks, visit.fills, visit.blink);
        if (visit.firstBracket) {
            // Both Progress branches wait for StarBuilder before they enable play, so a battle
            // cannot begin while stars are still being taken off.
            co_await StarBuilder();
            co_await EndOfFrame();
            HideLoading();
            // At this stage the main menu is pointing at the armory tab, so play stays locked and
            // the daily reward is not checked.
            if (TutorialStage() == kArmoryTutorial) {
                ShowHidePlay(false);
            } else {
                ShowHidePlay(true);
                if (MainMenu* m = mainMenu.Get()) m->CheckRewardAvailable();
            }
            TurnArmoryButton(true);
        } else {
            co_await EndOfFrame();
            HideLoading();
            co_await StarBuilder();
            ShowHidePlay(true);
            co_await Wait(1.0f);
            if (MainMenu* m = mainMenu.Get()) m->CheckRewardAvailable();
            TurnArmoryButton(true);
        }
        co_return;
    case MapVisit::Kind::Build:
        break;
    }

    const int k = visit.base - 1;
    // The build tutorial can appear at the first base, so its overlays start hidden.
    // InactiveButton also locks the map tab, which ShowHideBuild does not touch.
    if (visit.base == 1) {
        HideTutorial();
        InactiveButton();
    }
    currTerritory = k;
    LayOut(visit);
    ShowMarks(visit.marks, visit.fills, -1);
    if (visit.base == 3) co_await EndOfFrame();
    HideLoading();
    if (visit.base >= 7) co_await Wait(0.5f);
    co_await StarBuilder();

    hud::SetText(buildTitleText, "HOLD TO BUILD");
    // From here the bar shows what is left to pay instead of the stars gathered. It starts full
    // and keeps the star range as its scale, which is why the drain per tick is worked out from
    // maxValue and not from the price.
    if (Slider* s = buildSlider.Get()) s->SetValue(s->maxValue);
    Show(coinBase, true);
    Show(starBase, false);
    // Fills the last visible mark: with ten marks that is index 9.
    ShowObjectOf(battle::At(markProgressFill, visit.marks - 1), true);
    co_await EndOfFrame();

    battle::AnimBool(markAnim, "MarkIdle", false);
    Trigger(markAnim, "MarkComplete");
    if (SceneObject* cam = cameraMap.Get())
        if (SceneObject* to = battle::At(camTerritoryPos, k).Get())
            Tweens::Move(*cam, to->transform.Position(), 0.2f).SetEase(Ease::Linear);
    // Outlasts the 0.2 s camera move, so the build button opens after the camera has reached the
    // base.
    co_await Wait(0.3f);

    currTerritory = k;
    ShowHideBuild(true);
    // Has to follow ShowHideBuild(true): the tutorial locks play, armory and map again and leaves
    // the build button open, with IsBuildButtonEvent still raised.
    if (visit.base == 1 && TutorialStage() == kMapTutorial) ShowTutorial(0);
}

// Moves the stars this level consumes from the player's balance to the bar, once per level. The
// key "StarLevel_" plus the level records that it is done; a later visit finds it set and goes
// straight to the bar of the next level without spending anything.
Routine MapController::StarBuilder() {
    Show(coinBase, false);
    Show(starBase, true);
    const int L = _level;
    const std::string key = "StarLevel_" + std::to_string(L);
    if (StoredInt(key) != 0) {
        StarModeForNextLevel();
        co_return;
    }
    const int top = TableAt(sliderMaxValues, L);
    int shown = TableAt(sliderMinValues, L);
    SetStarBar(shown, top);
    Show(buildStar, true);
    co_await Wait(0.8f);

    battle::AnimBool(buildButtonAnim, "Claim", true);
    Show(buildButtonEffect, true);
    const int n = TableAt(levelConsumeStar, L);
    for (int i = 0; i < kStarSteps; ++i) {
        // Fifty slices add up to n. With a minimum of 4 and n = 3, each step adds 0.06 and the bar
        // ends at 7, while the label counts 5, 6, 7 in whole stars during the first three steps.
        if (Slider* s = buildSlider.Get()) s->SetValue(s->Value() + static_cast<float>(n) / kStarSteps);
        if (i < n) {
            if (Loader* loader = Loader::instance) {
                loader->starCount = std::max(0, loader->starCount - 1);
                hud::StoreInt(Keys::kStar, loader->starCount);
            }
            if (MainMenu* m = mainMenu.Get()) m->StarCounter();
            ++shown;
            hud::SetText(starCountText, StarText(shown, top));
            co_await Wait(0.01f);
            battle::Vibrate(30);
        }
    }
    Show(buildStar, false);
    Show(buildButtonEffect, false);
    hud::StoreInt(key, 1);
    battle::AnimBool(buildButtonAnim, "Claim", false);
}

// Starts or resumes the hold build. The first press fixes the drain per tick, remembers the
// balance and clears the marker away. Later presses skip that part because startBuild is set, and
// go on from the stage and time at which the button was released.
void MapController::OnBuildButtonDown() {
    if (!IsBuildButtonEvent) return;
    const int k = currTerritory;
    if (!startBuild) {
        Slider* slider = buildSlider.Get();
        sliderMax = slider ? slider->maxValue : 0;
        sliderFact = sliderMax / kCoinTicksPerBuild;
        // Whole-number division: a price of 500 gives 16 coins a tick. The lost remainder does no
        // harm, because AfterBuild works out the final balance from startCoin.
        coinFact = BaseCoins(k) / kCoinTicksPerBuild;
        startCoin = Loader::instance ? Loader::instance->coinCount : 0;
        Show(BuildToBaseCoinVFX, true);
        ShowObjectOf(coinFillBG, true);
        Trigger(markAnim, "MarkDisappear");
        Show(markProgressParent, false);
        Show(markerBase, false);
        EnableAnimator(battle::At(dotLinesAnim, k), true);
        Show(battle::At(dotTerritorys, k), false);
        buildState = 0;
        buildTime = 0;
        if (TutorialStage() == kMapTutorial) HideTutorial();
        // Keeps the single-tap build from being started while a hold build is under way.
        SetInteractable(buildTapButton, false);
        startBuild = true;
    }
    if (!buildingFinished) {
        if (buildState == 0) EnableAnimator(battle::At(dirtTerritory, k), true);
        battle::AnimBool(buildButtonAnim, "Claim", true);
        IsBuilding = true;
    }
    Analytics::SendPaired("Build");
}

// Letting go pauses the build. Neither the stage nor the coins already ticked off are rolled back.
void MapController::OnBuildButtonUp() {
    battle::AnimBool(buildButtonAnim, "Claim", false);
    IsBuilding = false;
}

void MapController::OnFrame() {
    if (!IsBuilding || buildingFinished) return;
    BuildStep(world().clock.deltaTime);
    CoinTick();
}

// Advances the build by at most one step per call, so a slow frame delays a piece but does not
// skip it. State 0 is bare ground, state 1 adds the pieces and the flag, state 2 is finished. In
// held time, piece 0 appears after about 1.0 s, pieces 1 to 5 from 1.2 s to 2.0 s and the flag at
// 2.2 s; the following call starts AfterBuild.
void MapController::BuildStep(float dt) {
    Territory* base = battle::At(territory, currTerritory).Get();
    buildTime += dt;
    if (buildState == 0) {
        if (buildTime <= kBareGroundTime) return;
        buildTime = 0;
        if (base) {
            // The pieces are hidden before the territory object is activated, so the base comes up
            // empty instead of complete.
            base->DisableObjects();
            base->gameObject().SetActive(true);
            ShowObjectOf(battle::At(base->anim, 0), true);
        }
        buildState = 1;
        subBuildState = 0;
        return;
    }
    if (buildState != 1) return;
    if (subBuildState < kPieces - 1) {
        if (buildTime <= kPieceTime) return;
        if (base) ShowObjectOf(battle::At(base->anim, subBuildState + 1), true);
        buildTime = 0;
        ++subBuildState;
    } else if (subBuildState == kPieces - 1) {
        if (buildTime <= kPieceTime) return;
        if (base) ShowObjectOf(base->flagAnim, true);
        hud::SetText(baseCapturedText, "BASE " + std::to_string(currTerritory + 1) + " CAPTURED");
        buildTime = 0;
        // One past the flag step: the next call takes the last branch, which closes the build.
        subBuildState = kPieces;
    } else {
        buildTime = 0;
        buildState = 2;
        buildingFinished = true;
        StartRoutine(AfterBuild());
    }
}

void MapController::CoinTick() {
    const double now = world().clock.time;
    // buildRate is the clock time up to which no tick is due, so payment runs every 0.1 s or so
    // whatever the frame rate.
    if (buildRate >= now) return;
    Slider* slider = buildSlider.Get();
    if (slider) slider->SetValue(slider->Value() - sliderFact);
    if (!coinUiVFXPref.Empty()) Instantiate(coinUiVFXPref, coinUIParant.Get());
    buildRate = static_cast<float>(now) + kCoinTickInterval;
    // This lowers the running balance for display and does not store it. The stored coins change
    // in AfterBuild, once the build is complete.
    if (Loader* loader = Loader::instance) loader->coinCount = std::max(0, loader->coinCount - coinFact);
    RefreshCoins();
    battle::Vibrate(100);
    // Repeated subtraction leaves small float remainders, so a nearly empty bar is set to exactly
    // 0.
    if (slider && slider->Value() < 0.01f) slider->SetValue(0);
}

Routine MapController::AfterBuild() {
    const int k = currTerritory;
    // Empties what the ticks left over, one tick's worth per frame. After 22 of 30 ticks, the
    // remaining 8 take about eight frames.
    while (buildSlider && buildSlider->Value() > 0.01f) {
        buildSlider->SetValue(buildSlider->Value() - sliderFact);
        co_await EndOfFrame();
    }
    if (Slider* s = buildSlider.Get()) s->SetValue(0);
    if (Loader* loader = Loader::instance) {
        // Worked out from the balance at the first press, not from the ticks: 1200 coins and a
        // price of 500 leave 700, however many ticks ran.
        loader->coinCount = std::max(0, startCoin - BaseCoins(k));
        hud::StoreInt(Keys::kCoin, loader->coinCount);
    }
    RefreshCoins();
    ShowObjectOf(battle::At(dirtTerritory, k), false);
    battle::AnimBool(buildButtonAnim, "Claim", false);
    // The bar returns to stars only now, because the loop above still needed it as the remaining
    // payment.
    StarModeForNextLevel();
    Show(coinBase, false);
    Show(starBase, true);
    hud::SetText(buildTitleText, "BUILD");
    EnableAnimator(coinFillBG, true);
    Show(baseCapturedOBJ, true);
    co_await Wait(2.0f);

    if (Territory* t = battle::At(territory, k).Get()) {
        t->DisableAnimations();
        EnableAnimator(t->flagAnim, false);
    }
    ShowObjectOf(coinFillBG, false);
    Show(baseCapturedOBJ, false);
    Show(BuildToBaseCoinVFX, false);
    // Up to this level the booster panel ends the routine. The marker's move, the stored capture
    // and the play button below are reached on later levels.
    if (_level <= kLastRewardLevel) {
        OpenBoosterClaimPanel();
        co_return;
    }
    HideMarker();
    co_await EndOfFrame();
    Show(markProgressParent, false);
    Show(powerUPParent, false);
    ShowMarks(10, 0, -1);
    co_await EndOfFrame();
    const int level = battle::CurrentLevel();
    // k counts from 0, so the base just built is k + 1 and the next is k + 2. With k = 4, base 5
    // was built: the label reads "BASE 06", the marker moves to index 5 and the key "Territory_5"
    // is set.
    hud::SetText(markBaseText, BaseLabel(k + 2));
    Trigger(markAnim, "MarkAppear");
    CameraToOverview(0.5f);
    co_await Wait(0.5f);
    // Beyond the last playable level the marker has no next base to travel to and stays where it
    // is.
    if (level <= kLastPlayableLevel) {
        MarkerTo(k + 1, 1.0f);
        co_await Wait(1.0f);
    }
    Show(markerBase, true);
    Show(markProgressParent, true);
    Show(powerUPParent, true);
    // Opens the next base's row: ten marks, with the first one filled and blinking.
    ShowMarks(10, 1, 0);
    co_await Wait(0.5f);

    battle::AnimBool(markAnim, "MarkIdle", true);
    hud::StoreInt(TerritoryKey(k + 1), 1);
    if (level > kLastPlayableLevel) ShowEndCard();
    ShowHidePlay(level <= kLastPlayableLevel);
    ShowHideBuild(false);
    TurnArmoryButton(true);
    if (MainMenu* m = mainMenu.Get()) m->CheckRewardAvailable();
}

void MapController::ShowEndCard() {
    Show(markOBJ, false);
    Show(markProgressParent, false);
    Show(powerUPParent, false);
    // No base is left to aim at or build: the marker's label says so and the build bar goes.
    hud::SetText(markBaseText, "MAP CAPTURED");
    if (Button* b = buildButton.Get()) b->gameObject().SetActive(false);
    Show(thanksCard, true);
}

void MapController::CameraToOverview(float seconds) {
    if (SceneObject* cam = cameraMap.Get())
        if (SceneObject* to = cameraPos.Get())
            Tweens::Move(*cam, to->transform.Position(), seconds).SetEase(Ease::Linear);
}

// The index counts from 0. One without a position object leaves the marker in place.
void MapController::MarkerTo(int index, float seconds) {
    if (SceneObject* mark = markOBJ.Get())
        if (SceneObject* pos = battle::At(markTerritoryPos, index).Get())
            Tweens::Move(*mark, pos->transform.Position(), seconds).SetEase(Ease::Linear);
}

void MapController::OnBuildTerritory() {
    // startBuild is shared with the hold build, so a second tap, or a tap during a hold, is turned
    // away. A later hold is shut out in turn once BuildTerritory has lowered IsBuildButtonEvent
    // through ShowHideBuild(false).
    if (!IsBuildButtonEvent || startBuild) return;
    startBuild = true;
    if (TutorialStage() == kMapTutorial) HideTutorial();
    StartRoutine(BuildTerritory());
}

// Plays the whole build from a single tap, on fixed waits instead of held time. It ends in the
// booster panel at every level, unlike AfterBuild, which opens it up to kLastRewardLevel.
Routine MapController::BuildTerritory() {
    const int k = currTerritory;
    TurnArmoryButton(false);
    StarModeForNextLevel();
    Show(coinBase, false);
    Show(starBase, true);
    ShowHideBuild(false);
    EnableAnimator(battle::At(dotLinesAnim, k), true);
    Show(battle::At(dotTerritorys, k), false);
    Trigger(markAnim, "MarkDisappear");
    Show(markProgressParent, false);
    // Started without being awaited, so the coins fly while the dotted line and the marker
    // animate.
    StartRoutine(CoinCounter());
    co_await Wait(1.0f);

    EnableAnimator(battle::At(dirtTerritory, k), true);
    Show(markerBase, false);
    Territory* base = battle::At(territory, k).Get();
    if (base) {
        base->DisableObjects();
        base->gameObject().SetActive(true);
    }
    co_await Wait(1.0f);
    if (base)
        for (auto& piece : base->anim) {
            ShowObjectOf(piece, true);
            battle::Vibrate(50);
            co_await Wait(0.2f);
        }
    if (Territory* t = battle::At(territory, k).Get()) ShowObjectOf(t->flagAnim, true);
    hud::SetText(baseCapturedText, "BASE " + std::to_string(k + 1) + " CAPTURED");
    co_await Wait(0.5f);
    battle::Vibrate(1000);
    co_await Wait(2.0f);
    Show(baseCapturedOBJ, true);
    co_await Wait(2.0f);
    ShowObjectOf(battle::At(dirtTerritory, k), false);
    Show(baseCapturedOBJ, false);
    // Keeps OnFrame and a further press from starting construction again on a finished base.
    buildingFinished = true;
    OpenBoosterClaimPanel();
}

// Shows the coins 0.1 s apart, then takes the whole price in one go and stores it; ten coins put
// the payment about a second after the start. The price is looked up at that point, so
// currTerritory must not change before then.
Routine MapController::CoinCounter() {
    Show(buildCoinAnim, true);
    for (auto& coin : coins) {
        battle::Vibrate(30);
        Show(coin, true);
        co_await Wait(0.1f);
    }
    if (Loader* loader = Loader::instance) {
        loader->coinCount = std::max(0, loader->coinCount - BaseCoins(currTerritory));
        RefreshCoins();
        hud::StoreInt(Keys::kCoin, loader->coinCount);
    }
    Show(buildCoinAnim, false);
}

void MapController::ShowTutorial(int i) {
    // Everything is locked and hidden first, so that one button and its overlay remain: 0 selects
    // build, 1 selects play. Another value leaves these buttons locked with no overlay.
    InactiveButton();
    HideTutorial();
    if (i == 0) {
        SetInteractable(buildButton, true);
        Show(buildHandTut, true);
        Show(buildMaskTut, true);
    } else if (i == 1) {
        SetInteractable(playButton, true);
        Show(playHandTut, true);
        Show(playMaskTut, true);
    }
}

void MapController::HideTutorial() {
    Show(buildHandTut, false);
    Show(buildMaskTut, false);
    Show(playHandTut, false);
    Show(playMaskTut, false);
}

void MapController::InactiveButton() {
    SetInteractable(buildButton, false);
    SetInteractable(playButton, false);
    SetInteractable(armoryButtonOBJ, false);
    SetInteractable(mapButtonOBJ, false);
}

// Opens the question only. Nothing is deleted until OnStartOverTapped runs.
void MapController::AskStartOver() { Show(startOverConfirm, true); }

void MapController::CancelStartOver() { Show(startOverConfirm, false); }

void MapController::OnStartOverTapped() {
    if (!HasStore()) return;
    Platform::Get().Outside().downloadCache.Clear();
    Store().DeleteAll();
    Loader* loader = Loader::instance;
    if (!loader) return;
    // The Loader keeps the level in memory, so wiping the store alone would carry the old level
    // into the new game.
    loader->currLevel = 1;
    // Written after DeleteAll, which removes the level key along with the rest.
    Store().SetInt(Keys::kLevel, 1);
    loader->EnableLoaderCanvas(true);
    loader->StartOverGame();
}

}  // namespace parapet
