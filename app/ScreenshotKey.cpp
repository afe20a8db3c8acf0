/*
 * Turns an F12 press into a PNG file across one frame. BeginFrame latches the press and makes the
 * renderer draw; EndFrame drops the latch, makes the folder, picks a free name and hands the path
 * to the saver callback. The outcome goes to the log, and also to the NoticeBoard when the world
 * has one. The free functions work out the pictures folder from the desktop's user-dirs file and
 * build a time-stamped name without creating anything on disk.
 */
#include "app/ScreenshotKey.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "app/Notice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace parapet {
namespace fs = std::filesystem;

namespace {

constexpr double kNoticeSeconds = 4;

// The value of `key` in a user-dirs file, with "$HOME" put in; empty when absent or unusable.
fs::path UserDir(std::istream& in, const std::string& key, const fs::path& home) {
    std::string line;
    fs::path found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Comparing the "=" along with the key keeps a longer key that starts with the same
        // letters from matching.
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        std::string value = line.substr(start + key.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        fs::path dir;
        // "$HOME/Pics" drops six characters and gives home / "Pics"; a bare "$HOME" has five, so
        // the smaller count avoids cutting past its end and gives home / "".
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            dir = home / value.substr(std::min<size_t>(value.size(), 6));
        else if (fs::path(value).is_absolute())
            dir = value;
        if (!dir.empty()) found = dir;  // the last line of the key wins, as when the file is sourced
    }
    return found;
}

}  // namespace

fs::path PicturesFolder(const DataFolder::Environment& environment) {
    const fs::path home = DataFolder(std::nullopt, environment).Home();
    fs::path config = home / ".config";
    if (auto given = environment("XDG_CONFIG_HOME"); given && fs::path(*given).is_absolute()) config = *given;
    std::ifstream in(config / "user-dirs.dirs");
    fs::path dir = in ? UserDir(in, "XDG_PICTURES_DIR", home) : fs::path();
    // A bare "$HOME" arrives with a trailing slash, which lexically_normal keeps, so the home
    // folder is compared in both spellings.
    if (dir.empty() || dir.lexically_normal() == home.lexically_normal() ||
        dir.lexically_normal() == (home / "").lexically_normal())
        return home / "Pictures";
    return dir;
}

fs::path NewScreenshotPath(const fs::path& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const std::string stem = fmt::format("parapet-{:04}{:02}{:02}-{:02}{:02}{:02}", local.tm_year + 1900,
                                         local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::error_code ec;
    fs::path path = folder / (stem + ".png");
    // The error_code overload reports a failed check as "does not exist", so the loop ends there
    // instead of throwing.
    for (int n = 2; fs::exists(path, ec); ++n) path = folder / fmt::format("{}-{}.png", stem, n);
    return path;
}

void ScreenshotKey::BeginFrame(World& world) {
    Input* input = world.GetSystem<Input>();
    if (input && input->GetKeyDown("F12")) pending_ = true;
    if (!pending_) return;
    if (auto* render = world.GetSystem<RenderSystem>()) render->drawFrames = true;
}

void ScreenshotKey::EndFrame(World& world) {
    if (!pending_) return;
    // Cleared before saving, so a failed save is reported once and not tried again on the next
    // frame.
    pending_ = false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string message;
    if (ec) {
        message = fmt::format("Screenshot not saved: cannot make {} ({})", folder_.string(), ec.message());
    } else {
        const fs::path path = NewScreenshotPath(folder_, std::time(nullptr));
        message = save_(path.string()) ? "Screenshot saved: " + path.string()
                                       : "Screenshot not saved: cannot write " + path.string();
    }
    Log::Info(message);
    if (auto* notices = world.GetSystem<NoticeBoard>()) notices->Show(world, message, kNoticeSeconds);
}

}  // namespace parapet
