#include "platform/memory_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void setAllocationBounds()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Blocks of 4 MB and more, which only a page's own buffers reach, get a mapping of their
    // own: it grows in place and goes back to the system when freed. Smaller ones, such as the
    // layout of a long line made again at every key, stay in the heap and reuse its pages; a
    // bound of 128 KB made a key on a 100 KB line half again as slow. Up to twice that much
    // free space at the top of the heap is kept, as the library's own rule does.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}
