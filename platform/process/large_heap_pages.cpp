#include "platform/process/large_heap_pages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void UseLargeHeapPages()
{
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    constexpr int kRange = 256 << 20;
    // The heap is never shrunk, so the marked range stays the heap's; the
    // next growth takes the whole range at once.
    if (!mallopt(M_TRIM_THRESHOLD, 1 << 30) || !mallopt(M_MMAP_THRESHOLD, 32 << 20) || !mallopt(M_TOP_PAD, kRange))
        return;
    void* block = std::malloc(size_t(1) << 20);
    mallopt(M_TOP_PAD, 128 << 10);
    if (!block)
        return;
    auto start = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    auto end = reinterpret_cast<uintptr_t>(::sbrk(0)) & ~(kHuge - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
    // The heap below the first large page is in small pages, each of which
    // costs a fault when first used: it is taken once and left unused, so
    // that the allocations that follow start in the large pages.
    // (Kept in a volatile pointer: an allocation never used may be left out.)
    [[maybe_unused]] static void* volatile below = nullptr;
    if (end > start)
        below = std::malloc(start - reinterpret_cast<uintptr_t>(block));
}

}  // namespace platform
