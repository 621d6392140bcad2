#pragma once
// Heap allocations counted for the level benchmarks: this header replaces operator new and
// delete, so a benchmark program includes it in one source file only. Counting is switched on
// only around the timed frames (gCounting); with gTracing on, each allocation's call stack is
// written to stderr (addresses; tools/alloc-stacks.py names and counts them). The GL driver's and
// Bullet's own C allocations (malloc) are not counted; but Mesa's software driver makes its shader
// code with LLVM, whose operator new is this one: a frame in which it makes a new variant counts.
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {
// Counting is switched on only around the timed frames.
thread_local bool gCounting = false;
thread_local bool gTracing = false;
thread_local long gAllocations = 0;

void Trace() {
    gTracing = false;  // backtrace may allocate on its first call
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char kMark[] = "-- allocation\n";
    if (write(2, kMark, sizeof kMark - 1) < 0) return;
    backtrace_symbols_fd(frames, n, 2);
    gTracing = true;
}
}

// malloc and free behind every form of new and delete (the compiler cannot see they pair up).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (gTracing) Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

