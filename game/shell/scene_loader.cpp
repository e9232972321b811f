#include "game/shell/scene_loader.h"

#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace {
constexpr const char* LOG = "shell";
}  // namespace

ENGINE_COMPONENT(SceneLoader);
ENGINE_BIND_METHOD(SceneLoader, LoadScene);
ENGINE_BIND_METHOD(SceneLoader, ReloadScene);

void SceneLoader::Awake() {
    if (loading && enableStart) {
        loading->SetActive(true);
        if (listener) listener->SetEnabled(false);
    }
}

void SceneLoader::Start() { StartRoutine(StartUp()); }

engine::Routine SceneLoader::StartUp() {
    // The panel stays until the scene's first frame has been drawn behind it.
    co_await engine::Wait::EndOfFrame{};
    if (loading) {
        loading->SetActive(false);
        if (listener) listener->SetEnabled(true);
    }
}

void SceneLoader::LoadScene(int index) {
    if (load) return;
    engine::Time::SetTimeScale(1.0f);
    if (clearImage && index != mapIDScene && background) {
        background->sprite = nullptr;
        background->color = CLEAR_BACKGROUND;
    }
    if (loading) loading->SetActive(true);
    StartRoutine(LoadSceneCoroutine(index));
}

void SceneLoader::ReloadScene() {
    if (load) return;
    engine::Time::SetTimeScale(1.0f);
    StartRoutine(LoadSceneCoroutine(engine::SceneManager::GetActiveScene().buildIndex));
}

engine::Routine SceneLoader::LoadSceneCoroutine(int index) {
    load = true;  // before the first wait: a second request in this frame is already ignored
    co_await engine::Wait::Seconds(LOAD_DELAY);
    std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(index);
    while (!operation->isDone()) {
        if (loadingBar) loadingBar->SetFillAmount(operation->progress());
        co_await engine::Wait::Frame{};
    }
    if (!operation->error().empty()) {
        // The scene could not be loaded (logged by the scene manager): rather than leave the
        // player behind a loading panel for good, uncover the scene and accept a new request.
        engine::Log::ErrorFormat(LOG, "Scene {0} did not load; staying in this scene", index);
        if (loading) loading->SetActive(false);
        load = false;
    }
}
