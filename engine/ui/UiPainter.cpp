/*
 * Turns the UI's element list and the off-screen markers into batch calls. PaintElements keeps the
 * list's back-to-front order and paints an object's image before its text, so the text lies on
 * top. PaintImage picks the look from the control's state and the shape from the sprite name,
 * handing round sprites to PaintRound.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/render/RenderSystem.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"

namespace parapet {

namespace {

// Whether `text` begins with the lower-case `prefix`, ignoring case.
bool SpriteStartsWith(std::string_view text, std::string_view prefix) {
    // Keeps text[i] in bounds below.
    if (text.size() < prefix.size()) return false;
    // The cast matters because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A round sprite: an ellipse filled as the image's fill asks (radial by default).
void PaintRound(const Image& image, const Rect& rect, Color c, UiBatch& batch) {
    FillMethod method = image.fillMethod == FillMethod::None ? FillMethod::Radial360 : image.fillMethod;
    // Without a fill method the ellipse is drawn whole, whatever fill amount is stored.
    float amount = image.fillMethod == FillMethod::None ? 1.0f : image.FillAmount();
    Vec2 centre = rect.Center();
    Vec2 half{rect.width * 0.5f, rect.height * 0.5f};
    constexpr int kSegments = 32;
    // Angle 0 points up, since a rim point is (sin, -cos) with y down. A fillOrigin of 1 starts at
    // 90 degrees, on the right.
    float start = method == FillMethod::Radial360 ? 90.0f * static_cast<float>(image.fillOrigin) : 0;
    float sweep = method == FillMethod::Radial360 ? 360.0f * amount * (image.fillClockwise ? 1.0f : -1.0f) : 360.0f;
    // Segments follow the sweep: a quarter fill of 90 degrees takes 32 * 90 / 360 = 8 triangles. A
    // sweep of zero draws nothing, through the loop's condition.
    int steps = std::max(1, static_cast<int>(std::ceil(kSegments * std::abs(sweep) / 360.0f)));
    for (int i = 0; i < steps && std::abs(sweep) > 0; ++i) {
        float a0 = glm::radians(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
        float a1 = glm::radians(start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps));
        batch.Triangle(centre, centre + Vec2(std::sin(a0), -std::cos(a0)) * half, centre + Vec2(std::sin(a1), -std::cos(a1)) * half, c);
    }
}

void PaintImage(const UIElement& el, UiBatch& batch) {
    Color c = el.color;
    Rect rect = el.rect;
    Selectable* control = el.object ? el.object->GetComponent<Selectable>() : nullptr;
    // The control's look belongs to its target graphic; an image that its control does not target
    // is painted plain.
    if (control && control->TargetGraphic() != el.image) control = nullptr;
    if (control && !control->IsInteractable()) {
        // Greyed out, on top of the control's disabled tint.
        float grey = c.x * 0.3f + c.y * 0.59f + c.z * 0.11f;
        // Pulls the colour 60% towards its grey and keeps the alpha: pure red has grey 0.3 and
        // becomes (0.58, 0.18, 0.18).
        c = Color(glm::mix(Vec3(c), Vec3(grey), 0.6f), c.w);
    } else if (control && dynamic_cast<Button*>(control)) {
        // A raised button: a drop shadow that the face sinks onto while pressed.
        float drop = std::max(2.0f, rect.height * 0.05f);
        // A height of 60 gives a drop of 3 pixels, and a height of 20 gets the minimum of 2.
        // Pressed, the face moves to where its shadow was.
        if (control->IsPressed()) {
            rect.y += drop;
        } else {
            Rect shadow = rect;
            shadow.y += drop;
            batch.Quad(shadow, Color(0, 0, 0, 0.3f * c.w));
        }
    }
    const Image& image = *el.image;
    if (SpriteStartsWith(image.sprite, "circle") || SpriteStartsWith(image.sprite, "knob")) {
        PaintRound(image, rect, c, batch);
        return;
    }
    FillMethod method = image.fillMethod;
    float amount = image.FillAmount();
    if (method == FillMethod::None) {
        // A slider's fill image without a fill of its own shows the value from the left.
        for (SceneObject* o = el.object; o; o = o->Parent()) {
            Slider* slider = o->GetComponent<Slider>();
            // Comparing with fillImage leaves the slider's other images, such as its background,
            // uncut.
            if (slider && slider->fillImage.Get() == el.image) {
                method = FillMethod::Horizontal;
                amount = slider->NormalizedValue();
                break;
            }
            // Comes after the slider test, so a slider on the canvas object itself is still found.
            if (o->GetComponent<Canvas>()) break;
        }
    }
    batch.FilledRect(rect, c, method, image.fillOrigin, image.fillClockwise, amount);
}

}  // namespace

void UiPainter::PaintIndicators(const RenderSystem& system, UiBatch& batch) {
    if (!system.IndicatorsVisible()) return;
    for (OffscreenIndicator* marker : system.Indicators().Items()) {
        // Placement() is read next, so markers without one are passed over.
        if (!marker || !marker->HasPlacement()) continue;
        const IndicatorPlacement& p = marker->Placement();
        if (!p.onScreen) {
            batch.Arrow(p.position, p.angle, marker->size, marker->color);
        } else if (marker->showOnScreen) {
            // An on-screen marker is drawn at half size and shifted by that half: size 40 gives an
            // arrow of 20, offset by 20 in y.
            float s = marker->size * 0.5f;
            batch.Arrow(p.position - Vec2(0, s), 180, s, marker->color);
        }
    }
}

void UiPainter::PaintElements(UISystem& ui, TextAtlas& atlas, bool boldText, UiBatch& batch) {
    for (const UIElement& el : ui.UIElementsInDrawOrder()) {
        if (el.image) PaintImage(el, batch);
        if (el.text && !el.text->text.empty()) {
            // With an image present, el.color is the image's tinted colour, so the text's own is
            // used.
            Color c = el.image ? el.text->color : el.color;
            // A fontSize of 32 at a scale of 1.5 is laid out at 48 pixels.
            int px = static_cast<int>(std::lround(static_cast<float>(el.text->fontSize) * el.scale.y));
            atlas.Layout(el.text->text, px, boldText, el.rect, el.text->alignment, c, batch);
        }
    }
}

}  // namespace parapet
