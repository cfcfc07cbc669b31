#pragma once

// The readers of files that reach the program from outside, each as a
// function of one input: INI files (the profile document and the profile
// calls), dBASE tables, analysis protocols and drive result files as the
// uninstall reads them, install scripts (Install.inf and Install.dat) and
// SZDD compressed files. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer by the mutation driver (or libFuzzer).
//
// A target aborts through FuzzFailure when a property that the reader
// promises does not hold (a file read and written unchanged must come back
// as it was, say); everything else it reports is the sanitizers' business.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Target {
    const char* name;
    // The corpus folder (below the corpus root) that holds its seeds.
    const char* corpus;
    void (*run)(std::string_view input);
};

const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);

// Makes the throw-away machine the targets work on: the demo machine
// without its Z: link (no fuzzed path may reach the host), with the
// compare state of `stateFolder` (a real one, with protocol and drive
// result file) as C:\TIDEWL\BEFORE.CMP. Returns false with a message on
// stderr when it cannot.
bool prepareMachine(const std::filesystem::path& stateFolder);
// Removes the machine again.
void removeMachine();
// Only its folder, for the end of the program, when the profile calls'
// memory may already be gone.
void removeMachineFolder();

// Called when a target finds a broken promise: reports it and aborts, so
// that the driver (or libFuzzer) saves the input.
[[noreturn]] void FuzzFailure(std::string_view target, std::string_view what);

}  // namespace fuzz
