// Component types by name, bindable methods and delayed calls by name.

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Records each call as text, so that one comparison covers the overload chosen, the argument and
// the order of calls.
class Panel : public Component {
public:
    std::vector<std::string> calls;
    void Show() { calls.push_back("Show()"); }
    // Multiplying by ten and cutting to an int keeps decimals out of the text: 0.5 becomes
    // "Show(5)".
    void Show(float delay) { calls.push_back("Show(" + std::to_string(static_cast<int>(delay * 10)) + ")"); }
    void SetCount(int n) { calls.push_back("SetCount(" + std::to_string(n) + ")"); }
    void SetLabel(const std::string& text) { calls.push_back("SetLabel(" + text + ")"); }
    void Toggle(bool on) { calls.push_back(on ? "Toggle(on)" : "Toggle(off)"); }
    // The frame number lets a test check when a call came, not only that it came.
    void Tick() { calls.push_back("Tick@" + std::to_string(Time::FrameCount())); }
    // The wait between the two notes means that the second one appears only if something resumes
    // the routine in a later frame.
    Routine Animate() {
        calls.push_back("Animate begins");
        co_await Wait::Frame();
        calls.push_back("Animate ends");
    }
};
ENGINE_COMPONENT(Panel);
// Methods are bound by name without a signature, so this one line covers both overloads of Show.
ENGINE_BIND_METHOD(Panel, Show);
ENGINE_BIND_METHOD(Panel, SetCount);
ENGINE_BIND_METHOD(Panel, SetLabel);
ENGINE_BIND_METHOD(Panel, Toggle);
ENGINE_BIND_METHOD(Panel, Tick);
ENGINE_BIND_METHOD(Panel, Animate);

// Has no registration or bindings of its own, so any method found on it by name must come from
// Panel.
class FancyPanel : public Panel {};
namespace ui {
class Badge : public Component {};
}  // namespace ui
ENGINE_COMPONENT(ui::Badge);

TEST(ComponentRegistry, CreatesAndFindsComponentsByName) {
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    // Create attaches the component to the object as well as returning it, so GetComponent must
    // find the same pointer.
    Component* panel = ComponentRegistry::Create(*o, "Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, o->GetComponent<Panel>());
    EXPECT_EQ(panel->Type().DisplayName(), "Panel");
    EXPECT_NE(ComponentRegistry::Create(*o, "Badge"), nullptr);  // registered without its namespace
    EXPECT_EQ(ComponentRegistry::GetComponent(*o, "Panel"), panel);
    Log::Capture capture;
    EXPECT_EQ(ComponentRegistry::Create(*o, "Nope"), nullptr);
    EXPECT_TRUE(capture.Contains("Unknown component type Nope"));
}

TEST(ComponentRegistry, CallsMethodsPickingTheOverloadTheArgumentFits) {
    Runtime runtime;
    auto* panel = runtime.CreateObject("o")->AddComponent<Panel>();
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "Show"));
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "Show", 0.5f));
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "SetCount", 3));
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "SetLabel", std::string("GO")));
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "Toggle", true));
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"Show()", "Show(5)", "SetCount(3)", "SetLabel(GO)", "Toggle(on)"}));

    // Starts from an empty record, so the check below proves that none of the failing calls
    // reached a method.
    panel->calls.clear();
    Log::Capture capture;
    EXPECT_FALSE(ComponentRegistry::CallMethod(*panel, "Missing"));
    EXPECT_FALSE(ComponentRegistry::CallMethod(*panel, "SetCount", std::string("three")));
    EXPECT_FALSE(ComponentRegistry::CallMethod(*panel, "SetCount"));
    EXPECT_TRUE(panel->calls.empty());
    // Three calls failed, but the unknown name "Missing" is not logged as an error. Only a known
    // method with an unsuitable or absent argument is.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);  // the two argument mismatches
}

TEST(ComponentRegistry, MethodsOfABaseTypeWorkOnDerivedComponents) {
    Runtime runtime;
    auto* fancy = runtime.CreateObject("o")->AddComponent<FancyPanel>();
    // The lookup has to go on from FancyPanel to its base. Badge derives from Component directly,
    // so it must not find Panel's methods.
    EXPECT_TRUE(ComponentRegistry::HasMethod(*fancy, "Show"));
    EXPECT_TRUE(ComponentRegistry::CallMethod(*fancy, "Show"));
    EXPECT_EQ(fancy->calls, std::vector<std::string>{"Show()"});
    auto* badge = fancy->gameObject().AddComponent<ui::Badge>();
    EXPECT_FALSE(ComponentRegistry::HasMethod(*badge, "Show"));
}

TEST(ComponentRegistry, ABoundRoutineIsStartedOnTheComponent) {
    Runtime runtime;
    auto* panel = runtime.CreateObject("o")->AddComponent<Panel>();
    // The returned routine is handed to the runtime with the panel as its owner, hence the count
    // of 1. The two frames that follow carry it past the wait to its end.
    EXPECT_TRUE(ComponentRegistry::CallMethod(*panel, "Animate"));
    EXPECT_EQ(runtime.routines().Count(panel), 1u);
    runtime.RunFrames(2);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"Animate begins", "Animate ends"}));
}

TEST(DelayedCall, InvokeRunsOnceAfterScaledSeconds) {
    Runtime runtime;  // 60 frames per simulated second
    auto* panel = runtime.CreateObject("o")->AddComponent<Panel>();
    panel->Invoke("Tick", 0.1f);
    EXPECT_TRUE(panel->IsInvoking("Tick"));
    EXPECT_FALSE(panel->IsInvoking("Show"));
    // Five frames are 5/60 = 0.083 s, short of the delay of 0.1 s; seven are 0.117 s, past it.
    runtime.RunFrames(5);
    EXPECT_TRUE(panel->calls.empty());
    runtime.RunFrames(2);  // 0.1 s has passed in frame 6 or 7 (float time)
    ASSERT_EQ(panel->calls.size(), 1u);
    EXPECT_FALSE(panel->IsInvoking());

    panel->calls.clear();
    // At scale 0 ten frames bring the call no closer. Back at scale 1, the 0.05 s take three
    // frames, and the fourth leaves room for rounding.
    Time::SetTimeScale(0);
    panel->Invoke("Tick", 0.05f);
    runtime.RunFrames(10);
    EXPECT_TRUE(panel->calls.empty());  // game time stands still
    Time::SetTimeScale(1);
    runtime.RunFrames(4);
    EXPECT_EQ(panel->calls.size(), 1u);
}

TEST(DelayedCall, RepeatingCallsUntilCancelled) {
    // Frames are 0.1 s apart, so the due times 0.15, 0.35 and 0.55 lie halfway between frames and
    // the calls come in frames 2, 4 and 6. Rounding cannot shift them to a neighbouring frame.
    Runtime runtime(std::make_unique<SimulatedClock>(0.1));
    auto* panel = runtime.CreateObject("o")->AddComponent<Panel>();
    panel->InvokeRepeating("Tick", 0.15f, 0.2f);  // due at 0.15, 0.35, 0.55 ...
    runtime.RunFrames(6);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"Tick@2", "Tick@4", "Tick@6"}));
    panel->CancelInvoke("Tick");
    EXPECT_FALSE(panel->IsInvoking());
    runtime.RunFrames(4);
    EXPECT_EQ(panel->calls.size(), 3u);
}

TEST(DelayedCall, EndsWithTheComponentAndGoesOnWhileInactive) {
    Runtime runtime;
    SceneObject* o = runtime.CreateObject("o");
    auto* panel = o->AddComponent<Panel>();
    panel->InvokeRepeating("Tick", 0, 0.0f);  // every frame
    // Deactivating the object does not pause its delayed calls: two frames still give two calls.
    o->SetActive(false);
    runtime.RunFrames(2);
    EXPECT_EQ(panel->calls.size(), 2u);
    Ref<Panel> ref(panel);
    // Destruction shows in two steps: the pending calls are gone at once, while the panel can
    // still be asked about them, and the reference is empty after further frames.
    Destroy(o);
    EXPECT_FALSE(panel->IsInvoking());
    runtime.RunFrames(2);
    EXPECT_FALSE(ref);
}

TEST(DelayedCall, UnknownMethodIsLoggedAndNotScheduled) {
    Runtime runtime;
    auto* panel = runtime.CreateObject("o")->AddComponent<Panel>();
    Log::Capture capture;
    // The name is checked when the call is requested and not when it falls due, so nothing is left
    // pending.
    panel->Invoke("Hide", 1.0f);
    EXPECT_FALSE(panel->IsInvoking());
    EXPECT_TRUE(capture.Contains("no bindable method"));
}

}  // namespace
}  // namespace engine
