/*
 * Keeps at most one notice, built as a small canvas tree by the first Show and reused by later
 * ones, which change only its text and its deadline. BeginFrame compares that deadline with the
 * unscaled clock and takes the tree down, after which the next Show builds a new one.
 */
#include "app/Notice.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace parapet {

namespace {

constexpr int kNoticeSortOrder = 1000;  // above every screen of the game

RectTransform* Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0.5f, 0.0f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

void NoticeBoard::Show(World& world, const std::string& text, double seconds) {
    if (!notice_) {
        SceneObject* root = world.CreateObject(kObjectName);
        root->keepAcrossScenes = true;
        root->AddComponent<Canvas>()->sortOrder = kNoticeSortOrder;
        // A band across most of the window just below the battle's top bar, where it hides
        // none of the controls; two lines high for a long path.
        SceneObject* panel = world.CreateObject("Panel", root);
        Place(*panel, {0.08f, 0.0f}, {0.92f, 0.0f}, {0, 270}, {0, 104});
        auto* back = panel->AddComponent<Image>();
        back->color = {0.27f, 0.32f, 0.22f, 0.92f};
        back->raycastTarget = false;
        SceneObject* label = world.CreateObject("Label", panel);
        // The centre pivot replaces the bottom one from Place so that the inset is shared by
        // opposite edges: 20 units left and right, 8 above and below, leaving 88 of the panel's
        // 104 for the text.
        Place(*label, {0, 0}, {1, 1}, {0, 0}, {-40, -16})->pivot = {0.5f, 0.5f};
        auto* t = label->AddComponent<Text>();
        t->fontSize = 30;
        t->color = {1.0f, 0.96f, 0.86f, 1};
        t->raycastTarget = false;
        notice_ = root;
    }
    if (SceneObject* label = notice_->FindChild("Panel/Label"))
        if (auto* t = label->GetComponent<Text>()) t->text = text;
    // The deadline is replaced, not extended: a notice shown at 10 for 5 seconds would end at 15,
    // but another Show at 12 for 2 seconds ends it at 14.
    hideAt_ = world.clock.unscaledTime + seconds;
}

std::string NoticeBoard::Shown() const {
    if (!notice_) return "";
    SceneObject* label = notice_->FindChild("Panel/Label");
    Text* t = label ? label->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

void NoticeBoard::BeginFrame(World& world) {
    if (notice_ && world.clock.unscaledTime >= hideAt_) {
        world.Destroy(notice_.Get());
        notice_.Reset();
    }
}

}  // namespace parapet
