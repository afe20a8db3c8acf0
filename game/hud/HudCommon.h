#pragma once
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

inline void StoreInt(const std::string& key, int value) {
    if (Platform::Exists()) Platform::Get().Store().SetInt(key, value);
}

}  // namespace parapet::hud
