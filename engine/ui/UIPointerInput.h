#pragma once
#include "engine/core/World.h"

namespace parapet {

/// Hands the primary pointer of the engine's Input to the UISystem each frame (phase BeginFrame;
/// add it after Input): a press, the moves while held, and the release, in that order, so a tap
/// inside one frame still clicks.
class UIPointerInput : public WorldSystem {
public:
    void BeginFrame(World& world) override;

private:
    bool held_ = false;
};

}  // namespace parapet
