/*
 * Draws a line printout on a paged device by mapping its columns and rows to character cells of
 * the print font. The stored height counts screen pixels; DeviceFont scales it to the device,
 * while ScreenFont and PrintFontOf convert to and from points for the screen. PreparePrintout must
 * run before PaintPrintout, with the same font and resolution, because both derive the cell size
 * from them and the page layout has to match what is drawn. PrintoutPdf runs the two in that order
 * on a PDF writer in memory.
 */
#include "shell/printing/printout_painter.h"

#include "common/qt/display_text.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// A height of 0 asks for the default size.
int fontHeight(const store::PrintFont& font)
{
    // Stored heights may be negative, and only their size counts here.
    int height = std::abs(static_cast<int>(font.height));
    return height == 0 ? 10 : height;
}

QFont styledFont(const store::PrintFont& font)
{
    QFont result(common::DisplayText(font.faceName));
    result.setStyleHint(QFont::TypeWriter);
    // Qt accepts weights from 1 to 1000, so a stored weight of 0 becomes 1.
    result.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(font.weight), 1, 1000)));
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    result.setStrikeOut(font.strikeOut != 0);
    return result;
}

// The width of one character cell. A fixed-pitch font's characters are
// all its average width. A proportional font (only an older options file
// names one: the font dialog offers fixed-pitch fonts only) gets cells as
// wide as its widest character, so that a full row never runs off the page.
int cellWidth(const QFont& font, const QFontMetrics& metrics)
{
    int width = metrics.averageCharWidth();
    if (QFontInfo(font).fixedPitch())
        return width;
    // Measures the printable Latin-1 characters; 127 to 159 are control characters and are left
    // out.
    for (char16_t c = 32; c < 256; ++c)
        if (c < 127 || c >= 160)
            width = std::max(width, metrics.horizontalAdvance(QChar(c)));
    return width;
}

class PainterSurface : public PrintSurface {
public:
    PainterSurface(QPainter& painter, const QFontMetrics& metrics, int charWidth)
        : painter_(painter), lineHeight_(metrics.height()), charWidth_(charWidth), ascent_(metrics.ascent())
    {
    }

    void printText(int column, int row, const QString& text) override
    {
        // drawText takes the baseline, not the top of the row, so the ascent is added to keep row
        // 0 inside the page.
        painter_.drawText(QPoint(column * charWidth_, row * lineHeight_ + ascent_), text);
    }

private:
    QPainter& painter_;
    int lineHeight_;
    int charWidth_;
    int ascent_;
};

}  // namespace

int ScreenDpiY()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : kStandardScreenDpi;
}

QFont DeviceFont(const store::PrintFont& font, int deviceDpiY, int screenDpiY)
{
    QFont result = styledFont(font);
    // A height of -13 on a 1200 dpi device with a 96 dpi screen gives 13 * 1200 / 96 = 162 pixels.
    // The product is formed in 64 bits so that it cannot overflow, and the divisor is kept at 1 or
    // more.
    long long pixels = static_cast<long long>(fontHeight(font)) * deviceDpiY / std::max(screenDpiY, 1);
    result.setPixelSize(static_cast<int>(std::clamp<long long>(pixels, 1, 100000)));
    return result;
}

QFont ScreenFont(const store::PrintFont& font)
{
    QFont result = styledFont(font);
    // A point is 1/72 inch, so 16 pixels at 96 dpi are 12 points.
    result.setPointSizeF(fontHeight(font) * 72.0 / ScreenDpiY());
    return result;
}

store::PrintFont PrintFontOf(const QFont& font, const store::PrintFont& previous)
{
    store::PrintFont result = previous;
    result.faceName = common::FileText(font.family()).substr(0, 31);
    // A font whose size was set in pixels reports a point size of -1; its pixel size is then used
    // directly. Otherwise 12 points at 96 dpi become 16 pixels, stored as -16.
    int pixels = font.pointSizeF() > 0 ? static_cast<int>(std::lround(font.pointSizeF() * ScreenDpiY() / 72.0))
                                       : font.pixelSize();
    result.height = static_cast<int16_t>(-std::clamp(pixels, 1, 32767));
    result.weight = static_cast<int16_t>(font.weight());
    result.italic = font.italic() ? 1 : 0;
    result.underline = font.underline() ? 1 : 0;
    result.strikeOut = font.strikeOut() ? 1 : 0;
    return result;
}

bool PreparePrintout(QPaintDevice& device, LinePrintout& printout, const store::PrintFont& font, int screenDpiY)
{
    QFont deviceFont = DeviceFont(font, device.logicalDpiY(), screenDpiY);
    // Measured against the device, so the metrics are in the same units as its width and height.
    QFontMetrics metrics(deviceFont, &device);
    return printout.setPrintParameters({device.width(), device.height(), metrics.height(), cellWidth(deviceFont, metrics)});
}

PaintResult PaintPrintout(QPagedPaintDevice& device, LinePrintout& printout, const store::PrintFont& font,
                          int screenDpiY, int first, int last)
{
    PaintResult result;
    QPainter painter;
    if (!painter.begin(&device))
        return result;
    result.started = true;
    QFont deviceFont = DeviceFont(font, device.logicalDpiY(), screenDpiY);
    painter.setFont(deviceFont);
    QFontMetrics metrics(deviceFont, &device);
    PainterSurface surface(painter, metrics, cellWidth(deviceFont, metrics));
    TemplateClock clock = CurrentTemplateClock();
    first = std::max(first, 1);
    // Without a last page the estimate is the upper bound, and hasPage ends the loop earlier when
    // the text runs out.
    last = last > 0 ? last : printout.pageEstimate();
    for (int page = first; page <= last && printout.hasPage(page); ++page) {
        // Painting starts on a first page that is already open, so a new one is begun only between
        // pages; otherwise the printout would lead with a blank sheet.
        if (result.pages > 0)
            device.newPage();
        printout.printPage(page, surface, clock);
        ++result.pages;
    }
    painter.end();
    return result;
}

// Both pointers must be valid: *error is written only on failure and *pages only on success.
std::optional<QByteArray> PrintoutPdf(LinePrintout& printout, const store::PrintFont& font, int screenDpiY,
                                      int* pages, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the bytes it wrote through the buffer are
        // returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(printout.title());
        writer.setCreator("Tidewell");
        // The printable area of a common printer: a quarter inch off each
        // edge of the paper.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        if (!PreparePrintout(writer, printout, font, screenDpiY)) {
            *error = printout.noRoomText();
            return std::nullopt;
        }
        PaintResult result = PaintPrintout(writer, printout, font, screenDpiY);
        if (!result.started) {
            *error = "The PDF document could not be made.";
            return std::nullopt;
        }
        *pages = result.pages;
    }
    return bytes;
}

}  // namespace shell
