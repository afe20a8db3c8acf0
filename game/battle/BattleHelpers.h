#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/services/Device.h"
#include "engine/services/Platform.h"
#include "game/startup/Loader.h"

// Small shared reads and switches of the battle classes.
namespace parapet::battle {

/// The equipped gun (Loader::gunType), 0 without a loader.
inline int EquippedGun() { return Loader::instance ? Loader::instance->gunType : 0; }
/// The level being played (Loader::currLevel), 1 without a loader.
inline int CurrentLevel() { return Loader::instance ? Loader::instance->currLevel : 1; }

/// A one-shot vibration at amplitude 1.
inline void Vibrate(int ms) {
    if (Platform::Exists()) Platform::Get().Outside().vibration.Vibrate(ms);
}

/// Switches an object that may be missing.
inline void SetActive(const Ref<SceneObject>& object, bool on) {
    if (SceneObject* o = object.Get()) o->SetActive(on);
}

/// Sets a bool parameter on an animator that may be missing.
inline void AnimBool(const Ref<Animator>& anim, std::string_view name, bool value) {
    if (Animator* a = anim.Get()) a->SetBool(name, value);
}

/// Phones aim with touches; every other platform aims with the mouse axes.
inline bool TouchAim() {
    const std::string_view platform = Device::Platform();
    return platform == "Android" || platform == "IPhonePlayer";
}

/// Turns `object` toward `target` about the vertical only, keeping its pitch and roll, by at most
/// `maxDegrees`.
inline void TurnYawToward(Transform& object, Vec3 target, float maxDegrees) {
    Vec3 flat = target - object.Position();
    flat.y = 0;
    if (glm::length(flat) < 1e-6f) return;
    const Vec3 euler = object.EulerAngles();
    const float yaw = ToEuler(LookRotation(flat)).y;
    const Quat goal = FromEuler(Vec3(euler.x, yaw, euler.z));
    object.SetRotation(RotateTowards(object.Rotation(), goal, maxDegrees));
}

/// Element i of an editor array, empty when the array is shorter.
template <class T>
Ref<T> At(const std::vector<Ref<T>>& list, int i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return {};
    return list[static_cast<size_t>(i)];
}

}  // namespace parapet::battle
