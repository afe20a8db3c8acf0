#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

class AnimationSystem;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A named parameter of an animator and its current value (a trigger keeps its state in
/// `boolValue`). Content: {"name": "IsAim", "type": "bool", "value": false}; type is one of
/// "float", "int", "bool", "trigger".
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;
};

enum class AnimatorConditionMode { If, IfNot, Equals, NotEquals, Greater, Less };

/// One test of a transition. Content: {"param": "Run"} (a trigger is set, or a bool is true),
/// {"param": "IsRun", "equals": false}, {"param": "GunType", "equals": 5},
/// {"param": "GunType", "notEquals": 5}, {"param": "Speed", "greater": 0.1}, {"param": "Speed", "less": 2}.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// A state plays one clip (by name; none is allowed) at `speed` times the animator's speed.
/// Content: {"name": "Aim", "clip": "Aim", "speed": 1}.
struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1;
};

/// A move from state `from` ("Any" for every state) to `to` when all conditions hold and, with an
/// exit time, once the state's normalized time has reached it (1 = the end of the first pass).
/// Transitions are instant (no blending). A transition consumes the triggers it tests.
/// Content: {"from": "Idle", "to": "Hit", "conditions": [{"param": "Hit"}], "exitTime": 0.9}.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1;  ///< normalized; negative means none
};

template <>
struct FieldCodec<AnimatorParameter> {
    static void Load(AnimatorParameter& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const AnimatorParameter& v);
};

/// The parameters of an animator now, and the values content declared for them (which a
/// deactivated animator returns to). Loads as a list of parameters; dumps the current values.
struct AnimatorParameterList {
    std::vector<AnimatorParameter> current;
    std::vector<AnimatorParameter> defaults;
};
template <>
struct FieldCodec<AnimatorParameterList> {
    static void Load(AnimatorParameterList& v, const nlohmann::json& j, LoadScope& scope);
    static nlohmann::json Dump(const AnimatorParameterList& v);
};
template <>
struct FieldCodec<AnimatorState> {
    static void Load(AnimatorState& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const AnimatorState& v);
};
template <>
struct FieldCodec<AnimatorTransition> {
    static void Load(AnimatorTransition& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const AnimatorTransition& v);
};

/// An animation controller: named parameters that behaviours set and the renderer poses from, and
/// a small state machine of clips whose events call methods on this object's components.
///
/// Playback advances in AnimationSystem (after the routines), by game deltaTime x `speed` x the
/// state's speed, so it slows with timeScale; without that system an animator keeps its
/// parameters but does not play. With no `states`, every clip is a state of the same name.
/// The default state is `defaultState`, else the first state.
///
/// An event at time t fires once each time playback passes t (each loop of a looping clip; an
/// event at 0 fires on entering the state). Setting a parameter that was not declared creates
/// it. Deactivating or disabling the animator returns it to its default state and its declared
/// parameter values unless `keepStateOnDisable` is set, so a re-shown object plays from the start.
class Animator : public Component {
public:
    float speed = 1;  ///< multiplier of game time; 0 freezes the pose; negative counts as 0
    bool keepStateOnDisable = false;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    /// How many times SetTrigger has set the trigger `name` on this animator (0 when never). The
    /// count only grows: neither a transition consuming the trigger, ResetTrigger nor a reset on
    /// deactivation lowers it, so an observer that compares it with its previous reading sees
    /// every SetTrigger, even one that was consumed before it looked or set again while still set.
    unsigned TriggerCount(std::string_view name) const;
    /// The parameter by name, or nullptr.
    const AnimatorParameter* FindParameter(std::string_view name) const;
    /// Every parameter with its current value (for the renderer and state dumps).
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_.current; }

    /// Enters a state at once, at `normalizedTime` of its clip. False (and a warning) when there
    /// is no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0);
    /// The current state's name; empty before playback starts or without states.
    const std::string& CurrentState() const;
    /// Time in the current state over its clip's duration; keeps growing past 1 (a looping clip
    /// at 2.5 is halfway through its third pass). 1 for a clip of zero length.
    float NormalizedTime() const;
    /// The current state's clip, or nullptr.
    const AnimationClip* CurrentClip() const;
    /// Seconds into the current clip for posing: wrapped for a looping clip, held at the end otherwise.
    float ClipTime() const;

    /// Advances playback by `deltaTime` game seconds (AnimationSystem calls it each frame).
    void Update(float deltaTime);
    /// Rebuilds the state list after code changed `clips`, `states` or `transitions`, and takes
    /// the current parameter values as the defaults to return to (content-made animators have
    /// their declared values as defaults already).
    void Rebuild();

    ~Animator() override;
    void OnLoaded() override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AnimationSystem;
    friend struct AnimatorFields;

    AnimatorParameter* Param(std::string_view name, AnimatorParameterType type, bool create);
    void EnsureBuilt();
    void Enter(int state, double time = 0);
    const AnimationClip* ClipOf(int state) const;
    double Duration(int state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool Eligible(const AnimatorTransition& t, int transition) const;
    void Take(int transition);
    /// Fires the events passed in [a, b] (a itself only right after entering a state); false when
    /// an event changed the state or stopped this animator.
    bool FireEvents(double a, double b);
    void ResetToDefaults();

    AnimatorParameterList parameters_;
    std::vector<AnimatorState> effective_;
    std::vector<int> clipOfState_;        // index into clips, -1 for none
    std::vector<int> transitionTarget_;   // index into effective_, -1 when unknown
    std::vector<int> transitionSource_;   // index into effective_, -1 for "Any", -2 when unknown
    bool built_ = false;
    int current_ = -1;
    double stateTime_ = 0;    // seconds of clip time in the current state
    bool atEntry_ = false;    // no time has passed since entering the state
    unsigned serial_ = 0;     // bumps on every state entry
    bool listed_ = false;     // in AnimationSystem's list
    AnimationSystem* expectedBy_ = nullptr;  // the system that keeps room for this animator
    std::vector<std::string> warned_;
    struct TriggerTally {
        std::string name;
        unsigned count = 0;
    };
    std::vector<TriggerTally> triggerTallies_;  // kept apart from the parameters, which resets replace
};

}  // namespace parapet
