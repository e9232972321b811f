/*
 * Blurs the race camera's picture by a value that Update moves with the car's boost and speed.
 * Around the camera's drawing, the first callback redirects the camera into a pooled texture, and
 * the second copies that texture to the screen and gives it back. Both must see the same value,
 * since it picks the texture's size in one and the way of copying in the other.
 */
#include "game/effects/blur.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/render/render_texture_pool.h"
#include "game/effects/race_links.h"

namespace {

// Depth asked for the camera's texture (the renderer gives its deepest buffer, 24 bits).
constexpr int DEPTH_BITS = 32;

}  // namespace

const std::string Blur::blurString = "_BlurValue";

Blur::~Blur() = default;

void Blur::Start() {
    blurValue = 0.0f;
    if (auto* camera = GetComponent<engine::Camera>()) cam = engine::Ref<engine::Camera>(camera);
    StartRoutine(FindCar());
}

engine::Routine Blur::FindCar() {
    co_await engine::Wait::EndOfFrame();
    // The racers are spawned by the end of the first frame; a level that has none yet gets its
    // car looked for again every frame until one exists.
    for (;;) {
        if (engine::SceneObject* object = RaceLinks::PlayerCar())
            if (auto* controller = object->GetComponent<vehicle::CarController>()) {
                car = engine::Ref<vehicle::CarController>(controller);
                co_return;
            }
        co_await engine::Wait::Frame();
    }
}

void Blur::Update() {
    if (!car) return;
    const float dt = engine::Time::DeltaTime();
    if (car->boostInput > BOOST_THRESHOLD) blurValue += 2.0f * dt;
    else if (car->speed > SPEED_SHARE * car->maxSpeed) blurValue += dt;
    else blurValue -= 2.0f * dt;
    // The lower limit gives an exact 0, which the camera callbacks compare against to choose the
    // full-size, unblurred path. From 0, boosting reaches 0.3 in 0.15 s and speed alone in 0.3 s.
    blurValue = std::clamp(blurValue, 0.0f, MAX_BLUR);
}

void Blur::OnCameraPreRender(engine::Camera& camera, engine::RenderContext& context) {
    int width = context.screenWidth(), height = context.screenHeight();
    if (blurValue != 0.0f) {
        width /= 2;
        height /= 2;
    }
    myRenderTexture = engine::RenderTexturePool::GetTemporary(width, height, DEPTH_BITS);
    camera.targetTexture = myRenderTexture;
}

void Blur::OnCameraPostRender(engine::Camera& camera, engine::RenderContext& context) {
    // Cleared before the early return, so the camera is detached from the texture on either path.
    camera.targetTexture = nullptr;
    if (!myRenderTexture) return;
    if (blurValue == 0.0f || !motionBlurMaterial) {
        context.Blit(myRenderTexture, nullptr, nullptr);
    } else {
        motionBlurMaterial->SetFloat(blurString, blurValue);
        context.Blit(myRenderTexture, nullptr, motionBlurMaterial.get());
    }
    engine::RenderTexturePool::ReleaseTemporary(myRenderTexture);
    myRenderTexture.reset();
}

ENGINE_COMPONENT(Blur);
