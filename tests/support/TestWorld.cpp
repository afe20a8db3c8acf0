/*
 * Runs a world for tests from JSON text. The constructor puts a content library into the world and
 * copies log lines into the trace, which LogCount searches. Fixtures and templates go in first,
 * then Step or RunFor advances frames. The main-thread queue outlives each object, so it is
 * emptied at both ends.
 */
#include "support/TestWorld.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace parapet::test {

TestWorld::TestWorld(const std::string& contentDir) {
    auto library = std::make_unique<ContentLibrary>(contentDir);
    // Taken before the move, which gives the library to the world.
    library_ = library.get();
    library_->checksFieldRoles = false;
    world_.AddSystem(std::move(library));
    MainThreadQueue::Get().Clear();
    logListener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        trace_.Record("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
}

TestWorld::~TestWorld() {
    // The listener captures `this`, so it must not outlive the object; lines logged during
    // DestroyAll are not traced.
    Log::RemoveListener(logListener_);
    world_.DestroyAll();
    MainThreadQueue::Get().Clear();
}

bool TestWorld::Load(const std::string& sceneJson) {
    nlohmann::json doc = nlohmann::json::parse(sceneJson);
    return BuildScene(world_, *library_, doc);
}

void TestWorld::AddTemplate(const std::string& name, const std::string& json) {
    library_->Put(name, nlohmann::json::parse(json));
}

void TestWorld::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) world_.Frame(dt);
}

void TestWorld::RunFor(double seconds, double dt) {
    // The 1e-9 slack below absorbs rounding: if each frame adds 1/60 s, 0.5 s takes 30 frames, and
    // a sum a hair short must not run a 31st.
    double end = world_.clock.time + seconds;
    while (world_.clock.time + 1e-9 < end) world_.Frame(dt);
}

int TestWorld::LogCount(const std::string& part) const {
    int n = 0;
    for (auto& r : trace_.Records())
        if (r["kind"] == "log" && r["text"].get<std::string>().find(part) != std::string::npos) ++n;
    return n;
}

void TestWorld::UseShippedScenes() {
    world_.Scenes().SetBuildList(ShippedScenes());
    UseDocumentScenes(world_, *library_);
}

std::vector<std::string> TestWorld::ShippedScenes() {
    ContentLibrary library(PARAPET_SOURCE_DIR "/content");
    const Json* build = library.Load("scenes/build");
    if (!build || !build->contains("scenes")) return {};
    return (*build)["scenes"].get<std::vector<std::string>>();
}

std::vector<std::string> TestWorld::ShippedTemplates() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PARAPET_SOURCE_DIR) / "content" / "templates";
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    // A file Soldier.json directly under the root becomes "templates/Soldier".
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".json")
            names.push_back("templates/" + fs::relative(entry.path(), root).replace_extension().string());
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace parapet::test
