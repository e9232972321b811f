// The real catalogue and audio configuration of the game, read from the repository's content
// folder: every car must load, build its models, take its saved and random looks and save them
// without a single error, so content that breaks the code fails here.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/assets.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/text_display.h"
#include "game/audio/global_audio_system_config.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "game/interaction/interactive_car_part.h"
#include "game/tuning/car_wheel_renderer.h"
#include "game/tuning/lights_materials.h"
#include "game/tuning/tuning_controller.h"

namespace {

class CatalogueContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetContentRoot({});  // the repository's content folder
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        // GameData keeps its saved text in the preferences, so they have to be open before it
        // starts.
        GameData::Init();
    }
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    // Collects everything above Info, so a warning fails a test as well. Tests compare the result
    // with an empty text, which makes a failure print the messages themselves.
    static std::string Errors(const engine::Log::Capture& capture) {
        std::string text;
        for (const engine::LogEntry& e : capture.Entries())
            if (e.level != engine::LogLevel::Info) text += "  [" + e.subsystem + "] " + e.message + "\n";
        return text;
    }

    engine::Runtime runtime;
};

// Every wheel holder shows exactly one active model with a renderer below it.
void ExpectOneVisibleWheelPerCollider(const TuningController& tuning, const std::string& car) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(tuning.wheelColliders.size(), 4u) << car;
    for (const auto& collider : tuning.wheelColliders) {
        ASSERT_TRUE(collider && collider->wheelModel) << car;
        int active = 0;
        // Only children that are both alive and active count, so a replaced model that is
        // destroyed or switched off but still listed does not raise the number.
        for (engine::Transform* child : collider->wheelModel->transform().children())
            if (child->gameObject().Alive() && child->gameObject().activeSelf()) {
                ++active;
                EXPECT_FALSE(child->gameObject().GetComponentsInChildren<engine::MeshRenderer>().empty()) << car;
            }
        // A count of 0 means a wheel is missing, and 2 means that the former model was left in
        // place when a new one was fitted.
        EXPECT_EQ(active, 1) << car << " " << collider->name();
    }
}

TEST_F(CatalogueContentTest, EveryCarLoadsItsModelsAndTakesSavedAndRandomLooksWithoutErrors) {
    // Opened before the catalogue is first asked for, so messages from loading it are part of the
    // final check too.
    engine::Log::Capture capture;
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    ASSERT_TRUE(settings) << Errors(capture);
    ASSERT_GE(settings->cars.size(), 5u);
    // A fixed seed gives the same random looks in each run, so a failure can be repeated.
    engine::Random::InitState(2024);

    for (const CarState& car : settings->cars) {
        SCOPED_TRACE(car.id);
        // Each reference used below is checked first. A missing one ends the whole test, not just
        // the turn of this car.
        ASSERT_TRUE(car.config && car.garageModel && car.gameModel && car.aiModel && car.icon);

        // The garage start: factory look stored on the first load, then a random look saved.
        engine::SceneObject* garage = car.InstantiateGarageModel({0, 0, 0}, engine::Quaternion::Identity());
        ASSERT_TRUE(garage);
        auto* tuning = garage->GetComponent<TuningController>();
        ASSERT_TRUE(tuning);
        // Saved looks are found by car id, so the model has to carry the id of the record it was
        // built from.
        EXPECT_EQ(tuning->carId, car.id);
        EXPECT_EQ(tuning->config, car.config);  // one configuration, shared by model and catalogue
        // Initialize comes before Load or ApplyState on every model in this test, and the part and
        // renderer lists are looked at only after it.
        tuning->Initialize();
        ASSERT_TRUE(tuning->carController);
        EXPECT_FALSE(tuning->chasisRenderers.empty());
        EXPECT_FALSE(tuning->toneRenderers.empty());
        EXPECT_FALSE(tuning->carNumbers.empty());
        for (const auto& part : tuning->carParts) EXPECT_TRUE(part->GetComponent<InteractiveCarPart>()) << part->name();
        tuning->Load();
        // Nothing is stored for this car yet, so Load has to fall back on the factory look. The
        // next check shows that Load also stored it.
        EXPECT_EQ(tuning->currentState(), car.config->DefaultState());
        EXPECT_TRUE(TuningController::GetTuningState(car.id));
        ExpectOneVisibleWheelPerCollider(*tuning, car.id);
        // A car without a number plate option skips the check of the plate texts.
        if (car.config->carNumber)
            for (const auto& plate : tuning->carNumbers)
                EXPECT_EQ(plate->GetComponent<engine::TextDisplay>()->text, car.config->defaultNumber);

        const TuningState random = car.config->GenerateRandomState(0);
        tuning->ApplyState(random);
        tuning->Save();
        // Repeated after the random look, because fitting other wheels must replace the first set
        // and not add to it.
        ExpectOneVisibleWheelPerCollider(*tuning, car.id);
        ASSERT_TRUE(TuningController::GetTuningState(car.id));
        // The stored look is compared with what the controller now holds, not with the generated
        // state, so the test does not depend on ApplyState taking over each value unchanged.
        EXPECT_EQ(*TuningController::GetTuningState(car.id), tuning->currentState());

        // A relaunched garage shows the saved look again.
        engine::SceneObject* again = car.InstantiateGarageModel({5, 0, 0}, engine::Quaternion::Identity());
        auto* reloaded = again->GetComponent<TuningController>();
        reloaded->Initialize();
        reloaded->Load();
        // This second model never received the random look directly, so it can match only by
        // reading what was saved.
        EXPECT_EQ(reloaded->currentState(), tuning->currentState());

        // The race: the player's car with its saved look, an opponent with a random one.
        engine::SceneObject* player = car.InstantiateGameModel({0, 0, 10}, engine::Quaternion::Identity());
        ASSERT_TRUE(player && player->GetComponent<TuningController>());
        player->GetComponent<TuningController>()->Initialize();
        player->GetComponent<TuningController>()->Load();
        EXPECT_EQ(player->GetComponent<TuningController>()->currentState(), tuning->currentState());

        // The opponent is built straight from its template, and its look is applied without Load
        // or Save, so the player's saved look is not involved.
        engine::SceneObject* opponent = engine::Instantiate(*car.aiModel->root(), {0, 0, 20}, engine::Quaternion::Identity());
        ASSERT_TRUE(opponent && opponent->GetComponent<TuningController>());
        opponent->GetComponent<TuningController>()->Initialize();
        opponent->GetComponent<TuningController>()->ApplyState(car.config->GenerateRandomState(1));
        ExpectOneVisibleWheelPerCollider(*opponent->GetComponent<TuningController>(), car.id);
    }
    // Runs once all models of all cars exist, so their work in each frame also happens while the
    // log is captured.
    for (int frame = 0; frame < 5; ++frame) runtime.RunFrame();  // lamps, plates and parts run
    EXPECT_EQ(Errors(capture), "");
}

// Unlock records name an option by its category and index, so every option must carry the
// identifier of its list and its own position; offered categories need options to show.
TEST_F(CatalogueContentTest, OptionsCarryTheCategoryAndIndexTheirUnlockRecordsUse) {
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    ASSERT_TRUE(settings && !settings->cars.empty());
    // The garage shows the first car before the player has chosen one: it must be drivable.
    EXPECT_FALSE(settings->cars.front().Locked());

    std::set<std::string> ids;
    for (const CarState& car : settings->cars) {
        SCOPED_TRACE(car.id);
        // The insert reports false for an id already in the set. A look-up by id takes the first
        // match, so a second car with the same id could never be found that way.
        EXPECT_TRUE(ids.insert(car.id).second) << "duplicate id";
        ASSERT_TRUE(car.config);
        const TuningConfig& c = *car.config;
        // A generic lambda, because the option lists hold different types; it relies only on their
        // category and index members. A category that is not offered may be empty, but options it
        // does have are still checked.
        auto check = [&](const auto& options, std::string_view category, bool offered, int32_t defaultIndex) {
            SCOPED_TRACE(std::string(category));
            if (offered) {
                EXPECT_FALSE(options.empty());
                EXPECT_GE(defaultIndex, 0);
                // The cast turns a negative index into a huge number, so -1 fails this check as
                // well as the one above.
                EXPECT_LT(static_cast<size_t>(defaultIndex), options.size());
            }
            for (size_t i = 0; i < options.size(); ++i) {
                EXPECT_EQ(options[i].category, category);
                EXPECT_EQ(options[i].index, static_cast<int32_t>(i));
            }
        };
        check(c.chasisMaterialConfigs, TuningConfig::ID_CHASIS_MAT, c.chasisMaterial, c.defaultChasisMaterial);
        check(c.wheelConfigs(), TuningConfig::ID_WHEEL, c.wheels, c.defaultWheel);
        check(c.doorConfigs, TuningConfig::ID_DOORS, c.doors, c.defaultDoor);
        check(c.improvementConfigs, TuningConfig::ID_IMPROVEMENTS, c.improvements, c.defaultImprovement);
        for (const MaterialConfig& m : c.chasisMaterialConfigs) EXPECT_TRUE(m.material) << m.name;
        // Checks the root too, since a template without one would leave nothing to fit as a wheel.
        for (const PrefabConfig& w : c.wheelConfigs()) EXPECT_TRUE(w.prefab && w.prefab->root()) << w.name;
        // Rejects equal limits as well as reversed ones, as either would leave no range to tune
        // in.
        EXPECT_LT(c.clirrensConfig.min, c.clirrensConfig.max);
        EXPECT_LT(c.camberConfig.min, c.camberConfig.max);
    }
}

TEST_F(CatalogueContentTest, AudioConfigurationRoutesEveryGroupToTheMasterAndPoolsASoundObject) {
    engine::Log::Capture capture;
    std::shared_ptr<GlobalAudioSystemConfig> config = GlobalAudioSystemConfig::Instance();
    ASSERT_TRUE(config) << Errors(capture);
    const engine::AudioMixerGroupPtr groups[] = {config->GUI, config->CAR_SOUND, config->AMBIENT,
                                                 config->BACKGROUND_MUSIC, config->WEAPON, config->FX};
    ASSERT_TRUE(config->MASTER);
    // The master is the top of the tree, so it must not feed into another group.
    EXPECT_FALSE(config->MASTER->parent);
    // Starts with the master, so a group that is the master itself would not add to the set.
    std::set<const engine::AudioMixerGroup*> distinct{config->MASTER.get()};
    for (const auto& group : groups) {
        ASSERT_TRUE(group);
        EXPECT_EQ(group->parent, config->MASTER) << group->name;
        distinct.insert(group.get());
    }
    // Six groups and the master make 7. If two members pointed to the same group, the set would
    // hold only 6.
    EXPECT_EQ(distinct.size(), 7u);
    ASSERT_TRUE(config->oneShotPrefab && config->oneShotPrefab->root());
    EXPECT_TRUE(config->oneShotPrefab->root()->GetComponent<engine::AudioSource>());
    EXPECT_TRUE(config->buttonClip);
    EXPECT_EQ(Errors(capture), "");
}

}  // namespace
