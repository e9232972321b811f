/*
 * Drives a TuningController on a small car built in code and checks both its recorded state and
 * what the scene shows. Setters change the current state and the visuals together; Save copies
 * that state to the saved one and to GameData, which keeps its text in the preferences, and Revert
 * goes the other way. A test calls Initialize before it uses a car, and Load where stored looks
 * matter. Cars built in one test carry the same id, so a second car reads what the first one
 * saved. GameData, preferences and the template pool are reached through static calls, so the
 * fixture simulates a relaunch before and after each test.
 */
#include "game/tuning/tuning_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_display.h"
#include "game/data/game_data.h"
#include "game/interaction/interactive_car_part.h"
#include "game/shell/utilities.h"
#include "game/tuning/car_wheel_renderer.h"
#include "packages/pool/template_pool.h"
#include "packages/vehicle/car_rigidbody.h"
#include "tests/game/tuning/temp_content.h"

namespace {

using engine::Color;
using engine::Vector3;

// Records the order in which ApplyState reaches the setters, then lets each do its work.
class RecordingController : public TuningController {
public:
    std::vector<std::string> calls;
// The name is pushed before the base setter runs, so a setter that calls another one appears ahead
// of it in the list. This is how the repaint inside SetChasisMaterial shows up as a second
// SetChasisColor after it. The type passed in must match the base signature exactly, or the
// override does not compile.
#define RECORD(Setter, Type)            \
    void Setter(Type value) override {  \
        calls.push_back(#Setter);       \
        TuningController::Setter(value); \
    }
    RECORD(SetChasisMaterial, int32_t)
    RECORD(SetChasisColor, Color)
    RECORD(SetWheel, int32_t)
    RECORD(SetWheelColor, Color)
    RECORD(SetGlassColor, Color)
    RECORD(SetFrontClirrens, float)
    RECORD(SetRearClirrens, float)
    RECORD(SetFrontCamber, float)
    RECORD(SetRearCamber, float)
    RECORD(SetCarNumber, const std::string&)
    RECORD(SetDoors, int32_t)
    RECORD(SetImprovements, int32_t)
#undef RECORD
};

constexpr const char* CAR_ID = "test_car";

// A small car: a body (paint + glass sub-meshes) and a door panel sharing the body paint, four
// wheels with empty model holders, two front doors and a hood, a plate, an improvements
// container; a configuration offering every category with three body materials (two colourable),
// three wheel models, two door kits and three improvements (the first shows no model).
class TuningControllerTest : public ::testing::Test {
protected:
    // The order matters: leftovers of the previous test are dropped first, then an empty in-memory
    // store is opened, and GameData starts on top of it. The content files must be written before
    // the configuration loads its templates from them.
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        GameData::Init();
        const char* wheel = R"({"objects": [{"id": "w", "name": "%s"},
            {"id": "rim", "name": "Rim", "parent": "w", "components": [
              {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Rim"}]}},
              {"type": "CarWheelRenderer"}]}]})";
        content.Write("materials/Rim", R"({"type": "Material", "fields": {"shader": "ColorMask/Standard"}})");
        for (const char* name : {"WheelA", "WheelB", "WheelC"}) {
            // snprintf cuts the text at 511 characters, so a wheel template that outgrows the
            // buffer would be written as broken JSON.
            char text[512];
            std::snprintf(text, sizeof text, wheel, name);
            content.Write(std::string("templates/") + name, text);
        }
        content.Write("templates/Spoiler", R"({"objects": [{"id": "s", "name": "Spoiler"}]})");
        content.Write("templates/Wing", R"({"objects": [{"id": "s", "name": "Wing"}]})");

        config = std::make_shared<TuningConfig>();
        config->chasisColor = config->chasisMaterial = config->wheels = config->wheelColor = true;
        config->glassColor = config->doors = config->clirrens = config->wheelCamber = true;
        config->carNumber = config->improvements = true;
        AddMaterial("Zu/MaskedStandart(Specular setup)", true);
        AddMaterial("ColorMask/Standard", true);
        AddMaterial("Standard", false);
        config->wheelsConfig = std::make_shared<WheelsConfig>();
        for (const char* name : {"WheelA", "WheelB", "WheelC"}) {
            PrefabConfig option;
            option.category = "wheel";
            // Taken before the push, so the index equals the option's position in the list. The
            // other option lists follow the same rule, and the tests depend on it when they use a
            // state's index to look up the expected option.
            option.index = static_cast<int32_t>(config->wheelsConfig->wheels.size());
            option.prefab = Template(name);
            option.positionOffset = Vector3(0.1f, 0, 0);
            option.scale = 2;
            config->wheelsConfig->wheels.push_back(option);
        }
        config->wheelsScale = 0.5f;
        for (int i = 0; i < 2; ++i) {
            DoorsConfig kit;
            kit.category = "doors";
            kit.index = i;
            kit.rotate = true;
            // The second kit moves as well as turns, so switching between kits must also switch
            // the move flag off again.
            kit.move = i == 1;
            kit.position = Vector3(0.1f * (i + 1), 0.2f, 0.3f);
            kit.rotation = Vector3(10.0f * (i + 1), 20, 30);
            config->doorConfigs.push_back(kit);
        }
        // The empty name leaves the first option without a prefab. Choosing index 0 therefore
        // means an empty container.
        for (const char* name : {"", "Spoiler", "Wing"}) {
            PrefabConfig option;
            option.category = "improvements";
            option.index = static_cast<int32_t>(config->improvementConfigs.size());
            if (*name) option.prefab = Template(name);
            option.positionOffset = Vector3(0, 1, -2);
            option.rotationOffset = Vector3(0, 90, 0);
            option.scale = 1.5f;
            config->improvementConfigs.push_back(option);
        }
        config->clirrensConfig.min = 0.1f;
        config->clirrensConfig.max = 0.5f;
        config->defaultNumber = "FACTORY";
        config->defaultChasisColor = Color(0.2f, 0.4f, 0.6f, 1);

        // Glass and configuration must exist before the car is built, because BuildCar puts the
        // glass and the first body material straight into the renderers.
        glass = engine::Material::Create("Glass", "Transparent/Diffuse");
        car = BuildCar<TuningController>();
    }
    // The relaunch comes before the store is closed, and both happen while the runtime and the
    // content folder still exist, since members are destroyed after TearDown.
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    void AddMaterial(const char* shader, bool colorable) {
        MaterialConfig option;
        option.category = "chasis_mat";
        option.index = static_cast<int32_t>(config->chasisMaterialConfigs.size());
        option.material = engine::Material::Create(shader, shader);
        option.colorable = colorable;
        config->chasisMaterialConfigs.push_back(option);
    }
    static std::shared_ptr<engine::ObjectTemplate> Template(const char* name) {
        return engine::Assets::Load<engine::ObjectTemplate>(std::string("templates/") + name);
    }

    // Builds a whole car but leaves Initialize to the caller, so a test can prepare stored data or
    // start a log capture first. The template parameter lets the recording subclass take the
    // controller's place. Calling it again adds a second car beside the first with the same id and
    // configuration.
    template <class Controller>
    Controller* BuildCar(bool withContainer = true) {
        engine::SceneObject* root = runtime.CreateObject("Car");
        root->AddComponent<vehicle::CarRigidbody>()->mass = 1234;
        auto* controller = root->AddComponent<vehicle::CarController>();
        controller->engineTorque = 310;
        controller->maxSpeed = 210;
        controller->engineInertia = 0.4f;
        controller->brakeTorque = 1900;
        auto* tuning = root->AddComponent<Controller>();
        tuning->carId = CAR_ID;
        tuning->config = config;

        engine::SceneObject* body = runtime.CreateObject("Body", root);
        auto* bodyRenderer = body->AddComponent<engine::MeshRenderer>();
        // Slot 0 is paint and slot 1 is glass; the materialIndex of the two marker components
        // below must match this order, or a colour would go to the wrong sub-mesh.
        bodyRenderer->SetSharedMaterials({config->chasisMaterialConfigs[0].material, glass});
        body->AddComponent<CarChasisRenderer>()->materialIndex = 0;
        body->AddComponent<CarToneRenderer>()->materialIndex = 1;

        // The names and the slots are parallel arrays, so their order must be changed together.
        const char* wheelNames[] = {"WheelFR", "WheelFL", "WheelRR", "WheelRL"};
        engine::Ref<vehicle::WheelCollider>* slots[] = {&controller->frontRightWheel, &controller->frontLeftWheel,
                                                        &controller->rearRightWheel, &controller->rearLeftWheel};
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* w = runtime.CreateObject(wheelNames[i], root);
            auto* collider = w->AddComponent<vehicle::WheelCollider>();
            // The holder starts empty. Wheel models are attached below it, and the helpers look at
            // its children, not at the holder itself.
            collider->wheelModel = engine::Ref<engine::SceneObject>(runtime.CreateObject("Model", w));
            *slots[i] = engine::Ref<vehicle::WheelCollider>(collider);
        }

        for (auto [name, type] : {std::pair{"DoorFL", CarPartType::DOOR_FL}, std::pair{"DoorFR", CarPartType::DOOR_FR},
                                  std::pair{"Hood", CarPartType::HOOD}}) {
            engine::SceneObject* part = runtime.CreateObject(name, root);
            // The right door mirrors the left at 0.9 against -0.9, and the turn of 5 is not zero.
            // Together they show whether a kit is added to the authored pose or replaces it.
            part->transform().SetLocalPosition(Vector3(type == CarPartType::DOOR_FR ? 0.9f : -0.9f, 0.5f, 1));
            part->transform().SetLocalEulerAngles(Vector3(0, 5, 0));
            part->AddComponent<InteractiveCarPart>();
            part->AddComponent<CarPart>()->type = type;
            if (type != CarPartType::HOOD) {
                engine::SceneObject* panel = runtime.CreateObject("Panel", part);
                panel->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({config->chasisMaterialConfigs[0].material});
                panel->AddComponent<CarChasisRenderer>();
            }
        }

        engine::SceneObject* plate = runtime.CreateObject("Plate", root);
        plate->AddComponent<engine::TextDisplay>();
        plate->AddComponent<CarNumberText>();
        if (withContainer) runtime.CreateObject("Improvements", root)->AddComponent<CarImprovementsContainer>();
        return tuning;
    }

    // Accepts a path such as "DoorFL/Panel" and gives nullptr when nothing is found, so a wrong
    // name must be caught by the caller before use.
    engine::SceneObject* Part(TuningController* t, const char* name) const {
        return t->transform().Find(name) ? &t->transform().Find(name)->gameObject() : nullptr;
    }
    engine::MeshRenderer* BodyRenderer(TuningController* t) const {
        return Part(t, "Body")->GetComponent<engine::MeshRenderer>();
    }
    static std::vector<engine::SceneObject*> LiveChildren(engine::SceneObject* o) {
        std::vector<engine::SceneObject*> out;
        // Destroyed children are skipped, so the counts in the tests speak of objects still in
        // use.
        for (engine::Transform* c : o->transform().children())
            if (c->gameObject().Alive()) out.push_back(&c->gameObject());
        return out;
    }
    // The active model below each wheel holder (nullptr when not exactly one).
    static std::vector<engine::SceneObject*> WheelModels(TuningController* t) {
        // Gives one entry per wheel collider, in collider order. Hidden children are ignored, and
        // a holder with none or several active models gives nullptr, so a leftover visible model
        // fails a test just as a missing one does.
        std::vector<engine::SceneObject*> models;
        for (const auto& collider : t->wheelColliders) {
            std::vector<engine::SceneObject*> active;
            for (engine::SceneObject* c : LiveChildren(collider->wheelModel.Get()))
                if (c->activeSelf()) active.push_back(c);
            models.push_back(active.size() == 1 ? active[0] : nullptr);
        }
        return models;
    }
    engine::SceneObject* Container(TuningController* t) const { return Part(t, "Improvements"); }

    // Members are destroyed from the bottom up, so the runtime and its objects go before the
    // temporary content. The car pointer is not an owner; the runtime holds the object.
    camber::testing::TempContent content;
    engine::Runtime runtime;
    std::shared_ptr<TuningConfig> config;
    std::shared_ptr<engine::Material> glass;
    TuningController* car = nullptr;
};

// The rows run one after another on the same car, so each also checks that the previous option is
// cleared away. Improvement 99 shows the Wing, then -1 must leave the container empty, then 1 must
// show just the Spoiler.
TEST_F(TuningControllerTest, IndexSettersClampIntoTheirOptionsAndShowTheClampedOption) {
    car->Initialize();
    struct Case {
        const char* setter;
        int32_t requested, expected;
    };
    const Case cases[] = {
        {"material", 99, 2}, {"material", -1, 0}, {"material", 1, 1},
        {"wheel", 99, 2},    {"wheel", -1, 0},    {"wheel", 1, 1},
        {"doors", 99, 1},    {"doors", -1, 0},
        {"improvement", 99, 2}, {"improvement", -1, 0}, {"improvement", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.requested));
        const std::string setter = c.setter;
        if (setter == "material") {
            car->SetChasisMaterial(c.requested);
            EXPECT_EQ(car->currentState().chasisMaterial, c.expected);
            const auto& option = config->chasisMaterialConfigs[static_cast<size_t>(c.expected)];
            const auto shown = BodyRenderer(car)->sharedMaterials()[0];
            EXPECT_NE(shown, option.material);  // a copy: the option's material is never painted
            EXPECT_EQ(shown->shaderName(), option.material->shaderName());
            EXPECT_EQ(BodyRenderer(car)->sharedMaterials()[1], glass);  // the glass slot is left alone
            // The door panel must hold the very same copy as the body, so that one later colour
            // change reaches both.
            EXPECT_EQ(Part(car, "DoorFL/Panel")->GetComponent<engine::MeshRenderer>()->sharedMaterials()[0], shown);
        } else if (setter == "wheel") {
            car->SetWheel(c.requested);
            EXPECT_EQ(car->currentState().wheel, c.expected);
            for (engine::SceneObject* model : WheelModels(car)) {
                ASSERT_TRUE(model);
                EXPECT_EQ(model->name(), std::string("Wheel") + char('A' + c.expected));
                EXPECT_EQ(model->transform().localPosition(), Vector3(0.1f, 0, 0));
                EXPECT_EQ(model->transform().localScale(), Vector3(1, 1, 1));  // 2 x wheelsScale 0.5
            }
        } else if (setter == "doors") {
            car->SetDoors(c.requested);
            EXPECT_EQ(car->currentState().door, c.expected);
            const DoorsConfig& kit = config->doorConfigs[static_cast<size_t>(c.expected)];
            auto* left = Part(car, "DoorFL")->GetComponent<InteractiveCarPart>();
            auto* right = Part(car, "DoorFR")->GetComponent<InteractiveCarPart>();
            EXPECT_EQ(left->moveOnInteract, kit.move);
            EXPECT_TRUE(left->rotateOnInteract);
            // Targets are measured from the authored pose, not from the previous kit. Kit 1 puts
            // the left door at x = -0.9 + 0.2 = -0.7; going on to kit 0 must give -0.8, where
            // adding to the last target would give -0.6.
            EXPECT_EQ(left->targetLocalPosition, Vector3(-0.9f, 0.5f, 1) + kit.position);
            EXPECT_NEAR(left->targetLocalRotation.y, 5 + kit.rotation.y, 1e-3f);
            // The right door is the mirror image: x offset and the y and z turns reversed.
            EXPECT_EQ(right->targetLocalPosition,
                      Vector3(0.9f - kit.position.x, 0.5f + kit.position.y, 1 + kit.position.z));
            EXPECT_NEAR(right->targetLocalRotation.x, kit.rotation.x, 1e-3f);
            // For kit 1 the y turn of 20 gives 5 + 20 = 25 on the left and 5 - 20 = -15 on the
            // right. The x turn keeps its sign, since both doors tilt the same way.
            EXPECT_NEAR(right->targetLocalRotation.y, 5 - kit.rotation.y, 1e-3f);
            EXPECT_NEAR(right->targetLocalRotation.z, -kit.rotation.z, 1e-3f);
            EXPECT_FALSE(Part(car, "Hood")->GetComponent<InteractiveCarPart>()->rotateOnInteract);  // reset only
        } else {
            car->SetImprovements(c.requested);
            EXPECT_EQ(car->currentState().improvement, c.expected);
            std::vector<engine::SceneObject*> attached = LiveChildren(Container(car));
            const char* names[] = {nullptr, "Spoiler", "Wing"};
            if (!names[c.expected]) {
                EXPECT_TRUE(attached.empty());
            } else {
                ASSERT_EQ(attached.size(), 1u);
                EXPECT_EQ(attached[0]->name(), names[c.expected]);
                EXPECT_EQ(attached[0]->transform().localPosition(), Vector3(0, 1, -2));
                EXPECT_NEAR(attached[0]->transform().localEulerAngles().y, 90, 1e-3f);
                EXPECT_EQ(attached[0]->transform().localScale(), Vector3(1.5f, 1.5f, 1.5f));
            }
        }
    }
}

TEST_F(TuningControllerTest, SliderSettersClampPositionsAndSetTheAxleOfTheirSide) {
    car->Initialize();
    vehicle::CarController* controller = car->carController.Get();
    struct Case {
        std::function<void()> set;
        std::function<float()> stored;
        bool front, suspension;
        float expectedValue;
    };
    const Case cases[] = {
        {[&] { car->SetFrontClirrens(1.5f); }, [&] { return car->currentState().frontClirrens; }, true, true, 0.5f},
        {[&] { car->SetRearClirrens(-0.5f); }, [&] { return car->currentState().rearClirrens; }, false, true, 0.1f},
        {[&] { car->SetFrontCamber(2.0f); }, [&] { return car->currentState().frontCamber; }, true, false, 2.0f},
        {[&] { car->SetRearCamber(0.5f); }, [&] { return car->currentState().rearCamber; }, false, false, -1.5f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // 77 lies outside both ranges, so a wheel that was not written is plain to see. Both axles
        // are reset for each case, or a value left by the case before could pass for a fresh one.
        for (auto* w : controller->FrontWheels()) w->suspensionDistance = w->camber = 77;
        for (auto* w : controller->RearWheels()) w->suspensionDistance = w->camber = 77;
        c.set();
        const float position = c.stored();
        EXPECT_GE(position, 0.0f);
        EXPECT_LE(position, 1.0f);
        for (auto* w : c.front ? controller->FrontWheels() : controller->RearWheels())
            EXPECT_FLOAT_EQ(c.suspension ? w->suspensionDistance : w->camber, c.expectedValue);
        for (auto* w : c.front ? controller->RearWheels() : controller->FrontWheels())
            EXPECT_EQ(c.suspension ? w->suspensionDistance : w->camber, 77);  // the other axle is untouched
    }
}

// A material or wheel change brings in another material copy, which is why the colour is set again
// from inside those two setters. The expected list fixes this order, because a colour applied just
// once beforehand would be lost with the old copy.
TEST_F(TuningControllerTest, ApplyStateCallsTheOfferedSettersInOrderThenResetsTheController) {
    auto* recording = BuildCar<RecordingController>();
    recording->Initialize();
    vehicle::CarController* controller = recording->carController.Get();

    TuningState state = config->DefaultState();
    state.carNumber = "APPLIED";
    recording->ApplyState(state);
    const std::vector<std::string> everything = {
        "SetChasisColor", "SetChasisMaterial", "SetChasisColor",  // a colourable material repaints
        "SetWheelColor",  "SetWheel",          "SetWheelColor",   // a colourable wheel repaints
        "SetGlassColor",  "SetDoors",          "SetFrontCamber",  "SetRearCamber",
        "SetFrontClirrens", "SetRearClirrens", "SetCarNumber",    "SetImprovements"};
    // The recorder must be fresh here: Initialize has already run and ApplyState is the first call
    // that reaches the setters.
    EXPECT_EQ(recording->calls, everything);
    EXPECT_EQ(recording->currentState(), state);
    EXPECT_EQ(Part(recording, "Plate")->GetComponent<engine::TextDisplay>()->text, "APPLIED");

    // Only what the car offers; the rest of currentState stays as it was.
    *config = TuningConfig();
    config->clirrens = config->carNumber = true;
    recording->calls.clear();
    TuningState other;
    other.frontClirrens = other.rearClirrens = 0.25f;
    other.carNumber = "OTHER";
    other.wheel = 5;
    recording->ApplyState(other);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"SetFrontClirrens", "SetRearClirrens", "SetCarNumber"}));
    // Wheel 5 is in the applied state but wheels are not offered, so the value must not slip into
    // currentState, from where a Save would store it.
    EXPECT_EQ(recording->currentState().wheel, state.wheel);
    EXPECT_EQ(recording->currentState().carNumber, "OTHER");

    // Nothing offered: no setter, but the controller gets its captured values back.
    config->clirrens = config->carNumber = false;
    recording->calls.clear();
    // Overwrites the four values with 1 so that the restore is visible. The figures expected below
    // are the ones BuildCar gave the controller.
    controller->maxSpeed = controller->engineTorque = controller->engineInertia = controller->brakeTorque = 1;
    recording->ApplyState(other);
    EXPECT_TRUE(recording->calls.empty());
    EXPECT_EQ(controller->maxSpeed, 210);
    EXPECT_EQ(controller->engineTorque, 310);
    EXPECT_FLOAT_EQ(controller->engineInertia, 0.4f);
    EXPECT_EQ(controller->brakeTorque, 1900);
    // The mass is taken from the rigid body, not from the controller, so both components must be
    // on the car before it is initialised.
    EXPECT_EQ(recording->defaultControllerVariables.mass, 1234);
    EXPECT_EQ(recording->defaultControllerVariables.maxEngineSoundPitch, 0);
}

// Follows a look through its whole life: the first load finds nothing and stores the factory look,
// a save replaces it, a preview is dropped by Revert, and a relaunch reads the saved one back.
TEST_F(TuningControllerTest, FirstLoadStoresTheFactoryLookAndLaterLoadsShowTheSavedOne) {
    car->Initialize();
    car->Load();
    EXPECT_EQ(car->currentState(), config->DefaultState());
    EXPECT_EQ(car->savedState(), car->currentState());
    EXPECT_EQ(GameData::GetString(TuningController::Tag(CAR_ID), std::nullopt), config->DefaultState().Serialize());
    // The unlock record is written on first load too, as an empty list, so later reads find a
    // valid text.
    EXPECT_EQ(GameData::GetString(TuningController::PartsTag(CAR_ID), std::nullopt), R"({"array":[]})");
    EXPECT_EQ(TuningController::Tag(CAR_ID), std::to_string(Utilities::GetHashCode(CAR_ID)));
    // The unlock key is the hash of the id with "_unlocked" added, hashed as one string. Changing
    // the id, the suffix or the hash would leave existing saves under keys that are no longer
    // looked up.
    EXPECT_EQ(TuningController::PartsTag(CAR_ID), std::to_string(Utilities::GetHashCode("test_car_unlocked")));
    // Looks into the preferences themselves: GameData alone would answer from memory even if
    // nothing had been written through.
    EXPECT_NE(engine::Prefs::GetString("Save").find(TuningController::Tag(CAR_ID)), std::string::npos);

    car->SetWheel(2);
    car->SetCarNumber("SAVED");
    car->Save();
    car->SetWheel(1);  // a preview the player never keeps
    car->SetCarNumber("PREVIEW");
    EXPECT_EQ(car->savedState().wheel, 2);  // distinct records: previews leave the saved state alone
    car->Revert();
    EXPECT_EQ(car->currentState().wheel, 2);
    EXPECT_EQ(car->currentState().carNumber, "SAVED");
    // Revert has to rebuild the visuals as well as the record; without that the car would still
    // show WheelB from the preview.
    EXPECT_EQ(WheelModels(car)[0]->name(), "WheelC");
    EXPECT_EQ(Part(car, "Plate")->GetComponent<engine::TextDisplay>()->text, "SAVED");

    // A new launch reads the saved look from the preferences store.
    engine::ProcessState::SimulateRelaunch();
    // The in-memory store stays open across the simulated relaunch, but GameData must be started
    // again to read from it. The car built next has the same id and so finds the same keys.
    GameData::Init();
    TuningController* relaunched = BuildCar<TuningController>();
    relaunched->Initialize();
    relaunched->Load();
    EXPECT_EQ(relaunched->currentState().wheel, 2);
    EXPECT_EQ(relaunched->currentState().carNumber, "SAVED");
    EXPECT_EQ(relaunched->currentState(), relaunched->savedState());
}

// Unreadable text is moved to a second key before the factory look takes its place, so the
// player's data is not lost and the next load succeeds.
TEST_F(TuningControllerTest, AStoredLookThatDoesNotReadIsKeptAsideAndTheCarLoadsItsFactoryLook) {
    const std::string tag = TuningController::Tag(CAR_ID);
    GameData::SetString(tag, "{\"wheel\": oops");
    car->Initialize();
    // Starts after Initialize, so the message found below must come from Load.
    engine::Log::Capture capture;
    car->Load();
    EXPECT_TRUE(capture.Contains("Cannot parse tuning config"));
    EXPECT_EQ(car->currentState(), config->DefaultState());
    EXPECT_EQ(GameData::GetString(tag + ".corrupt", std::nullopt), "{\"wheel\": oops");
    EXPECT_EQ(GameData::GetString(tag, std::nullopt), config->DefaultState().Serialize());
    // Kept in the saved progress, not only in memory.
    EXPECT_NE(engine::Prefs::GetString("Save").find(tag + ".corrupt"), std::string::npos);

    // A second unreadable text does not overwrite the text kept first.
    GameData::SetString(tag, "second");
    TuningController* again = BuildCar<TuningController>();
    again->Initialize();
    again->Load();
    EXPECT_EQ(GameData::GetString(tag + ".corrupt", std::nullopt), "{\"wheel\": oops");
}

TEST_F(TuningControllerTest, AnApplyThatIsNotStoredLeavesNeitherTheUnlockNorTheLookNorTheMoney) {
    car->Initialize();
    car->Load();
    // Taken after Load, so the factory look and the empty unlock list are already part of the text
    // that a rollback must bring back.
    const std::string savedBefore = engine::Prefs::GetString("Save");
    const PrefabConfig& wheel = config->wheelsConfig->wheels[1];
    // The rolled-back pass runs first because it must leave no trace; the stored pass then starts
    // from the same state. In the other order the unlock would already be there and the rollback
    // checks would fail.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "rolled back");
        {
            // The garage's apply of a bought option: price, unlock and look as one change.
            engine::PrefsTransaction apply;
            engine::Prefs::SetInt("Money", 1000);
            car->SetWheel(1);
            car->Unlock(wheel);
            // Save reports success inside the open transaction, even in the pass that is rolled
            // back later. Its true therefore does not mean that the change is final; the end of
            // the scope decides that.
            EXPECT_TRUE(car->Save());
            if (!stored) apply.Rollback();  // as when the disk is full at the commit
        }
        // The car's own copies in memory must follow the rollback, not just the store. Otherwise
        // the part would stay usable until the next launch though it was never paid for.
        EXPECT_EQ(car->UnlockedParts().Find("wheel") != nullptr, stored);
        EXPECT_EQ(car->savedState().wheel, stored ? 1 : config->DefaultState().wheel);
        EXPECT_EQ(engine::Prefs::HasKey("Money"), stored);
        EXPECT_EQ(engine::Prefs::GetString("Save") == savedBefore, !stored);
        EXPECT_EQ(GameData::GetString(TuningController::PartsTag(CAR_ID), std::nullopt),
                  stored ? R"({"array":[{"category":"wheel","parts":[1]}]})" : R"({"array":[]})");
    }
}

// Repeats are kept as they come, so unlocking wheel 1 twice stores [1,1]. An option with
// lockedAlways leaves no record: the doors entry holds kit 0 and not kit 1.
TEST_F(TuningControllerTest, UnlocksRoundTripThroughTheStoreAndRepeatedCategoriesAreJoined) {
    car->Initialize();
    const PrefabConfig& wheel = config->wheelsConfig->wheels[1];
    DoorsConfig forever = config->doorConfigs[1];
    forever.lockedAlways = true;
    car->Unlock(wheel);
    car->Unlock(wheel);  // every applied option is recorded, again if need be
    car->Unlock(forever);
    car->Unlock(config->doorConfigs[0]);
    car->Save();
    EXPECT_EQ(GameData::GetString(TuningController::PartsTag(CAR_ID), std::nullopt),
              R"({"array":[{"category":"wheel","parts":[1,1]},{"category":"doors","parts":[0]}]})");

    TuningController* reread = BuildCar<TuningController>();
    reread->Initialize();
    ASSERT_EQ(reread->UnlockedParts().Size(), 2u);
    EXPECT_EQ(*reread->UnlockedParts().Find("wheel"), (std::vector<int32_t>{1, 1}));

    // An edited record naming a category twice keeps every index.
    GameData::SetString(TuningController::PartsTag(CAR_ID),
                        R"({"array":[{"category":"wheel","parts":[1]},{"category":"doors","parts":[1]},)"
                        R"({"category":"wheel","parts":[2]}]})");
    // Initialize replaces the list in memory with the stored one. Wheels must read [1,2]; adding
    // to the earlier list would give [1,1,1,2]. A repeated category joins its first entry, which
    // keeps its place at the front.
    reread->Initialize();
    EXPECT_EQ(*reread->UnlockedParts().Find("wheel"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(*reread->UnlockedParts().Find("doors"), (std::vector<int32_t>{1}));
    EXPECT_EQ(reread->UnlockedParts().begin()->first, "wheel");

    // A record that does not read gives no unlocks.
    GameData::SetString(TuningController::PartsTag(CAR_ID), "[1, 2");
    // The list read just before must not survive a failed read, hence zero entries and not two.
    reread->Initialize();
    EXPECT_EQ(reread->UnlockedParts().Size(), 0u);
}

TEST_F(TuningControllerTest, UnlockedAnswersFollowLocksDefaultsAndRecords) {
    car->Initialize();
    // Options are built directly, without being added to the configuration. Index 4 lies past the
    // three wheels, as the answers depend on the option's own fields and on the record.
    auto option = [](::LockType lock, bool lockedAlways, bool isDefault, int32_t index) {
        BaseConfig o;
        o.category = "wheel";
        o.index = index;
        o.primaryLock = lock;
        o.lockedAlways = lockedAlways;
        o.SetIsDefaultConfig(isDefault);
        return o;
    };
    car->Unlock(option(::LockType::MONEY, false, false, 1));
    struct Case {
        BaseConfig config;
        bool unlocked, primaryUnlocked;
    };
    // The rows fit this order of rules: a default option is unlocked, then lockedAlways refuses,
    // then the primary lock decides. The primary answer looks just at the lock itself: it is open
    // when there is no lock or when category and index are recorded. The last row is a default
    // that is locked for good, and the default wins.
    const Case cases[] = {
        {option(::LockType::NONE, false, false, 4), true, true},
        {option(::LockType::MONEY, false, false, 1), true, true},    // recorded
        {option(::LockType::MONEY, false, false, 2), false, false},  // not recorded
        {option(::LockType::AD, false, true, 2), true, false},       // the default always counts
        {option(::LockType::NONE, true, false, 4), false, true},     // locked for good
        {option(::LockType::MONEY, true, true, 3), true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(car->IsConfigUnlocked(cases[i].config), cases[i].unlocked);
        EXPECT_EQ(car->IsConfigPrimaryUnlocked(cases[i].config), cases[i].primaryUnlocked);
    }
}

// A model belongs to the pool of the template that issued it, and the free counts show where it
// went. Returning it under the wrong template would hand out a Wing when a Spoiler is asked for.
TEST_F(TuningControllerTest, ImprovementModelsGoBackToThePoolOrAreDestroyedNeverLeftAttached) {
    car->Initialize();
    const auto spoiler = config->improvementConfigs[1].prefab;
    const auto wing = config->improvementConfigs[2].prefab;

    car->SetImprovements(1);
    engine::SceneObject* firstSpoiler = LiveChildren(Container(car)).at(0);
    car->SetImprovements(2);
    EXPECT_EQ(pool::TemplatePool::FreeCount(spoiler->root()), 1u);  // kept for reuse
    car->SetImprovements(1);
    // Compares object addresses: the second Spoiler must be the first one taken back from the
    // pool, not a new copy.
    EXPECT_EQ(LiveChildren(Container(car)), std::vector<engine::SceneObject*>{firstSpoiler});
    EXPECT_EQ(pool::TemplatePool::FreeCount(wing->root()), 1u);

    // After a preview is dropped the attached model no longer matches the current index: it still
    // goes back under the template that issued it.
    car->Save();  // spoiler saved
    // With the Spoiler saved, this preview puts it back in the pool and attaches the Wing, and
    // Revert swaps them again. Choosing 0 afterwards must leave one free model under each
    // template, neither lost nor counted twice.
    car->SetImprovements(2);
    car->Revert();
    EXPECT_EQ(LiveChildren(Container(car)), std::vector<engine::SceneObject*>{firstSpoiler});
    car->SetImprovements(0);
    EXPECT_TRUE(LiveChildren(Container(car)).empty());
    EXPECT_EQ(pool::TemplatePool::FreeCount(spoiler->root()), 1u);
    EXPECT_EQ(pool::TemplatePool::FreeCount(wing->root()), 1u);
    car->SetImprovements(0);  // nothing attached, nothing to release
    EXPECT_TRUE(LiveChildren(Container(car)).empty());

    // A model the pool never issued is destroyed, not kept next to the new one.
    engine::SceneObject* foreign = runtime.CreateObject("Authored", Container(car));
    // The handle turns false once its object is destroyed, whereas the raw pointer could no longer
    // be used to ask.
    engine::Ref<engine::SceneObject> foreignRef(foreign);
    car->SetImprovements(2);
    EXPECT_FALSE(foreignRef);
    ASSERT_EQ(LiveChildren(Container(car)).size(), 1u);
    EXPECT_EQ(LiveChildren(Container(car))[0]->name(), "Wing");
}

TEST_F(TuningControllerTest, ACarWithoutImprovementsContainerReportsItAndKeepsItsState) {
    TuningController* bare = BuildCar<TuningController>(false);
    bare->Initialize();
    engine::Log::Capture capture;
    bare->SetImprovements(2);
    EXPECT_TRUE(capture.Contains("No ImprovementsContainer! Car"));
    // The index is not recorded when there is nowhere to attach the model, so state and scene
    // still agree and a later Save does not store an improvement that was not shown.
    EXPECT_EQ(bare->currentState().improvement, 0);
    bare->SetWheel(1);  // everything else still works
    EXPECT_EQ(bare->currentState().wheel, 1);
}

// Models from the pool are taken away and reused, while a child the pool did not issue is just
// hidden. This differs from improvements, where such a child is destroyed.
TEST_F(TuningControllerTest, BrowsingWheelsReusesModelsAndOnlyHidesAnAuthoredOne) {
    car->Initialize();
    engine::SceneObject* holder = car->wheelColliders[0]->wheelModel.Get();
    engine::SceneObject* authored = runtime.CreateObject("StockWheel", holder);
    // Nine changes on four wheels place 36 models. With reuse the pool needs four per template,
    // one for each wheel; without it the count would be 12 each.
    for (int round = 0; round < 3; ++round)
        for (int32_t wheel : {0, 1, 2}) car->SetWheel(wheel);
    // One model per wheel, the authored one hidden, and no pile of hidden copies.
    EXPECT_EQ(LiveChildren(holder).size(), 2u);
    EXPECT_FALSE(authored->activeSelf());
    for (engine::SceneObject* model : WheelModels(car)) ASSERT_TRUE(model && model->name() == "WheelC");
    for (const auto& option : config->wheelsConfig->wheels)
        EXPECT_EQ(pool::TemplatePool::IssuedCount(option.prefab->root()), 4u);
}

// Painting works on a copy that the renderers share, so one write colours them together and the
// configuration's materials keep their own colour for other cars.
TEST_F(TuningControllerTest, ColoursTintOneSharedCopyUnlessTheBodyMaterialTakesNoColour) {
    car->Initialize();
    const Color red(1, 0, 0, 1);
    car->SetChasisMaterial(0);  // masked family, colourable
    car->SetChasisColor(red);
    const auto paint = BodyRenderer(car)->sharedMaterials()[0];
    EXPECT_EQ(paint->GetColor("_MaskColor"), red);
    EXPECT_EQ(Part(car, "DoorFR/Panel")->GetComponent<engine::MeshRenderer>()->sharedMaterials()[0], paint);
    EXPECT_NE(config->chasisMaterialConfigs[0].material->GetColor("_MaskColor"), red);  // the option is untouched

    car->SetChasisMaterial(2);  // takes no colour
    const auto plain = BodyRenderer(car)->sharedMaterials()[0];
    const Color blue(0, 0, 1, 1);
    car->SetChasisColor(blue);
    EXPECT_EQ(BodyRenderer(car)->sharedMaterials()[0], plain);
    // The colour is stored even though the body cannot show it, so that a later change to a
    // colourable material can paint with it.
    EXPECT_EQ(car->currentState().chasisColor, blue);  // still recorded

    car->SetGlassColor(blue);
    EXPECT_EQ(BodyRenderer(car)->sharedMaterials()[1]->GetColor(engine::Material::MAIN_COLOR), blue);
    // The glass material was handed to the car directly and not through an option, yet it must be
    // copied before tinting as well.
    EXPECT_NE(glass->GetColor(engine::Material::MAIN_COLOR), blue);

    car->SetWheel(1);
    car->SetWheelColor(red);
    std::vector<std::shared_ptr<engine::Material>> rims;
    for (auto* rim : car->gameObject().GetComponentsInChildren<CarWheelRenderer>())
        rims.push_back(rim->Renderer()->sharedMaterials()[0]);
    // One rim per wheel is expected, so the check of shared copies below covers the four wheels
    // and does not pass on a shorter list.
    ASSERT_EQ(rims.size(), 4u);
    for (const auto& rim : rims) EXPECT_EQ(rim, rims[0]);
    // The property depends on the shader: the rim uses ColorMask/Standard and takes its tint in
    // "_RedColor", while the masked body material above takes it in "_MaskColor". A new shader
    // needs its own property handled, or the tint would not show.
    EXPECT_EQ(rims[0]->GetColor("_RedColor"), red);
}

}  // namespace
