#pragma once
// The garage hub. GarageController brings up the game data and the car catalogue when it is
// created; on its first frame it places one garage model of every catalogue car (each showing
// its saved tuning), shows the chosen car and gives the camera its menu view. It owns the menu
// state (Menu, Garage, Customization, Shop) and the switch between cars. GarageUI is the screen
// layer beside it; BuyButton offers a locked car.
//
// The chosen car is always an owned one: a chosen id that is missing, or names a car the player
// does not own, falls back to the first owned car, which is stored. Leaving the car choice while
// a locked car is on display puts the chosen car back. A car is offered by its lock kind: MONEY
// for its price (after a confirmation), AD for a rewarded video; any other kind, or a car locked
// for good, is shown as locked with no offer and costs nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "game/garage/gui_group.h"

class CarServiceCamera;
class CarStatsUI;
class CarState;
class GarageTuningController;
class GarageUI;
class PurchaseManager;
class TuningController;

class GarageController : public engine::Component {
public:
    enum class MenuState : int32_t { Menu = 0, Garage = 1, Customization = 2, Shop = 3 };
    static const char* StateName(MenuState state);

    MenuState currentState = MenuState::Menu;
    engine::Ref<engine::Transform> carSpawn;
    engine::Ref<CarServiceCamera> cam;
    engine::Ref<GarageTuningController> tuningController;
    engine::Ref<GarageUI> ui;
    // Optional: the stats of the car on display; a car browsed is compared with the chosen one.
    engine::Ref<CarStatsUI> stats;
    std::vector<engine::Ref<engine::SceneObject>> cars;  // one garage model per catalogue car
    bool initialized = false;

    template <class F> void Fields(F&& f) {
        f("currentState", currentState);
        f("carSpawn", carSpawn);
        f("cam", cam);
        f("tuningController", tuningController);
        f("ui", ui);
        f("stats", stats);
    }

    int32_t CurrentCar() const { return currentCar_; }
    MenuState CurrentState() const { return currentState; }
    void SetCurrentState(MenuState state);

    void Awake() override;
    void Start() override;

    void ShowCars();
    void OnCarChanged(int32_t car, bool tuningMode);
    void Revert();
    void OnDrag(engine::PointerEventData& data);

    // The tuning controller of the model at an index (nullptr when there is none).
    TuningController* TuningOf(int32_t index) const;

private:
    // Gives the stats panel the car on display: the reference when owned, compared otherwise.
    void ShowStats(int32_t index, bool reference);

    int32_t currentCar_ = 0;
};

class BuyButton : public engine::Component {
public:
    engine::Ref<engine::Text> priceText;
    engine::Ref<GUIGroup> guiGroup;            // the offer's panel
    engine::Ref<PurchaseManager> manager;
    engine::Ref<engine::Text> offerText;       // optional: what the offer button says
    engine::Ref<GUIGroup> confirmGroup;        // optional: "buy for N?" before spending
    engine::Ref<engine::Text> confirmText;

    template <class F> void Fields(F&& f) {
        f("priceText", priceText);
        f("guiGroup", guiGroup);
        f("manager", manager);
        f("offerText", offerText);
        f("confirmGroup", confirmGroup);
        f("confirmText", confirmText);
    }

    void OnChange(const std::shared_ptr<CarState>& item, GarageController* garage);
    void Hide();
    // The offer's button: a MONEY car asks for confirmation (when a confirmation panel is set),
    // an AD car asks for a rewarded video.
    void OnClick();
    // The confirmation's yes: pays and unlocks.
    void OnConfirm();
    void OnCancel();

    const std::shared_ptr<CarState>& item() const { return item_; }

private:
    void Buy();

    std::shared_ptr<CarState> item_;
    engine::Ref<GarageController> garage_;
};

class GarageUI : public engine::Component {
public:
    engine::Ref<BuyButton> buyButton;
    engine::Ref<engine::SceneObject> choice;
    engine::Ref<engine::SceneObject> socialPanel;
    engine::Ref<engine::Button> next, previos;
    engine::Ref<engine::Button> QuickPlayButton, CarButton, rewardedAdButton, shopButton;
    engine::Ref<engine::Button> TuningButton, DriveButton;
    engine::Ref<engine::Text> locationText;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> backButton;
    // Optional lobby controls shown and hidden with the ones above. The quit button also carries
    // the lobby's back button, so the back key on the menu asks whether to quit.
    engine::Ref<engine::Button> showroomButton;
    engine::Ref<engine::Button> quitButton;
    engine::Ref<engine::Text> carNameText;     // the name of the car on display
    engine::Ref<engine::Text> carStatusText;   // its price, "owned" or "locked"
    engine::Ref<engine::SceneObject> lockedMark;  // shown over a car that cannot be bought
    // Drive and Quick play lead to races; they stay hidden while the game has none to offer.
    bool racesAvailable = false;
    engine::Ref<GarageController> menu;

    template <class F> void Fields(F&& f) {
        f("buyButton", buyButton);
        f("choice", choice);
        f("socialPanel", socialPanel);
        f("next", next);
        f("previos", previos);
        f("QuickPlayButton", QuickPlayButton);
        f("CarButton", CarButton);
        f("rewardedAdButton", rewardedAdButton);
        f("shopButton", shopButton);
        f("TuningButton", TuningButton);
        f("DriveButton", DriveButton);
        f("locationText", locationText);
        f("settingsButton", settingsButton);
        f("backButton", backButton);
        f("carNameText", carNameText);
        f("carStatusText", carStatusText);
        f("lockedMark", lockedMark);
        f("racesAvailable", racesAvailable);
        f("showroomButton", showroomButton);
        f("quitButton", quitButton);
    }

    void Awake() override;

    void OnCarChoice();
    void OnShopChoice();
    void OnTuningChoice();
    void OnEndChoice();
    void NextCar(bool next);
    void OnChangeTeam();
    void TeamChoosen();
    // Leaves the shop back to the menu.
    void OnEndShop();
    // The state changed: the car arrows live only while choosing a car.
    void OnStateChanged(GarageController::MenuState state);
    // The car on display changed: its name and what it costs.
    void ShowCarInfo(const CarState* car);
    // Shows or hides the tuning and drive buttons of an owned car.
    void SetCarButtons(bool visible);

private:
    void ActivateElements();
    void DeactivateLobbyElements();
};
