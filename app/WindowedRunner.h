#pragma once
#include "app/Options.h"

namespace parapet {

/// Plays in a window: SDL2 and OpenGL, mouse, touch and keys, sound, gamepad rumble, paced to the
/// target frame rate. With --screenshot it renders --frames frames at a fixed step, writes the
/// PNG and exits (starting a private X display when there is none). Returns the exit code.
int RunWindowed(const Options& options);

}  // namespace parapet
