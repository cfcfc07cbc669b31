#pragma once

// The temporary files a file replacement writes beside its target. Their
// name, ".NAME.tidewell-PID.XXXXXX", says whose they are: no other program
// writes it, and the process id tells a run under way from one that was
// killed. What proves a leftover ours is the whole name and a process that
// has ended; anything else in the folder is never touched.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The mkstemp pattern for a temporary file beside `hostPath`.
std::string OwnTemporaryPattern(const std::string& hostPath);

// The process id in a name of that form; 0 when the name is not one.
pid_t OwnTemporaryProcess(std::string_view name);

// Removes the temporary files that ended runs left in an open folder
// (only regular files, only in that folder). Each folder is looked at
// once per process: the first replacement into it cleans it.
void RemoveLeftTemporaries(int folder);

// The replacements under way, so that a signal that ends the program can
// remove their temporary files: each by its name in a folder the writer
// holds open until it unregisters. Register returns a slot (or -1 when all
// are taken: the file is then left to the next run's clean-up).
int RegisterUnfinished(int folder, const std::string& name);
void UnregisterUnfinished(int slot);

// Removes the temporary files of every replacement under way. Safe in a
// signal handler.
void RemoveUnfinished() noexcept;

// A signal handler that ends the program as the signal would, after
// removing the temporary files under way.
void EndOnSignal(int signal);

}  // namespace platform
