#pragma once
#include <memory>

#include "engine/services/Services.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/TextAssets.h"

namespace parapet {

/// What the game reaches outside itself: the settings store, the folders, the shipped text
/// assets and the outside services. The executable (or a test) makes one and makes it current;
/// game code reaches it through Platform::Get(). Main thread only.
class Platform {
public:
    Platform(std::unique_ptr<SettingsStore> store, DataFolder folders, TextAssets assets,
             std::unique_ptr<Services> services)
        : store_(std::move(store)), folders_(std::move(folders)), assets_(std::move(assets)),
          services_(std::move(services)) {
        previous_ = current_;
        current_ = this;
    }
    ~Platform() {
        if (current_ == this) current_ = previous_;
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// The current platform. Calling it with none made is a programming error.
    static Platform& Get() { return *current_; }
    static bool Exists() { return current_ != nullptr; }
    /// Whether the run was started with --dev; false with no platform made (behaviour tests).
    static bool DevMode() { return current_ && current_->services_->device.DevMode(); }

    SettingsStore& Store() { return *store_; }
    const DataFolder& Folders() const { return folders_; }
    const TextAssets& Assets() const { return assets_; }
    Services& Outside() { return *services_; }

private:
    std::unique_ptr<SettingsStore> store_;
    DataFolder folders_;
    TextAssets assets_;
    std::unique_ptr<Services> services_;
    Platform* previous_ = nullptr;
    static inline Platform* current_ = nullptr;
};

}  // namespace parapet
