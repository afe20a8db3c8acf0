/*
 * Gives render tests a world that already holds a RenderSystem, and a vector comparison that
 * prints both values and their distance when it fails.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/core/Screen.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace parapet::test {

inline ::testing::AssertionResult Near3(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    float error = glm::length(actual - expected);
    if (error <= tolerance) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
      << expected.y << ", " << expected.z << "), off by " << error;
    return ::testing::AssertionFailure() << s.str();
}

/// A test world with a render system (no backend) and the screen and quality level put back
/// afterwards.
class RenderWorldTest : public ::testing::Test {
protected:
    RenderWorldTest() {
        auto system = std::make_unique<RenderSystem>();
        // The pointer is taken before the move, because ownership then passes to the world.
        render = system.get();
        w.world().AddSystem(std::move(system));
    }
    ~RenderWorldTest() override {
        Screen::width = savedWidth;
        Screen::height = savedHeight;
        QualityLevels::Current().Reset();
    }

    // Declared ahead of w, so the old screen size is read before the world or a test can change
    // it, and the destructor has the right values to restore.
    int savedWidth = Screen::width;
    int savedHeight = Screen::height;
    TestWorld w;
    RenderSystem* render = nullptr;
};

}  // namespace parapet::test
