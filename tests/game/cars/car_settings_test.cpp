/*
 * Checks the car catalogue with a small one written to temporary content: loading it once per
 * launch, look-ups by id and by closest weight, lock state, copies of a record and the garage
 * model built from it. Before each test the fixture clears the process state, opens preferences in
 * memory and writes seven car records with the assets the first one refers to. Lock state goes
 * through GameData, and Unlock also saves it to the preferences. A simulated relaunch inside a
 * test therefore forgets the loaded catalogue but keeps an unlock, as long as the preferences stay
 * open.
 */
#include "game/cars/car_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/cars/car_state_holder.h"
#include "game/data/game_data.h"
#include "tests/game/tuning/temp_content.h"

namespace {

// Cars of every lock kind, two sharing one id, tier weights for the look-ups by weight.
constexpr const char* CATALOGUE = R"({"type": "CarSettings", "fields": {"cars": [
  {"id": "abc", "carName": "Sedan", "primaryLock": 1, "cost": 12000, "config": {"asset": "cars/SedanTuning"},
   "garageModel": {"asset": "templates/Sedan"}, "tuningTearsWeights": [100, 200],
   "aIConfigs": [{"weight": 100}, {"weight": 200, "turbo": 1}]},
  {"id": "free", "primaryLock": 0, "tuningTearsWeights": [170]},
  {"id": "mission", "primaryLock": 4},
  {"id": "social", "primaryLock": 5},
  {"id": "ad", "primaryLock": 3, "tuningTearsWeights": []},
  {"id": "forever", "primaryLock": 1, "lockedAlways": true},
  {"id": "abc", "carName": "Second of the same id"}
]}})";

class CarSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        // Kept in memory, so what one test unlocks is gone before the next one starts.
        engine::Prefs::OpenInMemory();
        // The files must be in place before a test first calls CarSettings::Instance, because the
        // catalogue is read then and kept until the next launch.
        content.Write("resources/Cars", CATALOGUE);
        content.Write("cars/SedanTuning", R"({"type": "TuningConfig", "fields": {"defaultNumber": "SEDAN"}})");
        content.Write("templates/Sedan", R"({"objects": [{"id": "car", "name": "Sedan"},
                                                         {"id": "seat", "name": "Seat", "parent": "car"}]})");
    }
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }
    // An unknown id is reported as a failure but the empty reference is still returned, so callers
    // must pass ids that the catalogue above contains.
    static CarSettings::CarRef Car(const char* id) {
        CarSettings::CarRef car = CarSettings::FindCarById(id);
        EXPECT_TRUE(car) << id;
        return car;
    }
    camber::testing::TempContent content;
};

TEST_F(CarSettingsTest, LoadsOnceAndResolvesItsReferences) {
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    ASSERT_TRUE(settings);
    EXPECT_EQ(CarSettings::Instance(), settings);  // cached
    ASSERT_EQ(settings->cars.size(), 7u);

    const CarState& sedan = settings->cars[0];
    ASSERT_TRUE(sedan.config);
    // Loading the path by hand gives the same object, so a reference in a record shares the asset
    // instead of holding its own copy.
    EXPECT_EQ(sedan.config, engine::Assets::Load<TuningConfig>("cars/SedanTuning"));
    EXPECT_EQ(sedan.config->DefaultState().carNumber, "SEDAN");
    ASSERT_TRUE(sedan.garageModel);
    EXPECT_EQ(sedan.aIConfigs.at(1).turbo, 1);
    EXPECT_EQ(sedan.Name(), "Sedan");
    EXPECT_EQ(sedan.ID(), "abc");
    // The second record sets neither of these fields, so the values are the defaults of a car: 30
    // minutes and new.
    EXPECT_FLOAT_EQ(settings->cars[1].deliverMinutes, 30.0f);
    EXPECT_TRUE(settings->cars[1].IsNew);

    engine::ProcessState::SimulateRelaunch();  // a new launch reads the catalogue again
    // The old catalogue is still held by settings, so its address cannot be used again and the
    // comparison really tells two objects apart.
    EXPECT_NE(CarSettings::Instance(), settings);
}

TEST_F(CarSettingsTest, LooksCarsUpByIdTakingTheFirstMatch) {
    // A catalogue of seven cars has no index 99, so the 0 below proves that the look-up wrote it.
    int32_t index = 99;
    CarSettings::CarRef car = CarSettings::FindCarById("abc", index);
    ASSERT_TRUE(car);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(car->carName, "Sedan");
    EXPECT_EQ(car.get(), &CarSettings::Instance()->cars[0]);  // the catalogue's own record

    CarSettings::FindCarById("social", index);
    EXPECT_EQ(index, 3);
    // An empty id, one in the wrong case and an unknown one all find nothing, and the index is set
    // to -1 rather than left at 5.
    for (const char* missing : {"", "ABC", "nope"}) {
        index = 5;
        EXPECT_FALSE(CarSettings::FindCarById(missing, index)) << missing;
        EXPECT_EQ(index, -1) << missing;
    }

    std::vector<CarSettings::CarRef> money =
        CarSettings::FilterCars([](const CarState& c) { return c.primaryLock == LockType::MONEY; });
    // Lock kind 1 is MONEY, which only the first and the sixth record state. The last record names
    // no lock, so the count of two also shows that its default is another kind.
    ASSERT_EQ(money.size(), 2u);
    EXPECT_EQ(money[0]->id, "abc");
    EXPECT_EQ(money[1]->id, "forever");
}

TEST_F(CarSettingsTest, WithoutACatalogueEveryLookUpFindsNothing) {
    // Created after the fixture's content and before the catalogue is first asked for in this
    // test, so nothing loaded earlier can answer the look-ups.
    camber::testing::TempContent empty;  // a content folder without resources/Cars
    engine::Log::Capture log;
    EXPECT_FALSE(CarSettings::Instance());
    int32_t index = 3;
    EXPECT_FALSE(CarSettings::FindCarById("abc", index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(CarSettings::FilterCars([](const CarState&) { return true; }).empty());
    EXPECT_TRUE(CarSettings::FindCarsByCloserWeight(100, 30).empty());
}

TEST_F(CarSettingsTest, AvailabilityFollowsTheLockKind) {
    // Stored "not available" matters only for MONEY and AD cars.
    for (const char* id : {"free", "mission", "social"}) {
        CarSettings::CarRef car = Car(id);
        car->SetAvailable(false);
        EXPECT_TRUE(car->PrimaryAvailable()) << id;
        EXPECT_FALSE(car->Locked()) << id;
    }
    for (const char* id : {"abc", "ad"}) {
        CarSettings::CarRef car = Car(id);
        EXPECT_FALSE(car->Available()) << id;
        EXPECT_TRUE(car->Locked()) << id;
        // Both setters act on the same stored flag: this one opens the car, and
        // SetAvailable(false) below locks it again.
        car->SetPrimaryAvailable(true);
        EXPECT_TRUE(car->Available()) << id;
        car->SetAvailable(false);
        EXPECT_TRUE(car->Locked()) << id;
    }
    // Only the value 1 counts as available.
    GameData::SetInt("-1851951199", 7);
    // The key just written is the one that holds the availability of abc, so a stored 7 must still
    // read as locked.
    EXPECT_TRUE(Car("abc")->Locked());
}

TEST_F(CarSettingsTest, UnlockStoresTheHashedKeyAndSavesAtOnce) {
    CarSettings::CarRef car = Car("abc");
    ASSERT_TRUE(car->Locked());
    car->Unlock();
    EXPECT_FALSE(car->Locked());
    EXPECT_EQ(GameData::GetInt("-1851951199", 0), 1);  // the hash of car_available_abc
    ASSERT_TRUE(engine::Prefs::HasKey("Save"));
    // The pair is searched for in the saved text itself, which shows that Unlock wrote to the
    // preferences without a separate save call.
    EXPECT_NE(engine::Prefs::GetString("Save", "").find(R"({"key":"-1851951199","value":1})"), std::string::npos);

    // Saved progress survives a new launch.
    engine::ProcessState::SimulateRelaunch();
    // The preferences stayed open over the relaunch, so the flag can only come from the saved
    // text.
    EXPECT_FALSE(Car("abc")->Locked());
}

TEST_F(CarSettingsTest, ACarLockedForGoodIgnoresUnlockButNotAvailable) {
    CarSettings::CarRef car = Car("forever");
    car->Unlock();
    EXPECT_TRUE(car->Locked());
    // No saved text at all means that Unlock gave up before it stored anything.
    EXPECT_FALSE(engine::Prefs::HasKey("Save"));
    // Only Unlock respects the permanent lock; setting the flag directly still opens the car.
    car->SetAvailable(true);
    EXPECT_FALSE(car->Locked());
}

TEST_F(CarSettingsTest, ClosestTierByWeight) {
    CarState car;
    EXPECT_EQ(CarSettings::FindCloserCarTear(car, 150), 0);  // no weights
    car.tuningTearsWeights = {100, 200};
    // With tiers of 100 and 200, a target of 150 is 50 away from both and the lower tier wins,
    // while 151 is 51 and 49 away and takes tier 1. Targets far outside the range fall to the
    // nearest end.
    const struct {
        int32_t target, tier;
    } cases[] = {{150, 0}, {151, 1}, {149, 0}, {-5000, 0}, {90000, 1}, {200, 1}};
    for (const auto& c : cases) EXPECT_EQ(CarSettings::FindCloserCarTear(car, c.target), c.tier) << c.target;
}

TEST_F(CarSettingsTest, CarsWithinTheSpreadOfATargetWeight) {
    // Turns each match into a text such as abc:1, so cars, tiers and their order are compared in
    // one step.
    auto ids = [](const CarSettings::CarTiers& tiers) {
        std::vector<std::string> found;
        for (const auto& [car, tier] : tiers) found.push_back(car->id + ":" + std::to_string(tier));
        return found;
    };
    // abc is 100/200, free is 170; the others have no weights and never appear.
    EXPECT_EQ(ids(CarSettings::FindCarsByCloserWeight(185, CarSettings::WEIGHT_SPREAD)),
              (std::vector<std::string>{"abc:1", "free:0"}));
    // A difference of exactly the spread is left out.
    EXPECT_TRUE(CarSettings::FindCarsByCloserWeight(140, 30).empty());  // free is 30 away
    // From 141, free at 170 is 29 away and stays in; the closest tier of abc is 100, which is 41
    // away.
    EXPECT_EQ(ids(CarSettings::FindCarsByCloserWeight(141, 30)), (std::vector<std::string>{"free:0"}));
    // Here it is the other way round: 100 is 29 away from 129, and 170 is 41 away.
    EXPECT_EQ(ids(CarSettings::FindCarsByCloserWeight(129, 30)), (std::vector<std::string>{"abc:0"}));
    // The list of ids limits the search. abc is left out although its 200 is only 15 away, ad has
    // no weights, and the unknown zzz is passed over.
    EXPECT_EQ(ids(CarSettings::FindCarsByCloserWeight({"free", "ad", "zzz"}, 185, 30)),
              (std::vector<std::string>{"free:0"}));
}

TEST_F(CarSettingsTest, CloneIsIndependentAndSharesTheAssets) {
    CarSettings::CarRef car = Car("abc");
    CarState copy = car->Clone();
    // Comparing the written text covers each field that is stored, without naming them one by one.
    EXPECT_EQ(engine::Json::Write(copy), engine::Json::Write(*car));
    EXPECT_EQ(copy.config, car->config);
    EXPECT_EQ(copy.garageModel, car->garageModel);

    // A reference made in code (no content path) is kept as well.
    CarState made;
    made.config = std::make_shared<TuningConfig>();
    EXPECT_EQ(made.Clone().config, made.config);

    // Changes a list, an element inside a list and a text of the copy, since each of them could
    // still be shared with the original in its own way.
    copy.tuningTearsWeights.push_back(300);
    copy.aIConfigs[0].weight = 1;
    copy.carName = "Changed";
    EXPECT_EQ(car->tuningTearsWeights.size(), 2u);
    EXPECT_EQ(car->aIConfigs[0].weight, 100);
    EXPECT_EQ(car->carName, "Sedan");
}

TEST_F(CarSettingsTest, ModelsCarryTheirCatalogueCar) {
    engine::Runtime runtime;
    engine::SceneObject* stand = runtime.scene().CreateObject("Stand");
    // The stand is moved off the origin so that world and local positions differ: a model at world
    // (1, 2, 3) sits at (-9, 2, 3) relative to it.
    stand->transform().SetPosition({10, 0, 0});
    CarSettings::CarRef car = Car("abc");

    engine::SceneObject* model =
        car->InstantiateGarageModel({1, 2, 3}, engine::Quaternion::Identity(), &stand->transform());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), "Sedan");
    EXPECT_EQ(model->transform().parent(), &stand->transform());
    EXPECT_EQ(model->transform().position(), engine::Vector3(1, 2, 3));  // world pose kept
    auto* holder = model->GetComponent<CarStateHolder>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->state.id, "abc");
    EXPECT_EQ(holder->state.config, car->config);

    engine::Log::Capture log;
    // The record of abc names no game model, so the call must return null and log exactly one
    // error.
    EXPECT_EQ(car->InstantiateGameModel({}, engine::Quaternion::Identity()), nullptr);  // none authored
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
