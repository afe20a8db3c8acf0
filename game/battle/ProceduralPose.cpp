#include "game/battle/ProceduralPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace parapet {

PARAPET_COMPONENT(ProceduralPose, t) {
    t.Field("animator", &ProceduralPose::animator)
        .Field("torso", &ProceduralPose::torso)
        .Required("head", &ProceduralPose::head)
        .Required("arms", &ProceduralPose::arms)
        .Required("weapon", &ProceduralPose::weapon)
        .Required("leftLeg", &ProceduralPose::leftLeg)
        .Required("rightLeg", &ProceduralPose::rightLeg)
        .Field("leftArm", &ProceduralPose::leftArm)
        .Field("rightArm", &ProceduralPose::rightArm)
        .Field("walkParams", &ProceduralPose::walkParams)
        .Field("runParams", &ProceduralPose::runParams)
        .Field("aimParams", &ProceduralPose::aimParams)
        .Field("reloadParams", &ProceduralPose::reloadParams)
        .Field("fireParams", &ProceduralPose::fireParams)
        .Field("hitParams", &ProceduralPose::hitParams)
        .Field("throwParams", &ProceduralPose::throwParams)
        .Field("crouchParams", &ProceduralPose::crouchParams)
        .Field("blendTime", &ProceduralPose::blendTime)
        .Field("walkSwing", &ProceduralPose::walkSwing)
        .Field("runSwing", &ProceduralPose::runSwing)
        .Field("walkStrideRate", &ProceduralPose::walkStrideRate)
        .Field("runStrideRate", &ProceduralPose::runStrideRate)
        .Field("aimRaise", &ProceduralPose::aimRaise)
        .Field("recoilKick", &ProceduralPose::recoilKick)
        .Field("recoilSlide", &ProceduralPose::recoilSlide)
        .Field("flinchAngle", &ProceduralPose::flinchAngle)
        .Field("throwAngle", &ProceduralPose::throwAngle)
        .Field("reloadTime", &ProceduralPose::reloadTime)
        .Field("crouchDrop", &ProceduralPose::crouchDrop)
        .Field("crouchKnee", &ProceduralPose::crouchKnee)
        .Field("followMotion", &ProceduralPose::followMotion)
        .Field("stillSpeed", &ProceduralPose::stillSpeed);
}

namespace {

constexpr float kTwoPi = 6.28318530717959f;

constexpr float kRecoilRise = 0.04f;  // seconds to the top of the kick
constexpr float kRecoilTime = 0.22f;  // seconds until settled
constexpr float kFlinchRise = 0.06f;
constexpr float kFlinchTime = 0.4f;
constexpr float kThrowTime = 0.7f;

constexpr float kRunLean = 8;           // torso degrees forward when running
constexpr float kRunPort = 15;          // arms group turned across the chest when running
constexpr float kWalkBob = 2;           // arms group degrees of bob per step, walking
constexpr float kRunBob = 5;            // and running
constexpr float kWalkSway = 2;          // arms group roll per stride, walking
constexpr float kRunSway = 4;           // and running
constexpr float kArmCounterSwing = 0.7f;  // free arms swing this share of the legs' angle
constexpr float kFreeArmAim = 80;       // free arms lift forward this far to aim
constexpr float kReloadDip = 30;        // arms group dips the weapon to reload
constexpr float kReloadTilt = 35;       // weapon rolls onto its side to reload
constexpr float kReloadLook = 15;       // head looks down at the weapon
constexpr float kReloadLean = 5;        // torso leans over it
constexpr float kThrowTwist = 20;       // torso turns with the throw

enum List { kWalkList, kRunList, kAimList, kReloadList, kFireList, kHitList, kThrowList, kCrouchList, kListCount };

constexpr std::vector<std::string> ProceduralPose::*kLists[kListCount] = {
    &ProceduralPose::walkParams, &ProceduralPose::runParams, &ProceduralPose::aimParams,
    &ProceduralPose::reloadParams, &ProceduralPose::fireParams, &ProceduralPose::hitParams,
    &ProceduralPose::throwParams, &ProceduralPose::crouchParams,
};

float SmoothStep01(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

/// 0 before `age` 0, rising to 1 by `rise` seconds, easing back to 0 by `total`.
float Kick(float age, float rise, float total) {
    if (age < 0 || age >= total) return 0;
    if (age < rise) return SmoothStep01(age / rise);
    return 1 - SmoothStep01((age - rise) / (total - rise));
}

/// The throwing arm's swing in shares of the throw angle: back to 1 by 0.3 s, through to -0.5
/// by 0.42 s (the release), home by the end.
float ThrowSwing(float age) {
    if (age < 0 || age >= kThrowTime) return 0;
    if (age < 0.3f) return SmoothStep01(age / 0.3f);
    if (age < 0.42f) return 1 - 1.5f * SmoothStep01((age - 0.3f) / 0.12f);
    return -0.5f * (1 - SmoothStep01((age - 0.42f) / (kThrowTime - 0.42f)));
}

bool ValueOn(const AnimatorParameter* p) {
    if (!p) return false;
    switch (p->type) {
        case AnimatorParameterType::Float:
            return p->floatValue != 0;
        case AnimatorParameterType::Int:
            return p->intValue != 0;
        case AnimatorParameterType::Bool:
            return p->boolValue;
        case AnimatorParameterType::Trigger:
            return false;
    }
    return false;
}

struct Poll {
    bool held = false;       // a value parameter of the list is on
    bool triggered = false;  // a trigger of the list was set since the last look
    bool rose = false;       // a value parameter of the list turned on since the last look
};

void Advance(float& age, float dt, float total) {
    if (age < 0) return;
    age += dt;
    if (age >= total) age = -1;
}

}  // namespace

Ref<SceneObject> ProceduralPose::PartRef(int part) const {
    switch (part) {
        case kTorso: return torso;
        case kHead: return head;
        case kArms: return arms;
        case kWeapon: return weapon;
        case kLeftLeg: return leftLeg;
        case kRightLeg: return rightLeg;
        case kLeftArm: return leftArm;
        case kRightArm: return rightArm;
        default: return nullptr;
    }
}

void ProceduralPose::OnLoaded() {
    // The lists' memory is taken when the soldier is made, not when it joins the battle.
    for (int k = 0; k < kListCount; ++k) seen_[k].reserve((this->*kLists[k]).size());
    bodies_.reserve(kPartCount);
}

void ProceduralPose::OnFirstFrame() {
    if (!animator) animator = gameObject().GetComponent<Animator>();
    // Nothing seen yet: triggers set and bools turned on before the first look count as news.
    for (int k = 0; k < kListCount; ++k) seen_[k].assign((this->*kLists[k]).size(), Seen{});
    LearnRest();
    lastPosition_ = transform().Position();
    hasLastPosition_ = true;
}

void ProceduralPose::LearnRest() {
    for (int i = 0; i < kPartCount; ++i) {
        if (rest_[i].known) continue;
        SceneObject* part = PartRef(i).Get();
        if (!part) continue;
        rest_[i] = {true, part->transform.LocalPosition(), part->transform.LocalRotation()};
        // A body on the way up to this object carries the part when it turns dynamic.
        for (SceneObject* o = part; o; o = o->Parent()) {
            if (Rigidbody* body = o->GetComponent<Rigidbody>())
                if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.emplace_back(body);
            if (o == &gameObject()) break;
        }
    }
}

bool ProceduralPose::Ragdolled() const {
    for (const Ref<Rigidbody>& ref : bodies_)
        if (Rigidbody* body = ref.Get(); body && body->IsActiveAndEnabled() && !body->isKinematic) return true;
    return false;
}

void ProceduralPose::SeeNow(const Animator& a, int list) {
    static_assert(kListCount == kParamLists);
    const std::vector<std::string>& names = this->*kLists[list];
    seen_[list].resize(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        seen_[list][i] = {a.TriggerCount(names[i]), ValueOn(a.FindParameter(names[i]))};
}

void ProceduralPose::OnLateFrame() {
    Animator* a = animator.Get();
    if (!a || !a->IsActiveAndEnabled()) {
        synced_ = false;
        hasLastPosition_ = false;
        return;
    }
    LearnRest();
    if (Ragdolled()) {
        synced_ = false;
        hasLastPosition_ = false;
        return;
    }
    // Triggers set while posing stood aside are history, not news.
    if (!synced_ && everSynced_)
        for (int k = 0; k < kListCount; ++k) SeeNow(*a, k);
    synced_ = true;
    everSynced_ = true;

    const float frameDt = std::max(0.0f, world().clock.deltaTime);
    const float dt = frameDt * std::max(0.0f, a->speed);

    const Vec3 position = transform().Position();
    if (hasLastPosition_ && frameDt > 0) {
        const float dx = position.x - lastPosition_.x;
        const float dz = position.z - lastPosition_.z;
        moving_ = std::sqrt(dx * dx + dz * dz) / frameDt > stillSpeed;
    }
    lastPosition_ = position;
    hasLastPosition_ = true;

    Poll polls[kListCount];
    for (int k = 0; k < kListCount; ++k) {
        const std::vector<std::string>& names = this->*kLists[k];
        std::vector<Seen>& seen = seen_[k];
        // Content changed the list since the last look: its names start from what they are now.
        if (seen.size() != names.size()) SeeNow(*a, k);
        for (size_t i = 0; i < names.size(); ++i) {
            const unsigned count = a->TriggerCount(names[i]);
            const bool on = ValueOn(a->FindParameter(names[i]));
            polls[k].held = polls[k].held || on;
            polls[k].triggered = polls[k].triggered || count != seen[i].triggers;
            polls[k].rose = polls[k].rose || (on && !seen[i].on);
            seen[i] = {count, on};
        }
    }

    const bool walkOn = polls[kWalkList].held;
    const bool runOn = polls[kRunList].held;
    const bool locomotion = walkOn || runOn;
    if (locomotion && !moved_) aimLatched_ = false;
    moved_ = locomotion;
    if (polls[kAimList].triggered) aimLatched_ = true;
    if (polls[kReloadList].triggered) reloadLeft_ = reloadTime;
    if (polls[kFireList].triggered || polls[kFireList].rose) fireAge_ = 0;
    if (polls[kHitList].triggered || polls[kHitList].rose) hitAge_ = 0;
    if (polls[kThrowList].triggered || polls[kThrowList].rose) throwAge_ = 0;

    const float step = blendTime > 0 ? dt / blendTime : 1.0f;
    const float gate = !followMotion || moving_ ? 1.0f : 0.0f;
    walk_ = MoveTowards(walk_, walkOn && !runOn ? gate : 0.0f, step);
    run_ = MoveTowards(run_, runOn ? gate : 0.0f, step);
    aim_ = MoveTowards(aim_, polls[kAimList].held || aimLatched_ ? 1.0f : 0.0f, step);
    reload_ = MoveTowards(reload_, polls[kReloadList].held || reloadLeft_ > 0 ? 1.0f : 0.0f, step);
    crouch_ = MoveTowards(crouch_, polls[kCrouchList].held && !locomotion ? 1.0f : 0.0f, step);
    reloadLeft_ = std::max(0.0f, reloadLeft_ - dt);
    Advance(fireAge_, dt, kRecoilTime);
    Advance(hitAge_, dt, kFlinchTime);
    Advance(throwAge_, dt, kThrowTime);

    const float gait = walk_ + run_;
    if (gait > 0) {
        const float rate = (walk_ * walkStrideRate + run_ * runStrideRate) / gait;
        stridePhase_ = std::fmod(stridePhase_ + rate * dt, 1.0f);
    } else {
        stridePhase_ = 0;
    }
    const float swing = (walk_ * walkSwing + run_ * runSwing) * std::sin(kTwoPi * stridePhase_);
    // Two steps per stride: the arms bob on each.
    const float bob = (walk_ * kWalkBob + run_ * kRunBob) * std::sin(2 * kTwoPi * stridePhase_);
    const float sway = (walk_ * kWalkSway + run_ * kRunSway) * std::sin(kTwoPi * stridePhase_);
    const float kick = Kick(fireAge_, kRecoilRise, kRecoilTime);
    const float flinch = Kick(hitAge_, kFlinchRise, kFlinchTime) * flinchAngle;
    const float tossShare = ThrowSwing(throwAge_);
    const float toss = tossShare * throwAngle;
    const bool throwArm = static_cast<bool>(rightArm);

    // Pitch is positive downward: a leg or a hanging arm at positive pitch swings back, a part
    // pointing forward (the arms group, the weapon) dips, and the torso and head lean forward.
    std::array<Offset, kPartCount> offsets{};
    // A crouch: the legs turn forward at the hips (the torso carries them down with it) and the
    // upper body and head come down together.
    offsets[kLeftLeg].euler.x = swing - crouchKnee * crouch_;
    offsets[kRightLeg].euler.x = -swing - crouchKnee * crouch_;
    offsets[kLeftArm].euler.x = -kArmCounterSwing * swing - kFreeArmAim * aim_;
    offsets[kRightArm].euler.x = kArmCounterSwing * swing - kFreeArmAim * aim_ + (throwArm ? toss : 0.0f);
    offsets[kTorso].euler = {kRunLean * run_ + kReloadLean * reload_ - 0.4f * flinch, kThrowTwist * tossShare, 0};
    offsets[kHead].euler = {kReloadLook * reload_ - flinch, 0, 0.4f * flinch};
    offsets[kArms].euler = {-aimRaise * aim_ + kReloadDip * reload_ - recoilKick * kick - 0.6f * flinch + bob -
                                (throwArm ? 0.0f : 0.5f * toss),
                            -kRunPort * run_, sway};
    offsets[kWeapon].euler.z = kReloadTilt * reload_;
    offsets[kTorso].position.y = -crouchDrop * crouch_;
    offsets[kHead].position.y = -crouchDrop * crouch_;
    if (rest_[kWeapon].known && kick > 0)
        offsets[kWeapon].position = rest_[kWeapon].rotation * Vec3(0, 0, -recoilSlide * kick);
    Apply(offsets);
}

void ProceduralPose::Apply(const std::array<Offset, kPartCount>& offsets) {
    for (int i = 0; i < kPartCount; ++i) {
        if (!rest_[i].known) continue;
        SceneObject* part = PartRef(i).Get();
        if (!part) continue;
        const Offset& o = offsets[i];
        const bool atRest = o.euler == Vec3(0) && o.position == Vec3(0);
        if (atRest && !posed_[i]) continue;
        Transform& t = part->transform;
        if (atRest) {
            t.SetLocalPosition(rest_[i].position);
            t.SetLocalRotation(rest_[i].rotation);
        } else {
            t.SetLocalPosition(rest_[i].position + o.position);
            t.SetLocalRotation(rest_[i].rotation * FromEuler(o.euler));
        }
        posed_[i] = !atRest;
    }
}

}  // namespace parapet
