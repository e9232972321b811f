#pragma once
// The option records of the tuning garage: what an option costs, how it is locked, the picture
// on its button and the data that applies it to the car model. They are authored inside each
// car's tuning configuration and in shared wheel sets. Whether an option is unlocked for a car is
// not kept here: the car's tuning controller records that per car.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/content_fields.h"
#include "engine/content/scene_file.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "game/tuning/buyable_item.h"
#include "game/tuning/selectable_item.h"

class BaseConfig : public IBuyableItem {
public:
    std::string category;              // the category the car's unlocked options are kept under
    int32_t index = 0;                 // the option within its category; unique per car
    bool localized = false;
    std::string name;
    ::LockType primaryLock = ::LockType::NONE;
    ::LockType secondaryLock = ::LockType::NONE;  // authored only; see SecondaryUnlocked
    int32_t price = 1000;              // in-game money
    std::string missionId;
    std::shared_ptr<engine::Sprite> icon;  // picture on the option's button
    engine::Color iconColor = engine::Color::White();
    bool lockedAlways = false;         // never recorded as unlocked

    template <class F> void Fields(F&& f) {
        f("category", category);
        f("index", index);
        f("localized", localized);
        f("name", name);
        f("primaryLock", primaryLock);
        f("secondaryLock", secondaryLock);
        f("price", price);
        f("missionId", missionId);
        f("icon", icon);
        f("iconColor", iconColor);
        f("lockedAlways", lockedAlways);
    }

    // Run-time flags, never stored. The tuning menu marks the option its car names as default
    // (a default option always counts as unlocked); the garage marks an option locked just
    // before it tries to buy it.
    bool IsDefaultConfig() const { return isDefaultConfig_; }
    void SetIsDefaultConfig(bool value) { isDefaultConfig_ = value; }
    void SetLocked(bool value) { locked_ = value; }

    // No secondary lock is ever enforced.
    bool SecondaryUnlocked() const { return true; }

    int32_t Cost() const override { return price; }
    bool Locked() const override { return locked_; }
    ::LockType LockType() const override { return primaryLock; }
    // Unlocking an option is recorded per car by its tuning controller, so the record itself
    // has nothing to change.
    void Unlock() override {}

private:
    bool isDefaultConfig_ = false;
    bool locked_ = false;
};

// One tier of a performance part: amounts added to the car's base values.
class PerformanceConfig : public BaseConfig {
public:
    float engineTorque = 0;
    float maxSpeed = 0;
    float engineInertia = 0;
    float maxSoundPitch = 0;
    float brakeTorque = 0;
    bool useExhaustFlame = false;

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("engineTorque", engineTorque);
        f("maxSpeed", maxSpeed);
        f("engineInertia", engineInertia);
        f("maxSoundPitch", maxSoundPitch);
        f("brakeTorque", brakeTorque);
        f("useExhaustFlame", useExhaustFlame);
    }

    // A fresh tier holding this tier's five amounts minus other's (the exhaust flag stays off).
    PerformanceConfig Diff(const PerformanceConfig& other) const;
};

class ExhaustConfig : public PerformanceConfig {};

class TurboConfig : public PerformanceConfig {
public:
    bool useTurbo = false;

    template <class F> void Fields(F&& f) {
        PerformanceConfig::Fields(f);
        f("useTurbo", useTurbo);
    }
};

class GearBoxConfig : public PerformanceConfig {
public:
    int32_t totalGears = 5;
    float gearShiftingDelay = 0.25f;     // seconds
    float gearShiftingTreshold = 0.9f;   // fraction of the maximum revs

    template <class F> void Fields(F&& f) {
        PerformanceConfig::Fields(f);
        f("totalGears", totalGears);
        f("gearShiftingDelay", gearShiftingDelay);
        f("gearShiftingTreshold", gearShiftingTreshold);
    }
};

class WeightReductionConfig : public PerformanceConfig {
public:
    int32_t weightReduction = 0;

    template <class F> void Fields(F&& f) {
        PerformanceConfig::Fields(f);
        f("weightReduction", weightReduction);
    }
};

// A door kit: how the front doors open when touched.
class DoorsConfig : public BaseConfig {
public:
    int32_t partsMask = 1;
    bool rotate = false;
    bool move = false;
    engine::Vector3 position{};  // added to the door's local position when open
    engine::Vector3 rotation{};  // Euler degrees added to the door's local rotation when open

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("partsMask", partsMask);
        f("rotate", rotate);
        f("move", move);
        f("position", position);
        f("rotation", rotation);
    }
};

class ColorConfig : public BaseConfig {
public:
    engine::Color color = engine::Color::White();

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("color", color);
    }
};

// A body material.
class MaterialConfig : public BaseConfig, public ISelectableItem<int32_t> {
public:
    std::shared_ptr<engine::Material> material;
    bool colorable = false;  // whether the body colour may tint it

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("material", material);
        f("colorable", colorable);
    }

    int32_t ID() const override { return index; }
    std::string Name() const override { return {}; }
    std::shared_ptr<engine::Sprite> Sprite() const override { return icon; }
};

// A model attached to the car: a wheel model under each wheel, or an improvement model under
// the improvements container.
class PrefabConfig : public BaseConfig {
public:
    std::shared_ptr<engine::ObjectTemplate> prefab;
    engine::Vector3 positionOffset{};
    engine::Vector3 rotationOffset{};  // Euler degrees
    float scale = 1;
    bool colorable = true;  // whether the wheel colour may tint it

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("prefab", prefab);
        f("positionOffset", positionOffset);
        f("rotationOffset", rotationOffset);
        f("scale", scale);
        f("colorable", colorable);
    }
};

// Ride height and camber are held in the tuning state as a position 0..1 within an authored
// range [min, max]; the physical value is min + (max - min) * position. The position of a
// physical value is clamped to 0..1, and 0 for an empty range.
inline float SliderValueAt(float min, float max, float position) { return min + (max - min) * position; }
inline float SliderPositionOf(float min, float max, float value) {
    return engine::Mathf::InverseLerp(min, max, value);
}

// Ride height: the suspension distance at slider positions 0 and 1.
class ClirrensConfig : public BaseConfig {
public:
    float min = 0.05f;
    float max = 0.5f;

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("min", min);
        f("max", max);
    }

    float ValueAt(float position) const { return SliderValueAt(min, max, position); }
    float PositionOf(float distance) const { return SliderPositionOf(min, max, distance); }
};

// Camber: the wheel camber angle in degrees at slider positions 0 and 1.
class WheelCamberConfig : public BaseConfig {
public:
    float min = -5.0f;
    float max = 2.0f;

    template <class F> void Fields(F&& f) {
        BaseConfig::Fields(f);
        f("min", min);
        f("max", max);
    }

    float ValueAt(float position) const { return SliderValueAt(min, max, position); }
    float PositionOf(float angle) const { return SliderPositionOf(min, max, angle); }
};
