#pragma once

// The change list of an undo job: short coded entries (kind letter,
// status letter, text) built from the protocol before the job's dialog
// opens. The dialogs show parts of it as rows and write the user's choices
// back by changing the case of the kind letters; the restore walk then
// works through it in order.

#include <string>
#include <vector>

namespace uninstall {

struct ChangeEntry {
    char kind = ' ';
    char status = ' ';
    std::string text;

    // The kind letters are ASCII: their case is the choice, whatever the
    // locale says of letters.
    static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    bool chosen() const { return kind >= 'A' && kind <= 'Z'; }
    void choose(bool restore) { kind = restore ? upper(kind) : lower(kind); }
    bool is(char letter) const { return upper(kind) == upper(letter); }
};

using ChangeList = std::vector<ChangeEntry>;

// What a row of a status list box shows.
enum class ChangeStatus : int { None = 0, New = 1, Deleted = 2, Changed = 3 };
enum class RestoreChoice : int { None = 0, Restore = 1, DontRestore = 2, NotPossible = 3 };

struct Row {
    std::string text;
    ChangeStatus status = ChangeStatus::None;
    RestoreChoice choice = RestoreChoice::None;
};

// A row's choice can be toggled unless it is None or NotPossible.
inline bool Toggleable(const Row& row)
{
    return row.choice == RestoreChoice::Restore || row.choice == RestoreChoice::DontRestore;
}

inline void Toggle(Row& row)
{
    if (row.choice == RestoreChoice::Restore)
        row.choice = RestoreChoice::DontRestore;
    else if (row.choice == RestoreChoice::DontRestore)
        row.choice = RestoreChoice::Restore;
}

inline RestoreChoice ChoiceOf(const ChangeEntry& entry)
{
    return entry.chosen() ? RestoreChoice::Restore : RestoreChoice::DontRestore;
}

// Writes the choices of rows back into the entries of one letter in
// [begin, end). The rows are those the entries gave, in their order: each
// entry takes the row in its place, or else the first row with its text.
template <typename Iterator>
void StoreChoicesByText(Iterator begin, Iterator end, char letter, const std::vector<Row>& rows)
{
    size_t place = 0;
    for (Iterator entry = begin; entry != end; ++entry) {
        if (!entry->is(letter))
            continue;
        const Row* row = place < rows.size() && rows[place].text == entry->text ? &rows[place] : nullptr;
        for (size_t r = 0; !row && r < rows.size(); ++r)
            if (rows[r].text == entry->text)
                row = &rows[r];
        ++place;
        if (row)
            entry->choose(row->choice == RestoreChoice::Restore);
    }
}

}  // namespace uninstall
