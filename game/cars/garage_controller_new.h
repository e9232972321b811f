#pragma once
// The showroom: a row of car models the player pages through, buys with in-game money, selects,
// and paints from a palette whose locked colours a rewarded video unlocks. Its records are kept by
// car number in the preferences store, apart from the car catalogue:
//   "Car<n>"            1 = owned ("Car0" and "Car1" always)
//   "SelectedCar"       the selected car number
//   "CarColor<n>"       the car's colour number
//   "CarColorsLocked<n>" the car's palette lock flags (a bool array)
//
// Every index read from the store or from content is held to what exists: a selected car beyond
// the models, prices shorter than the cars (such a car is not for sale), colour numbers beyond
// the palette, lock flags shorter than the palette (missing flags read as locked), an empty
// palette (nothing painted). Each showroom video pays what its button promises: the free-coins
// video the free coins, the colour video the colour.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/player_money_new.h"

class CarColor : public engine::Component {
public:
    bool isGarage = false;
    int32_t carNum = 0;
    std::vector<engine::Color> color;
    std::vector<engine::Ref<engine::Button>> buttons;  // one per colour; first child: lock icon
    std::vector<engine::Ref<engine::MeshRenderer>> rend;
    int32_t matIndex = -1;

    template <class F> void Fields(F&& f) {
        f("isGarage", isGarage);
        f("carNum", carNum);
        f("color", color);
        f("buttons", buttons);
        f("rend", rend);
        f("matIndex", matIndex);
    }

    void OnEnable() override;
    void SetColor(int32_t num);
    int32_t ColorNum() const { return colorNum_; }
    // Whether the colour is locked, by the stored flags (out of range: locked).
    bool IsLocked(int32_t num) const;

    static std::string ColorKey(int32_t carNum) { return "CarColor" + std::to_string(carNum); }
    static std::string LocksKey(int32_t carNum) { return "CarColorsLocked" + std::to_string(carNum); }

private:
    void RefreshGui();
    int32_t colorNum_ = 0;
    std::vector<bool> colorsLocked_;
};

class GarageControllerNew : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> cars;
    std::vector<int32_t> price;
    engine::Ref<engine::SceneObject> prevBtn, nextBtn, buyBtn, selectBtn, selectTxt, priceTxt, dialogUnlockColor;
    engine::Ref<PlayerMoneyNew> money;

    template <class F> void Fields(F&& f) {
        f("cars", cars);
        f("price", price);
        f("prevBtn", prevBtn);
        f("nextBtn", nextBtn);
        f("buyBtn", buyBtn);
        f("selectBtn", selectBtn);
        f("selectTxt", selectTxt);
        f("priceTxt", priceTxt);
        f("dialogUnlockColor", dialogUnlockColor);
        f("money", money);
    }

    // The reward kind of the colour video (routed to UnlockColor); free coins use kind 0.
    static constexpr int COLOR_REWARD_KIND = 2;

    void Start() override;
    void OnBtnNext();
    void OnBtnPrev();
    void OnBtnBuy();
    void OnBtnSelect();
    void SetColor(int num);
    void UnlockColor();
    void OnBtnFreeCoins() {}
    void OnBtnFreeCoinsOk();
    void OnBtnUnlockColorOk();
    void Reward();

    int32_t CurrentCarIndex() const { return currentCarIndex_; }

private:
    void ShowCar();
    void RefreshGui();
    CarColor* CurrentColor() const;

    int32_t currentCarIndex_ = 0;
    int32_t selectedCarIndex_ = 0;
    int32_t colorToUnlock_ = 0;
};
