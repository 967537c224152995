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
    // Gives the free pages inside the heap back to the system: for a program that has just
    // become idle, since it walks the whole heap.
    static void returnFreePages();

    static constexpr int kLargeBuffer = 64 * 1024;
};
