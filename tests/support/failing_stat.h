#pragma once

// Makes the host's look at every entry of one name fail, as a damaged disk
// would, for as long as the object lives: folder listings then read the
// other entries of a folder but not that one. Works in the test's own
// process, through the host call that listings use (fstatat), which this
// test support puts in front of the C library's.

#include <string>

namespace testing_support {

class FailingStat {
public:
    explicit FailingStat(std::string name);
    ~FailingStat();
    FailingStat(const FailingStat&) = delete;
    FailingStat& operator=(const FailingStat&) = delete;
};

}  // namespace testing_support
