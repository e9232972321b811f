#include "engine/render/ui_pass.h"

namespace engine::UiPass {

namespace {
// Constant-initialised, so an installation from another file's static initialiser stays.
Pass installed = nullptr;
}  // namespace

void Set(Pass pass) { installed = pass; }

void Draw(Runtime& runtime, UiPainter& painter) {
    if (installed) installed(runtime, painter);
}

}  // namespace engine::UiPass
