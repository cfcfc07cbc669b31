/*
 * Decides what a directory field shows after each edit by the user. An input is cut to length,
 * filtered, has its umlauts spelt out, is measured again and gets its capital initials, in that
 * order. If nothing was refused on the way, the result becomes the new accepted text; otherwise it
 * is dropped and the last accepted text goes back to the field. The accepted text and the count of
 * refusals live on between calls, so the answer to an input depends on those before it.
 */
#include "setup/window/checked_text.h"

#include "setup/script_text.h"
#include "setup/setup_texts.h"

namespace setup_window {

namespace {

bool isLetter(QChar c)
{
    char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == 0xE4 || u == 0xF6 || u == 0xFC || u == 0xC4
           || u == 0xD6 || u == 0xDC || u == 0xDF;
}

QChar capital(QChar c)
{
    char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return QChar(char16_t(u - 'a' + 'A'));
    switch (u) {
    case 0xE4:
        return QChar(char16_t(0xC4));
    case 0xF6:
        return QChar(char16_t(0xD6));
    case 0xFC:
        return QChar(char16_t(0xDC));
    default:
        return c;
    }
}

// An empty result means "not an umlaut"; both keptInField() and the spelling out in check() rely
// on that.
QString umlautText(QChar c)
{
    switch (c.unicode()) {
    case 0xC4:
        return QStringLiteral("Ae");
    case 0xD6:
        return QStringLiteral("Oe");
    case 0xDC:
        return QStringLiteral("Ue");
    case 0xE4:
        return QStringLiteral("ae");
    case 0xF6:
        return QStringLiteral("oe");
    case 0xFC:
        return QStringLiteral("ue");
    case 0xDF:
        return QStringLiteral("ss");
    default:
        return {};
    }
}

// What the run keeps of a directory, and the umlauts, which are spelt
// out: a directory typed with any other character would not be the one
// the files go to.
bool keptInField(QChar c)
{
    // The range test comes first because the cast to char holds the value only below 128.
    char16_t u = c.unicode();
    return (u < 128 && setup::KeptInDirectory(static_cast<char>(u))) || !umlautText(c).isEmpty();
}

}  // namespace

FieldCheck CheckedText::check(const QString& typed)
{
    FieldCheck result;
    // An emptied field is accepted without a look at the refusals, whose count stays as it was.
    if (typed.isEmpty()) {
        accepted_.clear();
        return result;
    }
    enum class Refusal { None, TooLong, NotAllowed } first = Refusal::None;
    int refusals = 0;
    QString firstRemoved;
    bool removed = false;
    auto refuse = [&](Refusal kind) {
        // The first reason alone chooses the text of the box, but each refusal counts: a paste
        // with three characters that are not kept reaches 3 and brings the box at once.
        if (first == Refusal::None)
            first = kind;
        ++refusals;
    };

    QString text = typed;
    if (text.size() > kFieldMaxLength) {
        refuse(Refusal::TooLong);
        text.truncate(kFieldMaxLength);
    }
    QString allowed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (keptInField(c)) {
            allowed += c;
            continue;
        }
        // A character beyond the first 65536 is two units: one refusal.
        QString character(c);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character += text[++i];
        if (!removed)
            firstRemoved = character;
        removed = true;
        refuse(Refusal::NotAllowed);
    }
    text = allowed;

    bool umlautReplaced = false;
    QString spelt;
    for (QChar c : text) {
        QString replacement = umlautText(c);
        if (replacement.isEmpty()) {
            spelt += c;
        } else {
            spelt += replacement;
            umlautReplaced = true;
        }
    }
    text = spelt;
    // Spelling out can lengthen the text: 64 characters with one "ä" among them become 65 and are
    // refused here, though they passed the first cut.
    if (text.size() > kFieldMaxLength) {
        refuse(Refusal::TooLong);
        text.truncate(kFieldMaxLength);
    }

    bool laterCapital = false;
    for (int i = 0; i < text.size(); ++i) {
        // An initial is a letter at the start or after anything but a letter, digits included:
        // "c:\temp\x1a" becomes "C:\Temp\X1A".
        if (i == 0 || !isLetter(text[i - 1])) {
            QChar upper = capital(text[i]);
            if (upper != text[i]) {
                text[i] = upper;
                laterCapital = laterCapital || i > 0;
            }
        }
    }

    if (refusals) {
        result.refused = true;
        refusals_ += refusals;
        if (refusals_ > 2) {
            if (first == Refusal::TooLong)
                result.box = QStringLiteral("Es wurden zu viele Zeichen eingegeben.\r\n\r\n(maximal %1 Zeichen zugelassen)")
                                 .arg(kFieldMaxLength);
            else
                result.box = QString::fromUtf8(setup::setupString(setup::TextUnkeptCharacter)) + firstRemoved
                             + QStringLiteral("'!");
            // Counting starts afresh after a box, so the next one takes three more refusals.
            refusals_ = 0;
        }
        result.setText = true;
        result.text = accepted_;
        result.caret = static_cast<int>(accepted_.size());
        return result;
    }

    accepted_ = text;
    refusals_ = 0;
    // A text that needs no change is not set again, which leaves the caret where the user has it.
    if (text != typed) {
        result.setText = true;
        result.text = text;
        if (laterCapital) {
            result.caret = static_cast<int>(text.size());
        } else {
            // The caret goes behind the first changed character, one further if an umlaut became
            // two letters: "Bäd" turns into "Baed", the first difference is at 1, and the caret
            // lands at 3, behind the "ae".
            int differs = 0;
            while (differs < text.size() && differs < typed.size() && text[differs] == typed[differs])
                ++differs;
            result.caret = std::min<int>(static_cast<int>(text.size()), differs + 1 + (umlautReplaced ? 1 : 0));
        }
    }
    return result;
}

QString CheckedFieldHelp()
{
    return QStringLiteral("In dieses Feld können Sie maximal %1 Zeichen eingeben.\r\n\r\nWeiteres:\r\n"
                          "- Umlaute werden ersetzt\r\n- Anfangsbuchstaben sind groß\r\n"
                          "- erweiterte alphanum. Zeichen zugelassen")
        .arg(kFieldMaxLength);
}

}  // namespace setup_window
