/*
 * Marks an enemy's body by changing its renderer's material and highlight flag together, and
 * undoes both again. The class keeps no record of which look is on, so the two methods depend only
 * on the stored names.
 */
#include "game/enemies/MaterialHighlighter.h"

#include "engine/io/Registry.h"
#include "engine/render/MeshRenderer.h"

namespace parapet {

PARAPET_COMPONENT(MaterialHighlighter, t) {
    t.Required("bodyRenderer", &MaterialHighlighter::bodyRenderer)
        .Field("normalMaterial", &MaterialHighlighter::normalMaterial)
        .Field("hilightMaterial", &MaterialHighlighter::hilightMaterial)
        .Method("SetHilight", &MaterialHighlighter::SetHilight)
        .Method("DisableHilight", &MaterialHighlighter::DisableHilight);
}

void MaterialHighlighter::SetHilight() {
    MeshRenderer* renderer = bodyRenderer.Get();
    if (!renderer) return;
    if (!hilightMaterial.empty()) renderer->material = hilightMaterial;
    renderer->SetHighlight(true);
}

void MaterialHighlighter::DisableHilight() {
    MeshRenderer* renderer = bodyRenderer.Get();
    if (!renderer) return;
    // Nothing remembers the material SetHilight replaced, so going back to it depends on this
    // name.
    if (!normalMaterial.empty()) renderer->material = normalMaterial;
    renderer->SetHighlight(false);
}

}  // namespace parapet
