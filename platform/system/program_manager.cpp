#include "platform/system/program_manager.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_ops.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "platform/system/program_start.h"
#include "platform/files/safe_write.h"
#include "platform/system/task_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

std::string progmanIni()
{
    return Machine::current().windowsDirectory() + "\\PROGMAN.INI";
}

struct Command {
    std::string name;
    std::vector<std::string> arguments;
};

// Parses "[Name(arg,arg)][Name2]" into commands; false when malformed.
bool parseCommands(std::string_view text, std::vector<Command>& commands, std::string* error)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    skipBlanks();
    if (i == text.size()) {
        *error = "empty command";
        return false;
    }
    while (i < text.size()) {
        if (text[i] != '[') {
            *error = "a command must begin with \"[\"";
            return false;
        }
        ++i;
        Command command;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i]))))
            command.name += text[i++];
        skipBlanks();
        if (i < text.size() && text[i] == '(') {
            ++i;
            std::string argument;
            bool quoted = false;
            bool closed = false;
            for (; i < text.size(); ++i) {
                char c = text[i];
                if (c == '"') {
                    quoted = !quoted;
                } else if (!quoted && c == ',') {
                    command.arguments.push_back(argument);
                    argument.clear();
                } else if (!quoted && c == ')') {
                    command.arguments.push_back(argument);
                    closed = true;
                    ++i;
                    break;
                } else {
                    argument += c;
                }
            }
            if (!closed) {
                *error = "unbalanced \"(\" or quotes in " + command.name;
                return false;
            }
            for (std::string& a : command.arguments) {
                size_t b = a.find_first_not_of(" \t");
                size_t e = a.find_last_not_of(" \t");
                a = b == std::string::npos ? std::string() : a.substr(b, e - b + 1);
            }
        }
        skipBlanks();
        if (i >= text.size() || text[i] != ']') {
            *error = "missing \"]\" after " + command.name;
            return false;
        }
        ++i;
        skipBlanks();
        if (command.name.empty()) {
            *error = "a command without name";
            return false;
        }
        commands.push_back(std::move(command));
    }
    return true;
}

std::string argument(const Command& command, size_t index)
{
    return index < command.arguments.size() ? command.arguments[index] : std::string();
}

ProgmanGroup readGroup(const std::string& file)
{
    ProgmanGroup group;
    group.file = file;
    std::string name = readProfileString("Group", "Name", "###", file);
    if (name == "###") {
        group.name = moduleBaseName(file);
        return group;
    }
    group.name = name;
    group.showCommand = readProfileInt("Group", "ShowCommand", 1, file);
    int count = readProfileInt("Group", "Items", 0, file);
    for (int i = 1; i <= count; ++i) {
        std::string section = "Item" + std::to_string(i);
        ProgmanItem item;
        item.name = readProfileString(section, "Name", "", file);
        item.command = readProfileString(section, "Command", "", file);
        item.iconPath = readProfileString(section, "IconPath", "", file);
        item.iconIndex = readProfileString(section, "IconIndex", "", file);
        item.directory = readProfileString(section, "Directory", "", file);
        item.hotKey = readProfileString(section, "HotKey", "", file);
        item.minimized = readProfileString(section, "Minimized", "", file);
        group.items.push_back(std::move(item));
    }
    return group;
}

// Values are written as they are; a line break would end the key early,
// so control characters become blanks.
std::string clean(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return text;
}

int writeGroup(const ProgmanGroup& group)
{
    std::string text = "[Group]\r\nName=" + clean(group.name) + "\r\nItems=" + std::to_string(group.items.size())
                       + "\r\nShowCommand=" + std::to_string(group.showCommand) + "\r\n";
    for (size_t i = 0; i < group.items.size(); ++i) {
        const ProgmanItem& item = group.items[i];
        text += "\r\n[Item" + std::to_string(i + 1) + "]\r\n";
        text += "Name=" + clean(item.name) + "\r\n";
        text += "Command=" + clean(item.command) + "\r\n";
        text += "IconPath=" + clean(item.iconPath) + "\r\n";
        text += "IconIndex=" + clean(item.iconIndex) + "\r\n";
        text += "Directory=" + clean(item.directory) + "\r\n";
        text += "HotKey=" + clean(item.hotKey) + "\r\n";
        text += "Minimized=" + clean(item.minimized) + "\r\n";
    }
    int error = replaceWholeFile(group.file, text);
    forgetProfiles();
    return error;
}

// The group keys of PROGMAN.INI in file order: key name and group file.
std::vector<std::pair<std::string, std::string>> groupKeys()
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& key : readProfileKeyNames("Groups", progmanIni())) {
        std::string file = readProfileString("Groups", key, "", progmanIni());
        if (!file.empty())
            keys.emplace_back(key, file);
    }
    return keys;
}

// A new group file name: up to eight letters and digits of the title.
std::string newGroupFile(const std::string& title)
{
    std::string stem;
    for (char c : title)
        if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8)
            stem += toUpperAscii(c);
    if (stem.empty())
        stem = "GROUP";
    std::string directory = Machine::current().windowsDirectory() + "\\";
    std::string file = directory + stem + ".GRP";
    for (int n = 1; Machine::current().resolve(file).exists() && n < 1000; ++n) {
        std::string suffix = std::to_string(n);
        file = directory + stem.substr(0, 8 - suffix.size()) + suffix + ".GRP";
    }
    return file;
}

class Server {
public:
    bool run(const Command& command, std::string* error);

private:
    std::optional<ProgmanGroup> find(const std::string& title)
    {
        for (const auto& [key, file] : groupKeys()) {
            ProgmanGroup group = readGroup(file);
            if (equalsIgnoreCase(group.name, title))
                return group;
        }
        return std::nullopt;
    }

    bool fail(std::string* error, std::string text)
    {
        *error = std::move(text);
        return false;
    }

    std::string current_;         // the group that AddItem adds to
    std::optional<size_t> replaceAt_;  // where ReplaceItem left a gap
};

bool Server::run(const Command& command, std::string* error)
{
    std::string name = toUpperAscii(command.name);
    if (name == "CREATEGROUP") {
        std::string title = argument(command, 0);
        if (title.empty())
            return fail(error, "CreateGroup needs a group name");
        current_ = title;
        replaceAt_.reset();
        if (find(title))
            return true;  // an existing group is only activated
        ProgmanGroup group;
        group.name = title;
        std::string file = argument(command, 1);
        group.file = file.empty() ? newGroupFile(title) : Machine::current().fullPath(file);
        // A named group file never replaces a file that is there already.
        if (!file.empty() && Machine::current().resolve(group.file).error != FileNotFound)
            return fail(error, "the group file " + group.file + " exists or cannot be made");
        if (writeGroup(group))
            return fail(error, "cannot write " + group.file);
        int number = 1;
        for (const auto& [key, existing] : groupKeys()) {
            if (toUpperAscii(key).rfind("GROUP", 0) == 0) {
                int used = std::atoi(key.c_str() + 5);
                number = std::max(number, used + 1);
            }
        }
        if (!writeProfileString("Groups", "Group" + std::to_string(number), group.file, progmanIni()))
            return fail(error, "cannot write " + progmanIni());
        return true;
    }
    if (name == "SHOWGROUP" || name == "RELOAD") {
        std::string title = argument(command, 0);
        auto group = find(title);
        if (!group)
            return fail(error, "no group " + title);
        current_ = group->name;
        if (name == "SHOWGROUP" && !argument(command, 1).empty()) {
            group->showCommand = std::atoi(argument(command, 1).c_str());
            if (readProfileString("Group", "Name", "###", group->file) != "###" && writeGroup(*group))
                return fail(error, "cannot write " + group->file);
        }
        return true;
    }
    if (name == "DELETEGROUP") {
        std::string title = argument(command, 0);
        for (const auto& [key, file] : groupKeys()) {
            if (equalsIgnoreCase(readGroup(file).name, title)) {
                if (!deleteProfileKey("Groups", key, progmanIni()))
                    return fail(error, "cannot write " + progmanIni());
                // Only a group file is removed, whatever PROGMAN.INI names.
                if (equalsIgnoreCase(splitDosPath(file).extension, ".GRP"))
                    deleteFile(file);
                forgetProfiles();
                if (equalsIgnoreCase(current_, title))
                    current_.clear();
                return true;
            }
        }
        return fail(error, "no group " + title);
    }
    if (name == "ADDITEM" || name == "DELETEITEM" || name == "REPLACEITEM") {
        if (current_.empty())
            return fail(error, command.name + " without a current group");
        auto group = find(current_);
        if (!group)
            return fail(error, "no group " + current_);
        if (readProfileString("Group", "Name", "###", group->file) == "###")
            return fail(error, "the group " + group->name + " is not kept by this Program Manager");
        if (name == "ADDITEM") {
            ProgmanItem item;
            item.command = argument(command, 0);
            if (item.command.empty())
                return fail(error, "AddItem needs a command line");
            item.name = argument(command, 1);
            if (item.name.empty()) {
                std::vector<std::string> words = splitCommandLine(item.command);
                item.name = words.empty() ? item.command : splitDosPath(words[0]).name;
            }
            item.iconPath = argument(command, 2);
            item.iconIndex = argument(command, 3);
            item.directory = argument(command, 6);
            item.hotKey = argument(command, 7);
            item.minimized = argument(command, 8);
            size_t at = replaceAt_.value_or(group->items.size());
            group->items.insert(group->items.begin() + static_cast<long>(std::min(at, group->items.size())), item);
            replaceAt_.reset();
        } else {
            std::string title = argument(command, 0);
            size_t index = 0;
            while (index < group->items.size() && !equalsIgnoreCase(group->items[index].name, title))
                ++index;
            if (index == group->items.size())
                return fail(error, "no item " + title + " in " + group->name);
            group->items.erase(group->items.begin() + static_cast<long>(index));
            if (name == "REPLACEITEM")
                replaceAt_ = index;
        }
        if (writeGroup(*group))
            return fail(error, "cannot write " + group->file);
        return true;
    }
    if (name == "EXITPROGMAN")
        return true;  // the stand-in keeps nothing in memory to save
    return fail(error, "unknown command " + command.name);
}

}  // namespace

bool programManagerAvailable()
{
    std::string systemIni = Machine::current().windowsDirectory() + "\\SYSTEM.INI";
    std::string shell = readProfileString("boot", "shell", "progman.exe", systemIni);
    return equalsIgnoreCase(fileNameOf(shell), "PROGMAN.EXE") || equalsIgnoreCase(fileNameOf(shell), "PROGMAN");
}

bool progmanExecute(std::string_view text, std::string* error)
{
    std::string scratch;
    if (!error)
        error = &scratch;
    std::vector<Command> commands;
    if (!parseCommands(text, commands, error))
        return false;
    static Server server;
    for (const Command& command : commands)
        if (!server.run(command, error))
            return false;
    return true;
}

std::vector<ProgmanGroup> progmanGroups()
{
    std::vector<ProgmanGroup> groups;
    for (const auto& [key, file] : groupKeys())
        groups.push_back(readGroup(file));
    return groups;
}

}  // namespace platform
