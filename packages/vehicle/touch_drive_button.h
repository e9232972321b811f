#pragma once
// TouchDriveButton: an on-screen pedal or steering button that reads as held while any finger
// rests on it. A finger that slides keeps holding it (a thumb on a pedal is never still; the
// buttons sit on a canvas of their own, with no drag target above them that could take the touch
// over), and it lets go when the finger lifts or the system takes the touch away.

#include <set>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace vehicle {

class TouchDriveButton : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
public:
    TouchDriveButton() = default;
    TouchDriveButton(const TouchDriveButton& other) : engine::Component(other) {}
    ~TouchDriveButton() override;

    bool held() const { return !fingers_.empty(); }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDisable() override { fingers_.clear(); }

private:
    std::set<int> fingers_;  // pointer ids resting on the button
};

}  // namespace vehicle
