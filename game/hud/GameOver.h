#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

class Animator;
class Button;
class Image;
class SceneObject;
class Text;
class TimeCounter;

/// The results panel of a level scene, activated one second after each level end. A win
/// advances and stores the level, pays stars, shows the statistics and the territory progress,
/// offers the coin reward and the progress toward the next reward, then hands over to the next
/// level or the main menu. A defeat offers a revive and, later, a retry.
class GameOver : public Behaviour {
public:
    static inline GameOver* instance = nullptr;

    // Editor references. Sprites are sprite names.
    std::vector<std::string> boosterSprite;
    std::vector<std::string> boosterBGSprite;
    Ref<Image> gunFill;
    Ref<Image> gunFillBG;
    Ref<Text> percentageText;
    Ref<SceneObject> fillerObject;
    Ref<SceneObject> fillerPanel;
    Ref<SceneObject> nextButton;
    TemplateRef coinVFX;
    Ref<SceneObject> coinVFXParent;
    Ref<SceneObject> statNextButton;
    Ref<SceneObject> EOLRewardPanel;
    Ref<SceneObject> EOLRewardButton;
    Ref<SceneObject> EOLSkipButton;
    Ref<Animator> EOLAnim;
    Ref<TimeCounter> timeCounter;
    Ref<SceneObject> winPanel;
    Ref<SceneObject> winBanner;
    Ref<SceneObject> winStarBanner;
    std::vector<Ref<SceneObject>> starArray;
    Ref<SceneObject> winStatPanel;
    Ref<Text> headShotText;
    Ref<Text> killCountText;
    Ref<Text> coinText;
    Ref<Text> rewardCoinText;
    Ref<Text> totalCoinText;
    Ref<Text> currCoinText;
    Ref<Text> coinCountText;
    Ref<Text> starCountText;
    Ref<Text> multiplierText;
    Ref<Text> multiplierCoinText;
    Ref<Text> territoryTitleText;
    Ref<SceneObject> winWatchAdButton;
    Ref<SceneObject> winNoThanksButton;
    Ref<SceneObject> defeatPanel;
    Ref<SceneObject> defeatStatPanel;
    Ref<SceneObject> defeatRevivePanel;
    Ref<SceneObject> defeatRetryButton;
    /// Why the level was lost ("TIME OUT", "YOU WERE KILLED"), set as the defeat screen opens.
    Ref<Text> defeatReasonText;
    Ref<SceneObject> areYouSurePopUp;
    Ref<SceneObject> mapProgression;
    std::vector<Ref<SceneObject>> territoryFillBase;
    /// Filled slots; each carries an animator.
    std::vector<Ref<SceneObject>> territoryFill;
    std::vector<Ref<SceneObject>> territoryBoosters;
    /// Picture of each base, by base number - 1.
    std::vector<std::string> territoryBaseSprites;
    Ref<Image> territoryBase;
    Ref<SceneObject> claimButton;
    Ref<SceneObject> claimGranadeButton;
    Ref<SceneObject> noClaimButton;
    Ref<Animator> claimAnim;

    // State.
    /// Progress before this level, in percent.
    float initialPercentage = 0;
    /// Progress added per fill step, in percent.
    float itrationPercentage = 2;
    float initialFillAmount = 0;
    float itrationFillAmount = 0.02f;
    /// This level completes a reward: the win hands over to the main menu.
    bool isClaimButton = false;
    int muiltipler = 1;
    int rewardType = 0;
    bool RewardTapped = false;
    bool ClaimTapped = false;

    /// Each activation starts the win or the defeat sequence by the HUD's level result.
    void OnActivate() override;
    /// First activation only: publishes the panel, stops the battle, runs Init.
    void OnFirstFrame() override;
    void OnDestroy() override;

    /// Labels and the reward progress bracket of the current level.
    void Init();
    Routine LevelWin();
    Routine SetTerritory();
    Routine LevelDefeat();

    /// From the multiplier animation's events.
    void SetMultiplierReward(int _index);
    /// The end-of-level watch control (its argument plays no part).
    void MultipierRewardCoin(int index);
    /// The win screen's watch control.
    void RewardButtonTapped();
    /// A granted rewarded ad: 0 extra coins, 1 revive.
    void GameOverReward(int index);
    Routine GotCoinReward();
    Routine GotRevive();

    void NextToProgressPanel();
    void ShowFiller();
    Routine ShowBoosterProgression();
    Routine GunFill();
    void NextLevel();
    void RevieButtonTapped();
    void NoClaimBoosterTapped();
    void CancelPopUpTapped();

    /// The star score of the finished level: 2 x the share of time left plus the share of head
    /// shots, in percent.
    float StarScore() const;
    /// 3 above 80, 2 above 40, else 1.
    static int StarsForScore(float s);

    /// Territory base of `a` levels won: title, number of slots, the filled slot count and the
    /// base index.
    struct TerritoryRow {
        std::string title;
        int slots = 0;
        int fill = 0;
        int base = 0;
    };
    static TerritoryRow TerritoryFor(int a);
};

}  // namespace parapet
