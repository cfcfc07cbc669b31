#pragma once

// Every section, key and value of an INI file on a test machine as the
// profile calls read them, read afresh from the disk.

#include "platform/profile/profile.h"
#include "support/temp_machine.h"

#include <map>
#include <string>

namespace testing_support {

inline std::map<std::string, std::string> IniContents(TempMachine& temp, const std::string& file)
{
    platform::Machine::setCurrent(&temp.machine());
    platform::forgetProfiles();
    std::map<std::string, std::string> values;
    for (const std::string& section : platform::readProfileSectionNames(file))
        for (const std::string& key : platform::readProfileKeyNames(section, file))
            values["[" + section + "]" + key] = platform::readProfileString(section, key, "###", file);
    platform::Machine::setCurrent(nullptr);
    return values;
}

}  // namespace testing_support
