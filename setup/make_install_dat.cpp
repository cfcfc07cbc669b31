// make-install-dat: turns an Install.inf into the Install.dat that the
// setup program prefers, or back.

#include "setup/install_dat.h"
#include "common/standard_output.h"
#include "resources/program_version.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The name the program was started under (tidewell-make-install-dat where
// it is installed).
std::string programName = "make-install-dat";

std::string usage()
{
    return "Usage: " + programName + " [--decode] INPUT OUTPUT\n"
           "  or:  " + programName + " --help | --version\n"
           "\n"
           "Writes INPUT (an Install.inf) as OUTPUT (an Install.dat), which the setup\n"
           "program reads in preference to Install.inf. With --decode, turns an\n"
           "Install.dat back into text.\n"
           "\n"
           "Install.dat only hides the script from casual reading. It is NO security:\n"
           "the transformation is fixed and keyless, and anyone can undo it.\n";
}

bool readFile(const char* path, std::string& content)
{
    // Binary mode keeps line ends and zero bytes as they are, which the length and byte sum of an
    // Install.dat depend on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal and does not set the bad bit; a read error does.
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (argc > 0 && *argv[0])
        programName = std::filesystem::path(argv[0]).filename().string();
    common::CheckStandardOutputAtExit(programName.c_str());
    bool decode = false;
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!arguments.empty() && arguments[0] == "--version") {
        std::printf("%s (Tidewell) %s\n", programName.c_str(), resources::programVersion());
        return 0;
    }
    if (!arguments.empty() && arguments[0] == "--decode") {
        decode = true;
        arguments.erase(arguments.begin());
    }
    if (arguments.size() != 2) {
        std::fputs(usage().c_str(), stderr);
        return 64;
    }
    std::string input;
    if (!readFile(arguments[0].c_str(), input)) {
        std::fprintf(stderr, "%s: cannot read %s\n", programName.c_str(), arguments[0].c_str());
        return 1;
    }
    std::string output;
    if (decode) {
        if (!setup::DecodeInstallDat(input, output)) {
            std::fprintf(stderr, "%s: %s is no Install.dat, or it is damaged\n", programName.c_str(), arguments[0].c_str());
            return 1;
        }
    } else {
        output = setup::EncodeInstallDat(input);
    }
    std::string temporary = arguments[1] + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(output.data(), static_cast<std::streamsize>(output.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            std::fprintf(stderr, "%s: cannot write %s\n", programName.c_str(), arguments[1].c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), arguments[1].c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "%s: cannot write %s\n", programName.c_str(), arguments[1].c_str());
        return 1;
    }
    return 0;
}
