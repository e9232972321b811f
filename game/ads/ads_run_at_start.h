#pragma once
// AdsRunAtStart: a scene that carries it shows an interstitial on its first frame, once the ad
// manager's interval has run out.

#include "engine/core/component.h"

class AdsRunAtStart : public engine::Component {
public:
    AdsRunAtStart() = default;
    AdsRunAtStart(const AdsRunAtStart&) = default;
    ~AdsRunAtStart() override;

    void Start() override;

    template <class F> void Fields(F&&) {}
};
