// One reader target as a libFuzzer program (clang -fsanitize=fuzzer), for
// runs longer than the mutation driver's: the target is chosen when the
// program is built, the compare state the protocol targets need is named by
// $TIDEWELL_FUZZ_STATE (a corpus's state folder).

#include "fuzz/reader_targets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* state = std::getenv("TIDEWELL_FUZZ_STATE");
    if (!state || !fuzz::prepareMachine(state)) {
        std::fprintf(stderr, "Set TIDEWELL_FUZZ_STATE to the state folder of a corpus (scripts/fuzz.sh makes one).\n");
        std::exit(2);
    }
    std::atexit(fuzz::removeMachineFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::Target* target = fuzz::findTarget(TIDEWELL_FUZZ_TARGET);
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
