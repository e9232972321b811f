// Lifecycle rules of objects and components, driven through a runtime and a recording probe.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "probe.h"

namespace engine {
namespace {

using testing::HookLog;
using testing::Probe;

// One row of the table: act runs against a new Runtime, and the log is compared straight after it
// and again after a single frame. Whole vectors are compared, so a missing, extra or reordered
// hook fails the row.
struct LifecycleCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and fit
    // GoogleTest's rule of letters, digits and underscores.
    const char* name;
    // Builds and changes objects before the frame; returns the log right after those calls
    // (hooks that must run inside the calls show there).
    std::function<void(Runtime&, HookLog&)> act;
    HookLog beforeFrame;
    HookLog afterFrame;  // what one frame adds
};

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTable, RunsTheExpectedHooks) {
    const LifecycleCase& c = GetParam();
    // Declared before the runtime so that it is destroyed after it: tearing the runtime down can
    // still run OnDisable and OnDestroy, which the probes write through their raw pointer to this
    // log.
    HookLog log;
    Runtime runtime;
    c.act(runtime, log);
    EXPECT_EQ(log, c.beforeFrame);
    log.clear();
    runtime.RunFrame();
    EXPECT_EQ(log, c.afterFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"AddToActiveObject",
                      [](Runtime& rt, HookLog& log) { rt.CreateObject("o")->AddComponent<Probe>(&log, "A"); },
                      {"A.Awake", "A.OnEnable"},
                      {"A.Start", "A.Update"}},
        LifecycleCase{"AddToInactiveObjectRunsNothing",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->SetActive(false);
                          o->AddComponent<Probe>(&log, "A");
                      },
                      {},
                      {}},
        LifecycleCase{"ActivateLaterAwakesThenEnables",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->SetActive(false);
                          o->AddComponent<Probe>(&log, "A");
                          o->AddComponent<Probe>(&log, "B");
                          // Activation goes component by component: A gets Awake and OnEnable
                          // before B gets Awake. The frame goes hook by hook instead, with both
                          // Starts ahead of the first Update.
                          o->SetActive(true);
                      },
                      {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                      {"A.Start", "B.Start", "A.Update", "B.Update"}},
        LifecycleCase{"DeactivateAndReactivateDoesNotAwakeTwice",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->AddComponent<Probe>(&log, "A");
                          o->SetActive(false);
                          // The second activation repeats OnEnable but not Awake. Start is still
                          // owed here, and the frame runs it once although the component was
                          // enabled twice.
                          o->SetActive(true);
                      },
                      {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"},
                      {"A.Start", "A.Update"}},
        LifecycleCase{"DisabledComponentAwakesButIsNotEnabled",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->SetActive(false);
                          // Disabling logs nothing here, since the component was not enabled yet.
                          // The later activation still awakes it, but its own flag holds back
                          // OnEnable, Start and Update.
                          o->AddComponent<Probe>(&log, "A")->SetEnabled(false);
                          o->SetActive(true);
                      },
                      {"A.Awake"},
                      {}},
        LifecycleCase{"DisableBeforeFirstFrameDelaysStart",
                      [](Runtime& rt, HookLog& log) {
                          // AddComponent has already awakened and enabled the probe when it
                          // returns, so disabling it logs OnDisable. Start stays owed, and the
                          // frame does not run it for a disabled component.
                          rt.CreateObject("o")->AddComponent<Probe>(&log, "A")->SetEnabled(false);
                      },
                      {"A.Awake", "A.OnEnable", "A.OnDisable"},
                      {}},
        LifecycleCase{"DeactivatingParentDisablesChildren",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* parent = rt.CreateObject("p");
                          SceneObject* child = rt.CreateObject("c", parent);
                          parent->AddComponent<Probe>(&log, "P");
                          child->AddComponent<Probe>(&log, "C");
                          parent->SetActive(false);
                      },
                      {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable"},
                      {}},
        LifecycleCase{"DestroyIsDeferredToTheFrameEnd",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->AddComponent<Probe>(&log, "A");
                          // The call itself logs nothing, but the object no longer takes part in
                          // the frame: the owed Start and the Update are missing from afterFrame,
                          // which holds just the two closing hooks.
                          Destroy(o);
                      },
                      {"A.Awake", "A.OnEnable"},
                      {"A.OnDisable", "A.OnDestroy"}},
        LifecycleCase{"DestroyOfNeverActiveObjectRunsNoHook",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->SetActive(false);
                          o->AddComponent<Probe>(&log, "A");
                          // A component that was not awakened gets no OnDestroy either. The hooks
                          // go in pairs: OnDestroy needs an earlier Awake, and OnDisable an
                          // earlier OnEnable.
                          Destroy(o);
                      },
                      {},
                      {}},
        LifecycleCase{"DestroyOfInactiveObjectSkipsOnDisable",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->AddComponent<Probe>(&log, "A");
                          o->SetActive(false);
                          Destroy(o);
                      },
                      {"A.Awake", "A.OnEnable", "A.OnDisable"},
                      {"A.OnDestroy"}},
        LifecycleCase{"DestroyOneComponentKeepsTheOthers",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* o = rt.CreateObject("o");
                          o->AddComponent<Probe>(&log, "A");
                          // Destroy takes the component here, not its object. A still gets Start
                          // and Update while B gets neither, and B's closing hooks follow A's
                          // Update because the flush comes at the end of the frame.
                          Destroy(o->AddComponent<Probe>(&log, "B"));
                      },
                      {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"},
                      {"A.Start", "A.Update", "B.OnDisable", "B.OnDestroy"}},
        LifecycleCase{"ChildrenGoWithTheirParent",
                      [](Runtime& rt, HookLog& log) {
                          SceneObject* parent = rt.CreateObject("p");
                          SceneObject* child = rt.CreateObject("c", parent);
                          parent->AddComponent<Probe>(&log, "P");
                          child->AddComponent<Probe>(&log, "C");
                          // The flush makes two sweeps over the subtree, OnDisable for parent and
                          // child and then OnDestroy for both, so the child is already disabled
                          // when the parent's OnDestroy runs.
                          Destroy(parent);
                      },
                      {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"},
                      {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST(Lifecycle, DestroyedObjectReadsGoneAtOnceAndIsDeletedAtTheFlush) {
    HookLog log;
    Runtime runtime;
    SceneObject* parent = runtime.CreateObject("p");
    SceneObject* child = runtime.CreateObject("c", parent);
    Ref<SceneObject> parentRef(parent);
    Ref<Probe> childProbe(child->AddComponent<Probe>(&log, "C"));
    Ref<Transform> childTransform(child->transform());

    Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childProbe);
    EXPECT_FALSE(childTransform);
    EXPECT_TRUE(childProbe == nullptr);
    // Lookups and the object count leave dying objects out, even though their closing hooks are
    // still to come in the frame's flush.
    EXPECT_EQ(runtime.scene().Find("c"), nullptr);
    EXPECT_EQ(runtime.scene().FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(runtime.scene().ObjectCount(), 0u);

    runtime.RunFrame();
    EXPECT_EQ(childProbe.Get(), nullptr);
    EXPECT_TRUE(runtime.scene().RootObjects().empty());
    EXPECT_EQ(log, (HookLog{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnDestroy"}));
}

// Puts a live object below its own (dying) object from OnDestroy.
struct AdoptsOnDestroy : Component {
    // A Ref and not a raw pointer, so the test in OnDestroy reads false if the object to adopt has
    // itself been destroyed by then.
    Ref<SceneObject> adopt;
    void OnDestroy() override {
        if (adopt) adopt->transform().SetParent(&transform());
    }
};

TEST(Lifecycle, TheFlushTakesDestroyedObjectsOffTheirListsAndKeepsTheRestInOrder) {
    Runtime runtime;
    SceneObject* parent = runtime.CreateObject("parent");
    std::vector<SceneObject*> children;
    for (const char* name : {"c0", "c1", "c2", "c3", "c4"}) children.push_back(runtime.CreateObject(name, parent));
    SceneObject* r1 = runtime.CreateObject("r1");
    SceneObject* r2 = runtime.CreateObject("r2");
    SceneObject* survivor = runtime.CreateObject("survivor");
    r2->AddComponent<AdoptsOnDestroy>()->adopt = Ref<SceneObject>(survivor);
    // Leaves gaps in the middle of the child list. Filling a gap with the last entry would put c4
    // ahead of c2 and fail the order check below.
    Destroy(children[1]);
    Destroy(children[3]);
    Destroy(r1);
    Destroy(r2);
    runtime.RunFrame();
    std::vector<std::string> left;
    for (Transform* t : parent->transform().children()) left.push_back(t->gameObject().name());
    EXPECT_EQ(left, (std::vector<std::string>{"c0", "c2", "c4"}));
    // The object adopted by a dying one went with it in the next round of the same flush.
    std::vector<std::string> roots;
    for (SceneObject* o : runtime.scene().RootObjects()) roots.push_back(o->name());
    EXPECT_EQ(roots, std::vector<std::string>{"parent"});
    // Nine objects were created: parent, five children, r1, r2 and survivor. Four were destroyed
    // directly and survivor went with r2, which leaves parent, c0, c2 and c4.
    EXPECT_EQ(runtime.scene().ObjectCount(), 4u);
}

TEST(Lifecycle, StartRunsOnceBeforeTheFirstUpdateEvenForComponentsAddedMidFrame) {
    HookLog log;
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    Probe* first = o->AddComponent<Probe>(&log, "A");
    // Probe raises updates before it calls the action, so the first Update sees 1 and B is added
    // once. Without the check another probe would be added in each frame.
    first->onUpdate = [&](Probe& self) {
        if (self.updates == 1) self.gameObject().AddComponent<Probe>(&log, "B");
    };
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable"}));
    log.clear();
    runtime.RunFrame();
    // B's Start comes ahead of A's Update too, not just ahead of its own: the frame finishes the
    // owed Starts before it begins the Updates.
    EXPECT_EQ(log, (HookLog{"B.Start", "A.Update", "B.Update"}));
    log.clear();
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"A.Update", "B.Update"}));
}

TEST(Lifecycle, ComponentDestroyedDuringUpdateIsSkippedForTheRestOfThePass) {
    HookLog log;
    Runtime runtime;
    Probe* a = runtime.CreateObject("a")->AddComponent<Probe>(&log, "A");
    Probe* b = runtime.CreateObject("b")->AddComponent<Probe>(&log, "B");
    Probe* c = runtime.CreateObject("c")->AddComponent<Probe>(&log, "C");
    // Gets the Start calls out of the way, so the next frame's log holds just A's Update and what
    // its action causes.
    runtime.RunFrame();
    log.clear();
    Ref<Probe> bRef(b), cRef(c);
    // Both targets come after A in the pass. C's OnDisable is logged inside the SetEnabled call
    // while B's closing hooks wait for the flush, so C appears first although B is destroyed
    // first.
    a->onUpdate = [&](Probe&) {
        Destroy(bRef);
        cRef->SetEnabled(false);
    };
    runtime.RunFrame();
    EXPECT_EQ(log, (HookLog{"A.Update", "C.OnDisable", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(cRef);
}

TEST(Lifecycle, HooksMayCreateAndDestroyObjectsDuringActivation) {
    HookLog log;
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    o->SetActive(false);
    Probe* a = o->AddComponent<Probe>(&log, "A");
    o->AddComponent<Probe>(&log, "B");
    // A's Awake deactivates the object again: B must not wake inside that activation.
    a->onAwake = [](Probe& self) { self.gameObject().SetActive(false); };
    o->SetActive(true);
    EXPECT_EQ(log, (HookLog{"A.Awake"}));
    a->onAwake = nullptr;
    o->SetActive(true);
    // The log was not cleared, so its single A.Awake is from the first activation. The second goes
    // on where that one stopped: OnEnable for A, then both hooks for B.
    EXPECT_EQ(log, (HookLog{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
}

TEST(Lifecycle, OnlyOverridingComponentsAreOnTheFrameLists) {
    HookLog log;
    Runtime runtime;
    for (int i = 0; i < 10; ++i) runtime.CreateObject("idle")->AddComponent<testing::Idle>();
    EXPECT_EQ(runtime.HookListSize(Hook::Update), 0u);
    runtime.CreateObject("probe")->AddComponent<Probe>(&log, "P");
    // Probe overrides these hooks even while recordFrameHooks is off and some of them log nothing,
    // so it counts on each list. The cast relies on the Hook values running from 0 to HOOK_COUNT -
    // 1.
    for (int h = 0; h < HOOK_COUNT; ++h) EXPECT_EQ(runtime.HookListSize(static_cast<Hook>(h)), 1u);
    Destroy(runtime.scene().Find("probe"));
    runtime.RunFrame();
    EXPECT_EQ(runtime.HookListSize(Hook::Update), 0u);
}

// Waits before it counts, so starting it adds nothing and n frame passes add n. The loop has no
// exit, and the counter must outlive the routine because it is written through a pointer.
Routine CountFrames(int* counter) {
    for (;;) {
        co_await Wait::Frame();
        ++*counter;
    }
}

TEST(Lifecycle, RoutinesStopWithDeactivationAndDestroyButNotWithDisable) {
    HookLog log;
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    Probe* p = o->AddComponent<Probe>(&log, "P");
    int frames = 0;
    EXPECT_NE(p->StartRoutine(CountFrames(&frames)), 0u);
    runtime.RunFrames(2);
    EXPECT_EQ(frames, 2);

    p->SetEnabled(false);
    runtime.RunFrame();
    EXPECT_EQ(frames, 3);

    o->SetActive(false);
    runtime.RunFrame();
    EXPECT_EQ(frames, 3);
    // Deactivation removes the routine from the scheduler rather than pausing it, which is why the
    // test starts a new one after reactivating the object.
    EXPECT_EQ(runtime.routines().Count(p), 0u);

    o->SetActive(true);
    p->StartRoutine(CountFrames(&frames));
    // Destroy stops the routine at once, ahead of the flush. That routine had not passed its first
    // wait, so frames stays at 3. The component is deleted at the flush, so p is still valid in
    // the Count call below.
    Destroy(o);
    EXPECT_EQ(runtime.routines().Count(p), 0u);
    runtime.RunFrame();
    EXPECT_EQ(frames, 3);
}

TEST(Lifecycle, RoutineOnInactiveObjectIsRefused) {
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    Probe* p = o->AddComponent<Probe>(nullptr, "P");
    o->SetActive(false);
    int frames = 0;
    Log::Capture capture;
    // Id 0 means that nothing was started; a started routine has a nonzero id.
    EXPECT_EQ(p->StartRoutine(CountFrames(&frames)), 0u);
    EXPECT_TRUE(capture.Contains("inactive"));
}

TEST(Lifecycle, ShutdownRunsOnDestroyForEveryObject) {
    HookLog log;
    {
        Runtime runtime;
        runtime.CreateObject("a")->AddComponent<Probe>(&log, "A");
        SceneObject* kept = runtime.CreateObject("k");
        kept->AddComponent<Probe>(&log, "K");
        // Being kept across scene loads does not exempt an object from shutdown: K gets the same
        // closing hooks as A.
        runtime.DontDestroyOnLoad(*kept);
        log.clear();
    }
    EXPECT_EQ(log, (HookLog{"A.OnDisable", "A.OnDestroy", "K.OnDisable", "K.OnDestroy"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Makes a new copy of itself whenever it is destroyed.
class Respawner : public Component {
public:
    // Does no work, but overriding it puts the component on the Update list, whose size the test
    // compares with the number of live objects.
    void Update() override {}
    // Reaches the runtime through Runtime::Current(), which must therefore still be set while
    // objects are torn down. The new object carries another Respawner, so destroying until nothing
    // is left would not end.
    void OnDestroy() override { Runtime::Current()->CreateObject("again")->AddComponent<Respawner>(); }
};

TEST(Lifecycle, ObjectsThatRespawnInOnDestroyCannotHangTheTeardown) {
    // Opened outside the runtime's scope, so it also catches what the runtime logs while it is
    // destroyed.
    Log::Capture capture;
    {
        Runtime runtime;
        runtime.CreateObject("first")->AddComponent<Respawner>();
        runtime.LoadScene(std::make_unique<Scene>("Next", 1));
        EXPECT_EQ(runtime.scene().name(), "Next");
        // A live Respawner has one entry on the Update list, so an entry left over from the old
        // scene would make the two numbers differ.
        EXPECT_EQ(runtime.HookListSize(Hook::Update), runtime.scene().ObjectCount());
        runtime.RunFrame();
    }
    EXPECT_TRUE(capture.Contains("torn down"));
}

}  // namespace
}  // namespace engine
