/*
 * Swaps scenes by index, either at once or through a stored request that ProcessPending carries
 * out. A load destroys the old objects, builds the new scene and then tells the listeners, even
 * when the build failed.
 */
#include "engine/core/SceneManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace parapet {

int SceneManager::AddLoadedListener(LoadedListener listener) {
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveLoadedListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

bool SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error(fmt::format("Scene {} is not in the build list ({} scenes)", index, SceneCount()));
        return false;
    }
    pending_ = index;
    return true;
}

bool SceneManager::LoadSceneNow(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error(fmt::format("Scene {} is not in the build list ({} scenes)", index, SceneCount()));
        return false;
    }
    // Cleared before building, so a LoadScene call made by the builder or a listener stays pending
    // for the next ProcessPending.
    pending_ = -1;
    world_.UnloadSceneObjects();
    // Set before the build, so code run by the builder already sees the new index.
    active_ = index;
    bool ok = builder_ ? builder_(world_, index) : false;
    if (!ok) Log::Error(fmt::format("Scene {} ({}) was built with errors", index, buildList_[static_cast<size_t>(index)]));
    ++loads_;
    // Copied because a listener may add or remove listeners while being called.
    auto copy = listeners_;
    for (auto& [id, listener] : copy) listener(index);
    return ok;
}

void SceneManager::ProcessPending() {
    if (pending_ < 0) return;
    int index = pending_;
    LoadSceneNow(index);
}

}  // namespace parapet
