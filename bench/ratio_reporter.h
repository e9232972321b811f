#pragma once
// The console table of a benchmark run, remembering each benchmark's real time so that the
// program can print the ratio of two benchmarks measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace camber_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    // Prints "<label>: <ours / theirs> (target <= <target>)", marked when over the target;
    // nothing when either benchmark did not run.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs, double target) const {
        auto a = seconds_.find(ours), b = seconds_.find(theirs);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
        double ratio = a->second / b->second;
        std::printf("%s: %.2f (target <= %.1f)%s\n", label.c_str(), ratio, target, ratio <= target ? "" : "  OVER TARGET");
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace camber_bench
