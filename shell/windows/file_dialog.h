#pragma once

// The common file dialogs over the machine (shell/windows/dos_file_dialog.h): they
// start in a DOS directory (C:\ when it is missing), show the machine's
// drives, folders and files in DOS form and hand back the DOS path of the
// chosen file (nothing when cancelled; a name on no drive of the machine
// is refused with a note and the dialog stays open).

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace shell {

struct FileDialogSpec {
    std::string title;
    std::string filters;       // "Options *.INI (*.INI);;All files *.* (*)": the
                               // patterns in brackets are listed, not shown
    std::string directory;     // DOS path to start in
    std::string fileName;      // proposed name
    std::string defaultSuffix;
    bool save = false;         // a save dialog: asks before overwriting
    bool several = false;      // several existing files may be chosen
};

std::optional<std::string> ChooseFile(QWidget* owner, const FileDialogSpec& spec);
// The DOS paths of the chosen files; empty when cancelled or refused.
std::vector<std::string> ChooseFiles(QWidget* owner, const FileDialogSpec& spec);

// The directory of a DOS path: the path cut at its last '\', without it.
std::string DirectoryOf(const std::string& dosPath);

// LoadOptionsAs and SaveOptionsAs: "Load Options" and "Save Options" with
// the options file dialog; true when a file was read or written.
}  // namespace shell

namespace store {
class CompareStateList;
}

namespace shell {
bool LoadOptionsAs(QWidget* owner, store::CompareStateList& list);
bool SaveOptionsAs(QWidget* owner, const store::CompareStateList& list);
}  // namespace shell
