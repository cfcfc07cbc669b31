// reader_fuzz: a small deterministic mutation fuzzer over the readers of
// reader_targets.h, built with AddressSanitizer and
// UndefinedBehaviorSanitizer. Each target gets an equal share of the time;
// its inputs are seeds from the corpus (real files made by the programs),
// first as they are and then mutated. Input N of a target depends only on
// the seed number, the target and N, so every finding can be rerun alone.
//
//   reader_fuzz --corpus DIR [--seconds N] [--seed N] [--target NAME]
//               [--iteration N] [--out DIR]
//   reader_fuzz --target NAME --input FILE      (one file, for reproducing)
//
// A finding (a sanitizer report, a broken promise, an input that takes
// more than 10 seconds) saves the input as OUT/crash-TARGET-N and prints
// the line that reproduces it; the exit status is then non-zero.

#include "fuzz/reader_targets.h"

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kLargestInput = 256 * 1024;
constexpr unsigned kSecondsPerInput = 10;

// What the death report needs: set before each input runs.
std::string currentInput;
std::string currentTarget;
std::string reproduceLine;
fs::path outFolder = ".";
uint64_t currentIteration = 0;

void saveInput()
{
    static bool saved = false;
    if (saved)
        return;
    saved = true;
    fs::path file = outFolder / ("crash-" + currentTarget + "-" + std::to_string(currentIteration));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(currentInput.data(), static_cast<std::streamsize>(currentInput.size()));
    out.close();
    std::fprintf(stderr, "\nreader_fuzz: finding in target %s, input %llu, saved as %s\n  reproduce: %s\n",
                 currentTarget.c_str(), static_cast<unsigned long long>(currentIteration), file.c_str(),
                 reproduceLine.c_str());
}

void onDeath()
{
    saveInput();
}

// The sanitizers end the program through abort(), as a broken promise does.
void onAbort(int)
{
    saveInput();
    fuzz::removeMachineFolder();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void onAlarm(int)
{
    static const char text[] = "\nreader_fuzz: an input took longer than the limit\n";
    ssize_t ignored = ::write(2, text, sizeof text - 1);
    (void)ignored;
    saveInput();
    fuzz::removeMachineFolder();
    std::_Exit(3);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> loadSeeds(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const fs::path& file : files)
        seeds.push_back(readFile(file).substr(0, kLargestInput));
    return seeds;
}

// Bytes and words that matter to the readers: line ends, INI syntax, the
// escape marker, dBASE and SZDD signatures, sizes at the edges.
const std::vector<std::string>& dictionary()
{
    static const std::vector<std::string> words = {
        "\r\n", "\n", "\r", "\x1a", std::string(1, '\0'), "[", "]", "=", ";", "~esc~", "\\x", "\\\\", "\"", "'",
        "[Drives]", "[DriveINIs]", "File1=", "NewTopic0000=", "NewTopicItem00000000=", "OrigName=", "NewLine0=",
        "DelLine0=", "C:\\", "Z:\\", "..\\", "SZDD\x88\xf0\x27\x33", "QSINSDAT", "#ENDINIT", "COPY=", "DIR=",
        "GOTO=", ".END", "{.}", "{#}", "{o}", "\xff\xff\xff\xff", std::string("\x00\x00\x00\x80", 4),
        std::string("\xff\xff\xff\x7f", 4), std::string("\x01\x00", 2), "\xef\xbb\xbf",
    };
    return words;
}

class Mutator {
public:
    explicit Mutator(uint64_t seed) : random_(seed) {}

    std::string mutate(std::string data, const std::vector<std::string>& seeds)
    {
        int rounds = 1 + static_cast<int>(below(4));
        for (int round = 0; round < rounds; ++round)
            mutateOnce(data, seeds);
        if (data.size() > kLargestInput)
            data.resize(kLargestInput);
        return data;
    }

private:
    uint64_t below(uint64_t n) { return n ? random_() % n : 0; }

    void mutateOnce(std::string& data, const std::vector<std::string>& seeds)
    {
        size_t size = data.size();
        switch (below(10)) {
        case 0:  // flip a bit
            if (size)
                data[below(size)] ^= static_cast<char>(1u << below(8));
            break;
        case 1:  // a random byte
            if (size)
                data[below(size)] = static_cast<char>(below(256));
            break;
        case 2: {  // a 16- or 32-bit number at the edge, little endian
            static const uint32_t edges[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
            uint32_t value = edges[below(std::size(edges))];
            size_t width = below(2) ? 4 : 2;
            if (size >= width) {
                size_t at = below(size - width + 1);
                for (size_t i = 0; i < width; ++i)
                    data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            }
            break;
        }
        case 3:  // a word of the dictionary, inserted
            data.insert(below(size + 1), dictionary()[below(dictionary().size())]);
            break;
        case 4:  // a word of the dictionary, written over
            if (size) {
                const std::string& word = dictionary()[below(dictionary().size())];
                size_t at = below(size);
                data.replace(at, std::min(word.size(), size - at), word);
            }
            break;
        case 5:  // cut a range out
            if (size) {
                size_t at = below(size);
                data.erase(at, 1 + below(std::min<size_t>(size - at, 64)));
            }
            break;
        case 6:  // repeat a range
            if (size) {
                size_t at = below(size);
                size_t length = 1 + below(std::min<size_t>(size - at, 256));
                std::string piece = data.substr(at, length);
                for (uint64_t times = 1 + below(8); times > 0; --times)
                    data.insert(below(data.size() + 1), piece);
            }
            break;
        case 7:  // cut the end off
            if (size)
                data.resize(below(size));
            break;
        case 8:  // splice with another seed
            if (!seeds.empty()) {
                const std::string& other = seeds[below(seeds.size())];
                data = data.substr(0, below(size + 1)) + other.substr(below(other.size() + 1));
            }
            break;
        default:  // random bytes inserted
            for (uint64_t count = 1 + below(16); count > 0; --count)
                data.insert(below(data.size() + 1), 1, static_cast<char>(below(256)));
            break;
        }
    }

    std::mt19937_64 random_;
};

uint64_t inputSeed(uint64_t seed, const std::string& target, uint64_t iteration)
{
    // FNV-1a over the three, so that input N never depends on timing.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(seed);
    for (char c : target)
        mix(static_cast<unsigned char>(c));
    mix(iteration);
    return hash;
}

// Input N: seed N when N is below the number of seeds, else a mutated seed.
std::string makeInput(uint64_t seed, const std::string& target, uint64_t iteration,
                      const std::vector<std::string>& seeds)
{
    if (iteration < seeds.size())
        return seeds[iteration];
    Mutator mutator(inputSeed(seed, target, iteration));
    std::mt19937_64 pick(inputSeed(seed, target, iteration) ^ 0x9E3779B97F4A7C15ull);
    std::string base = seeds.empty() ? std::string() : seeds[pick() % seeds.size()];
    return mutator.mutate(base, seeds);
}

void runOne(const fuzz::Target& target, uint64_t iteration, std::string input)
{
    currentTarget = target.name;
    currentIteration = iteration;
    currentInput = std::move(input);
    ::alarm(kSecondsPerInput);
    target.run(currentInput);
    ::alarm(0);
}

int usage()
{
    std::fprintf(stderr,
                 "Usage: reader_fuzz --corpus DIR [--seconds N] [--seed N] [--target NAME] [--iteration N] [--out DIR]\n"
                 "       reader_fuzz --corpus DIR --target NAME --input FILE\n"
                 "Targets:");
    for (const fuzz::Target& target : fuzz::targets())
        std::fprintf(stderr, " %s", target.name);
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

// Every sanitizer report ends the run with abort(), which saves the input.
extern "C" const char* __asan_default_options()
{
    return "abort_on_error=1:detect_leaks=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

int main(int argc, char** argv)
{
    fs::path corpus;
    double seconds = 60;
    uint64_t seed = 1;
    std::string onlyTarget;
    std::optional<uint64_t> onlyIteration;
    std::optional<fs::path> inputFile;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (i + 1 >= argc)
            return usage();
        std::string value = argv[++i];
        if (argument == "--corpus")
            corpus = value;
        else if (argument == "--seconds")
            seconds = std::atof(value.c_str());
        else if (argument == "--seed")
            seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (argument == "--target")
            onlyTarget = value;
        else if (argument == "--iteration")
            onlyIteration = std::strtoull(value.c_str(), nullptr, 10);
        else if (argument == "--input")
            inputFile = value;
        else if (argument == "--out")
            outFolder = value;
        else
            return usage();
    }
    if (corpus.empty() || (!onlyTarget.empty() && !fuzz::findTarget(onlyTarget)) || (inputFile && onlyTarget.empty()))
        return usage();

    if (!fuzz::prepareMachine(corpus / "state"))
        return 2;
    __sanitizer_set_death_callback(onDeath);
    std::signal(SIGABRT, onAbort);
    std::signal(SIGALRM, onAlarm);

    if (inputFile) {
        const fuzz::Target& target = *fuzz::findTarget(onlyTarget);
        reproduceLine = std::string(argv[0]) + " --corpus " + corpus.string() + " --target " + target.name
                        + " --input " + inputFile->string();
        runOne(target, 0, readFile(*inputFile));
        fuzz::removeMachine();
        std::printf("%s: %s ran without a finding\n", target.name, inputFile->c_str());
        return 0;
    }

    std::vector<const fuzz::Target*> chosen;
    for (const fuzz::Target& target : fuzz::targets())
        if (onlyTarget.empty() || onlyTarget == target.name)
            chosen.push_back(&target);
    const double share = seconds / static_cast<double>(chosen.size());
    uint64_t total = 0;
    for (const fuzz::Target* target : chosen) {
        std::vector<std::string> seeds = loadSeeds(corpus / target->corpus);
        if (seeds.empty()) {
            std::fprintf(stderr, "reader_fuzz: no seeds in %s\n", (corpus / target->corpus).c_str());
            fuzz::removeMachine();
            return 2;
        }
        auto reproduce = [&](uint64_t iteration) {
            return std::string(argv[0]) + " --corpus " + corpus.string() + " --seed " + std::to_string(seed)
                   + " --target " + target->name + " --iteration " + std::to_string(iteration);
        };
        if (onlyIteration) {
            reproduceLine = reproduce(*onlyIteration);
            runOne(*target, *onlyIteration, makeInput(seed, target->name, *onlyIteration, seeds));
            ++total;
            continue;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(share);
        uint64_t iteration = 0;
        // Every seed runs once whatever the time; then mutations until the
        // share of time is used.
        while (iteration < seeds.size() || std::chrono::steady_clock::now() < end) {
            reproduceLine = reproduce(iteration);
            runOne(*target, iteration, makeInput(seed, target->name, iteration, seeds));
            ++iteration;
        }
        std::printf("%-13s %8llu inputs from %zu seeds\n", target->name, static_cast<unsigned long long>(iteration),
                    seeds.size());
        std::fflush(stdout);
        total += iteration;
    }
    fuzz::removeMachine();
    std::printf("reader_fuzz: %llu inputs, seed %llu, no finding\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(seed));
    return 0;
}
