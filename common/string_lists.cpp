/*
 * Searches string lists, one by one in FindIgnoreCase and by halving in SortedStringList. There
 * insert and find both take the position from lowerBound and test the entry at it for equality, so
 * they agree on what a duplicate is. Both depend on entries_ staying sorted by compare.
 */
#include "common/string_lists.h"

#include "platform/dos/dos_path.h"

namespace common {

std::optional<size_t> FindIgnoreCase(const std::vector<std::string>& list, std::string_view text)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (platform::equalsIgnoreCase(list[i], text))
            return i;
    return std::nullopt;
}

int SortedStringList::compare(std::string_view a, std::string_view b) const
{
    if (compare_ == Compare::CaseSensitive)
        return a.compare(b);
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes from 0x80 on sort after ASCII, as they do in the case-sensitive
        // branch.
        unsigned char ca = static_cast<unsigned char>(platform::toUpperAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(platform::toUpperAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

size_t SortedStringList::lowerBound(std::string_view text) const
{
    // Entries before low are less than the text, those from high on are not. For "d" in a, c, e
    // the result is 2, the place of "e".
    size_t low = 0, high = entries_.size();
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (compare(entries_[middle], text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool SortedStringList::insert(std::string_view text)
{
    size_t at = lowerBound(text);
    if (at < entries_.size() && compare(entries_[at], text) == 0)
        return false;
    // When case is ignored, the spelling inserted first is the one that stays.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::string(text));
    return true;
}

std::optional<size_t> SortedStringList::find(std::string_view text) const
{
    size_t at = lowerBound(text);
    if (at < entries_.size() && compare(entries_[at], text) == 0)
        return at;
    return std::nullopt;
}

void SortedStringList::removeAt(size_t index)
{
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace common
