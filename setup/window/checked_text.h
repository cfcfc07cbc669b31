#pragma once

// The check of the setup program's directory fields: at most 64
// characters, only those the installation run keeps in its directories
// (letters, digits, # + , - . / : = @ \ _ | and the quote) and the umlauts,
// which are spelt out, capital initials, a beep for each refused input and
// an information box at the third refusal in a row, after which the field
// shows its last accepted text again.

#include <QString>

namespace setup_window {

inline constexpr int kFieldMaxLength = 64;

struct FieldCheck {
    bool refused = false;   // beep: this input was (partly) refused
    QString box;            // an information box to show, else empty
    bool setText = false;   // the field is to show `text`
    QString text;
    int caret = 0;          // where the caret goes when the text is set
};

class CheckedText {
public:
    // The texts the program puts into a field itself (start values,
    // #DEFAULTDIR) count as accepted, so that a first refusal never
    // empties a field the user has not edited yet.
    explicit CheckedText(const QString& accepted = {}) : accepted_(accepted) {}

    // Checks what the field now holds after the user's edit.
    FieldCheck check(const QString& typed);

    const QString& accepted() const { return accepted_; }

private:
    QString accepted_;
    int refusals_ = 0;
};

// The box that a double click into a checked field shows.
QString CheckedFieldHelp();

}  // namespace setup_window
