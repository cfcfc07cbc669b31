#pragma once

// The application object of the main program's window: it installs the
// windows' user interface and the text viewer, builds the main window and
// runs the event loop until the main window is closed.

#include <memory>

class QApplication;

namespace shell {

class MainWindow;
class QtUserInterface;

class UninstallApplication {
public:
    UninstallApplication(int& argc, char** argv);
    ~UninstallApplication();

    // Shows the main window and runs until it closes; the exit code.
    int run();

private:
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QtUserInterface> ui_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace shell
