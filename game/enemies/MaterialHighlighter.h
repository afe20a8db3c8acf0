#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class MeshRenderer;

/// Swaps an enemy's body look while the player aims at it.
class MaterialHighlighter : public Behaviour {
public:
    Ref<MeshRenderer> bodyRenderer;
    /// Render-system material names; an empty name keeps the renderer's own material.
    std::string normalMaterial;
    std::string hilightMaterial;

    /// Gives the body the highlight look; nothing without a renderer.
    void SetHilight();
    /// Gives the body its normal look back; nothing without a renderer.
    void DisableHilight();
};

}  // namespace parapet
