// The main store's JSON: our write (ReadDictionary + Json::Write) and read (Json::Read +
// WriteDictionary) against RapidJSON's Writer and Document::Parse of the same document.
// Targets: write ratio <= 1.0, read ratio <= 1.5.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <map>
#include <string>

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

// Prints the usual table, then the ratios of the pairs measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const {
        Print("write", "OurWrite", "TheirWrite", 1.0);
        Print("read", "OurRead", "TheirRead", 1.5);
    }

private:
    void Print(const char* what, const char* ours, const char* theirs, double target) const {
        auto a = seconds_.find(ours), b = seconds_.find(theirs);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
        double ratio = a->second / b->second;
        std::printf("store %s ratio (ours / RapidJSON): %.2f (target <= %.1f)%s\n", what, ratio, target,
                    ratio <= target ? "" : "  OVER TARGET");
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("store text: %zu bytes, 151 entries\n", StoreText().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
