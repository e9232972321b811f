/*
 * Carries option changes from the tuning menu to the car as previews, remembers the option record
 * behind the latest one, and settles it when Apply is pressed. Setters forward through the base
 * class and then select the option; ApplyChanges picks the free, money or video path. A video pays
 * out later through Reward, which works from what was stored when the video was requested. SetCar
 * has to supply a car before anything can be selected, and a category change reverts the car and
 * clears the selection.
 */
#include "game/garage/garage_tuning_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/ui_event.h"
#include "game/ads/ads_manager.h"
#include "game/audio/global_audio_system.h"
#include "game/cars/car_state.h"
#include "game/data/purchase_manager.h"
#include "game/garage/car_service_camera.h"
#include "game/garage/garage_controller.h"
#include "game/tuning/tuning_controller.h"

ENGINE_COMPONENT(GarageTuningController);
ENGINE_BIND_METHOD(GarageTuningController, ApplyChanges);
ENGINE_BIND_METHOD(GarageTuningController, Reward);
ENGINE_BIND_METHOD(GarageTuningController, ExitTuning);
ENGINE_BIND_POINTER_METHOD(GarageTuningController, OnRotateCamera);

namespace {

constexpr const char* LOG = "garage";

// What the purchase manager sells when an option is bought: its price, always locked (the
// caller asks only for options that need unlocking), and nothing to unlock on the record itself
// (the car records the unlock). The shared option record is never marked.
class OptionPurchase : public IBuyableItem {
public:
    explicit OptionPurchase(const BaseConfig& option) : option_(option) {}
    int32_t Cost() const override { return option_.price; }
    bool Locked() const override { return true; }
    ::LockType LockType() const override { return option_.primaryLock; }
    void Unlock() override {}

private:
    const BaseConfig& option_;
};

// Looks up an option by index and gives null outside the list: with three options, -1 and 3 give
// null and 2 gives the last. A null result becomes an empty selection, on which ApplyChanges does
// nothing.
template <class T>
const BaseConfig* At(const std::vector<T>& options, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return nullptr;
    return &options[static_cast<size_t>(index)];
}

}  // namespace

int32_t DefaultOptionIndex(const TuningConfig& config, const BaseConfig& option) {
    if (option.category == TuningConfig::ID_CHASIS_MAT) return config.defaultChasisMaterial;
    if (option.category == TuningConfig::ID_WHEEL) return config.defaultWheel;
    if (option.category == TuningConfig::ID_DOORS) return config.defaultDoor;
    return -1;
}

// The default test comes first, so a default option is free without asking the car about its lock.
// A car without a configuration has no known default and is judged by its primary lock alone.
bool OptionNeedsUnlock(const TuningController& car, const BaseConfig& option) {
    if (car.config && option.index == DefaultOptionIndex(*car.config, option)) return false;
    return !car.IsConfigPrimaryUnlocked(option);
}

void GarageTuningController::Awake() {
    engine::Transform* place = carPlace.Get();
    serviceAudio_ = engine::Ref<engine::AudioSource>(GlobalAudioSystem::InstantiateSource(
        place ? place->position() : transform().position(), place, nullptr));
    if (auto* found = engine::FindObjectOfType<GarageTuningUI>(true)) ui = engine::Ref<GarageTuningUI>(found);
}

void GarageTuningController::OnEnable() {
    // The event is static and can outlive this component, so the listener holds a Ref and tests it
    // before use. The id is kept because OnDisable needs it to remove this listener.
    categoryListener_ = GarageTuningUI::Category::onCategoryChanged.Add(
        [self = engine::Ref<GarageTuningController>(this)](GarageTuningUI::Category* category) {
            if (self) self->OnCategoryChanged(category);
        });
}

void GarageTuningController::OnDisable() {
    GarageTuningUI::Category::onCategoryChanged.Remove(categoryListener_);
    categoryListener_ = 0;
}

GarageTuningUI::Category* GarageTuningController::activeCategory() const {
    if (!activeType_ || !ui) return nullptr;
    return ui->CategoryOf(*activeType_);
}

// selectedConfig_ is a raw pointer into the configuration that carConfig_ keeps alive, so
// replacing the car must also clear the selection. Passing null detaches the current car.
void GarageTuningController::SetCar(TuningController* newCar) {
    car_ = newCar ? engine::Ref<TuningController>(newCar) : engine::Ref<TuningController>();
    carConfig_ = newCar ? newCar->config : nullptr;
    SetPassBehaviour(newCar ? engine::Ref<TuningBehaviour>(newCar) : engine::Ref<TuningBehaviour>());
    selectedConfig_ = nullptr;
}

// Calls with the clip that is already playing only update the volume, so dragging a colour does
// not restart the sound at each step. A different clip stops the old one first; a null clip stops
// it and starts nothing.
void GarageTuningController::PlayClip(const engine::AudioClipPtr& clip, float volume) {
    engine::AudioSource* source = serviceAudio_.Get();
    if (!source) return;
    if (source->clip != clip && source->isPlaying()) source->Stop();
    source->clip = clip;
    source->volume = volume;
    if (!source->isPlaying() && clip) source->Play();
}

// ---- setters -------------------------------------------------------------------------------------

void GarageTuningController::SetChasisMaterial(int32_t material) {
    // The car takes the change first; the option is then looked up by the index the car reports,
    // not by the argument. SetWheel, SetDoors and SetImprovements work the same way.
    TuningBehaviour::SetChasisMaterial(material);
    if (TuningController* c = car()) Select(At(c->config->chasisMaterialConfigs, c->currentState().chasisMaterial));
    PlayClip(paintClip, paintVolume);
}

void GarageTuningController::SetChasisColor(engine::Color color) {
    TuningBehaviour::SetChasisColor(color);
    if (TuningController* c = car()) Select(&c->config->chasisColorConfig);
    PlayClip(paintClip, paintVolume);
}

void GarageTuningController::SetWheel(int32_t wheel) {
    TuningBehaviour::SetWheel(wheel);
    if (TuningController* c = car()) Select(At(c->config->wheelConfigs(), c->currentState().wheel));
    PlayClip(defaultClip, defaultVolume);
}

void GarageTuningController::SetWheelColor(engine::Color color) {
    TuningBehaviour::SetWheelColor(color);
    if (TuningController* c = car()) Select(&c->config->wheelColorConfig);
    PlayClip(paintClip, paintVolume);
}

void GarageTuningController::SetGlassColor(engine::Color color) {
    TuningBehaviour::SetGlassColor(color);
    if (TuningController* c = car()) Select(&c->config->glassColorConfig);
    PlayClip(paintClip, paintVolume);
}

// Front and rear values select the same record, so a single Apply settles both.
void GarageTuningController::SetFrontClirrens(float value) {
    TuningBehaviour::SetFrontClirrens(value);
    if (TuningController* c = car()) Select(&c->config->clirrensConfig);
    PlayClip(suspensionClip, suspensionVolume);
}

void GarageTuningController::SetRearClirrens(float value) {
    TuningBehaviour::SetRearClirrens(value);
    if (TuningController* c = car()) Select(&c->config->clirrensConfig);
    PlayClip(suspensionClip, suspensionVolume);
}

void GarageTuningController::SetFrontCamber(float value) {
    TuningBehaviour::SetFrontCamber(value);
    if (TuningController* c = car()) Select(&c->config->camberConfig);
}

void GarageTuningController::SetRearCamber(float value) {
    TuningBehaviour::SetRearCamber(value);
    if (TuningController* c = car()) Select(&c->config->camberConfig);
}

void GarageTuningController::SetCarNumber(const std::string& number) {
    TuningBehaviour::SetCarNumber(number);
    if (TuningController* c = car()) Select(&c->config->carNumberConfig);
}

void GarageTuningController::SetDoors(int32_t doors) {
    TuningBehaviour::SetDoors(doors);
    if (TuningController* c = car()) Select(At(c->config->doorConfigs, c->currentState().door));
    PlayClip(defaultClip, defaultVolume);
}

void GarageTuningController::SetImprovements(int32_t improvement) {
    TuningBehaviour::SetImprovements(improvement);
    if (TuningController* c = car()) Select(At(c->config->improvementConfigs, c->currentState().improvement));
    PlayClip(defaultClip, defaultVolume);
}

// ---- apply ---------------------------------------------------------------------------------------

void GarageTuningController::ApplyChanges() {
    TuningController* c = car();
    if (!selectedConfig_ || !c) return;
    const BaseConfig& option = *selectedConfig_;
    if (!OptionNeedsUnlock(*c, option)) {
        OnChangedApplied();
        return;
    }
    switch (option.primaryLock) {
        case LockType::MONEY: {
            PurchaseManager* purchases = PurchaseManager::Instance();
            if (!purchases) {
                engine::Log::Error(LOG, "No purchase manager in the scene: the option cannot be bought");
                return;
            }
            OptionPurchase item(option);
            // The price is paid and the option applied, unlocked and saved in one purchase.
            const bool bought = purchases->BuyItem(item, false, [this] { OnChangedApplied(); });
            // Nothing is cleared here after a failed purchase, so the option stays selected and
            // Apply can be pressed again.
            if (!bought && rewardVideoPanel) rewardVideoPanel->SetActive(true);
            return;
        }
        case LockType::AD: {
            AdsManager* ads = AdsManager::Instance();
            // Without an ads manager no video can be requested, so the option is granted at once,
            // as RequestCarUnlock does for a car.
            if (!ads) {
                OnChangedApplied();
                return;
            }
            PendingOption pending{engine::Ref<TuningController>(c), carConfig_, &option, activeType_};
            // The request is stored only when the video is accepted, so a refusal leaves an
            // earlier pending reward in place. Storing an option clears a waiting car, and
            // RequestCarUnlock does the reverse, so a reward has a single target.
            if (ads->ShowAdsReward(REWARD_KIND)) {
                pendingOption_ = pending;
                pendingCar_ = nullptr;
            } else if (noVideoPanel) {
                noVideoPanel->SetActive(true);
            }
            return;
        }
        // Reached only when the car reports the option as still locked. Apply does not open these
        // locks, so the change stays a preview and remains selected.
        case LockType::NONE:
        case LockType::MISSION:
        case LockType::SOCIAL:
            return;
    }
}

bool GarageTuningController::RequestCarUnlock(const std::shared_ptr<CarState>& carState, GarageController* garage) {
    if (!carState) return false;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        carState->Unlock();
        if (garage) garage->OnCarChanged(garage->CurrentCar(), true);
        return true;
    }
    if (!ads->ShowAdsReward(REWARD_KIND)) {
        if (noVideoPanel) noVideoPanel->SetActive(true);
        return false;
    }
    pendingCar_ = carState;
    pendingGarage_ = garage ? engine::Ref<GarageController>(garage) : engine::Ref<GarageController>();
    pendingOption_.reset();
    return true;
}

// Pays out the one remembered request and forgets it, so a second reward without a new request
// unlocks nothing.
void GarageTuningController::Reward() {
    if (pendingCar_) {
        // Cleared before the unlock, so RewardPending() is already false when the garage is
        // called.
        std::shared_ptr<CarState> carState = std::move(pendingCar_);
        pendingCar_ = nullptr;
        carState->Unlock();
        if (GarageController* garage = pendingGarage_.Get()) garage->OnCarChanged(garage->CurrentCar(), true);
        return;
    }
    if (!pendingOption_) {
        engine::Log::Warning(LOG, "A tuning reward arrived with nothing asked for: nothing unlocked");
        return;
    }
    PendingOption pending = std::move(*pendingOption_);
    // Moving the value out leaves the optional engaged, so reset() is what ends the pending state.
    pendingOption_.reset();
    TuningController* rewarded = pending.car.Get();
    if (!rewarded || !pending.option) {
        engine::Log::Warning(LOG, "The rewarded car is gone: nothing unlocked");
        return;
    }
    // Records are compared by address, which works because the pending request keeps its
    // configuration alive. Two empty optionals compare equal, so has_value() rules out a match
    // while no category is open.
    const bool stillPreviewed = rewarded == car() && selectedConfig_ == pending.option &&
                                activeType_ == pending.category && activeType_.has_value();
    if (stillPreviewed) {
        OnChangedApplied();
        return;
    }
    // The player moved on: the unlock is kept for that car, the look on screen is left alone.
    rewarded->Unlock(*pending.option);
    rewarded->SaveUnlockedParts();
    if (rewarded == car()) RefreshMenu();
}

// Save comes after the look is applied and the option unlocked, so both are in place when it runs.
// The selection is cleared before RefreshMenu, which leaves the Apply button unpressable until
// another change is previewed.
void GarageTuningController::OnChangedApplied() {
    TuningController* c = car();
    if (!c || !selectedConfig_) return;
    const BaseConfig* applied = selectedConfig_;
    c->ApplyCurrentState();
    c->Unlock(*applied);
    c->Save();
    if (const auto* material = dynamic_cast<const MaterialConfig*>(applied)) onMaterialChange.Invoke(*material);
    selectedConfig_ = nullptr;
    RefreshMenu();
}

void GarageTuningController::RefreshMenu() {
    if (!ui) return;
    ui->UpdateServiceButton();
    if (GarageTuningUI::Category* category = activeCategory()) category->UpdateUI();
    ui->UpdateCategory();
}

// ---- categories and camera -----------------------------------------------------------------------

void GarageTuningController::OnCategoryChanged(GarageTuningUI::Category* category) {
    // The old panel has to be hidden before activeType_ changes, because activeCategory() finds it
    // through that field.
    if (GarageTuningUI::Category* open = activeCategory()) open->SetVisible(false);
    activeType_ = category ? std::optional<CategoryType>(category->type) : std::nullopt;
    selectedConfig_ = nullptr;
    // The previewed change is dropped before the controls are built, so they show the saved look.
    if (TuningController* c = car()) c->Revert();
    if (category) {
        // The panel is shown before its controls are built, since the menu's builders fill
        // whichever panel is open.
        category->SetVisible(true);
        category->UpdateUI();
    }
    if (ui) ui->UpdateCategory();
    if (CarServiceCamera* cam = serviceCamera.Get()) {
        const CategoryType type = category ? category->type : CategoryType::Default;
        if (cam->positions) cam->UseSettings((*cam->positions)[type]);
        cam->RefreshCamera();
    }
}

void GarageTuningController::LateUpdate() {
    CarServiceCamera* cam = serviceCamera.Get();
    if (!cam) return;
    GarageTuningUI::Category* open = activeCategory();
    const engine::Vector3 wanted = open ? open->cameraRotationOffset : engine::Vector3{};
    const float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * ROTATION_SPEED);
    cam->offsetRotation = engine::Vector3::Lerp(cam->offsetRotation, wanted, t);
}

void GarageTuningController::OnRotateCamera(engine::PointerEventData& data) {
    if (CarServiceCamera* cam = serviceCamera.Get(); cam && cam->isActiveAndEnabled()) cam->OnDrag(data);
}

// The menu checks the garage state and calls back into OnCategoryChanged(nullptr), which drops an
// unapplied preview.
void GarageTuningController::ExitTuning() {
    if (ui) ui->OnExitTuning();
}
