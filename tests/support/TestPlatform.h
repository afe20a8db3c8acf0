#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Platform.h"

namespace parapet::test {

/// A platform for behaviour tests: a fresh temporary data folder (settings store on disk, gun
/// files), the shipped text assets, and outside services that keep analytics in memory and
/// capture them. Removed with the object.
class TestPlatform {
public:
    /// `contentDir` holds the text assets under resources/ (the shipped ones by default).
    explicit TestPlatform(const std::filesystem::path& contentDir = PARAPET_SOURCE_DIR "/content");
    ~TestPlatform();

    SettingsStore& store() { return platform_->Store(); }
    Services& outside() { return platform_->Outside(); }
    /// Names of the analytics records captured so far, as "service:name".
    std::vector<std::string> AnalyticsNames() const;

private:
    std::filesystem::path dir_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace parapet::test
