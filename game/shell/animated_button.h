#pragma once
// AnimatedButton: flips an image through a list of sprites, one every timePeriod seconds of game
// time, while enabled. Re-enabling goes on from the frame it had reached.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

class AnimatedButton : public engine::Component {
public:
    float timePeriod = 0;  // seconds per frame
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    engine::Ref<engine::Image> image;
    int index = 0;  // current frame

    template <class F> void Fields(F&& f) {
        f("timePeriod", timePeriod);
        f("sprites", sprites);
        f("image", image);
        f("index", index);
    }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine Animate();
    void ShowFrame();

    engine::RoutineId routine_ = 0;
};
