// Profile writes: n keys written one by one into one profile file and read
// back, against n plain line appends to a file (open, append, close), the
// least any write-through of a key can cost. Prints the ratio and the cost
// per key at two sizes: the cost per key must not grow with the file.

#include "ratio_reporter.h"
#include "platform/profile.h"
#include "support/temp_machine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::string keyOf(int64_t i)
{
    return "NewLine" + std::to_string(i);
}

std::string valueOf(int64_t i)
{
    return std::to_string(i) + ";SET PATH=C:\\WINDOWS;C:\\DOS;C:\\NEWAPP";
}

void ProfileWrites(benchmark::State& state)
{
    const int64_t count = state.range(0);
    testing_support::TempMachine machine;
    const char* file = "C:\\PROTO1.INI";
    for (auto _ : state) {
        for (int64_t i = 0; i < count; ++i)
            platform::writeProfileString("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", keyOf(i), valueOf(i), file);
        platform::forgetProfiles();  // read back from the disk
        for (int64_t i = 0; i < count; ++i)
            benchmark::DoNotOptimize(
                platform::readProfileString("C:\\WORK\\BEFORE.CMP\\AUTOEXEC.BAT", keyOf(i), "###", file, 145));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PlainAppends(benchmark::State& state)
{
    const int64_t count = state.range(0);
    testing_support::TempMachine machine;
    std::string path = machine.hostC("PLAIN.TXT").string();
    for (auto _ : state) {
        for (int64_t i = 0; i < count; ++i) {
            std::string line = keyOf(i) + "=" + valueOf(i) + "\r\n";
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(ProfileWrites)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainAppends)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(1.0 / 1000);  // milliseconds to seconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int count : {10000, 100000}) {
        std::string suffix = "/" + std::to_string(count) + "/iterations:1/real_time";
        double profile = reporter.seconds["ProfileWrites" + suffix];
        double plain = reporter.seconds["PlainAppends" + suffix];
        if (profile <= 0 || plain <= 0)
            continue;
        std::printf("%6d keys: profile %.2f us/key, plain append %.2f us/key, ratio %.2f\n", count,
                    profile * 1e6 / count, plain * 1e6 / count, profile / plain);
    }
    double small = reporter.seconds["ProfileWrites/10000/iterations:1/real_time"] / 10000;
    double large = reporter.seconds["ProfileWrites/100000/iterations:1/real_time"] / 100000;
    if (small > 0 && large > 0)
        std::printf("cost per key at 100000 keys / at 10000 keys: %.2f (1.00 means it does not grow)\n", large / small);
    return 0;
}
