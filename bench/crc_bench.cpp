// The checksum's throughput on data in memory (cached data), for the table
// form and the byte loop it must always equal.

#include "freeze/crc.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Builds 32 MiB of pseudo-random bytes. The fixed seed gives the same input on each call, so the
// three forms are measured on equal data.
std::vector<unsigned char> data()
{
    std::vector<unsigned char> bytes(32 << 20);
    std::mt19937 random(1);
    for (auto& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

void CrcUpdateFastest(benchmark::State& state)
{
    // Static, so the buffer is filled once, before the timed loop, even if the library calls this
    // function again to settle the iteration count.
    static const std::vector<unsigned char> bytes = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(freeze::CrcUpdate(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void CrcTableForm(benchmark::State& state)
{
    static const std::vector<unsigned char> bytes = data();
    // DoNotOptimize keeps the result in use; otherwise the compiler could drop the call.
    for (auto _ : state)
        benchmark::DoNotOptimize(freeze::CrcUpdateTables(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void CrcByteLoop(benchmark::State& state)
{
    static const std::vector<unsigned char> bytes = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(freeze::CrcUpdateBytewise(0, bytes.data(), bytes.size()));
    // Bytes over all iterations, from which the library derives the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(CrcUpdateFastest)->Unit(benchmark::kMillisecond);
BENCHMARK(CrcTableForm)->Unit(benchmark::kMillisecond);
BENCHMARK(CrcByteLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
