#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace parapet::test {

/// One thing wrong with a screen as a player meets it, naming the objects by path.
struct LayoutProblem {
    enum class Kind {
        Overlap,         ///< two controls that can be pressed at the same time overlap
        TextDoesNotFit,  ///< a label's text, as the renderer sets it, is wider or taller than its box
        OutsideWindow,   ///< a control or label lies partly or wholly outside the window
    };
    Kind kind;
    std::vector<std::string> objects;
    std::string detail;

    std::string Describe() const;
};

/// The screen problems of a world's UI at the current window size (Screen::width, height): the
/// active canvases laid out as the UI system lays them out and the labels measured with the font
/// and pixel size the renderer uses.
///
/// A control can be pressed when it is active, enabled and interactable (a Selectable) or an
/// enabled EventTrigger (a control catches presses over its rectangle whether or not its image
/// does, as in the UI system's hit testing), and is not wholly covered by a
/// panel drawn above it that catches presses (a control above it is an overlap). A full-screen backdrop control (one that covers
/// the whole window, such as the battle's fire control under every other control) overlaps
/// everything by design and is not reported. Objects under a path in `ignore` are left out.
std::vector<LayoutProblem> CheckLayout(World& world, const std::vector<std::string>& ignore = {});

/// One line per problem, for test failure messages.
std::string Describe(const std::vector<LayoutProblem>& problems);

/// The window sizes every shipped screen is checked at: phone-like, tablet-like and ultra-wide.
inline constexpr std::pair<int, int> kCheckedWindowSizes[] = {{1280, 720}, {1024, 768}, {2560, 1080}};

/// CheckLayout at each of kCheckedWindowSizes: "" when every size is clean, else the problems of
/// each size that has some.
std::string LayoutProblemsAtEachSize(World& world, const std::vector<std::string>& ignore = {});

/// Sets the window size for a scope and restores the previous one.
class ScopedScreenSize {
public:
    ScopedScreenSize(int width, int height);
    ~ScopedScreenSize();
    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    int width_, height_;
};

}  // namespace parapet::test
