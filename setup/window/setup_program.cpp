/*
 * Creates the application, the setup services and the background window, connects them and runs
 * the event loop until the background window reports an exit code.
 */
#include "setup/window/setup_program.h"

#include "setup/window/background_window.h"
#include "setup/window/qt_setup_window.h"
#include "setup/window/termination_signal.h"

#include "setup/setup_services.h"

#include <QApplication>

#include <cstdlib>

namespace setup_window {

bool DisplayAvailable()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as not set.
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

int RunSetupWindows(int argc, char** argv, setup::SetupState& state, const std::optional<std::string>& target)
{
    QApplication application(argc, argv);
    // Closing a window must not end the loop; the finished callback does that, with the exit code.
    application.setQuitOnLastWindowClosed(false);
    QtSetupWindow window(state);
    setup::SetupServices services(state, window);
    BackgroundWindow background(services, window);
    background.setTargetOverride(target);
    background.finished = [](int code) { QCoreApplication::exit(code); };
    // Declared last and so destroyed first: its callback refers to background, which must still
    // exist.
    TerminationSignal termination(&state.cancel, [&background] { background.requestEnd(); });
    background.start();
    return application.exec();
}

}  // namespace setup_window
