#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunGame.h"

namespace parapet::test {

/// A rectangle of a picture in pixels, right and bottom excluded.
struct Region {
    int x0, y0, x1, y1;
};

/// A screenshot read back as RGB pixels, with the measures the screenshot tests check.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::filesystem::path& path);
    Region All() const { return {0, 0, width, height}; }
    /// Spread of the brightness over the whole picture (0 for a flat frame).
    double LumaStdDev() const;
    /// Pixels of `region` within `tolerance` of a colour (0..255 per channel).
    long CountNear(Region region, int r, int g, int b, int tolerance) const;
    long CountNear(int r, int g, int b, int tolerance) const { return CountNear(All(), r, g, b, tolerance); }
};

/// Renders `frames` frames at 1280x720 (or the `--window` of `extra`) into screenshots/<name>.png beside
/// the test binary (kept as an artefact of the run) and loads it into `picture`. `extra` arguments go to
/// the game; with any, the trace goes to the folder's trace.jsonl. A picture that cannot be read gives exit code -2.
GameRun Shoot(const RunFolder& folder, const std::string& name, int frames, Picture& picture,
              const std::vector<std::string>& extra = {});

}  // namespace parapet::test
