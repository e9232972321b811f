/*
 * Checks how a Camera maps world points to screen pixels and back, and which camera Camera::main
 * picks. The projection tests compare WorldToScreenPoint with positions worked out from the field
 * of view, then hold ScreenPointToRay and ProjectionMatrix against it. The main-camera tests
 * change tags, order and active state step by step, so each expectation rests on the state left by
 * the steps before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

class RenderCameraTest : public ::testing::Test {
protected:
    // A camera at (1, 2, 3) turned to look along +X; its right is then -Z.
    void SetUp() override {
        SceneObject* object = runtime.scene().CreateObject("Camera");
        object->transform().SetPosition({1, 2, 3});
        object->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        camera = object->AddComponent<Camera>();
        camera->fieldOfView = 60;
    }

    Runtime runtime;
    Camera* camera = nullptr;
    // The aspect is 2, so the view reaches twice as far sideways as upwards, and mixing up width
    // and height would change the results.
    const float width = 800, height = 400;
};

TEST_F(RenderCameraTest, WorldToScreenPointMapsTheViewToPixels) {
    const float d = 10;
    const float up = d * std::tan(30.0f * Mathf::Deg2Rad);  // top edge at distance d
    const float side = up * (width / height);                // right edge
    const struct {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{1 + d, 2, 3}, {400, 200, d}},                     // straight ahead: screen centre
        {{1 + d, 2 + up, 3}, {400, 400, d}},                // top edge
        {{1 + d, 2 - up / 2, 3}, {400, 100, d}},            // halfway down
        {{1 + d, 2, 3 - side}, {800, 200, d}},              // right edge
        {{1 + 2 * d, 2, 3 + side}, {200, 200, 2 * d}},      // left, twice as far: a quarter across
        {{1 - d, 2 + up, 3}, {400, 0, -d}},                 // behind: negative z, mirrored
    };
    // The top edge by hand: up is 10 * tan 30 = 5.77, the whole upper half of the view, so y is
    // 400. In the last case the same height is divided by a depth of -10, which flips it to y = 0.
    for (const auto& c : cases) {
        const Vector3 s = camera->WorldToScreenPoint(c.world, width, height);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    // This point lies in the camera's own plane, at depth 0, where a plain perspective division
    // has no finite result.
    const Vector3 inPlane = camera->WorldToScreenPoint({1, 3, 3}, width, height);
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(RenderCameraTest, ScreenPointToRayRoundTrips) {
    const Ray centre = camera->ScreenPointToRay({400, 200}, width, height);
    EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.origin.x, 1.0f + camera->nearClipPlane, 1e-5f);
    for (Vector2 p : {Vector2{0, 0}, Vector2{800, 400}, Vector2{123, 321}}) {
        const Ray ray = camera->ScreenPointToRay(p, width, height);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
        // Points in front of the camera on one ray share a pixel, so the distance of 25 has no
        // effect on the result.
        const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(25), width, height);
        EXPECT_NEAR(back.x, p.x, 0.01f);
        EXPECT_NEAR(back.y, p.y, 0.01f);
    }
}

TEST_F(RenderCameraTest, ProjectionMatrixAgreesWithWorldToScreenPoint) {
    const Vector3 world{12, 3.5f, 1};
    const Vector3 s = camera->WorldToScreenPoint(world, width, height);
    // The point is 11 ahead, 2 to the right and 1.5 up: ndc.y is 1.5 / (11 * tan 30) = 0.236,
    // which gives the pixel 1.236 / 2 * 400 = 247.
    const Vector3 ndc = camera->ProjectionMatrix(width / height).MultiplyPoint(
        camera->worldToCameraMatrix().MultiplyPoint3x4(world));
    EXPECT_NEAR((ndc.x + 1) * 0.5f * width, s.x, 0.01f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * height, s.y, 0.01f);
}

TEST_F(RenderCameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);  // untagged
    // Two decoys carry the right tag, one with its component disabled and one on an inactive
    // object; neither may be picked.
    SceneObject* off = runtime.scene().CreateObject("Off");
    off->SetTag("MainCamera");
    off->AddComponent<Camera>()->SetEnabled(false);
    SceneObject* hidden = runtime.scene().CreateObject("Hidden");
    hidden->SetTag("MainCamera");
    hidden->AddComponent<Camera>();
    hidden->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(RenderCameraTest, MainFollowsEveryChangeThatCanChangeIt) {
    // Camera::main keeps its answer between calls; each of these changes must be seen at once.
    camera->gameObject().SetTag("MainCamera");
    ASSERT_EQ(Camera::main(), camera);
    SceneObject* other = runtime.scene().CreateObject("Other");
    auto* second = other->AddComponent<Camera>();
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera) << "the first in hierarchy order wins";
    other->transform().SetAsFirstSibling();
    EXPECT_EQ(Camera::main(), second) << "reordered roots";
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), camera) << "disabled";
    second->SetEnabled(true);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), camera) << "deactivated";
    other->SetActive(true);
    EXPECT_EQ(Camera::main(), second);
    other->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), camera) << "re-tagged";
    SceneObject* holder = runtime.scene().CreateObject("Holder");
    // With the holder first among the roots, its child comes before the fixture's camera in
    // hierarchy order although it was created last.
    holder->transform().SetAsFirstSibling();
    SceneObject* child = runtime.scene().CreateObject("Child", holder);
    child->SetTag("MainCamera");
    auto* third = child->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), third) << "added below the first root";
    Destroy(child);
    EXPECT_EQ(Camera::main(), camera) << "destroyed (reads gone at once)";
    // The answer must hold both before and after the frame that follows Destroy.
    runtime.RunFrame();
    EXPECT_EQ(Camera::main(), camera);
    runtime.LoadScene(std::make_unique<Scene>("Next", 1));
    EXPECT_EQ(Camera::main(), nullptr) << "scene switched";
    {
        // While it lives, the inner runtime is the current one. Once it is gone the answer must
        // return to the outer runtime, whose new scene has no camera, and not keep a pointer to
        // innerCamera.
        Runtime inner;
        SceneObject* o = inner.CreateObject("Inner");
        o->SetTag("MainCamera");
        auto* innerCamera = o->AddComponent<Camera>();
        EXPECT_EQ(Camera::main(), innerCamera) << "another runtime is current";
    }
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
