#pragma once
// The game's icon, drawn by code at any size: the same picture is the window's icon and, made
// at build time by camber_icon, the PNG icons installed for the desktop's menus.

#include "engine/platform/screenshot.h"

namespace camber {

// The icon as size x size RGBA pixels (rows bottom to top, as engine::FramePixels are), with
// transparent corners. Sizes below 8 are drawn at 8.
engine::FramePixels DrawIcon(int size);

}  // namespace camber
