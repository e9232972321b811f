#pragma once
// A running UI for tests: a runtime whose input step routes touches, a 1280x720 overlay canvas,
// and functions that add rect elements and tap or drag on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

// Records the pointer events it receives as "<object>.<event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    explicit PointerRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Record("Down"); }
    void OnPointerUp(PointerEventData&) override { Record("Up"); }
    void OnPointerClick(PointerEventData&) override { Record("Click"); }
    void OnBeginDrag(PointerEventData&) override { Record("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Record("Drag"); }
    void OnEndDrag(PointerEventData&) override { Record("EndDrag"); }

private:
    void Record(const char* what) { log_->push_back(name() + "." + what); }
    std::vector<std::string>* log_;
};

// Records only presses and clicks (so a drag goes on to a parent that handles it).
class PressRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    explicit PressRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { log_->push_back(name() + ".Down"); }
    void OnPointerUp(PointerEventData&) override { log_->push_back(name() + ".Up"); }
    void OnPointerClick(PointerEventData&) override { log_->push_back(name() + ".Click"); }

private:
    std::vector<std::string>* log_;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        EventSystem::Reset();
        Canvas::SetScreenSize(1280, 720);
        runtime.inputStep = [] { EventSystem::InputStep(); };
        canvasObject = runtime.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        EventSystem::Reset();
        Canvas::SetScreenSize(1280, 720);
    }

    // A rect of size w x h whose centre sits at (x, y) of its parent's bottom-left corner.
    SceneObject* AddRect(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* o = runtime.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = {w, h};
        rt->anchoredPosition = {x, y};
        return o;
    }
    SceneObject* AddImage(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* o = AddRect(name, parent, x, y, w, h);
        o->AddComponent<Image>();
        return o;
    }

    void Tap(Vector2 p) {
        Input::PointerDown(0, p);
        runtime.RunFrame();
        Input::PointerUp(0, p);
        runtime.RunFrame();
    }
    // Down at from, moves in steps to to, up there; one frame per event.
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        Input::PointerDown(0, from);
        runtime.RunFrame();
        for (int i = 1; i <= steps; ++i) {
            Input::PointerMove(0, from + (to - from) * (static_cast<float>(i) / steps));
            runtime.RunFrame();
        }
        Input::PointerUp(0, to);
        runtime.RunFrame();
    }

    Runtime runtime;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

}  // namespace engine::testing
