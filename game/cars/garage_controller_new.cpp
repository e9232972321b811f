/*
 * Runs the garage showroom and paints cars. GarageControllerNew tracks the shown and the selected
 * car; the buttons move these, and ShowCar and RefreshGui bring models and controls in line with
 * what Prefs holds. Colour choices go to the CarColor of the shown car, which paints its renderers
 * and stores its colour and locks. A locked colour waits in colorToUnlock_ behind a dialog until
 * UnlockColor applies it. Ownership and price go by position in cars, so reordering that list
 * shifts both.
 */
#include "game/cars/garage_controller_new.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ads_manager.h"
#include "packages/arrayprefs/array_prefs.h"
#include "packages/vehicle/car_ai_control.h"

ENGINE_COMPONENT(CarColor);
ENGINE_COMPONENT(GarageControllerNew);
ENGINE_BIND_METHOD(CarColor, SetColor);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnNext);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnPrev);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnBuy);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnSelect);
ENGINE_BIND_METHOD(GarageControllerNew, SetColor);
ENGINE_BIND_METHOD(GarageControllerNew, UnlockColor);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnFreeCoins);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnFreeCoinsOk);
ENGINE_BIND_METHOD(GarageControllerNew, OnBtnUnlockColorOk);
ENGINE_BIND_METHOD(GarageControllerNew, Reward);

namespace {

constexpr const char* LOG = "cars";

// Lets callers pass references that were never assigned: an empty one is skipped.
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Car 3 is stored as "Car3"; a missing key counts as not owned.
bool Owned(int32_t car) { return engine::Prefs::GetInt("Car" + std::to_string(car), 0) != 0; }

}  // namespace

// ---- CarColor ------------------------------------------------------------------------------------

void CarColor::OnEnable() {
    if (GetComponent<vehicle::CarAIControl>()) {
        carNum = -1;  // a computer-driven car keeps its authored paint
        return;
    }
    // A negative number marks a car with nothing stored, so it is left unpainted here.
    if (carNum < 0) return;
    if (isGarage) {
        // The larger of the two lists sets the size asked for: 6 buttons and 8 colours ask for 8
        // flags.
        const int size = static_cast<int>(std::max(buttons.size(), color.size()));
        colorsLocked_ = arrayprefs::ArrayPrefs::GetBoolArray(LocksKey(carNum), true, size);
        // Runs before the palette check, so the lock icons are right even when there is nothing to
        // paint.
        RefreshGui();
    }
    if (color.empty()) {
        engine::Log::WarningFormat(LOG, "Car {0} has an empty palette: nothing to paint", carNum);
        return;
    }
    const int32_t count = static_cast<int32_t>(color.size());
    const std::string key = ColorKey(carNum);
    // Without a stored colour one is drawn at random. SetColor below stores it, so the car keeps
    // that colour from then on.
    int32_t num = engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key, 0) : engine::Random::Range(0, count);
    if (num < 0 || num >= count) {
        engine::Log::WarningFormat(LOG, "Car {0}: colour {1} is not in its palette; using colour 0", carNum, num);
        num = 0;
    }
    SetColor(num);
}

bool CarColor::IsLocked(int32_t num) const {
    // A number without a flag counts as locked, which covers a flag list shorter than the palette.
    if (num < 0 || static_cast<size_t>(num) >= colorsLocked_.size()) return true;
    return colorsLocked_[static_cast<size_t>(num)];
}

// Paints the car and, for a numbered car, stores the choice. In the garage it also clears the
// colour's lock, so callers that must respect locks ask IsLocked first, as
// GarageControllerNew::SetColor does.
void CarColor::SetColor(int32_t num) {
    if (num < 0 || static_cast<size_t>(num) >= color.size()) {
        engine::Log::WarningFormat(LOG, "Car {0}: no colour {1} in its palette", carNum, num);
        return;
    }
    colorNum_ = num;
    for (auto& r : rend) {
        if (!r) continue;
        // A negative matIndex paints the renderer's single material; otherwise the slot of that
        // number is painted, and renderers with fewer slots are passed over.
        if (matIndex < 0) {
            if (auto m = r->material()) m->SetColor("_Color", color[static_cast<size_t>(num)]);
        } else {
            engine::MeshRenderer::MaterialList list = r->materials();
            if (static_cast<size_t>(matIndex) < list.size() && list[static_cast<size_t>(matIndex)])
                list[static_cast<size_t>(matIndex)]->SetColor("_Color", color[static_cast<size_t>(num)]);
        }
    }
    // Computer-driven cars, set to -1 in OnEnable, can be painted but must not write to the
    // player's stored colours.
    if (carNum < 0) return;
    if (isGarage) {
        // Grows the list just far enough: with 3 flags and colour 5 it becomes 6 long, and the
        // added flags 3 and 4 stay locked.
        if (colorsLocked_.size() <= static_cast<size_t>(num)) colorsLocked_.resize(static_cast<size_t>(num) + 1, true);
        colorsLocked_[static_cast<size_t>(num)] = false;
        arrayprefs::ArrayPrefs::SetBoolArray(LocksKey(carNum), colorsLocked_);
        RefreshGui();
    }
    engine::Prefs::SetInt(ColorKey(carNum), colorNum_);
}

void CarColor::RefreshGui() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        // The first child of a button is taken as its lock icon, so the scene must keep it in that
        // place.
        engine::Transform* icon = buttons[i]->transform().GetChild(0);
        if (icon) icon->gameObject().SetActive(IsLocked(static_cast<int32_t>(i)));
        if (auto* image = buttons[i]->GetComponent<engine::Image>(); image && i < color.size()) image->color = color[i];
    }
}

// ---- the showroom --------------------------------------------------------------------------------

void GarageControllerNew::Start() {
    // Cars 0 and 1 belong to the player from the start. Writing them before the check below means
    // the fallback to car 0 lands on an owned car.
    engine::Prefs::SetInt("Car0", 1);
    engine::Prefs::SetInt("Car1", 1);
    const int32_t count = static_cast<int32_t>(cars.size());
    int32_t selected = engine::Prefs::GetInt("SelectedCar", 0);
    if (selected < 0 || selected >= count || !Owned(selected)) {
        if (count > 0)
            engine::Log::WarningFormat(LOG, "The selected car {0} is not an owned showroom car; showing car 0", selected);
        // The stored choice is not rewritten, so RefreshGui offers the select button on car 0
        // until the player confirms it.
        selected = 0;
    }
    currentCarIndex_ = selectedCarIndex_ = selected;
    ShowCar();
}

void GarageControllerNew::OnBtnNext() {
    // Stops at the last car instead of wrapping: with 5 cars, index 4 goes no further.
    if (currentCarIndex_ + 1 >= static_cast<int32_t>(cars.size())) return;
    ++currentCarIndex_;
    ShowCar();
}

void GarageControllerNew::OnBtnPrev() {
    if (currentCarIndex_ <= 0) return;
    --currentCarIndex_;
    ShowCar();
}

void GarageControllerNew::ShowCar() {
    // Hiding every car first leaves just one visible, whichever was shown before or left active in
    // the scene.
    for (auto& car : cars) SetActive(car, false);
    const int32_t count = static_cast<int32_t>(cars.size());
    // With no cars there is no valid index for the line below.
    if (count == 0) return;
    SetActive(cars[static_cast<size_t>(currentCarIndex_)], true);
    SetActive(prevBtn, currentCarIndex_ != 0);
    SetActive(nextBtn, currentCarIndex_ + 1 != count);
    RefreshGui();
}

// Reads ownership and selection from Prefs each time rather than from the fields, so it can be
// called after any change to them. An owned car shows either the selected label or the select
// button, and an unowned one shows its price.
void GarageControllerNew::RefreshGui() {
    const int32_t i = currentCarIndex_;
    if (Owned(i)) {
        SetActive(buyBtn, false);
        SetActive(priceTxt, false);
        const bool selected = engine::Prefs::GetInt("SelectedCar", 0) == i;
        SetActive(selectTxt, selected);
        SetActive(selectBtn, !selected);
        return;
    }
    // A price list shorter than cars leaves the later cars without a buy button.
    const bool forSale = i >= 0 && static_cast<size_t>(i) < price.size();
    SetActive(buyBtn, forSale);
    if (priceTxt) {
        if (auto* text = priceTxt->GetComponent<engine::Text>())
            text->text = forSale ? "Price :   " + std::to_string(price[static_cast<size_t>(i)]) : "Not for sale";
    }
    SetActive(priceTxt, true);
    SetActive(selectTxt, false);
    SetActive(selectBtn, false);
}

void GarageControllerNew::OnBtnBuy() {
    const int32_t i = currentCarIndex_;
    // The Owned test keeps a second press from charging twice for the same car.
    if (!money || i < 0 || static_cast<size_t>(i) >= price.size() || Owned(i)) return;
    const int32_t cost = price[static_cast<size_t>(i)];
    if (PlayerMoneyNew::GetMoney() < cost) return;
    // Paid and owned together, in one change of the store: never the money gone without the car.
    {
        engine::PrefsTransaction purchase;
        money->AddMoney(-cost);
        engine::Prefs::SetInt("Car" + std::to_string(i), 1);
        // The event and the selection further down are reached only once the purchase is stored.
        if (!purchase.Commit()) {
            engine::Log::WarningFormat(LOG, "Car {0} could not be bought: the purchase was not stored", i);
            RefreshGui();
            return;
        }
    }
    engine::Analytics::CustomEvent("Player Buy Car" + std::to_string(i));
    // A bought car is selected at once, which also redraws the controls. This must follow the
    // commit, because OnBtnSelect ignores a car that is not owned.
    OnBtnSelect();
}

void GarageControllerNew::OnBtnSelect() {
    if (!Owned(currentCarIndex_)) return;
    selectedCarIndex_ = currentCarIndex_;
    engine::Prefs::SetInt("SelectedCar", selectedCarIndex_);
    engine::Analytics::CustomEvent("Player Select Car" + std::to_string(selectedCarIndex_));
    RefreshGui();
}

// Gives null for an index out of range, an empty slot or a car without a CarColor, so callers test
// it.
CarColor* GarageControllerNew::CurrentColor() const {
    if (currentCarIndex_ < 0 || static_cast<size_t>(currentCarIndex_) >= cars.size()) return nullptr;
    const auto& car = cars[static_cast<size_t>(currentCarIndex_)];
    return car ? car->GetComponent<CarColor>() : nullptr;
}

void GarageControllerNew::SetColor(int num) {
    CarColor* paint = CurrentColor();
    if (!paint) return;
    // Must come before the lock test: IsLocked answers true for numbers out of range, and the
    // unlock dialog would open for a colour that does not exist.
    if (num < 0 || static_cast<size_t>(num) >= paint->color.size()) {
        engine::Log::WarningFormat(LOG, "No colour {0} on this car", num);
        return;
    }
    // The lock is read from the stored flags, not from whether an icon happens to show.
    if (!paint->IsLocked(num)) {
        paint->SetColor(num);
        return;
    }
    // Kept until UnlockColor, which takes no argument and reads the number from here.
    colorToUnlock_ = num;
    SetActive(dialogUnlockColor, true);
}

void GarageControllerNew::UnlockColor() {
    // CarColor::SetColor does the unlocking, and only on a car with isGarage set. The dialog
    // closes even when the shown car has no paint.
    if (CarColor* paint = CurrentColor()) paint->SetColor(colorToUnlock_);
    SetActive(dialogUnlockColor, false);
}

void GarageControllerNew::OnBtnFreeCoinsOk() {
    // Only asks for the advert; the coins are added by Reward. Without an ads manager the press
    // does nothing.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdsReward(0);
}

void GarageControllerNew::OnBtnUnlockColorOk() {
    // Passes its own reward kind, where the free coins request passes 0.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdsReward(COLOR_REWARD_KIND);
}

void GarageControllerNew::Reward() {
    // Each call adds the full 10000; with money unset nothing is added.
    if (money) money->AddMoney(10000);
}
