#pragma once

// The fourth undo job: other saved files that the installation deleted or
// changed are copied back from their saved copies, with their date, time
// and attributes. Two entries per file: 'N'/'n' (restore / don't; status
// 'x' changed, '-' deleted, ' ' unchanged) with the file name, then 'O'
// with its path.

#include "uninstall/change_list.h"

#include <set>
#include <string>
#include <string_view>

namespace uninstall {

class SavedFilesUndo {
public:
    void build(std::string_view protocolPath);
    const ChangeList& list() const { return list_; }

    std::vector<Row> rows() const;
    // The whole DOS path of the file of row `row`.
    std::string pathOf(size_t row) const;
    // What the dialog shows for row `row`: the directory, the status text,
    // the new column's head and the old and new values (size, date, time,
    // attributes, checksum).
    struct Details {
        std::string directory, status, newHead;
        std::vector<std::string> oldValues, newValues;
    };
    Details details(size_t row) const;
    void storeChoices(const std::vector<Row>& rows);

    void restore();

private:
    std::string protocolPath_;
    ChangeList list_;
    std::set<size_t> notPossible_;  // the list entries of files whose saved copy is damaged
};

}  // namespace uninstall
