#pragma once

// The string lists of the program: a search that ignores case, and a list
// kept sorted without duplicates.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The index of the first entry equal to the text when the case of the
// letters is ignored.
std::optional<size_t> FindIgnoreCase(const std::vector<std::string>& list, std::string_view text);

// A list kept in ascending order. Entries compare byte for byte, or, with
// the ignore-case option, after both are put into capitals. Inserting an
// entry that compares equal to one present adds nothing.
class SortedStringList {
public:
    enum class Compare { CaseSensitive, IgnoreCase };

    SortedStringList() = default;
    explicit SortedStringList(Compare compare) : compare_(compare) {}

    // True when the text was added.
    bool insert(std::string_view text);
    std::optional<size_t> find(std::string_view text) const;
    bool contains(std::string_view text) const { return find(text).has_value(); }
    void removeAt(size_t index);
    void clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& operator[](size_t index) const { return entries_[index]; }
    std::vector<std::string>::const_iterator begin() const { return entries_.begin(); }
    std::vector<std::string>::const_iterator end() const { return entries_.end(); }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    int compare(std::string_view a, std::string_view b) const;
    size_t lowerBound(std::string_view text) const;

    Compare compare_ = Compare::CaseSensitive;
    std::vector<std::string> entries_;
};

}  // namespace common
