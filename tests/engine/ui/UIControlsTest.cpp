/*
 * Drives buttons, toggles, sliders and event triggers with made-up pointer input and checks which
 * bound methods run and where the controls lie. A press enters UISystem as PointerDown and
 * PointerUp, hit testing picks the topmost element, and the control there calls its bindings,
 * which end in UiTestProbe and add a line to its log. Most tests share the menu scene that
 * MenuWorld loads; the binding and anchor tests build smaller worlds. Tap points are pixels, so
 * the screen has to match the menu canvas's reference size before a test taps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/io/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace parapet {

class UiTestProbe : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnButtonClick(SceneObject* button) { calls.push_back("click " + (button ? button->name : "?")); }
    void PowerUpSeletion(int id) { calls.push_back("select " + std::to_string(id)); }
    void MuteAudio(bool on) { calls.push_back(on ? "sound on" : "sound off"); }
    void Health(float v) { calls.push_back("health " + std::to_string(static_cast<int>(v))); }
    void OnBuildButtonDown() { calls.push_back("down"); }
    void OnBuildButtonUp() { calls.push_back("up"); }
};

PARAPET_COMPONENT(UiTestProbe, t) {
    // Scene bindings find methods by these strings, so each must match the "method" text in the
    // JSON letter for letter.
    t.Method("OnButtonClick", &UiTestProbe::OnButtonClick)
        .Method("PowerUpSeletion", &UiTestProbe::PowerUpSeletion)
        .Method("MuteAudio", &UiTestProbe::MuteAudio)
        .Method("Health", &UiTestProbe::Health)
        .Method("OnBuildButtonDown", &UiTestProbe::OnBuildButtonDown)
        .Method("OnBuildButtonUp", &UiTestProbe::OnBuildButtonUp);
}

/// Rebinds a list it is called from: its calls become one "PowerUpSeletion" 9 on `target`.
class UiTestRebinder : public Behaviour {
public:
    // Neither pointer is owned or checked: both must be set before Rebind runs, and the list must
    // still exist then.
    BindingList* list = nullptr;
    SceneObject* target = nullptr;
    void Rebind() {
        // This runs while the same list is in the middle of Invoke, so Invoke must not depend on
        // the storage that Clear empties. Clear removes the listeners as well as the bindings.
        list->Clear();
        list->Add(target, "PowerUpSeletion", 9);
    }
};

PARAPET_COMPONENT(UiTestRebinder, t) { t.Method("Rebind", &UiTestRebinder::Rebind); }

namespace {

// A 1280 x 720 canvas at 1:1. Every element is a 100 x 100 square placed by its top-left corner.
const char* kMenu = R"({"objects": [
  {"id": "menu", "name": "Menu", "components": [{"type": "UiTestProbe"}]},
  {"name": "Top", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 1}],
   "children": [
     {"name": "Cover", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [600, 0]}, {"type": "Image", "color": [0, 0, 0, 0.5]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
     {"name": "Armory_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#menu:UiTestProbe", "method": "OnButtonClick", "arg": "#self"}]}],
      "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [60, 30]},
        {"type": "Text", "text": "ARMORY"}]}]},
     {"name": "Locked_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [200, 0]}, {"type": "Image"},
        {"type": "Button", "interactable": false, "onClick": [{"target": "#menu", "method": "OnButtonClick", "arg": "#self"}]}]},
     {"name": "Under_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [400, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#menu", "method": "OnButtonClick", "arg": "#self"}]}]},
     {"name": "Over_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [450, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#menu", "method": "OnButtonClick", "arg": "#self"}]}]},
     {"name": "Hidden_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [600, 0]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#menu", "method": "OnButtonClick", "arg": "#self"}]}]},
     {"name": "Build_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [0, 200]}, {"type": "Image"}, {"type": "Button", "interactable": false},
        {"type": "EventTrigger", "pointerDown": [{"target": "#menu", "method": "OnBuildButtonDown"}],
                                 "pointerUp": [{"target": "#menu", "method": "OnBuildButtonUp"}]}]},
     {"id": "tick", "name": "Check", "components": [{"type": "Image", "raycastTarget": false}]},
     {"name": "Grenade_Toggle", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [200, 200]}, {"type": "Image"},
        {"type": "Toggle", "graphic": "#tick", "onValueChanged": [{"target": "#menu", "method": "MuteAudio"},
                                                                  {"target": "#menu", "method": "PowerUpSeletion", "arg": 2}]}]},
     {"id": "fill", "name": "Fill", "components": [{"type": "Image", "fillMethod": "Horizontal", "fillAmount": 3, "raycastTarget": false}]},
     {"name": "Health_Slider", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [0, 400], "sizeDelta": [200, 20]},
        {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "value": 4, "fillImage": "#fill",
         "onValueChanged": [{"target": "#menu", "method": "Health"}]}]}
   ]}]})";

// The menu scene with a UI system, ready for taps. The world owns the system; `ui` is a plain
// pointer, taken before the move empties `system`, and is valid as long as `w` lives.
struct MenuWorld {
    test::TestWorld w;
    UISystem* ui = nullptr;
    MenuWorld() {
        // The canvas's reference resolution, which makes its scale factor 1. At another size the
        // rects would scale and the fixed tap points would miss their targets.
        Screen::width = 1280;
        Screen::height = 720;
        auto system = std::make_unique<UISystem>(w.world());
        ui = system.get();
        w.world().AddSystem(std::move(system));
        // An EXPECT, because gtest's ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(w.Load(kMenu));
        w.Step(1);
    }
    // Returns the probe's own vector, not a copy, so calls().clear() empties the log between two
    // phases of a test.
    std::vector<std::string>& calls() { return w.Get<UiTestProbe>("Menu")->calls; }
    void Tap(Vec2 px) {
        ui->PointerDown(px);
        ui->PointerUp(px);
    }
};

TEST(UIControls, ButtonClickPassesTheButtonObjectAndNeedsTheReleaseOverIt) {
    MenuWorld m;
    // The label covers 20..80 by 35..65 of the button, so this tap lands on it too.
    m.Tap({50, 50});
    m.Tap({30, 45});  // on the label: the press goes on to the button
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"click Armory_Btn", "click Armory_Btn"}));

    m.calls().clear();
    // (300, 300) lies outside the button's 0..100 square. First the press alone is on the button,
    // then the release alone, and neither sequence may log a call.
    m.ui->PointerDown({50, 50});
    EXPECT_TRUE(m.w.Get<Button>("Canvas/Armory_Btn")->IsPressed());
    m.ui->PointerMove({300, 300});
    m.ui->PointerUp({300, 300});  // dragged off before letting go
    m.ui->PointerDown({300, 300});
    m.ui->PointerUp({50, 50});  // pressed elsewhere, released over it
    EXPECT_TRUE(m.calls().empty());
}

// "@Type" reaches whatever live component of that type exists at the moment of the call, e.g. a
// service object that came from another scene; with none, the call is skipped and logged.
TEST(UIControls, ATypeTargetFindsTheLiveComponentAtCallTime) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Retry_Btn", "components": [
        {"type": "Button", "onClick": [{"target": "@UiTestProbe", "method": "PowerUpSeletion", "arg": 4}]}]}]})"));
    Button* button = w.Get<Button>("Retry_Btn");
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    EXPECT_GE(w.LogCount("No live UiTestProbe"), 1);

    // From here on two probes exist, one of them inactive. The inactive one is created first, so a
    // lookup that took the first match without regard to its state could pick it.
    SceneObject* sleeping = w.world().CreateObject("Sleeping");
    sleeping->AddComponent<UiTestProbe>();
    sleeping->SetActive(false);
    SceneObject* service = w.world().CreateObject("Service");
    auto* probe = service->AddComponent<UiTestProbe>();
    w.Step(1);
    button->onClick.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"select 4"}));
    EXPECT_TRUE(sleeping->GetComponent<UiTestProbe>()->calls.empty()) << "an inactive object is not live";
    // A call does not replace the type target with the object it found: written out again, the
    // binding still names the type.
    EXPECT_EQ(FieldCodec<BindingList>::Dump(button->onClick)[0]["target"], "@UiTestProbe");
}

// A handler may rebind the control that called it: the running call ends with the calls it
// started with (the ones after the handler, and the listeners), the next one makes the new ones.
TEST(UIControls, AHandlerThatRebindsItsControlChangesTheNextCallNotTheRunningOne) {
    test::TestWorld w;
    SceneObject* menu = w.world().CreateObject("Menu");
    auto* probe = menu->AddComponent<UiTestProbe>();
    auto* rebinder = w.world().CreateObject("Rebinder")->AddComponent<UiTestRebinder>();
    w.Step(1);
    BindingList list;
    rebinder->list = &list;
    rebinder->target = menu;
    // Rebind goes first, so a binding and the listener are still to come when the list is cleared.
    // It logs nothing itself.
    list.Add(&rebinder->gameObject(), "Rebind");
    list.Add(menu, "PowerUpSeletion", 1);
    list.AddListener([&](const MethodArg&) { probe->calls.push_back("listener"); });

    list.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"select 1", "listener"}));
    probe->calls.clear();
    // Rebind is gone from the list too, so this call changes nothing and the list stays at one
    // binding.
    list.Invoke();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"select 9"}));
    EXPECT_EQ(list.Bindings().size(), 1u);
}

TEST(UIControls, NonInteractableOrHiddenButtonsAreNotClicked) {
    MenuWorld m;
    m.Tap({250, 50});
    EXPECT_TRUE(m.calls().empty());
    EXPECT_TRUE(m.ui->IsPointerOverUI({250, 50}));  // it still catches the press
    // ClickButton takes an object's name, not its path, and returns false when it clicked nothing:
    // here for a disabled button and an unknown name, below for an inactive object.
    EXPECT_FALSE(m.ui->ClickButton("Locked_Btn"));
    EXPECT_FALSE(m.ui->ClickButton("No_Such_Btn"));

    EXPECT_TRUE(m.ui->ClickButton("Armory_Btn"));
    m.w.Find("Canvas/Armory_Btn")->SetActive(false);
    EXPECT_FALSE(m.ui->ClickButton("Armory_Btn"));
    // The log still holds the single entry from ClickButton above, so this tap on the hidden
    // button adds nothing.
    m.Tap({50, 50});
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"click Armory_Btn"}));

    // The new flag counts for the very next tap, with no Step in between.
    m.w.Get<Button>("Canvas/Locked_Btn")->interactable = true;
    m.Tap({250, 50});
    EXPECT_EQ(m.calls().back(), "click Locked_Btn");
}

TEST(UIControls, TheTopmostElementTakesThePress) {
    MenuWorld m;
    struct Case {
        Vec2 at;
        const char* hit;
    };
    // Under_Btn spans 400..500 and Over_Btn 450..550, so x = 420 meets one of them and x = 480
    // both. Top comes first in the scene, so by hierarchy order alone Cover would lie below
    // Hidden_Btn; its canvas's sortOrder of 1 lifts it above.
    const Case cases[] = {
        {{420, 50}, "Under_Btn"},
        {{480, 50}, "Over_Btn"},  // later in the hierarchy, so drawn over its neighbour
        {{650, 50}, "Cover"},     // a canvas of higher sort order lies over the hidden button
        {{30, 45}, "Label"},
        {{900, 600}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit ? c.hit : "nothing");
        SceneObject* hit = m.ui->Raycast(c.at);
        EXPECT_EQ(hit ? hit->name : "nothing", c.hit ? c.hit : "nothing");
        EXPECT_EQ(m.ui->IsPointerOverUI(c.at), c.hit != nullptr);
    }
    m.Tap({480, 50});
    // Cover has no Button but still takes this press, which does not fall through to Hidden_Btn;
    // the log therefore holds one entry.
    m.Tap({650, 50});
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"click Over_Btn"}));
}

// A press at an object's centre reaches it only when nothing else takes it there: the hit testing
// is the mouse's, so every "no" is a control a player cannot press.
TEST(UIControls, APlacementSaysWhereAnObjectIsAndWhetherAPressAtItsCentreReachesIt) {
    MenuWorld m;
    struct Case {
        const char* object;
        Rect rect;
        bool reachable;
    };
    // Under_Btn's centre is at x = 400 + 50 = 450, exactly Over_Btn's left edge, so its "false"
    // depends on a left edge counting as inside. Moving Over_Btn one pixel to the right would turn
    // the result around.
    const Case cases[] = {
        {"Canvas/Armory_Btn", {0, 0, 100, 100}, true},      // the label over its centre passes the press on
        {"Canvas/Armory_Btn/Label", {20, 35, 60, 30}, true},
        {"Canvas/Locked_Btn", {200, 0, 100, 100}, true},    // not interactable, but nothing lies over it
        {"Canvas/Under_Btn", {400, 0, 100, 100}, false},    // its neighbour is drawn over its centre
        {"Canvas/Over_Btn", {450, 0, 100, 100}, true},
        {"Canvas/Hidden_Btn", {600, 0, 100, 100}, false},   // under the cover of a higher canvas
        {"Top/Cover", {600, 0, 100, 100}, true},
        {"Canvas", {0, 0, 1280, 720}, false},               // nothing takes a press at the screen's centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        auto placement = m.ui->PlacementOf(*m.w.Find(c.object));
        ASSERT_TRUE(placement.has_value());
        EXPECT_FLOAT_EQ(placement->rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(placement->rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(placement->rect.width, c.rect.width);
        EXPECT_FLOAT_EQ(placement->rect.height, c.rect.height);
        EXPECT_EQ(placement->reachable, c.reachable);
        EXPECT_EQ(m.ui->PressReaches(*m.w.Find(c.object), placement->rect.Center()), c.reachable);
    }
    EXPECT_FALSE(m.ui->PlacementOf(*m.w.Find("Menu")).has_value()) << "not a UI object";

    // Taking the obstacle away counts at once, with no Step: the answer follows the current state
    // of the scene.
    m.w.Find("Top/Cover")->SetActive(false);
    EXPECT_TRUE(m.ui->PlacementOf(*m.w.Find("Canvas/Hidden_Btn"))->reachable);
    m.w.Find("Canvas/Over_Btn")->SetActive(false);
    EXPECT_TRUE(m.ui->PlacementOf(*m.w.Find("Canvas/Under_Btn"))->reachable);
    // An inactive button still has a placement, so it can be dereferenced here, but no press
    // reaches it.
    EXPECT_FALSE(m.ui->PlacementOf(*m.w.Find("Canvas/Over_Btn"))->reachable) << "an inactive button";
}

// Every control anchored to a corner or an edge stays on screen at its anchor, from 4:3 to 21:9
// and at once after the window changes size (nothing keeps the old layout).
TEST(UIControls, ControlsKeepTheirAnchorsOnScreenAtEveryAspect) {
    test::TestWorld w;
    auto system = std::make_unique<UISystem>(w.world());
    UISystem* ui = system.get();
    w.world().AddSystem(std::move(system));
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}], "children": [
      {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
         "pivot": [0.5, 0], "sizeDelta": [0, 100]}, {"type": "Image"}]},
      {"name": "TopLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [300, 120]}, {"type": "Button"}]},
      {"name": "BottomRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
         "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [300, 120]}, {"type": "Button"}]}]}]})"));
    const int savedWidth = Screen::width, savedHeight = Screen::height;
    // The spelled-out first pair gives the list its element type. 1280 x 720 comes back at the
    // end, after a wider window, to catch a layout kept from an earlier size.
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::width = width;
        Screen::height = height;
        // The expected margins use the canvas's own factor, so this checks the placement and not
        // the factor. At 1024 x 768 it is sqrt(0.533 * 0.711) = 0.616, which makes the 20-unit
        // margin about 12.3 px; at 2560 x 1080 it is 1.155, about 23.1 px.
        const float scale = w.Get<Canvas>("Canvas")->ScaleFactor();
        Rect topLeft = ui->PlacementOf(*w.Find("Canvas/TopLeft"))->rect;
        Rect bottomRight = ui->PlacementOf(*w.Find("Canvas/BottomRight"))->rect;
        Rect bar = ui->PlacementOf(*w.Find("Canvas/TopBar"))->rect;
        EXPECT_NEAR(topLeft.x, 20 * scale, 0.01f);
        EXPECT_NEAR(topLeft.y, 20 * scale, 0.01f);
        // A pivot of (1, 1) ties the far corner to the anchor, so the right and bottom edges are
        // compared here, not x and y.
        EXPECT_NEAR(bottomRight.x + bottomRight.width, static_cast<float>(width) - 20 * scale, 0.01f);
        EXPECT_NEAR(bottomRight.y + bottomRight.height, static_cast<float>(height) - 20 * scale, 0.01f);
        EXPECT_NEAR(bar.width, static_cast<float>(width), 0.01f);
        EXPECT_LT(topLeft.x + topLeft.width, bottomRight.x) << "the corners' controls do not meet";
        // TopLeft's centre is 20 + 60 = 80 units down, inside the 100-unit TopBar, whose image
        // takes presses as well. It stays reachable because it comes later in the hierarchy.
        EXPECT_TRUE(ui->PlacementOf(*w.Find("Canvas/TopLeft"))->reachable);
        EXPECT_TRUE(ui->PlacementOf(*w.Find("Canvas/BottomRight"))->reachable);
    }
    // The checks in the loop are EXPECTs, so a failed one still gets here and the size is put
    // back.
    Screen::width = savedWidth;
    Screen::height = savedHeight;
}

TEST(UIControls, PointerHandlerHearsDownAndTheMatchingUpAnywhere) {
    MenuWorld m;
    // Build_Btn's Button is not interactable, yet its EventTrigger hears the press: the two work
    // independently.
    m.ui->PointerDown({50, 250}, 1);
    EXPECT_TRUE(m.ui->PressStartedOverUI(1));
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"down"}));
    m.ui->PointerUp({900, 600}, 2);  // another finger
    EXPECT_EQ(m.calls().size(), 1u);
    // Released far from the button, where a click would be lost; the trigger still gets its "up",
    // so whatever a hold began can end.
    m.ui->PointerUp({900, 600}, 1);
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(m.ui->PressStartedOverUI(1));

    m.ui->PointerDown({900, 600});
    EXPECT_FALSE(m.ui->PressStartedOverUI());
}

TEST(UIControls, ToggleSliderAndFillValuesStayInRange) {
    MenuWorld m;
    auto* check = m.w.Get<Image>("Canvas/Check");
    // The toggle starts off and its graphic "#tick" follows it, so the check image is disabled
    // from the start.
    EXPECT_FALSE(check->Enabled());
    m.Tap({250, 250});
    EXPECT_TRUE(m.w.Get<Toggle>("Canvas/Grenade_Toggle")->IsOn());
    EXPECT_TRUE(check->Enabled());
    // ClickButton works on a toggle too and switches it back off. The binding without an "arg"
    // receives the new state; the one with "arg" 2 receives 2 both times.
    EXPECT_TRUE(m.ui->ClickButton("Grenade_Toggle"));
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"sound on", "select 2", "sound off", "select 2"}));

    m.calls().clear();
    auto* slider = m.w.Get<Slider>("Canvas/Health_Slider");
    auto* fill = m.w.Get<Image>("Canvas/Fill");
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);  // content said 3; the slider's value rules
    slider->SetValue(15);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    slider->SetValue(10);  // no change, no call
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    // wholeNumbers rounds 2.4 to 2, and the fill follows the rounded value: 2 / 10 = 0.2.
    slider->SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 2);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.2f);
    // 150 / 200 * 10 = 7.5, which settles on 8.
    m.ui->PointerDown({150, 410});  // three quarters along the bar
    m.ui->PointerUp({150, 410});
    EXPECT_FLOAT_EQ(slider->Value(), 8);
    // One line per real change: the repeated 10 is missing, and press and release together log
    // once. Values arrive after clamping, 15 as 10 and -3 as 0.
    EXPECT_EQ(m.calls(), (std::vector<std::string>{"health 10", "health 0", "health 2", "health 8"}));

    // The image clamps to 0..1 by itself, without the slider's help.
    fill->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    fill->SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
}

TEST(UIControls, DrawOrderListsGraphicsBackToFrontWithControlTints) {
    MenuWorld m;
    std::vector<std::string> names;
    Color locked{};
    for (const UIElement& e : m.ui->UIElementsInDrawOrder()) {
        names.push_back(e.object->name);
        if (e.object->name == "Locked_Btn") locked = e.color;
    }
    // A parent comes before its children, and they come before its next sibling, as Label shows.
    // Check is missing because its toggle is off, and Health_Slider because it has no graphic of
    // its own. Cover comes last through its canvas's sort order.
    EXPECT_EQ(names, (std::vector<std::string>{"Armory_Btn", "Label", "Locked_Btn", "Under_Btn", "Over_Btn",
                                               "Hidden_Btn", "Build_Btn", "Grenade_Toggle", "Fill", "Cover"}));
    EXPECT_FLOAT_EQ(locked.w, 0.5f);  // dimmed while not interactable
}

}  // namespace
}  // namespace parapet
