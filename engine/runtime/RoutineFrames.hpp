#pragma once
// Where routine frames live. Each scene keeps a pool of them, so the frames of routines started
// together sit side by side in a few blocks instead of between the objects and components the heap
// handed out around them, and the frame-wait pass reads them in as few cache lines as it can.
//
// Frames come in classes of whole cache lines (64, 128, ... bytes), each slot starting on a line,
// so a frame of one line is one line to read. A class takes its slots from blocks of kBlockBytes,
// each starting on a multiple of kBlockBytes so that a frame finds its block from its own address;
// a block keeps its own free slots, and one that empties starts again from its first slot, so the
// routines of the next level fill it in order. A frame larger than the largest class comes from
// the heap alone. Memory held stays at what the most frames alive at once needed.
//
// A pool that goes while frames are still out (a routine kept outside the scene that made it)
// leaves their blocks behind, and the last of their frames to go frees its block.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pt {

class RoutineFrames {
public:
    static constexpr size_t kLine = 64;
    static constexpr size_t kClasses = 8;  // frames up to 512 bytes
    static constexpr size_t kBlockBytes = 16384;

    RoutineFrames() = default;
    ~RoutineFrames();
    RoutineFrames(const RoutineFrames&) = delete;
    RoutineFrames& operator=(const RoutineFrames&) = delete;

    void* Allocate(size_t bytes);
    // bytes: as asked of Allocate (a frame's size is known where it is freed).
    static void Free(void* frame, size_t bytes) noexcept;

    // The pool of this thread, for the frames of routines no component makes (a free function's).
    static RoutineFrames& OfThisThread();

    size_t LiveFrames() const { return live_; }
    // Memory held in blocks, in use or not.
    size_t ReservedBytes() const { return blocks_ * kBlockBytes; }

private:
    struct Block;
    struct SizeClass {
        std::vector<Block*> blocks;  // in the order made
        size_t open = 0;             // no block before this one has a free slot
    };
    static size_t ClassOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kLine; }
    Block* MakeBlock(size_t sizeClass);
    static void DropBlock(Block* b) noexcept;

    SizeClass classes_[kClasses];
    size_t live_ = 0;
    size_t blocks_ = 0;
};

} // namespace pt
