#pragma once

// The process's heap as the system sees it. Pictures, rasterisations and the window's bitmap
// are large buffers that come and go as the keyboard is used; left to itself the allocator
// keeps the pages of the largest of them and of the pieces freed between them, and the
// resident set grows with every new size drawn.
class HeapPages {
public:
    // Buffers of kLargeBuffer bytes or more get mappings of their own, which go back to the
    // system as soon as they are freed. Called once at start, before drawing.
    static void mapLargeBuffersApart();
    // One heap for all threads: the program's helper threads (the fonts at start, the store's
    // writer) allocate little, and each heap of its own would keep its own free pieces, so
    // one keeps the resident set of a program that stays open all day small. Called first
    // thing in main, before any thread starts.
    static void keepOneHeap();
    // Gives the free pages inside the heap back to the system: for a program that has just
    // become idle, since it walks the whole heap.
    static void returnFreePages();

    static constexpr int kLargeBuffer = 64 * 1024;
};
