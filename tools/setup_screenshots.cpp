// Takes the README's pictures of the setup program: the whole screen with
// the background picture and the dialog in each layout, INSTALL and
// SMALLINSTALL, on a fresh demo machine in a temporary folder. Run it
// under Xvfb through scripts/setup_screenshots.sh.
//
//   setup_screenshots FOLDER PICTURE.WMF

#include "setup/setup_services.h"
#include "setup/setup_state.h"
#include "setup/setup_texts.h"
#include "setup/window/background_window.h"
#include "setup/window/qt_setup_window.h"
#include "setup/window/setup_dialog.h"

#include "platform/demo/demo_machine.h"
#include "platform/dos/machine.h"
#include "resources/classic_look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Rewrites Install.inf for the given layout, runs the setup windows on it and grabs the screen
// into the file. Truncating the script lets the second call replace the first one's. Needs a
// current machine, which main sets beforehand.
bool shoot(const fs::path& package, const std::string& layout, const QString& file)
{
    std::ofstream script(package / "Install.inf", std::ios::binary | std::ios::trunc);
    // The doubled backslash in SUBTITEL puts a backslash and an n into the script, not a line
    // break.
    script << "#TITEL=NewApp 1.0\r\n"
              "#SUBTITEL=Sample application\\nfor trying out Tidewell\r\n"
              "#INFO=Installs NewApp into the directory below.\r\n"
              "#LANGUAGE=1\r\n"
              "#DEFAULTDIR=C:\\NEWAPP\r\n"
              "#METAFILE=PICTURE.WMF\r\n"
              "#DIALOG=" << layout << "\r\n"
              "#POSX=-60\r\n"
              "#POSY=-60\r\n"
              "#ENDINIT\r\n"
              "EXIT=\r\n";
    // Flushes the buffered text to disk before the setup objects below start.
    script.close();

    // Each object below is built from earlier ones, so the reverse order of destruction takes the
    // background window down first and the state last.
    setup::SetupState state;
    state.programDirectory = "C:\\PACKAGES\\NEWAPP\\";
    state.startDirectory = "C:\\";
    state.sourceText = "C:\\PACKAGES\\NEWAPP";
    state.targetText = platform::Machine::current().windowsDirectory();
    state.statusText = setup::LoadText(state.language, 179);
    setup_window::QtSetupWindow window(state);
    setup::SetupServices services(state, window);
    setup_window::BackgroundWindow background(services, window);
    background.start();
    QElapsedTimer clock;
    clock.start();
    // Gives up after 10 seconds, so a dialog that never opens cannot hang the run. The clock runs
    // on into the next loop: a dialog visible after 400 ms leaves about 1100 ms there.
    while ((!background.dialog() || !background.dialog()->isVisible()) && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Let the window system map and paint both windows.
    while (clock.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // Without a dialog the save is skipped, and the call reports failure instead of leaving a
    // picture of the background alone.
    bool saved = background.dialog() && screen.save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv here, so the count is checked only afterwards.
    QApplication application(argc, argv);
    resources::UseClassicLook();
    if (argc < 3) {
        std::fprintf(stderr, "usage: setup_screenshots FOLDER PICTURE.WMF\n");
        return 2;
    }
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    // Deletes its folder, demo machine included, when main returns.
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "machine";
    std::string error;
    if (!platform::createDemoMachine(folder, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::optional<platform::Machine> machine = platform::Machine::open(folder, &error);
    if (!machine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The current machine is a plain pointer into the optional, so it is cleared before main
    // returns and the optional is destroyed.
    platform::Machine::setCurrent(&*machine);
    // The host folder behind C:\PACKAGES\NEWAPP, the path that shoot puts into the state.
    fs::path package = folder / "drive_c" / "PACKAGES" / "NEWAPP";
    // The copy takes the name that the script's METAFILE line gives, whatever the argument is
    // called.
    fs::copy_file(argv[2], package / "PICTURE.WMF", fs::copy_options::overwrite_existing);
    QString out = QString::fromLocal8Bit(argv[1]);
    // A failed first picture skips the second, and the exit code is 1.
    bool ok = shoot(package, "INSTALL", out + "/setup-install.png")
              && shoot(package, "SMALLINSTALL", out + "/setup-smallinstall.png");
    platform::Machine::setCurrent(nullptr);
    return ok ? 0 : 1;
}
