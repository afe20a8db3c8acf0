#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"

namespace parapet::test {

/// A world for behaviour tests: a content library (the shipped content unless told otherwise), a
/// fixture document built from a JSON string, fixed 1/60 s frames, and an in-memory trace of log
/// lines and scene loads. Fixtures hold only what a test needs and may stage runtime state, so builds
/// do not hold them to the field roles unless the test asks for it (CheckFieldRoles).
class TestWorld {
public:
    explicit TestWorld(const std::string& contentDir = PARAPET_SOURCE_DIR "/content");
    ~TestWorld();

    World& world() { return world_; }
    ContentLibrary& library() { return *library_; }
    Trace& trace() { return trace_; }

    /// Builds a fixture: a scene document ({"objects": [...]}) as JSON text. Returns false when the
    /// document had errors.
    bool Load(const std::string& sceneJson);
    /// Makes builds report required fields without a usable value and runtime state set by the
    /// document as content errors, as they are for shipped content.
    void CheckFieldRoles(bool on = true) { library_->checksFieldRoles = on; }
    /// Adds a template document under `name` ("templates/Bullet") for Instantiate.
    void AddTemplate(const std::string& name, const std::string& json);

    /// Runs `frames` frames of `dt` unscaled seconds.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    /// Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0);

    SceneObject* Find(const std::string& nameOrPath) { return world_.FindIncludingInactive(nameOrPath); }
    template <class T>
    T* Get(const std::string& nameOrPath) {
        SceneObject* o = Find(nameOrPath);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// Log lines seen so far whose text contains `part`.
    int LogCount(const std::string& part) const;

    /// Makes the scene manager load the shipped scenes of the build list, as the game does.
    void UseShippedScenes();

    /// The shipped scenes in build order ("scenes/Start", ...).
    static std::vector<std::string> ShippedScenes();
    /// Every shipped template ("templates/Soldier", ...), in name order.
    static std::vector<std::string> ShippedTemplates();

private:
    Trace trace_;
    World world_;
    ContentLibrary* library_ = nullptr;
    int logListener_ = 0;
};

}  // namespace parapet::test
