/*
 * Shows file dialogs over the host's files while callers deal in DOS paths. ChooseFiles turns the
 * starting directory into a host path and the chosen files back into DOS paths; ChooseFile narrows
 * it to one file, and the two options commands build on that. Those commands share the options
 * session, which remembers a separate directory for loading and for saving. An empty result stands
 * for a cancelled dialog as well as for a file outside the machine's drives.
 */
#include "shell/file_dialog.h"

#include "common/texts.h"
#include "common/user_interface.h"
#include "platform/machine.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/help_hook.h"
#include "store/compare_state_list.h"
#include "store/program_options.h"

#include <QFileDialog>
#include <QUrl>

namespace shell {

namespace {

// "Options *.INI" with *.INI, "All files *.*" with every file.
constexpr const char* kOptionsFilters = "Options *.INI (*.INI);;All files *.* (*)";

QString hostDirectory(const std::string& dosDirectory)
{
    platform::Machine& machine = platform::Machine::current();
    platform::ResolvedPath resolved = machine.resolve(dosDirectory);
    if (resolved.exists())
        return QString::fromStdString(resolved.host.string());
    // A missing directory (the floppy A:\ of the installer) starts at C:\.
    return QString::fromStdString(machine.driveRoot('C').string());
}

}  // namespace

// Cuts at the last backslash, so C:\WORK\MY.INI gives C:\WORK; a name without a backslash gives an
// empty text.
std::string DirectoryOf(const std::string& dosPath)
{
    size_t cut = dosPath.find_last_of('\\');
    return cut == std::string::npos ? std::string() : dosPath.substr(0, cut);
}

std::vector<std::string> ChooseFiles(QWidget* owner, const FileDialogSpec& spec)
{
    platform::Machine& machine = platform::Machine::current();
    QFileDialog dialog(owner, QString::fromStdString(spec.title), hostDirectory(spec.directory),
                       QString::fromStdString(spec.filters));
    dialog.setObjectName("fileDialog");
    // Qt applies the sidebar folders set below only to its own dialog, not to the one of the
    // desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Hides the pattern in brackets, so the filter reads "Options *.INI" and not "Options *.INI
    // (*.INI)".
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, and it takes precedence over several;
    // opening asks for files that exist.
    dialog.setFileMode(spec.save ? QFileDialog::AnyFile
                                 : spec.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(spec.defaultSuffix));
    // The sidebar offers the roots of the machine's drives, so the user starts from places that
    // have a DOS path.
    QList<QUrl> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (machine.driveExists(letter))
            drives << QUrl::fromLocalFile(QString::fromStdString(machine.driveRoot(letter).string()));
    dialog.setSidebarUrls(drives);
    if (!spec.fileName.empty())
        dialog.selectFile(QString::fromStdString(spec.fileName));
    CenterWindow(&dialog);
    // F1 in the file dialog opens the help of the file dialogs.
    PushHelpTarget(owner, IdHelp);
    int result = dialog.exec();
    // Undoes the push above before any return, so a cancelled dialog does not leave its help
    // target behind.
    PopHelpTarget();
    std::vector<std::string> chosen;
    if (result != QDialog::Accepted)
        return chosen;
    for (const QString& file : dialog.selectedFiles()) {
        // The dialog can still reach any host folder. One file without a DOS path drops the whole
        // choice, including the files already converted, so a caller gets all of them or none.
        std::optional<std::string> dosPath = machine.dosPathOf(file.toStdString());
        if (!dosPath) {
            common::ShowNote(common::InsertName("The file\r\n$\r\nis on no drive of this machine.", file.toStdString()));
            return {};
        }
        chosen.push_back(*dosPath);
    }
    return chosen;
}

std::optional<std::string> ChooseFile(QWidget* owner, const FileDialogSpec& spec)
{
    // Works on a copy because spec is the caller's and constant; without several the dialog gives
    // at most one file.
    FileDialogSpec one = spec;
    one.several = false;
    std::vector<std::string> chosen = ChooseFiles(owner, one);
    if (chosen.empty())
        return std::nullopt;
    return chosen.front();
}

bool LoadOptionsAs(QWidget* owner, store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Load Options", kOptionsFilters, session.loadDirectory,
                           "TideWL.INI", "INI", false});
    // Cancelling leaves the options, the remembered directory and the change marks as they were.
    if (!file)
        return false;
    store::ReadOptions(*file, list);
    session.freezeOptionsChanged = false;
    // The next load dialog opens where this file was found; saving keeps its own directory.
    session.loadDirectory = DirectoryOf(*file);
    return true;
}

bool SaveOptionsAs(QWidget* owner, const store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Save Options", kOptionsFilters, session.saveDirectory,
                           "TideWL.INI", "INI", true});
    if (!file)
        return false;
    store::WriteOptions(*file, list);
    session.saveDirectory = DirectoryOf(*file);
    // What was just written matches the options in memory, so both change marks are cleared.
    session.freezeOptionsChanged = false;
    session.printOptionsChanged = false;
    return true;
}

}  // namespace shell
