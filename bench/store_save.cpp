// A save that reaches the disk: one car's tuning state changed, then GameData::Save of a 50-car
// main store into a real preferences file (WAL, synchronous=FULL), against a bare prepared UPSERT
// of the same alternating texts into the same table with the same journal settings, in
// alternating rounds (see ratio_reporter.h). Every save on both sides writes a changed value, so
// SQLite cannot skip it. Goal <= 1.2.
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

// The bare side: the texts GameData::Save writes, upserted straight into a table of its own file.
struct BareUpsert {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string texts[2];
    size_t flip = 0;

    BareUpsert() {
        Zu::Data::Data store;
        bench_store::Fill(store);
        store.SetString(bench_store::HashedKey("car3"), bench_store::TuningStateJson(3));
        texts[0] = GameData::WriteStore(store);
        store.SetString(bench_store::HashedKey("car3"), bench_store::TuningStateJson(4));
        texts[1] = GameData::WriteStore(store);
        const std::string file = (Folder() / "bare.sqlite3").string();
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    ~BareUpsert() {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    bool Save() {
        const std::string& text = texts[flip++ & 1];
        sqlite3_bind_text(upsert, 1, "Save", 4, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 2);
        sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        const bool ok = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
        return ok;
    }
};

void SaveToDisk(benchmark::State& state) {
    OpenFilledGameData();
    const std::string key = bench_store::HashedKey("car3");
    const std::string states[2] = {bench_store::TuningStateJson(3), bench_store::TuningStateJson(4)};
    size_t flip = 0;
    GameData::SetString(key, states[1]);
    GameData::Save();
    BareUpsert bare;
    if (!bare.Save()) {
        state.SkipWithError(sqlite3_errmsg(bare.db));
        return;
    }
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(camber_bench::Loop([&] {
                                      GameData::SetString(key, states[flip++ & 1]);
                                      GameData::Save();
                                  }),
                                  camber_bench::Loop([&] { bare.Save(); }), 15, 0.05);
    }
    engine::Prefs::Close();
    camber_bench::Report(state, "save to disk after one change (GameData::Save / bare upsert)", c, 1.2);
}
BENCHMARK(SaveToDisk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    camber_bench::PrintReports();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
