#pragma once

// The main window of a GUI test, opened and closed as the program does it.

#include "shell/windows/help_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/qt_user_interface.h"
#include "shell/windows/text_viewer.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace testing_support {

// Opens the main window with the text viewer and help installed; the
// user interface's boxes get it as their parent.
inline std::unique_ptr<shell::MainWindow> OpenMainWindow(shell::QtUserInterface& ui)
{
    shell::InstallTextViewer();
    shell::InstallHelpDocument();
    auto window = std::make_unique<shell::MainWindow>();
    ui.setParentWindow(window.get());
    window->show();
    window->setUp();
    return window;
}

// Closes the main window and the viewer and help windows it left open.
inline void CloseMainWindow(std::unique_ptr<shell::MainWindow>& window)
{
    window.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "textViewer" || widget->objectName() == "helpWindow")
            delete widget;
}

}  // namespace testing_support
