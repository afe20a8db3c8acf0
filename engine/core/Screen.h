#pragma once

namespace parapet {

/// The size of the drawing surface in pixels. Screen points are pixels from the top-left corner,
/// y down. Headless runs use 1280 x 720; the window updates it when it is resized.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static float Aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace parapet
