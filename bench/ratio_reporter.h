#pragma once
// Ratios of two variants measured so that machine drift cannot land in them: both run in the
// same process in alternating rounds (A, B, A, B in each round), each round gives its own ratio,
// and the figure is the median of those. Beside it an A-vs-A figure, the median of the first A
// time over the second one in each round, tells how far two measurements of the same thing differ
// on this machine right now: a ratio closer to its goal than that spread is not a result.
//
//   camber_bench::Comparison c = camber_bench::Compare(ours, theirs);   // callables of (reps)
//   camber_bench::Report("store write (ours / RapidJSON)", c, 1.0);
//
// Each side is a callable that runs the measured work `reps` times and returns the seconds that
// work took (so a side can leave its per-call setup out of the figure). Report registers the line;
// PrintReports (called by each program's main after the benchmarks) prints every line as
//   RATIO <label>: <ratio> (A-vs-A <aa>) goal <= <goal>: met | NOT MET

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace camber_bench {

using Side = std::function<double(int reps)>;

// Times a plain call: the seconds `reps` calls of fn take.
template <class F>
Side Loop(F fn) {
    return [fn](int reps) mutable {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
}

struct Comparison {
    double ratio = 0;      // median over rounds of A time / B time
    double aa = 0;         // median over rounds of first A time / second A time
    double aSeconds = 0;   // median seconds of one call of A
    double bSeconds = 0;   // median seconds of one call of B
    int rounds = 0;
    int reps = 0;          // calls of each side per half round
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// roundSeconds: about how long each of the four parts of a round runs.
inline Comparison Compare(const Side& a, const Side& b, int rounds = 21, double roundSeconds = 0.01) {
    // Enough calls per part that one part lasts about roundSeconds (the slower side decides).
    int reps = 1;
    for (;;) {
        const double t = std::max(a(reps), b(reps));
        if (t >= roundSeconds || reps >= (1 << 24)) break;
        reps = t <= 0 ? reps * 10 : std::max(reps + 1, static_cast<int>(reps * roundSeconds / t * 1.2));
    }
    std::vector<double> ratios, aas, as, bs;
    for (int r = 0; r < rounds; ++r) {
        const double a1 = a(reps), b1 = b(reps), a2 = a(reps), b2 = b(reps);
        ratios.push_back((a1 + a2) / (b1 + b2));
        aas.push_back(a1 / a2);
        as.push_back((a1 + a2) / (2.0 * reps));
        bs.push_back((b1 + b2) / (2.0 * reps));
    }
    return {Median(ratios), Median(aas), Median(as), Median(bs), rounds, reps};
}

struct ReportLine {
    std::string label;
    Comparison c;
    double goal;
};

inline std::vector<ReportLine>& Reports() {
    static std::vector<ReportLine> lines;
    return lines;
}

// A goal for a ratio that is measured for information only.
constexpr double NO_GOAL = -1;

// Records a ratio for PrintReports and puts it on the benchmark's counters too.
inline void Report(benchmark::State& state, const std::string& label, const Comparison& c, double goal) {
    state.counters["ratio"] = c.ratio;
    state.counters["a_vs_a"] = c.aa;
    state.counters["a_us"] = c.aSeconds * 1e6;
    state.counters["b_us"] = c.bSeconds * 1e6;
    state.counters["goal"] = goal;
    Reports().push_back({label, c, goal});
}

inline void PrintReports() {
    for (const ReportLine& line : Reports()) {
        std::printf("RATIO %s: %.2f (A-vs-A %.2f; %.3g us vs %.3g us) ", line.label.c_str(), line.c.ratio, line.c.aa,
                    line.c.aSeconds * 1e6, line.c.bSeconds * 1e6);
        if (line.goal < 0) std::printf("no goal set (for information)\n");
        else std::printf("goal <= %.2f: %s\n", line.goal, line.c.ratio <= line.goal ? "met" : "NOT MET");
    }
    std::fflush(stdout);
}

}  // namespace camber_bench

// A main that runs the benchmarks, then prints the ratio lines.
#define CAMBER_BENCH_MAIN()                                                    \
    int main(int argc, char** argv) {                                          \
        benchmark::Initialize(&argc, argv);                                    \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;      \
        benchmark::RunSpecifiedBenchmarks();                                   \
        camber_bench::PrintReports();                                          \
        benchmark::Shutdown();                                                 \
        return 0;                                                              \
    }
