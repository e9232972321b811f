#pragma once
// SceneLoader: switches scenes asynchronously behind a loading panel with a progress bar.
//
// While the loader's scene shows its first frame the loading panel can cover it (enableStart),
// with the scene's audio listener silenced. LoadScene(index) shows the panel again, waits 0.2 s
// of game time (the time scale is set to 1 first, so a paused game still loads) and loads the
// scene through SceneManager::LoadSceneAsync, showing its progress in the bar's fill amount. The
// bar reads 1 on the last frame before the switch. A loader serves one load: requests made while
// a load is under way are ignored, and the loader goes with its scene.

#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

class SceneLoader : public engine::Component {
public:
    // Plain dark grey that replaces the background picture for scenes other than the map.
    static constexpr engine::Color CLEAR_BACKGROUND{0.16f, 0.16f, 0.16f, 1.0f};
    // Seconds of game time between the request and the start of the load.
    static constexpr float LOAD_DELAY = 0.2f;

    engine::Ref<engine::Image> loadingBar;           // fill amount 0..1 shows the progress
    engine::Ref<engine::SceneObject> loading;        // the loading panel
    engine::Ref<engine::AudioListener> listener;     // silenced while the panel covers the first frame
    bool enableStart = true;
    bool clearImage = false;
    engine::Ref<engine::Image> background;           // the loading panel's background picture
    int mapIDScene = 0;                              // build index whose background picture stays

    template <class F> void Fields(F&& f) {
        f("loadingBar", loadingBar);
        f("loading", loading);
        f("listener", listener);
        f("enableStart", enableStart);
        f("clearImage", clearImage);
        f("background", background);
        f("mapIDScene", mapIDScene);
    }

    void Awake() override;
    void Start() override;

    void LoadScene(int index);
    void ReloadScene();

    // A load has been requested (it stays true: one loader serves one load).
    bool IsLoading() const { return load; }

private:
    engine::Routine StartUp();
    engine::Routine LoadSceneCoroutine(int index);

    bool load = false;
};
