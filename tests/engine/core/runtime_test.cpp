// The frame order, scene switches and objects kept across them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "probe.h"

namespace engine {
namespace {

using testing::HookLog;
using testing::Probe;

// Adds to the probe a method that can be called by its bound name, so that a delayed call leaves
// its entry in the same log as the hooks.
class FrameRecorder : public Probe {
public:
    using Probe::Probe;
    // Not owned. Called uses it without a null check, so a test has to set it before a delayed
    // call can come due.
    HookLog* log = nullptr;
    void Called() { log->push_back("delayed call"); }
};
ENGINE_BIND_METHOD(FrameRecorder, Called);

// Each entry is written after a wait has resumed, so its place in the log shows the point of the
// frame at which that kind of wait continues. The log must outlive the routine, which keeps the
// bare pointer across frames.
Routine WaitEach(HookLog* log) {
    co_await Wait::FixedStep();
    log->push_back("routine FixedStep");
    co_await Wait::Frame();
    log->push_back("routine Frame");
    co_await Wait::EndOfFrame();
    log->push_back("routine EndOfFrame");
}

TEST(FrameOrder, EveryPointRunsInTheWrittenOrder) {
    // Declared before the runtime and so destroyed after it: the probes and the step lambdas refer
    // to this log for as long as the runtime lives.
    HookLog log;
    Runtime runtime;
    runtime.inputStep = [&] { log.push_back("input"); };
    runtime.physicsStep = [&] { log.push_back("physics"); };
    runtime.contactDispatch = [&] { log.push_back("contacts"); };
    runtime.renderStep = [&] { log.push_back("render"); };
    runtime.guiStep = [&] { log.push_back("gui"); };

    SceneObject* o = runtime.CreateObject("o");
    auto* p = o->AddComponent<FrameRecorder>(&log, "P");
    p->log = &log;
    p->recordFrameHooks = true;
    runtime.RunFrame();  // Start runs here; no fixed step is due yet at 1/60 s
    log.clear();

    p->StartRoutine(WaitEach(&log));
    // A delay of zero does not call at once: the entry appears in the next frame, after Update and
    // before LateUpdate.
    p->Invoke("Called", 0.0f);
    // Destroyed before its first frame, so it gets neither Start nor Update. Its teardown hooks
    // wait for the end of the next frame; what it logged on creation is cleared below.
    auto* doomed = runtime.CreateObject("d")->AddComponent<Probe>(&log, "D");
    Destroy(doomed);
    log.clear();
    runtime.RunFrame();  // at 2/60 s one 0.02 s physics step is due
    EXPECT_EQ(log, (HookLog{"input", "P.FixedUpdate", "physics", "contacts", "routine FixedStep",
                            "P.Update", "delayed call", "P.LateUpdate", "P.OnPreRender", "render",
                            "P.OnPostRender", "gui", "P.OnGUI", "D.OnDisable", "D.OnDestroy"}));
    log.clear();
    // At 3/60 s = 0.05 s the second 0.02 s step, due at 0.04 s, runs. The routine's fixed wait was
    // used up in the last frame, so now its frame wait resumes after Update and its last wait
    // closes the frame.
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"input", "P.FixedUpdate", "physics", "contacts", "P.Update", "routine Frame",
                            "P.LateUpdate", "P.OnPreRender", "render", "P.OnPostRender", "gui", "P.OnGUI",
                            "routine EndOfFrame"}));
}

TEST(FrameOrder, FixedStepsCatchUpWithGameTime) {
    Runtime runtime(std::make_unique<SimulatedClock>(0.1));
    int steps = 0;
    runtime.physicsStep = [&] { ++steps; };
    runtime.RunFrames(3);  // 0.3 s of game time in 0.02 s steps
    EXPECT_EQ(steps, 15);
    // At scale zero game time stands still, so no further step comes due and the count stays at
    // 15.
    Time::SetTimeScale(0);
    runtime.RunFrames(3);
    EXPECT_EQ(steps, 15);
}

// The scene is not loaded yet, so adding the probe logs nothing here; its Awake and OnEnable come
// with the load. One string serves as both object name and probe label.
std::unique_ptr<Scene> MakeScene(const char* name, int index, HookLog* log, const char* probe) {
    auto scene = std::make_unique<Scene>(name, index);
    scene->CreateObject(probe)->AddComponent<Probe>(log, probe);
    return scene;
}

TEST(SceneSwitch, TearsDownTheOldSceneKeepsPersistentObjectsAndWakesTheNewOne) {
    HookLog log;
    Runtime runtime;
    // Outside a frame the load takes effect at once, so Old wakes before Kept is even created.
    runtime.LoadScene(MakeScene("One", 0, &log, "Old"));
    SceneObject* kept = runtime.CreateObject("Kept");
    Probe* keptProbe = kept->AddComponent<Probe>(&log, "Kept");
    runtime.DontDestroyOnLoad(*kept);
    Ref<Probe> keptRef(keptProbe);
    EXPECT_EQ(log, (HookLog{"Old.Awake", "Old.OnEnable", "Kept.Awake", "Kept.OnEnable"}));
    // 30 frames of 1/60 s make 0.5 s of level time, which gives the reset after the switch
    // something to clear.
    runtime.RunFrames(30);
    EXPECT_GT(Time::TimeSinceLevelLoad(), 0.4);
    log.clear();

    // The factory is kept and run inside the next RunFrame, after the old scene's Update, so what
    // it captures must still be alive then.
    runtime.RequestSceneSwitch([&] { return MakeScene("Two", 1, &log, "New"); });
    EXPECT_TRUE(runtime.SceneSwitchPending());
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"Old.Update", "Kept.Update", "Old.OnDisable", "Old.OnDestroy", "New.Awake",
                            "New.OnEnable"}));
    EXPECT_EQ(runtime.scene().name(), "Two");
    EXPECT_EQ(runtime.scene().buildIndex(), 1);
    EXPECT_EQ(Time::TimeSinceLevelLoad(), 0.0);
    ASSERT_TRUE(keptRef);
    EXPECT_EQ(runtime.Find("Kept"), kept);
    // Both probes are found, but the loaded scene's comes first, ahead of the older kept one.
    EXPECT_EQ(runtime.FindObjectOfType<Probe>()->label(), "New");
    EXPECT_EQ(runtime.FindObjectsOfType<Probe>().size(), 2u);

    log.clear();
    runtime.RunFrame();
    // Start of the new object waits for the frame after the switch and runs before any Update.
    // Kept had its Start long ago and is not started again.
    EXPECT_EQ(log, (HookLog{"New.Start", "Kept.Update", "New.Update"}));
}

TEST(SceneSwitch, AFailedFactoryKeepsTheCurrentScene) {
    HookLog log;
    Runtime runtime;
    runtime.LoadScene(MakeScene("One", 0, &log, "Old"));
    log.clear();
    Log::Capture capture;
    // A factory that returns null is the failure case: Old sees no OnDisable or OnDestroy and
    // simply goes on with its first frame.
    runtime.RequestSceneSwitch([] { return std::unique_ptr<Scene>(); });
    runtime.RunFrame();
    EXPECT_EQ(runtime.scene().name(), "One");
    EXPECT_TRUE(capture.Contains("Scene switch failed"));
    EXPECT_EQ(log, (HookLog{"Old.Start", "Old.Update"}));
}

TEST(SceneSwitch, LoadSceneDuringAFrameWaitsForTheSwitchPoint) {
    HookLog log;
    Runtime runtime;
    Probe* p = runtime.CreateObject("p")->AddComponent<Probe>(&log, "P");
    // The load is asked for from a hook of an object in the scene to be replaced. Switching on the
    // spot would delete that object while its own Update is still running.
    p->onUpdate = [&](Probe&) { runtime.LoadScene(MakeScene("Next", 2, &log, "N")); };
    log.clear();
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"P.Start", "P.Update", "P.OnDisable", "P.OnDestroy", "N.Awake", "N.OnEnable"}));
    EXPECT_EQ(runtime.scene().name(), "Next");
}

TEST(SceneSwitch, OnlyRootObjectsCanBeKept) {
    Runtime runtime;
    SceneObject* parent = runtime.CreateObject("p");
    SceneObject* child = runtime.CreateObject("c", parent);
    Log::Capture capture;
    DontDestroyOnLoad(*child);
    EXPECT_TRUE(capture.Contains("only a root object"));
    EXPECT_EQ(&child->scene(), &runtime.scene());
    // Keeping a root moves its whole subtree, so the child refused above now changes scene along
    // with its parent.
    DontDestroyOnLoad(*parent);
    EXPECT_EQ(&child->scene(), &runtime.persistentScene());
}

class PauseListener : public Component {
public:
    std::vector<bool> pauses, focuses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }
};

TEST(ApplicationEvents, ReachEnabledComponentsOnActiveObjectsOnly) {
    Runtime runtime;
    auto* active = runtime.CreateObject("a")->AddComponent<PauseListener>();
    auto* disabled = runtime.CreateObject("d")->AddComponent<PauseListener>();
    // Two separate reasons to be passed over: here the component itself is disabled, below its
    // object is inactive while the component stays enabled.
    disabled->SetEnabled(false);
    SceneObject* inactive = runtime.CreateObject("i");
    auto* onInactive = inactive->AddComponent<PauseListener>();
    inactive->SetActive(false);
    SceneObject* kept = runtime.CreateObject("k");
    auto* persistent = kept->AddComponent<PauseListener>();
    runtime.DontDestroyOnLoad(*kept);

    runtime.SendApplicationPause(true);
    runtime.SendApplicationFocus(false);
    EXPECT_EQ(active->pauses, std::vector<bool>{true});
    EXPECT_EQ(persistent->focuses, std::vector<bool>{false});
    EXPECT_TRUE(disabled->pauses.empty());
    EXPECT_TRUE(onInactive->pauses.empty());
}

}  // namespace
}  // namespace engine
