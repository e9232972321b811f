// A whole race of level 0, headless on the simulated clock: autodrive for the player, computer
// drivers, traffic. Its end state hashes every racer's placement and velocity, laps and progress,
// the frame the race ended on, the ranking rows and the saved entries. Runs are compared with
// each other, never with a stored value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/content/scene_file.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/race/racer_laps.h"
#include "game/race/rank.h"
#include "game/race/spawn_points.h"
#include "game/race/traffic_manager.h"
#include "game/race/waypoint_progress_tracker.h"
#include "packages/vehicle/autodrive.h"

namespace {

// 9000 frames at 60 a second; a race that hasn't ended by then leaves finishFrame at -1.
constexpr int MAX_FRAMES = 60 * 150;  // the race ends well within 150 simulated seconds
constexpr int AFTER_FINISH = 60;      // frames run on after the race ended

// The value depends on the order of the bytes, so runs can be compared only if they add the same
// things in the same sequence.
struct Hash {
    uint64_t value = 1469598103934665603ull;  // FNV-1a
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Takes the raw bytes, which suits plain numbers; a type with padding or pointers could hash
    // differently for equal values. Strings and vectors therefore have overloads below, which win
    // over the template.
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }
    void Add(const std::string& s) {
        // The length goes first so that neighbouring texts can't run together: ab, c and a, bc
        // would otherwise give the same bytes.
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const engine::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

struct RaceEnd {
    uint64_t hash = 0;
    int finishFrame = -1;
    int racers = 0;
};

// A fresh install races level 0 with the seed; the hash of how it ended.
RaceEnd RaceLevelZero(uint32_t seed) {
    RaceEnd end;
    // Gives each run a newly opened store, so entries saved by one race don't reach the next. The
    // seed is set before the scene loads, so that numbers drawn during loading depend on it too.
    engine::Prefs::Close();
    engine::Prefs::OpenInMemory();
    engine::Random::InitState(seed);
    engine::Runtime runtime;
    runtime.LoadScene(engine::BuildList::Load("Level0"));
    runtime.RunFrame();
    EXPECT_EQ(vehicle::SetAutodrive(runtime, true), "");
    auto* rank = runtime.FindObjectOfType<Rank>();
    auto* spawner = runtime.FindObjectOfType<SpawnPoints>();
    EXPECT_TRUE(rank && spawner);
    if (!rank || !spawner) return end;
    for (int frame = 1; frame < MAX_FRAMES && end.finishFrame < 0; ++frame) {
        runtime.RunFrame();
        if (rank->isGameOver) end.finishFrame = frame;
    }
    // The hash thus covers the second after the finish as well.
    runtime.RunFrames(AFTER_FINISH);

    Hash h;
    h.Add(end.finishFrame);
    h.Add(engine::Physics::StateHash(runtime));
    for (const auto& racer : spawner->rivalList) {
        if (!racer) continue;
        ++end.racers;
        const engine::Transform& t = racer->transform();
        h.Add(t.position());
        const engine::Quaternion q = t.rotation();
        for (float c : {q.x, q.y, q.z, q.w}) h.Add(c);
        // A missing component is skipped without failing, but if just one of two runs lacks it,
        // their hashes are fed different bytes.
        if (auto* body = racer->GetComponent<engine::Rigidbody>()) {
            h.Add(body->velocity());
            h.Add(body->angularVelocity());
        }
        if (auto* laps = racer->GetComponent<RacerLaps>()) {
            h.Add(laps->currentLap);
            for (bool passed : laps->cpPassed) h.Add(passed);
            for (double lapEnd : laps->LapEndTimes()) h.Add(lapEnd);
        }
        if (auto* tracker = racer->GetComponent<WaypointProgressTracker>()) h.Add(tracker->progressDistance);
    }
    for (const auto& row : rank->rankText) h.Add(row ? row->text : std::string("-"));
    h.Add(rank->rank);
    // HasKey tells an absent key from one saved with the default value, and reading both types
    // covers a key saved either way.
    for (const char* key : {"Save", "Save_u", "Money", "OpenLevel1", "Trophy0", "FirstPlay0", "NewLevel", "NewMap0"}) {
        h.Add(std::string(key));
        h.Add(engine::Prefs::HasKey(key));
        h.Add(engine::Prefs::GetString(key, ""));
        h.Add(engine::Prefs::GetInt(key, 0));
    }
    if (auto* traffic = runtime.FindObjectOfType<TrafficManager>())
        for (const TrafficCar* car : traffic->Cars()) h.Add(car->transform().position());
    end.hash = h.value;
    return end;
}

TEST(RaceDeterminism, SameSeedSameRaceAlsoAfterARelaunchAnotherSeedAnother) {
    engine::ProcessState::SimulateRelaunch();
    const RaceEnd first = RaceLevelZero(7);
    // Without this, two races that never ended would match on -1 and prove little.
    ASSERT_GT(first.finishFrame, 0) << "the race ended";
    EXPECT_EQ(first.racers, 5);

    engine::ProcessState::SimulateRelaunch();
    const RaceEnd again = RaceLevelZero(7);
    EXPECT_EQ(again.finishFrame, first.finishFrame);
    EXPECT_EQ(again.hash, first.hash) << "the same seed after a relaunch";

    engine::ProcessState::SimulateRelaunch();
    const RaceEnd other = RaceLevelZero(8);
    ASSERT_GT(other.finishFrame, 0);
    // Guards the comparison above, which a hash blind to the race would also pass.
    EXPECT_NE(other.hash, first.hash) << "another seed";

    // RaceLevelZero leaves its in-memory store open, so it is closed here before other tests run.
    engine::Prefs::Close();
    engine::ProcessState::SimulateRelaunch();
}

}  // namespace
