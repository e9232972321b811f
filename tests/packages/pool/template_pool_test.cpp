/*
 * Takes copies of templates from a pool, gives them back, and checks which are kept, handed out
 * again or destroyed. The pool is reached through static functions, so the fixture simulates a
 * relaunch before and after each test. Templates live in a scene of their own, and the copies are
 * expected in the runtime's current scene. Two counts are followed throughout: the copies waiting
 * for reuse and the copies issued for a template. Destroyed objects are counted only after a frame
 * has run.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "packages/pool/template_pool.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using pool::TemplatePool;

// Two templates kept in a dormant scene, and a running scene to place their copies in.
class TemplatePoolTest : public ::testing::Test {
public:  // the case table below reaches the fixture
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        spark = templates.CreateObject("Spark");
        // Something to recognise a copy by: the first test looks for this component on what the
        // pool returns.
        spark->AddComponent<engine::Light>();
        spark->transform().SetLocalScale({2, 2, 2});
        smoke = templates.CreateObject("Smoke");
    }
    void TearDown() override {
        // Shuts the runtime down while the templates still exist, and before the relaunch is
        // simulated.
        runtime.Shutdown();
        engine::ProcessState::SimulateRelaunch();
    }

    // Declared before the runtime, so it is destroyed after it and the templates outlast the scene
    // that holds their copies.
    engine::Scene templates{"Templates"};
    SceneObject* spark = nullptr;
    SceneObject* smoke = nullptr;
    engine::Runtime runtime;
};

TEST_F(TemplatePoolTest, ReleasedInstanceIsKeptAndHandedOutAgainPlacedAsAsked) {
    SceneObject* first = TemplatePool::Get(spark, {1, 0, 0}, Quaternion::Identity());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, spark);
    // The template belongs to another scene, yet its copy must land in the running one.
    EXPECT_EQ(&first->scene(), &runtime.scene());
    EXPECT_NE(first->GetComponent<engine::Light>(), nullptr);

    // Spoils the scale on purpose, so the later check can tell a reset from a value merely left
    // alone.
    first->transform().SetLocalScale({5, 5, 5});
    EXPECT_TRUE(TemplatePool::Release(first, spark));
    EXPECT_FALSE(first->activeSelf());
    ASSERT_NE(first->parentObject(), nullptr);
    EXPECT_EQ(first->parentObject()->name(), "TemplatePool");
    EXPECT_TRUE(TemplatePool::Release(first, spark));  // a second release keeps it once
    EXPECT_EQ(TemplatePool::FreeCount(spark), 1u);

    SceneObject* car = runtime.CreateObject("Car");
    car->transform().SetPosition({0, 0, 10});
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    // The position is in world space even with a parent. The car stands at z = 10, so reading it
    // as local would put the object at z = 20.
    SceneObject* again = TemplatePool::Get(spark, {0, 1, 10}, turned, &car->transform());
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->parentObject(), car);
    EXPECT_EQ(again->transform().position(), Vector3(0, 1, 10));
    EXPECT_LT(Quaternion::Angle(again->transform().rotation(), turned), 0.01f);
    EXPECT_EQ(again->transform().localScale(), Vector3(2, 2, 2));  // the template's, as a new copy
    EXPECT_EQ(TemplatePool::FreeCount(spark), 0u);

    // Nothing waiting: a new copy.
    SceneObject* second = TemplatePool::Get(spark, &car->transform());
    EXPECT_NE(second, first);
    // Three requests but two objects: handing one out again does not count as another issue.
    EXPECT_EQ(TemplatePool::IssuedCount(spark), 2u);
}

TEST_F(TemplatePoolTest, ForeignObjectsAreDestroyedOnRelease) {
    struct Case {
        const char* label;
        // A plain function pointer, which a lambda without captures converts to. The fixture is
        // therefore passed in as an argument.
        SceneObject* (*make)(TemplatePoolTest&);
        const SceneObject* (*templ)(TemplatePoolTest&);
    };
    const Case cases[] = {
        {"never issued", [](TemplatePoolTest& t) { return t.runtime.CreateObject("Stray"); },
         [](TemplatePoolTest& t) -> const SceneObject* { return t.spark; }},
        {"issued for another template",
         [](TemplatePoolTest& t) { return TemplatePool::Get(t.smoke, Vector3{}, Quaternion::Identity()); },
         [](TemplatePoolTest& t) -> const SceneObject* { return t.spark; }},
        {"no template", [](TemplatePoolTest& t) { return TemplatePool::Get(t.spark, Vector3{}, Quaternion::Identity()); },
         [](TemplatePoolTest&) -> const SceneObject* { return nullptr; }},
    };
    // The pool knows both templates, so only the issue record can tell the foreign objects apart.
    ASSERT_NE(TemplatePool::Get(spark, Vector3{}, Quaternion::Identity()), nullptr);
    ASSERT_NE(TemplatePool::Get(smoke, Vector3{}, Quaternion::Identity()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made inside the loop, so each case releases a new object. The reference is what shows
        // that the object has gone, without touching the raw pointer.
        engine::Ref<SceneObject> object(c.make(*this));
        ASSERT_TRUE(object);
        EXPECT_FALSE(TemplatePool::Release(object.Get(), c.templ(*this)));
        EXPECT_FALSE(object);  // gone at once, deleted at the end of the frame
        runtime.RunFrame();
        // Neither template may have gained a waiting copy, whichever one the object came from.
        EXPECT_EQ(TemplatePool::FreeCount(spark) + TemplatePool::FreeCount(smoke), 0u);
    }
    EXPECT_FALSE(TemplatePool::Release(nullptr, spark));
}

TEST_F(TemplatePoolTest, InstancesDestroyedElsewhereAreDroppedFromThePool) {
    // Two copies, so that destroying one that waits in the pool and one still in use are both
    // covered.
    SceneObject* waiting = TemplatePool::Get(spark, Vector3{}, Quaternion::Identity());
    SceneObject* inUse = TemplatePool::Get(spark, Vector3{}, Quaternion::Identity());
    ASSERT_TRUE(TemplatePool::Release(waiting, spark));
    engine::Destroy(waiting);
    engine::Destroy(inUse);
    runtime.RunFrame();
    EXPECT_EQ(TemplatePool::FreeCount(spark), 0u);
    // The issue record must forget both as well, not only the list of waiting copies.
    EXPECT_EQ(TemplatePool::IssuedCount(spark), 0u);
    // Nothing is left to reuse, so this has to be a new, active copy and not one of the two
    // destroyed.
    SceneObject* fresh = TemplatePool::Get(spark, Vector3{}, Quaternion::Identity());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());

    // A scene change takes the waiting instances and their holder with the old scene.
    ASSERT_TRUE(TemplatePool::Release(fresh, spark));
    // The copy just released is still waiting when the scene is replaced, so the pool must not
    // offer it afterwards.
    runtime.LoadScene(std::make_unique<engine::Scene>("Race", 2));
    EXPECT_EQ(TemplatePool::FreeCount(spark), 0u);
    SceneObject* inNewScene = TemplatePool::Get(spark, Vector3{}, Quaternion::Identity());
    ASSERT_NE(inNewScene, nullptr);
    EXPECT_EQ(&inNewScene->scene(), &runtime.scene());
    EXPECT_TRUE(TemplatePool::Release(inNewScene, spark));
    // The holder has to be in the new scene too; the one used before went with the old scene.
    EXPECT_EQ(&inNewScene->parentObject()->scene(), &runtime.scene());
}

TEST_F(TemplatePoolTest, MissingTemplateGivesNothing) {
    engine::Log::Capture log;
    // The cast picks the overload, since a bare nullptr would fit the shared pointer as well.
    EXPECT_EQ(TemplatePool::Get(static_cast<const SceneObject*>(nullptr), Vector3{}, Quaternion::Identity()), nullptr);
    EXPECT_EQ(TemplatePool::Get(std::shared_ptr<engine::ObjectTemplate>()), nullptr);
    EXPECT_TRUE(log.Contains("missing template"));
}

}  // namespace
