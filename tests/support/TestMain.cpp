#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/sound/SoundRecipes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    parapet::Log::SetEcho(false);
    // The game's sounds, as the game registers them at start-up.
    parapet::RegisterGameSounds();
    return RUN_ALL_TESTS();
}
