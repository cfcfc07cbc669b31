// Takes the README's pictures of the main window: on a fresh demo machine
// in a temporary folder it shows the window in Freeze mode, takes a
// compare state (the WorkDialog is pictured while the freeze runs), then
// shows the Analyze and Uninstall modes, and each option dialog. Run it
// under Xvfb through scripts/screenshots.sh.

#include "common/program_directory.h"
#include "common/user_interface.h"
#include "freeze/freeze_driver.h"
#include "platform/demo/demo_machine.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "resources/classic_look.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/options/analyze_options_dialog.h"
#include "shell/windows/options/choose_path_dialog.h"
#include "shell/windows/dos_file_dialog.h"
#include "shell/windows/options/drives_dialog.h"
#include "shell/windows/options/freeze_options_dialog.h"
#include "shell/windows/help_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/options/monitor_files_dialog.h"
#include "shell/windows/options/other_files_dialog.h"
#include "shell/windows/printing/page_layout_dialog.h"
#include "shell/windows/printing/print_query_dialog.h"
#include "shell/windows/options/system_options_dialog.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/windows/work_dialog.h"
#include "store/compare_state.h"
#include "store/program_options.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Pending events are handled first, so that layout and painting are finished before the widget is
// grabbed. The folder must exist already, and a failure is printed and returned so that the caller
// can go on with the next picture.
bool save(QWidget* widget, const QString& file)
{
    QApplication::processEvents();
    bool saved = widget->grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

// A dialog pictured as it opens, without its modal loop.
template <class Dialog, class... Args>
bool saveDialog(const QString& file, Args&&... args)
{
    // The arguments go straight to the dialog's constructor, so a dialog that takes more than a
    // parent needs the parent passed too, as with the nullptr for ChoosePathDialog.
    Dialog dialog(std::forward<Args>(args)...);
    dialog.show();
    QApplication::processEvents();
    bool saved = save(&dialog, file);
    dialog.close();
    return saved;
}

// The option dialogs, with a few files in their lists.
bool saveOptionDialogs(const QString& folder)
{
    // These are the shared options of the program and not a copy. The dialogs find the added files
    // there, and main resets the session once the pictures are taken.
    store::ProgramOptions& options = store::options();
    options.otherTextFiles.insert("C:\\NET\\PROTOCOL.INI");
    options.otherIniFiles.insert("C:\\WINDOWS\\CONTROL.INI");
    options.otherIniFiles.insert("C:\\WINDOWS\\PROGMAN.INI");
    options.copyFiles.insert("C:\\WINDOWS\\MAIN.GRP");
    options.copyFiles.insert("C:\\WINDOWS\\ACCESSOR.GRP");
    bool ok = saveDialog<shell::FreezeOptionsDialog>(folder + "/freeze-options.png");
    // With &= the call on the right is made even when ok is already false, so one failed picture
    // doesn't keep the others from being taken.
    ok &= saveDialog<shell::TextFilesDialog>(folder + "/text-files.png");
    ok &= saveDialog<shell::IniFilesDialog>(folder + "/ini-files.png");
    ok &= saveDialog<shell::DrivesDialog>(folder + "/disk-drives.png");
    ok &= saveDialog<shell::OtherFilesDialog>(folder + "/other-files.png");
    ok &= saveDialog<shell::AnalyzeOptionsDialog>(folder + "/analyze-options.png");
    ok &= saveDialog<shell::SystemOptionsDialog>(folder + "/system-options.png");
    ok &= saveDialog<shell::ChoosePathDialog>(folder + "/choose-path.png", nullptr, std::string("C:\\WINDOWS\\"));
    shell::FileDialogSpec iniFiles{"Append INI files", "INI files *.INI (*.ini);;All files *.* (*)", "C:\\WINDOWS", "",
                                   "ini", false, true};
    ok &= saveDialog<shell::DosFileDialog>(folder + "/file-dialog.png", nullptr, iniFiles);
    ok &= saveDialog<shell::PrintQueryDialog>(folder + "/print.png", nullptr, true, true);
    ok &= saveDialog<shell::PageLayoutDialog>(folder + "/page-layout.png");
    return ok;
}

}  // namespace

// Builds the machine, the resources and the user interface before the window that depends on them,
// and takes them down after the window is gone. Returns 1 if the machine can't be set up or a
// picture couldn't be saved.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    resources::UseClassicLook();
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("docs/screenshots");
    // Saving a picture doesn't create folders, so the whole path is made here.
    QDir().mkpath(folder);

    // Deletes the folder when it goes out of scope. It is declared before the machine, so the
    // machine is closed first.
    QTemporaryDir temp;
    std::string error;
    std::filesystem::path machineFolder = temp.path().toStdString() + "/machine";
    if (!platform::createDemoMachine(machineFolder, &error)) {
        std::fprintf(stderr, "screenshots: %s\n", error.c_str());
        return 1;
    }
    std::optional<platform::Machine> machine = platform::Machine::open(machineFolder, &error);
    if (!machine) {
        std::fprintf(stderr, "screenshots: %s\n", error.c_str());
        return 1;
    }
    // Only a pointer to the local machine is handed over, so it is cleared again before main
    // returns.
    platform::Machine::setCurrent(&*machine);
    common::setProgramDirectory("C:\\TIDEWL\\");

    resources::InitWindowResources();
    shell::QtUserInterface ui;
    common::setUserInterface(&ui);
    shell::InstallHelpDocument();
    bool ok = true;
    {
        // The block ends the window's life while the user interface and the machine are still set.
        shell::MainWindow window;
        ui.setParentWindow(&window);
        window.show();
        window.setUp();
        ok &= save(&window, folder + "/main-freeze.png");

        // A freeze as "Start Freeze..." runs it, without its dialogs.
        store::NewCompareState("BEFORE", window.compareStates());
        store::WriteComment("Clean machine, before installing the editor.\r\nAUTOEXEC.BAT, CONFIG.SYS, WIN.INI, SYSTEM.INI, drive C:");
        // FreezeSystemState is called directly here, so the work dialog has to be opened before it
        // and closed after it by hand.
        ui.openWorkDialog();
        // Pictured once the drive walk shows a file.
        bool pictured = false;
        // An interval of 0 lets the timer fire whenever events are handled, and so it can look at
        // the dialog from within the running freeze.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            shell::WorkDialog* dialog = ui.workDialog();
            auto* file = dialog ? dialog->findChild<QLabel*>("id104") : nullptr;
            // A backslash in the label means that a path is shown. The dialog and the label may
            // both be null, which the checks before this allow for.
            if (!pictured && file && file->text().contains('\\')) {
                ok &= save(dialog, folder + "/work-dialog.png");
                pictured = true;
            }
        });
        watch.start(0);
        freeze::FreezeSystemState();
        watch.stop();
        // If no path was seen while the freeze ran, the dialog is pictured as it stands at the
        // end, so the picture is still attempted.
        if (!pictured)
            ok &= save(ui.workDialog(), folder + "/work-dialog.png");
        ui.closeWorkDialog();
        // The new compare state was made without the window's own command, so its list is filled
        // again before the other modes are pictured.
        window.FillCompareStateList();
        window.CompareStateChanged();

        window.SelectAnalyzeMode();
        ok &= save(&window, folder + "/main-analyze.png");
        window.SelectUninstallMode();
        ok &= save(&window, folder + "/main-uninstall.png");
        window.SelectFreezeMode();
        ok &= saveOptionDialogs(folder);
        store::optionsSession() = {};
    }
    // The user interface and the machine are locals of main, so the shared pointers to them are
    // cleared before they are destroyed.
    common::setUserInterface(nullptr);
    platform::forgetProfiles();
    platform::Machine::setCurrent(nullptr);
    return ok ? 0 : 1;
}
