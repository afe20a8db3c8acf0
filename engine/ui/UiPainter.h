#pragma once

namespace parapet {

class RenderSystem;
class TextAtlas;
class UISystem;
class UiBatch;

/// Turns what the UI shows into screen-space triangles, without GL. Controls get their look
/// here: a button is raised on a drop shadow and its face sinks onto the shadow while pressed,
/// a control that cannot be used is greyed, round sprites ("circle...", "knob...") are drawn as
/// ellipses, a slider's fill image shows its value, and texts are laid out from the glyph atlas
/// (nothing when the atlas has no fonts).
class UiPainter {
public:
    /// The off-screen indicators placed by the render system, while they are visible.
    static void PaintIndicators(const RenderSystem& system, UiBatch& batch);
    /// Every UI element in draw order, later ones on top.
    static void PaintElements(UISystem& ui, TextAtlas& atlas, bool boldText, UiBatch& batch);
};

}  // namespace parapet
