/*
 * Builds the options file as one string, section by section, and returns it without writing
 * anything to disk. The caller's callback alone decides which files are named.
 */
#include "resources/default_options.h"

namespace resources {

std::string defaultOptionsFile(std::string_view windowsDirectory, std::string_view programDirectory,
                               const std::function<bool(const std::string& dosPath)>& present)
{
    std::string windows(windowsDirectory);
    std::string text;
    auto line = [&](const std::string& content) { text += content + "\r\n"; };
    auto file = [&](const std::string& key, const std::string& path) {
        if (present(path))
            line(key + "=" + path);
    };
    line("[Uninstall-System]");
    line("Path=" + std::string(programDirectory));
    line("QueryQuit=+");
    line("[Textfiles]");
    file("Autoexec", "C:\\AUTOEXEC.BAT");
    file("Config", "C:\\CONFIG.SYS");
    line("[INI-Files]");
    file("SystemINI", windows + "\\SYSTEM.INI");
    file("WinINI", windows + "\\WIN.INI");
    // Counts only the files that are present, so the numbers have no gaps: without CONTROL.INI,
    // PROGMAN.INI becomes File1, and with both it is File2.
    int n = 0;
    for (const char* name : {"CONTROL.INI", "PROGMAN.INI"})
        if (present(windows + "\\" + name))
            line("File" + std::to_string(++n) + "=" + windows + "\\" + name);
    line("[Drives]");
    line("DriveList=C");
    line("CRCCheck=+");
    line("[Analyse-Options]");
    line("CRCUse=+");
    // Printouts carry the program's name and the page numbers.
    line("[Print]");
    line("UseHeader=+");
    line("UseFooter=+");
    // Each doubled backslash is a single one in the file, so this line reads
    // Header=\LTidewell\RPage \p of \S there.
    line("Header=\\LTidewell\\RPage \\p of \\S");
    line("Footer=\\C- \\p -");
    return text;
}

}  // namespace resources
