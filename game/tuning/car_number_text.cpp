/*
 * Writes the plate text into a display on the same object. UpdateNumber is bound by name, so an
 * authored event call can reach it.
 */
#include "game/tuning/car_number_text.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/text_display.h"

namespace {
constexpr const char* LOG = "tuning";
}  // namespace

ENGINE_COMPONENT(CarNumberText);
ENGINE_BIND_METHOD(CarNumberText, UpdateNumber);

void CarNumberText::UpdateNumber(const std::string& number) {
    // Looked up on every call, so no display pointer can go stale between updates.
    auto* display = GetComponent<engine::TextDisplay>();
    if (!display) {
        engine::Log::ErrorFormat(LOG, "{0} has no TextDisplay to show the plate on", name());
        return;
    }
    display->text = number;
}
