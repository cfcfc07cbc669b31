// The "Please wait..." box on a real X server (run under xvfb-run): its
// text is on the screen when the box has opened, although the list built
// after it pumps no message. On the offscreen platform every window counts
// as shown at once, so only a real window system shows the fault.

#include "shell/windows/controls.h"
#include "shell/windows/qt_user_interface.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTest>

using namespace shell;

class WaitDialogPaintTest : public QObject {
    Q_OBJECT
private slots:
    void theTextIsOnTheScreenOnceTheBoxIsOpen()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server: run under xvfb-run");
        QWidget parent;
        parent.resize(640, 480);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QtUserInterface ui;
        ui.setParentWindow(&parent);

        ui.openWaitDialog();
        // From here on no message is pumped, as while the list is built.
        QWidget* wait = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "WAITING" && widget->isVisible())
                wait = widget;
        QVERIFY(wait);
        auto* label = Control<QLabel>(wait, 100);
        QPoint at = label->mapToGlobal(QPoint(0, 0));
        QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), label->width(), label->height()).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 1, "the text of the box is not on the screen");
        ui.closeWaitDialog();
    }
};

QTEST_MAIN(WaitDialogPaintTest)
#include "wait_dialog_paint_test.moc"
