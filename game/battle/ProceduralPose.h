#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class Rigidbody;
class SceneObject;

/// Poses a character built of primitive meshes from its animator's parameters: legs swing when
/// walking and harder and faster when running, the arms lift the weapon to aim and dip it to
/// reload, a shot kicks the weapon back, a hit makes the head and upper body flinch, a throw
/// swings the throwing arm, a crouch brings the upper body down behind cover.
///
/// Parts are optional scene objects, each turned about its own origin, so a part's origin is its
/// joint (a leg's at the hip, the arms group's at the shoulders). `arms` is the group that holds
/// the weapon (a soldier's arms and rifle swing together), `weapon` the gun inside it (it slides
/// back on a shot), `leftArm` / `rightArm` free arms that swing against the legs. The head only
/// turns, so a sphere collider on it stays where it is. Missing parts are skipped.
///
/// Each part's local pose is read the first frame the part is seen and kept as its rest pose;
/// every frame the part is set to that rest pose turned (and, for the weapon, moved) by the
/// current offsets, so clearing every parameter returns each part exactly to rest, and a part at
/// rest is not written at all.
///
/// Parameters are read by name from lists, so one component serves soldiers and the player. In
/// a list of held poses (walk, run, aim, reload) a bool, int or float parameter holds the pose
/// while it is not zero; a trigger in the aim list holds the aim from when it is set until
/// walking or running begins; a trigger in the reload list holds the reload for `reloadTime`.
/// In a list of one-shots (fire, hit, throw) each SetTrigger, or a bool turning on, plays the
/// one-shot once from its start. Triggers are observed through Animator::TriggerCount, so a
/// transition consuming one first, or a trigger set again while still set, is still seen.
///
/// Runs in the late step: the frame's movement, routines and animator updates are in, and the
/// renderer sees the pose. Time is game time times the animator's speed, so a paused game or a
/// frozen animator freezes the pose. Held poses blend in and out over `blendTime`.
///
/// Does nothing at all while the animator is missing, disabled or inactive, or while a
/// Rigidbody on a part or between a part and this object is dynamic (a ragdoll has the bones):
/// the parts stay where the physics or the last pose left them. Triggers set meanwhile do not
/// replay when posing resumes (those set before the first frame do play). Allocates nothing per
/// frame.
class ProceduralPose : public Component {
public:
    /// The animator read each frame; this object's own when not set.
    Ref<Animator> animator;

    Ref<SceneObject> torso;
    Ref<SceneObject> head;
    Ref<SceneObject> arms;
    Ref<SceneObject> weapon;
    Ref<SceneObject> leftLeg;
    Ref<SceneObject> rightLeg;
    Ref<SceneObject> leftArm;
    Ref<SceneObject> rightArm;

    std::vector<std::string> walkParams{"IsWalk"};
    std::vector<std::string> runParams{"IsRun"};
    std::vector<std::string> aimParams{"IsAim", "Aim", "CoverToFire"};
    std::vector<std::string> reloadParams{"IsReload", "Reload"};
    std::vector<std::string> fireParams{"Shoot", "Fire", "IsFire"};
    std::vector<std::string> hitParams{"Hit", "HeadHit", "Damage"};
    std::vector<std::string> throwParams{"Throw"};
    /// Held: a crouch behind cover (upper body down, knees forward); walking or running lifts it.
    std::vector<std::string> crouchParams{"IsCoverIdle", "IsCrouch"};

    float blendTime = 0.15f;      ///< seconds a held pose takes to blend fully in or out
    float walkSwing = 25;         ///< degrees each way a leg swings when walking
    float runSwing = 45;          ///< degrees each way a leg swings when running
    float walkStrideRate = 0.9f;  ///< full strides (left and right step) per second when walking
    float runStrideRate = 1.5f;   ///< full strides per second when running
    float aimRaise = 25;          ///< degrees the arms group lifts when aiming
    float recoilKick = 10;        ///< degrees the arms group kicks up on a shot
    float recoilSlide = 0.06f;    ///< metres the weapon slides back on a shot
    float flinchAngle = 20;       ///< degrees the head snaps back on a hit
    float throwAngle = 80;        ///< degrees of the throwing arm's back swing
    float reloadTime = 1.2f;      ///< seconds a reload trigger holds the reload pose
    float crouchDrop = 0.45f;     ///< metres the torso and head come down in a crouch
    float crouchKnee = 70;        ///< degrees the legs turn forward in a crouch
    /// Gait follows the object's movement too: walk and run parameters swing the legs only while
    /// the object moves faster than `stillSpeed` (metres per second, horizontally).
    bool followMotion = true;
    float stillSpeed = 0.1f;

    void OnLoaded() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    static constexpr int kPartCount = 8;
    static constexpr int kParamLists = 8;
    enum Part { kTorso, kHead, kArms, kWeapon, kLeftLeg, kRightLeg, kLeftArm, kRightArm };

    struct Rest {
        bool known = false;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
    };
    /// What was last seen of each name of a parameter list.
    struct Seen {
        unsigned triggers = 0;
        bool on = false;
    };
    struct Offset {
        Vec3 euler{0};     // degrees: pitch, yaw, roll about the part's own rest axes
        Vec3 position{0};  // metres in the part's parent space
    };

    Ref<SceneObject> PartRef(int part) const;
    void LearnRest();
    bool Ragdolled() const;
    /// Takes what the names of a parameter list show now as already seen.
    void SeeNow(const Animator& a, int list);
    /// Applies the offsets; writes nothing to a part that is and stays at rest.
    void Apply(const std::array<Offset, kPartCount>& offsets);

    std::array<Rest, kPartCount> rest_{};
    std::array<bool, kPartCount> posed_{};  // the part is off its rest pose now
    std::vector<Ref<Rigidbody>> bodies_;    // bodies a ragdoll may move the parts with
    std::array<std::vector<Seen>, kParamLists> seen_;  // per parameter list, per name
    bool synced_ = false;      // seen_ is up to date with the animator
    bool everSynced_ = false;
    Vec3 lastPosition_{0};
    bool hasLastPosition_ = false;
    bool moving_ = false;

    float walk_ = 0;  // blend weights 0..1
    float run_ = 0;
    float aim_ = 0;
    float reload_ = 0;
    float crouch_ = 0;
    float stridePhase_ = 0;  // 0..1 through a full stride
    bool aimLatched_ = false;
    bool moved_ = false;      // walking or running was on last frame
    float reloadLeft_ = 0;    // seconds a reload trigger still holds
    float fireAge_ = -1;      // seconds since the one-shot began; negative when idle
    float hitAge_ = -1;
    float throwAge_ = -1;
};

}  // namespace parapet
