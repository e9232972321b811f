#include "game/effects/race_links.h"

#include "engine/core/process_state.h"

namespace RaceLinks {

namespace {

Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

}  // namespace

void Install(Answers answers) { TheAnswers() = std::move(answers); }

engine::SceneObject* PlayerCar() {
    const Answers& a = TheAnswers();
    return a.playerCar ? a.playerCar() : nullptr;
}

engine::SceneObject* FollowedCar() {
    const Answers& a = TheAnswers();
    return a.followedCar ? a.followedCar() : nullptr;
}

std::optional<bool> Night() {
    const Answers& a = TheAnswers();
    return a.night ? a.night() : std::nullopt;
}

}  // namespace RaceLinks
