/*
 * Runs a state machine whose states play clips by time alone, and maps its content to and from
 * JSON. Scripts set parameters; AnimationSystem then calls Update, which takes at most one
 * transition on the conditions as they stand, advances the state's time, fires the clip events it
 * passes and follows exit-time transitions on the way. Names are resolved once into index lists
 * that run parallel to the states and transitions, so a change to those or to the clips needs
 * Rebuild. Enter and ResetToDefaults raise a serial number, by which FireEvents notices that a
 * handler has moved the animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"

namespace parapet {

// Hands the registration below a pointer to parameters_, whose list type has its own codec, so
// loading the field also records the defaults.
struct AnimatorFields {
    static auto Parameters() { return &Animator::parameters_; }
};

PARAPET_COMPONENT(Animator, t) {
    t.Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Field("clips", &Animator::clips)
        .Field("parameters", AnimatorFields::Parameters())
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState);
}

namespace {

// Reserved as a source name: a transition from a state really called this would start from any
// state.
constexpr const char* kAnyState = "Any";

// The names must match those the parameter's Load accepts, since Dump writes them as the type.
const char* ParamTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "bool";
}

}  // namespace

void FieldCodec<AnimatorParameter>::Load(AnimatorParameter& v, const nlohmann::json& j, LoadScope&) {
    v = AnimatorParameter{};
    v.name = j.at("name").get<std::string>();
    std::string type = j.value("type", std::string("bool"));
    if (type == "float")
        v.type = AnimatorParameterType::Float;
    else if (type == "int")
        v.type = AnimatorParameterType::Int;
    else if (type == "bool")
        v.type = AnimatorParameterType::Bool;
    else if (type == "trigger")
        v.type = AnimatorParameterType::Trigger;
    else
        throw std::invalid_argument("unknown animator parameter type \"" + type + "\"");
    // Only the field of the parameter's own type is filled. A bool or trigger needs true or false
    // here, as the JSON library throws on a number.
    if (auto it = j.find("value"); it != j.end()) {
        if (v.type == AnimatorParameterType::Float) v.floatValue = it->get<float>();
        if (v.type == AnimatorParameterType::Int) v.intValue = it->get<int>();
        if (v.type == AnimatorParameterType::Bool || v.type == AnimatorParameterType::Trigger)
            v.boolValue = it->get<bool>();
    }
}

nlohmann::json FieldCodec<AnimatorParameter>::Dump(const AnimatorParameter& v) {
    nlohmann::json j = {{"name", v.name}, {"type", ParamTypeName(v.type)}};
    switch (v.type) {
        case AnimatorParameterType::Float:
            j["value"] = FloatJson(v.floatValue);
            break;
        case AnimatorParameterType::Int:
            j["value"] = v.intValue;
            break;
        // Triggers are saved like bools, so one still waiting for its transition is raised again
        // after a load.
        default:
            j["value"] = v.boolValue;
            break;
    }
    return j;
}

// Keeps a second copy of the loaded values for ResetToDefaults to put back.
void FieldCodec<AnimatorParameterList>::Load(AnimatorParameterList& v, const nlohmann::json& j, LoadScope& scope) {
    FieldCodec<std::vector<AnimatorParameter>>::Load(v.current, j, scope);
    v.defaults = v.current;
}

// Writes the values of the moment, so loading the result makes them the new defaults.
nlohmann::json FieldCodec<AnimatorParameterList>::Dump(const AnimatorParameterList& v) {
    return FieldCodec<std::vector<AnimatorParameter>>::Dump(v.current);
}

void FieldCodec<AnimatorState>::Load(AnimatorState& v, const nlohmann::json& j, LoadScope&) {
    v = AnimatorState{};
    v.name = j.at("name").get<std::string>();
    v.clip = j.value("clip", std::string());
    v.speed = j.value("speed", 1.0f);
}

nlohmann::json FieldCodec<AnimatorState>::Dump(const AnimatorState& v) {
    return {{"name", v.name}, {"clip", v.clip}, {"speed", FloatJson(v.speed)}};
}

void FieldCodec<AnimatorTransition>::Load(AnimatorTransition& v, const nlohmann::json& j, LoadScope&) {
    v = AnimatorTransition{};
    v.from = j.value("from", std::string(kAnyState));
    v.to = j.at("to").get<std::string>();
    // A negative value means no exit time. Others count in clip lengths: 0.5 is halfway through
    // the clip.
    v.exitTime = j.value("exitTime", -1.0f);
    if (auto it = j.find("conditions"); it != j.end()) {
        for (auto& c : *it) {
            AnimatorCondition cond;
            cond.parameter = c.at("param").get<std::string>();
            // False when the key is absent, so the chain of calls below stops at the first key it
            // finds.
            auto compare = [&](const char* key, AnimatorConditionMode mode) {
                auto it = c.find(key);
                if (it == c.end()) return false;
                cond.mode = mode;
                cond.threshold = it->get<float>();
                return true;
            };
            // Booleans are tested first, since the JSON library would also convert them to the
            // numbers 1 and 0. An "equals" of false and a "notEquals" of true both become IfNot.
            if (auto e = c.find("equals"); e != c.end() && e->is_boolean()) {
                cond.mode = e->get<bool>() ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
            } else if (auto n = c.find("notEquals"); n != c.end() && n->is_boolean()) {
                cond.mode = n->get<bool>() ? AnimatorConditionMode::IfNot : AnimatorConditionMode::If;
            } else {
                // One comparison is kept, in this order: given both "greater" and "less", only
                // "greater" counts, so a range takes two conditions. With none of the keys the
                // condition keeps its default mode.
                compare("equals", AnimatorConditionMode::Equals) || compare("notEquals", AnimatorConditionMode::NotEquals) ||
                    compare("greater", AnimatorConditionMode::Greater) || compare("less", AnimatorConditionMode::Less);
            }
            v.conditions.push_back(std::move(cond));
        }
    }
    // ConditionsHold is true for an empty list, so without an exit time such a transition would be
    // taken at the first Update in its source state.
    if (v.conditions.empty() && v.exitTime < 0)
        throw std::invalid_argument("the transition to \"" + v.to + "\" has neither conditions nor an exit time");
}

nlohmann::json FieldCodec<AnimatorTransition>::Dump(const AnimatorTransition& v) {
    nlohmann::json conditions = nlohmann::json::array();
    for (auto& c : v.conditions) {
        nlohmann::json jc = {{"param", c.parameter}};
        switch (c.mode) {
            // Written as a bare parameter name, which Load leaves at the condition's default mode.
            case AnimatorConditionMode::If:
                break;
            case AnimatorConditionMode::IfNot:
                jc["equals"] = false;
                break;
            case AnimatorConditionMode::Equals:
                jc["equals"] = FloatJson(c.threshold);
                break;
            case AnimatorConditionMode::NotEquals:
                jc["notEquals"] = FloatJson(c.threshold);
                break;
            case AnimatorConditionMode::Greater:
                jc["greater"] = FloatJson(c.threshold);
                break;
            case AnimatorConditionMode::Less:
                jc["less"] = FloatJson(c.threshold);
                break;
        }
        conditions.push_back(std::move(jc));
    }
    nlohmann::json j = {{"from", v.from}, {"to", v.to}, {"conditions", std::move(conditions)}};
    if (v.exitTime >= 0) j["exitTime"] = FloatJson(v.exitTime);
    return j;
}

// Looks a parameter up for the setters. One of another type gives a warning and null, so its value
// stays as it was; an unknown one is made only when create is set. The pointer holds until the
// list next grows.
AnimatorParameter* Animator::Param(std::string_view name, AnimatorParameterType type, bool create) {
    for (auto& p : parameters_.current) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Log::Warning("The animator of " + gameObject().name + " has \"" + std::string(name) + "\" as a " +
                     ParamTypeName(p.type) + ", not a " + ParamTypeName(type));
        return nullptr;
    }
    if (!create) return nullptr;
    AnimatorParameter p;
    p.name = std::string(name);
    p.type = type;
    parameters_.current.push_back(std::move(p));
    return &parameters_.current.back();
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
    for (auto& p : parameters_.current)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Param(name, AnimatorParameterType::Bool, true)) p->boolValue = value;
}

// Reads triggers as well, though SetBool refuses to write them.
bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) && p->boolValue;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Param(name, AnimatorParameterType::Int, true)) p->intValue = value;
}

// Types are not converted: a float parameter reads as 0 here, like an unknown one.
int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Param(name, AnimatorParameterType::Float, true)) p->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

// The trigger stays raised until Take uses it, ResetTrigger lowers it or ResetToDefaults restores
// its default. The tally counts calls, not transitions: two calls before a frame leave one raised
// trigger and a count 2 higher.
void Animator::SetTrigger(std::string_view name) {
    auto* p = Param(name, AnimatorParameterType::Trigger, true);
    if (!p) return;
    p->boolValue = true;
    for (auto& t : triggerTallies_)
        if (t.name == name) {
            ++t.count;
            return;
        }
    triggerTallies_.push_back({std::string(name), 1});
}

// An unknown name is ignored rather than created, and the tally is not lowered.
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = Param(name, AnimatorParameterType::Trigger, false)) p->boolValue = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

// ResetToDefaults leaves the tallies alone, so a caller can tell new calls by comparing two
// readings.
unsigned Animator::TriggerCount(std::string_view name) const {
    for (auto& t : triggerTallies_)
        if (t.name == name) return t.count;
    return 0;
}

// Also takes the present parameter values as the defaults: whatever scripts have set by now is
// what a later ResetToDefaults restores.
void Animator::Rebuild() {
    built_ = false;
    EnsureBuilt();
    parameters_.defaults = parameters_.current;
}

void Animator::EnsureBuilt() {
    if (built_) return;
    built_ = true;
    effective_ = states;
    // Without states, each clip becomes a state of the same name at speed 1.
    if (effective_.empty())
        for (auto& c : clips) effective_.push_back({c.name, c.name, 1});
    auto stateIndex = [&](const std::string& name) {
        for (size_t i = 0; i < effective_.size(); ++i)
            if (effective_[i].name == name) return static_cast<int>(i);
        return -1;
    };
    clipOfState_.clear();
    // Stores one clip index per state, -1 for none. The search runs to the end, so the last of
    // several clips with the same name is used, whereas stateIndex returns the first match.
    for (auto& s : effective_) {
        int clip = -1;
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == s.clip) clip = static_cast<int>(i);
        // A state may name no clip; it then has a length of 0. Only a name that matches nothing is
        // reported.
        if (clip < 0 && !s.clip.empty())
            Log::Warning("The animator of " + gameObject().name + " has no clip \"" + s.clip + "\"");
        clipOfState_.push_back(clip);
    }
    transitionSource_.clear();
    transitionTarget_.clear();
    for (auto& t : transitions) {
        int from = t.from == kAnyState ? -1 : stateIndex(t.from);
        int to = stateIndex(t.to);
        if ((t.from != kAnyState && from < 0) || to < 0)
            Log::Warning("The animator of " + gameObject().name + " has a transition between unknown states \"" +
                         t.from + "\" and \"" + t.to + "\"");
        // -1 stands for any state and -2 for an unknown source, which equals no state index and so
        // is rejected by Eligible. Left at -1, a misspelt source would match every state. Broken
        // transitions get entries too, to keep both lists in step with transitions.
        transitionSource_.push_back(t.from != kAnyState && from < 0 ? -2 : from);
        transitionTarget_.push_back(to);
    }
    // The current state is kept by index, not by name. An index past the new end becomes -1, and
    // the next Update enters the starting state.
    if (current_ >= static_cast<int>(effective_.size())) current_ = -1;
}

// The second range check covers clips removed since the last build.
const AnimationClip* Animator::ClipOf(int state) const {
    if (state < 0 || state >= static_cast<int>(clipOfState_.size())) return nullptr;
    int clip = clipOfState_[state];
    return clip >= 0 && clip < static_cast<int>(clips.size()) ? &clips[clip] : nullptr;
}

double Animator::Duration(int state) const {
    const AnimationClip* clip = ClipOf(state);
    return clip ? clip->duration : 0.0;
}

// atEntry_ lets the next FireEvents include an event exactly at the starting time, such as one at
// 0. The serial rises even when the same state is entered again.
void Animator::Enter(int state, double time) {
    current_ = state;
    stateTime_ = time;
    atEntry_ = true;
    ++serial_;
}

// The start is given in clip lengths: 0.5 of a 2-second clip begins at 1 second, and a negative
// value at 0. Events before that point are not fired. An unknown name leaves the current state
// playing.
bool Animator::Play(std::string_view stateName, float normalizedTime) {
    EnsureBuilt();
    for (size_t i = 0; i < effective_.size(); ++i) {
        if (effective_[i].name != stateName) continue;
        int s = static_cast<int>(i);
        Enter(s, std::max(0.0f, normalizedTime) * Duration(s));
        return true;
    }
    Log::Warning("The animator of " + gameObject().name + " has no state \"" + std::string(stateName) + "\"");
    return false;
}

const std::string& Animator::CurrentState() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return current_ >= 0 && current_ < static_cast<int>(effective_.size()) ? effective_[current_].name : none;
}

// Not wrapped: a looping clip reads 2.5 halfway through its third pass. A state without length
// reads 1, so exit times up to 1 count as passed.
float Animator::NormalizedTime() const {
    if (current_ < 0) return 0;
    double d = Duration(current_);
    return d > 0 ? static_cast<float>(stateTime_ / d) : 1.0f;
}

const AnimationClip* Animator::CurrentClip() const { return ClipOf(current_); }

// The time within the clip: 1.3 seconds into a looping clip of 0.5 gives 0.3, while a clip that
// does not loop holds at its end.
float Animator::ClipTime() const {
    const AnimationClip* clip = CurrentClip();
    if (!clip || clip->duration <= 0) return 0;
    if (clip->loop) return static_cast<float>(std::fmod(stateTime_, static_cast<double>(clip->duration)));
    return static_cast<float>(std::min(stateTime_, static_cast<double>(clip->duration)));
}

// An empty list holds, which is how transitions with only an exit time pass. An unknown parameter
// fails every mode, IfNot and NotEquals included.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        const AnimatorParameter* p = FindParameter(c.parameter);
        if (!p) return false;
        // Values are compared as floats, with bools and triggers as 1 or 0, so If on an int holds
        // for anything but 0.
        float value = p->type == AnimatorParameterType::Float ? p->floatValue
                      : p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue)
                                                              : (p->boolValue ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = value != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = value == 0;
                break;
            case AnimatorConditionMode::Equals:
                ok = value == c.threshold;
                break;
            case AnimatorConditionMode::NotEquals:
                ok = value != c.threshold;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The index must be the position of t in transitions, since the resolved source and target are
// looked up by it.
bool Animator::Eligible(const AnimatorTransition& t, int index) const {
    int from = transitionSource_[index];
    int to = transitionTarget_[index];
    if (to < 0 || (from != -1 && from != current_)) return false;
    if (from == -1 && to == current_) {
        // From any state, re-entering the current state needs a trigger, or a bool condition
        // would restart the state every frame.
        bool hasTrigger = false;
        for (auto& c : t.conditions)
            if (const AnimatorParameter* p = FindParameter(c.parameter); p && p->type == AnimatorParameterType::Trigger)
                hasTrigger = true;
        if (!hasTrigger) return false;
    }
    return ConditionsHold(t);
}

// Lowers the triggers the transition names, so one SetTrigger call does not drive a second
// transition later; bools and numbers stay. Call it only after Eligible, which rules out a target
// of -1.
void Animator::Take(int index) {
    for (auto& c : transitions[index].conditions)
        for (auto& p : parameters_.current)
            if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.boolValue = false;
    Enter(transitionTarget_[index]);
}

// Fires the events after a and up to b, so one that falls on a frame boundary fires once, in the
// earlier frame. False tells Update to stop, because a handler changed the state, switched the
// animator off or destroyed it.
bool Animator::FireEvents(double a, double b) {
    const AnimationClip* clip = CurrentClip();
    bool inclusive = atEntry_;
    // Cleared before the early return, so only the first span after an entry includes its start.
    atEntry_ = false;
    if (!clip || clip->events.empty() || b < a) return true;
    Ref<Animator> self(this);
    unsigned serial = serial_;
    double d = clip->duration;
    long first = 0;
    long last = 0;
    if (clip->loop && d > 0) {
        // State time keeps growing over a loop, so these are the numbers of the passes that the
        // span touches; a clip that does not loop stays at pass 0.
        first = static_cast<long>(std::floor(a / d));
        last = static_cast<long>(std::floor(b / d));
        first = std::max(first, last - 64);  // at most 65 passes of a very short clip per frame
    }
    auto due = [&](const AnimationEvent& e, long pass) {
        if (e.time > d) return false;
        // With a looping clip of 0.5 seconds, an event at 0.25 and a span from 0.4 to 0.8, pass 0
        // gives 0.25, which is too early, and pass 1 gives 0.75, which is due.
        double at = pass * d + e.time;
        return (at > a || (inclusive && at >= a)) && at <= b;
    };
    bool any = false;
    for (long pass = first; pass <= last && !any; ++pass)
        any = std::any_of(clip->events.begin(), clip->events.end(), [&](auto& e) { return due(e, pass); });
    if (!any) return true;
    // The events are copied (only on a frame that fires one): a handler may change this animator's clips.
    std::vector<AnimationEvent> events = clip->events;
    for (long pass = first; pass <= last; ++pass) {
        for (auto& e : events) {
            if (!due(e, pass)) continue;
            bool handled = false;
            try {
                handled = SendMessage(gameObject(), e.method, MethodArg{e.arg, nullptr});
            } catch (const std::exception& ex) {
                Log::Error("The animation event " + e.method + " on " + gameObject().name + " failed: " + ex.what());
                // Counts as handled, since the warning below is for events that no component
                // takes. The remaining events still fire.
                handled = true;
            }
            // The reference is tested first, because the other two tests read this animator.
            if (!self || !IsActiveAndEnabled() || serial_ != serial) return false;
            // Each method name is reported once per animator; a looping clip would otherwise
            // repeat the warning on every pass.
            if (!handled && std::find(warned_.begin(), warned_.end(), e.method) == warned_.end()) {
                warned_.push_back(e.method);
                Log::Warning("No component of " + gameObject().name + " takes the animation event " + e.method);
            }
        }
    }
    return true;
}

void Animator::Update(float deltaTime) {
    if (!IsActiveAndEnabled()) return;
    EnsureBuilt();
    if (effective_.empty()) return;
    if (current_ < 0) {
        // The first state is the fallback when defaultState matches none.
        int start = 0;
        for (size_t i = 0; i < effective_.size(); ++i)
            if (effective_[i].name == defaultState) start = static_cast<int>(i);
        Enter(start);
    }

    // Transitions whose conditions hold now (and whose exit time, if any, has passed).
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        // Catches conditions that come true after playback has passed the exit time; the stepping
        // loop below sees only exits crossed within the frame.
        if (t.exitTime >= 0 && NormalizedTime() < t.exitTime) continue;
        if (Eligible(t, static_cast<int>(i))) {
            Take(static_cast<int>(i));
            // One transition per frame is taken here, so a chain of states joined by conditions
            // alone advances one state per Update.
            break;
        }
    }

    // Negative time or speed counts as 0: playback stands still and does not run backwards.
    double step = std::max(0.0f, deltaTime) * std::max(0.0f, speed);
    // Exit-time transitions are taken at the moment playback reaches them, with the rest of the
    // frame's time spent in the next state, so chains of states do not depend on the frame rate.
    for (int guard = 0; guard < 8; ++guard) {
        // Each round plays one state. After eight transitions the rest of the frame's time is
        // dropped, which ends a ring of very short states.
        double rate = std::max(0.0f, effective_[current_].speed);
        double a = stateTime_;
        double b = a + step * rate;
        double duration = Duration(current_);
        int found = -1;
        double at = b;
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            if (t.exitTime < 0) continue;
            double exit = t.exitTime * duration;
            // The earliest exit in the span wins, and of equal ones the first listed. An exit
            // exactly at a is left to the check at the start of an Update.
            if (exit > a && exit <= at && Eligible(t, static_cast<int>(i)) && (found < 0 || exit < at)) {
                found = static_cast<int>(i);
                at = exit;
            }
        }
        // Must come before the time is stored: when a handler calls Play, returning here keeps the
        // time that Play set.
        if (!FireEvents(a, at)) return;
        stateTime_ = at;
        if (found < 0) return;
        // Turns the state time left over back into time for the next state. At rate 2 a step of
        // 0.1 leads from 0.9 to 1.1; an exit at 1.0 leaves 0.1, which is a step of 0.05.
        step = rate > 0 ? (b - at) / rate : 0;
        Take(found);
    }
}

void Animator::ResetToDefaults() {
    // With no current state, the next Update enters the starting state afresh.
    current_ = -1;
    stateTime_ = 0;
    atEntry_ = false;
    // Makes FireEvents stop if one of its handlers led here.
    ++serial_;
    parameters_.current = parameters_.defaults;
}

// Gives back the place counted in OnLoaded; the pointer is null when no system counted this
// animator.
Animator::~Animator() {
    if (expectedBy_) expectedBy_->Forget();
}

void Animator::OnLoaded() {
    // Parameters a script sets without declaring them, and the tally of each trigger, are added
    // on first use; room for a few, taken when the animator is made, keeps them from growing
    // their lists mid-battle.
    constexpr size_t kRoom = 8;
    parameters_.current.reserve(parameters_.current.size() + kRoom);
    triggerTallies_.reserve(kRoom);
    if (auto* system = world().GetSystem<AnimationSystem>()) system->Expect(this);
}

// Building here reports wrong clip and state names at creation; later calls return at once until
// Rebuild.
void Animator::OnCreate() { EnsureBuilt(); }

// Without a system yet nothing is lost, as AnimationSystem looks for existing animators on its
// first frame. One still listed from before is not added twice.
void Animator::OnActivate() {
    if (auto* system = world().GetSystem<AnimationSystem>()) system->Add(this);
}

void Animator::OnDeactivate() {
    // With keepStateOnDisable the state, its time and the parameters carry on at the next
    // activation. AnimationSystem drops the inactive animator from its list itself, after its next
    // round of updates.
    if (!keepStateOnDisable) ResetToDefaults();
}

}  // namespace parapet
