#pragma once
// The test track set up for the physics benchmarks: five cars (the player's on autodrive and
// four computer drivers) and, on the infield, sixteen kinematic boxes that code moves back and
// forth every physics step.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/cars/test_track.h"
#include "packages/vehicle/autodrive.h"

namespace camber_bench {

constexpr int KINEMATIC_BOXES = 16;

// Where the index-th box stands at a physics step: swinging 3 m either way along x.
inline engine::Vector3 BoxPosition(int index, int64_t step) {
    const float x = -20.0f + 2.5f * static_cast<float>(index % 8);
    const float z = -40.0f + 80.0f * static_cast<float>(index / 8);
    return {x + 3.0f * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(index)), 0.6f, z};
}

class BoxSwinger : public engine::Component {
public:
    int index = 0;
    int64_t step = 0;
    void FixedUpdate() override { transform().SetPosition(BoxPosition(index, ++step)); }
};

struct Track {
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<BoxSwinger*> boxes;

    // frameTime: seconds of game time per frame (0.02 gives one physics step per frame).
    explicit Track(double frameTime) {
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::SimulatedClock>(frameTime));
        runtime->LoadScene(engine::BuildList::Load("TestTrack"));
        if (auto* track = runtime->FindObjectOfType<TestTrack>()) track->computerDrivers = 4;
        for (int i = 0; i < KINEMATIC_BOXES; ++i) {
            engine::SceneObject* box = runtime->CreateObject("Box");
            box->transform().SetPosition(BoxPosition(i, 0));
            box->AddComponent<engine::BoxCollider>();
            box->AddComponent<engine::Rigidbody>()->isKinematic = true;
            auto* swinger = box->AddComponent<BoxSwinger>();
            swinger->index = i;
            boxes.push_back(swinger);
        }
        runtime->RunFrame();
        vehicle::SetAutodrive(*runtime, true);
        // Under way before anything is measured.
        while (engine::Time::GameTime() < 5.0) runtime->RunFrame();
    }
};

}  // namespace camber_bench
