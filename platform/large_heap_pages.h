#pragma once

// Command-line runs that read large files allocate tens of megabytes;
// with the heap in 4 KiB pages a third of their time goes to page faults.
// The C library backs its heap with transparent huge pages when started
// with the tunable glibc.malloc.hugetlb=1, and reads tunables only at
// start-up, so the program starts itself once more with it set.
//
// Does nothing (and returns) when GLIBC_TUNABLES is already set, which
// also keeps the user's own tunables in force; otherwise it does not
// return unless the new start fails. In the restarted program it removes
// the variable again, so that programs started from it do not inherit it.

namespace platform {

void RestartWithLargeHeapPages(char** argv);

}  // namespace platform
