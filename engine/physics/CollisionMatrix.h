#pragma once
#include <array>
#include <cstdint>

#include "engine/physics/LayerMask.h"

namespace parapet {

/// Which pairs of layers take part in contacts (solid contacts and triggers alike). Symmetric;
/// every pair collides until told otherwise. Queries do not use it: they take a LayerMask.
class CollisionMatrix {
public:
    CollisionMatrix() { rows_.fill(~0u); }

    void Set(int layerA, int layerB, bool collide) {
        if (!Valid(layerA) || !Valid(layerB)) return;
        if (collide) {
            rows_[layerA] |= 1u << layerB;
            rows_[layerB] |= 1u << layerA;
        } else {
            rows_[layerA] &= ~(1u << layerB);
            rows_[layerB] &= ~(1u << layerA);
        }
    }
    bool Collides(int layerA, int layerB) const {
        return Valid(layerA) && Valid(layerB) && (rows_[layerA] & (1u << layerB)) != 0;
    }
    /// The layers that `layer` collides with.
    LayerMask Row(int layer) const { return Valid(layer) ? LayerMask(rows_[layer]) : LayerMask::None; }

    bool operator==(const CollisionMatrix&) const = default;

private:
    static bool Valid(int layer) { return layer >= 0 && layer < kLayerCount; }
    std::array<uint32_t, kLayerCount> rows_;
};

}  // namespace parapet
