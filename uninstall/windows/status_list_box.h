#pragma once

// The list of every uninstall dialog: in front of each row's text two
// square picture cells, the first showing what happened to the item (new,
// deleted, changed), the second what the uninstall will do with it
// (restore, don't restore, not possible). The space bar and a click on
// either cell flip the choice between restore and don't restore; a click
// on the text only selects. The selection is shown over the text only.

#include "uninstall/change_list.h"

#include <QColor>
#include <QListWidget>

#include <string>
#include <string_view>
#include <vector>

namespace undo_windows {

class StatusListBox : public QListWidget {
    Q_OBJECT
public:
    // Options: bit 0 draws the status cell, bit 1 the choice cell and
    // allows toggling, bit 2 paints a row's background colour, bit 3 its
    // text colour. Every list of the uninstall uses 3.
    enum Option : int { StatusCell = 1, ChoiceCell = 2, RowBackground = 4, RowTextColour = 8 };

    StatusListBox(QWidget* parent, int id, int options = StatusCell | ChoiceCell);

    int options() const { return options_; }

    // Appends a row; the text keeps its bytes, and is shown as UTF-8 or
    // Windows-1252. An invalid colour means none.
    void AddItem(std::string_view text, uninstall::ChangeStatus status, uninstall::RestoreChoice choice,
                 QColor background = {}, QColor textColour = {});
    void AddItem(const uninstall::Row& row) { AddItem(row.text, row.status, row.choice); }
    void ClearItems();
    // An empty text, status None and choice NotPossible past the end.
    std::string GetItemText(int index) const;
    uninstall::ChangeStatus GetItemStatus(int index) const;
    uninstall::RestoreChoice GetItemChoice(int index) const;
    // Flips the selected row's choice unless it is None or NotPossible.
    void ToggleChoice();

    // The selected row, -1 when none.
    int selectedIndex() const;
    void selectIndex(int index);
    // Every row as the engine's rows (text bytes, status, choice).
    std::vector<uninstall::Row> rows() const;
    void setRows(const std::vector<uninstall::Row>& rows);

    // The side of a picture cell: the row height.
    int cellSize() const;

    enum Role : int {
        BytesRole = Qt::UserRole + 1,
        StatusRole,
        ChoiceRole,
        BackgroundRole,
        TextColourRole,
    };

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int options_;
};

}  // namespace undo_windows
