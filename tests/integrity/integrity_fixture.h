#pragma once

// The demo machine driven through the command line, with what the tests of
// broken runs need: the output of a command, the files of drive C: and a
// way into the compare state's files.

#include "platform/profile/profile.h"
#include "shell/command_line/cli_commands.h"
#include "shell/command_line/command_line.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/child_process.h"
#include "support/command_runner.h"
#include "support/recording_user_interface.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class IntegrityFixture : public ::testing::Test {
protected:
    struct Output {
        int code = 0;
        std::string out, err;
    };

    int run(std::vector<std::string> arguments) { return RunTidewl(temp, std::move(arguments)); }
    Output capture(std::vector<std::string> arguments)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Output output;
        output.code = run(std::move(arguments));
        output.err = testing::internal::GetCapturedStderr();
        output.out = testing::internal::GetCapturedStdout();
        return output;
    }

    // Every file and folder of drive C: outside the program directory,
    // with its contents.
    std::map<std::string, std::string> driveC() const
    {
        std::map<std::string, std::string> files;
        std::filesystem::path root = temp.hostC();
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            std::string relative = std::filesystem::relative(it->path(), root).string();
            if (relative.rfind("TIDEWL", 0) == 0) {
                it.disable_recursion_pending();
                continue;
            }
            files[relative] = it->is_directory() ? "<dir>" : readHostFile(it->path());
        }
        return files;
    }

    // Runs a command (RunFreezeCommand, say) in a child process that sends
    // itself `signal` when the command shows an action or file line that
    // begins with `step`; the child's wait status.
    int signalledAt(int signal, const std::string& step, const std::function<int()>& command)
    {
        return RunInChild([&] {
            platform::Machine::setCurrent(&temp.machine());
            RecordingUserInterface ui;
            ui.cancelWhen = [&](const std::string& text) {
                if (text.rfind(step, 0) == 0)
                    ::raise(signal);
                return false;
            };
            return command();
        });
    }

    std::filesystem::path state(std::string_view file = {}) const
    {
        return temp.hostC("TIDEWL/BEFORE.CMP") / std::string(file);
    }

    // Runs `body` with the machine current and the compare state BEFORE
    // chosen, as the engines see it.
    template <typename Body>
    void inState(Body body)
    {
        platform::Machine::setCurrent(&temp.machine());
        platform::forgetProfiles();
        store::options().workPath = "C:\\TIDEWL\\";
        store::currentCompareState() = "BEFORE.CMP";
        body();
        platform::forgetProfiles();
        platform::Machine::setCurrent(nullptr);
    }

    TempMachine temp{TempMachine::Layout::Demo};
};

}  // namespace testing_support
