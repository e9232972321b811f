#include "game/shell/back_button.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"

ENGINE_COMPONENT(BackButton);
ENGINE_BIND_METHOD(BackButton, ClickProtection);
ENGINE_BIND_METHOD(BackButton, EndClickProtection);

bool BackButton::IsActive = true;
std::vector<engine::Ref<BackButton>> BackButton::backButtons;

namespace {
// Frame in which a back button last answered the back key (Time::FrameCount()).
int64_t handledFrame = -1;

const engine::ProcessState::Registration g_backButtonReset{[] {
    BackButton::IsActive = true;
    BackButton::backButtons.clear();
    handledFrame = -1;
}};

bool IsSame(const engine::Ref<BackButton>& entry, const BackButton* button) { return entry.Get() == button; }
}  // namespace

void BackButton::OnEnable() {
    auto& stack = backButtons;
    // Entries of buttons destroyed without being disabled (none should be) are dropped here.
    stack.erase(std::remove_if(stack.begin(), stack.end(), [](const auto& e) { return !e; }), stack.end());
    if (std::none_of(stack.begin(), stack.end(), [this](const auto& e) { return IsSame(e, this); }))
        stack.emplace_back(this);
}

void BackButton::OnDisable() {
    auto& stack = backButtons;
    stack.erase(std::remove_if(stack.begin(), stack.end(), [this](const auto& e) { return !e || IsSame(e, this); }),
                stack.end());
}

void BackButton::OnBackPressed() {
    if (!IsActive || backButtons.empty()) return;
    // One release answers once: the button it clicks may close its panel and uncover the next
    // back button, which must wait for the next release (its Update may still come this frame).
    if (handledFrame == engine::Time::FrameCount()) return;
    if (!IsSame(backButtons.back(), this)) return;
    handledFrame = engine::Time::FrameCount();
    // As a tap would, but whether the button is interactable is not asked.
    if (auto* button = GetComponent<engine::Button>()) button->onClick.InvokeFor(name());
}

void BackButton::ClickProtection() {
    if (auto* button = GetComponent<engine::Button>()) button->SetInteractable(false);
    // A delayed call goes on while this object is inactive (the click usually closes its panel),
    // so the button is usable again when the panel comes back.
    CancelInvoke("EndClickProtection");
    Invoke("EndClickProtection", CLICK_PROTECTION_SECONDS);
}

void BackButton::EndClickProtection() {
    if (auto* button = GetComponent<engine::Button>()) button->SetInteractable(true);
}
