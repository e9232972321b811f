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

#include "bench/ratio_reporter.h"
#include "engine/core/runtime.h"

// A drawn frame of `runtime` against a bare clear of the same size, each finished on the GPU, in
// `rounds` alternating rounds. The first frame (uploads, shadow map, render targets) is drawn
// before the measurement.
inline camber_bench::Comparison CompareFrameWithClear(engine::GlRenderer& renderer, engine::Runtime& runtime,
                                                      int width, int height, int rounds) {
    std::string error;
    renderer.RenderFrameToPixels(runtime, width, height, nullptr, &error);
    renderer.Finish();
    return camber_bench::Compare(camber_bench::Loop([&] {
                                     renderer.RenderFrameToPixels(runtime, width, height, nullptr, &error);
                                     renderer.Finish();
                                 }),
                                 camber_bench::Loop([&] {
                                     renderer.ClearOffscreenFrame(width, height);
                                     renderer.Finish();
                                 }),
                                 rounds, 0.05);
}
