#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/store/DataFolder.h"

namespace parapet {

/// The player's pictures folder: XDG_PICTURES_DIR from the user-dirs file
/// (`$XDG_CONFIG_HOME/user-dirs.dirs`, else `~/.config/user-dirs.dirs`; a value is "$HOME/..." or
/// an absolute path), else `~/Pictures`. A value that is the home itself (the folder switched
/// off) counts as unset.
std::filesystem::path PicturesFolder(const DataFolder::Environment& environment = DataFolder::ProcessEnvironment);

/// A path in `folder` for a screenshot taken at `when` (local time) that names no file yet:
/// `parapet-20261225-042814.png`, else `parapet-20261225-042814-2.png`, `-3` ...
std::filesystem::path NewScreenshotPath(const std::filesystem::path& folder, std::time_t when);

/// F12 saves the frame the player sees as a PNG in `<pictures>/Parapet` and says so on screen
/// ("Screenshot saved: <path>", or why it could not be). Add it after Input and the NoticeBoard.
class ScreenshotKey : public WorldSystem {
public:
    /// Writes the last drawn frame to a PNG at the path; false when it cannot.
    using Saver = std::function<bool(const std::string& path)>;
    ScreenshotKey(Saver save, std::filesystem::path folder) : save_(std::move(save)), folder_(std::move(folder)) {}

    /// A frame with F12 pressed is drawn even where a run draws only some frames.
    void BeginFrame(World& world) override;
    /// After drawing: saves that frame.
    void EndFrame(World& world) override;

private:
    Saver save_;
    std::filesystem::path folder_;
    bool pending_ = false;
};

}  // namespace parapet
