#pragma once

// Loading host shared libraries for the setup program's LOADDLL, FREEDLL
// and CALLDLL, as the library-load calls of Windows did: a library named by
// its DOS path is loaded once and counted; every load returns the same
// handle number and raises the count, every free lowers it, and the
// library is unloaded when the count reaches 0.
//
// Handles are small numbers above 32 (a Windows handle), never addresses.

#include <string>
#include <string_view>

namespace platform {

// Loads a library; returns its handle, or 0 with *error set (the loader's
// own message) when the file is missing or no library of this host.
int loadLibrary(std::string_view dosPath, std::string* error = nullptr);

// Frees one use; returns the count it had before (0 for an unknown handle).
int freeLibrary(int handle);

int libraryUsageCount(int handle);

// The address of an exported function by name; nullptr when absent.
void* libraryFunction(int handle, std::string_view name);

}  // namespace platform
