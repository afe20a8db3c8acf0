#pragma once
#include "app/Options.h"

namespace parapet {

/// Runs the game without a window for --frames frames at a fixed step of 1/fps seconds, with the
/// script's inputs, writing the trace. Returns the process exit code.
int RunHeadless(const Options& options);

}  // namespace parapet
