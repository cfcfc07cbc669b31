#pragma once

// The setup program's background window ("Setup"): full screen, without
// frame, dark blue, with the picture of #METAFILE or #METAFILEHANDLE
// stretched over it. It starts the program (the directives, the dialog,
// the test for a script), carries out the install request, shows the
// about box and refuses the end of the desktop session while a run is
// installing. Closing it ends the program.

#include "setup/setup_services.h"

#include "platform/formats/metafile.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace setup_window {

class QtSetupWindow;
class SetupDialog;

// The install request posted to the background window (WM_USER + 2).
inline constexpr int kInstallRequestEventType = 1000 + 2;

class BackgroundWindow : public QWidget {
public:
    BackgroundWindow(setup::SetupServices& services, QtSetupWindow& window);
    ~BackgroundWindow() override;

    // Shows the window over the whole screen; 100 ms later the directives
    // are read and the dialog is created.
    void start();

    SetupDialog* dialog() const;

    // A target text that replaces the directives' (the command line's).
    void setTargetOverride(const std::optional<std::string>& target) { targetOverride_ = target; }

    // Reads the picture the state names; without one only the dark blue
    // shows.
    void loadPicture();
    bool hasPicture() const { return picture_.has_value(); }
    const platform::MetafileReport& pictureReport() const { return report_; }

    // A request to end the program (a signal): a run is cancelled at its
    // next line and the program ends after it; otherwise it ends now.
    void requestEnd();
    // Whether the desktop session may end; while a run is installing it
    // may not, and (with `mayShowBox`) the box of entry 4 says so.
    bool querySessionEnd(bool mayShowBox);

    // Called once when the program ends, with its exit code.
    std::function<void(int)> finished;
    int exitCode() const { return exitCode_; }

    void showAbout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void firstTick();
    void createDialog();
    void installPressed();
    void handleInstallRequest();
    void end(int code);

    setup::SetupServices& services_;
    QtSetupWindow& window_;
    QPointer<SetupDialog> dialog_;
    std::optional<platform::Metafile> picture_;
    platform::MetafileReport report_;
    QImage rendered_;  // the picture at the window's size
    std::string pictureSource_;
    bool reported_ = false;  // what the player skipped was told once
    bool endRequested_ = false;
    bool ended_ = false;
    std::optional<int> lastResult_;
    std::optional<std::string> targetOverride_;
    int exitCode_ = 0;
};

// Adds the about entry ("Über Quillset ...", entry 167) to a window's
// context menu, opened with the right mouse button, the menu key or
// Shift+F10.
void AddAboutEntry(QWidget* window, int language, std::function<void()> showAbout);

}  // namespace setup_window
