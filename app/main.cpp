#include <cstdio>

#include "app/HeadlessRunner.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = parapet::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    if (options->headless) return parapet::RunHeadless(*options);
    std::fputs("parapet: windowed play is not available in this build; use --headless\n", stderr);
    return 1;
}
