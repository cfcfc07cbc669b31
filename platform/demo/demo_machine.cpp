#include "platform/demo/demo_machine.h"

#include "platform/dos/dos_time.h"
#include "platform/formats/lz_expand.h"
#include "resources/default_options.h"
#include "resources/string_table.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct DemoFile {
    std::string_view path;  // below drive_c, with forward slashes
    std::string_view text;  // lines end with \n here and with CR LF on disk
    bool binary = false;    // a stand-in program file: a header and padding
};

// The machine as it might have stood on a desk in 1994.
const DemoFile kFiles[] = {
    {"AUTOEXEC.BAT",
     "@ECHO OFF\n"
     "PROMPT $P$G\n"
     "PATH C:\\WINDOWS;C:\\DOS\n"
     "SET TEMP=C:\\TEMP\n"
     "C:\\DOS\\SMARTDRV.EXE\n"},
    {"CONFIG.SYS",
     "DEVICE=C:\\DOS\\HIMEM.SYS\n"
     "DEVICE=C:\\WINDOWS\\EMM386.EXE NOEMS\n"
     "DOS=HIGH,UMB\n"
     "FILES=40\n"
     "BUFFERS=20\n"
     "STACKS=9,256\n"},
    {"COMMAND.COM", "MS-DOS command interpreter", true},
    {"DOS/HIMEM.SYS", "extended memory manager", true},
    {"DOS/SMARTDRV.EXE", "disk cache", true},
    {"DOS/MEM.EXE", "memory report", true},
    {"DOS/EDIT.COM", "text editor", true},
    {"DOS/README.TXT",
     "MS-DOS 6.22\n"
     "This directory holds the DOS programs.\n"},
    {"WINDOWS/WIN.INI",
     "[windows]\n"
     "load=\n"
     "run=\n"
     "Beep=yes\n"
     "Spooler=yes\n"
     "NullPort=None\n"
     "device=HP LaserJet III,HPPCL5A,LPT1:\n"
     "\n"
     "[Desktop]\n"
     "Pattern=(None)\n"
     "Wallpaper=(None)\n"
     "GridGranularity=0\n"
     "\n"
     "[intl]\n"
     "sLanguage=enu\n"
     "sCountry=United States\n"
     "iCountry=1\n"
     "iDate=0\n"
     "iTime=0\n"
     "iTLZero=0\n"
     "sShortDate=M/d/yy\n"
     "sLongDate=dddd, MMMM dd, yyyy\n"
     "s1159=AM\n"
     "s2359=PM\n"
     "sTime=:\n"
     "\n"
     "[Extensions]\n"
     "txt=notepad.exe ^.txt\n"
     "ini=notepad.exe ^.ini\n"
     "\n"
     "[fonts]\n"
     "Arial (TrueType)=ARIAL.FOT\n"
     "Courier New (TrueType)=COUR.FOT\n"},
    {"WINDOWS/SYSTEM.INI",
     "[boot]\n"
     "shell=progman.exe\n"
     "display.drv=vga.drv\n"
     "mouse.drv=mouse.drv\n"
     "\n"
     "[386Enh]\n"
     "device=*vpicd\n"
     "device=*vtd\n"
     "PagingFile=C:\\WINDOWS\\WIN386.SWP\n"
     "\n"
     "[drivers]\n"
     "timer=timer.drv\n"
     "midimapper=midimap.drv\n"},
    {"WINDOWS/PROGMAN.INI",
     "[Settings]\n"
     "Window=60 28 565 388 1\n"
     "SaveSettings=1\n"
     "\n"
     "[Groups]\n"
     "Group1=C:\\WINDOWS\\MAIN.GRP\n"
     "Group2=C:\\WINDOWS\\ACCESSOR.GRP\n"},
    {"WINDOWS/CONTROL.INI",
     "[current]\n"
     "color schemes=Windows Default\n"},
    {"WINDOWS/WIN.COM", "Windows loader", true},
    {"WINDOWS/PROGMAN.EXE", "Program Manager", true},
    {"WINDOWS/NOTEPAD.EXE", "Notepad", true},
    {"WINDOWS/EMM386.EXE", "expanded memory manager", true},
    {"WINDOWS/MAIN.GRP", "program group", true},
    {"WINDOWS/ACCESSOR.GRP", "program group", true},
    {"WINDOWS/SYSTEM/COMMDLG.DLL", "common dialogs", true},
    {"WINDOWS/SYSTEM/LZEXPAND.DLL", "file expansion", true},
    {"WINDOWS/SYSTEM/TOOLHELP.DLL", "tool helper", true},
    {"WINDOWS/SYSTEM/VGA.DRV", "display driver", true},
    {"WINDOWS/SYSTEM/MOUSE.DRV", "mouse driver", true},
};

std::string dosText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A stand-in for a program file: an "MZ" header, its purpose and some
// bytes, so that sizes and checksums differ from file to file.
std::string programBytes(std::string_view purpose)
{
    std::string bytes = "MZ";
    bytes += std::string(30, '\0');
    bytes += purpose;
    for (size_t i = 0; i < 512 + purpose.size() * 37; ++i)
        bytes += static_cast<char>((i * 131 + purpose.size()) & 0xFF);
    return bytes;
}

// The sample package's background picture: a Windows metafile of bands
// from bright blue to black under the title "NewApp", in a window of
// 100 x 64 units that the setup program stretches over the screen.
std::string samplePicture()
{
    std::string records;
    auto record = [&records](uint16_t function, std::initializer_list<uint16_t> words) {
        auto put = [&records](uint16_t value) {
            records += static_cast<char>(value & 0xFF);
            records += static_cast<char>(value >> 8);
        };
        uint32_t size = 3 + static_cast<uint32_t>(words.size());
        put(static_cast<uint16_t>(size & 0xFFFF));
        put(static_cast<uint16_t>(size >> 16));
        put(function);
        for (uint16_t word : words)
            put(word);
    };
    record(0x0103, {8});                // SetMapMode: anisotropic
    record(0x020B, {0, 0});             // SetWindowOrg
    record(0x020C, {64, 100});          // SetWindowExt
    record(0x02FA, {5, 0, 0, 0, 0});    // CreatePenIndirect: no pen (object 0)
    record(0x012D, {0});                // SelectObject
    for (uint16_t band = 0; band < 32; ++band) {
        uint16_t blue = static_cast<uint16_t>(255 - band * 8);
        record(0x02FC, {0, 0, blue, 0});                        // CreateBrushIndirect (object 1)
        record(0x012D, {1});                                    // SelectObject
        record(0x041B, {uint16_t(band * 2 + 3), 101, uint16_t(band * 2), 0});  // Rectangle
        record(0x01F0, {1});                                    // DeleteObject
    }
    // CreateFontIndirect: 8 units high, bold, "Times New Roman" (object 1).
    std::initializer_list<uint16_t> font = {8, 0, 0, 0, 700, 0, 0, 0, 0, 'T' | 'i' << 8, 'm' | 'e' << 8,
                                            's' | ' ' << 8, 'N' | 'e' << 8, 'w' | ' ' << 8, 'R' | 'o' << 8,
                                            'm' | 'a' << 8, 'n' | 0 << 8};
    record(0x02FB, font);
    record(0x012D, {1});
    record(0x0209, {0xFFFF, 0x00FF});   // SetTextColor: white
    record(0x0102, {1});                // SetBkMode: transparent
    record(0x0521, {6, 'N' | 'e' << 8, 'w' | 'A' << 8, 'p' | 'p' << 8, 3, 5});  // TextOut "NewApp" at 5, 3
    record(0x01F0, {1});
    record(0x01F0, {0});
    record(0x0000, {});                 // end
    std::string header;
    uint32_t words = static_cast<uint32_t>((18 + records.size()) / 2);
    for (uint16_t value : {uint16_t(1), uint16_t(9), uint16_t(0x300), uint16_t(words & 0xFFFF), uint16_t(words >> 16),
                           uint16_t(2), uint16_t(20), uint16_t(0), uint16_t(0)})
        header += std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return header + records;
}

bool writeFile(const fs::path& path, const std::string& content, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        if (error)
            *error = "Can not write " + path.string();
        return false;
    }
    return true;
}

// Files carry dates of their time rather than of today.
void stamp(const fs::path& path, int index)
{
    DosDateTime when{1994, 3 + index % 9, 1 + (index * 7) % 27, 6 + index % 12, (index * 13) % 60, 0};
    time_t time = hostTimeFromDosStamp(packDosDateTime(when));
    struct timespec times[2];
    times[0].tv_sec = time;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

uint16_t byteSum(std::string_view bytes)
{
    uint16_t sum = 0;
    for (char c : bytes)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    return sum;
}

// The sample package C:\PACKAGES\NEWAPP\ that the setup program installs:
// a program directory with files (one of them compressed), a PATH entry,
// a new WIN.INI key set by a program the script runs, and a Program
// Manager group. Its COPY lines carry their checksums, so the script is
// never rewritten.
bool writeSamplePackage(const fs::path& driveC, std::string* error)
{
    fs::path package = driveC / "PACKAGES" / "NEWAPP";
    std::error_code ec;
    fs::create_directories(package / "HELP", ec);
    if (ec) {
        if (error)
            *error = "Can not create " + package.string() + ": " + ec.message();
        return false;
    }
    struct PackageFile {
        std::string name;  // as the script names it
        std::string bytes;
    };
    const PackageFile files[] = {
        {"APP.EXE", programBytes("NewApp sample application")},
        {"APP.INI", dosText("[Options]\nLanguage=English\nStartup=Normal\n")},
        {"README.TXT_", lzStoreBytes(dosText("NewApp 1.0\n\nA sample application for trying out the uninstall.\n"), '\0')},
        {"HELP\\APP.HLP", programBytes("NewApp help file")},
    };
    auto copyLine = [](const PackageFile& file) {
        char sum[8];
        std::snprintf(sum, sizeof sum, "%04X", byteSum(file.bytes));
        return "COPY=" + file.name + "[" + sum + "]\n";
    };
    for (const PackageFile& file : files) {
        std::string relative = file.name;
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        if (!writeFile(package / relative, file.bytes, error))
            return false;
    }
    std::string script =
        "#TITEL=NewApp 1.0\n"
        "#SUBTITEL=Sample application\n"
        "#INFO=Installs NewApp for trying out Tidewell.\n"
        "#LANGUAGE=1\n"
        "#DEFAULTDIR=C:\\NEWAPP\n"
        "#METAFILE=NEWAPP.WMF\n"
        "#ENDINIT\n"
        "STATUS=\"Installing NewApp\"\n"
        "DISKFREE=64KB\n"
        "DIR=\n"
        + copyLine(files[0]) + copyLine(files[1]) + copyLine(files[2])
        + "PATH=\n"
          "DIR=HELP\n"
          "DIR=\n"
        + copyLine(files[3]);
    script +=
        "EXECWAIT=4,{o}SETKEY.SH {.}\n"
        "PROGMANDDE=[CreateGroup(NewApp)][AddItem({.}APP.EXE,NewApp)][AddItem(notepad {.}README.TXT,Read Me)]\n"
        "MESSAGE=\n"
        "NewApp is installed in {.}\n"
        ".END\n"
        "INFOBOX=\n"
        "EXIT=\n";
    if (!writeFile(package / "Install.inf", dosText(script), error))
        return false;
    // The setup program as a package carries it: "Install new software..."
    // starts this system's setup program for it.
    if (!writeFile(package / "INSTALL.EXE", programBytes("Quillset setup program"), error)
        || !writeFile(package / "NEWAPP.WMF", samplePicture(), error))
        return false;
    // The program the script runs: it adds the key [NewApp] Directory= to
    // the WIN.INI of the machine it runs on ($WINEPREFIX, set by the setup
    // program), C:\WINDOWS\WIN.INI in any letter case.
    const char* setKey =
        "#!/bin/sh\n"
        "# Adds the NewApp section to WIN.INI, as the sample application's\n"
        "# own set-up step would, on the machine it runs on.\n"
        "ini=$(find \"$WINEPREFIX/dosdevices/c:/\" -mindepth 2 -maxdepth 2 -ipath '*/windows/win.ini' | head -n 1)\n"
        "[ -n \"$ini\" ] || { echo \"SETKEY.SH: no WIN.INI on the machine $WINEPREFIX\" >&2; exit 1; }\n"
        "# A line break first only where the file's last line has none.\n"
        "[ -z \"$(tail -c 1 \"$ini\")\" ] || printf '\\r\\n' >> \"$ini\"\n"
        "printf '[NewApp]\\r\\nDirectory=%s\\r\\n' \"$1\" >> \"$ini\"\n";
    if (!writeFile(package / "SETKEY.SH", setKey, error))
        return false;
    ::chmod((package / "SETKEY.SH").c_str(), 0755);
    return true;
}

}  // namespace

fs::path defaultDemoMachineFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        return fs::path(dataHome) / "tidewell" / "demo-machine";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "tidewell" / "demo-machine";
}

bool createDemoMachine(const fs::path& folder, std::string* error)
{
    std::error_code ec;
    if (fs::is_directory(folder / "dosdevices", ec))
        return true;
    fs::path driveC = folder / "drive_c";
    for (const char* directory : {"DOS", "WINDOWS/SYSTEM", "TEMP", "TIDEWL"}) {
        fs::create_directories(driveC / directory, ec);
        if (ec) {
            if (error)
                *error = "Can not create " + (driveC / directory).string() + ": " + ec.message();
            return false;
        }
    }
    int index = 0;
    for (const DemoFile& file : kFiles) {
        fs::path path = driveC / file.path;
        if (!writeFile(path, file.binary ? programBytes(file.text) : dosText(file.text), error))
            return false;
        stamp(path, index++);
    }
    if (!writeFile(driveC / "TIDEWL" / "ERROR.ENG", std::string(resources::errorTextFile()), error))
        return false;
    std::string options = resources::defaultOptionsFile("C:\\WINDOWS", "C:\\TIDEWL\\", [](const std::string&) { return true; });
    if (!writeFile(driveC / "TIDEWL" / "TIDEWL.INI", options, error))
        return false;
    stamp(driveC / "TIDEWL" / "TIDEWL.INI", index++);
    if (!writeFile(driveC / ".windows-label", "TIDEWELL\n", error))
        return false;
    if (!writeSamplePackage(driveC, error))
        return false;

    // The drive links come last: a folder with dosdevices is a machine.
    fs::create_directories(folder / "dosdevices", ec);
    fs::create_symlink("../drive_c", folder / "dosdevices" / "c:", ec);
    if (!ec)
        fs::create_symlink("/", folder / "dosdevices" / "z:", ec);
    if (ec) {
        if (error)
            *error = "Can not create the drive links in " + (folder / "dosdevices").string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace platform
