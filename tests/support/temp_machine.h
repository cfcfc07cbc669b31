#pragma once

// A throw-away machine folder for tests: drive C: (and D:) in a temporary
// folder, made the current machine for the life of the object.

#include "platform/dos/machine.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace testing_support {

class TempMachine {
public:
    enum class Layout { Bare, Demo };

    explicit TempMachine(Layout layout = Layout::Bare);
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // The host path of a path below drive C: given with forward slashes.
    std::filesystem::path hostC(std::string_view relative = {}) const;
    void writeC(std::string_view relative, std::string_view content) const;
    std::string readC(std::string_view relative) const;
    platform::Machine& machine() { return *machine_; }

private:
    std::filesystem::path folder_;
    std::optional<platform::Machine> machine_;
};

std::string readHostFile(const std::filesystem::path& path);
void writeHostFile(const std::filesystem::path& path, std::string_view content);
// The names in a host folder (none when it does not exist).
std::set<std::string> hostNames(const std::filesystem::path& folder);

}  // namespace testing_support
