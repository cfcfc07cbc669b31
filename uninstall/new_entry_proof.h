#pragma once

// What proves that a file or directory the protocol lists as new is the
// installer's: the compare state's drive table records its folder whole
// (every folder above it is in the table and was seen whole, up to the
// first one the table shows was not there as a folder) and does not hold
// the path itself as what it is now (a file, or a folder: a path given with
// a final backslash), ignoring case as a DOS path resolves. A path that names the
// program's own data, or holds a name without a DOS form, is never proven.
// Whatever is not proven is kept, whoever wrote the protocol.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace uninstall {

class NewEntryProof {
public:
    // Checks the paths against the current compare state, reading each
    // drive's table once.
    void check(const std::vector<std::string_view>& paths);
    // Whether paths[index] of the last check is proven new.
    bool proven(size_t index) const { return index < proven_.size() && proven_[index]; }

private:
    std::vector<bool> proven_;  // by the index of the path checked
};

}  // namespace uninstall
