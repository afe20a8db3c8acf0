// libFuzzer entry point; see FuzzTargets.h.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    parapet::fuzz::Document(data, size);
    return 0;
}
