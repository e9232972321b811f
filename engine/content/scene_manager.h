#pragma once
// SceneManager: the scenes of the build list (content/build.json), loaded by build index or name.
//
//   auto operation = engine::SceneManager::LoadSceneAsync(1);   // the garage, over some frames
//   ... every frame: bar.fillAmount = operation->progress();
//   engine::SceneManager::LoadScene("Garage");                  // at this frame's switch point
//   engine::SceneInfo active = engine::SceneManager::GetActiveScene();
//
// An asynchronous load reads and builds the scene on the first frame after the request, then
// reports progress frame by frame: 0 .. 0.9 while loading, where it stays while
// allowSceneActivation is false; once activation is allowed it reads 1 for one whole frame, and
// the switch is requested on the frame after (Runtime::RequestSceneSwitch), so a loading bar that
// polls once a frame is always drawn full before the scene goes. isDone turns true when the new
// scene has replaced the old one (or when the load failed: then error() says why and the
// current scene stays).
//
// The loads are driven by routines of the current runtime that belong to no component, so they
// go on across the scene switch that ends the caller's own scene.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Runtime;
struct AsyncOperationDriver;

// The name and build index of a scene (build index -1 for a scene outside the build list).
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

class AsyncOperation {
public:
    // 0..1: 0.9 once the scene is built, 1 once activation is allowed.
    float progress() const { return progress_; }
    // The new scene runs (or the load failed).
    bool isDone() const { return done_; }
    // "" unless the load failed.
    const std::string& error() const { return error_; }
    int buildIndex() const { return buildIndex_; }

    // True by default; while false the load holds at progress 0.9 without switching.
    bool allowSceneActivation = true;

private:
    friend struct AsyncOperationDriver;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    int buildIndex_ = -1;
};

class SceneManager {
public:
    SceneManager() = delete;

    // Frames a simulated load takes from the request to progress 0.9 (the first builds the scene).
    static constexpr int LOAD_FRAMES = 6;

    // Starts loading the scene of a build index on the current runtime. A bad index or a scene
    // file that does not build gives an operation that is done with an error (logged); without a
    // running runtime the operation is done with an error at once.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Loads a scene of the build list now: the current scene is replaced at this frame's switch
    // point (at once when called between frames). False (logged) when there is no such scene or
    // its file does not build; the current scene then stays.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);

    // The current runtime's scene; {"", -1} without a runtime.
    static SceneInfo GetActiveScene();
};

}  // namespace engine
