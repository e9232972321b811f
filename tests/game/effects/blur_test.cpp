/*
 * Follows the motion blur from the car's speed to the copy that reaches the screen. The first
 * tests let game time pass and read the blur value, with the player's car supplied through
 * RaceLinks. The last one calls the camera hooks by hand, pre-render before post-render, and
 * passes a RecordingContext that notes each copy instead of drawing it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_texture_pool.h"
#include "game/effects/blur.h"
#include "game/effects/effects_fixture.h"
#include "packages/vehicle/car_controller.h"

namespace {

using effects_test::EffectsTest;

// Records what the blur asks of the renderer.
struct RecordingContext final : engine::RenderContext {
    // The shared pointers keep a recorded texture alive after the blur has given it back, so later
    // comparisons by pointer stay valid. A null material means a plain copy.
    struct Copy {
        std::shared_ptr<engine::RenderTexture> source, target;
        const engine::Material* material;
        float blurValue;
    };
    // Both sizes are odd, so the half-size test also fixes the rounding: 801 becomes 400 and 601
    // becomes 300.
    int screenWidth() const override { return 801; }
    int screenHeight() const override { return 601; }
    void Blit(const std::shared_ptr<engine::RenderTexture>& source, const std::shared_ptr<engine::RenderTexture>& target,
              const engine::Material* material) override {
        // The value is read during the call because the same material is given new values in later
        // frames. -1 marks a copy without a material.
        copies.push_back({source, target, material, material ? material->GetFloat("_BlurValue") : -1.0f});
    }
    std::vector<Copy> copies;
};

class BlurTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        blur = camera->gameObject().AddComponent<Blur>();
        blur->motionBlurMaterial = engine::Material::Create("MotionBlur", engine::ShaderNames::MotionBlur);
    }
    // The player's car as the spawner's racer list would give it, from now on.
    vehicle::CarController* SpawnCar(float speedShare) {
        engine::SceneObject* object = runtime.CreateObject("Player");
        auto* car = object->AddComponent<vehicle::CarController>();
        car->maxSpeed = 200.0f;
        // A share of 0.9 gives a speed of 180 out of 200.
        car->speed = speedShare * car->maxSpeed;
        RaceLinks::Answers answers;
        answers.playerCar = [object] { return object; };
        RaceLinks::Install(answers);
        return car;
    }

    Blur* blur = nullptr;
};

TEST_F(BlurTest, RisesByOnePerSecondAboveTheSpeedShareAndFallsByTwoBelowIt) {
    vehicle::CarController* car = SpawnCar(0.9f);
    Frame();  // the car is taken at the end of the first frame
    ASSERT_EQ(blur->Car(), car);
    struct Step {
        float speedShare, boost;
        double seconds;
        float expected;
    };
    // Each row continues from the value the row before left. The third would reach 0.7 but stops
    // at 0.3; the fourth falls by 2 * 0.1 to 0.1. In the sixth, boost 2 raises the blur despite
    // the low speed, by 2 * 0.1. In the last, 1.5 is not above the limit, so the speed alone adds
    // 1 * 0.05.
    const Step steps[] = {
        {0.9f, 0, 0.1, 0.1f}, {0.9f, 0, 0.1, 0.2f},  {0.9f, 0, 0.5, 0.3f},  // rises at 1/s up to 0.3
        {0.8f, 0, 0.1, 0.1f}, {0.8f, 0, 0.5, 0.0f},                         // falls at 2/s down to 0
        {0.5f, 2, 0.1, 0.2f}, {0.9f, 1.5f, 0.05, 0.25f},                    // boost above 1.5: 2/s
    };
    for (const Step& s : steps) {
        car->speed = s.speedShare * car->maxSpeed;
        car->boostInput = s.boost;
        RunFor(s.seconds);
        EXPECT_NEAR(blur->BlurValue(), s.expected, 0.02f) << s.speedShare << " of top speed, boost " << s.boost;
    }
}

TEST_F(BlurTest, WithNoRacerYetItWaitsAndTakesTheCarOnceOneExists) {
    RunFor(0.5);
    EXPECT_EQ(blur->Car(), nullptr);
    EXPECT_EQ(blur->BlurValue(), 0.0f);
    vehicle::CarController* car = SpawnCar(0.9f);
    RunFor(0.2);
    EXPECT_EQ(blur->Car(), car);
    // Slightly less than 0.2 because the car is taken only at the end of the first frame, which
    // adds no blur.
    EXPECT_NEAR(blur->BlurValue(), 0.18f, 0.02f);
}

TEST_F(BlurTest, DrawsAtFullSizeWhileSharpAndAtHalfSizeThroughTheMaterialWhileBlurring) {
    SpawnCar(0.9f);
    RecordingContext context;
    // Plays one camera frame. Pre-render borrows a pooled texture as the camera's target;
    // post-render copies it to the screen, clears the target and returns the texture, so none may
    // be in use afterwards.
    auto frame = [&] {
        blur->OnCameraPreRender(*camera, context);
        EXPECT_TRUE(camera->targetTexture);
        const auto drawnInto = camera->targetTexture;
        blur->OnCameraPostRender(*camera, context);
        EXPECT_FALSE(camera->targetTexture);
        EXPECT_EQ(engine::RenderTexturePool::InUseCount(), 0u);
        EXPECT_EQ(context.copies.back().source, drawnInto);
        EXPECT_EQ(context.copies.back().target, nullptr);  // the screen
        return drawnInto;
    };
    // This frame only finds the car, so the blur value is still 0 and the next picture is drawn
    // sharp.
    Frame();
    const auto sharp = frame();
    EXPECT_EQ(sharp->width(), 801);
    EXPECT_EQ(sharp->height(), 601);
    EXPECT_GT(sharp->depthBits(), 0);
    EXPECT_EQ(context.copies.back().material, nullptr);

    RunFor(0.1);
    const auto blurred = frame();
    EXPECT_EQ(blurred->width(), 400);
    EXPECT_EQ(blurred->height(), 300);
    EXPECT_EQ(context.copies.back().material, blur->motionBlurMaterial.get());
    // The material must carry the current blur value at the moment of the copy.
    EXPECT_FLOAT_EQ(context.copies.back().blurValue, blur->BlurValue());
    // The pool hands the same texture back frame after frame.
    EXPECT_EQ(frame(), blurred);
}

}  // namespace
