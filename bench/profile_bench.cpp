// Profile writes: n keys written one by one into one profile file and read
// back, against n plain line appends to a file (open, append, close), the
// least any write-through of a key can cost; and n writes into the middle
// of a file of 200 sections (values changed and keys added in sections
// picked at random), as one batch the way the INI undo makes them, and one
// by one outside a batch, each of which replaces the whole file. Prints
// the costs per key and the ratios last: the cost per key must not grow
// with the file.

#include "ratio_reporter.h"
#include "platform/profile/profile.h"
#include "support/temp_machine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <random>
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

// A file of 200 sections of `keys / 200` keys each.
void writeSections(testing_support::TempMachine& machine, int64_t keys)
{
    std::string text;
    for (int64_t s = 0; s < 200; ++s) {
        text += "[Section" + std::to_string(s) + "]\r\n";
        for (int64_t k = 0; k < keys / 200; ++k)
            text += keyOf(s * 1000000 + k) + "=" + valueOf(k) + "\r\n";
        text += "\r\n";
    }
    machine.writeC("WIN.INI", text);
    platform::forgetProfiles();
}

// Half the writes change a value, half add a key, each in a section picked
// at random.
void middleWrites(int64_t count, int64_t keys)
{
    std::mt19937 random(1);
    for (int64_t i = 0; i < count; ++i) {
        int64_t section = random() % 200;
        int64_t key = i % 2 ? section * 1000000 + static_cast<int64_t>(random() % (keys / 200)) : 900000 + i;
        platform::writeProfileString("Section" + std::to_string(section), keyOf(key), valueOf(i), "C:\\WIN.INI");
    }
}

void MiddleWritesInABatch(benchmark::State& state)
{
    const int64_t count = state.range(0);
    testing_support::TempMachine machine;
    for (auto _ : state) {
        state.PauseTiming();
        writeSections(machine, count);
        state.ResumeTiming();
        platform::ProfileBatch batch;
        middleWrites(count, count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void MiddleWritesOneByOne(benchmark::State& state)
{
    const int64_t count = state.range(0);
    testing_support::TempMachine machine;
    for (auto _ : state) {
        state.PauseTiming();
        writeSections(machine, 20000);
        state.ResumeTiming();
        middleWrites(count, 20000);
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
BENCHMARK(MiddleWritesInABatch)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MiddleWritesOneByOne)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(1.0 / 1000);  // milliseconds to seconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto perKey = [&](const std::string& name, int count) {
        return reporter.seconds[name + "/" + std::to_string(count) + "/iterations:1/real_time"] / count;
    };
    for (int count : {10000, 100000}) {
        double profile = perKey("ProfileWrites", count), plain = perKey("PlainAppends", count),
               middle = perKey("MiddleWritesInABatch", count);
        if (profile <= 0 || plain <= 0 || middle <= 0)
            continue;
        std::printf("%6d keys: appended %.2f us/key, into the middle in a batch %.2f us/key, plain append %.2f us/key\n",
                    count, profile * 1e6, middle * 1e6, plain * 1e6);
    }
    double oneByOne = perKey("MiddleWritesOneByOne", 1000);
    if (oneByOne > 0)
        std::printf("  1000 keys into the middle of a file of 20000 keys one by one: %.2f us/key (each replaces the file)\n",
                    oneByOne * 1e6);
    double plain = perKey("PlainAppends", 100000);
    if (plain > 0) {
        std::printf("appended keys / plain appends at 100000 keys: ratio %.2f\n", perKey("ProfileWrites", 100000) / plain);
        std::printf("keys into the middle in a batch / plain appends at 100000 keys: ratio %.2f\n",
                    perKey("MiddleWritesInABatch", 100000) / plain);
    }
    for (const char* name : {"ProfileWrites", "MiddleWritesInABatch"}) {
        double small = perKey(name, 10000), large = perKey(name, 100000);
        if (small > 0 && large > 0)
            std::printf("%s: cost per key at 100000 keys / at 10000 keys: %.2f (1.00 means it does not grow)\n", name,
                        large / small);
    }
    return 0;
}
