/*
 * Gives a test its own platform over a private temporary folder. The constructor builds the
 * services and settings store on paths inside it, then hands them to the platform. The destructor
 * flushes pending writes, drops the platform, then deletes the folder.
 */
#include "support/TestPlatform.h"

#include <atomic>

#include "engine/store/FileWriter.h"
#include <unistd.h>

namespace parapet::test {

TestPlatform::TestPlatform(const std::filesystem::path& contentDir) {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("parapet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so a folder left by a killed run could carry this name.
    std::filesystem::remove_all(dir_);
    DataFolder folders(dir_);
    ServicesOptions so;
    so.cacheDir = folders.Cache() / "downloads";
    so.catalogueSource = PARAPET_SOURCE_DIR "/content/levels";
    auto services = std::make_unique<Services>(so);
    services->device.SetInternetReachableForTests(true);
    services->analytics.Recorder().SetCapture(true);
    auto store = std::make_unique<SettingsStore>(folders.Data() / "settings.db");
    // `folders` is moved only here, after both paths were taken from it.
    platform_ = std::make_unique<Platform>(std::move(store), std::move(folders),
                                           TextAssets(TextAssets::DefaultRoot(contentDir)),
                                           std::move(services));
}

TestPlatform::~TestPlatform() {
    // No file write may land in the folder while it is removed.
    FileWriter::Shared().Flush();
    platform_.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> TestPlatform::AnalyticsNames() const {
    std::vector<std::string> names;
    for (auto& r : platform_->Outside().analytics.Recorder().Captured()) names.push_back(r.service + ":" + r.name);
    return names;
}

}  // namespace parapet::test
