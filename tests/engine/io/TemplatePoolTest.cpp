/*
 * Checks how timed copies are spawned, with and without a TemplatePool registered as a system of
 * the world. With the pool, a copy whose time runs out is switched off and handed out again;
 * without it, the copy is destroyed. The fixture adds one template and loads an empty scene, and
 * the tests then move time on with RunFor and look at the same objects again.
 */
#include "engine/io/TemplatePool.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

const TemplateRef kSpark{"templates/Spark"};

class TemplatePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.AddTemplate(kSpark.path, R"({"root": {"name": "Spark"}})");
        ASSERT_TRUE(w.Load(R"({"objects": []})"));
    }
    test::TestWorld w;
};

TEST_F(TemplatePoolTest, ACopyWhoseTimeIsUpIsSwitchedOffAndHandedOutAgain) {
    // The world takes ownership of the pool, so the test gets its reference back from the world.
    w.world().AddSystem(std::make_unique<TemplatePool>());
    auto& pool = *w.world().GetSystem<TemplatePool>();
    SceneObject* a = TemplatePool::Spawn(w.world(), kSpark, Vec3(1, 0, 0), Quat(1, 0, 0, 0), 0.5f);
    SceneObject* b = TemplatePool::Spawn(w.world(), kSpark, Vec3(2, 0, 0), Quat(1, 0, 0, 0), 1.0f);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "a busy copy is not handed out twice";
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(b->transform.Position(), Vec3(2, 0, 0));

    // 0.6 s lies between the two lifetimes of 0.5 s and 1.0 s, so a has expired and b is still
    // busy.
    w.RunFor(0.6);
    EXPECT_FALSE(a->ActiveSelf()) << "switched off once its time is up";
    EXPECT_TRUE(b->ActiveSelf());
    // Counted while a is idle but still exists, so an unchanged count after the next spawn proves
    // reuse.
    const long objects = w.world().ObjectCount();
    SceneObject* again = TemplatePool::Spawn(w.world(), kSpark, Vec3(3, 0, 0), Quat(1, 0, 0, 0), 0.5f);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->transform.Position(), Vec3(3, 0, 0));
    EXPECT_EQ(w.world().ObjectCount(), objects) << "reuse makes no object";
    EXPECT_EQ(pool.CopiesOf(kSpark), 2u);

    // A copy destroyed with its scene is forgotten, and the next spawn makes a new one.
    w.world().Destroy(a);
    w.Step(1);
    EXPECT_EQ(pool.CopiesOf(kSpark), 1u);
    EXPECT_EQ(TemplatePool::Spawn(w.world(), TemplateRef{"templates/Missing"}, Vec3(0), Quat(1, 0, 0, 0), 1), nullptr);
}

TEST_F(TemplatePoolTest, WithoutAPoolACopyIsMadeAndDestroyedAfterItsTime) {
    // Held by Ref because the object is destroyed during the run: the Ref then tests false, where
    // a raw pointer would dangle.
    Ref<SceneObject> copy(TemplatePool::Spawn(w.world(), kSpark, Vec3(0), Quat(1, 0, 0, 0), 0.5f));
    ASSERT_TRUE(copy);
    Ref<SceneObject> made(TemplatePool::SpawnMade(w.world(), "Beep", 0.5f, [&] { return w.world().CreateObject("Beep"); }));
    ASSERT_TRUE(made);
    w.RunFor(0.6);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(made);
}

TEST_F(TemplatePoolTest, AnObjectMadeInCodeIsKeptUnderItsKindAndMadeOnlyWhenNoneIsIdle) {
    w.world().AddSystem(std::make_unique<TemplatePool>());
    int makes = 0;
    auto spawn = [&](float seconds) {
        return TemplatePool::SpawnMade(w.world(), "Beep", seconds, [&] {
            ++makes;
            return w.world().CreateObject("Beep");
        });
    };
    SceneObject* first = spawn(0.5f);
    SceneObject* second = spawn(0.5f);
    EXPECT_NE(first, second) << "a busy one is not handed out twice";
    w.RunFor(0.6);
    EXPECT_FALSE(first->ActiveSelf());
    // Both objects are idle by now, and the one made first is expected back.
    EXPECT_EQ(spawn(0.5f), first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(makes, 2);
    // The count takes in the idle second object as well as the busy first one.
    EXPECT_EQ(w.world().GetSystem<TemplatePool>()->CopiesOf(std::string("Beep")), 2u);
    EXPECT_EQ(w.world().GetSystem<TemplatePool>()->CopiesOf(kSpark), 0u) << "kinds and templates are apart";
}

}  // namespace
}  // namespace parapet
