// The controls (button listeners, slider, input field, toggle group) driven by touches, and a
// UI loaded from a scene file.

#include <gtest/gtest.h>

#include "engine/content/scene_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"
#include "ui_fixture.h"

namespace engine::testing {

// A receiver of authored listeners.
class UiTestReceiver : public Component {
public:
    // Add and Bump both write here, so one number shows which of several listeners ran: 5 from
    // Add(5) and 1 from Bump make 6.
    int total = 0;
    // Starts outside the slider's 0 to 1 range, so a listener that never ran cannot be mistaken
    // for a value of 0.
    float level = -1;
    std::string label;
    int drags = 0;
    Vector2 lastDrag{};
    void Add(int n) { total += n; }
    void Bump() { ++total; }
    void SetLevel(float v) { level = v; }
    void SetLabel(const std::string& text) { label = text; }
    void OnDrag(PointerEventData& data) {
        ++drags;
        lastDrag = data.delta;
    }
};
// Registration is what lets content name this type and its methods as text. The listeners below
// and the scene file use these same strings, so renaming a method here means changing them too. A
// name that is not bound is skipped with a log message, as the Missing entry shows.
ENGINE_COMPONENT(UiTestReceiver);
ENGINE_BIND_METHOD(UiTestReceiver, Add);
ENGINE_BIND_METHOD(UiTestReceiver, Bump);
ENGINE_BIND_METHOD(UiTestReceiver, SetLevel);
ENGINE_BIND_METHOD(UiTestReceiver, SetLabel);
ENGINE_BIND_POINTER_METHOD(UiTestReceiver, OnDrag);

namespace {

using ControlsTest = UiFixture;

TEST_F(ControlsTest, AuthoredButtonListenersCallBoundMethodsByName) {
    SceneObject* target = runtime.CreateObject("Receiver");
    auto* receiver = target->AddComponent<UiTestReceiver>();
    SceneObject* badge = runtime.CreateObject("Badge");
    SceneObject* gone = runtime.CreateObject("Gone");
    SceneObject* button = AddImage("Buy", nullptr, 640, 360, 200, 80);
    auto* b = button->AddComponent<Button>();
    // The broken entries sit between working ones: Bump at the end shows that an unknown method,
    // an unknown component and a dead target do not stop the rest.
    b->onClick.persistent = {
        {Ref<SceneObject>(target), "UiTestReceiver", "Add", MethodArgument(5)},
        {Ref<SceneObject>(target), "UiTestReceiver", "Missing", {}},
        {Ref<SceneObject>(target), "GUIGroupThatIsNotThere", "Show", {}},
        {Ref<SceneObject>(gone), "UiTestReceiver", "Bump", {}},
        {Ref<SceneObject>(badge), "", "SetActive", MethodArgument(false)},
        {Ref<SceneObject>(target), "UiTestReceiver", "Bump", {}},
    };
    int codeClicks = 0;
    b->onClick.Add([&] { ++codeClicks; });
    // The frame lets the destruction finish, so that the tap finds a reference whose object is
    // gone.
    Destroy(gone);
    runtime.RunFrame();

    // Must exist before the tap, because the messages are written while the listeners run.
    Log::Capture capture;
    Tap(ui::CenterOf(*button));
    EXPECT_EQ(receiver->total, 6);  // Add(5) and Bump(); the broken ones in between are skipped
    EXPECT_EQ(codeClicks, 1);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(capture.Contains("Missing"));
    EXPECT_TRUE(capture.Contains("GUIGroupThatIsNotThere"));
    EXPECT_TRUE(capture.Contains("target object of Bump is missing"));

    // Code listeners can be removed; the authored ones belong to the content and stay.
    b->onClick.RemoveAllListeners();
    Tap(ui::CenterOf(*button));
    EXPECT_EQ(codeClicks, 1);
    EXPECT_EQ(receiver->total, 12);
}

TEST_F(ControlsTest, CopiedButtonCallsIntoItsOwnCopy) {
    // A list row: its button adds to the counter on the row itself.
    SceneObject* row = AddImage("Row", nullptr, 640, 600, 300, 60);
    auto* counter = row->AddComponent<UiTestReceiver>();
    auto* button = row->AddComponent<Button>();
    button->onClick.persistent = {{Ref<SceneObject>(row), "UiTestReceiver", "Bump", {}}};

    // The authored reference points at row. Copying has to redirect it to the copy, or the tap
    // would raise the original's counter and leave the copy's at 0.
    SceneObject* copy = Instantiate(*row, &canvasObject->transform());
    copy->GetComponent<RectTransform>()->anchoredPosition = {640, 200};
    Tap(ui::CenterOf(*copy));
    EXPECT_EQ(copy->GetComponent<UiTestReceiver>()->total, 1);
    EXPECT_EQ(counter->total, 0);
}

TEST_F(ControlsTest, SliderFollowsTheFingerAndStaysInRange) {
    SceneObject* object = AddImage("Height", nullptr, 400, 360, 400, 40);  // x 200..600
    auto* slider = object->AddComponent<Slider>();
    slider->maxValue = 10;
    std::vector<float> changes;
    slider->onValueChanged.Add([&](float v) { changes.push_back(v); });

    // The value is the touch's share of the width times the range: (300 - 200) / 400 * 10 = 2.5.
    Input::PointerDown(0, {300, 360});  // a touch sets the value at once
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 2.5f);
    // y 400 is outside the bar, which ends at 380: a finger that is down keeps the slider, and
    // only x counts, (305 - 200) / 400 * 10 = 2.625.
    Input::PointerMove(0, {305, 400});  // the first pixels already move it (no drag threshold)
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 2.625f);
    Input::PointerMove(0, {900, 360});  // past the end: clamped
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);
    Input::PointerUp(0, {900, 360});
    runtime.RunFrame();
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 2.625f, 10.0f}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

    struct Case {
        float set;
        bool whole;
        float expected;
    } cases[] = {{-5, false, 0}, {12, false, 10}, {std::numeric_limits<float>::quiet_NaN(), false, 0},
                 {7.5f, true, 8}, {3.2f, true, 3}};
    // The cases share one slider and their order matters: the last leaves the value at 3 with
    // wholeNumbers still on, and the check for an unchanged value builds on that. NaN ends at 0,
    // the lower end.
    for (const Case& c : cases) {
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->GetValue(), c.expected) << c.set;
    }
    changes.clear();
    slider->SetValue(3.0f);  // unchanged: no event
    // The false keeps the change silent. Half of 0 to 10 is 5, a whole number, so wholeNumbers
    // does not alter it.
    slider->SetNormalizedValue(0.5f, false);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(slider->GetValue(), 5.0f);

    // A slider that is not interactable ignores touches.
    slider->SetInteractable(false);
    Tap({250, 360});
    EXPECT_FLOAT_EQ(slider->GetValue(), 5.0f);
}

TEST_F(ControlsTest, InputFieldCleansAndLimitsTypedText) {
    SceneObject* object = AddImage("Plate", nullptr, 640, 360, 300, 60);
    auto* field = object->AddComponent<InputField>();
    SceneObject* label = AddRect("Text", object, 150, 30, 300, 60);
    field->textComponent = label->AddComponent<Text>();
    field->characterLimit = 7;
    std::vector<std::string> changes, ended;
    field->onValueChanged.Add([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.Add([&](std::string s) { ended.push_back(s); });

    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"AB\n12\tCD345", "AB12CD3"},           // control characters dropped, cut at 7
        {"\xC3\x84\xC3\x96\xC3\x9C", "ÄÖÜ"},    // UTF-8 kept
        {"A\xFF\xC3", "A"},                      // invalid bytes dropped
        {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", "ÄÄÄÄÄÄÄ"},  // 7 characters, 14 bytes
    };
    // SetTextFromInput replaces the text, so no case builds on the one before. In the first,
    // control characters go before the cut: AB12CD345 has 9 characters and keeps 7. In the third,
    // FF never occurs in UTF-8 and C3 lacks the byte that has to follow it.
    for (const Case& c : cases) {
        field->SetTextFromInput(c.typed);
        EXPECT_EQ(field->text, c.expected) << c.typed;
        EXPECT_EQ(field->textComponent->text, c.expected);
    }

    field->SetTextFromInput("AB");
    // AB and CDE make 5 of 7, which leaves room for F and G.
    field->AppendText("CDE");
    field->AppendText("FGHIJ");  // only two fit
    EXPECT_EQ(field->text, "ABCDEFG");
    // Cleared once the field is full, so an event from the append below would stand out. The list
    // then collects SetText and Backspace, which both notify.
    changes.clear();
    field->AppendText("X");  // full: no change
    EXPECT_TRUE(changes.empty());
    field->SetText("ÄÖ");
    field->Backspace();  // removes a whole character
    EXPECT_EQ(field->text, "Ä");
    EXPECT_EQ(changes, (std::vector<std::string>{"ÄÖ", "Ä"}));

    // A tap focuses the field; ending the edit reports the text and drops the focus.
    Tap(ui::CenterOf(*object));
    EXPECT_EQ(InputField::Focused(), field);
    // The earlier edits from code did not report an end, so ended holds this one entry.
    field->EndEdit();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"Ä"}));
}

TEST_F(ControlsTest, TogglesInAGroupAreExclusive) {
    SceneObject* groupObject = AddRect("Tabs", nullptr, 640, 360, 600, 100);
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // Centres at 100, 300 and 500 with a width of 180 leave gaps of 20, so a tap belongs to
        // one tab.
        SceneObject* o = AddImage("Tab" + std::to_string(i), groupObject, 100.0f + 200.0f * i, 50, 180, 100);
        auto* t = o->AddComponent<Toggle>();
        t->SetGroup(group);
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    Tap(ui::CenterOf(toggles[1]->gameObject()));
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[1]->isOn);
    Tap(ui::CenterOf(toggles[1]->gameObject()));  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn);
    // With this flag the same tap that was refused above turns the last toggle off and leaves the
    // group with none on.
    group->allowSwitchOff = true;
    Tap(ui::CenterOf(toggles[1]->gameObject()));
    EXPECT_FALSE(toggles[1]->isOn);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, UiFromASceneFile) {
    const char* text = R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": {"x": 640, "y": 360}}}]},
      {"id": "receiver", "name": "Receiver", "components": [{"type": "UiTestReceiver"}]},
      {"id": "play", "name": "Play", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
                                             "sizeDelta": {"x": 100, "y": 40}, "anchoredPosition": {"x": 320, "y": 180}}},
        {"type": "Image", "fields": {"color": {"r": 0.2, "g": 0.4, "b": 1, "a": 1}}},
        {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "receiver"}, "component": "UiTestReceiver", "method": "Add", "argument": {"int": 3}},
          {"target": {"ref": "receiver"}, "component": "UiTestReceiver", "method": "SetLabel", "argument": {"string": "played"}}]}}]},
      {"id": "volume", "name": "Volume", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 0},
                                             "sizeDelta": {"x": 0, "y": 40}, "anchoredPosition": {"x": 0, "y": 40}}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"onValueChanged": [
          {"target": {"ref": "receiver"}, "component": "UiTestReceiver", "method": "SetLevel"}]}}]},
      {"id": "area", "name": "DragArea", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1},
                                             "pivot": {"x": 0.5, "y": 1}, "sizeDelta": {"x": 0, "y": 100}}},
        {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 0, "a": 0}}},
        {"type": "EventTrigger", "fields": {"triggers": [{"eventID": 4, "callback": [
          {"target": {"ref": "receiver"}, "component": "UiTestReceiver", "method": "OnDrag"}]}]}}]}
    ]})";
    SceneLoadResult loaded = BuildSceneFromText(text, "ui.json", "Ui", 0);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    runtime.LoadScene(std::move(loaded.scene));
    auto* receiver = runtime.FindObjectOfType<UiTestReceiver>();
    ASSERT_NE(receiver, nullptr);

    // The 640x360 layout doubles on the 1280x720 screen.
    SceneObject* play = ui::FindByPath(runtime, "Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(ui::CenterOf(*play), (Vector2{640, 360}));
    // One tap runs both authored listeners, each with its own argument from the file: int 3 for
    // Add, a string for SetLabel.
    Tap(ui::CenterOf(*play));
    EXPECT_EQ(receiver->total, 3);
    EXPECT_EQ(receiver->label, "played");

    // The slider passes its value to a listener without an argument of its own.
    Tap({320, 80});
    // The slider is anchored across the full width and centred 40 units up, so on screen it spans
    // 1280 pixels at y 80: 320 / 1280 = 0.25.
    EXPECT_FLOAT_EQ(receiver->level, 0.25f);

    // Dragging the area calls a method that takes the pointer event.
    Drag({640, 700}, {700, 700}, 2);
    // The area is the top 100 units, 200 pixels, so y 700 is inside it. Its image has alpha 0 and
    // still catches the touch. Two steps over 60 pixels give 30 each, in screen pixels and not in
    // layout units, where it would be 15.
    EXPECT_EQ(receiver->drags, 2);
    EXPECT_EQ(receiver->lastDrag, (Vector2{30, 0}));
}

}  // namespace
}  // namespace engine::testing
