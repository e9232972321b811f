#pragma once
// Process-wide state (the game data facade, single instances, caches, the back-button stack)
// registers a reset here, so a test can simulate a new launch of the game: every registered
// reset runs, statics return to their first-launch values, and the preferences file stays.

#include <functional>

namespace engine {

class ProcessState {
public:
    using Reset = std::function<void()>;

    // Registers a reset; call it from a static initialiser or on first use.
    static void Register(Reset reset);

    // Runs every registered reset, newest first.
    static void SimulateRelaunch();

    // A static of this type registers its reset at start-up:
    //   static engine::ProcessState::Registration reg{[] { cache.clear(); }};
    struct Registration {
        explicit Registration(Reset reset) { Register(std::move(reset)); }
    };
};

}  // namespace engine
