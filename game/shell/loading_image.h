#pragma once
// LoadingImage: shows the picture of the chosen map while it loads.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

class LoadingImage : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> mapSprites;  // one per map
    engine::Ref<engine::Image> loadImage;

    template <class F> void Fields(F&& f) {
        f("mapSprites", mapSprites);
        f("loadImage", loadImage);
    }

    // Shows mapSprites[map]; an index without a sprite is logged and changes nothing.
    void InitImage(int map);
};
