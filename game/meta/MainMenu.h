#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

class Button;
class SceneObject;
class Text;

/// The main menu between levels: the coin and star balances of the top bar, the two screens
/// (territory map and armory) switched by their tab buttons, the tutorial guidance that leads a
/// new player from the map into the armory and back, and the test that opens the daily reward
/// panel. It opens on the map and hides the loading screen half a second after its first frame.
class MainMenu : public Behaviour {
public:
    static constexpr const char* LastClaimDateKey = Keys::kLastClaimDate;
    static constexpr const char* DailyRewardCountKey = Keys::kDailyReward;

    // Editor references.
    Ref<Text> coinCountText;
    Ref<Text> starCountText;
    /// Tab highlights: [0] armory, [1] map.
    std::vector<Ref<SceneObject>> menuSelection;
    std::vector<Ref<SceneObject>> armoryOBJs;
    std::vector<Ref<SceneObject>> mapOBJs;
    Ref<Button> armoryButton;
    /// Locked while the tutorial points at the armory tab.
    std::vector<Ref<Button>> disableButtons;
    Ref<SceneObject> mapController;
    /// A map decoration shown whenever the map tab is opened.
    Ref<SceneObject> dummyBase;
    Ref<SceneObject> armouryTut;
    Ref<SceneObject> armouryMaskTut;
    Ref<SceneObject> armouryMaskHide;
    Ref<SceneObject> mapTut;
    Ref<SceneObject> mapMaskTut;
    Ref<SceneObject> dailyRewardPanel;

    void OnFirstFrame() override;

    /// coinCountText = the player's coins.
    void CoinCounter();
    /// starCountText = the player's stars.
    void StarCounter();
    /// From level 6 on, opens the daily reward panel once per local calendar day.
    void CheckRewardAvailable();
    /// The tab buttons "Armory_Btn" and "Map_Btn", told apart by the button object's name.
    void OnButtonClick(SceneObject* button);

private:
    void ShowArmory();
    void ShowMap();
    void HideSelections();
};

}  // namespace parapet
