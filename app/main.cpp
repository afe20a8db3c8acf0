/*
 * Turns the command line into options, runs the game headless or windowed and returns its exit
 * code.
 */
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/WindowedRunner.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = parapet::ParseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    if (options->headless) return parapet::RunHeadless(*options);
    return parapet::RunWindowed(*options);
}
