#pragma once

// A machine with the compare state C:\WORK\BEFORE.CMP as the current one
// and the error texts on D:, for tests of the analysis and the uninstall.

#include "common/program_directory.h"
#include "common/user_interface.h"
#include "resources/string_table.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/recording_user_interface.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

class CompareStateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::ResetOptions();
        store::options().workPath = "C:\\WORK\\";
        store::currentCompareState() = "BEFORE.CMP";
        std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP"));
        // What a freeze that finished leaves: the mark that it is complete.
        writeHostFile(temp.hostC("WORK/BEFORE.CMP/Mirror.INI"), "[Freeze]\r\nComplete=+\r\n");
        // The error texts live on D: so that they stay out of C:'s walk.
        common::setProgramDirectory("D:\\TIDEWL\\");
        writeHostFile(temp.folder() / "drive_d" / "TIDEWL" / "ERROR.ENG", resources::errorTextFile());
        common::setCancelRequested(false);
    }

    static constexpr const char* kProtocol = "C:\\WORK\\BEFORE.CMP\\PROTO1.INI";
    TempMachine temp;
    RecordingUserInterface ui;
};

}  // namespace testing_support
