#pragma once
// MobileBehaviour: a component that reacts to the device's back key (Escape, key code 27) and to
// the application being paused or losing the focus. Derived types override what they need; the
// base does nothing but turn a back key release into OnBackPressed() on the frame it happens.

#include "engine/core/component.h"

class MobileBehaviour : public engine::Component {
public:
    // The application went to the background (true) or came back (false).
    void OnApplicationPause(bool pause) override {}
    // The application gained (true) or lost (false) the focus.
    void OnApplicationFocus(bool focused) override {}
    virtual void OnBackPressed() {}

    // Calls OnBackPressed() in the frame the back key is released. A derived Update calls this.
    void Update() override;
};
