#pragma once

// The common file dialogs over the machine: they start in a DOS directory
// and hand back the DOS path of the chosen file (nothing when cancelled or
// when the file lies on no drive of the machine).

#include <optional>
#include <string>

class QWidget;

namespace shell {

struct FileDialogSpec {
    std::string title;
    std::string filters;       // Qt form: "Options (*.INI);;All files (*.*)"
    std::string directory;     // DOS path to start in
    std::string fileName;      // proposed name
    std::string defaultSuffix;
    bool save = false;         // a save dialog: asks before overwriting
};

std::optional<std::string> ChooseFile(QWidget* owner, const FileDialogSpec& spec);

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
