#pragma once
#include <cstdint>
#include <initializer_list>

namespace parapet {

/// Physics layers are 0 to 31 (SceneObject::Layer()).
inline constexpr int kLayerCount = 32;
/// Objects on this layer are left out of the default query layers.
inline constexpr int kIgnoreRaycastLayer = 2;

/// A set of layers for queries, one bit per layer (bit 10 is layer 10, so 1024 is "layer 10 only").
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // NOLINT: masks are written as plain numbers

    /// Every layer except layer 2 ("ignore raycast"): what queries use unless told otherwise.
    static const LayerMask Default;
    static const LayerMask All;
    static const LayerMask None;

    /// The mask of the given layers; layers outside 0-31 are ignored.
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        uint32_t bits = 0;
        for (int layer : layers)
            if (layer >= 0 && layer < kLayerCount) bits |= 1u << layer;
        return LayerMask(bits);
    }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & (1u << layer)) != 0;
    }
    constexpr bool operator==(const LayerMask&) const = default;
};

inline constexpr LayerMask LayerMask::Default{~(1u << kIgnoreRaycastLayer)};
inline constexpr LayerMask LayerMask::All{~0u};
inline constexpr LayerMask LayerMask::None{0u};

}  // namespace parapet
