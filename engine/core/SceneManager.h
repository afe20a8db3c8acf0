#pragma once
#include <functional>
#include <string>
#include <vector>

namespace parapet {

class World;

/// The build list of scenes and the loading of one by index. A load asked for during a frame
/// replaces the scene at the end of that frame: every object not kept across scenes is destroyed,
/// then the new scene's document is built.
class SceneManager {
public:
    /// Builds scene `index` into the world; returns false (after logging why) when it cannot.
    using Builder = std::function<bool(World&, int index)>;
    using LoadedListener = std::function<void(int index)>;

    explicit SceneManager(World& world) : world_(world) {}

    void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    void SetBuilder(Builder builder) { builder_ = std::move(builder); }
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);

    /// Asks for scene `index`; it replaces the current scene at the end of this frame. A later
    /// request in the same frame wins. Returns false for an index outside the build list.
    bool LoadScene(int index);
    /// Replaces the current scene at once (start-up and tests).
    bool LoadSceneNow(int index);
    int ActiveSceneIndex() const { return active_; }
    bool HasPendingLoad() const { return pending_ >= 0; }
    /// Runs a pending load; the world calls this at the end of the frame.
    void ProcessPending();
    /// How many scene loads have finished.
    int LoadCount() const { return loads_; }

private:
    World& world_;
    std::vector<std::string> buildList_;
    Builder builder_;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListener_ = 1;
    int pending_ = -1;
    int active_ = -1;
    int loads_ = 0;
};

}  // namespace parapet
