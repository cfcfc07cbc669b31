#pragma once

// The uninstall: the choice of one analysis protocol of the current
// compare state, then five undo jobs in a fixed order (drives, text files,
// INI files, Wine's registry files, saved files), each showing what
// changed, taking the user's choices and restoring what was chosen. A job
// can stop the jobs after it.

#include "uninstall/drive_undo.h"
#include "uninstall/ini_undo.h"
#include "uninstall/registry_undo.h"
#include "uninstall/restore_failures.h"
#include "uninstall/saved_files_undo.h"
#include "uninstall/text_undo.h"

#include <optional>
#include <string>
#include <vector>

namespace uninstall {

// The dialogs of the uninstall. The windows implement this with Qt; the
// command line and the tests accept the preset choices. Each edit call is
// the job's dialog: it writes the user's choices into the job through the
// job's functions and returns true for OK, false for Cancel (a dialog with
// nothing to show returns false at once).
class UninstallDialogs {
public:
    virtual ~UninstallDialogs() = default;
    virtual std::optional<size_t> chooseProtocol(const std::vector<std::string>& names, size_t preset) = 0;
    virtual bool editDrives(DriveUndo& job) = 0;
    virtual bool editTextFiles(TextUndo& job) = 0;
    virtual bool editIniFiles(IniUndo& job) = 0;
    virtual bool editRegistry(RegistryUndo& job) = 0;
    virtual bool editSavedFiles(SavedFilesUndo& job) = 0;
    // The last safety valve (DriveUndo::largeEraseWarning): true to erase
    // the files all the same.
    virtual bool confirmLargeErase(const std::string& warning) = 0;
};

// OK in every dialog without a changed choice; "No" to the question
// whether to cancel the following jobs. A large erase is refused (with the
// warning shown) unless `force` is given.
class PresetDialogs : public UninstallDialogs {
public:
    explicit PresetDialogs(bool force = false) : force_(force) {}
    std::optional<size_t> chooseProtocol(const std::vector<std::string>& names, size_t preset) override;
    bool editDrives(DriveUndo& job) override;
    bool editTextFiles(TextUndo& job) override;
    bool editIniFiles(IniUndo& job) override;
    bool editRegistry(RegistryUndo& job) override;
    bool editSavedFiles(SavedFilesUndo& job) override;
    bool confirmLargeErase(const std::string& warning) override;
    bool refusedLargeErase() const { return refused_; }

private:
    bool force_;
    bool refused_ = false;
};

enum class UninstallResult {
    NoProtocol,  // "No Analyze available."
    Abandoned,   // the protocol choice was cancelled
    Refused,     // the compare state or the protocol is not whole or damaged, or a large erase was not confirmed; nothing was changed
    Stopped,     // a job stopped the following jobs (a cancel)
    Done,
    DoneWithErrors,  // every job ran, but restore steps failed (each shown in a box)
};

// Whether the compare state and a protocol of it can be undone: false,
// after a box that says why, when the compare state cannot be used or the
// protocol lacks its end mark (an analysis cut short, or one of the
// earlier version).
bool ProtocolUsable(const std::string& protocolPath);

// Runs the uninstall on the current compare state. `protocolNumber`
// chooses a protocol without the dialog's list being shown.
UninstallResult RunUninstall(UninstallDialogs& dialogs, std::optional<int> protocolNumber = std::nullopt);

// The jobs one by one, for the driver and for tests. A damaged protocol
// (DriveUndo::damaged) and a large erase that was not confirmed stop the
// uninstall before anything changed; *refused tells so.
bool UndoDrives(UninstallDialogs& dialogs, const std::string& protocolPath, bool* refused = nullptr);
bool UndoTextFiles(UninstallDialogs& dialogs, const std::string& protocolPath);
bool UndoIniFiles(UninstallDialogs& dialogs, const std::string& protocolPath);
bool UndoRegistry(UninstallDialogs& dialogs, const std::string& protocolPath);
bool UndoSavedFiles(UninstallDialogs& dialogs, const std::string& protocolPath);

}  // namespace uninstall
