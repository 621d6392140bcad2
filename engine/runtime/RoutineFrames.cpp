#include "engine/runtime/RoutineFrames.hpp"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PT_FRAMES_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PT_FRAMES_POISON 1
#endif
#endif
#ifdef PT_FRAMES_POISON
#include <sanitizer/asan_interface.h>
// Slots not handed out are poisoned, so the address sanitizer still catches a frame used after
// it was destroyed, as it would with frames from the heap.
#define PT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define PT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define PT_POISON(p, n) ((void)(p), (void)(n))
#define PT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace pt {

// A block's header takes its first line; its slots follow.
struct alignas(RoutineFrames::kLine) RoutineFrames::Block {
    RoutineFrames* pool;  // null once the pool has gone with frames of this block still out
    void* free = nullptr;  // slots freed since the block last emptied, each holding the next
    char* next;            // slots from here on have not been handed out since it last emptied
    char* end;             // past the last whole slot
    uint32_t live = 0;
    uint32_t index;        // its place in its class's list
    uint32_t slotBytes;

    char* first() { return reinterpret_cast<char*>(this) + sizeof(Block); }
    static Block* Of(void* frame) {
        return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(frame) & ~(uintptr_t{kBlockBytes} - 1));
    }
};
RoutineFrames& RoutineFrames::OfThisThread() {
    thread_local RoutineFrames pool;
    return pool;
}

RoutineFrames::~RoutineFrames() {
    for (SizeClass& c : classes_)
        for (Block* b : c.blocks) {
            if (b->live == 0) DropBlock(b);
            else b->pool = nullptr;
        }
}

RoutineFrames::Block* RoutineFrames::MakeBlock(size_t sizeClass) {
    static_assert(sizeof(Block) == kLine, "the header takes one line, so every slot starts on one");
    void* memory = ::operator new(kBlockBytes, std::align_val_t{kBlockBytes});
    auto* b = new (memory) Block;
    b->pool = this;
    b->slotBytes = static_cast<uint32_t>((sizeClass + 1) * kLine);
    b->next = b->first();
    b->end = b->first() + (kBlockBytes - sizeof(Block)) / b->slotBytes * b->slotBytes;
    b->index = static_cast<uint32_t>(classes_[sizeClass].blocks.size());
    PT_POISON(b->first(), kBlockBytes - sizeof(Block));
    classes_[sizeClass].blocks.push_back(b);
    ++blocks_;
    return b;
}

void RoutineFrames::DropBlock(Block* b) noexcept {
    PT_UNPOISON(b, kBlockBytes);
    b->~Block();
    ::operator delete(static_cast<void*>(b), std::align_val_t{kBlockBytes});
}

void* RoutineFrames::Allocate(size_t bytes) {
    const size_t k = ClassOf(bytes);
    if (k >= kClasses) return ::operator new(bytes);
    SizeClass& c = classes_[k];
    // The earliest block with room, so frames crowd into as few blocks as they can.
    while (c.open < c.blocks.size() && !c.blocks[c.open]->free && c.blocks[c.open]->next == c.blocks[c.open]->end)
        ++c.open;
    Block* b = c.open < c.blocks.size() ? c.blocks[c.open] : MakeBlock(k);
    void* frame;
    if (b->free) {
        frame = b->free;
        PT_UNPOISON(frame, b->slotBytes);
        b->free = *static_cast<void**>(frame);
    } else {
        frame = b->next;
        PT_UNPOISON(frame, b->slotBytes);
        b->next += b->slotBytes;
    }
    ++b->live;
    ++live_;
    return frame;
}

void RoutineFrames::Free(void* frame, size_t bytes) noexcept {
    if (!frame) return;
    if (ClassOf(bytes) >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Block* b = Block::Of(frame);
    --b->live;
    RoutineFrames* pool = b->pool;
    if (!pool) {
        if (b->live == 0) DropBlock(b);
        return;
    }
    --pool->live_;
    if (b->live == 0) {
        // Empty: it starts again from its first slot, handing the next frames out in order.
        b->free = nullptr;
        b->next = b->first();
        PT_POISON(frame, b->slotBytes);
    } else {
        *static_cast<void**>(frame) = b->free;
        b->free = frame;
        PT_POISON(frame, b->slotBytes);
    }
    SizeClass& c = pool->classes_[ClassOf(bytes)];
    if (b->index < c.open) c.open = b->index;
}

} // namespace pt
