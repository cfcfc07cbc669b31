/*
 * Turns file bytes into text for the windows and typed text back into bytes. Decoding is all or
 * nothing: one invalid UTF-8 sequence makes the whole string be read byte by byte as Windows-1252.
 * The two directions are not inverse: a lone byte 0xE9 is shown as é, but FileText writes that as
 * the two bytes 0xC3 0xA9.
 */
#include "uninstall/windows/display_text.h"

#include <QStringDecoder>

namespace undo_windows {

namespace {

// Windows-1252 differs from Latin-1 in 0x80-0x9F only; the five unused
// positions are shown as the replacement character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

QString DisplayText(std::string_view bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        // Plain char may be signed, and 0x80 would then be negative and miss the range test. As
        // unsigned, 0x80 takes table entry 0, the euro sign.
        auto byte = static_cast<unsigned char>(c);
        text.append(QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte)));
    }
    return text;
}

std::string FileText(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace undo_windows
