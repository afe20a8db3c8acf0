/*
 * Turns the current level into a content key on the scene's first frame, asks the platform's
 * catalogue for that asset, and builds the JSON it returns into the world. GameManager's Init is
 * called only after the content has been placed, so the battle starts with the level's objects
 * present. Failures along the way end in one helper that tells the loader, if there is one, and
 * logs.
 */
#include "game/services/LevelContentLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameManager.h"
#include "game/startup/Loader.h"

namespace parapet {

PARAPET_COMPONENT(LevelContentLoader, t) { t.Field("levelContentKey", &LevelContentLoader::levelContentKey); }

namespace {

void Failed() {
    if (Loader::instance) Loader::instance->AssetLoaderError();
    Log::Error("Failed to load the asset.");
}

// The level template's root object, built at its own pose with no parent; nullptr when the
// document is not a template or cannot be built.
SceneObject* PlaceContent(World& world, const std::string& text) {
    ContentLibrary* library = world.GetSystem<ContentLibrary>();
    if (!library) return nullptr;
    // Exceptions are turned off for this parse: malformed text gives a discarded value, which the
    // next test turns into nullptr.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("root") || !document["root"].is_object())
        return nullptr;
    return BuildObject(world, *library, document["root"]);
}

}  // namespace

std::string LevelContentLoader::KeyForLevel(int level) { return "Level_" + std::to_string(Loader::LevelSlot(level)); }

void LevelContentLoader::OnFirstFrame() {
    const int level = battle::CurrentLevel();
    // Replaces whatever the registered field held.
    levelContentKey = KeyForLevel(level);
    if (!Platform::Exists()) {
        Failed();
        return;
    }
    Ref<LevelContentLoader> self(this);
    Platform::Get().Outside().catalogue.LoadAsync(levelContentKey, [self](const AssetLoadResult& result) {
        LevelContentLoader* loader = self.Get();
        // The scene was left before the content arrived.
        if (!loader) return;
        // Success is tested first, so the text of a failed load is never parsed.
        if (!result.success || !PlaceContent(loader->world(), result.text)) {
            if (!result.error.empty()) Log::Debug(result.error);
            Failed();
            return;
        }
        if (GameManager::instance) GameManager::instance->Init();
        Log::Info("Successfully loaded and instantiated the asset.");
    });
}

}  // namespace parapet
