/*
 * Runs the game to take a screenshot and measures the result: Shoot launches it and has Load
 * decode the PNG into packed RGB bytes, which LumaStdDev and CountNear then read.
 */
#include "e2e/Picture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace parapet::test {

bool Picture::Load(const std::filesystem::path& path) {
    int channels = 0;
    // Asking for 3 channels makes stb_image convert whatever the file holds, so the pixel stride
    // is 3 everywhere.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
}

double Picture::LumaStdDev() const {
    double sum = 0, sq = 0;
    const size_t n = rgb.size() / 3;
    if (n == 0) return 0;
    for (size_t i = 0; i < n; ++i) {
        const double l = 0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2];
        sum += l;
        sq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    // Mean of squares minus squared mean; rounding can take it just below zero on a flat frame,
    // and sqrt would then give NaN.
    return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
}

long Picture::CountNear(Region region, int r, int g, int b, int tolerance) const {
    long count = 0;
    // Clipped to the picture: x1 = 2000 at width 1280 stops after column 1279.
    for (int y = std::max(region.y0, 0); y < std::min(region.y1, height); ++y)
        for (int x = std::max(region.x0, 0); x < std::min(region.x1, width); ++x) {
            const unsigned char* c = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Inclusive on each channel: 255 with tolerance 20 accepts 235 but not 234.
            if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance)
                ++count;
        }
    return count;
}

GameRun Shoot(const RunFolder& folder, const std::string& name, int frames, Picture& picture,
              const std::vector<std::string>& extra) {
    std::filesystem::create_directories("screenshots");
    std::filesystem::path out = std::filesystem::absolute("screenshots/" + name + ".png");
    // Otherwise a run that wrote no picture could pass with an earlier one.
    std::filesystem::remove(out);
    std::vector<std::string> args{"--screenshot", out.string(), "--frames", std::to_string(frames), "--data-dir",
                                  folder.data().string()};
    if (std::find(extra.begin(), extra.end(), "--window") == extra.end()) args.insert(args.end(), {"--window", "1280x720"});
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run = RunGame(args, extra.empty() ? std::filesystem::path() : folder.path() / "trace.jsonl");
    // A failed run keeps its own exit code.
    if (run.exitCode == 0 && !picture.Load(out)) run.exitCode = -2;
    return run;
}

}  // namespace parapet::test
