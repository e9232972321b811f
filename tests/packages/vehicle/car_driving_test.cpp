/*
 * Drives cars through the running physics, frame by frame, and checks how they move. Most tests
 * take a car from the catalogue, spawn it on one long flat ground, write a CarInput and run frames
 * at 60 to the second, then read speed, gear, revs or pose from the controller. Others build
 * wheels or whole cars by hand to check the placing of the wheel model and the handling of bad
 * values. Computer-driven cars get a route instead of an input. Limits are bands rather than exact
 * figures, since the results come out of a simulation.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <string>

#include "engine/content/scene_file.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_builder.h"
#include "engine/physics/physics.h"
#include "game/cars/car_settings.h"
#include "packages/path/road_path.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/player_car_controls.h"
#include "packages/vehicle/route_target.h"

namespace {

using engine::Vector3;
using vehicle::CarController;
using vehicle::CarInput;

// Holds the runtime and the ground for one test. An input written to a car stays in force until
// the next one is written, so a test reads as a chain of Drive calls, each carrying on from the
// speed and pose the last one left.
class CarDrivingTest : public ::testing::Test {
protected:
    // The cars start near z = 0 and drive towards +z, so the ground is pushed forward to leave
    // most of its length ahead of them. A car held flat out for over a minute needs kilometres of
    // it.
    void SetUp() override {
        engine::SceneObject* ground = runtime.CreateObject("Ground");
        ground->SetLayer(9);
        ground->transform().SetPosition({0, 0, 4000});
        ground->AddComponent<engine::MeshCollider>()->sharedMesh = engine::MeshBuilder::Plane(400, 10000);
    }

    // Returns null if the model has no CarController on its root. No frame has run yet when it
    // returns, so a test can still change authored values before the car first drives.
    CarController* Spawn(const std::shared_ptr<engine::ObjectTemplate>& model, Vector3 at) {
        engine::SceneObject* car = engine::Instantiate(*model->root(), at, engine::Quaternion::Identity());
        // The test's hands on the car instead of the player's.
        if (auto* controls = car->GetComponentInChildren<vehicle::PlayerCarControls>()) controls->SetEnabled(false);
        return car->GetComponent<CarController>();
    }
    // Replaces the whole input, so a control left out of the braces is released. The input is not
    // cleared at the end: frames run afterwards still use it.
    void Drive(CarController& car, CarInput input, float seconds) {
        car.input = input;
        // Rounded rather than cut off, since a product such as boostDuration * 0.5f * 60 can land
        // just under a whole number and lose a frame.
        runtime.RunFrames(static_cast<int>(std::lround(seconds * 60)));
    }
    // In degrees and wrapping at a full turn, so two readings cannot simply be subtracted.
    static float Yaw(const CarController& car) { return car.transform().eulerAngles().y; }

    engine::Runtime runtime;
};

// Takes each car through one run: settle, flat out, brake to a stop, back up, full-lock circle.
// Each stage begins where the one before ended; the braking figure, for instance, is a stop from
// top speed.
TEST_F(CarDrivingTest, EveryCatalogueCarAcceleratesHoldsItsTopSpeedBrakesAndTurns) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue);
    ASSERT_FALSE(catalogue->cars.empty());
    float x = -150;
    for (const CarState& entry : catalogue->cars) {
        SCOPED_TRACE(entry.id);
        ASSERT_TRUE(entry.gameModel);
        CarController* car = Spawn(entry.gameModel, {x, 0.05f, 0});
        x += 30;
        ASSERT_TRUE(car);
        // A second without input lets the car drop onto its suspension before anything is
        // measured.
        Drive(*car, {}, 1.0f);
        ASSERT_TRUE(car->driving());
        EXPECT_LT(car->speed, 0.5f) << "creeps at rest";

        // Flat out: reaches 100 km/h in reasonable time, then holds the top speed.
        float to100 = -1, top = 0;
        car->input = {.throttle = 1.0f};
        // Seventy seconds flat out. The top speed is sampled in the last ten, once the car has had
        // a minute to reach it. to100 keeps its -1 if 100 km/h is not reached, which fails the
        // lower limit below.
        for (int frame = 0; frame < 60 * 70; ++frame) {
            runtime.RunFrame();
            if (to100 < 0 && car->speed >= 100) to100 = static_cast<float>(frame) / 60.0f;
            if (frame > 60 * 60) top = std::max(top, car->speed);
        }
        EXPECT_GT(to100, 2.0f);
        EXPECT_LT(to100, 14.0f);
        EXPECT_GT(car->speed, car->maxSpeed - 6.0f);
        EXPECT_LT(top, car->maxSpeed + 2.0f);
        EXPECT_GT(car->engineRPM, car->maxEngineRPM * 0.6f);
        EXPECT_EQ(car->gear, CarController::GEAR_COUNT);
        // x has already moved on to the next car's start, so x - 30 is where this one set off.
        EXPECT_NEAR(car->transform().position().x, x - 30, 3.0f) << "runs straight";

        // Brakes to a stop without backing up.
        float stopped = -1;
        car->input = {.brake = 1.0f};
        // Ends at the first frame under 1 km/h, before the held brake turns into reverse. If that
        // does not happen within 20 seconds, stopped stays at -1 and the check after the loop
        // fails.
        for (int frame = 0; frame < 60 * 20 && stopped < 0; ++frame) {
            runtime.RunFrame();
            EXPECT_GT(car->ForwardSpeed(), -1.0f) << "backs up while braking";
            if (car->speed < 1.0f) stopped = static_cast<float>(frame) / 60.0f;
            else if (frame > 1) EXPECT_TRUE(car->braking);  // from the first step on
        }
        EXPECT_GT(stopped, 0.0f);
        EXPECT_LT(stopped, 12.0f);
        // Brake held at a standstill backs up, slowly.
        Drive(*car, {.brake = 1.0f}, 4.0f);
        EXPECT_TRUE(car->reversing);
        EXPECT_LT(car->ForwardSpeed(), -10.0f);
        // ForwardSpeed is negative when going backwards, so this is the upper limit on reversing,
        // with 1 km/h to spare.
        EXPECT_GT(car->ForwardSpeed(), -CarController::REVERSE_SPEED - 1.0f);
        Drive(*car, {.throttle = 1.0f}, 1.5f);  // the throttle brakes it
        EXPECT_FALSE(car->reversing);
        std::printf("%-8s 0-100 %.1f s, top %.1f of %.0f km/h, stop from top %.1f s\n", entry.id.c_str(), to100, top,
                    car->maxSpeed, stopped);

        // Turns: a slow full-lock circle turns the car round.
        const float yaw0 = Yaw(*car);
        float turned = 0, last = yaw0;
        car->input = {.throttle = 0.4f, .steer = 1.0f};
        for (int frame = 0; frame < 60 * 4; ++frame) {
            runtime.RunFrame();
            float d = Yaw(*car) - last;
            // Brings the step back to the short way round. From 359 to 2 degrees the difference is
            // -357, and adding 360 gives the true turn of 3.
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            turned += d;
            last = Yaw(*car);
        }
        // The steps are summed because a car that comes round past a full circle would show a
        // small yaw again. A positive yaw is a turn to the right.
        EXPECT_GT(turned, 90.0f) << "turns right";
        EXPECT_GT(car->transform().up().y, 0.9f) << "stays on its wheels";
        engine::Destroy(&car->gameObject());
        // The frame lets the old car go before the next one is spawned.
        runtime.RunFrame();
    }
}

// Two cars differ in nothing but suspension travel and the place they stand. The longer travel
// must lift the body by the difference, 0.4 - 0.1 = 0.3.
TEST_F(CarDrivingTest, RideHeightMovesTheBody) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    const auto& model = catalogue->cars.front().gameModel;
    float heights[2] = {};
    const float distances[2] = {0.1f, 0.4f};
    for (int i = 0; i < 2; ++i) {
        CarController* car = Spawn(model, {10.0f * static_cast<float>(i), 0.3f, 0});
        // Written before the first frame, so the car starts out with this travel rather than
        // changing to it.
        for (vehicle::WheelCollider* w : car->FrontWheels()) w->suspensionDistance = distances[i];
        for (vehicle::WheelCollider* w : car->RearWheels()) w->suspensionDistance = distances[i];
        car->frontRightWheel->camber = -4.0f;
        car->frontLeftWheel->camber = -4.0f;
        Drive(*car, {}, 3.0f);
        heights[i] = car->transform().position().y;
        // The visible wheel hangs where the ray puts it, its top tilted inwards by the camber.
        for (vehicle::WheelCollider* wheel : car->FrontWheels()) {
            const engine::Transform& model = wheel->wheelModel->transform();
            // The ground is at y = 0, so a wheel resting on it has its centre one radius up.
            EXPECT_NEAR(model.position().y, wheel->radius, 0.03f);
            // Inwards is -x for a wheel on the right and +x for one on the left, so the sign flips
            // with the side. Four degrees of camber move the unit up vector by sin 4° = 0.07.
            const float inwards = wheel->transform().localPosition().x > 0 ? -model.up().x : model.up().x;
            EXPECT_NEAR(inwards, std::sin(4.0f * 3.14159265f / 180.0f), 0.01f);
        }
    }
    EXPECT_NEAR(heights[1] - heights[0], 0.3f, 0.05f);
}

// The wheel stands alone, without a car or a body to drive it, so the camber has to come from the
// wheel itself. It sits at x = 0.8, the right-hand side, where a negative camber tips the top
// towards -x.
TEST_F(CarDrivingTest, AStandingCarShowsItsCamber) {
    engine::SceneObject* wheelObject = runtime.CreateObject("WheelFR");
    wheelObject->transform().SetLocalPosition({0.8f, 0.5f, 1.3f});
    engine::SceneObject* model = runtime.CreateObject("Model", wheelObject);
    auto* wheel = wheelObject->AddComponent<vehicle::WheelCollider>();
    wheel->wheelModel = engine::Ref<engine::SceneObject>(model);
    wheel->camber = -5.0f;
    runtime.RunFrame();
    EXPECT_NEAR(-model->transform().up().x, std::sin(5.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_EQ(model->transform().localPosition(), Vector3{});  // not moved
}

TEST_F(CarDrivingTest, TheWheelModelFollowsEveryChangeOfSteerCamberSpinAndSuspension) {
    engine::SceneObject* wheelObject = runtime.CreateObject("WheelFL");
    wheelObject->transform().SetLocalPosition({-0.8f, 0.5f, 1.3f});
    engine::SceneObject* model = runtime.CreateObject("Model", wheelObject);
    auto* wheel = wheelObject->AddComponent<vehicle::WheelCollider>();
    wheel->wheelModel = engine::Ref<engine::SceneObject>(model);
    struct Case {
        float steer, camber, spin, suspension;
    };
    // One value changes at a time (and some come back), then all at once; the same angles twice.
    const Case cases[] = {{0, 0, 0, 0.2f},      {12, 0, 0, 0.2f},     {12, -3, 0, 0.2f},   {12, -3, 90, 0.2f},
                          {12, -3, 90, 0.25f},  {12, -3, 90, 0.25f},  {-0.0f, -3, 90, 0.25f}, {0, -3, 91, 0.25f},
                          {0, 2, 91, 0.25f},    {30, -1, 359, 0.1f},  {12, -3, 90, 0.2f}};
    // One wheel goes through all the rows, so a part of the pose kept from the row before by
    // mistake shows up as a wrong rotation. The doubled row checks that a repeat changes nothing.
    for (const Case& c : cases) {
        wheel->steerAngle = c.steer;
        wheel->camber = c.camber;
        wheel->spinDegrees = c.spin;
        wheel->suspensionLength = c.suspension;
        wheel->PlaceModel();
        // Read from right to left: the wheel spins about its axle, the spinning wheel is tilted,
        // and the whole is steered. In another order the tilt would turn round with the spin.
        const engine::Quaternion expected = engine::Quaternion::AngleAxis(c.steer, Vector3::Up()) *
                                            engine::Quaternion::AngleAxis(c.camber, Vector3::Forward()) *
                                            engine::Quaternion::AngleAxis(c.spin, Vector3::Right());
        const engine::Quaternion placed = model->transform().localRotation();
        // Compared part by part, which also pins the sign: a quaternion and its negative are the
        // same rotation but would not pass here.
        const float parts[4][2] = {{placed.x, expected.x}, {placed.y, expected.y}, {placed.z, expected.z}, {placed.w, expected.w}};
        for (const auto& part : parts)
            EXPECT_NEAR(part[0], part[1], 1e-6f) << c.steer << " " << c.camber << " " << c.spin;
        // The model hangs below the wheel object by the suspension length, so 0.25 puts it at y =
        // -0.25.
        EXPECT_EQ(model->transform().localPosition(), (Vector3{0, -c.suspension, 0}));
    }
    // Placed again where it already is, the model is left as it was.
    const uint32_t changes = model->transform().changeCount();
    // The angles and length of the last row are still set. The change counter gives away a write
    // of equal values, which comparing the pose could not.
    wheel->PlaceModel();
    EXPECT_EQ(model->transform().changeCount(), changes);
}

// The wheel's turn in degrees loses its whole turns exactly as std::fmod does, bit for bit: signs,
// zeros and exact multiples, values a hair either side of a multiple, the far end of the quick
// range and beyond it, and a sweep of the angles a wheel runs through in a long race.
TEST(WheelTurnsTest, WholeTurnsComeOffAsTheRemainderGivesThem) {
    // Compares bits because == takes 0.0 and -0.0 as equal, while fmod keeps the sign: -360 leaves
    // -0.0. NaN is let through by kind, since its bits may differ; infinite input ends there.
    auto same = [](float degrees) {
        const float expected = std::fmod(degrees, 360.0f), got = vehicle::WholeTurnsOff(degrees);
        EXPECT_TRUE(std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(expected) || (std::isnan(got) && std::isnan(expected)))
            << degrees << ": " << got << " vs " << expected;
    };
    // 16777216 is 2^24, above which a float no longer holds each whole number; the values next to
    // it test both sides of that border.
    const float edges[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 359.99998f, 360.0f, -360.0f, 720.0f, 1e-3f, 123456.7f,
                           -98765.43f, 16777215.0f, -16777215.0f, 16777216.0f, 3e9f, -1e30f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float degrees : edges) same(degrees);
    // 46603 turns are 16777080 degrees, the last whole number of turns below 2^24.
    for (float turns : {1.0f, 2.0f, 7.0f, 1000.0f, 46603.0f}) {
        const float multiple = turns * 360.0f;
        for (float d : {multiple, -multiple}) {
            same(d);
            // One float nearer to zero leaves almost a full turn; one float further out, on the
            // next line, leaves almost nothing. A rounded quotient would mix the two up.
            same(std::nextafter(d, 0.0f));
            same(std::nextafter(d, 2 * d));
        }
    }
    // A fixed seed gives the same angles in each run, so a failure can be repeated. The unsigned
    // product wraps round by definition.
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give a fraction from 0 up to 1, which becomes an
        // angle between -2 and 2 million degrees, about 5555 turns either way.
        const float degrees = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 4e6f;
        same(degrees);
    }
}

// canControl is false both before the start and after the finish. With the engine running the car
// is held on its brakes; with the engine killed it rolls freely.
TEST_F(CarDrivingTest, HeldBeforeTheStartRollsOutAfterTheFinish) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    CarController* car = Spawn(catalogue->cars.front().gameModel, {0, 0.05f, 0});
    car->canControl = false;
    Drive(*car, {.throttle = 1.0f}, 3.0f);
    EXPECT_LT(car->speed, 0.5f);
    EXPECT_TRUE(car->braking);
    car->canControl = true;
    Drive(*car, {.throttle = 1.0f, .boost = true}, 2.0f);
    EXPECT_GT(car->boostInput, 1.5f);
    EXPECT_LT(car->boostReserve, 1.0f);
    const float fast = car->speed;
    EXPECT_GT(fast, 40.0f);
    // The engine sound follows the revs, up to the authored pitch at the limit.
    ASSERT_TRUE(car->engineSound);
    EXPECT_GT(car->engineSound->pitch, car->minEngineSoundPitch);
    EXPECT_LE(car->engineSound->pitch, car->maxEngineSoundPitch);
    car->canControl = false;
    // Follows canControl = false with no frame in between, so the car is not braked for a moment
    // as if it were waiting at the start.
    car->KillEngine();
    Drive(*car, {.throttle = 1.0f}, 1.0f);
    EXPECT_GT(car->speed, fast * 0.7f) << "rolls on, no brakes";
    EXPECT_LT(car->speed, fast + 1.0f) << "no drive";
    EXPECT_FLOAT_EQ(car->engineRPM, 0.0f);
    EXPECT_FLOAT_EQ(car->boostInput, 0.0f);
}

// The car is named after its case, so each log check finds the message of its own car and not one
// left by an earlier case.
TEST_F(CarDrivingTest, BadWheelsAreLoggedAndTheCarStaysFinite) {
    engine::Log::Capture capture;
    struct Case {
        const char* label;
        float radius, mass;
        const char* message;
    };
    const Case cases[] = {
        {"zero radius", 0.0f, 20.0f, "left out"},
        {"negative mass", 0.3f, -5.0f, "left out"},
        {"NaN radius", std::nanf(""), 20.0f, "left out"},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::SceneObject* root = runtime.CreateObject(c.label);
        root->transform().SetPosition({x, 1, 0});
        x += 10;
        root->AddComponent<engine::BoxCollider>()->size = {1.8f, 0.6f, 4};
        root->AddComponent<vehicle::CarRigidbody>();
        engine::SceneObject* wheelObject = runtime.CreateObject("Wheel", root);
        auto* wheel = wheelObject->AddComponent<vehicle::WheelCollider>();
        wheel->radius = c.radius;
        wheel->mass = c.mass;
        auto* car = root->AddComponent<CarController>();
        // This is the car's one wheel. Once it has been left out none remain, which is why the
        // second message is expected too.
        car->frontRightWheel = engine::Ref<vehicle::WheelCollider>(wheel);
        Drive(*car, {.throttle = 1}, 1.0f);
        EXPECT_TRUE(capture.Contains(std::string(c.label) + ": wheel Wheel has a radius, mass or suspension"));
        EXPECT_TRUE(capture.Contains(std::string(c.label) + ": the car has no usable wheels"));
        // A zero or NaN radius that reached the physics would soon show up in the body's position.
        EXPECT_TRUE(std::isfinite(root->transform().position().y));
    }
    engine::SceneObject* bare = runtime.CreateObject("NoWheels");
    bare->AddComponent<vehicle::CarRigidbody>();
    auto* car = bare->AddComponent<CarController>();
    Drive(*car, {.throttle = 1}, 0.5f);
    EXPECT_TRUE(capture.Contains("NoWheels: the car has no usable wheels"));
}

}  // namespace

namespace {

// The bad values are set after Spawn and before the first frame, so the car is first driven with
// them in place.
TEST_F(CarDrivingTest, BrokenValuesAndRoutesStayContained) {
    engine::Log::Capture capture;
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    // Nonsense authored values: the car stays put and finite.
    CarController* car = Spawn(catalogue->cars.front().gameModel, {0, 0.05f, 0});
    car->maxSpeed = std::nanf("");
    car->maxSteerAngle = std::nanf("");
    car->engineTorque = -100;
    Drive(*car, {.throttle = 1, .steer = std::nanf("")}, 2.0f);
    EXPECT_TRUE(std::isfinite(car->transform().position().x));
    // Also fails on a NaN speed, since a comparison with NaN is false.
    EXPECT_LT(car->speed, 1.0f);
    // A computer driver on a route of one point is logged by name and brakes.
    engine::SceneObject* routeObject = runtime.CreateObject("ShortRoute");
    auto* route = routeObject->AddComponent<path::RoadPath>();
    // Both points lie in the same place, so the route has no length and no direction to follow.
    route->points = {{0, 0, 0}, {0, 0, 0}};
    engine::SceneObject* driver = engine::Instantiate(*catalogue->cars.front().aiModel->root(), Vector3{20, 0.05f, 0},
                                                      engine::Quaternion::Identity());
    // Named and given its route before a frame runs, because the log line is looked up by this
    // name.
    driver->SetName("Lost");
    driver->AddComponent<vehicle::RouteTarget>()->route = engine::Ref<path::RoadPath>(route);
    runtime.RunFrames(120);
    EXPECT_TRUE(capture.Contains("Lost: RouteTarget has no valid route"));
    EXPECT_LT(driver->GetComponent<CarController>()->speed, 1.0f);
}

}  // namespace

namespace {

// The car starts upside down, 50 along a straight route. It must be left alone for the first 2
// seconds and put back exactly once in the 3 after that.
TEST_F(CarDrivingTest, AComputerDriverOnItsRoofIsPutBackOnTheRouteBehindItsProgress) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    engine::SceneObject* routeObject = runtime.CreateObject("Straight");
    auto* route = routeObject->AddComponent<path::RoadPath>();
    route->points = {{0, 0, 0}, {0, 0, 500}};
    engine::SceneObject* car = engine::Instantiate(*catalogue->cars.front().aiModel->root(), Vector3{0, 1.5f, 50},
                                                   engine::Quaternion::Euler(0, 0, 180));
    auto* driver = car->GetComponent<vehicle::CarAIControl>();
    ASSERT_TRUE(driver);
    auto* follow = car->AddComponent<vehicle::RouteTarget>();
    follow->route = engine::Ref<path::RoadPath>(route);
    runtime.RunFrames(60 * 2);
    EXPECT_EQ(driver->recoveries, 0);
    EXPECT_LT(car->transform().up().y, 0.0f) << "still on its roof";
    runtime.RunFrames(60 * 3);
    EXPECT_EQ(driver->recoveries, 1);
    EXPECT_GT(car->transform().up().y, 0.95f);
    EXPECT_GT(car->transform().forward().z, 0.95f) << "facing along the route";
    EXPECT_LT(car->transform().position().z, 50.0f + 20.0f);
    // And it drives on.
    runtime.RunFrames(60 * 5);
    EXPECT_GT(car->transform().position().z, 80.0f);
    // Still one: the place and pose it was put back in let it drive off without a second rescue.
    EXPECT_EQ(driver->recoveries, 1);
}

}  // namespace

namespace {

TEST_F(CarDrivingTest, BoostDrainsWhileHeldAndRefillsAfter) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    CarController* car = Spawn(catalogue->cars.front().gameModel, {0, 0.05f, 0});
    Drive(*car, {}, 0.5f);
    Drive(*car, {.throttle = 1.0f, .boost = true}, car->boostDuration * 0.5f);
    EXPECT_GT(car->boostInput, 1.5f);
    EXPECT_NEAR(car->boostReserve, 0.5f, 0.05f);
    Drive(*car, {.throttle = 1.0f, .boost = true}, car->boostDuration * 0.7f);
    EXPECT_FLOAT_EQ(car->boostInput, 0.0f) << "empty: no boost although held";
    EXPECT_LT(car->boostReserve, 0.1f);
    const float low = car->boostReserve;
    // The boost is released by leaving it out of the input. Half the refill time gives back half
    // the reserve, measured from the level just read rather than from zero.
    Drive(*car, {.throttle = 1.0f}, car->boostRefillTime * 0.5f);
    EXPECT_NEAR(car->boostReserve - low, 0.5f, 0.05f);
}

TEST_F(CarDrivingTest, ChangesWhileDrivingTakeEffectAtOnce) {
    auto catalogue = CarSettings::Instance();
    ASSERT_TRUE(catalogue && !catalogue->cars.empty());
    CarController* car = Spawn(catalogue->cars.front().gameModel, {0, 0.05f, 0});
    const float top = car->maxSpeed;

    // A top speed lowered and raised again on the move: the gearing follows, so top gear runs
    // just under the rev limit at either top speed instead of on the limiter.
    car->maxSpeed = top * 0.6f;
    Drive(*car, {.throttle = 1.0f}, 40.0f);
    EXPECT_NEAR(car->speed, top * 0.6f, 3.0f);
    EXPECT_EQ(car->gear, CarController::GEAR_COUNT);
    EXPECT_LT(car->engineRPM, car->maxEngineRPM * 0.97f);
    car->maxSpeed = top;
    Drive(*car, {.throttle = 1.0f}, 40.0f);
    EXPECT_GT(car->speed, top * 0.8f);
    EXPECT_EQ(car->gear, CarController::GEAR_COUNT);
    EXPECT_LT(car->engineRPM, car->maxEngineRPM * 0.97f);

    // Switched off and on while the handbrake is held: the rebuilt vehicle's rear wheels are
    // locked as the old one's were, and it slows down as fast.
    float slowed[2] = {};
    // Both passes prepare the car alike: brake, run up, half a second of handbrake. The second
    // then switches the controller off and on, so a difference in slowing down comes from the
    // rebuild.
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        Drive(*car, {.brake = 1.0f}, 8.0f);
        Drive(*car, {.throttle = 1.0f}, 6.0f);
        Drive(*car, {.handbrake = true}, 0.5f);
        const float from = car->speed;
        if (rebuilt) {
            car->SetEnabled(false);
            car->SetEnabled(true);
        }
        // The same input as before the switch: the rebuilt vehicle must lock its wheels without
        // seeing the handbrake change.
        Drive(*car, {.handbrake = true}, 0.5f);
        ASSERT_TRUE(car->driving());
        slowed[rebuilt] = from - car->speed;
    }
    // Without this, two passes that hardly braked would agree with each other and pass.
    EXPECT_GT(slowed[0], 10.0f);
    EXPECT_NEAR(slowed[1], slowed[0], slowed[0] * 0.2f);
}

}  // namespace
