#pragma once

// The change list of an undo job: short coded entries (kind letter,
// status letter, text) built from the protocol before the job's dialog
// opens. The dialogs show parts of it as rows and write the user's choices
// back by changing the case of the kind letters; the restore walk then
// works through it in order.

#include <cctype>
#include <string>
#include <vector>

namespace uninstall {

struct ChangeEntry {
    char kind = ' ';
    char status = ' ';
    std::string text;

    bool chosen() const { return std::isupper(static_cast<unsigned char>(kind)) != 0; }
    void choose(bool restore)
    {
        kind = static_cast<char>(restore ? std::toupper(static_cast<unsigned char>(kind))
                                         : std::tolower(static_cast<unsigned char>(kind)));
    }
    bool is(char letter) const
    {
        return std::toupper(static_cast<unsigned char>(kind)) == std::toupper(static_cast<unsigned char>(letter));
    }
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
// [begin, end): each entry takes the choice of the row with its text.
template <typename Iterator>
void StoreChoicesByText(Iterator begin, Iterator end, char letter, const std::vector<Row>& rows)
{
    for (Iterator entry = begin; entry != end; ++entry) {
        if (!entry->is(letter))
            continue;
        for (const Row& row : rows) {
            if (row.text == entry->text) {
                entry->choose(row.choice == RestoreChoice::Restore);
                break;
            }
        }
    }
}

}  // namespace uninstall
