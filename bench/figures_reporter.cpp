/*
 * Passes each run on to the console report and keeps one figure for each pair of operation and
 * page. ReportRuns() filters the runs and splits their names, record() stores the figures, and
 * printFigures() reads them back through figure() for the table and the targets. The strings link
 * it all: a page name must match the table's columns, and an operation name with its page must
 * match a target. printFigures() shows what has been recorded so far, so it belongs after the
 * runs.
 */
#include "figures_reporter.h"

#include <unistd.h>

namespace {

// printFigures() picks these by index: 0 to 2 are the sizes that growth is worked out from, 3 and
// 4 the long lines. Each must equal the part of a benchmark's name after the slash.
const char *const Pages[] = {"1 MB", "10 MB", "50 MB", "100 KB line", "1 MB line"};

struct Target
{
    const char *operation;
    const char *page;
    // In the unit of the operation's figure: milliseconds, or a multiple of the file size for the
    // memory rows.
    double limit;
    bool aim = false; // a figure to report against, no target
};

// What the figures must reach on this machine, release build.
const Target Targets[] = {
    {"open", "10 MB", 400},
    {"open", "50 MB", 2000},
    {"window open", "10 MB", 400},
    {"window open", "50 MB", 2000},
    {"find next", "10 MB", 20},
    {"date scan", "10 MB", 20},
    {"colors load and setup", "10 MB", 20},
    {"typed key", "1 MB", 2},
    {"typed key", "10 MB", 2},
    {"typed key", "50 MB", 2},
    {"typed key", "100 KB line", 2},
    {"typed key", "1 MB line", 2},
    {"template insertion", "10 MB", 2},
    {"template insertion", "50 MB", 2},
    {"template insertion", "1 MB line", 2},
    {"peak memory (x file size)", "10 MB", 12},
    {"peak memory (x file size)", "50 MB", 3},
    {"width change", "10 MB", 16},
};

// Fewer decimals as the value grows, to keep the columns narrow: 0.456 gives "0.46", 12.34 gives
// "12.3" and 400 gives "400".
std::string shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value < 1 ? "%.2f" : value < 100 ? "%.1f" : "%.0f", value);
    return text;
}

} // namespace

// In colour only on a terminal, so a saved report stays plain text.
FiguresReporter::FiguresReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
{
}

void FiguresReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        // A repeated benchmark counts by its median; its single runs are left out.
        if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median"
                                              : run.repetitions > 1)
            continue;
        const std::string &name = run.run_name.function_name;
        // The last slash divides the name, so an operation may itself contain one: "typed key/1 MB
        // line" gives "typed key" and "1 MB line". A name without a slash appears in the console
        // report only.
        const std::size_t slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string operation = name.substr(0, slash);
        const std::string page = name.substr(slash + 1);
        const auto peak = run.counters.find("peak_MB");
        const auto times = run.counters.find("x_file");
        // Both counters are needed. "peak memory/10 MB" then fills two rows, "peak memory (MB)"
        // and "peak memory (x file size)", and its time is not recorded.
        if (peak != run.counters.end() && times != run.counters.end()) {
            record(operation + " (MB)", page, peak->second.value);
            record(operation + " (x file size)", page, times->second.value);
        } else {
            // The adjusted time is in the benchmark's own unit, so a benchmark must be set to
            // milliseconds to fit the table.
            record(operation, page, run.GetAdjustedRealTime());
        }
        // Recorded in addition to the time or the peak, as a row of its own.
        if (const auto growth = run.counters.find("growth_MB"); growth != run.counters.end())
            record(operation + " memory growth (MB)", page, growth->second.value);
    }
}

void FiguresReporter::record(const std::string &operation, const std::string &page, double value)
{
    // Asked before the assignment below, which creates the row; afterwards the operation would
    // always seem known and never enter the list. A second figure for the same operation and page
    // replaces the first.
    if (!figures_.contains(operation))
        operations_.push_back(operation);
    figures_[operation][page] = value;
}

const double *FiguresReporter::figure(const std::string &operation, const std::string &page) const
{
    // Looked up with find(), so asking for a figure that was never recorded adds no empty row. The
    // pointer leads into the map itself.
    const auto row = figures_.find(operation);
    if (row == figures_.end())
        return nullptr;
    const auto cell = row->second.find(page);
    return cell == row->second.end() ? nullptr : &cell->second;
}

void FiguresReporter::printFigures(std::FILE *out) const
{
    if (operations_.empty())
        return;
    std::fprintf(out, "\nFigures in ms unless named (median where repeated); growth is the "
                      "ratio of the figures, linear is x10 and x5\n\n");
    std::fprintf(out, "%-32s %9s %9s %9s %8s %8s %12s %10s\n", "operation", "1 MB", "10 MB",
                 "50 MB", "1->10", "10->50", "100 KB line", "1 MB line");
    const auto cell = [this](const std::string &operation, const char *page) {
        const double *value = figure(operation, page);
        return value ? shown(*value) : std::string("-");
    };
    // The ratio of two figures, not of the sizes: 3 ms at 1 MB and 30 ms at 10 MB give "x10.0". A
    // missing figure, or a first one of zero, gives "-" and avoids the division.
    const auto growth = [this](const std::string &operation, const char *from, const char *to) {
        const double *a = figure(operation, from);
        const double *b = figure(operation, to);
        if (!a || !b || *a <= 0)
            return std::string("-");
        char text[32];
        std::snprintf(text, sizeof text, "x%.1f", *b / *a);
        return std::string(text);
    };
    for (const std::string &operation : operations_) {
        std::fprintf(out, "%-32s %9s %9s %9s %8s %8s %12s %10s\n", operation.c_str(),
                     cell(operation, Pages[0]).c_str(), cell(operation, Pages[1]).c_str(),
                     cell(operation, Pages[2]).c_str(),
                     growth(operation, Pages[0], Pages[1]).c_str(),
                     growth(operation, Pages[1], Pages[2]).c_str(),
                     cell(operation, Pages[3]).c_str(), cell(operation, Pages[4]).c_str());
    }
    bool heading = false;
    for (const Target &target : Targets) {
        const double *value = figure(target.operation, target.page);
        // A target whose benchmark did not run is passed over, and the heading waits for the first
        // one that has a figure.
        if (!value)
            continue;
        if (!heading)
            std::fprintf(out, "\nTargets\n");
        heading = true;
        // The unrounded figure is compared, and the limit itself still counts as met: 20.04
        // against 20 prints as "20.0" but is missed.
        const bool within = *value <= target.limit;
        std::fprintf(out, "  %-32s %-12s %9s  %s %-6s %s\n", target.operation, target.page,
                     shown(*value).c_str(), target.aim ? "aim    " : "at most",
                     shown(target.limit).c_str(),
                     target.aim ? (within ? "under" : "over") : (within ? "met" : "MISSED"));
    }
}
