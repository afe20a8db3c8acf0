/*
 * Builds walkable meshes from ground and obstacle boxes, then queries them and walks crowd agents
 * over them in fixed steps of 1/60 s. Each crowd is made from a mesh built first, and agents get a
 * target before the stepping starts.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace parapet {
namespace {

// A 40 x 40 m field with its top at y = 0 and a wall across the middle, 3 m high, with the way
// round it at both ends.
const std::vector<NavBox> kGround{{Vec3(-20, -1, -20), Vec3(20, 0, 20)}};
const std::vector<NavBox> kWall{{Vec3(-12, 0, -0.5f), Vec3(12, 3, 0.5f)}};

TEST(NavMeshTest, TheGroundIsWalkableAndTheWallIsNot) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(kGround, kWall));
    EXPECT_GT(mesh.PolygonCount(), 0);
    Vec3 on;
    ASSERT_TRUE(mesh.NearestPoint(Vec3(5, 0, 10), on));
    EXPECT_NEAR(on.y, 0, 0.2f);
    // The query point lies on top of the wall, 3 m above the field. The answer must be over 0.8 m
    // from the centre line: 0.5 m to the wall's face and 0.3 m clear of it.
    ASSERT_TRUE(mesh.NearestPoint(Vec3(0, 3, 0), on, Vec3(4, 4, 4)));
    EXPECT_GT(std::abs(on.z), 0.5f + 0.3f) << "the nearest walkable point lies beside the wall, off it";
    EXPECT_FALSE(NavMesh().Build({}, kWall)) << "nothing to walk on";
}

TEST(NavMeshTest, AnAgentWalksRoundTheWallToItsTarget) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(kGround, kWall));
    NavCrowd crowd(mesh);
    const int id = crowd.Add(Vec3(0, 0, -8), {});
    ASSERT_GE(id, 0);
    ASSERT_TRUE(crowd.SetTarget(id, Vec3(0, 0, 8)));
    float widest = 0;
    // Twenty seconds of steps. The shortest way round an end is about 28 m, so the agent must
    // average some 1.4 m/s.
    for (int step = 0; step < 60 * 20; ++step) {
        crowd.Update(1.0f / 60);
        widest = std::max(widest, std::abs(crowd.Position(id).x));
        // Checked at every step, as the final position alone would not show a passage through the
        // wall.
        EXPECT_FALSE(std::abs(crowd.Position(id).z) < 0.5f && std::abs(crowd.Position(id).x) < 12) << "through the wall";
    }
    EXPECT_NEAR(glm::length(crowd.Position(id) - Vec3(0, 0, 8)), 0, 0.5f);
    EXPECT_GT(widest, 12) << "it went round an end";
}

TEST(NavMeshTest, AgentsHeadingForOnePointStandApart) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(kGround, {}));
    NavCrowd crowd(mesh);
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i) {
        // Starts run from x = -11 to 11, 2 m apart.
        ids.push_back(crowd.Add(Vec3(-11 + 2 * i, 0, -15), {}));
        ASSERT_TRUE(crowd.SetTarget(ids.back(), Vec3(0, 0, 10)));
    }
    for (int step = 0; step < 60 * 15; ++step) crowd.Update(1.0f / 60);
    for (size_t a = 0; a < ids.size(); ++a) {
        EXPECT_LT(glm::length(crowd.Position(ids[a]) - Vec3(0, 0, 10)), 3.0f) << "gathered round the point";
        for (size_t b = a + 1; b < ids.size(); ++b)
            EXPECT_GT(glm::length(crowd.Position(ids[a]) - crowd.Position(ids[b])), 0.6f) << a << " and " << b;
    }
    crowd.Remove(ids[0]);
    EXPECT_EQ(crowd.ActiveCount(), 11);
}

}  // namespace
}  // namespace parapet
