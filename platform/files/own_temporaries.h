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

// Makes a new file of our marked name for `name` in an open folder, with
// `mode`; its descriptor (and its name in `temporary`), or -1 with errno
// set. With a `slot` the file goes in the list of replacements under way
// in the same step, so that a signal that ends the program on any thread
// removes it: each by its name in the folder, which the writer holds open
// until it unregisters. The slot is -1 when all are taken (the file is
// then left to the next run's clean-up). Once the program is ending, no
// file is made (EINTR).
int CreateOwnTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary, int* slot);
void UnregisterUnfinished(int slot);

// Removes the temporary files of every replacement under way, after the
// ones being made on other threads are in the list; no new one is made
// after it. Safe in a signal handler.
void RemoveUnfinished() noexcept;

// A signal handler that ends the program as the signal would, after
// removing the temporary files under way.
void EndOnSignal(int signal);

}  // namespace platform
