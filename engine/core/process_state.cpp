/*
 * Keeps resets in one list that a relaunch walks but never empties.
 */
#include "engine/core/process_state.h"

#include <vector>

namespace engine {
namespace {
std::vector<ProcessState::Reset>& Resets() {
    // Built on first use, so static initialisers in any file can register.
    static std::vector<ProcessState::Reset> resets;
    return resets;
}
}  // namespace

void ProcessState::Register(Reset reset) { Resets().push_back(std::move(reset)); }

void ProcessState::SimulateRelaunch() {
    auto& resets = Resets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace engine
