#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "support/LayoutCheck.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

/// An element at a fixed pixel rectangle (top-left x, y) with extra components and fields.
std::string Box(const std::string& name, float x, float y, float w, float h, const std::string& components,
                const std::string& extra = "") {
    return fmt::format(R"({{"name": "{}", {} "components": [{{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}}{}{}]}})",
                       name, extra, x, y, w, h, components.empty() ? "" : ", ", components);
}

constexpr const char* kButton = R"({"type": "Image"}, {"type": "Button"})";

/// A one-canvas scene at one pixel per unit holding `elements` (object documents, comma-separated).
std::string Screen(const std::string& elements) {
    return R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "scaleWithScreenSize": false}],
        "children": [)" + elements + "]}]}";
}

struct LayoutCase {
    const char* name;
    std::string elements;
    std::vector<std::string> expected;  ///< Describe() of each problem, in order
};

class LayoutCheckCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCheckCases, FindsWhatAPlayerWouldMeet) {
    const LayoutCase& c = GetParam();
    ScopedScreenSize size(1280, 720);
    TestWorld w;
    ASSERT_TRUE(w.Load(Screen(c.elements)));
    std::vector<std::string> found;
    for (auto& p : CheckLayout(w.world())) found.push_back(p.Describe());
    EXPECT_EQ(found, c.expected);
}

const std::string kA = Box("A", 100, 100, 200, 80, kButton);
const std::string kLongLabel = R"({"type": "Text", "text": "Territories", "fontSize": 40})";

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheckCases,
    ::testing::Values(
        LayoutCase{"OverlappingButtons", kA + ", " + Box("B", 250, 150, 200, 80, kButton),
                   {"controls overlap: UI/A and UI/B (100,100 200x80 / 250,150 200x80)"}},
        LayoutCase{"SideBySide", kA + ", " + Box("B", 300, 100, 200, 80, kButton), {}},
        LayoutCase{"FullScreenBackdropUnderAButton",
                   Box("Fire", 0, 0, 1280, 720, R"({"type": "Image"}, {"type": "EventTrigger"})") + ", " + kA, {}},
        LayoutCase{"ATriggerOverAButton", kA + ", " + Box("Hold", 120, 120, 60, 60, R"({"type": "Image"}, {"type": "EventTrigger"})"),
                   {"controls overlap: UI/A and UI/Hold (100,100 200x80 / 120,120 60x60)"}},
        LayoutCase{"OneNotInteractable",
                   kA + ", " + Box("B", 250, 150, 200, 80, R"({"type": "Image"}, {"type": "Button", "interactable": false})"), {}},
        LayoutCase{"OneInactive", kA + ", " + Box("B", 250, 150, 200, 80, kButton, R"("active": false,)"), {}},
        // The control itself catches presses, even where its image does not.
        LayoutCase{"OneWithoutARaycastImage",
                   kA + ", " + Box("B", 250, 150, 200, 80, R"({"type": "Image", "raycastTarget": false}, {"type": "Button"})"),
                   {"controls overlap: UI/A and UI/B (100,100 200x80 / 250,150 200x80)"}},
        // A pop-up panel drawn above one of them takes every press over it.
        LayoutCase{"OneUnderAPopUp",
                   kA + ", " + Box("B", 250, 150, 200, 80, kButton) + ", " + Box("PopUp", 200, 50, 400, 300, R"({"type": "Image"})"),
                   {}},
        // A control drawn over the whole of another takes every press meant for it.
        LayoutCase{"AButtonUnderAnother", kA + ", " + Box("B", 100, 100, 200, 80, kButton),
                   {"controls overlap: UI/A and UI/B (100,100 200x80 / 100,100 200x80)"}},
        LayoutCase{"ALabelThatFits", Box("Title", 100, 100, 400, 60, kLongLabel), {}},
        LayoutCase{"ALabelTooNarrow", Box("Title", 100, 100, 150, 60, kLongLabel),
                   {"text does not fit: UI/Title: \"Territories\" at 40 px needs 239x47 in a 150x60 box"}},
        LayoutCase{"AWrappedLabelTooShort",
                   Box("Note", 100, 100, 200, 60, R"({"type": "Text", "text": "Tap and hold to fire", "fontSize": 30})"),
                   {"text does not fit: UI/Note: \"Tap and hold to fire\" at 30 px needs 186x70 in a 200x60 box"}},
        LayoutCase{"AButtonOverTheEdge", Box("Edge", 1200, 600, 100, 80, kButton),
                   {"outside the window: UI/Edge (1200,600 100x80)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same screen can fit one window and not another: a canvas that scales with the screen keeps
// its layout, a fixed one does not.
TEST(LayoutCheck, DependsOnTheWindowSize) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Fixed", "components": [{"type": "Canvas", "scaleWithScreenSize": false}],
         "children": [)" + Box("Right", 1100, 10, 150, 60, kButton) + R"(]},
        {"name": "Scaled", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
         "children": [)" + Box("Left", 30, 100, 150, 60, kButton) + R"(]}]})"));
    {
        ScopedScreenSize size(1280, 720);
        EXPECT_TRUE(CheckLayout(w.world()).empty()) << Describe(CheckLayout(w.world()));
    }
    ScopedScreenSize size(1024, 768);
    auto problems = CheckLayout(w.world());
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].kind, LayoutProblem::Kind::OutsideWindow);
    EXPECT_EQ(problems[0].objects, std::vector<std::string>{"Fixed/Right"});
    EXPECT_TRUE(CheckLayout(w.world(), {"Fixed"}).empty());
}

}  // namespace
}  // namespace parapet::test
