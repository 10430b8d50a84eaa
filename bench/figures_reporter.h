#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The console report of Google Benchmark, and at the end one table of the headline figures:
// each operation by page, its growth from 1 to 10 to 50 MB, and the targets met or missed.
// A benchmark is named "<operation>/<page>"; its figure is its real time in milliseconds (the
// median when repeated), or for the memory benchmark its counters peak_MB and x_file.
class FiguresReporter : public benchmark::ConsoleReporter
{
public:
    FiguresReporter();
    void ReportRuns(const std::vector<Run> &runs) override;
    void printFigures(std::FILE *out) const;

private:
    void record(const std::string &operation, const std::string &page, double value);
    const double *figure(const std::string &operation, const std::string &page) const;

    std::vector<std::string> operations_; // in the order they were first reported
    std::map<std::string, std::map<std::string, double>> figures_;
};
