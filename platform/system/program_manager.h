#pragma once

// A stand-in for the Program Manager's DDE server (application and topic
// "PROGMAN"). It takes the execute strings of the Program Manager's command
// language and keeps its groups in the machine's Windows directory:
//
// - PROGMAN.INI lists the groups as usual: [Groups] Group<n>=<group file>.
// - Each group made here is a text file <NAME>.GRP beside it, in INI form:
//     [Group]   Name=<title>  Items=<count>  ShowCommand=<n>
//     [Item<i>] Name=  Command=  IconPath=  IconIndex=  Directory=  HotKey=  Minimized=
//   (CR LF line ends). Group files of another form (the binary files of a
//   real Program Manager) are listed under their file's base name and left
//   alone unless a command deletes that group.
//
// The Program Manager is absent, so that no conversation can be opened,
// when SYSTEM.INI's [boot] shell= names a shell other than PROGMAN.EXE.
//
// A group file named by CreateGroup must not exist yet, and DeleteGroup
// removes only files whose extension is .GRP, so that no command can
// overwrite or delete another file.
//
// Commands: [CreateGroup(title[,file])], [ShowGroup(title,cmd)],
// [DeleteGroup(title)], [Reload(title)], [AddItem(command[,name[,icon
// path[,icon index[,x,y[,directory[,hot key[,minimized]]]]]]])],
// [DeleteItem(name)], [ReplaceItem(name)], [ExitProgman(save)]. Arguments
// may be quoted with double quotes; several commands may follow each other.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgmanItem {
    std::string name;
    std::string command;
    std::string iconPath;
    std::string iconIndex;
    std::string directory;
    std::string hotKey;
    std::string minimized;
};

struct ProgmanGroup {
    std::string name;
    std::string file;  // DOS path of the group file
    int showCommand = 1;
    std::vector<ProgmanItem> items;
};

// Whether a DDE conversation with the Program Manager can be opened.
bool programManagerAvailable();

// Carries out one execute string. False (the server's negative
// acknowledgement) with *error set when a command is unknown, malformed,
// names a missing group or item, or a file cannot be written; the
// commands before it stay done, as with the real server.
bool progmanExecute(std::string_view commands, std::string* error = nullptr);

// The groups as PROGMAN.INI lists them, with their items.
std::vector<ProgmanGroup> progmanGroups();

}  // namespace platform
