#pragma once
// GarageTuningController: runs customization in the tuning garage. It holds the car being tuned
// (its TuningController), the open tuning category and the option whose change waits to be
// applied. Every option change from the tuning menu passes through it on its way to the car: the
// car previews it at once, and this controller remembers which option it belongs to and plays a
// service sound. Apply decides by the option's lock whether the change is free, costs money or
// needs a rewarded video, and on success applies, unlocks and saves it.
//
// Whether an option still needs unlocking is one rule (OptionNeedsUnlock), shared by Apply and
// the menu's marks: the car's default option of a category is free, whatever its record says.
//
// A rewarded video is asked for with reward kind -1. What it unlocks is remembered when it is
// asked for (the car, the open category and the option); when the reward arrives that unlock is
// recorded and saved for that car, and the change is applied only if it is still previewed. The
// same video kind also unlocks an AD-locked catalogue car offered by the garage's buy button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_events.h"
#include "game/garage/garage_tuning_ui.h"
#include "game/tuning/base_config.h"
#include "game/tuning/tuning_behaviour.h"
#include "game/tuning/tuning_config.h"

class CarServiceCamera;
class CarState;
class GarageController;
class TuningController;

// The index of the car's default option of the option's category (-1 when the category has no
// default: colours, sliders, plate, improvements).
int32_t DefaultOptionIndex(const TuningConfig& config, const BaseConfig& option);
// True when the option must be bought or unlocked on this car before it can be applied: it is
// not the car's default option and its primary lock is not open for the car.
bool OptionNeedsUnlock(const TuningController& car, const BaseConfig& option);

class GarageTuningController : public TuningBehaviour {
public:
    static constexpr float ROTATION_SPEED = 5.0f;
    // The reward kind of the rewarded videos asked for here.
    static constexpr int REWARD_KIND = -1;

    engine::Ref<engine::Transform> carPlace;
    engine::Ref<CarServiceCamera> serviceCamera;
    engine::AudioClipPtr defaultClip;
    float defaultVolume = 1;
    engine::AudioClipPtr suspensionClip;
    float suspensionVolume = 1;
    engine::AudioClipPtr paintClip;
    float paintVolume = 1;
    engine::Ref<engine::SceneObject> rewardVideoPanel;  // too little money
    engine::Ref<engine::SceneObject> noVideoPanel;      // no rewarded video to show

    template <class F> void Fields(F&& f) {
        f("carPlace", carPlace);
        f("serviceCamera", serviceCamera);
        f("defaultClip", defaultClip);
        f("defaultVolume", defaultVolume);
        f("suspensionClip", suspensionClip);
        f("suspensionVolume", suspensionVolume);
        f("paintClip", paintClip);
        f("paintVolume", paintVolume);
        f("rewardVideoPanel", rewardVideoPanel);
        f("noVideoPanel", noVideoPanel);
    }

    engine::Event<const MaterialConfig&> onMaterialChange;

    GarageTuningUI::Category* activeCategory() const;
    TuningController* car() const { return car_.Get(); }
    const BaseConfig* selectedConfig() const { return selectedConfig_; }
    engine::AudioSource* serviceAudio() const { return serviceAudio_.Get(); }
    engine::Ref<GarageTuningUI> ui;

    void SetCar(TuningController* car);
    void ApplyChanges();
    void Reward();
    void OnCategoryChanged(GarageTuningUI::Category* category);
    void OnRotateCamera(engine::PointerEventData& data);
    void ExitTuning();
    // Asks for a rewarded video that unlocks an AD-locked catalogue car; without an ad manager
    // the car is unlocked at once. False when no video could be shown (noVideoPanel opens).
    bool RequestCarUnlock(const std::shared_ptr<CarState>& carState, GarageController* garage);
    // A rewarded video was asked for and has not paid yet.
    bool RewardPending() const { return pendingOption_.has_value() || pendingCar_ != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetChasisMaterial(int32_t material) override;
    void SetChasisColor(engine::Color color) override;
    void SetWheel(int32_t wheel) override;
    void SetWheelColor(engine::Color color) override;
    void SetGlassColor(engine::Color color) override;
    void SetFrontClirrens(float value) override;
    void SetRearClirrens(float value) override;
    void SetFrontCamber(float value) override;
    void SetRearCamber(float value) override;
    void SetCarNumber(const std::string& number) override;
    void SetDoors(int32_t doors) override;
    void SetImprovements(int32_t improvement) override;

private:
    struct PendingOption {
        engine::Ref<TuningController> car;
        std::shared_ptr<TuningConfig> config;  // keeps the option record alive
        const BaseConfig* option = nullptr;
        std::optional<CategoryType> category;
    };

    void PlayClip(const engine::AudioClipPtr& clip, float volume);
    void OnChangedApplied();
    void RefreshMenu();
    void Select(const BaseConfig* option) { selectedConfig_ = option; }

    engine::Ref<TuningController> car_;
    std::shared_ptr<TuningConfig> carConfig_;  // the tuned car's configuration, kept alive
    const BaseConfig* selectedConfig_ = nullptr;
    std::optional<CategoryType> activeType_;
    engine::Ref<engine::AudioSource> serviceAudio_;
    engine::ListenerId categoryListener_ = 0;
    std::optional<PendingOption> pendingOption_;
    std::shared_ptr<CarState> pendingCar_;
    engine::Ref<GarageController> pendingGarage_;
};
