/*
 * Ties the window, the services and the background to one shared state and runs the event loop,
 * whose exit code is the program's status.
 */
#include "setup/window/setup_program.h"

#include "setup/window/background_window.h"
#include "setup/window/qt_setup_window.h"
#include "setup/window/termination_signal.h"

#include "resources/classic_look.h"
#include "setup/setup_services.h"

#include <QApplication>

#include <cstdlib>

namespace setup_window {

int RunSetupWindows(int argc, char** argv, setup::SetupState& state, const std::optional<std::string>& target)
{
    QApplication application(argc, argv);
    resources::UseClassicLook();
    // Otherwise closing the last window would end the loop without the code that finished passes
    // on.
    application.setQuitOnLastWindowClosed(false);
    QtSetupWindow window(state);
    setup::SetupServices services(state, window);
    BackgroundWindow background(services, window);
    background.setTargetOverride(target);
    background.finished = [](int code) { QCoreApplication::exit(code); };
    // Declared last and so destroyed first: the signal handlers are gone before the background
    // they call.
    TerminationSignal termination(&state.cancel, [&background] { background.requestEnd(); });
    background.start();
    return application.exec();
}

}  // namespace setup_window
