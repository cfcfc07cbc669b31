/*
 * Builds a throw-away machine folder on the host, makes it the current machine and deletes it
 * again at the end. The constructor lays out the drives, opens the machine and then sets the
 * process-wide state: current machine, program directory and profile cache. Because that state is
 * shared, only one such machine can be current at a time. The file helpers work on host paths and
 * bypass the DOS layer.
 */
#include "support/temp_machine.h"

#include "common/program_directory.h"
#include "platform/demo/demo_machine.h"
#include "platform/profile/profile.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace testing_support {

std::string readHostFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeHostFile(const fs::path& path, std::string_view content)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

TempMachine::TempMachine(Layout layout)
{
    std::string pattern = (fs::temp_directory_path() / "tidewell-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's, so it needs a writable buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    if (layout == Layout::Demo) {
        std::string error;
        if (!platform::createDemoMachine(folder_ / "machine", &error))
            throw std::runtime_error(error);
        // The demo machine sits one level below the temporary folder; the destructor relies on the
        // name "machine" to find its way back up.
        folder_ /= "machine";
    } else {
        fs::create_directories(folder_ / "drive_c");
        fs::create_directories(folder_ / "drive_d");
        fs::create_directories(folder_ / "dosdevices");
        // The target is relative to dosdevices, so it leads to the drive_c beside it.
        fs::create_symlink("../drive_c", folder_ / "dosdevices" / "c:");
        fs::create_symlink("../drive_d", folder_ / "dosdevices" / "d:");
    }
    std::string error;
    machine_ = platform::Machine::open(folder_, &error);
    if (!machine_)
        throw std::runtime_error(error);
    platform::Machine::setCurrent(&*machine_);
    common::setProgramDirectory("C:\\TIDEWL\\");
    // Profiles cached from an earlier machine could have the same C: paths as this one's.
    platform::forgetProfiles();
}

TempMachine::~TempMachine()
{
    platform::forgetProfiles();
    platform::Machine::setCurrent(nullptr);
    // Errors go into `ec`, as a destructor must not throw.
    std::error_code ec;
    fs::path root = folder_.filename() == "machine" ? folder_.parent_path() : folder_;
    // Read-only files and folders must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // chmod follows links, so links are skipped. A folder gets its rights back before the
        // iterator steps into it.
        if (!it->is_symlink(ec))
            ::chmod(it->path().c_str(), it->is_directory(ec) ? 0755 : 0644);
    }
    fs::remove_all(root, ec);
}

fs::path TempMachine::hostC(std::string_view relative) const
{
    fs::path base = folder_ / "drive_c";
    // Appending an empty path would leave a trailing slash. A `relative` that starts with a slash
    // would replace the base.
    return relative.empty() ? base : base / fs::path(relative);
}

void TempMachine::writeC(std::string_view relative, std::string_view content) const
{
    writeHostFile(hostC(relative), content);
}

std::string TempMachine::readC(std::string_view relative) const
{
    return readHostFile(hostC(relative));
}

std::set<std::string> hostNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace testing_support
