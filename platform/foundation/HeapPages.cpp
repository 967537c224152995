#include "foundation/HeapPages.h"

#include <malloc.h>

void HeapPages::mapLargeBuffersApart() {
    // A fixed threshold: otherwise the allocator raises it to the size of each mapped buffer
    // freed, and the next buffers of that size come from the heap and stay there.
    mallopt(M_MMAP_THRESHOLD, kLargeBuffer);
}

void HeapPages::keepOneHeap() {
    mallopt(M_ARENA_MAX, 1);
}

void HeapPages::returnFreePages() {
    malloc_trim(0);
}
