#pragma once

// Wine's registry files of the current machine. They stand in the machine
// folder beside dosdevices, outside every drive, so no DOS path names
// them: the rest of the program reads and writes them here, by their
// names. Only the names Wine gives them are taken, so a name read from a
// damaged file can never lead anywhere else.

#include "platform/formats/wine_registry.h"
#include "platform/system/wine_server.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "system.reg", "user.reg", "userdef.reg": the order Wine loads them in.
const std::vector<std::string>& registryFileNames();
bool isRegistryFileName(std::string_view name);

// The registry files the current machine has (plain files), in that order.
std::vector<std::string> machineRegistryFiles();

// Where a registry file stands on the host, for messages.
std::string registryFileHostPath(std::string_view name);

// The whole file; 0, 2 when there is none, 5 for a link or anything but a
// plain file (never followed), or the DOS error of the read.
int readMachineRegistry(std::string_view name, std::string& bytes);

// Replaces the whole file at once (staged beside it, its permissions
// kept); 0 or a DOS error, and then the file is as it was.
int replaceMachineRegistry(std::string_view name, std::string_view bytes);
// The same with a reading's text, written as it is made.
int replaceMachineRegistry(std::string_view name, const RegistryFile& file);

// Whether a Wine server runs for the current machine (it would overwrite
// a restored file from its memory when it ends).
WineServerState machineWineServer();

}  // namespace platform
