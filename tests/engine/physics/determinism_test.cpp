#include <gtest/gtest.h>

#include <cstdint>

#include "engine/content/scene_file.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace {

// The test track with its computer drivers, 60 simulated seconds from a seed; the hash of every
// body's position, rotation and velocities, bit for bit.
uint64_t RaceHash(uint32_t seed) {
    engine::Random::InitState(seed);
    engine::Runtime runtime;
    runtime.LoadScene(engine::BuildList::Load("TestTrack"));
    runtime.RunFrames(60 * 60);
    EXPECT_EQ(engine::Physics::BodyCount(runtime), 4u);
    return engine::Physics::StateHash(runtime);
}

TEST(DeterminismTest, SameSeedSameBodiesAnotherSeedOthers) {
    const uint64_t first = RaceHash(7);
    EXPECT_EQ(RaceHash(7), first) << "a second run in the same process";
    engine::ProcessState::SimulateRelaunch();
    EXPECT_EQ(RaceHash(7), first) << "after a relaunch";
    EXPECT_NE(RaceHash(8), first) << "another seed";
}

}  // namespace
