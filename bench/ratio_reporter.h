#pragma once

// A console reporter that also keeps each benchmark's real time, so that
// a bench can print its ratio against a standard tool measured in the
// same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `scale` turns the benchmark's time unit into the one `seconds` holds.
    explicit RatioReporter(double scale = 1.0) : scale_(scale) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() * scale_;
    }

    std::map<std::string, double> seconds;

private:
    double scale_;
};
