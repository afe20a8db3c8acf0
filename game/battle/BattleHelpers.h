#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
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

/// Element i of an editor array, empty when the array is shorter.
template <class T>
Ref<T> At(const std::vector<Ref<T>>& list, int i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return {};
    return list[static_cast<size_t>(i)];
}

}  // namespace parapet::battle
