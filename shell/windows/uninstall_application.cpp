/*
 * Assembles the windowed program and runs its event loop. The constructor creates the QApplication
 * before any widget, registers the services the main window may call, and then builds that window;
 * run() connects its end signals, shows it and enters the loop. The destructor takes the window
 * down first.
 */
#include "shell/windows/uninstall_application.h"

#include "resources/classic_look.h"
#include "resources/dialog_layouts.h"
#include "shell/windows/help_window.h"
#include "shell/command_line/command_line.h"
#include "shell/windows/main_window.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/command_line/setup_program_path.h"
#include "shell/windows/text_viewer.h"

#include "platform/system/program_start.h"

#include <QApplication>

namespace shell {

UninstallApplication::UninstallApplication(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv)), ui_(std::make_unique<QtUserInterface>())
{
    QApplication::setApplicationName("Tidewell");
    resources::UseClassicLook();
    QApplication::setQuitOnLastWindowClosed(false);
    resources::InitWindowResources();
    common::setUserInterface(ui_.get());
    InstallTextViewer();
    InstallHelpDocument();
    platform::setSetupProgram(SetupProgramPath());
    window_ = std::make_unique<MainWindow>();
    ui_->setParentWindow(window_.get());
}

UninstallApplication::~UninstallApplication()
{
    // The window goes while the user interface is still registered; ui_ and application_ follow as
    // members, in reverse order of declaration.
    window_.reset();
    common::setUserInterface(nullptr);
}

int UninstallApplication::run()
{
    // Other windows (help, text viewer) may stay open; the program ends
    // with the main window.
    QObject::connect(window_.get(), &MainWindow::closed, application_.get(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Queued, since setUp() runs before exec(): an exit() called directly then would find no
    // running loop and be lost.
    QObject::connect(
        window_.get(), &MainWindow::terminated, application_.get(), [] { QCoreApplication::exit(ExitCancelled); },
        Qt::QueuedConnection);
    window_->show();
    window_->setUp();
    return application_->exec();
}

}  // namespace shell
