// Memory over many drawn frames: the start scene and the garage, each run and drawn offscreen at
// 1280x720 frame after frame (the window's drawing path without the window: software OpenGL
// through EGL when there is no GPU), with the heap in use (malloc's count, which the GL driver's
// allocations are part of) and the resident size read after a warm-up and at the end.
//
// A frame that keeps something shows as growth in proportion to the frames: the figure is the
// heap at the end over the heap after the warm-up, goal <= 1.001 (about 14 bytes kept a frame over
// these 2000 frames of the start scene exceed it); the bytes per frame are printed beside it.
// Skipped where no offscreen OpenGL context can be made.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/offscreen_fixture.h"
#include "bench/ratio_reporter.h"
#include "engine/audio/audio.h"
#include "engine/content/scene_manager.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/ui/canvas.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int WARM_UP_FRAMES = 300;
constexpr double GOAL = 1.001;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

struct MemoryLine {
    std::string label;
    int frames;
    size_t heapStart, heapEnd, rssStart, rssEnd;
};

std::vector<MemoryLine>& Lines() {
    static std::vector<MemoryLine> lines;
    return lines;
}

void DrawnFramesMemory(benchmark::State& state, const char* sceneName) {
    const int frames = static_cast<int>(state.range(0));
    engine::ProcessState::SimulateRelaunch();
    engine::Prefs::OpenInMemory();
    engine::Audio::Init({.tryDevice = false});
    engine::Platform platform;
    engine::GlRenderer* renderer = StartOffscreen(platform, state, WIDTH, HEIGHT);
    if (!renderer) return;
    std::string error;
    engine::Canvas::SetScreenSize(WIDTH, HEIGHT);
    {
        engine::Runtime runtime;
        if (!engine::SceneManager::LoadScene(sceneName)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        // Each frame waits for the driver, as a window's buffer swap does (without it the driver
        // queues frames without end, and that queue is what grows).
        auto frame = [&] {
            runtime.RunFrame();
            renderer->RenderFrameToPixels(runtime, WIDTH, HEIGHT, nullptr, &error);
            renderer->Finish();
        };
        for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
        renderer->Finish();
        MemoryLine line{std::string("heap after ") + std::to_string(frames) + " drawn frames of " + sceneName +
                            " / after the warm-up",
                        frames, HeapInUse(), 0, ResidentBytes(), 0};
        for (auto _ : state)
            for (int i = 0; i < frames; ++i) frame();
        renderer->Finish();
        line.heapEnd = HeapInUse();
        line.rssEnd = ResidentBytes();
        state.counters["heap_start_mib"] = static_cast<double>(line.heapStart) / (1 << 20);
        state.counters["heap_end_mib"] = static_cast<double>(line.heapEnd) / (1 << 20);
        state.counters["rss_start_mib"] = static_cast<double>(line.rssStart) / (1 << 20);
        state.counters["rss_end_mib"] = static_cast<double>(line.rssEnd) / (1 << 20);
        Lines().push_back(line);
    }
    engine::Audio::Shutdown();
    engine::Prefs::Close();
}

void StartSceneMemory(benchmark::State& state) { DrawnFramesMemory(state, "Start"); }
void GarageMemory(benchmark::State& state) { DrawnFramesMemory(state, "Garage"); }
BENCHMARK(StartSceneMemory)->Arg(2000)->ArgName("frames")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GarageMemory)->Arg(2000)->ArgName("frames")->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintMemoryLines() {
    for (const MemoryLine& l : Lines()) {
        const double ratio = l.heapStart ? static_cast<double>(l.heapEnd) / static_cast<double>(l.heapStart) : 0;
        const double perFrame = (static_cast<double>(l.heapEnd) - static_cast<double>(l.heapStart)) / l.frames;
        std::printf("RATIO %s: %.4f (heap %.2f -> %.2f MiB, %.1f bytes a frame; resident %.1f -> %.1f MiB) "
                    "goal <= %.3f: %s\n",
                    l.label.c_str(), ratio, static_cast<double>(l.heapStart) / (1 << 20),
                    static_cast<double>(l.heapEnd) / (1 << 20), perFrame, static_cast<double>(l.rssStart) / (1 << 20),
                    static_cast<double>(l.rssEnd) / (1 << 20), GOAL, ratio <= GOAL ? "met" : "NOT MET");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintMemoryLines();
    benchmark::Shutdown();
    return 0;
}
