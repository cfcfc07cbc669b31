#pragma once

// A machine with the compare state C:\WORK\BEFORE.CMP, for tests that
// write protocol files by hand and run undo jobs on them.

#include "common/program_directory.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "support/recording_user_interface.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

namespace testing_support {

class UninstallFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::ResetOptions();
        store::options().workPath = "C:\\WORK\\";
        store::currentCompareState() = "BEFORE.CMP";
        std::filesystem::create_directories(temp.hostC("WORK/BEFORE.CMP"));
        std::filesystem::create_directories(temp.hostC("WINDOWS/SYSTEM"));
        common::setProgramDirectory("D:\\TIDEWL\\");
        writeHostFile(temp.folder() / "drive_d" / "TIDEWL" / "ERROR.ENG", resources::errorTextFile());
        common::setCancelRequested(false);
    }
    void write(std::string_view file, std::string_view section, std::string_view key, std::string_view value)
    {
        platform::writeProfileString(section, key, value, std::string("C:\\WORK\\BEFORE.CMP\\") + std::string(file),
                                     platform::ValueForm::Exact);
    }
    void mirror(std::string_view section, std::string_view key, std::string_view value) { write("Mirror.INI", section, key, value); }
    void protocol(std::string_view section, std::string_view key, std::string_view value) { write("PROTO1.INI", section, key, value); }

    // A protocol whose only drive result file records C:\APP with A.EXE
    // and B.EXE and C:\LIB with L.DLL, all new, and those files on C:.
    void newAppAndLib()
    {
        temp.writeC("APP/A.EXE", "a");
        temp.writeC("APP/B.EXE", "b");
        temp.writeC("LIB/L.DLL", "l");
        protocol("DriveINIs", "File1", "DRIV0001.INI");
        write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
        write("DRIV0001.INI", "C:\\APP\\A.EXE", "Action", "New");
        write("DRIV0001.INI", "C:\\APP\\B.EXE", "Action", "New");
        write("DRIV0001.INI", "C:\\LIB", "Action", "NewDIR");
        write("DRIV0001.INI", "C:\\LIB\\L.DLL", "Action", "New");
    }

    static constexpr const char* kProtocol = "C:\\WORK\\BEFORE.CMP\\PROTO1.INI";
    TempMachine temp;
    RecordingUserInterface ui;
};

}  // namespace testing_support
