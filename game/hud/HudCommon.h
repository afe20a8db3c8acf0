#pragma once
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"

namespace parapet::hud {

inline void Show(const Ref<SceneObject>& object, bool active) { battle::SetActive(object, active); }

inline void ShowAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const auto& o : objects) Show(o, active);
}

inline void SetText(const Ref<Text>& label, std::string value) {
    if (Text* t = label.Get()) t->text = std::move(value);
}

using battle::Vibrate;

/// a + b, held at the int range's ends instead of overflowing (a balance of 2147483647 plus a
/// kill stays 2147483647).
inline int AddSaturated(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

/// a × b, held at the int range's ends instead of overflowing.
inline int MultiplySaturated(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a > 0) == (b > 0) ? INT_MAX : INT_MIN;
}

inline void StoreInt(const std::string& key, int value) {
    if (Platform::Exists()) Platform::Get().Store().SetInt(key, value);
}

}  // namespace parapet::hud
