#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "app/DragAim.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/ParentTransform.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/Loader.h"

namespace parapet {

namespace {

// The controls of the screens between battles, in the order the bot looks for them: the power-up
// choice's start, the win card's next, the reward progress's next, the defeat's retry, the map's
// reward and the offers' dismissals, then the map's build (held, see kBuild) and play.
const char* const kScreenControls[] = {"Continue_Btn", "StatNext_Btn", "Next_Btn",     "Retry_Btn",
                                       "ClaimFree_Btn", "CloseReward_Btn", "Decline_Btn", "NoThanks_Btn",
                                       "Cancel_Btn",   "Build_Btn",    "Play_Btn",    "Armory_Btn"};
// The control that is held rather than tapped: the base rises while it is held.
const char* const kBuild = "Build_Btn";

// A wave's kills at or above which a grenade or a rocket is worth its stock.
constexpr int kCrowd = 3;
// How close to the crowd's middle the grenade's arc must end before it is thrown (metres).
constexpr float kGrenadeLanding = 1.5f;
// Seconds a player takes to look the battlefield over before the first move.
constexpr double kFirstLook = 1.0;
// Pixels from the target at which the aim counts as on it.
constexpr float kOnTargetPixels = 3.0f;
// Seconds of holding on target without a shot after which the hand takes hold again.
constexpr double kSilentHold = 2.0;
// Longest the hand holds the build control (seconds).
constexpr double kLongestBuild = 30.0;
// Longest the hand takes to line up a special weapon before it lets fly anyway (seconds).
constexpr double kSpecialAimSeconds = 3.0;

const std::vector<Ref<SceneObject>>* WaveEnemies(const GameManager& gm) {
    switch (gm.waveIndex) {
        case 0: return &gm.wave1EnemyArray;
        case 1: return &gm.wave2EnemyArray;
        case 2: return &gm.wave3EnemyArray;
        default: return nullptr;
    }
}

bool Alive(const SceneObject* enemy) {
    if (!enemy || !enemy->ActiveInHierarchy()) return false;
    const Health* health = enemy->GetComponent<Health>();
    return health && !health->isDead;
}

std::vector<SceneObject*> AliveEnemies(const GameManager& gm) {
    std::vector<SceneObject*> out;
    if (const auto* enemies = WaveEnemies(gm))
        for (const Ref<SceneObject>& e : *enemies)
            if (Alive(e.Get())) out.push_back(e.Get());
    return out;
}

// The body part a player aims at: the head where there is one, else any part the shots hurt.
void FindPart(SceneObject& object, SceneObject*& head, SceneObject*& any) {
    if (object.ActiveInHierarchy() && object.GetComponent<ParentTransform>()) {
        if (!any) any = &object;
        if (!head && object.tag == "Head") head = &object;
    }
    for (SceneObject* child : object.Children()) FindPart(*child, head, any);
}

Vec3 AimPoint(SceneObject& enemy) {
    SceneObject* head = nullptr;
    SceneObject* any = nullptr;
    FindPart(enemy, head, any);
    SceneObject* part = head ? head : any ? any : &enemy;
    return CameraController::AimPointOf(*part);
}

bool Shown(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// The sight line of the battle camera, or nullptr.
SceneObject* Eye() {
    CameraController* cam = CameraController::instance;
    return cam ? (cam->trans ? cam->trans.Get() : &cam->gameObject()) : nullptr;
}

}  // namespace

AutoPlay::AutoPlay(uint64_t seed, Trace& trace) : random_(seed * 2654435761u + 17u), trace_(trace) {}

void AutoPlay::QuitAfter(int levels, std::function<void()> quit) {
    quitAfter_ = levels;
    quit_ = std::move(quit);
}

void AutoPlay::React(double now) { readyAt_ = now + kReaction + random_.Range(0.0f, 1.0f) * kReactionSpread; }

void AutoPlay::Down(World& world, Vec2 at) {
    if (Input* input = world.GetSystem<Input>()) input->InjectPointer(PointerKind::Down, at);
}

void AutoPlay::Up(World& world) {
    if (Input* input = world.GetSystem<Input>()) input->InjectPointer(PointerKind::Up, input->MousePosition());
    hand_ = Hand::Free;
}

void AutoPlay::ResetBattle() {
    target_ = {};
    reported_ = false;
    battleStart_ = -1;
    shots_ = 0;
    lastBullets_ = -1;
    grenades_ = 0;
    rockets_ = 0;
    specialWave_ = -1;
    specialSettled_ = -1;
    grenadeMode_ = false;
    lastGrenades_ = -1;
    lastRockets_ = -1;
    targetPicked_ = false;
}

void AutoPlay::BeginFrame(World& world) {
    const double now = world.clock.time;
    Input* input = world.GetSystem<Input>();
    if (!input) return;
    if (quitAt_ >= 0 && world.clock.unscaledTime >= quitAt_ && quit_) {
        quit_();
        quitAt_ = -1;
    }
    // A tap is a press and, a frame later, its release.
    if (tapping_) {
        tapping_ = false;
        input->InjectPointer(PointerKind::Up, input->MousePosition());
        React(now);
        return;
    }
    const int scene = world.Scenes().ActiveSceneIndex();
    if (scene != lastScene_) {
        lastScene_ = scene;
        if (hand_ != Hand::Free) Up(world);
        ResetBattle();
        React(now);
    }
    GameManager* gm = GameManager::instance;
    GamePlayPanel* panel = GamePlayPanel::instance;
    if (scene >= 2 && gm && panel) {
        if (panel->EventSent && !reported_) LevelOver(world, *panel);
        if (!panel->EventSent) reported_ = false;
        if (gm->isGameIn) {
            Battle(world, *gm, *panel);
            return;
        }
    }
    if (hand_ != Hand::Free) {
        Up(world);
        React(now);
        return;
    }
    Screens(world);
}

void AutoPlay::LevelOver(World& world, GamePlayPanel& panel) {
    reported_ = true;
    const Loader* loader = Loader::instance;
    const PlayerMovement* player = PlayerMovement::instance;
    const GameManager* gm = GameManager::instance;
    const int level = loader ? loader->currLevel : 0;
    trace_.Record("autoplay", {{"level", level},
                               {"slot", Loader::LevelSlot(level)},
                               {"result", panel.levelStat ? std::string("win") : panel.levelReason},
                               {"seconds", std::round((world.clock.time - battleStart_) * 100) / 100},
                               {"health", player ? player->totalHealth : 0},
                               {"shots", shots_},
                               {"kills", gm ? gm->killCount : 0},
                               {"grenades", grenades_},
                               {"rockets", rockets_}});
    if (++levelEnds_ == quitAfter_) quitAt_ = world.clock.unscaledTime + 2.0;
}

std::optional<Vec2> AutoPlay::ControlPoint(World& world, SceneObject* control) {
    UISystem* ui = world.GetSystem<UISystem>();
    if (!ui || !control || !control->ActiveInHierarchy()) return std::nullopt;
    if (const Selectable* s = control->GetComponent<Selectable>(); s && !s->IsInteractable()) return std::nullopt;
    std::optional<UIPlacement> placed = ui->PlacementOf(*control);
    if (!placed || !placed->reachable) return std::nullopt;
    const Rect& r = placed->rect;
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
}

bool AutoPlay::PressControl(World& world, SceneObject* control) {
    std::optional<Vec2> at = ControlPoint(world, control);
    if (!at) return false;
    Down(world, *at);
    tapping_ = true;
    return true;
}

void AutoPlay::Screens(World& world) {
    const double now = world.clock.time;
    if (building_) {
        // The base rises while the build control is held; the hand lets go once it is built.
        if (now >= buildUntil_ || !ControlPoint(world, world.Find(kBuild))) {
            if (Input* input = world.GetSystem<Input>()) input->InjectPointer(PointerKind::Up, input->MousePosition());
            building_ = false;
            React(now);
        }
        return;
    }
    if (!Ready(now)) return;
    for (const char* name : kScreenControls) {
        SceneObject* control = world.Find(name);
        if (std::string_view(name) != kBuild) {
            if (PressControl(world, control)) return;
        } else if (std::optional<Vec2> at = ControlPoint(world, control)) {
            Down(world, *at);
            building_ = true;
            buildUntil_ = now + kLongestBuild;
            return;
        }
    }
}

void AutoPlay::MoveHand(World& world, Vec2 step) {
    const float most = kAimPixelsPerSecond * std::max(world.clock.unscaledDeltaTime, 1.0f / 240.0f);
    const float length = glm::length(step);
    if (length > most) step *= most / length;
    MovePointerBy(world, step);
}

float AutoPlay::AimAt(World& world, Vec3 point) {
    const Vec2 step = DragTowards(world, point);
    MoveHand(world, step);
    return glm::length(step);
}

SceneObject* AutoPlay::PickTarget(World&, GameManager& gm) {
    SceneObject* eye = Eye();
    if (!eye) return nullptr;
    const Vec3 from = eye->transform.Position();
    const Vec3 forward = glm::normalize(eye->transform.Forward());
    SceneObject* best = nullptr;
    float bestAngle = std::numeric_limits<float>::max();
    // The nearest to the crosshair first, as a hand would.
    for (SceneObject* enemy : AliveEnemies(gm)) {
        const Vec3 to = AimPoint(*enemy) - from;
        if (glm::length(to) < 1e-3f) continue;
        const float angle = std::acos(std::clamp(glm::dot(forward, glm::normalize(to)), -1.0f, 1.0f));
        if (angle < bestAngle) {
            bestAngle = angle;
            best = enemy;
        }
    }
    return best;
}

void AutoPlay::Battle(World& world, GameManager& gm, GamePlayPanel& panel) {
    const double now = world.clock.time;
    Input& input = *world.GetSystem<Input>();
    if (battleStart_ < 0) {
        // A player takes in the battlefield before the first move.
        battleStart_ = now;
        React(now + kFirstLook);
    }
    PlayerMovement* player = PlayerMovement::instance;
    if (player) {
        if (lastBullets_ >= 0 && player->totalBullet < lastBullets_) {
            shots_ += lastBullets_ - player->totalBullet;
            lastShot_ = now;
        }
        lastBullets_ = player->totalBullet;
    }
    if (Loader* loader = Loader::instance) {
        if (lastGrenades_ >= 0 && loader->granadeCount < lastGrenades_) grenades_ += lastGrenades_ - loader->granadeCount;
        if (lastRockets_ >= 0 && loader->rpgCount < lastRockets_) rockets_ += lastRockets_ - loader->rpgCount;
        lastGrenades_ = loader->granadeCount;
        lastRockets_ = loader->rpgCount;
    }
    if (hand_ == Hand::Special) {
        SpecialAim(world, gm);
        return;
    }
    // The view is still settling after a run while the camera looks at the player; a press then
    // would leave it behind his back.
    const CameraController* cam = CameraController::instance;
    const bool running = gm.isTransition || gm.isWaveOver || gm.IsKillCam || (player && player->IsTransition) ||
                         (cam && cam->IsLookAt) || gm.isGranade || gm.isRPG;
    const std::vector<SceneObject*> alive = AliveEnemies(gm);
    if (running || alive.empty()) {
        if (hand_ == Hand::Holding) {
            Up(world);
            React(now);
        }
        target_ = {};
        return;
    }
    if (hand_ == Hand::Free) {
        if (!Ready(now) || gm.IsReloadingGun) return;
        const Loader* loader = Loader::instance;
        const int crowd = static_cast<int>(alive.size());
        if (loader && TrySpecial(world, gm, panel.granadeButton, loader->granadeCount, crowd, true)) return;
        if (loader && TrySpecial(world, gm, panel.rpgButton, loader->rpgCount, crowd, false)) return;
        // The fire control steps out of cover; once out (a special weapon's control puts the
        // player out), holding anywhere on the battlefield serves.
        Vec2 at{Screen::width / 2.0f, Screen::height / 2.0f};
        SceneObject* fire = panel.fireButton.Get();
        UISystem* ui = world.GetSystem<UISystem>();
        if (fire && fire->ActiveInHierarchy() && ui) {
            std::optional<UIPlacement> placed = ui->PlacementOf(*fire);
            if (!placed || !placed->reachable) return;
            at = {placed->rect.x + placed->rect.width / 2, placed->rect.y + placed->rect.height / 2};
        } else if (gm.PlayerHide) {
            return;
        }
        Down(world, at);
        hand_ = Hand::Holding;
        holdStart_ = now;
        target_ = {};
        React(now);
        return;
    }
    if (!input.GetMouseButton(0)) {
        hand_ = Hand::Free;
        return;
    }
    const Vec2 middle{Screen::width / 2.0f, Screen::height / 2.0f};
    if (gm.IsReloadingGun || (player && player->ReloadingGun)) {
        // The view is back in cover while the gun reloads and the game ignores the drag: the hand
        // slides back toward the middle, so there is room to drag again afterwards.
        MoveHand(world, middle - input.MousePosition());
        return;
    }
    if (!Alive(target_.Get())) {
        SceneObject* next = PickTarget(world, gm);
        if (!next) return;
        // A new target takes a moment to see before the hand moves.
        if (targetPicked_) React(now);
        target_ = Ref<SceneObject>(next);
        targetPicked_ = true;
    }
    if (!Ready(now)) return;
    const Vec2 wanted = DragTowards(world, AimPoint(*target_.Get()));
    const Vec2 at = input.MousePosition() + wanted;
    const Vec2 from = input.MousePosition();
    const float w = static_cast<float>(Screen::width - 1), h = static_cast<float>(Screen::height - 1);
    const bool pinned = (at.x < 0 && from.x <= 1) || (at.y < 0 && from.y <= 1) || (at.x > w && from.x >= w - 1) ||
                        (at.y > h && from.y >= h - 1);
    if (pinned) {
        // The drag would run off the screen: the hand lets go and takes hold again nearer the middle.
        Up(world);
        React(now);
        return;
    }
    const float left = AimAt(world, AimPoint(*target_.Get()));
    // Held on target and the gun stays silent: the hand lets go and takes hold again, as a player
    // does when a press did not take.
    if (left < kOnTargetPixels && now - std::max(holdStart_, lastShot_) > kSilentHold) {
        Up(world);
        React(now);
    }
}

bool AutoPlay::TrySpecial(World& world, GameManager& gm, const Ref<SceneObject>& control, int stock, int alive,
                          bool grenade) {
    if (stock <= 0 || alive < kCrowd || specialWave_ == gm.waveIndex) return false;
    if (!Shown(control) || !PressControl(world, control.Get())) return false;
    specialWave_ = gm.waveIndex;
    grenadeMode_ = grenade;
    hand_ = Hand::Special;
    specialSettled_ = -1;
    return true;
}

// After the special weapon's control: hold the middle of the view, line the weapon up (the
// grenade's arc onto the middle of the wave, the rocket's sight onto the nearest enemy) and let go.
void AutoPlay::SpecialAim(World& world, GameManager& gm) {
    const double now = world.clock.time;
    Input& input = *world.GetSystem<Input>();
    CameraController* cam = CameraController::instance;
    const std::vector<SceneObject*> alive = AliveEnemies(gm);
    if (!input.GetMouseButton(0)) {
        if (!Ready(now)) return;
        if (alive.empty() || !cam) {
            hand_ = Hand::Free;
            return;
        }
        Down(world, {Screen::width / 2.0f, Screen::height / 2.0f});
        specialSettled_ = now;
        React(now);
        return;
    }
    if (!Ready(now)) return;
    if (alive.empty() || !cam) {
        Up(world);
        React(now);
        return;
    }
    const bool late = now - specialSettled_ > kSpecialAimSeconds;
    if (grenadeMode_) {
        Vec3 middle(0);
        for (SceneObject* e : alive) middle += e->transform.Position();
        middle /= static_cast<float>(alive.size());
        // The arc as the player sees it drawn: where it meets the ground.
        SceneObject* arc = gm.trajetoryObj.Get();
        LineRenderer* line = arc ? arc->GetComponent<LineRenderer>() : nullptr;
        if (!line || !arc->ActiveInHierarchy() || line->PositionCount() < 2) return;
        Vec3 end = line->GetPosition(line->PositionCount() - 1);
        Vec3 start = line->GetPosition(0);
        if (!line->useWorldSpace) {
            end = arc->transform.TransformPoint(end);
            start = arc->transform.TransformPoint(start);
        }
        const Vec2 flatEnd(end.x - start.x, end.z - start.z);
        const Vec2 flatWanted(middle.x - start.x, middle.z - start.z);
        const float miss = glm::length(flatWanted - flatEnd);
        if (miss < kGrenadeLanding || late) {
            Up(world);
            React(now);
            return;
        }
        // Turn toward the crowd, and raise the hand for a longer throw or lower it for a shorter one.
        Vec2 step = DragTowards(world, middle);
        step.y = (glm::length(flatEnd) - glm::length(flatWanted)) * 4.0f;
        MoveHand(world, step);
        return;
    }
    if (!Alive(target_.Get())) {
        SceneObject* next = PickTarget(world, gm);
        if (!next) return;
        target_ = Ref<SceneObject>(next);
    }
    const float left = AimAt(world, AimPoint(*target_.Get()));
    if ((left < 2.0f && cam->readyToFire) || late) {
        Up(world);
        React(now);
    }
}

}  // namespace parapet
