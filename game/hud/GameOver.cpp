/*
 * Runs the screen shown when a level ends, as timed routines that reveal its panels step by step.
 * Activation picks the win or the defeat routine from the battle panel's result. A win raises the
 * level, awards stars, shows the map and then leads through an optional coin reward to the booster
 * fill, the next level or the main menu. A defeat offers a revive, which hides the screen and
 * resumes the battle. Loader holds the lasting totals and GameManager the counts of this battle,
 * so the routines read both and store each new total.
 */
#include "game/hud/GameOver.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/GamePlayPanel.h"
#include "game/hud/HudCommon.h"
#include "game/hud/TimeCounter.h"
#include "game/services/AudioManager.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(GameOver, t) {
    t.Field("boosterSprite", &GameOver::boosterSprite)
        .Field("boosterBGSprite", &GameOver::boosterBGSprite)
        .Required("gunFill", &GameOver::gunFill)
        .Field("gunFillBG", &GameOver::gunFillBG)
        .Required("percentageText", &GameOver::percentageText)
        .Required("fillerObject", &GameOver::fillerObject)
        .Required("fillerPanel", &GameOver::fillerPanel)
        .Required("nextButton", &GameOver::nextButton)
        .Required("coinVFX", &GameOver::coinVFX)
        .Required("coinVFXParent", &GameOver::coinVFXParent)
        .Required("statNextButton", &GameOver::statNextButton)
        .Required("EOLRewardPanel", &GameOver::EOLRewardPanel)
        .Required("EOLRewardButton", &GameOver::EOLRewardButton)
        .Required("EOLSkipButton", &GameOver::EOLSkipButton)
        .Required("EOLAnim", &GameOver::EOLAnim)
        .Required("timeCounter", &GameOver::timeCounter)
        .Required("winPanel", &GameOver::winPanel)
        .Required("winBanner", &GameOver::winBanner)
        .Required("winStarBanner", &GameOver::winStarBanner)
        .Required("starArray", &GameOver::starArray)
        .Required("winStatPanel", &GameOver::winStatPanel)
        .Required("headShotText", &GameOver::headShotText)
        .Required("killCountText", &GameOver::killCountText)
        .Required("coinText", &GameOver::coinText)
        .Field("rewardCoinText", &GameOver::rewardCoinText)
        .Required("totalCoinText", &GameOver::totalCoinText)
        .Required("currCoinText", &GameOver::currCoinText)
        .Required("coinCountText", &GameOver::coinCountText)
        .Required("starCountText", &GameOver::starCountText)
        .Required("multiplierText", &GameOver::multiplierText)
        .Required("multiplierCoinText", &GameOver::multiplierCoinText)
        .Required("territoryTitleText", &GameOver::territoryTitleText)
        .Required("winWatchAdButton", &GameOver::winWatchAdButton)
        .Required("winNoThanksButton", &GameOver::winNoThanksButton)
        .Required("defeatPanel", &GameOver::defeatPanel)
        .Required("defeatStatPanel", &GameOver::defeatStatPanel)
        .Required("defeatRevivePanel", &GameOver::defeatRevivePanel)
        .Required("defeatRetryButton", &GameOver::defeatRetryButton)
        .Required("defeatReasonText", &GameOver::defeatReasonText)
        .Field("areYouSurePopUp", &GameOver::areYouSurePopUp)
        .Required("mapProgression", &GameOver::mapProgression)
        .Field("territoryFillBase", &GameOver::territoryFillBase)
        .Required("territoryFill", &GameOver::territoryFill)
        .Field("territoryBoosters", &GameOver::territoryBoosters)
        .Field("territoryBaseSprites", &GameOver::territoryBaseSprites)
        .Field("territoryBase", &GameOver::territoryBase)
        .Required("claimButton", &GameOver::claimButton)
        .Field("claimGranadeButton", &GameOver::claimGranadeButton)
        .Field("noClaimButton", &GameOver::noClaimButton)
        .Field("claimAnim", &GameOver::claimAnim)
        .Field("initialPercentage", &GameOver::initialPercentage)
        .Field("itrationPercentage", &GameOver::itrationPercentage)
        .Field("initialFillAmount", &GameOver::initialFillAmount)
        .Field("itrationFillAmount", &GameOver::itrationFillAmount)
        .State("isClaimButton", &GameOver::isClaimButton)
        .State("muiltipler", &GameOver::muiltipler)
        .State("rewardType", &GameOver::rewardType)
        .State("RewardTapped", &GameOver::RewardTapped)
        .State("ClaimTapped", &GameOver::ClaimTapped)
        .Method("SetMultiplierReward", &GameOver::SetMultiplierReward)
        .Method("MultipierRewardCoin", &GameOver::MultipierRewardCoin)
        .Method("RewardButtonTapped", &GameOver::RewardButtonTapped)
        .Method("GameOverReward", &GameOver::GameOverReward)
        .Method("NextToProgressPanel", &GameOver::NextToProgressPanel)
        .Method("ShowFiller", &GameOver::ShowFiller)
        .Method("NextLevel", &GameOver::NextLevel)
        .Method("RevieButtonTapped", &GameOver::RevieButtonTapped)
        .Method("NoClaimBoosterTapped", &GameOver::NoClaimBoosterTapped)
        .Method("CancelPopUpTapped", &GameOver::CancelPopUpTapped);
}

using hud::SetText;
using hud::Show;
using hud::ShowAll;

namespace {

constexpr int kTapVibrationMs = 50;
constexpr int kFillStepVibrationMs = 30;
// Limits only the coins drawn and counted up on screen; the full reward is paid whatever its size.
constexpr int kMaxShownRewardCoins = 20;
// Used for both the flight and the delayed removal, so a coin goes just as its flight ends.
constexpr float kRewardCoinSeconds = 0.6f;

// A coin of the reward rises and fans out from its parent, then goes, so none is left behind.
void LaunchRewardCoin(SceneObject& coin, int index) {
    RectTransform* rect = coin.GetComponent<RectTransform>();
    if (rect) {
        const Vec2 from = rect->anchoredPosition;
        // Seven columns and three depths spread the coins: index 8 gives column 1 - 3 = -2, so x
        // moves by -120, and y by -260 - 2 * 40 = -340.
        const Vec2 to = from + Vec2(static_cast<float>((index % 7) - 3) * 60.0f, -260.0f - static_cast<float>(index % 3) * 40.0f);
        // The tween holds a reference and looks it up at each step, because the coin can be gone
        // before the tween has finished.
        Ref<RectTransform> rectRef(rect);
        Tweens::Value(0, 1, kRewardCoinSeconds, [rectRef, from, to](float k) {
            if (RectTransform* r = rectRef.Get()) r->anchoredPosition = from + (to - from) * k;
        })
            .SetEase(Ease::Linear)
            .SetLink(coin);
    }
    coin.world().Destroy(&coin, kRewardCoinSeconds);
}

AudioManager* Audio() { return AudioManager::instance(); }

void ShowAt(const std::vector<Ref<SceneObject>>& objects, int index, bool active) {
    Show(battle::At(objects, index), active);
}

void SetSprite(const Ref<Image>& image, const std::vector<std::string>& sprites, int index) {
    // An index outside the list leaves the present sprite in place, so a base or booster without
    // its own picture keeps the last one.
    if (Image* i = image.Get())
        if (index >= 0 && static_cast<std::size_t>(index) < sprites.size()) i->sprite = sprites[static_cast<std::size_t>(index)];
}

// The multiplier animation freezes on its last value.
void Freeze(const Ref<Animator>& anim) {
    if (Animator* a = anim.Get()) a->speed = 0;
}

}  // namespace

// Without a battle panel there is no result to read, and the screen falls back to the defeat
// routine.
void GameOver::OnActivate() {
    GamePlayPanel* panel = GamePlayPanel::instance;
    if (panel) Show(panel->enemyOffScreenCanvas, false);
    if (panel && panel->levelStat)
        StartRoutine(LevelWin());
    else
        StartRoutine(LevelDefeat());
}

void GameOver::OnFirstFrame() {
    instance = this;
    if (GameManager* gm = GameManager::instance) gm->isGameIn = false;
    Init();
}

void GameOver::OnDestroy() {
    // Clears the shared pointer only while it is this object's, so a screen that has registered
    // since keeps its place.
    if (instance == this) instance = nullptr;
}

void GameOver::Init() {
    Loader* loader = Loader::instance;
    if (!loader) return;
    SetText(coinCountText, std::to_string(loader->coinCount));
    SetText(starCountText, std::to_string(loader->starCount));
    if (GameManager* gm = GameManager::instance) SetText(currCoinText, std::to_string(gm->curLevelCoinCount));

    const int n = loader->currLevel;
    const float nf = static_cast<float>(n);
    int k = -1;
    int claimAt = -1;
    // Each bracket of levels fills one booster. The formulas expect the level number that LevelWin
    // has already raised: 2, after level 1 is won, starts at 0%, and 3 starts at 25%. Ten steps of
    // 2.5 then add the 25% that the win is worth. At the bracket's last number, here 5, the
    // booster is ready to claim.
    if (n <= 5) {
        k = 0, claimAt = 5, initialPercentage = 25 * nf - 50, itrationPercentage = 2.5f;
    } else if (n <= 9) {
        k = 1, claimAt = 9, initialPercentage = 25 * nf - 150, itrationPercentage = 2.5f;
    } else if (n <= 13) {
        k = 2, claimAt = 13, initialPercentage = 25 * nf - 250, itrationPercentage = 2.5f;
    } else if (n <= 17) {
        k = 3, claimAt = 17, initialPercentage = 25 * nf - 350, itrationPercentage = 2.5f;
    } else if (n <= 21) {
        k = 4, claimAt = 21, initialPercentage = 25 * (nf - 18), itrationPercentage = 2.5f;
    } else if (n <= 27) {
        // Longer brackets give less for each win: here 22 starts at 0% and 23 at 17%, with ten
        // steps of 1.7 between them.
        k = 5, claimAt = 27, initialPercentage = 17 * (nf - 22), itrationPercentage = 1.7f;
    } else if (n <= 33) {
        k = 6, claimAt = 33, initialPercentage = 17 * nf - 476, itrationPercentage = 1.7f;
    } else if (n <= 41) {
        k = 7, claimAt = 41, initialPercentage = 12.5f * (nf - 34), itrationPercentage = 1.3f;
    } else if (n <= 51) {
        k = 8, claimAt = 51, initialPercentage = 10 * nf - 420, itrationPercentage = 1.0f;
    } else if (n <= 61) {
        k = 9, claimAt = 61, initialPercentage = 10 * nf - 520, itrationPercentage = 1.0f;
    }
    // Past level 61 no bracket matches, so the sprites, the claim flag and the two percentages
    // keep the values they had.
    if (k >= 0) {
        isClaimButton = n == claimAt;
        SetSprite(gunFill, boosterSprite, k);
        SetSprite(gunFillBG, boosterBGSprite, k);
    }
    // The image takes a share of 1 where the text takes percent: 25 becomes 0.25 and a step of 2.5
    // becomes 0.025.
    initialFillAmount = initialPercentage / 100;
    itrationFillAmount = itrationPercentage / 100;
}

float GameOver::StarScore() const {
    const TimeCounter* timer = timeCounter.Get();
    const GameManager* gm = GameManager::instance;
    // A missing timer or enemy total counts as a share of 0 rather than a division by zero.
    float timeShare = 0;
    if (timer && timer->totalTime != 0) timeShare = timer->timeRemaining / timer->totalTime * 100;
    float headShotShare = 0;
    if (gm && gm->totalEnemyCount != 0)
        headShotShare = static_cast<float>(gm->headShotCount) / static_cast<float>(gm->totalEnemyCount) * 100;
    // Time left counts double. With 10 of 60 seconds left and 2 head shots among 10 enemies the
    // score is 2 * 33.3 + 20 = 86.7, worth three stars.
    return 2 * timeShare + headShotShare;
}

int GameOver::StarsForScore(float s) {
    // The limits are exclusive: exactly 80 gives two stars and exactly 40 gives one. No score
    // gives fewer than one, so a win always shows a star.
    if (s > 80) return 3;
    if (s > 40) return 2;
    return 1;
}

Routine GameOver::LevelWin() {
    Loader* loader = Loader::instance;
    if (!loader) co_return;
    if (AudioManager* audio = Audio()) audio->PlayGameOverSound2D();
    // The level is raised and stored before the first wait, so the win counts even if the routine
    // is ended during the banners. From here on currLevel is the next level, and SetTerritory
    // takes one off to get the level just won.
    loader->currLevel = hud::AddSaturated(loader->currLevel, 1);
    hud::StoreInt(Keys::kLevel, loader->currLevel);
    Show(winPanel, true);
    Show(winBanner, true);
    co_await Wait(0.5f);

    Show(winStarBanner, true);
    co_await Wait(0.5f);

    const int stars = StarsForScore(StarScore());
    for (int i = 0; i < stars; ++i) {
        ShowAt(starArray, i, true);
        if (AudioManager* audio = Audio()) audio->PlayCoinSound2D(1);
        co_await Wait(0.5f);
    }

    // The total changes only after the last star has been shown, half a second apart, so the
    // figure follows the animation.
    loader->starCount = hud::AddSaturated(loader->starCount, stars);
    SetText(starCountText, std::to_string(loader->starCount));
    hud::StoreInt(Keys::kStar, loader->starCount);
    const GameManager* gm = GameManager::instance;
    const int levelCoins = gm ? gm->curLevelCoinCount : 0;
    SetText(killCountText, "KILLS : " + std::to_string(gm ? gm->killCount : 0));
    SetText(headShotText, "HEADSHOTS : " + std::to_string(gm ? gm->headShotCount : 0));
    SetText(coinText, std::to_string(levelCoins));
    SetText(rewardCoinText, std::to_string(2 * levelCoins));
    SetText(totalCoinText, std::to_string(loader->coinCount));
    Show(winStatPanel, true);
    // Runs beside this routine. Its map takes two seconds to fill while the button below comes
    // after one, so the player can move on before the map is complete.
    StartRoutine(SetTerritory());
    co_await Wait(1.0f);

    Show(statNextButton, true);
}

// Turns a won level into its base on the map: title, number of slots, slots filled and index.
// Level 7 falls in the bracket ending at 8, so it gives "BASE 02", 4 slots, 7 - 4 = 3 filled and
// index 1.
GameOver::TerritoryRow GameOver::TerritoryFor(int a) {
    struct Bracket {
        int last;
        int slots;
        int firstMinusOne;
    };
    static constexpr Bracket kBrackets[] = {{4, 4, 0},   {8, 4, 4},   {12, 4, 8},  {16, 4, 12}, {20, 4, 16},
                                            {26, 6, 20}, {32, 6, 26}, {40, 8, 32}, {50, 10, 40}, {60, 10, 50}};
    for (int b = 0; b < 10; ++b) {
        const Bracket& row = kBrackets[b];
        if (a <= row.last) return {fmt::format("BASE {:02}", b + 1), row.slots, a - row.firstMinusOne, b};
    }
    // Beyond the table each base has ten levels. Level 61 gives 60 / 10 + 5 = 11 with one slot
    // filled; level 70 is still base 11, and its remainder of 0 stands for all ten slots.
    const int m = (a - 1) / 10 + 5;
    const int fill = a % 10 == 0 ? 10 : a % 10;
    return {"BASE " + std::to_string(m), 10, fill, m - 1};
}

Routine GameOver::SetTerritory() {
    Loader* loader = Loader::instance;
    if (!loader) co_return;
    const int a = loader->currLevel - 1;
    // Everything is hidden first, so that slots left on from another base do not show among this
    // one's.
    ShowAll(territoryFillBase, false);
    ShowAll(territoryFill, false);
    ShowAll(territoryBoosters, false);
    const TerritoryRow row = TerritoryFor(a);

    for (int i = 0; i < row.slots; ++i) ShowAt(territoryFillBase, i, true);
    const int fill = row.fill;
    SetText(territoryTitleText, row.title);
    if (a <= 60) {
        // The slot won now plays its fill animation when it is shown.
        if (SceneObject* slot = battle::At(territoryFill, fill - 1).Get())
            if (Animator* anim = slot->GetComponent<Animator>()) anim->SetEnabled(true);
        ShowAt(territoryBoosters, row.base, true);
    }
    SetSprite(territoryBase, territoryBaseSprites, row.base);
    Show(mapProgression, true);
    co_await Wait(1.0f);

    // Slots of earlier wins appear together, and the one won now follows a second later. With fill
    // 1 the loop does nothing and only the new slot appears.
    for (int i = 0; i <= fill - 2; ++i) ShowAt(territoryFill, i, true);
    co_await Wait(1.0f);

    ShowAt(territoryFill, fill - 1, true);
}

// Counted from the start, the panel comes after 1 s, the revive offer after 1.5 s and the retry
// button after 6.5 s, which gives the offer five seconds alone.
Routine GameOver::LevelDefeat() {
    co_await Wait(1.0f);
    const GamePlayPanel* panel = GamePlayPanel::instance;
    // The reason must match this text exactly; any other one, or a missing panel, reads as a
    // death.
    const bool timedOut = panel && panel->levelReason == "Time out";
    SetText(defeatReasonText, timedOut ? "TIME OUT" : "YOU WERE KILLED");
    Show(defeatPanel, true);
    co_await Wait(0.5f);
    Show(defeatRevivePanel, true);
    co_await Wait(5.0f);
    Show(defeatRetryButton, true);
}

// Keeps the multiplier for GotCoinReward to pay later and previews the sum: 40 level coins at 3
// show 120.
void GameOver::SetMultiplierReward(int _index) {
    muiltipler = _index;
    SetText(multiplierText, std::to_string(_index));
    const int levelCoins = GameManager::instance ? GameManager::instance->curLevelCoinCount : 0;
    SetText(multiplierCoinText, std::to_string(levelCoins * _index));
}

void GameOver::MultipierRewardCoin(int) {
    // Stops the animation before the ad, and the skip and reward buttons are shut off so that a
    // second tap cannot start another one.
    Freeze(EOLAnim);
    Loader* loader = Loader::instance;
    if (loader) loader->rewardString = "ExtraCoin";
    Show(EOLSkipButton, false);
    if (SceneObject* o = EOLRewardButton.Get())
        if (Button* b = o->GetComponent<Button>()) b->interactable = false;
    if (loader) loader->ShowRewardedAd();
}

void GameOver::RewardButtonTapped() {
    hud::Vibrate(kTapVibrationMs);
    rewardType = 0;
    RewardTapped = true;
    Loader* loader = Loader::instance;
    if (!loader) return;
    // With ads off the coins are paid at once; otherwise the reward's name is set and the ad is
    // requested.
    if (!loader->adsEnabled) {
        StartRoutine(GotCoinReward());
    } else {
        loader->rewardString = "ExtraCoin";
        loader->ShowRewardedAd();
    }
}

// Entry point for granting a reward: 0 pays the coins, 1 revives the player, and any other index
// does nothing.
void GameOver::GameOverReward(int index) {
    if (index == 0)
        StartRoutine(GotCoinReward());
    else if (index == 1)
        StartRoutine(GotRevive());
}

Routine GameOver::GotCoinReward() {
    Loader* loader = Loader::instance;
    if (!loader) co_return;
    // The old balance is kept as the start of the count-up, because the real one is raised and
    // stored before any coin flies. Ending the animation early therefore loses no coins.
    const int c0 = loader->coinCount;
    const int levelCoins = GameManager::instance ? GameManager::instance->curLevelCoinCount : 0;
    const int r = hud::MultiplySaturated(levelCoins, muiltipler);
    loader->coinCount = hud::AddSaturated(loader->coinCount, r);
    hud::StoreInt(Keys::kCoin, loader->coinCount);
    SetText(coinCountText, std::to_string(loader->coinCount));

    // One coin and one count per frame. From a balance of 50 with a reward of 120 the text runs
    // from 51 to 70, then jumps to 170 after the loop. A reward of 0 skips the loop.
    const int shown = std::min(r, kMaxShownRewardCoins);
    for (int i = 0; i < shown; ++i) {
        if (!coinVFX.Empty())
            if (SceneObject* coin = Instantiate(coinVFX, coinVFXParent.Get())) LaunchRewardCoin(*coin, i);
        SetText(totalCoinText, std::to_string(hud::AddSaturated(c0, i + 1)));
        co_await EndOfFrame();
    }

    SetText(totalCoinText, std::to_string(loader->coinCount));
    Show(winWatchAdButton, false);
    Show(winNoThanksButton, false);
    co_await Wait(1.0f);
    ShowFiller();
}

Routine GameOver::GotRevive() {
    if (GamePlayPanel* panel = GamePlayPanel::instance) panel->OnRevive();
    co_await NextFrame();
    Show(defeatRetryButton, false);
    Show(defeatRevivePanel, false);
    Show(defeatStatPanel, false);
    Show(defeatPanel, false);
    // Hiding the panel also ends this routine once it next waits, and ends LevelDefeat.
    gameObject().SetActive(false);
    // These lines still run after the object is switched off because nothing waits between; a wait
    // added above them would leave the battle stopped.
    if (GameManager* gm = GameManager::instance) {
        gm->PlayerHide = false;
        gm->isGameIn = true;
    }
    if (CameraController* camera = CameraController::instance) camera->mouseDown = false;
}

void GameOver::NextToProgressPanel() {
    hud::Vibrate(kTapVibrationMs);
    Freeze(EOLAnim);
    Show(EOLRewardPanel, false);
    Show(EOLSkipButton, false);
    Show(statNextButton, false);
    Analytics::SendPaired("StatNext");
    // On a claim level the fill is skipped and the menu is opened with its booster panel
    // requested. The flag is set before the menu call so that it is already in place.
    if (!isClaimButton) {
        StartRoutine(ShowBoosterProgression());
    } else if (Loader* loader = Loader::instance) {
        loader->showBoosterPanel = true;
        loader->OnMainMenu();
    }
}

void GameOver::ShowFiller() {
    Loader* loader = Loader::instance;
    if (!loader) return;
    // The booster fill ends at level 51, so later wins go straight on.
    if (loader->currLevel > 51) {
        NextLevel();
    } else if (!isClaimButton) {
        StartRoutine(ShowBoosterProgression());
    } else {
        loader->showBoosterPanel = true;
        loader->OnMainMenu();
    }
}

Routine GameOver::ShowBoosterProgression() {
    Show(winStatPanel, false);
    Show(winWatchAdButton, false);
    Show(winNoThanksButton, false);
    Show(winStarBanner, false);
    Show(fillerPanel, true);
    const bool won = GamePlayPanel::instance && GamePlayPanel::instance->levelStat;
    // The same limit as in ShowFiller, needed because NextToProgressPanel comes here without
    // testing the level. Without a fill to show, the next button appears at once.
    if (won && Loader::instance && Loader::instance->currLevel < 52) {
        // GunFill adds to whatever the image holds, so the starting share has to be set first.
        if (Image* fill = gunFill.Get()) fill->SetFillAmount(initialFillAmount);
        SetText(percentageText, fmt::format("{}%", initialPercentage));
        // Waiting for the whole fill keeps the next button hidden until the bar has stopped.
        co_await GunFill();
        Show(nextButton, true);
        Show(claimButton, false);
    } else {
        Show(fillerObject, false);
        Show(nextButton, true);
        Show(claimButton, false);
    }
}

Routine GameOver::GunFill() {
    Show(EOLRewardPanel, false);
    Show(EOLSkipButton, false);
    Show(statNextButton, false);
    co_await EndOfFrame();
    Show(fillerObject, true);
    // Ten steps of 0.05 s make the fill last about half a second, with a short vibration at each.
    for (int i = 1; i <= 10; ++i) {
        hud::Vibrate(kFillStepVibrationMs);
        if (Image* fill = gunFill.Get()) fill->SetFillAmount(fill->FillAmount() + itrationFillAmount);
        // Worked out from the start value at each step and cut to a whole number: 25 + 2.5 = 27.5
        // shows as 27%.
        const float percent = initialPercentage + itrationPercentage * static_cast<float>(i);
        SetText(percentageText, std::to_string(static_cast<int>(percent)) + "%");
        co_await Wait(0.05f);
    }
}

void GameOver::NextLevel() {
    Analytics::SendPaired("NextLevel");
    Show(nextButton, false);
    hud::Vibrate(kTapVibrationMs);
    Loader* loader = Loader::instance;
    if (!loader) return;
    // The level has already been raised by the win, so wins of levels 1 to 3 load the next level
    // directly, and from level 4 on the player returns to the menu.
    if (loader->currLevel < 5)
        loader->OnLoadLevel();
    else
        loader->OnMainMenu();
}

void GameOver::RevieButtonTapped() {
    rewardType = 6;
    hud::Vibrate(kTapVibrationMs);
    Loader* loader = Loader::instance;
    if (!loader) return;
    // The reward is named before the ad is requested, as for the coins; the revive itself is done
    // by GotRevive.
    loader->rewardString = "Revive";
    Analytics::SendDesign("Revive");
    loader->ShowRewardedAd();
}

void GameOver::NoClaimBoosterTapped() { Show(areYouSurePopUp, true); }
void GameOver::CancelPopUpTapped() { Show(areYouSurePopUp, false); }

}  // namespace parapet
