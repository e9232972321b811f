/*
 * Switches on/off controls and keeps grouped ones exclusive. A toggle enters its group's list when
 * enabled and leaves it when disabled. Turning on, or entering a group while on, leads to
 * NotifyToggleOn, which switches the others off directly instead of through SetIsOn. The list
 * holds references that can be empty, so they are tested before use.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {

ToggleGroup::~ToggleGroup() = default;
ENGINE_COMPONENT(ToggleGroup);
ENGINE_BIND_METHOD(ToggleGroup, SetAllTogglesOff);

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t->isOn) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff() {
    // SetIsOn would refuse to turn off the last toggle on, so the rule is lifted for the loop and
    // restored after it. The loop walks a copy because listeners run inside it and may change the
    // list.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& ref : toggles)
        if (Toggle* t = ref.Get()) t->SetIsOn(false);
    allowSwitchOff = allowed;
}

void ToggleGroup::Add(Toggle& toggle) {
    for (const Ref<Toggle>& ref : toggles_)
        if (ref.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::RemoveToggle(const Toggle& toggle) {
    // Also drops entries whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref || ref.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(const Toggle& on) {
    const std::vector<Ref<Toggle>> toggles = toggles_;  // turning one off may change the list
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* t = ref.Get();
        if (t && t != &on && t->isOn) {
            t->isOn = false;
            t->ShowCheck();
            // Runs even when the toggle turned on was set without notify.
            t->onValueChanged.InvokeFor(t->name(), false);
        }
    }
}

Toggle::~Toggle() = default;
ENGINE_COMPONENT(Toggle);
ENGINE_BIND_METHOD(Toggle, SetIsOn);

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) return;
    ToggleGroup* g = group.Get();
    // A disabled toggle is outside the group's list, so it changes freely and affects no other.
    const bool grouped = g && isActiveAndEnabled();
    if (!value && grouped && !g->allowSwitchOff) {
        std::vector<Toggle*> on = g->ActiveToggles();
        if (on.size() == 1 && on[0] == this) return;  // the group keeps one on
    }
    // Stored before the others go off, so their listeners already see this one on. Its own event
    // comes last.
    isOn = value;
    ShowCheck();
    if (value && grouped) g->NotifyToggleOn(*this);
    if (notify) onValueChanged.InvokeFor(name(), value);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get()) old->RemoveToggle(*this);
    group = newGroup;
    if (newGroup && isActiveAndEnabled()) {
        newGroup->Add(*this);
        // A toggle that joins while on wins over the one that was on.
        if (isOn) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) {
        g->Add(*this);
        // With A and B both authored on, enabling A and then B leaves B on and turns A off, with
        // A's event.
        if (isOn) g->NotifyToggleOn(*this);
    }
    ShowCheck();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.Get()) g->RemoveToggle(*this);
}

void Toggle::ShowCheck() {
    if (Graphic* check = graphic.Get()) check->SetEnabled(isOn);
}

}  // namespace engine
