#pragma once
#include "engine/core/Component.h"

namespace parapet {

/// Marks its object as the layer of the off-screen indicators: their arrows show only while this
/// object is active in the hierarchy (a screen hides them by switching the object off).
class IndicatorLayer : public Component {
public:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace parapet
