/*
 * Keeps the ids of pressing pointers in a set, so with two fingers down, lifting one leaves the
 * button held.
 */
#include "packages/vehicle/touch_drive_button.h"

#include "engine/core/component_registry.h"

namespace vehicle {

ENGINE_COMPONENT(vehicle::TouchDriveButton);

TouchDriveButton::~TouchDriveButton() = default;

void TouchDriveButton::OnPointerDown(engine::PointerEventData& data) {
    fingers_.insert(data.pointerId);
}

void TouchDriveButton::OnPointerUp(engine::PointerEventData& data) { fingers_.erase(data.pointerId); }

}  // namespace vehicle
