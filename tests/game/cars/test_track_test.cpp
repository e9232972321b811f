/*
 * Drives the test track scene frame by frame until its three computer drivers have finished three
 * laps each or a frame limit is reached, then checks how they got round. The cars come from the
 * track's own list: the first belongs to the player, and the others must each have a route to
 * follow, whose lap counter ends the run.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/content/scene_file.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "game/cars/car_settings.h"
#include "game/cars/test_track.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/route_target.h"

namespace {

TEST(TestTrackTest, ComputerDriversLapThreeTimesWithoutAReset) {
    engine::Runtime runtime;
    auto scene = engine::BuildList::Load("TestTrack");
    ASSERT_TRUE(scene);
    runtime.LoadScene(std::move(scene));
    runtime.RunFrame();
    auto* track = runtime.FindObjectOfType<TestTrack>();
    ASSERT_TRUE(track);
    ASSERT_TRUE(track->route && track->route->IsValid());
    EXPECT_NEAR(track->route->Length(), 600.0f, 30.0f);
    ASSERT_EQ(track->cars().size(), 4u);

    // Nothing chosen: the player drives the first catalogue car, without a computer driver.
    vehicle::CarController* player = track->cars().front().Get();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name(), "PlayerCar");
    EXPECT_EQ(player->GetComponent<vehicle::CarAIControl>(), nullptr);
    EXPECT_EQ(player->maxSpeed, CarSettings::Instance()->cars.front().gameModel->root()->GetComponent<vehicle::CarController>()->maxSpeed);

    std::vector<vehicle::RouteTarget*> drivers;
    for (size_t i = 1; i < track->cars().size(); ++i) {
        auto* follow = track->cars()[i]->GetComponent<vehicle::RouteTarget>();
        ASSERT_TRUE(follow);
        drivers.push_back(follow);
    }
    auto allDone = [&] {
        for (auto* d : drivers)
            if (d->laps() < 3) return false;
        return true;
    };
    int frames = 0;
    // The limit is 9000 frames, or 150 seconds at 60 frames a second. It stops a stuck driver from
    // running the test for ever; the lap check below then fails.
    while (!allDone() && frames < 60 * 150) {
        runtime.RunFrame();
        ++frames;
    }
    for (auto* d : drivers) {
        SCOPED_TRACE(d->name());
        auto* driver = d->GetComponent<vehicle::CarAIControl>();
        EXPECT_GE(d->laps(), 3);
        EXPECT_EQ(driver->recoveries, 0);
        // An upward part above 0.9 means the car leans less than about 26 degrees, so it has not
        // tipped over.
        EXPECT_GT(driver->transform().up().y, 0.9f);
    }
    std::printf("three laps of %.0f m in %.1f s of game time\n", track->route->Length(), frames / 60.0f);
}

}  // namespace
