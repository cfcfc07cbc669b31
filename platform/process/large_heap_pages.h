#pragma once

// Command-line runs that read large files allocate tens of megabytes;
// with the heap in 4 KiB pages a third of their time went to page faults.
// This puts the first part of the heap into transparent huge pages (where
// the kernel offers them on request): the heap is grown once, the range
// marked, and given back to the allocator, which keeps it and serves the
// program's allocations from it. Nothing is touched, so a small run pays
// only for the pages it uses.

namespace platform {

void UseLargeHeapPages();

}  // namespace platform
