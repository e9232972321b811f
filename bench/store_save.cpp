// GameData::Save of a 50-car main store into a real preferences file, against a bare prepared
// UPSERT of the same text into the same table with the same journal settings. Target: <= 1.2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/store_fixture.h"
#include "engine/core/process_state.h"
#include "engine/prefs/prefs.h"
#include "game/data/game_data.h"

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "camber-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void OpenFilledGameData() {
    engine::ProcessState::SimulateRelaunch();
    engine::Prefs::Open(Folder() / "prefs.sqlite3");
    GameData::Init();
    // The same entries the fixture builds, through the facade the game uses.
    Zu::Data::Data filled;
    bench_store::Fill(filled);
    filled.ReadDictionary();
    for (const auto& pair : filled.strings) GameData::SetString(pair.key, pair.value);
    for (const auto& pair : filled.integers) GameData::SetInt(pair.key, pair.value);
}

// A save with nothing changed since the last one (the store's text is written again).
void GameDataSave(benchmark::State& state) {
    OpenFilledGameData();
    for (auto _ : state) GameData::Save();
    engine::Prefs::Close();
}

// The tuning garage's save: one car's tuning state changed, then the store saved.
void GameDataSaveAfterOneChange(benchmark::State& state) {
    OpenFilledGameData();
    const std::string key = bench_store::HashedKey("car3");
    const std::string states[2] = {bench_store::TuningStateJson(3), bench_store::TuningStateJson(4)};
    size_t i = 0;
    for (auto _ : state) {
        GameData::SetString(key, states[i++ & 1]);
        GameData::Save();
    }
    engine::Prefs::Close();
}

// The same texts GameData::Save writes, upserted straight into the same table: the store as
// built (range 0), or alternating between the store with car3's two tuning states (range 1).
void BareUpsert(benchmark::State& state) {
    Zu::Data::Data store;
    bench_store::Fill(store);
    std::string texts[2];
    texts[0] = GameData::WriteStore(store);
    store.SetString(bench_store::HashedKey("car3"), bench_store::TuningStateJson(4));
    texts[1] = state.range(0) ? GameData::WriteStore(store) : texts[0];

    sqlite3* db = nullptr;
    std::string file = (Folder() / "bare.sqlite3").string();
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ & 1];
        sqlite3_bind_text(upsert, 1, "Save", 4, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 2);
        sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

BENCHMARK(GameDataSave)->UseRealTime();
BENCHMARK(GameDataSaveAfterOneChange)->UseRealTime();
BENCHMARK(BareUpsert)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    camber_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("store save ratio, unchanged store (GameData::Save / bare upsert)", "GameDataSave/real_time",
                        "BareUpsert/0/real_time", 1.2);
    reporter.PrintRatio("store save ratio, one change (GameData::Save / bare upsert)",
                        "GameDataSaveAfterOneChange/real_time", "BareUpsert/1/real_time", 1.2);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
