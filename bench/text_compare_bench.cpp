// Two text files of 200,000 lines with 20,000 scattered changes: the whole
// comparison of a monitored text file (reading both, the walk, the
// protocol keys and the report block) against GNU diff on the same pair,
// in one run. Prints the ratio; the goal is 2 or less.

#include "ratio_reporter.h"
#include "analyze/analysis_run.h"
#include "analyze/text_compare.h"
#include "common/console_user_interface.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/temp_machine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this; GnuDiff passes it on so that the shell finds
// diff through the usual PATH.
extern char** environ;

namespace {

class QuietUserInterface : public common::ConsoleUserInterface {
public:
    QuietUserInterface() { setQuietProgress(true); }
};

// Builds both files in its constructor and owns the temporary machine they lie in, so the host
// paths hold only as long as the object lives.
struct Files {
    testing_support::TempMachine machine;
    std::string oldHost, newHost;

    Files()
    {
        // The fixed seed gives the same changes in each run, which keeps results comparable.
        std::mt19937 random(3);
        std::vector<std::string> lines;
        for (int i = 0; i < 200000; ++i)
            lines.push_back("line " + std::to_string(i) + ": SET VALUE" + std::to_string(i % 97) + "=" + std::string(i % 40, 'x'));
        std::vector<std::string> changed = lines;
        std::vector<size_t> places;
        for (int i = 0; i < 20000; ++i)
            places.push_back(random() % (changed.size() - 1));
        // Sorting through reverse iterators gives descending order. An insert or erase then shifts
        // only lines behind its place, and the places still to come keep their meaning. A place
        // drawn twice is changed twice.
        std::sort(places.rbegin(), places.rend());
        for (size_t n = 0; n < places.size(); ++n) {
            // Of 20000 changes 5000 insert, 5000 erase and 10000 replace, so the changed file also
            // ends with 200000 lines.
            if (n % 4 == 0)
                changed.insert(changed.begin() + static_cast<long>(places[n]), "inserted " + std::to_string(n));
            else if (n % 4 == 1)
                changed.erase(changed.begin() + static_cast<long>(places[n]));
            else
                changed[places[n]] = "replaced " + std::to_string(n);
        }
        auto text = [](const std::vector<std::string>& all) {
            std::string out;
            for (const std::string& line : all)
                out += line + "\r\n";
            return out;
        };
        machine.writeC("WORK/BEFORE.CMP/BIG.TXT", text(lines));
        machine.writeC("BIG.TXT", text(changed));
        oldHost = machine.hostC("WORK/BEFORE.CMP/BIG.TXT").string();
        newHost = machine.hostC("BIG.TXT").string();
        store::ResetOptions();
        // Work path and state name together must give the folder the old file was written to
        // above.
        store::options().workPath = "C:\\WORK\\";
        store::currentCompareState() = "BEFORE.CMP";
    }
};

Files& files()
{
    // Built on the first call and then shared, so both benchmarks work on the same pair.
    static Files instance;
    return instance;
}

void CompareTextFile(benchmark::State& state)
{
    files();  // made once, before the timing
    QuietUserInterface ui;
    common::setUserInterface(&ui);
    int run = 0;
    for (auto _ : state) {
        analyze::AnalysisRun& r = analyze::run();
        // Within one call each iteration has its own protocol file, so it does not write over the
        // keys of the one before.
        r.protocolPath = "C:\\WORK\\BEFORE.CMP\\PROTO" + std::to_string(++run) + ".INI";
        r.report.open("C:\\WORK\\BEFORE.CMP\\PROTO.TXT");
        analyze::CompareTextFile("C:\\WORK\\BEFORE.CMP\\BIG.TXT", "C:\\BIG.TXT", "");
        r.report.close();
    }
    // The interface is a local object, so the pointer to it must be withdrawn before the function
    // returns.
    common::setUserInterface(nullptr);
}

void GnuDiff(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        pid_t pid = 0;
        std::string out = f.machine.folder().string() + "/diff.txt";
        std::vector<const char*> argv = {"/bin/sh", "-c", nullptr, nullptr};
        // Output goes to a file, so no terminal slows diff down. The measured time includes
        // starting the shell.
        std::string command = "diff '" + f.oldHost + "' '" + f.newHost + "' > '" + out + "'";
        argv[2] = command.c_str();
        posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv.data()), environ);
        int status = 0;
        // Waiting keeps the whole diff run inside the timing. The status is not looked at, as diff
        // exits with 1 when files differ.
        waitpid(pid, &status, 0);
    }
}

// Real time is needed because diff works in a child process; it also adds the "/real_time" that
// main looks up.
BENCHMARK(CompareTextFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GnuDiff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by a filter reads as 0 here, and the ratio line is then not printed.
    double ours = reporter.seconds["CompareTextFile/real_time"];
    double diff = reporter.seconds["GnuDiff/real_time"];
    if (ours > 0 && diff > 0)
        std::printf("text files of 200000 lines, 20000 changes: compare %.2f ms, diff %.2f ms, ratio %.2f (goal 2 or less)\n",
                    ours, diff, ours / diff);
    return 0;
}
