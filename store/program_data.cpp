/*
 * Gathers the full DOS paths that belong to the program itself and tests other paths against them.
 * FindProgramData takes a snapshot from the current machine, options and compare state, so a
 * changed work path needs a new call. IsProgramData then compares text alone, ignoring case.
 */
#include "store/program_data.h"

#include "common/program_directory.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"
#include "store/compare_state.h"
#include "store/content/content_index.h"
#include "store/program_options.h"

namespace store {

namespace {

// What the program writes into its directory.
constexpr const char* kProgramFiles[] = {"TideWL.INI", "ERROR.ENG", "TIDEWL.HTM"};

// A full path of three characters or fewer, such as "C:\", already ends with its backslash, so
// callers add none.
bool isRoot(const std::string& fullPath)
{
    return fullPath.size() <= 3;
}

}  // namespace

ProgramData FindProgramData()
{
    ProgramData data;
    platform::Machine& machine = platform::Machine::current();
    std::string program = machine.fullPath(common::programDirectory());
    // A root listed as a folder would claim the whole drive, so there only the named files count.
    if (isRoot(program)) {
        for (const char* name : kProgramFiles)
            data.files.push_back(program + name);
    } else {
        data.folders.push_back(program);
    }
    if (!currentCompareState().empty())
        data.folders.push_back(machine.fullPath(CompareStateDirectory()));
    std::string work = machine.fullPath(options().workPath);
    data.folders.push_back(work + (isRoot(work) ? "" : "\\") + kContentStoreName);
    std::vector<platform::DirectoryEntry> entries;
    platform::listDirectory(work + (isRoot(work) ? "" : "\\") + "*.CMP", platform::AttrAll, entries);
    for (const platform::DirectoryEntry& entry : entries)
        if ((entry.attributes & platform::AttrDirectory) && entry.name != "." && entry.name != "..")
            data.folders.push_back(work + (isRoot(work) ? "" : "\\") + entry.name);
    return data;
}

bool IsProgramData(const ProgramData& data, std::string_view fullPath)
{
    for (const std::string& file : data.files)
        if (platform::equalsIgnoreCase(file, fullPath))
            return true;
    // The character after the prefix must be a backslash: folder C:\TIDE covers C:\TIDE\A but not
    // C:\TIDE2.
    for (const std::string& folder : data.folders)
        if (fullPath.size() >= folder.size() && platform::equalsIgnoreCase(fullPath.substr(0, folder.size()), folder)
            && (fullPath.size() == folder.size() || fullPath[folder.size()] == '\\'))
            return true;
    return false;
}

}  // namespace store
