#pragma once

// A line printout drawn on a paged device (a printer or a PDF writer) in
// the print font.

#include "shell/printing/line_printout.h"
#include "store/program_options.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>

class QPaintDevice;
class QPagedPaintDevice;

namespace shell {

// The resolution the print font's height is measured in when there is no
// screen (the command line).
inline constexpr int kStandardScreenDpi = 96;
// The screen's logical vertical resolution; 96 without a screen.
int ScreenDpiY();

// The print font on a device: its height (screen pixels) converted to the
// device's resolution as a character height, its weight, face and style.
// A face the machine lacks falls back to a fixed-pitch font.
QFont DeviceFont(const store::PrintFont& font, int deviceDpiY, int screenDpiY);

// The print font as the screen shows it, and back from a font the font
// dialog chose (a negative height: the character height in pixels).
QFont ScreenFont(const store::PrintFont& font);
store::PrintFont PrintFontOf(const QFont& font, const store::PrintFont& previous);

// Sets the printout's print parameters for the device; false when the
// layout leaves no room for text on its pages.
bool PreparePrintout(QPaintDevice& device, LinePrintout& printout, const store::PrintFont& font, int screenDpiY);

struct PaintResult {
    bool started = false;  // false: the device could not be painted on
    int pages = 0;         // pages printed
};

// Prints pages first to last (0 for both: all) of a prepared printout;
// pages past the last one with text are left out.
PaintResult PaintPrintout(QPagedPaintDevice& device, LinePrintout& printout, const store::PrintFont& font,
                          int screenDpiY, int first = 0, int last = 0);

// The whole printout as a PDF document on A4 paper, printable to a
// quarter inch from its edges. Nothing, with the
// reason in *error, when the layout leaves no room for text.
std::optional<QByteArray> PrintoutPdf(LinePrintout& printout, const store::PrintFont& font, int screenDpiY,
                                      int* pages, QString* error);

}  // namespace shell
