/*
 * Translates mouse button 0 into the UI's pointer calls, remembering in held_ that a press was
 * passed on.
 */
#include "engine/ui/UIPointerInput.h"

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace parapet {

void UIPointerInput::BeginFrame(World& world) {
    Input* input = world.GetSystem<Input>();
    UISystem* ui = world.GetSystem<UISystem>();
    if (!input || !ui) return;
    Vec2 at = input->MousePosition();
    if (input->GetMouseButtonDown(0)) {
        ui->PointerDown(at);
        held_ = true;
    } else if (held_ && input->GetMouseButton(0) && (input->MouseDelta().x != 0 || input->MouseDelta().y != 0)) {
        ui->PointerMove(at);
    }
    // Not an else branch, because a down and an up can fall in the same frame and both must be
    // delivered.
    if (input->GetMouseButtonUp(0) && held_) {
        ui->PointerUp(at);
        held_ = false;
    }
}

}  // namespace parapet
