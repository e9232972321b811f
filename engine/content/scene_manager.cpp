#include "engine/content/scene_manager.h"

#include <utility>

#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace engine {
constexpr const char* LOG = "content";

// Sets the private state of an operation; only this file drives operations.
struct AsyncOperationDriver {
    static void SetProgress(AsyncOperation& op, float progress) { op.progress_ = progress; }
    static void Finish(AsyncOperation& op) { op.done_ = true; }
    static void Fail(AsyncOperation& op, std::string error) {
        if (op.done_) return;
        op.error_ = std::move(error);
        op.done_ = true;
        Log::ErrorFormat(LOG, "Loading the scene at build index {0} failed: {1}", op.buildIndex_, op.error_);
    }
    static std::shared_ptr<AsyncOperation> Make(int buildIndex) {
        auto op = std::make_shared<AsyncOperation>();
        op->buildIndex_ = buildIndex;
        return op;
    }
    static std::shared_ptr<AsyncOperation> Failed(int buildIndex, std::string error) {
        auto op = Make(buildIndex);
        Fail(*op, std::move(error));
        return op;
    }

    // The built scene on its way to the switch point. If the runtime drops the request (another
    // switch asked for later in the same frame wins), the operation ends with an error instead of
    // waiting forever.
    struct PendingActivation {
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;
        bool handedOver = false;
        ~PendingActivation() {
            if (!handedOver) Fail(*operation, "another scene switch replaced this load");
        }
    };

    static Routine Drive(std::shared_ptr<AsyncOperation> op, Runtime* runtime) {
        // The request's own frame goes on undisturbed; the scene is built on the next one.
        co_await Wait::Frame{};
        std::unique_ptr<Scene> scene = BuildList::Load(op->buildIndex());
        if (!scene) {
            Fail(*op, "its scene file did not build");
            co_return;
        }
        for (int frame = 1; frame <= SceneManager::LOAD_FRAMES; ++frame) {
            SetProgress(*op, 0.9f * static_cast<float>(frame) / SceneManager::LOAD_FRAMES);
            co_await Wait::Frame{};
        }
        while (!op->allowSceneActivation) co_await Wait::Frame{};
        // A whole frame at 1, so whoever polls once a frame shows the load complete before the
        // scene goes.
        SetProgress(*op, 1.0f);
        co_await Wait::Frame{};

        auto pending = std::make_shared<PendingActivation>();
        pending->operation = op;
        pending->scene = std::move(scene);
        runtime->RequestSceneSwitch([pending]() -> std::unique_ptr<Scene> {
            pending->handedOver = true;
            Finish(*pending->operation);
            if (pending->scene)
                Log::InfoFormat(LOG, "Scene {0} '{1}' loaded", pending->scene->buildIndex(), pending->scene->name());
            return std::move(pending->scene);
        });
    }
};

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return AsyncOperationDriver::Failed(buildIndex, "no runtime is running");
    if (BuildList::NameOf(buildIndex).empty()) {
        std::string why = BuildList::Error();
        return AsyncOperationDriver::Failed(buildIndex, why.empty() ? "the build list has no scene at that index" : why);
    }
    auto op = AsyncOperationDriver::Make(buildIndex);
    // The routine belongs to the operation, not to a component, so it outlives the caller's scene.
    runtime->routines().Start(AsyncOperationDriver::Drive(op, runtime), op.get());
    return op;
}

bool SceneManager::LoadScene(int buildIndex) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::ErrorFormat(LOG, "Cannot load the scene at build index {0}: no runtime is running", buildIndex);
        return false;
    }
    std::unique_ptr<Scene> scene = BuildList::Load(buildIndex);  // logs what went wrong
    if (!scene) return false;
    runtime->LoadScene(std::move(scene));  // deferred to the switch point inside a frame
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = BuildList::IndexOf(name);
    if (index < 0) {
        Log::ErrorFormat(LOG, "Cannot load scene '{0}': it is not in the build list", std::string(name));
        return false;
    }
    return LoadScene(index);
}

SceneInfo SceneManager::GetActiveScene() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return {};
    return {runtime->scene().name(), runtime->scene().buildIndex()};
}

}  // namespace engine
