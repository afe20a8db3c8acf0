#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"

namespace parapet::hud {

inline void Show(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

inline void ShowAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const auto& o : objects) Show(o, active);
}

inline void SetText(const Ref<Text>& label, std::string value) {
    if (Text* t = label.Get()) t->text = std::move(value);
}

/// A one-shot at amplitude 1.
inline void Vibrate(int ms) {
    if (Platform::Exists()) Platform::Get().Outside().vibration.Vibrate(ms, 1.0f);
}

inline void StoreInt(const std::string& key, int value) {
    if (Platform::Exists()) Platform::Get().Store().SetInt(key, value);
}

}  // namespace parapet::hud
