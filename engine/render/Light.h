#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// The sun: a directional light shining along its object's forward axis, with the scene's ambient
/// light and distance fog. The first enabled light of the world lights the scene; others are
/// ignored.
class Light : public Component, public RenderListed {
public:
    Color color{1.0f, 0.96f, 0.9f, 1};
    /// Multiplier of `color`; 0 leaves only the ambient light.
    float intensity = 1;
    /// Light that reaches every surface whatever its facing (rgb; alpha unused).
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};
    /// Whether this light casts shadows (drawn only at quality levels with shadows).
    bool shadows = true;
    /// Linear distance fog in metres from the camera.
    bool fog = false;
    Color fogColor{0.62f, 0.68f, 0.74f, 1};
    float fogStart = 40;
    float fogEnd = 250;

    /// The light that lights `world`: the first enabled one, or nullptr.
    static Light* Sun(const World& world);
    /// World direction the light travels in (unit).
    Vec3 Direction() const;

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace parapet
