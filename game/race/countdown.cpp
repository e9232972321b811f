/*
 * Runs the start sequence as one routine: each step waits for its moment, spawns a message and
 * plays a sound, and the last step also releases the cars. The messages are not tracked here after
 * they are spawned.
 */
#include "game/race/countdown.h"

#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/audio/race_sounds.h"
#include "game/race/spawn_points.h"

ENGINE_COMPONENT(Countdown);
ENGINE_BIND_METHOD(Countdown, ShowExpandingMessage);

namespace {
constexpr const char* LOG = "race";
}  // namespace

Countdown::~Countdown() = default;

void Countdown::Start() {
    RaceSounds::EnsureRaceMusic();
    StartRoutine(Run());
}

engine::Routine Countdown::Run() {
    // Each step is timed from the start of the countdown, so that rounding every wait up to a
    // whole frame does not add up: "GO" comes on the first frame at or after 3.86 s.
    const double start = engine::Time::GameTime();
    auto until = [start](double seconds) {
        // Captures by value because the predicate is still polled after this lambda's parameter is
        // gone. The 1e-6 slack accepts a frame that falls short of the mark only by a rounding
        // error.
        return engine::Wait::Until([start, seconds] { return engine::Time::GameTime() - start >= seconds - 1e-6; });
    };
    co_await until(FIRST_DELAY);
    ShowExpandingMessage("3");
    RaceSounds::Play(RaceSounds::Moment::Countdown);
    // Due at 0.5 + 1.12 = 1.62 s, with the next steps at 2.74 s and 3.86 s. A late frame shortens
    // the following wait instead of delaying the rest.
    co_await until(FIRST_DELAY + STEP_SECONDS);
    ShowExpandingMessage("2");
    RaceSounds::Play(RaceSounds::Moment::Countdown);
    co_await until(FIRST_DELAY + 2 * STEP_SECONDS);
    ShowExpandingMessage("1");
    RaceSounds::Play(RaceSounds::Moment::Countdown);
    co_await until(FIRST_DELAY + 3 * STEP_SECONDS);
    ShowExpandingMessage("GO");
    RaceSounds::Play(RaceSounds::Moment::Start);
    if (spawnPoints) spawnPoints->Go();
    else engine::Log::Error(LOG, "The countdown has no spawn points to release the cars");
}

void Countdown::ShowExpandingMessage(const std::string& msg) {
    // A missing template costs only the message: Run still plays the sounds and releases the cars.
    if (!expandingMessages || !expandingMessages->root()) {
        engine::Log::WarningFormat(LOG, "No message template to show \"{0}\"", msg);
        return;
    }
    engine::SceneObject* message =
        engine::Instantiate(*expandingMessages->root(), engine::Vector3{}, engine::Quaternion::Identity());
    if (!message) return;
    if (canvas) message->transform().SetParent(canvas.Get(), false);
    if (auto* text = message->GetComponentInChildren<engine::Text>()) text->text = msg;
}
