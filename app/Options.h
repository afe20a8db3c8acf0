#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace parapet {

/// The executable's command line.
struct Options {
    bool headless = false;
    long frames = -1;            ///< frames to run; -1: until quit (windowed) or 600 (headless)
    std::string script;          ///< headless script of timed inputs (JSON lines)
    std::string trace;           ///< where the headless trace goes
    std::string screenshot;      ///< render --frames frames, write this PNG, exit
    std::string dataDir;         ///< all three data folders under this one
    std::string contentDir;      ///< the content folder
    uint64_t seed = 1;
    std::optional<int> level;    ///< play this level instead of the stored one
    bool offline = false;
    int fps = 60;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string gpuName;         ///< pretend to be this GPU (quality tiers)
    bool dev = false;            ///< development keys and the device readout on every screen
    bool staged = false;         ///< play the staged battle, driven from the keyboard
    bool autoplay = false;       ///< the bot plays
    int autoplayLevels = 0;      ///< with autoplay: quit after this many level ends (0: play on)
};

/// Parses the command line. Returns nullopt after printing help or the version (exitCode 0) or
/// one clear error line (exitCode 2).
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace parapet
