#pragma once

// The list of compare states as the main window's combo box holds it: the
// names without ".CMP", kept sorted, with one selected entry. The window
// shows this model; the engines and the options file work on it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class CompareStateList {
public:
    void clear();
    // Adds a name in sorted place; returns its index.
    size_t add(std::string_view name);
    void removeAt(size_t index);

    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    const std::string& at(size_t index) const { return names_[index]; }
    const std::vector<std::string>& names() const { return names_; }

    std::optional<size_t> selection() const { return selection_; }
    void select(std::optional<size_t> index);
    // The text of the selected entry, empty when none is selected.
    std::string selectedText() const;
    // Selects the first entry that begins with the text, ignoring case, as
    // a combo box's prefix search does; false (selection unchanged) when no
    // entry matches.
    bool selectPrefix(std::string_view prefix);

private:
    std::vector<std::string> names_;
    std::optional<size_t> selection_;
};

}  // namespace store
