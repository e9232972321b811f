#pragma once
// Blur: the race camera's speed blur. The blur value rises while the player's car boosts
// (2 per second) or runs above 85 % of its top speed (1 per second), falls by 2 per second
// otherwise, and stays within 0..0.3. Each frame the camera draws into a temporary render
// texture, of the screen's size while the value is 0 and of half its width and height while it
// blurs, which is then copied to the screen: unchanged at 0, through `motionBlurMaterial` with
// "_BlurValue" set to the value otherwise.
//
// The player's car is the first racer of the level spawner's racer list, looked up at the end
// of the first frame; while there is none yet (no spawner, an empty list) the blur keeps looking
// every frame and the value stays 0.

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_effect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "packages/vehicle/car_controller.h"

class Blur : public engine::CameraEffect {
public:
    static constexpr float BOOST_THRESHOLD = 1.5f;  // boost input above which the blur rises fast
    static constexpr float SPEED_SHARE = 0.85f;     // share of top speed above which it rises
    static constexpr float MAX_BLUR = 0.3f;

    // Blurs by its float "_BlurValue" (0..0.3) the picture it is given as "_MainTex".
    std::shared_ptr<engine::Material> motionBlurMaterial;

    template <class F> void Fields(F&& f) { f("motionBlurMaterial", motionBlurMaterial); }

    Blur() = default;
    // The copy finds its own camera and car.
    Blur(const Blur& other) : engine::CameraEffect(other), motionBlurMaterial(other.motionBlurMaterial) {}
    ~Blur() override;

    void Start() override;
    void Update() override;
    void OnCameraPreRender(engine::Camera& camera, engine::RenderContext& context) override;
    void OnCameraPostRender(engine::Camera& camera, engine::RenderContext& context) override;

    float BlurValue() const { return blurValue; }
    vehicle::CarController* Car() const { return car.Get(); }

private:
    engine::Routine FindCar();

    engine::Ref<vehicle::CarController> car;
    std::shared_ptr<engine::RenderTexture> myRenderTexture;
    static const std::string blurString;  // "_BlurValue"
    engine::Ref<engine::Camera> cam;
    float blurValue = 0.0f;
};
