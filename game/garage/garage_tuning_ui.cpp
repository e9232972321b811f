/*
 * Fills the tuning panels with controls for the current car and feeds the player's choices back to
 * it. A category button raises a static event; the controller opens that category, and the
 * category's update event runs the matching Show builder on the open panel. The controls call this
 * component's setters, whose base versions forward to the controller; the setters then refresh the
 * Apply button, the lists or the slider numbers from the controller's selection and the car's
 * state. Awake must have wired the builders and found the controller before a category is opened.
 */
#include "game/garage/garage_tuning_ui.h"

#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_event.h"
#include "game/garage/garage_controller.h"
#include "game/garage/garage_tuning_controller.h"
#include "game/tuning/tuning_controller.h"
#include "packages/colorpicker/color_picker.h"

ENGINE_COMPONENT(GarageTuningUI);
ENGINE_COMPONENT(ServiceApplyButton);
ENGINE_COMPONENT(ServiceButton);
ENGINE_BIND_METHOD(GarageTuningUI, OnStartTuning);
ENGINE_BIND_METHOD(GarageTuningUI, OnExitTuning);
ENGINE_BIND_METHOD(GarageTuningUI, OnApplyPressed);
ENGINE_BIND_METHOD(GarageTuningUI, OnChangedApplied);
ENGINE_BIND_METHOD(GarageTuningUI, OnExitCategoryPressed);
ENGINE_BIND_METHOD(GarageTuningUI, OnRevertPressed);
ENGINE_BIND_METHOD(GarageTuningUI, ShowPreloader);
ENGINE_BIND_POINTER_METHOD(GarageTuningUI, OnDrag);

engine::Event<GarageTuningUI::Category*> GarageTuningUI::Category::onCategoryChanged;

namespace {

constexpr const char* LOG = "garage";

// Skips the call when the object's own flag already matches, so rebuilding a list does not toggle
// marks that stay the same.
void SetObjectActive(engine::Component* component, bool active) {
    if (component && component->gameObject().activeSelf() != active) component->gameObject().SetActive(active);
}

std::string Digits(int32_t value) { return std::to_string(value); }

// A number with "." as the decimal separator and the given decimals, whatever the system locale.
std::string Fixed(float value, int decimals) {
    // snprintf cuts longer text at 31 characters plus the terminator, so the buffer size limits
    // the result.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    std::string text(buffer);
    // A locale with a decimal comma would give "7,5"; the loop turns it into "7.5".
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

// The pointers lead into the car's own option vectors, so they hold only while those vectors are
// unchanged; CreateBaseConfigs reads them during the build and keeps none in its click listeners.
// Collecting base pointers lets one builder serve lists of different option types.
template <class T>
std::vector<const BaseConfig*> Pointers(const std::vector<T>& options) {
    std::vector<const BaseConfig*> out;
    out.reserve(options.size());
    for (const T& option : options) out.push_back(&option);
    return out;
}

}  // namespace

// ---- Category ------------------------------------------------------------------------------------

void GarageTuningUI::Category::Initialize() {
    if (button) {
        // The button only announces the category; the controller listens to the event and does the
        // opening. The listener keeps a raw pointer to this category, so it must not stay on the
        // button longer than the menu exists.
        button->onClick.Add([this] { onCategoryChanged.Invoke(this); });
    }
    // Panels start switched off; the controller shows one through SetVisible when its category
    // opens.
    if (ui) ui->gameObject().SetActive(false);
}

void GarageTuningUI::Category::SetVisible(bool visible) {
    if (ui) ui->SetVisible(visible);
}

// ---- the menu ------------------------------------------------------------------------------------

std::vector<GarageTuningUI::Category*> GarageTuningUI::AllCategories() {
    // The addresses point at members of this component, so they are valid only while it lives.
    // CategoryOf, Awake and OnDestroy all walk this list, so a new category has to be added here
    // to be found, initialised and released.
    return {&defaultCategory, &chasisMaterial, &chasisColor, &wheels, &wheelsColor, &clirrens,
            &camber, &number, &glassColor, &doors, &improvements};
}

GarageTuningUI::Category* GarageTuningUI::CategoryOf(CategoryType type) {
    for (Category* c : AllCategories())
        if (c->type == type) return c;
    return nullptr;
}

TuningController* GarageTuningUI::car() const { return mainController ? mainController->car() : nullptr; }

void GarageTuningUI::Awake() {
    for (Category* c : AllCategories()) c->Initialize();
    // Pairs each category with the function that fills its panel. defaultCategory is absent, so
    // opening it builds no controls.
    const std::pair<Category*, void (GarageTuningUI::*)()> builders[] = {
        {&chasisMaterial, &GarageTuningUI::ShowChasisMaterials}, {&chasisColor, &GarageTuningUI::ShowChasisColor},
        {&wheels, &GarageTuningUI::ShowWheels},                  {&wheelsColor, &GarageTuningUI::ShowWheelsColor},
        {&clirrens, &GarageTuningUI::ShowClirrens},              {&camber, &GarageTuningUI::ShowCamber},
        {&number, &GarageTuningUI::ShowCarNumber},               {&glassColor, &GarageTuningUI::ShowGlassColor},
        {&doors, &GarageTuningUI::ShowDoors},                    {&improvements, &GarageTuningUI::ShowImprovements},
    };
    for (auto [category, builder] : builders)
        category->onCategoryUpdated.Add([self = engine::Ref<GarageTuningUI>(this), builder] {
            if (self) (self.Get()->*builder)();
        });
    if (auto* found = engine::FindObjectOfType<GarageTuningController>(true)) {
        mainController = engine::Ref<GarageTuningController>(found);
        // From here on the base setters forward to the controller, which passes the change to the
        // car and records the selection.
        SetPassBehaviour(engine::Ref<TuningBehaviour>(found));
    } else {
        engine::Log::Warning(LOG, "No GarageTuningController in the scene: changes reach no car");
    }
}

void GarageTuningUI::OnDestroy() {
    // The category buttons' listeners point into this component.
    for (Category* c : AllCategories())
        if (c->button) c->button->onClick.RemoveAllListeners();
}

void GarageTuningUI::OnStartTuning() {
    // Opening the default category first clears a leftover selection and reverts the car, so the
    // menu starts from the saved look.
    if (mainController) mainController->OnCategoryChanged(&defaultCategory);
    for (auto& g : showUI)
        if (g) g->Show();
    for (auto& g : hideUI)
        if (g) g->Hide();
    TuningController* c = car();
    // Without a car or a configuration the category buttons keep the visibility they had.
    if (!c || !c->config) return;
    const TuningConfig& config = *c->config;
    auto offer = [](Category& category, bool offered) {
        if (category.button) SetObjectActive(category.button.Get(), offered);
    };
    // List categories need both the feature flag and at least one option: with the flag set and an
    // empty list the button is still hidden. Colours, sliders and the plate need the flag alone.
    offer(chasisMaterial, config.chasisMaterial && !config.chasisMaterialConfigs.empty());
    offer(chasisColor, config.chasisColor);
    offer(wheels, config.wheels && !config.wheelConfigs().empty());
    offer(wheelsColor, config.wheelColor);
    offer(clirrens, config.clirrens);
    offer(camber, config.wheelCamber);
    offer(glassColor, config.glassColor);
    offer(number, config.carNumber);
    offer(doors, config.doors && !config.doorConfigs.empty());
    // A car without improvement options has nothing to offer there either.
    offer(improvements, config.improvements && !config.improvementConfigs.empty());
}

void GarageTuningUI::OnExitTuning() {
    // Leaving works only from the Customization state; in another state, or without a garage,
    // nothing is closed or reverted.
    GarageController* garage = engine::FindObjectOfType<GarageController>();
    if (!garage || garage->CurrentState() != GarageController::MenuState::Customization) return;
    // A null category closes the open panel and reverts an unapplied preview before the garage
    // state changes.
    if (mainController) mainController->OnCategoryChanged(nullptr);
    for (auto& g : showUI)
        if (g) g->Hide();
    for (auto& g : hideUI)
        if (g) g->Show();
    garage->SetCurrentState(GarageController::MenuState::Garage);
}

// Gives null when there is no controller, no open category or no panel on it, and the builders
// then do nothing. They fill whichever panel is open, so a builder must run while its own category
// is the open one.
GUIGroup* GarageTuningUI::OpenPanel() const {
    if (!mainController) return nullptr;
    Category* open = mainController->activeCategory();
    return open && open->ui ? open->ui.Get() : nullptr;
}

void GarageTuningUI::UpdateCategory() {
    // Dropped first, so a panel without an Apply button does not leave the previous panel's button
    // in use.
    applyButton = {};
    if (GUIGroup* panel = OpenPanel())
        if (auto* found = panel->gameObject().GetComponentInChildren<ServiceApplyButton>(false))
            applyButton = engine::Ref<ServiceApplyButton>(found);
    UpdateCategories();
    UpdateServiceButton();
}

// Makes a colour button unpressable when the car's current material or wheel cannot be coloured.
// It runs through UpdateCategory, so when a category opens or after an unlock, not on each preview
// click.
void GarageTuningUI::UpdateCategories() {
    TuningController* c = car();
    if (!c || !c->config) return;
    const TuningConfig& config = *c->config;
    const TuningState& state = c->currentState();
    if (chasisColor.button) {
        // Colouring stays allowed when the feature is off or the index is outside the list, for
        // example -1, since no option is there to forbid it.
        bool colorable = true;
        if (config.chasisMaterial && state.chasisMaterial >= 0 &&
            static_cast<size_t>(state.chasisMaterial) < config.chasisMaterialConfigs.size())
            colorable = config.chasisMaterialConfigs[static_cast<size_t>(state.chasisMaterial)].colorable;
        chasisColor.button->SetInteractable(colorable);
    }
    if (wheelsColor.button) {
        bool colorable = true;
        const auto& wheelOptions = config.wheelConfigs();
        if (config.wheels && state.wheel >= 0 && static_cast<size_t>(state.wheel) < wheelOptions.size())
            colorable = wheelOptions[static_cast<size_t>(state.wheel)].colorable;
        wheelsColor.button->SetInteractable(colorable);
    }
}

// Reads the controller's selection, so it has to run after that selection changes.
void GarageTuningUI::UpdateServiceButton() {
    ServiceApplyButton* apply = applyButton.Get();
    if (!apply) return;
    const BaseConfig* pending = mainController ? mainController->selectedConfig() : nullptr;
    TuningController* c = car();
    const bool needsUnlock = pending && c && OptionNeedsUnlock(*c, *pending);
    // A locked option still leaves the button pressable, because pressing it is what starts the
    // purchase or the video. needsUnlock is false without a selection, which keeps the two marks
    // below from reading a null option.
    if (engine::Button* button = apply->button()) button->SetInteractable(pending != nullptr);
    if (apply->ad) SetObjectActive(apply->ad.Get(), needsUnlock && pending->primaryLock == LockType::AD);
    if (apply->price) SetObjectActive(apply->price.Get(), needsUnlock && pending->primaryLock == LockType::MONEY);
    if (pending && apply->text) apply->text->text = Digits(pending->price);
}

void GarageTuningUI::OnApplyPressed() {
    if (mainController) mainController->ApplyChanges();
}

void GarageTuningUI::OnExitCategoryPressed() {
    if (mainController) mainController->OnCategoryChanged(&defaultCategory);
}

void GarageTuningUI::OnRevertPressed() {
    if (!mainController) return;
    // With no category open, null is passed on and the car is reverted all the same.
    Category* open = mainController->activeCategory();
    // Re-opening the category reverts the car and rebuilds the controls from the saved look.
    mainController->OnCategoryChanged(open);
}

void GarageTuningUI::OnDrag(engine::PointerEventData& data) {
    if (mainController && mainController->car()) mainController->OnRotateCamera(data);
}

void GarageTuningUI::ShowPreloader() {
    if (preloader) preloader->Show();
}

// ---- option lists --------------------------------------------------------------------------------

void GarageTuningUI::CreateBaseConfigs(const std::vector<const BaseConfig*>& configs,
                                       const std::function<void(int)>& clickDelegate, int selectedIndex,
                                       int currentIndex, bool lockNextWhileUnlockPrev, int defaultIndex) {
    // Reuses the buttons already in the panel and creates none: with eight buttons and five
    // options, buttons 0 to 4 are filled and 5 to 7 switched off. Options beyond the last button
    // are not shown.
    GUIGroup* panel = OpenPanel();
    TuningController* c = car();
    if (!panel || !c) return;
    std::vector<ServiceButton*> buttons = panel->gameObject().GetComponentsInChildren<ServiceButton>(true);
    // The default test reads the index stored in the option record, while the tints and click
    // delegates below use the position in the list.
    auto unlocked = [&](const BaseConfig& option) {
        return (option.index == defaultIndex) || !OptionNeedsUnlock(*c, option);
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        ServiceButton& sb = *buttons[i];
        if (i >= configs.size()) {
            sb.gameObject().SetActive(false);
            continue;
        }
        // A shorter list may have switched this button off earlier, so it is switched on again
        // before it is filled.
        sb.gameObject().SetActive(true);
        const BaseConfig& option = *configs[i];
        const bool isUnlocked = unlocked(option);
        // The first option has no predecessor and counts as following an unlocked one. With
        // lockNextWhileUnlockPrev set, option 3 could not be pressed until option 2 is unlocked;
        // the list builders below pass false, so locked options stay pressable and can be
        // previewed.
        const bool previousUnlocked = i == 0 || unlocked(*configs[i - 1]);
        const bool blocked = lockNextWhileUnlockPrev && !previousUnlocked;
        if (sb.locked) SetObjectActive(sb.locked.Get(), blocked);
        if (sb.button) sb.button->SetInteractable(!blocked);
        if (sb.lockedText) sb.lockedText->text.clear();
        if (sb.ad.ui) SetObjectActive(sb.ad.ui.Get(), !isUnlocked && option.primaryLock == LockType::AD);
        if (sb.money.ui) SetObjectActive(sb.money.ui.Get(), !isUnlocked && option.primaryLock == LockType::MONEY);
        // An option that has been unlocked gets the free mark whatever its lock type, and loses
        // the ad and money marks.
        if (sb.free.ui) SetObjectActive(sb.free.ui.Get(), option.primaryLock == LockType::NONE || isUnlocked);
        if (sb.money.text) sb.money.text->text = Digits(option.price);
        if (sb.image) {
            // An option without an icon leaves the button's present sprite in place, while the
            // tint is set either way.
            if (option.icon) sb.image->sprite = option.icon;
            sb.image->color = option.iconColor;
        }
        if (sb.nameText) sb.nameText->text = option.name;
        if (sb.button && sb.button->targetGraphic) {
            // The previewed option wins over the saved one. With selectedIndex 2 and currentIndex
            // 0, button 2 gets currentButttonColor, button 0 gets selectedButtonColor and the
            // others the default; when both are 2, button 2 gets currentButttonColor.
            const int index = static_cast<int>(i);
            sb.button->targetGraphic->color = index == selectedIndex  ? currentButttonColor
                                              : index == currentIndex ? selectedButtonColor
                                                                      : defaultButtonColor;
        }
        if (sb.button) {
            // A preview click rebuilds the list, so without clearing, a button would gather one
            // more listener per rebuild and run its delegate several times.
            sb.button->onClick.RemoveAllListeners();
            const int index = static_cast<int>(i);
            // The delegate is captured by copy because the parameter is only a reference that may
            // end with this call. The delegates hold a bare this pointer, so self is tested before
            // one is run, and again afterwards because the delegate runs code outside this
            // listener.
            sb.button->onClick.Add([self = engine::Ref<GarageTuningUI>(this), clickDelegate, index] {
                if (!self) return;
                clickDelegate(index);
                if (self) self->UpdateServiceButton();
            });
        }
    }
}

// currentState() supplies the previewed index and savedState() the saved one, which gives the list
// its two tints. The other list builders follow the same pattern.
void GarageTuningUI::ShowChasisMaterials() {
    TuningController* c = car();
    if (!c || !c->config) return;
    CreateBaseConfigs(Pointers(c->config->chasisMaterialConfigs), [this](int i) { SetChasisMaterial(i); },
                      c->currentState().chasisMaterial, c->savedState().chasisMaterial, false,
                      c->config->defaultChasisMaterial);
}

void GarageTuningUI::ShowWheels() {
    TuningController* c = car();
    if (!c || !c->config) return;
    CreateBaseConfigs(Pointers(c->config->wheelConfigs()), [this](int i) { SetWheel(i); }, c->currentState().wheel,
                      c->savedState().wheel, false, c->config->defaultWheel);
}

void GarageTuningUI::ShowDoors() {
    TuningController* c = car();
    if (!c || !c->config) return;
    CreateBaseConfigs(Pointers(c->config->doorConfigs), [this](int i) { SetDoors(i); }, c->currentState().door,
                      c->savedState().door, false, c->config->defaultDoor);
}

// Improvements have no default option, so -1 is passed and the lock check alone decides which ones
// are free.
void GarageTuningUI::ShowImprovements() {
    TuningController* c = car();
    if (!c || !c->config) return;
    CreateBaseConfigs(Pointers(c->config->improvementConfigs), [this](int i) { SetImprovements(i); },
                      c->currentState().improvement, c->savedState().improvement, false, -1);
}

// ---- colours, sliders, plate ---------------------------------------------------------------------

void GarageTuningUI::ShowColor(engine::Color current, void (GarageTuningUI::*setter)(engine::Color), float minAlpha) {
    GUIGroup* panel = OpenPanel();
    if (!panel) return;
    auto* picker = panel->gameObject().GetComponentInChildren<colorpicker::ColorPicker>(false);
    if (!picker) return;
    // The old listener goes before the colour is written and the new one comes after it. Otherwise
    // showing the present colour could reach the setter, select the option and enable Apply
    // without a choice by the player.
    picker->onValueChanged.Clear();
    picker->minAlpha = minAlpha;
    picker->SetCurrentColor(current);
    picker->onValueChanged.Add([self = engine::Ref<GarageTuningUI>(this), setter](engine::Color color) {
        if (self) (self.Get()->*setter)(color);
    });
}

void GarageTuningUI::ShowChasisColor() {
    if (TuningController* c = car()) ShowColor(c->currentState().chasisColor, &GarageTuningUI::SetChasisColor, 0);
}

void GarageTuningUI::ShowWheelsColor() {
    if (TuningController* c = car()) ShowColor(c->currentState().wheelColor, &GarageTuningUI::SetWheelColor, 0);
}

void GarageTuningUI::ShowGlassColor() {
    // Glass tint keeps some see-through: fully opaque glass would hide the cabin, fully clear
    // glass would show no tint, both of which a player can still pick with the alpha strip's
    // ends; nothing below the picker's own minimum.
    if (TuningController* c = car()) ShowColor(c->currentState().glassColor, &GarageTuningUI::SetGlassColor, 0);
}

void GarageTuningUI::ShowSliders(float front, float rear, void (GarageTuningUI::*setFront)(float),
                                 void (GarageTuningUI::*setRear)(float), bool isCamber) {
    GUIGroup* panel = OpenPanel();
    if (!panel) return;
    // The order in the panel decides the roles: the first slider is the front, the second the
    // rear. A missing one becomes an empty Ref, which both wire and UpdateSliderNumbers skip.
    std::vector<engine::Slider*> sliders = panel->gameObject().GetComponentsInChildren<engine::Slider>(false);
    frontSlider = sliders.size() > 0 ? engine::Ref<engine::Slider>(sliders[0]) : engine::Ref<engine::Slider>();
    rearSlider = sliders.size() > 1 ? engine::Ref<engine::Slider>(sliders[1]) : engine::Ref<engine::Slider>();
    // Has to be set before UpdateSliderNumbers runs, which uses it to choose between camber and
    // suspension values for the labels.
    sliderCamber_ = isCamber;
    auto wire = [this](engine::Ref<engine::Slider>& slider, float value, void (GarageTuningUI::*setter)(float)) {
        if (!slider) return;
        // Old listeners are removed before the value is written, so opening the panel does not
        // count as a change.
        slider->onValueChanged.RemoveAllListeners();
        slider->SetNormalizedValue(value, false);
        // The raw slider value is ignored in favour of the normalized position, so the setters do
        // not depend on the slider's range: on a slider from -5 to 5, a value of 0 is passed on as
        // 0.5.
        slider->onValueChanged.Add([self = engine::Ref<GarageTuningUI>(this), setter, s = slider](float) {
            if (self && s) (self.Get()->*setter)(s->normalizedValue());
        });
    };
    wire(frontSlider, front, setFront);
    wire(rearSlider, rear, setRear);
    UpdateSliderNumbers();
}

void GarageTuningUI::UpdateSliderNumbers() {
    TuningController* c = car();
    if (!c || !c->config) return;
    // A "Value" label beside each slider shows the physical value: centimetres of suspension
    // travel, degrees of camber.
    auto show = [&](const engine::Ref<engine::Slider>& slider, float position) {
        if (!slider) return;
        // The label is found by its object name, so renaming the child leaves the slider working
        // but its number no longer updated.
        engine::Transform* label = slider->transform().Find("Value");
        if (!label) return;
        auto* text = label->gameObject().GetComponent<engine::Text>();
        if (!text) return;
        // Suspension values are multiplied by 100 for display: a ValueAt result of 0.075 is shown
        // as "7.5 cm". Camber is shown unscaled.
        if (sliderCamber_) text->text = Fixed(c->config->camberConfig.ValueAt(position), 1) + "°";
        else text->text = Fixed(c->config->clirrensConfig.ValueAt(position) * 100.0f, 1) + " cm";
    };
    // The numbers come from the car's state, not from the sliders, so they show what the car holds
    // after a change.
    const TuningState& s = c->currentState();
    show(frontSlider, sliderCamber_ ? s.frontCamber : s.frontClirrens);
    show(rearSlider, sliderCamber_ ? s.rearCamber : s.rearClirrens);
}

void GarageTuningUI::ShowClirrens() {
    if (TuningController* c = car())
        ShowSliders(c->currentState().frontClirrens, c->currentState().rearClirrens, &GarageTuningUI::SetFrontClirrens,
                    &GarageTuningUI::SetRearClirrens, false);
}

void GarageTuningUI::ShowCamber() {
    if (TuningController* c = car())
        ShowSliders(c->currentState().frontCamber, c->currentState().rearCamber, &GarageTuningUI::SetFrontCamber,
                    &GarageTuningUI::SetRearCamber, true);
}

void GarageTuningUI::ShowCarNumber() {
    GUIGroup* panel = OpenPanel();
    TuningController* c = car();
    if (!panel || !c) return;
    auto* field = panel->gameObject().GetComponentInChildren<engine::InputField>(false);
    if (!field) return;
    // A limit of zero or less, or one above PLATE_MAX_LENGTH, becomes PLATE_MAX_LENGTH; a smaller
    // positive limit is kept.
    if (field->characterLimit <= 0 || field->characterLimit > PLATE_MAX_LENGTH) field->characterLimit = PLATE_MAX_LENGTH;
    field->SetTextWithoutNotify(c->currentState().carNumber);
    field->onValueChanged.RemoveAllListeners();
    field->onValueChanged.Add([self = engine::Ref<GarageTuningUI>(this)](std::string text) {
        if (self) self->SetCarNumber(text);
    });
}

// ---- setters -------------------------------------------------------------------------------------

void GarageTuningUI::SetChasisMaterial(int32_t material) {
    // The base call comes first because it makes the controller select the option that
    // UpdateServiceButton then reads. The list is rebuilt last so the tint moves to the previewed
    // material.
    TuningBehaviour::SetChasisMaterial(material);
    UpdateServiceButton();
    ShowChasisMaterials();
}

void GarageTuningUI::SetChasisColor(engine::Color color) {
    // The picker is not rebuilt here: it is where the colour came from and already shows it.
    TuningBehaviour::SetChasisColor(color);
    UpdateServiceButton();
}

void GarageTuningUI::SetWheel(int32_t wheel) {
    TuningBehaviour::SetWheel(wheel);
    UpdateServiceButton();
    ShowWheels();
}

void GarageTuningUI::SetWheelColor(engine::Color color) {
    TuningBehaviour::SetWheelColor(color);
    UpdateServiceButton();
}

void GarageTuningUI::SetGlassColor(engine::Color color) {
    TuningBehaviour::SetGlassColor(color);
    UpdateServiceButton();
}

void GarageTuningUI::SetFrontClirrens(float value) {
    // The change has to reach the car before UpdateSliderNumbers reads the state back, or the
    // label would show the previous value.
    TuningBehaviour::SetFrontClirrens(value);
    UpdateServiceButton();
    UpdateSliderNumbers();
}

void GarageTuningUI::SetRearClirrens(float value) {
    TuningBehaviour::SetRearClirrens(value);
    UpdateServiceButton();
    UpdateSliderNumbers();
}

void GarageTuningUI::SetFrontCamber(float value) {
    TuningBehaviour::SetFrontCamber(value);
    UpdateServiceButton();
    UpdateSliderNumbers();
}

void GarageTuningUI::SetRearCamber(float value) {
    TuningBehaviour::SetRearCamber(value);
    UpdateServiceButton();
    UpdateSliderNumbers();
}

void GarageTuningUI::SetCarNumber(const std::string& text) {
    TuningBehaviour::SetCarNumber(text);
    UpdateServiceButton();
}

void GarageTuningUI::SetDoors(int32_t doorKit) {
    TuningBehaviour::SetDoors(doorKit);
    UpdateServiceButton();
    ShowDoors();
}

void GarageTuningUI::SetImprovements(int32_t improvement) {
    TuningBehaviour::SetImprovements(improvement);
    UpdateServiceButton();
    // Rebuilt like every other list, so the previewed option's tint moves at once.
    ShowImprovements();
}

// ---- Apply button --------------------------------------------------------------------------------

engine::Button* ServiceApplyButton::button() {
    // Looked up on first use, so it does not matter whether Awake or UpdateServiceButton asks
    // first. A failed search is not remembered and is tried again on the next call.
    if (!mButton) {
        if (auto* own = GetComponent<engine::Button>()) mButton = engine::Ref<engine::Button>(own);
    }
    return mButton.Get();
}

void ServiceApplyButton::Awake() {
    auto* menu = GetComponentInParent<GarageTuningUI>(true);
    engine::Button* b = button();
    if (!menu || !b) return;
    // A press goes through the menu to the controller's ApplyChanges, so this component holds no
    // purchase logic. The listener keeps a Ref to the menu and does nothing once the menu is gone.
    b->onClick.Add([m = engine::Ref<GarageTuningUI>(menu)] {
        if (m) m->OnApplyPressed();
    });
}
