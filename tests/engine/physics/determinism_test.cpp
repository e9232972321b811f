#include <gtest/gtest.h>

#include <cstdint>

#include "engine/content/scene_file.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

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

// The state line a headless run of the test track logs at its end.
std::string StateLine(const std::string& output) {
    const size_t at = output.find("Physics: ");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

TEST(DeterminismTest, SeparateProcessesAgree) {
    camber_test::TempFolder data;
    const std::string args = "--headless --mute --scene TestTrack --seconds 20 --data-dir '" + data.Path().string() + "' --seed ";
    const auto first = camber_test::RunCamber(args + "7");
    const auto second = camber_test::RunCamber(args + "7");
    const auto other = camber_test::RunCamber(args + "8");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_NE(StateLine(first.output), "") << first.output;
    EXPECT_EQ(StateLine(second.output), StateLine(first.output));
    EXPECT_NE(StateLine(other.output), StateLine(first.output));
}

}  // namespace
