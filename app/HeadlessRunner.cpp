#include "app/HeadlessRunner.h"

#include "app/Runtime.h"

namespace parapet {

int RunHeadless(const Options& options) {
    Runtime runtime(options);
    if (!runtime.Start()) return 1;
    long frames = options.frames > 0 ? options.frames : 600;
    double step = 1.0 / options.fps;
    for (long i = 0; i < frames && !runtime.QuitRequested(); ++i) runtime.Frame(step);
    runtime.Quit();
    return 0;
}

}  // namespace parapet
