/*
 * Runs the garage menu: which car model is visible, what is offered for a locked car, and which
 * buttons belong to the current menu state. ShowCars builds the models and picks the chosen car;
 * after that, car switches go through GarageController::OnCarChanged, which updates the info
 * texts, stats, offer and stored choice together. GarageUI turns button presses into those calls
 * and into state changes, and BuyButton calls OnCarChanged again after a purchase so the screen
 * follows the new lock state. The parts share currentCar_ and currentState, and several steps
 * depend on the state being set last.
 */
#include "game/garage/garage_controller.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_event.h"
#include "game/cars/car_settings.h"
#include "game/cars/car_state.h"
#include "game/data/game_data.h"
#include "game/data/player_money_new.h"
#include "game/data/purchase_manager.h"
#include "game/garage/car_service_camera.h"
#include "game/garage/car_stats_ui.h"
#include "game/garage/garage_tuning_controller.h"
#include "game/garage/garage_wheel_pose.h"
#include "game/shell/utilities.h"
#include "game/tuning/tuning_controller.h"

ENGINE_COMPONENT(GarageController);
ENGINE_COMPONENT(GarageUI);
ENGINE_COMPONENT(BuyButton);
ENGINE_BIND_METHOD(GarageController, Revert);
ENGINE_BIND_METHOD(GarageController, ShowCars);
ENGINE_BIND_POINTER_METHOD(GarageController, OnDrag);
ENGINE_BIND_METHOD(GarageUI, OnCarChoice);
ENGINE_BIND_METHOD(GarageUI, OnShopChoice);
ENGINE_BIND_METHOD(GarageUI, OnTuningChoice);
ENGINE_BIND_METHOD(GarageUI, OnEndChoice);
ENGINE_BIND_METHOD(GarageUI, OnEndShop);
ENGINE_BIND_METHOD(GarageUI, NextCar);
ENGINE_BIND_METHOD(GarageUI, OnChangeTeam);
ENGINE_BIND_METHOD(GarageUI, TeamChoosen);
ENGINE_BIND_METHOD(BuyButton, OnClick);
ENGINE_BIND_METHOD(BuyButton, OnConfirm);
ENGINE_BIND_METHOD(BuyButton, OnCancel);
ENGINE_BIND_METHOD(BuyButton, Hide);

namespace {

constexpr const char* LOG = "garage";

using CarRef = std::shared_ptr<CarState>;

// The catalogue car at an index, sharing the catalogue's lifetime; nullptr when out of range.
CarRef CatalogueCar(int32_t index) {
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    if (!settings || index < 0 || static_cast<size_t>(index) >= settings->cars.size()) return nullptr;
    // This is shared_ptr's aliasing constructor: the result points at one element but holds a
    // count on the whole catalogue. Nothing is copied, so a lock changed through one CarRef shows
    // in the others. The pointer stays good as long as the cars vector is not reallocated.
    return CarRef(settings, &settings->cars[static_cast<size_t>(index)]);
}

int32_t CatalogueSize() {
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    return settings ? static_cast<int32_t>(settings->cars.size()) : 0;
}

// A car the offer can sell: bought with money or unlocked by a video, and not locked for good.
bool Offerable(const CarState& car) {
    return !car.lockedAlways && (car.primaryLock == LockType::MONEY || car.primaryLock == LockType::AD);
}

void SetButtonActive(const engine::Ref<engine::Button>& button, bool active) {
    if (button) button->gameObject().SetActive(active);
}

}  // namespace

const char* GarageController::StateName(MenuState state) {
    switch (state) {
        case MenuState::Menu: return "Menu";
        case MenuState::Garage: return "Garage";
        case MenuState::Customization: return "Customization";
        case MenuState::Shop: return "Shop";
    }
    return "Menu";
}

// The state is stored before the UI is told. GarageUI::OnStateChanged then sets the arrows and the
// back button, so callers that toggle those buttons themselves do it before this call.
void GarageController::SetCurrentState(MenuState state) {
    currentState = state;
    if (ui && ui->locationText) ui->locationText->text = StateName(state);
    if (ui) ui->OnStateChanged(state);
}

void GarageController::Awake() {
    GameData::Init();
    if (!CarSettings::Instance()) engine::Log::Error(LOG, "No car catalogue: the garage shows no car");
}

// The camera is set after ShowCars because OnCarChanged switches it to the Default view when the
// car on display is locked; the menu view has to win at start.
void GarageController::Start() {
    ShowCars();
    if (cam) cam->SetSettings(CategoryType::Menu);
}


// Returns nullptr for an index out of range, for a slot whose model could not be created and for a
// model without the component, so callers test the result.
TuningController* GarageController::TuningOf(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= cars.size() || !cars[static_cast<size_t>(index)]) return nullptr;
    return cars[static_cast<size_t>(index)]->GetComponent<TuningController>();
}

// Can be called again at any time after the first: existing models are kept and reload their
// tuning, and the chosen car is worked out afresh from the stored id.
void GarageController::ShowCars() {
    const int32_t count = CatalogueSize();
    if (count == 0) {
        engine::Log::Error(LOG, "The car catalogue is empty: no car to show");
        return;
    }
    // The chosen car: a stored id that names an owned car, else the first owned car (stored).
    std::optional<std::string> chosen = GameData::ChosenCar();
    int32_t chosenIndex = -1;
    if (chosen && !chosen->empty()) CarSettings::FindCarById(*chosen, chosenIndex);
    // The index test must come first: CatalogueCar returns nullptr for a negative index, and the
    // result is dereferenced here.
    if (chosenIndex < 0 || CatalogueCar(chosenIndex)->Locked()) {
        int32_t firstOwned = -1;
        for (int32_t i = 0; i < count && firstOwned < 0; ++i)
            if (!CatalogueCar(i)->Locked()) firstOwned = i;
        // With no owned car at all, the first catalogue car is used so that there is still a model
        // to display.
        if (firstOwned < 0) firstOwned = 0;
        if (chosen && !chosen->empty())
            engine::Log::WarningFormat(LOG, "The chosen car {0} is not an owned car of the catalogue; choosing {1}",
                                       *chosen, CatalogueCar(firstOwned)->id);
        chosenIndex = firstOwned;
        GameData::SetChosenCar(CatalogueCar(firstOwned)->id);
    }

    // Resizing keeps the slots already filled, so a second call does not build those models again.
    if (cars.size() != static_cast<size_t>(count)) cars.resize(static_cast<size_t>(count));
    const engine::Vector3 position = carSpawn ? carSpawn->position() : engine::Vector3{};
    const engine::Quaternion rotation = carSpawn ? carSpawn->rotation() : engine::Quaternion::Identity();
    for (int32_t i = 0; i < count; ++i) {
        CarRef car = CatalogueCar(i);
        engine::Ref<engine::SceneObject>& slot = cars[static_cast<size_t>(i)];
        // Building the model and calling Initialize happen once per slot. Load below runs on every
        // call, which is how a repeated ShowCars picks up saved tuning.
        if (!slot) {
            engine::SceneObject* model = car->InstantiateGarageModel(position, rotation);
            if (!model) continue;  // logged by the catalogue; the slot stays empty
            slot = engine::Ref<engine::SceneObject>(model);
            model->AddComponent<GarageWheelPose>();
            if (auto* tuning = model->GetComponent<TuningController>()) tuning->Initialize();
            else engine::Log::WarningFormat(LOG, "The garage model of {0} has no tuning controller", car->id);
        }
        if (auto* tuning = slot->GetComponent<TuningController>()) tuning->Load();
        // Every model is hidden here; OnCarChanged after the loop activates the one on display.
        slot->SetActive(false);
        if (i == chosenIndex) {
            currentCar_ = i;
            if (tuningController) tuningController->SetCar(slot->GetComponent<TuningController>());
        }
    }
    // The tuning controller was already given its car in the loop, so tuningMode is false and the
    // tuning and drive buttons are not shown.
    OnCarChanged(currentCar_, false);
    initialized = true;
}

// Puts another car on display, or refreshes the same one when given the current index. An owned
// car also becomes the stored choice as soon as it is shown, while a locked one leaves the choice
// alone; Revert relies on that to find its way back. tuningMode matters for owned cars: it hands
// the model to the tuning controller and shows the car buttons.
void GarageController::OnCarChanged(int32_t car, bool tuningMode) {
    if (cars.empty()) return;
    // The second argument is the highest index, not the count: 4 for five cars. The accesses to
    // cars[car] below have no range check of their own and rely on this result.
    car = Utilities::Cyclic(car, static_cast<int32_t>(cars.size()) - 1);
    // This has to run while currentCar_ still names the outgoing car; after the assignment below
    // it would revert the incoming one.
    if (TuningController* shown = TuningOf(currentCar_)) shown->Revert();
    if (currentCar_ >= 0 && static_cast<size_t>(currentCar_) < cars.size() && cars[static_cast<size_t>(currentCar_)])
        cars[static_cast<size_t>(currentCar_)]->SetActive(false);
    currentCar_ = car;
    if (cars[static_cast<size_t>(car)]) cars[static_cast<size_t>(car)]->SetActive(true);

    CarRef state = CatalogueCar(car);
    if (!state) return;
    if (ui) ui->ShowCarInfo(state.get());
    ShowStats(car, !state->Locked());
    // A locked car returns early, before the choice is stored and before the tuning controller is
    // pointed at it.
    if (state->Locked()) {
        if (ui && ui->buyButton) {
            if (Offerable(*state)) ui->buyButton->OnChange(state, this);
            else ui->buyButton->Hide();
        }
        if (ui) ui->SetCarButtons(false);
        if (cam) cam->SetSettings(CategoryType::Default);
        return;
    }
    if (ui && ui->buyButton) ui->buyButton->Hide();
    // The store is written only when the id differs, so refreshing the same car does not write it
    // again.
    if (GameData::ChosenCar().value_or("") != state->id) GameData::SetChosenCar(state->id);
    if (tuningMode) {
        if (tuningController) tuningController->SetCar(TuningOf(car));
        if (ui) ui->SetCarButtons(true);
    }
}

void GarageController::ShowStats(int32_t index, bool reference) {
    CarStatsUI* panel = stats.Get();
    if (!panel || index < 0 || static_cast<size_t>(index) >= cars.size() || !cars[static_cast<size_t>(index)]) return;
    auto* controller = cars[static_cast<size_t>(index)]->GetComponent<vehicle::CarController>();
    // Read before SetCar, which changes what Car() returns. The first car given to the panel
    // becomes the reference even if it is locked, since there is nothing yet to compare it with.
    const bool hadCar = panel->Car() != nullptr;
    panel->SetCar(controller);
    if (reference || !hadCar) panel->Refresh();
    else panel->OnStatsChanged();
}

// Browsing an owned car already made it the chosen one, so this normally changes the display only
// when a locked car is showing.
void GarageController::Revert() {
    CarRef shown = CatalogueCar(currentCar_);
    const std::string chosen = GameData::ChosenCar().value_or("");
    if (shown && shown->id == chosen) return;
    int32_t index = -1;
    CarSettings::FindCarById(chosen, index);
    OnCarChanged(index, false);
}

void GarageController::OnDrag(engine::PointerEventData& data) {
    if (cam) cam->OnDrag(data);
}

// ---- BuyButton -----------------------------------------------------------------------------------

void BuyButton::OnChange(const std::shared_ptr<CarState>& car, GarageController* garage) {
    item_ = car;
    garage_ = garage ? engine::Ref<GarageController>(garage) : engine::Ref<GarageController>();
    if (!car) return;
    if (priceText) priceText->text = car->primaryLock == LockType::AD ? std::string("Free") : std::to_string(car->Cost());
    if (offerText) offerText->text = car->primaryLock == LockType::AD ? "Watch video" : "Buy";
    // A confirmation left open for the previous car would otherwise stay on screen with that car's
    // name and price, while its yes would buy the new one.
    if (confirmGroup) confirmGroup->Hide();
    if (guiGroup) guiGroup->Show();
}

void BuyButton::Hide() {
    if (guiGroup) guiGroup->Hide();
    if (confirmGroup) confirmGroup->Hide();
}

void BuyButton::OnClick() {
    // The lock is checked again at the click, so a press on an offer whose car has since been
    // unlocked has no effect.
    if (!item_ || !Offerable(*item_) || !item_->Locked()) return;
    if (item_->primaryLock == LockType::AD) {
        GarageController* garage = garage_.Get();
        GarageTuningController* tuning = garage ? garage->tuningController.Get() : nullptr;
        if (!tuning) tuning = engine::FindObjectOfType<GarageTuningController>();
        if (!tuning) {
            engine::Log::Error(LOG, "No garage tuning controller to ask for the car's video");
            return;
        }
        tuning->RequestCarUnlock(item_, garage);
        return;
    }
    // With a confirmation panel the click stops here and the money is spent from OnConfirm.
    // Without one, the click buys at once.
    if (confirmGroup) {
        if (confirmText) confirmText->text = "Buy " + item_->carName + " for " + std::to_string(item_->Cost()) + "?";
        confirmGroup->Show();
        return;
    }
    Buy();
}

void BuyButton::OnConfirm() {
    if (confirmGroup) confirmGroup->Hide();
    Buy();
}

void BuyButton::OnCancel() {
    if (confirmGroup) confirmGroup->Hide();
}

void BuyButton::Buy() {
    // OnConfirm arrives here without checks of its own, so the lock kind is tested again; an AD
    // car can never be paid for with money.
    if (!item_ || item_->primaryLock != LockType::MONEY || item_->lockedAlways) return;
    PurchaseManager* purchases = manager ? manager.Get() : PurchaseManager::Instance();
    if (!purchases) {
        engine::Log::Error(LOG, "No purchase manager: the car cannot be bought");
        return;
    }
    purchases->BuyItem(*item_, true);
    // Showing the same index again redraws everything from the car's lock. If the purchase
    // unlocked it, the offer disappears, the car becomes the chosen one and the tuning button
    // appears; if not, OnChange puts the offer back.
    if (GarageController* garage = garage_.Get()) garage->OnCarChanged(garage->CurrentCar(), true);
}

// ---- GarageUI ------------------------------------------------------------------------------------

void GarageUI::Awake() {
    // menu is not listed in Fields, so it is looked up here. The handlers that need it return
    // early when none was found.
    if (auto* found = engine::FindObjectOfType<GarageController>(true)) menu = engine::Ref<GarageController>(found);
    SetButtonActive(QuickPlayButton, racesAvailable);
    SetButtonActive(DriveButton, false);
}

void GarageUI::SetCarButtons(bool visible) {
    SetButtonActive(TuningButton, visible);
    SetButtonActive(DriveButton, visible && racesAvailable);
}

// The order of the tests decides the text: owned first, then not offerable, then the kind of
// offer. A car priced at 500 with lockedAlways set is not offerable, so it reads "Locked" and gets
// the mark instead of showing "500".
void GarageUI::ShowCarInfo(const CarState* car) {
    if (!car) return;
    if (carNameText) carNameText->text = car->carName;
    const bool offer = Offerable(*car);
    if (carStatusText) {
        if (!car->Locked()) carStatusText->text = "Owned";
        else if (!offer) carStatusText->text = "Locked";
        else if (car->primaryLock == LockType::AD) carStatusText->text = "Unlock by video";
        else carStatusText->text = std::to_string(car->Cost());
    }
    if (lockedMark) lockedMark->SetActive(car->Locked() && !offer);
}

// In the Menu state the back button is left untouched, because ActivateElements has already hidden
// it on the way there.
void GarageUI::OnStateChanged(GarageController::MenuState state) {
    // The arrows would carry an unsaved preview to another car: they live only in the car choice.
    const bool choosing = state == GarageController::MenuState::Garage;
    SetButtonActive(next, choosing);
    SetButtonActive(previos, choosing);
    // Customization has its own way back (the tuning menu's Done and Back).
    if (state == GarageController::MenuState::Customization) SetButtonActive(backButton, false);
    else if (state != GarageController::MenuState::Menu) SetButtonActive(backButton, true);
}

void GarageUI::OnCarChoice() {
    if (!menu) return;
    // If the choice or the shop is still open it is closed first, which also removes the arrow
    // listeners; adding a second pair would make one press move two cars. From the menu this call
    // returns at once.
    OnEndChoice();
    // The listener holds a Ref and tests it before use instead of capturing a bare this.
    if (next) next->onClick.Add([self = engine::Ref<GarageUI>(this)] {
        if (self) self->NextCar(true);
    });
    if (previos) previos->onClick.Add([self = engine::Ref<GarageUI>(this)] {
        if (self) self->NextCar(false);
    });
    if (choice) choice->SetActive(true);
    if (socialPanel) socialPanel->SetActive(false);
    if (menu->cam) menu->cam->SetSettings(CategoryType::Default);
    // Refreshes the car already on display with tuningMode on, so an owned car gets its tuning
    // button without an arrow being pressed.
    menu->OnCarChanged(menu->CurrentCar(), true);
    DeactivateLobbyElements();
    menu->SetCurrentState(GarageController::MenuState::Garage);
}

// Closes the car choice or the shop and returns to the menu. In the Menu and Customization states
// it does nothing, so other methods can call it without checking first.
void GarageUI::OnEndChoice() {
    if (!menu) return;
    const auto state = menu->CurrentState();
    if (state != GarageController::MenuState::Garage && state != GarageController::MenuState::Shop) return;
    if (state == GarageController::MenuState::Shop)
        if (PurchaseManager* purchases = PurchaseManager::Instance()) purchases->CloseShop();
    // This clears all listeners of the arrows, including any added elsewhere, not just the ones
    // from OnCarChoice.
    if (next) next->onClick.RemoveAllListeners();
    if (previos) previos->onClick.RemoveAllListeners();
    if (choice) choice->SetActive(false);
    if (buyButton) buyButton->Hide();
    // A locked car left on display goes back to the chosen one.
    menu->Revert();
    ActivateElements();
    SetCarButtons(false);
    // Set after Revert, since OnCarChanged may choose the Default view if the car it lands on is
    // locked.
    if (menu->cam) menu->cam->SetSettings(CategoryType::Menu);
    menu->SetCurrentState(GarageController::MenuState::Menu);
}

void GarageUI::OnShopChoice() {
    if (!menu) return;
    DeactivateLobbyElements();
    // The state must be Shop for OnEndShop to work: OnEndChoice reads it both to pass its guard
    // and to decide whether to call CloseShop.
    menu->SetCurrentState(GarageController::MenuState::Shop);
    if (PurchaseManager* purchases = PurchaseManager::Instance()) purchases->OpenShop();
}

void GarageUI::OnEndShop() { OnEndChoice(); }

void GarageUI::OnTuningChoice() {
    if (!menu) return;
    // This shows the back button, and the state change on the next line hides it again for
    // Customization. Swapping the two would leave it visible.
    DeactivateLobbyElements();
    menu->SetCurrentState(GarageController::MenuState::Customization);
}

void GarageUI::NextCar(bool forward) {
    // The new index is not checked here; OnCarChanged passes it through Cyclic, which handles a
    // step past either end.
    if (menu) menu->OnCarChanged(Utilities::NextOrPrevios(forward, menu->CurrentCar()), true);
}

// Rebuilds the display from the stored choice and then leaves the car choice or shop if one is
// open; TeamChoosen does the first part and stays in the current state.
void GarageUI::OnChangeTeam() {
    if (!menu) return;
    menu->ShowCars();
    OnEndChoice();
}

void GarageUI::TeamChoosen() {
    if (menu) menu->ShowCars();
}

// The counterpart of ActivateElements: a lobby control added to one belongs in the other as well,
// or it stays hidden or visible after a round trip. The back button goes the opposite way to the
// rest.
void GarageUI::DeactivateLobbyElements() {
    SetButtonActive(CarButton, false);
    SetButtonActive(QuickPlayButton, false);
    SetButtonActive(rewardedAdButton, false);
    SetButtonActive(shopButton, false);
    if (socialPanel) socialPanel->SetActive(false);
    SetButtonActive(settingsButton, false);
    SetButtonActive(showroomButton, false);
    SetButtonActive(quitButton, false);
    SetButtonActive(backButton, true);
}

void GarageUI::ActivateElements() {
    SetButtonActive(CarButton, true);
    // Follows racesAvailable, as in Awake, so returning to the menu does not reveal Quick play
    // when there are no races.
    SetButtonActive(QuickPlayButton, racesAvailable);
    SetButtonActive(rewardedAdButton, true);
    SetButtonActive(shopButton, true);
    if (socialPanel) socialPanel->SetActive(true);
    SetButtonActive(settingsButton, true);
    SetButtonActive(showroomButton, true);
    SetButtonActive(quitButton, true);
    SetButtonActive(backButton, false);
    if (locationText) locationText->text = "MENU";
}
