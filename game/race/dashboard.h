#pragma once
// Dashboard: the rev counter and the speedometer inside a car, each a needle and a number, from
// the car controller found on this object or above it. While the car's controls are off (before
// "GO" and after the finish) the gauges freeze.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "packages/vehicle/car_controller.h"

class Dashboard : public engine::Component {
public:
    // One gauge: the needle turns about its local Z from minAngle (at zero) to maxAngle (at full
    // scale); the text shows the value as a whole number. Either may be absent.
    struct Controller {
        engine::Ref<engine::Transform> transform;
        float minAngle = 0.0f;    // degrees
        float maxAngle = 100.0f;  // degrees
        engine::Ref<engine::Text> text;

        template <class F> void Fields(F&& f) {
            f("transform", transform);
            f("minAngle", minAngle);
            f("maxAngle", maxAngle);
            f("text", text);
        }

        // Points the needle at value / fullScale (clamped to 0..1; a full scale that is not
        // positive leaves the needle at minAngle) and shows the value cut toward zero.
        void Show(float value, float fullScale) const;
    };

    Controller rpm;
    Controller speed;

    template <class F> void Fields(F&& f) {
        f("rpm", rpm);
        f("speed", speed);
    }

    Dashboard() = default;
    Dashboard(const Dashboard&) = default;
    ~Dashboard() override;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<vehicle::CarController> car;
};
