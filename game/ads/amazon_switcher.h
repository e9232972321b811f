#pragma once
// AmazonSwitcher: keeps its object only in the store build it belongs to. isAmazon marks an
// object of the Amazon build alone; without an ad manager the build counts as not Amazon.

#include "engine/core/component.h"

class AmazonSwitcher : public engine::Component {
public:
    AmazonSwitcher() = default;
    AmazonSwitcher(const AmazonSwitcher&) = default;
    ~AmazonSwitcher() override;

    bool isAmazon = false;

    template <class F> void Fields(F&& f) { f("isAmazon", isAmazon); }

    void Start() override;
};
