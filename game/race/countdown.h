#pragma once
// Countdown: "3", "2", "1", "GO" as growing, fading messages at the start of a race, then the
// cars are released (SpawnPoints.Go). "GO" comes 0.5 + 3 × 1.12 = 3.86 s of game time after the
// race scene's first frame.

#include <memory>
#include <string>

#include "engine/content/scene_file.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

class SpawnPoints;

class Countdown : public engine::Component {
public:
    static constexpr float FIRST_DELAY = 0.5f;    // seconds before "3"
    static constexpr float STEP_SECONDS = 1.12f;  // seconds between the messages

    std::shared_ptr<engine::ObjectTemplate> expandingMessages;  // a text message with ExpandingMessages
    engine::Ref<engine::Transform> canvas;
    engine::Ref<SpawnPoints> spawnPoints;

    template <class F> void Fields(F&& f) {
        f("expandingMessages", expandingMessages);
        f("canvas", canvas);
        f("spawnPoints", spawnPoints);
    }

    Countdown() = default;
    Countdown(const Countdown&) = default;
    ~Countdown() override;

    void Start() override;
    // A new message below the canvas, at its origin, reading msg.
    void ShowExpandingMessage(const std::string& msg);

private:
    engine::Routine Run();
};
