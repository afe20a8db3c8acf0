#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class Animator;
class Button;
class PowerUpSelection;
class SceneObject;
class Text;
class TimeCounter;

/// The in-battle screen of a level scene: level start (directly or through the power-up choice),
/// coin balance, special-weapon buttons and counters, crosshair, hit flash, banners, off-screen
/// indicator layer, wave progress bar and coin fly; forwards the battle buttons to the battle core
/// and ends the level (analytics, then the results panel one second later). Published in
/// `instance` at creation.
class GamePlayPanel : public Behaviour {
public:
    static inline GamePlayPanel* instance = nullptr;

    // Editor references.
    Ref<TimeCounter> timeCounter;
    Ref<Animator> crossHairAnim;
    Ref<Animator> hitAnim;
    Ref<Animator> coinCounterAnim;
    Ref<SceneObject> gameOverPanel;
    Ref<SceneObject> gameWinPanel;
    Ref<SceneObject> gameDefeatPanel;
    Ref<SceneObject> starPanel;
    Ref<SceneObject> fillerPanel;
    Ref<SceneObject> granadeButton;
    Ref<SceneObject> rpgButton;
    Ref<SceneObject> droneButton;
    Ref<SceneObject> ammoButton;
    Ref<SceneObject> fireButton;
    Ref<SceneObject> reloadButton;
    Ref<SceneObject> granadeTutorial;
    Ref<SceneObject> fireTutorial;
    Ref<SceneObject> enemyOffScreenCanvas;
    Ref<SceneObject> headShot;
    Ref<SceneObject> multiKillText;
    Ref<SceneObject> powerUpSelePanel;
    Ref<SceneObject> powerUpSeleTap;
    Ref<PowerUpSelection> granadeSelection;
    Ref<PowerUpSelection> rpgSelection;
    Ref<PowerUpSelection> droneSelection;
    Ref<PowerUpSelection> ammoSelection;
    Ref<SceneObject> gamePlayButtonParent;
    Ref<SceneObject> granadeEffect;
    Ref<SceneObject> ammoEffect;
    Ref<SceneObject> rpgEffect;
    Ref<SceneObject> droneEffect;
    Ref<SceneObject> coinParent;
    std::vector<Ref<SceneObject>> coinObject;
    /// [0] shown while sound is on, [1] while it is off.
    std::vector<Ref<SceneObject>> audioButton;
    /// One segment per wave of the progress bar.
    std::vector<Ref<Animator>> waveProgess;
    std::vector<Ref<Animator>> waveProgressFill;
    /// Special-weapon buttons locked while firing.
    std::vector<Ref<Button>> boosterButton;
    std::vector<Ref<SceneObject>> startButton;
    std::vector<Ref<SceneObject>> levelOneExclude;
    std::vector<Ref<SceneObject>> winStar;
    std::vector<Ref<SceneObject>> gamePlayUi;
    /// Pre-selection order: [0] grenade, [1] special ammo, [2] rocket, [3] drone.
    std::vector<Ref<PowerUpSelection>> powerUpSelections;
    Ref<Text> levelText;
    Ref<Text> coinCountText;
    Ref<Text> granadeCounterText;
    Ref<Text> rpgCounterText;
    Ref<Text> airCraftCounterText;
    Ref<Text> droneCounterText;
    Ref<Text> ammoCounterText;

    // State.
    bool FirstFire = false;
    /// Result of the level: true won, false lost (read by the results panel).
    bool levelStat = false;
    bool isGranade = false;
    bool isRPG = false;
    bool isDrone = false;
    /// Also makes the player's gun fire special bullets.
    bool isAmmo = false;
    /// Last purchase asked for: 0 grenade, 1 rocket, 2 drone, 3 special ammo.
    int puchaseBoosterType = 0;
    /// "win", "EnemyDead" or "Time out".
    std::string levelReason;
    /// The level-end analytics have gone out for the current life.
    bool EventSent = false;
    int prev = -1;

    void OnCreate() override;
    void OnDestroy() override;

    /// Level start: analytics, power-up panel or direct start, labels, sound, pre-selection.
    void Init();
    /// Pre-selects up to two power-ups from stock: grenade, special ammo, then rocket, drone.
    void StartPowerUp();
    /// Keeps at most two choices marked after the toggle of choice `id`.
    void PowerUpSeletion(int id);
    void ShowPowerUpTap();

    /// Level end (win, death or timeout); the results panel opens 1 s later.
    void OnGameOver(bool stat, std::string _reason);
    void DelayGameOver();
    /// After a granted revive: the battle goes on with 300 s on the timer.
    void OnRevive();

    /// Purchase controls: 20 coins for 2 units, paid when the reward is granted.
    void PurchaseGranade();
    void PurchaseRPG();
    void PurchaseDrone();
    void PurchaseAmmo();
    /// Grants a purchase: 0 grenade, 1 rocket, 2 drone, 3 special ammo; then starts the battle.
    void PurchaseReward(int index);
    /// Starts the battle from the power-up panel.
    void OnStartGame();
    Routine BoosterGotEffect();

    /// A kill worth 4 coins.
    void CoinEffect();
    Routine AddCoin();
    /// The first inactive flying coin, else the first one.
    SceneObject* GetCoin();
    void HeadShot();
    void Multikill();
    void HitReaction();
    void CrosshairAnimation(bool stat);
    void CrosshairActivation(bool stat);
    void EnemyOffScreen(bool stat);
    void WaveProgression();
    void WaveProgressionFill();
    void GamePlayButton(bool stat);
    void EnableFireButton(bool stat);
    void EnableBoosterButton(bool stat);

    /// Fire control held (true) or released (false); ignored while the gun reloads.
    void TapFireButton(bool stat);
    void TapRPGButton();
    void TapAirCraftButton();
    void TapReload();
    /// stat true = sound on.
    void MuteAudio(bool stat);

    void GranadeCounter(int _count);
    void RPGCounter(int _count);
    void DroneCounter(int _count);
    void AmmoCounter(int _count);
    void AirCraftCounter(int _count);

    /// The level-5 grenade tutorial: at least 2 grenades, button and hint shown.
    void EnableGranade();
    void DisableFireTutorial();
    void DisableGranadeTutorial();
    void GamePlayStartObject();
    void LeveOneExclude(bool stat);
    void CoinParent();
    void TimerStartStop(bool stat);

private:
    void Purchase(int type, const char* rewardCode, const char* eventName);
    void RefreshCoinText();
};

}  // namespace parapet
