#pragma once

// A machine with the compare state C:\WORK\BEFORE.CMP, for tests that
// write protocol files by hand and run undo jobs on them.

#include "freeze/drive_scanner.h"
#include "platform/profile/profile.h"
#include "support/compare_state_fixture.h"

#include <string>
#include <string_view>

namespace testing_support {

class UninstallFixture : public CompareStateFixture {
protected:
    void SetUp() override
    {
        CompareStateFixture::SetUp();
        std::filesystem::create_directories(temp.hostC("WINDOWS/SYSTEM"));
    }
    void write(std::string_view file, std::string_view section, std::string_view key, std::string_view value)
    {
        platform::writeProfileString(section, key, value, std::string("C:\\WORK\\BEFORE.CMP\\") + std::string(file),
                                     platform::ValueForm::Exact);
    }
    void mirror(std::string_view section, std::string_view key, std::string_view value) { write("Mirror.INI", section, key, value); }
    // A key of a protocol that its analysis finished: it bears the end mark.
    void protocol(std::string_view section, std::string_view key, std::string_view value)
    {
        write("PROTO1.INI", section, key, value);
        write("PROTO1.INI", "Analysis", "Complete", "+");
    }

    // The table of drive C: as it stands, which proves what is new later.
    void freezeC()
    {
        if (frozen_)
            return;
        freeze::FreezeDrive('C', "C:\\WORK\\BEFORE.CMP\\C.DBF");
        mirror("Drives", "File01", "C.DBF");
        frozen_ = true;
    }

    // A protocol whose only drive result file records C:\APP with A.EXE
    // and B.EXE and C:\LIB with L.DLL, all new, and those files on C:
    // (made after the freeze of C:).
    void newAppAndLib()
    {
        freezeC();
        temp.writeC("APP/A.EXE", "a");
        temp.writeC("APP/B.EXE", "b");
        temp.writeC("LIB/L.DLL", "l");
        protocol("DriveINIs", "File1", "DRIV0001.INI");
        protocol("FrozenFiles", "C", "100");  // a drive where three new files are few
        write("DRIV0001.INI", "C:\\APP", "Action", "NewDIR");
        write("DRIV0001.INI", "C:\\APP\\A.EXE", "Action", "New");
        write("DRIV0001.INI", "C:\\APP\\B.EXE", "Action", "New");
        write("DRIV0001.INI", "C:\\LIB", "Action", "NewDIR");
        write("DRIV0001.INI", "C:\\LIB\\L.DLL", "Action", "New");
    }

private:
    bool frozen_ = false;

};

}  // namespace testing_support
