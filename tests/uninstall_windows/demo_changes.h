#pragma once

// Real changes for the uninstall windows: on the demo machine, monitoring
// a text file of the user's list and a saved file too, the compare state
// BEFORE is frozen, an installation is scripted (a new folder with files,
// AUTOEXEC.BAT's PATH line changed, WIN.INI entries new and changed, a line
// in README.TXT, CONTROL.INI deleted) and analysed;
// then a session of the main program selects BEFORE, ready for the
// uninstall.

#include "platform/dos/dos_attributes.h"
#include "platform/dos/machine.h"
#include "shell/command_line/command_line.h"
#include "shell/command_line/session.h"
#include "shell/command_line/startup.h"
#include "store/compare_state.h"
#include "store/compare_state_list.h"
#include "support/temp_machine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

inline int RunTidewl(const TempMachine& temp, std::vector<std::string> arguments)
{
    shell::StartupOptions options;
    std::vector<std::string> all = {"--machine", temp.folder().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::string error;
    if (!shell::parseStartupOptions(all, options, &error))
        return -1;
    int result = shell::RunCommandLine(options);
    platform::Machine::setCurrent(nullptr);
    return result;
}

// Freeze, scripted installation and analysis; false when a step failed.
inline bool MakeDemoChanges(TempMachine& temp)
{
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    size_t config = options.find("Config=C:\\CONFIG.SYS\r\n");
    if (config == std::string::npos)
        return false;
    options.replace(config, 22, "Config=C:\\CONFIG.SYS\r\nFile1=C:\\DOS\\README.TXT\r\n");
    options += "[Copyfiles]\r\nFile1=C:\\WINDOWS\\CONTROL.INI\r\n";
    writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    if (RunTidewl(temp, {"freeze", "before"}) != shell::ExitDone)
        return false;

    temp.writeC("NEWAPP/APP.EXE", "program");
    temp.writeC("NEWAPP/APP.HLP", "help");
    temp.writeC("NEWAPP/DATA/APP.DAT", "data");
    std::string winIni = temp.readC("WINDOWS/WIN.INI");
    winIni.replace(winIni.find("[Desktop]"), 9, "[Desktop]\r\nAppKey=1");
    winIni.replace(winIni.find("Wallpaper=(None)"), 16, "Wallpaper=NEWAPP.BMP");
    writeHostFile(temp.hostC("WINDOWS/WIN.INI"), winIni + "[NewApp]\r\nDir=C:\\NEWAPP\r\nSize=3\r\n");
    std::string autoexec = temp.readC("AUTOEXEC.BAT");
    size_t path = autoexec.find("PATH C:\\WINDOWS;C:\\DOS\r\n");
    if (path == std::string::npos)
        return false;
    autoexec.insert(path + 22, ";C:\\NEWAPP");
    writeHostFile(temp.hostC("AUTOEXEC.BAT"), autoexec);
    std::string readme = temp.readC("DOS/README.TXT");
    writeHostFile(temp.hostC("DOS/README.TXT"), "NewApp was here\r\n" + readme);
    std::filesystem::permissions(temp.hostC("WINDOWS/CONTROL.INI"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove(temp.hostC("WINDOWS/CONTROL.INI"));
    return RunTidewl(temp, {"analyze"}) == shell::ExitDone;
}

// The session of the main program on the machine: options read, the
// remembered compare state selected.
inline void StartDemoSession(TempMachine& temp)
{
    shell::StartupOptions options;
    shell::activateMachine(temp.machine(), options);
    store::CompareStateList list;
    shell::StartSession(list);
    shell::CompareStateChanged(list);
}

}  // namespace testing_support
