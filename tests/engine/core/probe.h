#pragma once
// A component that records the hooks it receives, for lifecycle and frame-order tests.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::testing {

using HookLog = std::vector<std::string>;

class Probe : public Component {
public:
    Probe(HookLog* log, std::string label) : log_(log), label_(std::move(label)) {}

    // Optional actions run inside a hook, after it is recorded.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onEnable, onDisable, onDestroy;
    int updates = 0;
    bool recordFrameHooks = false;  // also record FixedUpdate, LateUpdate, render and GUI hooks

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    void Update() override {
        ++updates;
        Record("Update", onUpdate);
    }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void FixedUpdate() override { RecordFrame("FixedUpdate"); }
    void LateUpdate() override { RecordFrame("LateUpdate"); }
    void OnPreRender() override { RecordFrame("OnPreRender"); }
    void OnPostRender() override { RecordFrame("OnPostRender"); }
    void OnGUI() override { RecordFrame("OnGUI"); }

    const std::string& label() const { return label_; }

private:
    void Record(const char* hook, const std::function<void(Probe&)>& action) {
        if (log_) log_->push_back(label_ + "." + hook);
        if (action) action(*this);
    }
    void RecordFrame(const char* hook) {
        if (recordFrameHooks && log_) log_->push_back(label_ + "." + hook);
    }

    HookLog* log_;
    std::string label_;
};

// A component with no per-frame hook at all.
class Idle : public Component {};

}  // namespace engine::testing
