// The main store's JSON: our write (ReadDictionary + Json::Write) and read (Json::Read +
// WriteDictionary) against RapidJSON's Writer and Document::Parse of the same document.
// Targets: write ratio <= 1.0, read ratio <= 1.5.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/store_fixture.h"
#include "engine/core/log.h"
#include "game/data/game_data.h"

namespace {

Zu::Data::Data& Store() {
    static Zu::Data::Data store = [] {
        Zu::Data::Data s;
        bench_store::Fill(s);
        return s;
    }();
    return store;
}

const std::string& StoreText() {
    static const std::string text = GameData::WriteStore(Store());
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

void OurWrite(benchmark::State& state) {
    Zu::Data::Data& store = Store();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = GameData::WriteStore(store);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void TheirWrite(benchmark::State& state) {
    Zu::Data::Data& store = Store();
    store.ReadDictionary();
    size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        WriteList(writer, "integers", store.integers);
        WriteList(writer, "floats", store.floats);
        WriteList(writer, "strings", store.strings);
        WriteList(writer, "longs", store.longs);
        writer.EndObject();
        // Our write ends in a std::string; so does theirs, for the same work.
        std::string text(buffer.GetString(), buffer.GetSize());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void OurRead(benchmark::State& state) {
    const std::string& text = StoreText();
    for (auto _ : state) {
        auto store = GameData::ReadStore(text);
        if (!store) state.SkipWithError("the store text did not read");
        benchmark::DoNotOptimize(store);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void TheirRead(benchmark::State& state) {
    const std::string& text = StoreText();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("the store text did not parse");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(OurWrite);
BENCHMARK(TheirWrite);
BENCHMARK(OurRead);
BENCHMARK(TheirRead);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("store text: %zu bytes, 151 entries\n", StoreText().size());
    camber_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("store write ratio (ours / RapidJSON)", "OurWrite", "TheirWrite", 1.0);
    reporter.PrintRatio("store read ratio (ours / RapidJSON)", "OurRead", "TheirRead", 1.5);
    benchmark::Shutdown();
    return 0;
}
