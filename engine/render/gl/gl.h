#pragma once
// The OpenGL 3.3 core entry points, for the files of this folder only. The vendor-neutral
// dispatch library exports every core function, so they are called directly; the current
// context (a window's or the offscreen one) decides which driver runs them.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
