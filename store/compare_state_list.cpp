/*
 * Keeps the names sorted and the selection on the same entry while others come and go. Adding and
 * removing shift the selected index, and select turns an index past the end into no selection, so
 * a set selection is valid for selectedText.
 */
#include "store/compare_state_list.h"

#include "platform/dos/dos_path.h"

#include <algorithm>

namespace store {

namespace {

// The combo box sorts without regard to case.
bool sortsBefore(const std::string& a, const std::string& b)
{
    std::string ua = platform::toUpperAscii(a), ub = platform::toUpperAscii(b);
    // Names equal but for case fall back to byte order, so their order is fixed.
    return ua != ub ? ua < ub : a < b;
}

}  // namespace

void CompareStateList::clear()
{
    names_.clear();
    selection_.reset();
}

size_t CompareStateList::add(std::string_view name)
{
    std::string text(name);
    auto at = std::upper_bound(names_.begin(), names_.end(), text, sortsBefore);
    size_t index = static_cast<size_t>(at - names_.begin());
    names_.insert(at, std::move(text));
    // With entry 1 selected, a name inserted at 0 or 1 moves the selection to 2.
    if (selection_ && *selection_ >= index)
        ++*selection_;
    return index;
}

void CompareStateList::removeAt(size_t index)
{
    if (index >= names_.size())
        return;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
    if (selection_) {
        if (*selection_ == index)
            selection_.reset();
        else if (*selection_ > index)
            --*selection_;
    }
}

void CompareStateList::select(std::optional<size_t> index)
{
    if (index && *index >= names_.size())
        index.reset();
    selection_ = index;
}

std::string CompareStateList::selectedText() const
{
    return selection_ ? names_[*selection_] : std::string();
}

bool CompareStateList::selectPrefix(std::string_view prefix)
{
    std::string wanted = platform::toUpperAscii(prefix);
    for (size_t i = 0; i < names_.size(); ++i) {
        // rfind from position 0 matches only at the start; an empty prefix takes the first entry.
        if (platform::toUpperAscii(names_[i]).rfind(wanted, 0) == 0) {
            selection_ = i;
            return true;
        }
    }
    return false;
}

}  // namespace store
