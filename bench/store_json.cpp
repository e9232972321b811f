// The main store's JSON through the game's own save and load paths, against RapidJSON on the
// same bytes, in alternating rounds (see ratio_reporter.h).
//
// - Write from scratch: Data::WriteJson of a store just loaded (every entry written anew, as the
//   first save after a launch does) into the store's reused buffers, against RapidJSON's Writer
//   of the same entries into a reused StringBuffer. The two texts are checked to be the same
//   bytes first. Goal <= 1.0.
// - Incremental write: one car's tuning state changed, then Data::WriteJson (the garage's save),
//   against the same RapidJSON write from scratch. Goal <= 0.5.
// - Load: GameData::ReadStore (parse, records, the store's maps) against RapidJSON's
//   Document::Parse of the same text. Goal <= 1.3.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <string>
#include <type_traits>

#include "bench/ratio_reporter.h"
#include "bench/store_fixture.h"
#include "game/data/game_data.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string& StoreText() {
    static const std::string text = [] {
        Zu::Data::Data s;
        bench_store::Fill(s);
        return GameData::WriteStore(s);
    }();
    return text;
}

template <class Writer, class List>
void WriteList(Writer& writer, const char* name, const List& list) {
    writer.Key(name);
    writer.StartArray();
    for (const auto& pair : list) {
        writer.StartObject();
        writer.Key("key");
        writer.String(pair.key.data(), static_cast<rapidjson::SizeType>(pair.key.size()));
        writer.Key("value");
        using V = std::decay_t<decltype(pair.value)>;
        if constexpr (std::is_same_v<V, std::string>) {
            writer.String(pair.value.data(), static_cast<rapidjson::SizeType>(pair.value.size()));
        } else if constexpr (std::is_same_v<V, float>) {
            writer.Double(pair.value);
        } else if constexpr (std::is_same_v<V, int64_t>) {
            writer.Int64(pair.value);
        } else {
            writer.Int(pair.value);
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// RapidJSON's side: the store's entries (its lists, filled once) through a Writer into a buffer
// that is reused from call to call.
struct TheirWriter {
    Zu::Data::Data store;
    rapidjson::StringBuffer buffer;

    TheirWriter() {
        store = *GameData::ReadStore(StoreText());
        store.ReadDictionary();
    }
    void Write() {
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        WriteList(writer, "integers", store.integers);
        WriteList(writer, "floats", store.floats);
        WriteList(writer, "strings", store.strings);
        WriteList(writer, "longs", store.longs);
        writer.EndObject();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    std::string_view Text() const { return {buffer.GetString(), buffer.GetSize()}; }
};

void StoreWriteFromScratch(benchmark::State& state) {
    Zu::Data::Data ours = *GameData::ReadStore(StoreText());
    ours.ReadDictionary();  // the lists, from which each round's store is made fresh again
    TheirWriter theirs;
    theirs.Write();
    if (ours.WriteJson() != theirs.Text()) {
        state.SkipWithError("the two writers give different texts");
        return;
    }
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(
            [&](int reps) {
                double seconds = 0;
                for (int i = 0; i < reps; ++i) {
                    ours.WriteDictionary();  // as loaded: every entry is written anew
                    const auto t0 = Clock::now();
                    benchmark::DoNotOptimize(ours.WriteJson().data());
                    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
                }
                return seconds;
            },
            [&](int reps) {
                double seconds = 0;
                for (int i = 0; i < reps; ++i) {
                    const auto t0 = Clock::now();
                    theirs.Write();
                    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
                }
                return seconds;
            });
    }
    state.SetBytesProcessed(static_cast<int64_t>(StoreText().size()));
    camber_bench::Report(state, "store write from scratch (Data::WriteJson / RapidJSON Writer)", c, 1.0);
}
BENCHMARK(StoreWriteFromScratch)->Iterations(1)->Unit(benchmark::kMillisecond);

void StoreWriteAfterOneChange(benchmark::State& state) {
    Zu::Data::Data ours = *GameData::ReadStore(StoreText());
    ours.WriteJson();
    const std::string key = bench_store::HashedKey("car3");
    const std::string states[2] = {bench_store::TuningStateJson(3), bench_store::TuningStateJson(4)};
    size_t flip = 0;
    TheirWriter theirs;
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(
            [&](int reps) {
                double seconds = 0;
                for (int i = 0; i < reps; ++i) {
                    const auto t0 = Clock::now();
                    ours.SetString(key, states[flip++ & 1]);
                    benchmark::DoNotOptimize(ours.WriteJson().data());
                    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
                }
                return seconds;
            },
            camber_bench::Loop([&] { theirs.Write(); }));
    }
    camber_bench::Report(state, "store write after one change (Data::WriteJson / RapidJSON Writer from scratch)", c,
                         0.5);
}
BENCHMARK(StoreWriteAfterOneChange)->Iterations(1)->Unit(benchmark::kMillisecond);

void StoreLoad(benchmark::State& state) {
    const std::string& text = StoreText();
    if (!GameData::ReadStore(text)) {
        state.SkipWithError("the store text did not read");
        return;
    }
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(camber_bench::Loop([&] {
                                      auto store = GameData::ReadStore(text);
                                      benchmark::DoNotOptimize(store);
                                  }),
                                  camber_bench::Loop([&] {
                                      rapidjson::Document document;
                                      document.Parse(text.data(), text.size());
                                      benchmark::DoNotOptimize(document);
                                  }));
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()));
    camber_bench::Report(state, "store load (GameData::ReadStore / RapidJSON Document::Parse)", c, 1.3);
}
BENCHMARK(StoreLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

CAMBER_BENCH_MAIN();
