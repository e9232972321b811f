#pragma once
// GarageTuningUI: the screen side of customization. It owns the tuning categories, builds the
// controls of the open category from the car's tuning data (option buttons with icon, price,
// free and video marks; a colour picker; a front/rear slider pair; the plate field), and keeps
// the Apply button of the open category showing what the pending change costs. Every change made
// with these controls travels down the tuning chain: this menu → the garage tuning controller →
// the car's tuning controller, which previews it on the car.
//
// A category whose car offers nothing in it is not offered: its button is hidden. Each category
// panel may carry a Revert button (OnRevertPressed) that drops the previewed change, and its
// slider pair may carry number labels (frontValueText, rearValueText) that show the physical
// ride height or camber.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/garage/gui_group.h"
#include "game/tuning/base_config.h"
#include "game/tuning/category_type.h"
#include "game/tuning/tuning_behaviour.h"

class GarageTuningController;
class TuningController;
class ServiceApplyButton;

class GarageTuningUI : public TuningBehaviour {
public:
    // One category of the menu.
    struct Category {
        CategoryType type = CategoryType::Default;
        engine::Ref<engine::Button> button;  // in the menu's home view
        engine::Ref<GUIGroup> ui;            // the category's panel
        engine::Vector3 cameraRotationOffset{};

        template <class F> void Fields(F&& f) {
            f("type", type);
            f("button", button);
            f("ui", ui);
            f("cameraRotationOffset", cameraRotationOffset);
        }

        engine::Event<> onCategoryUpdated;
        // Raised when a category button is pressed.
        static engine::Event<Category*> onCategoryChanged;

        void Initialize();
        void SetVisible(bool visible);
        void UpdateUI() { onCategoryUpdated.Invoke(); }
    };

    static constexpr float SLIDER_MOVE_TIME = 0.2f;  // seconds
    // The longest plate text; longer input is cut.
    static constexpr int PLATE_MAX_LENGTH = 8;

    Category defaultCategory, chasisMaterial, chasisColor, wheels, wheelsColor, clirrens, camber, glassColor,
        doors, number, improvements;
    engine::Ref<GUIGroup> preloader;
    engine::Color selectedButtonColor{0, 1, 0, 1};
    engine::Color currentButttonColor{1, 0, 0, 1};
    engine::Color defaultButtonColor{1, 1, 1, 1};
    std::vector<engine::Ref<GUIGroup>> hideUI;
    std::vector<engine::Ref<GUIGroup>> showUI;
    engine::Ref<ServiceApplyButton> applyButton;
    engine::Ref<engine::Slider> frontSlider, rearSlider;
    engine::Ref<GarageTuningController> mainController;

    template <class F> void Fields(F&& f) {
        f("defaultCategory", defaultCategory);
        f("chasisMaterial", chasisMaterial);
        f("chasisColor", chasisColor);
        f("wheels", wheels);
        f("wheelsColor", wheelsColor);
        f("clirrens", clirrens);
        f("camber", camber);
        f("glassColor", glassColor);
        f("doors", doors);
        f("number", number);
        f("improvements", improvements);
        f("preloader", preloader);
        f("selectedButtonColor", selectedButtonColor);
        f("currentButttonColor", currentButttonColor);
        f("defaultButtonColor", defaultButtonColor);
        f("hideUI", hideUI);
        f("showUI", showUI);
    }

    TuningController* car() const;

    void Awake() override;
    void OnDestroy() override;

    void OnStartTuning();
    void OnExitTuning();
    void UpdateCategory();
    void UpdateServiceButton();
    void OnApplyPressed();
    void OnChangedApplied() { UpdateServiceButton(); }
    void OnExitCategoryPressed();
    // Drops the open category's preview: the car goes back to its saved look and the controls
    // are rebuilt.
    void OnRevertPressed();
    void OnDrag(engine::PointerEventData& data);
    void ShowPreloader();

    void ShowChasisMaterials();
    void ShowChasisColor();
    void ShowWheels();
    void ShowWheelsColor();
    void ShowClirrens();
    void ShowCamber();
    void ShowCarNumber();
    void ShowGlassColor();
    void ShowDoors();
    void ShowImprovements();

    // The category of a type among the eleven, or nullptr.
    Category* CategoryOf(CategoryType type);
    std::vector<Category*> AllCategories();

    void SetChasisMaterial(int32_t material) override;
    void SetChasisColor(engine::Color color) override;
    void SetWheel(int32_t wheel) override;
    void SetWheelColor(engine::Color color) override;
    void SetGlassColor(engine::Color color) override;
    void SetFrontClirrens(float value) override;
    void SetRearClirrens(float value) override;
    void SetFrontCamber(float value) override;
    void SetRearCamber(float value) override;
    void SetCarNumber(const std::string& text) override;
    void SetDoors(int32_t doors) override;
    void SetImprovements(int32_t improvement) override;

private:
    void UpdateCategories();
    // The option buttons of a list panel, filled from configs.
    void CreateBaseConfigs(const std::vector<const BaseConfig*>& configs, const std::function<void(int)>& clickDelegate,
                           int selectedIndex, int currentIndex, bool lockNextWhileUnlockPrev, int defaultIndex);
    void ShowColor(engine::Color current, void (GarageTuningUI::*setter)(engine::Color), float minAlpha);
    void ShowSliders(float front, float rear, void (GarageTuningUI::*setFront)(float),
                     void (GarageTuningUI::*setRear)(float), bool camber);
    void UpdateSliderNumbers();
    GUIGroup* OpenPanel() const;

    std::vector<engine::ListenerId> updatedIds_;
    bool sliderCamber_ = false;  // the open slider pair is camber (else ride height)
};

// The Apply button of a category panel, with its price and video marks.
class ServiceApplyButton : public engine::Component {
public:
    engine::Ref<GUIGroup> price;
    engine::Ref<engine::Text> text;
    engine::Ref<GUIGroup> ad;

    template <class F> void Fields(F&& f) {
        f("price", price);
        f("text", text);
        f("ad", ad);
    }

    engine::Button* button();
    void Awake() override;

private:
    engine::Ref<engine::Button> mButton;
};

// One option button of a list panel.
class ServiceButton : public engine::Component {
public:
    struct PriceConfig {
        engine::Ref<engine::RectTransform> ui;
        engine::Ref<engine::Text> text;
        template <class F> void Fields(F&& f) {
            f("ui", ui);
            f("text", text);
        }
    };

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    PriceConfig money, free, ad;
    engine::Ref<GUIGroup> locked;
    engine::Ref<engine::Text> lockedText;
    engine::Ref<engine::Text> nameText;  // optional: the option's name

    template <class F> void Fields(F&& f) {
        f("button", button);
        f("image", image);
        f("money", money);
        f("free", free);
        f("ad", ad);
        f("locked", locked);
        f("lockedText", lockedText);
        f("nameText", nameText);
    }
};
