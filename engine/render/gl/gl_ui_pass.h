#pragma once
// Draws the UI canvases of a runtime with a painter that has begun on the frame's target.

namespace engine {

class Runtime;
class GlPainter;

void DrawUiCanvases(Runtime& runtime, GlPainter& painter);

}  // namespace engine
