#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    parapet::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
