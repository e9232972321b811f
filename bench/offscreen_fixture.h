#pragma once
// The offscreen drawing the render benches share: a headless platform of a given size and its
// renderer.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/platform.h"
#include "engine/render/gl/gl_renderer.h"

// Starts `platform` headless at width x height; returns its renderer, or nullptr after marking
// the benchmark skipped with the reason (no offscreen OpenGL on this machine).
inline engine::GlRenderer* StartOffscreen(engine::Platform& platform, benchmark::State& state, int width,
                                          int height) {
    engine::PlatformOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    std::string error;
    platform.Init(options, &error);
    engine::GlRenderer* renderer = platform.renderer();
    if (!renderer) state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
    return renderer;
}
