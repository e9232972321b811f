#pragma once
// Toggle: an on/off control; a tap flips it. Toggles sharing a ToggleGroup are exclusive: turning
// one on turns the others off, and unless the group allows switching off, the one that is on
// stays on when tapped.

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}
    ~ToggleGroup() override;

    bool allowSwitchOff = false;

    template <class F> void Fields(F&& f) { f("allowSwitchOff", allowSwitchOff); }

    // The enabled toggles of this group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void RemoveToggle(const Toggle& toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(const Toggle& on);

    std::vector<Ref<Toggle>> toggles_;  // enabled toggles naming this group
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;
    ~Toggle() override;

    Ref<Graphic> graphic;  // the check mark: shown while on
    Ref<ToggleGroup> group;
    bool isOn = false;
    UiEvent<bool> onValueChanged;

    template <class F> void Fields(F&& f) {
        SelectableFields(f);
        f("graphic", graphic);
        f("group", group);
        f("isOn", isOn);
        f("onValueChanged", onValueChanged.persistent);
    }

    // Sets the value; onValueChanged runs when it changes and notify is set. In a group that does
    // not allow switching off, the last toggle on cannot be turned off.
    void SetIsOn(bool value, bool notify = true);
    // Joins another group (or none).
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void ShowCheck();
};

}  // namespace engine
