#include "shell/file_dialog.h"

#include "platform/machine.h"
#include "shell/commands.h"
#include "shell/controls.h"
#include "shell/help_hook.h"
#include "store/compare_state_list.h"
#include "store/program_options.h"

#include <QFileDialog>

namespace shell {

namespace {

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

std::string DirectoryOf(const std::string& dosPath)
{
    size_t cut = dosPath.find_last_of('\\');
    return cut == std::string::npos ? std::string() : dosPath.substr(0, cut);
}

std::optional<std::string> ChooseFile(QWidget* owner, const FileDialogSpec& spec)
{
    QFileDialog dialog(owner, QString::fromStdString(spec.title), hostDirectory(spec.directory),
                       QString::fromStdString(spec.filters));
    dialog.setObjectName("fileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(spec.defaultSuffix));
    if (!spec.fileName.empty())
        dialog.selectFile(QString::fromStdString(spec.fileName));
    CenterWindow(&dialog);
    // F1 in the file dialog opens the help of the file dialogs.
    PushHelpTarget(owner, IdHelp);
    int result = dialog.exec();
    PopHelpTarget();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return platform::Machine::current().dosPathOf(dialog.selectedFiles().first().toStdString());
}

bool LoadOptionsAs(QWidget* owner, store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Load Options", "Options (*.INI *.ini);;All files (*.*)", session.loadDirectory,
                           "TideWL.INI", "INI", false});
    if (!file)
        return false;
    store::ReadOptions(*file, list);
    session.freezeOptionsChanged = false;
    session.loadDirectory = DirectoryOf(*file);
    return true;
}

bool SaveOptionsAs(QWidget* owner, const store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Save Options", "Options (*.INI *.ini);;All files (*.*)", session.saveDirectory,
                           "TideWL.INI", "INI", true});
    if (!file)
        return false;
    store::WriteOptions(*file, list);
    session.saveDirectory = DirectoryOf(*file);
    session.freezeOptionsChanged = false;
    session.printOptionsChanged = false;
    return true;
}

}  // namespace shell
