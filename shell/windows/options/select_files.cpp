#include "shell/windows/options/select_files.h"

#include "common/user_interface.h"
#include "shell/windows/file_dialog.h"

#include <QString>

namespace shell {

namespace {

// The kind's pair first ("Text files" with its patterns), then every file.
std::string filtersOf(const store::SelectionSpec& spec)
{
    QString patterns = QString(spec.pattern).replace("; ", " ");
    if (patterns == "*.*")
        patterns = "*";
    return QStringLiteral("%1 (%2);;All files *.* (*)").arg(spec.filterText, patterns).toStdString();
}

}  // namespace

std::optional<std::string> SelectFiles(QWidget* owner, store::SelectionKind kind)
{
    const store::SelectionSpec& spec = store::SelectionOf(kind);
    std::string& directory = store::SelectionDirectory(kind);
    FileDialogSpec dialog{spec.title, filtersOf(spec), directory, spec.initialName, spec.defaultExtension, false,
                          spec.several};
    std::vector<std::string> chosen = ChooseFiles(owner, dialog);
    if (chosen.empty())
        return std::nullopt;
    std::optional<std::string> text = store::SelectionText(chosen);
    if (!text) {
        common::ShowNote(store::OpenDialogErrorText(store::kInvalidFileName));
        return std::nullopt;
    }
    if (text->size() >= store::kSelectionBuffer) {
        common::ShowNote(store::OpenDialogErrorText(store::kBufferTooSmall));
        return std::nullopt;
    }
    directory = DirectoryOf(chosen.front());
    // A file in a root: its directory is the root, not the drive's
    // current directory.
    if (directory.size() == 2 && directory[1] == ':')
        directory += '\\';
    return text;
}

}  // namespace shell
