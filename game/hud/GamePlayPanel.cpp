/*
 * Runs the in-level HUD from level setup to the results panel. Init either opens the power-up
 * choice or starts the fight at once; when the choice is open, OnStartGame does the starting, also
 * at the end of PurchaseReward. During the fight the tap handlers turn input into GameManager
 * flags and routines, while kills, head shots and waves come back as effects, labels and coins.
 * OnGameOver stops the timer and the fight before the results panel opens, and OnRevive brings the
 * controls back. Coins, booster counts and the sound setting live in Loader, and the labels are
 * refreshed from there.
 */
#include "game/hud/GamePlayPanel.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/io/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/hud/PowerUpSelection.h"
#include "game/hud/TimeCounter.h"
#include "game/services/AudioManager.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

// Binds members and methods to string names. The strings are identifiers in their own right, odd
// spellings such as "waveProgess" and "PowerUpSeletion" included: whatever looks a member up by
// name depends on the string, so renaming a C++ member must leave its string as it is.
PARAPET_COMPONENT(GamePlayPanel, t) {
    t.Required("timeCounter", &GamePlayPanel::timeCounter)
        .Required("crossHairAnim", &GamePlayPanel::crossHairAnim)
        .Required("hitAnim", &GamePlayPanel::hitAnim)
        .Required("coinCounterAnim", &GamePlayPanel::coinCounterAnim)
        .Required("gameOverPanel", &GamePlayPanel::gameOverPanel)
        .Field("gameWinPanel", &GamePlayPanel::gameWinPanel)
        .Field("gameDefeatPanel", &GamePlayPanel::gameDefeatPanel)
        .Field("starPanel", &GamePlayPanel::starPanel)
        .Field("fillerPanel", &GamePlayPanel::fillerPanel)
        .Required("granadeButton", &GamePlayPanel::granadeButton)
        .Required("rpgButton", &GamePlayPanel::rpgButton)
        .Field("droneButton", &GamePlayPanel::droneButton)
        .Field("ammoButton", &GamePlayPanel::ammoButton)
        .Required("fireButton", &GamePlayPanel::fireButton)
        .Required("reloadButton", &GamePlayPanel::reloadButton)
        .Required("granadeTutorial", &GamePlayPanel::granadeTutorial)
        .Required("fireTutorial", &GamePlayPanel::fireTutorial)
        .Required("enemyOffScreenCanvas", &GamePlayPanel::enemyOffScreenCanvas)
        .Required("headShot", &GamePlayPanel::headShot)
        .Required("multiKillText", &GamePlayPanel::multiKillText)
        .Required("powerUpSelePanel", &GamePlayPanel::powerUpSelePanel)
        .Required("powerUpSeleTap", &GamePlayPanel::powerUpSeleTap)
        .Required("granadeSelection", &GamePlayPanel::granadeSelection)
        .Required("rpgSelection", &GamePlayPanel::rpgSelection)
        .Required("droneSelection", &GamePlayPanel::droneSelection)
        .Required("ammoSelection", &GamePlayPanel::ammoSelection)
        .Required("gamePlayButtonParent", &GamePlayPanel::gamePlayButtonParent)
        .Required("granadeEffect", &GamePlayPanel::granadeEffect)
        .Required("ammoEffect", &GamePlayPanel::ammoEffect)
        .Required("rpgEffect", &GamePlayPanel::rpgEffect)
        .Required("droneEffect", &GamePlayPanel::droneEffect)
        .Required("coinParent", &GamePlayPanel::coinParent)
        .Required("coinObject", &GamePlayPanel::coinObject)
        .Required("audioButton", &GamePlayPanel::audioButton)
        .Required("waveProgess", &GamePlayPanel::waveProgess)
        .Required("waveProgressFill", &GamePlayPanel::waveProgressFill)
        .Required("boosterButton", &GamePlayPanel::boosterButton)
        .Field("startButton", &GamePlayPanel::startButton)
        .Field("levelOneExclude", &GamePlayPanel::levelOneExclude)
        .Field("winStar", &GamePlayPanel::winStar)
        .Required("gamePlayUi", &GamePlayPanel::gamePlayUi)
        .Required("powerUpSelections", &GamePlayPanel::powerUpSelections)
        .Required("levelText", &GamePlayPanel::levelText)
        .Required("coinCountText", &GamePlayPanel::coinCountText)
        .Required("granadeCounterText", &GamePlayPanel::granadeCounterText)
        .Required("rpgCounterText", &GamePlayPanel::rpgCounterText)
        .Field("airCraftCounterText", &GamePlayPanel::airCraftCounterText)
        .Field("droneCounterText", &GamePlayPanel::droneCounterText)
        .Field("ammoCounterText", &GamePlayPanel::ammoCounterText)
        .State("FirstFire", &GamePlayPanel::FirstFire)
        .State("levelStat", &GamePlayPanel::levelStat)
        .State("isGranade", &GamePlayPanel::isGranade)
        .State("isRPG", &GamePlayPanel::isRPG)
        .State("isDrone", &GamePlayPanel::isDrone)
        .State("isAmmo", &GamePlayPanel::isAmmo)
        .State("puchaseBoosterType", &GamePlayPanel::puchaseBoosterType)
        .State("levelReason", &GamePlayPanel::levelReason)
        .State("EventSent", &GamePlayPanel::EventSent)
        .State("prev", &GamePlayPanel::prev)
        .Method("Init", &GamePlayPanel::Init)
        .Method("OnRevive", &GamePlayPanel::OnRevive)
        .Method("PurchaseGranade", &GamePlayPanel::PurchaseGranade)
        .Method("PurchaseRPG", &GamePlayPanel::PurchaseRPG)
        .Method("PurchaseDrone", &GamePlayPanel::PurchaseDrone)
        .Method("PurchaseAmmo", &GamePlayPanel::PurchaseAmmo)
        .Method("PurchaseReward", &GamePlayPanel::PurchaseReward)
        .Method("OnStartGame", &GamePlayPanel::OnStartGame)
        .Method("PowerUpSeletion", &GamePlayPanel::PowerUpSeletion)
        .Method("ShowPowerUpTap", &GamePlayPanel::ShowPowerUpTap)
        .Method("DelayGameOver", &GamePlayPanel::DelayGameOver)
        .Method("CoinEffect", &GamePlayPanel::CoinEffect)
        .Method("HeadShot", &GamePlayPanel::HeadShot)
        .Method("Multikill", &GamePlayPanel::Multikill)
        .Method("HitReaction", &GamePlayPanel::HitReaction)
        .Method("CrosshairAnimation", &GamePlayPanel::CrosshairAnimation)
        .Method("CrosshairActivation", &GamePlayPanel::CrosshairActivation)
        .Method("EnemyOffScreen", &GamePlayPanel::EnemyOffScreen)
        .Method("WaveProgression", &GamePlayPanel::WaveProgression)
        .Method("WaveProgressionFill", &GamePlayPanel::WaveProgressionFill)
        .Method("GamePlayButton", &GamePlayPanel::GamePlayButton)
        .Method("EnableFireButton", &GamePlayPanel::EnableFireButton)
        .Method("EnableBoosterButton", &GamePlayPanel::EnableBoosterButton)
        .Method("TapFireButton", &GamePlayPanel::TapFireButton)
        .Method("TapRPGButton", &GamePlayPanel::TapRPGButton)
        .Method("TapAirCraftButton", &GamePlayPanel::TapAirCraftButton)
        .Method("TapReload", &GamePlayPanel::TapReload)
        .Method("MuteAudio", &GamePlayPanel::MuteAudio)
        .Method("GranadeCounter", &GamePlayPanel::GranadeCounter)
        .Method("RPGCounter", &GamePlayPanel::RPGCounter)
        .Method("DroneCounter", &GamePlayPanel::DroneCounter)
        .Method("AmmoCounter", &GamePlayPanel::AmmoCounter)
        .Method("AirCraftCounter", &GamePlayPanel::AirCraftCounter)
        .Method("EnableGranade", &GamePlayPanel::EnableGranade)
        .Method("DisableFireTutorial", &GamePlayPanel::DisableFireTutorial)
        .Method("DisableGranadeTutorial", &GamePlayPanel::DisableGranadeTutorial)
        .Method("GamePlayStartObject", &GamePlayPanel::GamePlayStartObject)
        .Method("LeveOneExclude", &GamePlayPanel::LeveOneExclude)
        .Method("CoinParent", &GamePlayPanel::CoinParent)
        .Method("TimerStartStop", &GamePlayPanel::TimerStartStop);
}

using hud::SetText;
using hud::Show;
using hud::ShowAll;

namespace {

// Purchase tests the balance against this price, but the coins are taken later, in PurchaseReward.
constexpr int kPurchasePrice = 20;
constexpr int kPurchaseUnits = 2;
// Coins for one kill. CoinEffect adds them in one sum during the kill camera, while AddCoin
// launches one flying coin for each.
constexpr int kCoinsPerKill = 4;
constexpr int kTapVibrationMs = 50;
constexpr float kCoinFlySeconds = 0.5f;

void SelectChoice(const Ref<PowerUpSelection>& choice) {
    if (PowerUpSelection* s = choice.Get()) s->SetSelected(true);
}

void ShowChoice(const Ref<PowerUpSelection>& choice) {
    if (PowerUpSelection* s = choice.Get()) s->gameObject().SetActive(true);
}

// Resolves the reference at the moment of use, so an animator that is gone by then is skipped.
void Trigger(const Ref<Animator>& anim, const char* name) {
    if (Animator* a = anim.Get()) a->SetTrigger(name);
}

// Looks for the animator on the object itself and does nothing when the object or its animator is
// absent.
void TriggerOn(const Ref<SceneObject>& object, const char* name) {
    if (SceneObject* o = object.Get())
        if (Animator* a = o->GetComponent<Animator>()) a->SetTrigger(name);
}

// The sound switch's two faces: [0] while sound is on, [1] while it is off.
void ShowSoundSwitch(const std::vector<Ref<SceneObject>>& faces, bool soundOn) {
    Show(battle::At(faces, 0), soundOn);
    Show(battle::At(faces, 1), !soundOn);
}

void PlayCoinSound(float volume) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayCoinSound2D(volume);
}

// Adds to the player's balance, stores it at once, and adds the same amount to the level's own
// count. Without a Loader neither total changes, which keeps the two in step. The saturating add
// keeps a huge balance from wrapping round.
void AddCoins(int coins) {
    Loader* loader = Loader::instance;
    if (!loader) return;
    loader->coinCount = hud::AddSaturated(loader->coinCount, coins);
    hud::StoreInt(Keys::kCoin, loader->coinCount);
    if (GameManager* gm = GameManager::instance) gm->curLevelCoinCount = hud::AddSaturated(gm->curLevelCoinCount, coins);
}

// A flying coin travels from its resting place to the coin counter, then hides and returns.
void FlyCoin(SceneObject& coin, const Ref<Text>& counter) {
    // A flight still running on this coin has to end before anchoredPosition is read below. A
    // position read in mid-flight would become the coin's new resting place, and the coin would
    // drift away from it with each reuse.
    Tweens::Kill(coin, true);
    coin.SetActive(true);
    auto* rect = coin.GetComponent<RectTransform>();
    Text* target = counter.Get();
    SceneObject* parent = coin.Parent();
    if (!rect || !target || !parent) return;
    Vec2 scale = FrameOf(*parent).scale;
    // The scale is a divisor in the next step, so a parent collapsed to zero on either axis ends
    // the flight here.
    if (scale.x == 0 || scale.y == 0) return;
    Vec2 from = rect->anchoredPosition;
    // The distance is measured between the two centres in pixels, then divided by the parent's
    // scale because anchoredPosition is in the parent's units. For example, 300 pixels across at a
    // scale of 1.5 makes a delta of 200.
    Vec2 delta = (FrameOf(target->gameObject()).Pixels().Center() - FrameOf(coin).Pixels().Center()) / scale;
    // The callbacks run on later frames, so they hold references and resolve them again instead of
    // keeping raw pointers to a coin that may be destroyed meanwhile.
    Ref<RectTransform> rectRef(rect);
    Ref<SceneObject> coinRef(&coin);
    // k runs from 0 to 1 and the position is computed from the fixed start, not accumulated: at k
    // = 0.5 the coin is exactly halfway, whatever the frame rate.
    Tweens::Value(0, 1, kCoinFlySeconds, [rectRef, from, delta](float k) {
        if (RectTransform* r = rectRef.Get()) r->anchoredPosition = from + delta * k;
    })
        .SetEase(Ease::Linear)
        .SetLink(coin)
        .OnComplete([rectRef, coinRef, from] {
            // Putting the coin back before hiding it means the next flight reads the right start.
            // Hiding it also marks it as free for GetCoin.
            if (RectTransform* r = rectRef.Get()) r->anchoredPosition = from;
            if (SceneObject* c = coinRef.Get()) c->SetActive(false);
        });
}

}  // namespace

void GamePlayPanel::OnCreate() {
    instance = this;
    // No earlier choice yet; PowerUpSeletion compares this value with the powerUpID of each
    // selected choice.
    prev = -1;
    levelReason.clear();
}

void GamePlayPanel::OnDestroy() {
    // Clears the pointer only while it still names this panel, so a panel destroyed after its
    // successor was created does not wipe the successor's registration.
    if (instance == this) instance = nullptr;
}

// Prepares the HUD for the current level and picks one of two starts. With the power-up choice
// open, isGameIn stays untouched and the timer is not started, because OnStartGame does both
// later. Otherwise the fight begins here. Without a Loader nothing is set up.
void GamePlayPanel::Init() {
    Loader* loader = Loader::instance;
    if (!loader) return;
    const int n = loader->currLevel;

    Analytics::SendLevelProgression(Analytics::LevelResult::Start);

    // The choice opens when at least one booster has been claimed. Level 5 with the stored
    // tutorial value other than 1 skips it even then, and a missing platform counts as 0, so it
    // skips too.
    bool openPanel;
    // In level 5 the grenade tutorial replaces the power-up choice until it has run once.
    const int granadeTut = Platform::Exists() ? Platform::Get().Store().GetInt(Keys::kGranadeTut, 0) : 0;
    if (n == 5 && granadeTut != 1)
        openPanel = false;
    else
        openPanel = loader->rpgClaimed || loader->granadeClaimed || loader->droneClaimed || loader->ammoClaimed;

    if (openPanel) {
        Show(powerUpSelePanel, true);
        // The tap prompt follows the panel after two seconds.
        Schedule("ShowPowerUpTap", 2.0f, [this] { ShowPowerUpTap(); });
        Show(enemyOffScreenCanvas, false);
        Show(fireTutorial, false);
        Show(fireButton, false);
        // A choice is revealed by its claimed flag, not by its count, so a claimed booster with no
        // units left still appears and can be bought.
        if (loader->granadeClaimed) ShowChoice(granadeSelection);
        if (loader->rpgClaimed) ShowChoice(rpgSelection);
        if (loader->droneClaimed) ShowChoice(droneSelection);
        if (loader->ammoClaimed) ShowChoice(ammoSelection);
        ShowAll(gamePlayUi, false);
    } else {
        Show(enemyOffScreenCanvas, true);
        if (GameManager* gm = GameManager::instance) gm->isGameIn = true;
        if (TimeCounter* timer = timeCounter.Get()) timer->InitTimer();
        Show(fireTutorial, true);
        Show(fireButton, true);
        Show(reloadButton, true);
    }

    SetText(levelText, "LVL " + std::to_string(n));
    RefreshCoinText();

    // audioStat holds 1 for sound on; other values count as off. The switch and the music take the
    // same flag so that they agree.
    const bool soundOn = loader->audioStat == 1;
    ShowSoundSwitch(audioButton, soundOn);
    if (AudioManager* audio = AudioManager::instance()) audio->PlayBGM(soundOn);

    // Runs on both paths, so boosters in stock are marked for use even when the choice panel stays
    // closed.
    StartPowerUp();
}

// Preselects at most two boosters from stock, in the order grenade, ammo, RPG, drone. With 1
// grenade, no ammo, 3 RPGs and 2 drones, the grenade makes c 1, the RPG makes it 2, and the drone
// is passed over.
void GamePlayPanel::StartPowerUp() {
    Loader* loader = Loader::instance;
    if (!loader) return;
    // powerUpSelections is ordered grenade, ammo, RPG, drone. This differs from the purchase
    // types, which run grenade, RPG, drone, ammo, so the two kinds of index must not be mixed.
    auto choice = [this](int i) { return battle::At(powerUpSelections, i); };
    int c = 0;
    if (loader->granadeCount >= 1) {
        isGranade = true;
        SelectChoice(choice(0));
        c = 1;
    }
    // No limit test is needed here: c is 0 or 1 at this point, so ammo is at most the second pick.
    if (loader->ammoCount >= 1) {
        isAmmo = true;
        SelectChoice(choice(1));
        c += 1;
    }
    if (c <= 1 && loader->rpgCount >= 1) {
        isRPG = true;
        SelectChoice(choice(2));
        c += 1;
    }
    if (c <= 1 && loader->droneCount >= 1) {
        isDrone = true;
        SelectChoice(choice(3));
    }
}

// Keeps the selection to two after a tap on the choice with this id. When a third is selected, the
// first one in list order that is neither the tapped choice nor prev is cleared. With 0, 1 and 2
// selected, id 2 and prev 1, choice 0 goes.
void GamePlayPanel::PowerUpSeletion(int id) {
    int selected = 0;
    for (const auto& s : powerUpSelections)
        if (s && s->IsSelect) ++selected;
    if (selected <= 2) return;
    for (const auto& s : powerUpSelections) {
        if (!s || !s->IsSelect) continue;
        if (s->powerUpID != id && s->powerUpID != prev) {
            s->SetSelected(false);
            // One deselection brings three back to two, so the search stops at the first match.
            return;
        }
    }
}

void GamePlayPanel::ShowPowerUpTap() { Show(powerUpSeleTap, true); }

void GamePlayPanel::OnGameOver(bool stat, std::string _reason) {
    // The result and its reason are set before the panel is scheduled, because the results panel
    // picks its win or defeat sequence from them as it activates.
    levelReason = std::move(_reason);
    levelStat = stat;
    if (TimeCounter* timer = timeCounter.Get()) timer->timerIsRunning = false;
    Show(fireButton, false);
    Show(reloadButton, false);
    // The aids of the fight go with it: no crosshair over a fallen player, no enemy markers.
    CrosshairActivation(false);
    EnemyOffScreen(false);
    if (GameManager* gm = GameManager::instance) gm->isGameIn = false;
    // The end of a level may be reported more than once. The flag lets the analytics event, and
    // the wave step of a win, through once until OnRevive clears it.
    if (!EventSent) {
        EventSent = true;
        Analytics::SendLevelProgression(stat ? Analytics::LevelResult::Complete : Analytics::LevelResult::Fail);
        if (stat) WaveProgression();
    }
    Schedule("DelayGameOver", 1.0f, [this] { DelayGameOver(); });
}

void GamePlayPanel::DelayGameOver() { Show(gameOverPanel, true); }

// Returns the player to the fight after a defeat: the buttons and enemy markers hidden by
// OnGameOver come back, the camera revives and the timer restarts.
void GamePlayPanel::OnRevive() {
    // Without this reset the outcome of the revived attempt would send no event, and a win would
    // not show its wave step.
    EventSent = false;
    Show(fireButton, true);
    Show(reloadButton, true);
    EnemyOffScreen(true);
    if (CameraController* camera = CameraController::instance) camera->Revive();
    if (TimeCounter* timer = timeCounter.Get()) {
        // The new time is written before InitTimer, so the timer starts from it and not from what
        // was left at the defeat.
        timer->timeRemaining = 300;
        timer->InitTimer();
    }
    if (GameManager* gm = GameManager::instance) StartRoutine(gm->DroneRefresh());
}

// Starts a booster purchase: checks the balance, notes what is being bought and shows a rewarded
// ad. The units are granted and the coins taken in PurchaseReward. A balance of 19 shows the
// notice and stops, while 20 goes on.
void GamePlayPanel::Purchase(int type, const char* rewardCode, const char* eventName) {
    Loader* loader = Loader::instance;
    if (!loader) return;
    if (loader->coinCount < kPurchasePrice) {
        // Every purchase shows the grenade choice's notice.
        if (PowerUpSelection* s = granadeSelection.Get()) Show(s->outOfCoin, true);
        return;
    }
    hud::Vibrate(kTapVibrationMs);
    // The type and reward code are recorded before the ad is requested, so they are in place
    // whenever its result arrives.
    puchaseBoosterType = type;
    loader->rewardString = rewardCode;
    Analytics::SendPaired(eventName);
    loader->ShowRewardedAd();
}

void GamePlayPanel::PurchaseGranade() { Purchase(0, "UseGranade", "GP_Purchase_grenade"); }
void GamePlayPanel::PurchaseRPG() { Purchase(1, "UseRPG", "GP_Purchase_RPG"); }
void GamePlayPanel::PurchaseDrone() { Purchase(2, "UseDrone", "GP_Purchase_Drone"); }
void GamePlayPanel::PurchaseAmmo() { Purchase(3, "UseAmmo", "GP_Purchase_Ammo"); }

// Completes a purchase. The index uses the same codes as Purchase: 0 grenade, 1 RPG, 2 drone, 3
// ammo. The booster is also flagged for this level, which BoosterGotEffect needs when OnStartGame
// launches it at the end.
void GamePlayPanel::PurchaseReward(int index) {
    Loader* loader = Loader::instance;
    if (!loader) return;
    auto addUnits = [](const Ref<PowerUpSelection>& choice) {
        if (PowerUpSelection* s = choice.Get()) s->UpdateCount(kPurchaseUnits);
    };
    switch (index) {
        case 0:
            isGranade = true;
            addUnits(granadeSelection);
            // The label is written after UpdateCount has run, so it shows the count as the
            // purchase left it.
            GranadeCounter(loader->granadeCount);
            break;
        case 1:
            isRPG = true;
            addUnits(rpgSelection);
            RPGCounter(loader->rpgCount);
            break;
        case 2:
            isDrone = true;
            addUnits(droneSelection);
            break;
        case 3:
            isAmmo = true;
            addUnits(ammoSelection);
            break;
        default:
            break;
    }
    // The floor at zero covers a balance that fell below the price between the check in Purchase
    // and this point: 50 becomes 30, and 15 becomes 0.
    loader->coinCount = std::max(0, hud::AddSaturated(loader->coinCount, -kPurchasePrice));
    hud::StoreInt(Keys::kCoin, loader->coinCount);
    RefreshCoinText();
    OnStartGame();
}

// Begins the fight once the power-up choice is done: it sets isGameIn, starts the timer, and swaps
// the panel for the fight controls that Init kept hidden.
void GamePlayPanel::OnStartGame() {
    Show(enemyOffScreenCanvas, true);
    if (GameManager* gm = GameManager::instance) gm->isGameIn = true;
    if (TimeCounter* timer = timeCounter.Get()) timer->InitTimer();
    Show(powerUpSelePanel, false);
    Show(fireTutorial, true);
    Show(fireButton, true);
    ShowAll(gamePlayUi, true);
    // The first five levels introduce the special weapons through their own tutorials.
    if (battle::CurrentLevel() > 5) {
        if (isGranade) Show(granadeButton, true);
        if (isRPG) Show(rpgButton, true);
    }
    StartRoutine(BoosterGotEffect());
}

// Plays the effects of the boosters taken into the level, one after another with 0.1 seconds
// between. Ammo and drone units are spent here and stored at once; grenades and RPGs merely get
// their effect and keep their counts.
Routine GamePlayPanel::BoosterGotEffect() {
    Loader* loader = Loader::instance;
    if (!loader) co_return;
    if (isGranade && loader->granadeCount > 0) {
        Show(granadeEffect, true);
        co_await Wait(0.1f);
        TriggerOn(granadeButton, "Reward");
    }
    if (isAmmo && loader->ammoCount > 0) {
        Show(ammoEffect, true);
        loader->ammoCount -= 1;
        hud::StoreInt(Keys::kAmmoCount, loader->ammoCount);
        if (CameraController* camera = CameraController::instance) camera->SpecialAmmo();
        co_await Wait(0.1f);
        if (PlayerMovement* player = PlayerMovement::instance) player->PlaySpecialAmmo();
    }
    if (isRPG && loader->rpgCount > 0) {
        Show(rpgEffect, true);
        co_await Wait(0.1f);
        TriggerOn(rpgButton, "Reward");
    }
    if (isDrone && loader->droneCount > 0) {
        Show(droneEffect, true);
        loader->droneCount -= 1;
        hud::StoreInt(Keys::kDroneCount, loader->droneCount);
        if (PlayerMovement* player = PlayerMovement::instance) player->PlayerDroneSetUp();
        co_await Wait(0.1f);
    }
    // The effects shown so far stay up for another 0.9 seconds and are then hidden together. A
    // single booster lasts about 1 second in total, and four take about 1.3.
    co_await Wait(0.9f);
    Show(ammoEffect, false);
    Show(rpgEffect, false);
    Show(droneEffect, false);
    Show(granadeEffect, false);
}

// Pays for a kill. During the kill camera the four coins are added in one step with no flight or
// sound; otherwise AddCoin spreads them over flying coins.
void GamePlayPanel::CoinEffect() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->IsKillCam) {
        AddCoins(kCoinsPerKill);
        Trigger(coinCounterAnim, "Anim");
        RefreshCoinText();
        return;
    }
    PlayCoinSound(0.5f);
    StartRoutine(AddCoin());
}

// Pays one coin per launch, 0.1 seconds apart, whether or not a coin object was found, so the
// payment does not depend on the visuals.
Routine GamePlayPanel::AddCoin() {
    for (int i = 0; i < kCoinsPerKill; ++i) {
        if (SceneObject* coin = GetCoin()) FlyCoin(*coin, coinCountText);
        AddCoins(1);
        co_await Wait(0.1f);
    }
    // The counter starts to pulse about 0.4 seconds after the first launch, close to the first
    // landing at 0.5. By then the four coins of this kill are already in the balance, so the first
    // refresh shows the full sum.
    for (int i = 0; i < kCoinsPerKill; ++i) {
        Trigger(coinCounterAnim, "Anim");
        RefreshCoinText();
        co_await Wait(0.1f);
    }
}

// Takes the first coin that is not visible, which includes one under a hidden parent. When they
// are all in flight, the first coin is reused and FlyCoin ends its old flight; an empty list gives
// null.
SceneObject* GamePlayPanel::GetCoin() {
    for (const auto& c : coinObject)
        if (c && !c->ActiveInHierarchy()) return c.Get();
    return coinObject.empty() ? nullptr : coinObject[0].Get();
}

void GamePlayPanel::HeadShot() {
    GameManager* gm = GameManager::instance;
    if (gm) gm->headShotCount += 1;
    // A head shot counts toward the level's statistics during the kill camera too, but its banner
    // is held back there.
    if (!gm || !gm->IsKillCam) Show(headShot, true);
}

void GamePlayPanel::Multikill() {
    if (GameManager* gm = GameManager::instance) gm->multiKillCount += 1;
    Show(multiKillText, true);
}

void GamePlayPanel::HitReaction() { Trigger(hitAnim, "Hit"); }

void GamePlayPanel::CrosshairAnimation(bool stat) {
    if (Animator* a = crossHairAnim.Get()) a->SetBool("IsAim", stat);
}

void GamePlayPanel::CrosshairActivation(bool stat) {
    if (Animator* a = crossHairAnim.Get()) a->gameObject().SetActive(stat);
}

void GamePlayPanel::EnemyOffScreen(bool stat) { Show(enemyOffScreenCanvas, stat); }

void GamePlayPanel::WaveProgression() {
    if (GameManager* gm = GameManager::instance) {
        // waveIndex counts from 1 and the markers from 0: wave 1 lights marker 0 and wave 3 lights
        // marker 2. From wave 4 on no marker is lit, though the sound still plays.
        const int i = gm->waveIndex - 1;
        if (i < 3)
            if (Animator* a = battle::At(waveProgess, i).Get()) a->gameObject().SetActive(true);
    }
    PlayCoinSound(1.0f);
}

void GamePlayPanel::WaveProgressionFill() {
    GameManager* gm = GameManager::instance;
    // Wave 1 uses the first bar. Later waves, and a missing GameManager, use the second, and the
    // size test below covers a shorter list.
    const std::size_t i = gm && gm->waveIndex == 1 ? 0 : 1;
    if (i < waveProgressFill.size())
        if (Animator* a = waveProgressFill[i].Get()) a->SetEnabled(true);
}

void GamePlayPanel::GamePlayButton(bool stat) { Show(gamePlayButtonParent, stat); }

void GamePlayPanel::EnableFireButton(bool stat) { Show(fireButton, stat); }

void GamePlayPanel::EnableBoosterButton(bool stat) {
    for (const auto& b : boosterButton)
        if (Button* button = b.Get()) button->SetEnabled(stat);
}

// One flag drives PlayerHide, the fire button and the booster buttons together: false hides and
// locks them, true brings them back. While the gun is reloading the call changes nothing.
void GamePlayPanel::TapFireButton(bool stat) {
    GameManager* gm = GameManager::instance;
    if (gm && gm->IsReloadingGun) return;
    Analytics::SendPaired("Fire");
    if (gm) gm->PlayerHide = stat;
    Show(fireButton, stat);
    EnableBoosterButton(stat);
    if (gm && (gm->isRPG || gm->isGranade)) gm->isSpecialWeapon = true;
}

void GamePlayPanel::TapRPGButton() {
    Analytics::SendPaired("RPGFire");
    // TapFireButton reads gm->isRPG, so OnRPGButton has to run first for its effect on that flag
    // to count.
    if (GameManager* gm = GameManager::instance) gm->OnRPGButton();
    TapFireButton(false);
    hud::Vibrate(kTapVibrationMs);
}

void GamePlayPanel::TapAirCraftButton() {
    hud::Vibrate(kTapVibrationMs);
    if (GameManager* gm = GameManager::instance) gm->ActivatePlayerAirCraft();
}

// Starts a reload when the fight is on, nothing else is in progress, no RPG or grenade is in hand
// and the magazine is not full. The event goes out after these tests, so refused taps are not
// reported.
void GamePlayPanel::TapReload() {
    GameManager* gm = GameManager::instance;
    PlayerMovement* player = PlayerMovement::instance;
    Loader* loader = Loader::instance;
    if (!gm || !player || !loader) return;
    if (gm->IsReloadingGun || !gm->isGameIn || gm->isTransition || player->IsTransition) return;
    if (gm->isRPG || gm->isGranade) return;
    if (player->totalBullet >= loader->currGunMagazineCount) return;
    Analytics::SendPaired("Reload");
    StartRoutine(gm->Reloading());
}

// Despite the name, true means sound on. The switch, the setting, the music and the drone engine
// take the same value so they cannot disagree.
void GamePlayPanel::MuteAudio(bool stat) {
    hud::Vibrate(kTapVibrationMs);
    Analytics::SendPaired("Mute");
    ShowSoundSwitch(audioButton, stat);
    if (Loader* loader = Loader::instance) loader->audioStat = stat ? 1 : 0;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayBGM(stat);
    if (GameManager* gm = GameManager::instance) gm->DroneEngineSound(stat);
}

void GamePlayPanel::GranadeCounter(int _count) { SetText(granadeCounterText, std::to_string(_count)); }
void GamePlayPanel::RPGCounter(int _count) { SetText(rpgCounterText, std::to_string(_count)); }
void GamePlayPanel::DroneCounter(int _count) { SetText(droneCounterText, std::to_string(_count)); }
void GamePlayPanel::AmmoCounter(int _count) { SetText(ammoCounterText, std::to_string(_count)); }
void GamePlayPanel::AirCraftCounter(int _count) { SetText(airCraftCounterText, std::to_string(_count)); }

// Hands out grenades for the tutorial: a count of 0 becomes 2, while 5 stays 5. The button is
// shown here because OnStartGame leaves it alone up to level 5.
void GamePlayPanel::EnableGranade() {
    if (Loader* loader = Loader::instance) {
        // Only in memory: the next throw stores the count.
        if (loader->granadeCount <= 0) loader->granadeCount = 2;
        GranadeCounter(loader->granadeCount);
    }
    Show(granadeButton, true);
    Show(granadeTutorial, true);
}

void GamePlayPanel::DisableFireTutorial() { Show(fireTutorial, false); }
void GamePlayPanel::DisableGranadeTutorial() { Show(granadeTutorial, false); }

void GamePlayPanel::GamePlayStartObject() {
    ShowAll(startButton, false);
    Show(fireTutorial, true);
    if (TimeCounter* timer = timeCounter.Get()) timer->InitTimer();
}

void GamePlayPanel::LeveOneExclude(bool stat) { ShowAll(levelOneExclude, stat); }

void GamePlayPanel::CoinParent() { Show(coinParent, false); }

// Stopping just clears the running flag and leaves the timer's other state alone; starting goes
// through InitTimer.
void GamePlayPanel::TimerStartStop(bool stat) {
    TimeCounter* timer = timeCounter.Get();
    if (!timer) return;
    if (stat)
        timer->InitTimer();
    else
        timer->timerIsRunning = false;
}

// Copies the balance from Loader to the label. AddCoins does not touch the label, so code that
// changes the balance calls this when the new sum should appear.
void GamePlayPanel::RefreshCoinText() {
    if (Loader* loader = Loader::instance) SetText(coinCountText, std::to_string(loader->coinCount));
}

}  // namespace parapet
