/*
 * Turns the command line into Options in three steps: CLI11 fills and checks the single fields,
 * the window size is split by hand, and then combinations of options are checked. Each step that
 * fails prints one line to stderr, sets exitCode to 2 and returns nullopt. Options not given keep
 * their defaults, and the later steps rely on this.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cctype>

namespace parapet {

namespace {
/// The smallest window side in which the screens can still be laid out.
constexpr int kMinWindowSide = 64;
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"Parapet: a 3D cover shooter.", "parapet"};
    app.set_version_flag("--version", PARAPET_VERSION);
    std::string window;
    app.add_flag("--headless", o.headless, "run without a window, deterministically");
    app.add_option("--frames", o.frames, "frames to run (headless and screenshots)")->check(CLI::Range(1L, 100000000L));
    app.add_option("--script", o.script, "timed inputs for a headless or screenshot run (JSON lines)")->check(CLI::ExistingFile);
    app.add_option("--trace", o.trace, "write the headless trace (JSON lines) to this file");
    app.add_option("--screenshot", o.screenshot, "render --frames frames, save this PNG and exit");
    app.add_option("--data-dir", o.dataDir, "keep the settings, cache and logs under this folder");
    app.add_option("--content", o.contentDir, "the content folder")->check(CLI::ExistingDirectory);
    app.add_option("--seed", o.seed, "seed of the random source");
    app.add_option("--level", o.level, "play this level instead of the stored one")->check(CLI::Range(1, 1000000));
    app.add_flag("--offline", o.offline, "behave as if there were no internet");
    app.add_option("--fps", o.fps, "target frame rate")->check(CLI::Range(1, 1000));
    app.add_option("--window", window, "window size WxH, e.g. 1280x720");
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen");
    app.add_option("--gpu-name", o.gpuName, "report this GPU name (quality tiers)");
    app.add_flag("--dev", o.dev, "development keys (D kills the player, N ends the wave, S slides) and the device readout on every screen");
    app.add_flag("--staged", o.staged, "play the staged battle: Space releases the waves, F fires, G grenade, R rocket");
    // The {0} is the value a bare --autoplay takes, so no number has to follow it. Zero is also
    // the field's default, so the value alone cannot tell whether the bot was asked for.
    CLI::Option* autoplay = app.add_flag(
        "--autoplay{0}", o.autoplayLevels,
        "a bot plays through the pointer (demo, soak and balance runs); --autoplay=N quits after N level ends");
    autoplay->check(CLI::Range(0, 1000000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::puts(PARAPET_VERSION);
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::fprintf(stderr, "parapet: error: %s\n", what.c_str());
        exitCode = 2;
        return std::nullopt;
    }
    if (!window.empty()) {
        // Two to five digits keep the number at 99999 or less, so std::stoi below can neither
        // throw nor overflow. The unsigned char parameter matters because std::isdigit is
        // undefined for negative values.
        auto digits = [](const std::string& t) {
            return t.size() >= 2 && t.size() <= 5 &&
                   std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        };
        // The split is at the first x: "1280x720" gives "1280" and "720", while "1280x720x2"
        // leaves "720x2", which fails the digit test. Without an x both parts stay empty and fail
        // too.
        size_t x = window.find('x');
        std::string w = x == std::string::npos ? "" : window.substr(0, x);
        std::string h = x == std::string::npos ? "" : window.substr(x + 1);
        if (!digits(w) || !digits(h)) {
            std::fprintf(stderr, "parapet: error: --window wants WIDTHxHEIGHT, e.g. 1280x720, not \"%s\"\n", window.c_str());
            exitCode = 2;
            return std::nullopt;
        }
        o.windowWidth = std::stoi(w);
        o.windowHeight = std::stoi(h);
        // Sizes such as 50x720 pass the digit test and are stopped here, with a message that names
        // the minimum.
        if (o.windowWidth < kMinWindowSide || o.windowHeight < kMinWindowSide) {
            std::fprintf(stderr, "parapet: error: --window wants each side at least %d pixels, not \"%s\"\n",
                         kMinWindowSide, window.c_str());
            exitCode = 2;
            return std::nullopt;
        }
    }
    // Counting the flag's uses tells a bare --autoplay, which plays on without a limit, from no
    // flag at all.
    o.autoplay = autoplay->count() > 0;
    // A negative count can only be the default, since the range check refuses anything below 1. A
    // screenshot run then draws a single frame.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    if (o.headless && !o.screenshot.empty()) {
        std::fputs("parapet: error: --screenshot renders a window; it cannot be combined with --headless\n", stderr);
        exitCode = 2;
        return std::nullopt;
    }
    // This comes after the check above, so a script passes with either --headless or --screenshot
    // but not in a plain windowed run.
    if (!o.script.empty() && !o.headless && o.screenshot.empty()) {
        std::fputs("parapet: error: --script is for --headless and --screenshot runs\n", stderr);
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

}  // namespace parapet
