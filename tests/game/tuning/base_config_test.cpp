/*
 * Checks the tuning option records: their default values, the interfaces they are read through,
 * the subtraction of performance figures and their JSON form. Most tests build a record in memory
 * and compare its fields or its written text. The last one goes through the asset loader instead,
 * with files written to a temporary content folder before the load.
 */
#include "game/tuning/base_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/json/json.h"
#include "game/tuning/wheels_config.h"
#include "tests/game/tuning/temp_content.h"

namespace {

TEST(BaseConfig, FreshOptionIsFreeAtTheDefaultPriceAndUnlockChangesNothing) {
    BaseConfig option;
    EXPECT_EQ(option.Cost(), 1000);
    EXPECT_EQ(option.LockType(), LockType::NONE);
    EXPECT_EQ(option.iconColor, engine::Color::White());
    EXPECT_TRUE(option.SecondaryUnlocked());
    EXPECT_FALSE(option.Locked());

    option.primaryLock = LockType::AD;
    option.price = 250;
    option.SetLocked(true);
    // The whole record is compared as text before and after Unlock, so a change to any written
    // field would show, not just to the lock.
    const std::string before = engine::Json::Write(option);
    IBuyableItem& item = option;
    item.Unlock();
    EXPECT_EQ(engine::Json::Write(option), before);
    EXPECT_TRUE(item.Locked());  // keeps what was last set
    EXPECT_EQ(item.Cost(), 250);
    EXPECT_EQ(item.LockType(), LockType::AD);
}

// The position runs from 0 to 1 and maps to a range of each type's own. Clirrens goes from 0.05 to
// 0.5, and camber from -5 to 2, so its range crosses zero.
TEST(BaseConfig, DerivedDefaultsAndSliderRanges) {
    EXPECT_TRUE(PrefabConfig().colorable);
    EXPECT_FALSE(MaterialConfig().colorable);
    GearBoxConfig gearbox;
    EXPECT_EQ(gearbox.totalGears, 5);
    EXPECT_FLOAT_EQ(gearbox.gearShiftingDelay, 0.25f);

    ClirrensConfig clirrens;
    EXPECT_FLOAT_EQ(clirrens.ValueAt(0), 0.05f);
    EXPECT_FLOAT_EQ(clirrens.ValueAt(1), 0.5f);
    WheelCamberConfig camber;
    EXPECT_FLOAT_EQ(camber.ValueAt(0), -5.0f);
    EXPECT_FLOAT_EQ(camber.ValueAt(1), 2.0f);

    MaterialConfig material;
    material.index = 4;
    // Read through the interface: the ID is the record's index, and the name stays empty until one
    // is set.
    const ISelectableItem<int32_t>& selectable = material;
    EXPECT_EQ(selectable.ID(), 4);
    EXPECT_EQ(selectable.Name(), "");
}

TEST(BaseConfig, DiffSubtractsTheFiveAmounts) {
    PerformanceConfig a;
    a.engineTorque = 50;
    a.maxSpeed = 20;
    a.engineInertia = 0.5f;
    a.maxSoundPitch = 0.25f;
    a.brakeTorque = 300;
    a.useExhaustFlame = true;
    a.price = 7;

    // Subtracting a record from itself must leave zero in each of the five amounts.
    PerformanceConfig same = a.Diff(a);
    EXPECT_EQ(same.engineTorque, 0);
    EXPECT_EQ(same.maxSpeed, 0);
    EXPECT_EQ(same.engineInertia, 0);
    EXPECT_EQ(same.maxSoundPitch, 0);
    EXPECT_EQ(same.brakeTorque, 0);

    // The fields not set here keep their default of 0, so inertia and sound pitch come out of the
    // subtraction unchanged.
    PerformanceConfig b;
    b.engineTorque = 10;
    b.maxSpeed = 25;
    b.brakeTorque = 100;
    // The argument is subtracted from the object: 50 - 10 gives 40. A lower figure gives a
    // negative result, 20 - 25 = -5, and is not clamped to 0.
    PerformanceConfig d = a.Diff(b);
    EXPECT_EQ(d.engineTorque, 40);
    EXPECT_EQ(d.maxSpeed, -5);
    EXPECT_EQ(d.engineInertia, 0.5f);
    EXPECT_EQ(d.maxSoundPitch, 0.25f);
    EXPECT_EQ(d.brakeTorque, 200);
    EXPECT_FALSE(d.useExhaustFlame);
    EXPECT_EQ(d.price, 1000);  // a fresh record otherwise
}

TEST(BaseConfig, JsonFormPutsTheBaseFieldsFirst) {
    TurboConfig turbo;
    turbo.category = "turbo";
    turbo.index = 2;
    turbo.useTurbo = true;
    // An exact text comparison, so the order of fields matters as well as their values: base
    // option fields, then performance fields, then the turbo's own. Lock types are written as
    // numbers.
    EXPECT_EQ(engine::Json::Write(turbo),
              R"({"category":"turbo","index":2,"localized":false,"name":"","primaryLock":0,"secondaryLock":0,)"
              R"("price":1000,"missionId":"","icon":null,"iconColor":{"r":1,"g":1,"b":1,"a":1},)"
              R"("lockedAlways":false,"engineTorque":0,"maxSpeed":0,"engineInertia":0,"maxSoundPitch":0,)"
              R"("brakeTorque":0,"useExhaustFlame":false,"useTurbo":true})");

    // Reading accepts a partial object. The number 1 becomes LockType::MONEY, and fields missing
    // from the text keep the values of a fresh record.
    auto read = engine::Json::Read<DoorsConfig>(R"({"primaryLock":1,"move":true,"position":{"x":0.5,"y":0,"z":0}})");
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->LockType(), LockType::MONEY);
    EXPECT_TRUE(read.record->move);
    EXPECT_EQ(read.record->position, engine::Vector3(0.5f, 0, 0));
    EXPECT_EQ(read.record->partsMask, 1);  // absent: the default
}

TEST(BaseConfig, WheelSetLoadsAsADataAssetWithItsModels) {
    // Must exist before the load, because it points the content root at its own folder. The set
    // names the template by path, and both files are in place when the set is loaded.
    camber::testing::TempContent content;
    content.Write("templates/Rim", R"({"objects": [{"id": "rim", "name": "Rim"}]})");
    content.Write("wheels/Sport", R"({"type": "WheelsConfig", "fields": {"wheels": [
        {"index": 0}, {"index": 1, "prefab": {"asset": "templates/Rim"}, "scale": 1.5, "colorable": false}]}})");
    auto set = engine::Assets::Load<WheelsConfig>("wheels/Sport");
    ASSERT_TRUE(set);
    // Guards the indexing below. The first wheel names no prefab and its reference stays empty;
    // the second one resolves to the template's root object.
    ASSERT_EQ(set->wheels.size(), 2u);
    EXPECT_FALSE(set->wheels[0].prefab);
    ASSERT_TRUE(set->wheels[1].prefab);
    EXPECT_EQ(set->wheels[1].prefab->root()->name(), "Rim");
    EXPECT_FLOAT_EQ(set->wheels[1].scale, 1.5f);
    EXPECT_FALSE(set->wheels[1].colorable);
}

}  // namespace
