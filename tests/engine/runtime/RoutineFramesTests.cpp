// The pool routine frames come from: slots in order on whole cache lines, room used again before
// more is made, and blocks that outlive their pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/runtime/RoutineFrames.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {
namespace {

constexpr size_t kLine = RoutineFrames::kLine;

uintptr_t At(void* p) { return reinterpret_cast<uintptr_t>(p); }

// Frames in a block, for a frame of `bytes`.
size_t PerBlock(size_t bytes) {
    const size_t slot = (bytes + kLine - 1) / kLine * kLine;
    return (RoutineFrames::kBlockBytes - kLine) / slot;
}

TEST(RoutineFramePool, FramesOfOneSizeAreHandedOutSideBySideEachOnWholeLines) {
    struct Case {
        size_t bytes, slot;
    };
    for (const Case c : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{200, 256}, Case{512, 512}}) {
        SCOPED_TRACE(c.bytes);
        RoutineFrames pool;
        std::vector<void*> frames;
        for (int i = 0; i < 5; ++i) frames.push_back(pool.Allocate(c.bytes));
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(At(frames[i]) % kLine, 0u);
            if (i) {
                EXPECT_EQ(At(frames[i]) - At(frames[i - 1]), c.slot);
            }
            std::memset(frames[i], 0x5a, c.bytes);  // all of it is the frame's
        }
        EXPECT_EQ(pool.LiveFrames(), 5u);
        EXPECT_EQ(pool.ReservedBytes(), RoutineFrames::kBlockBytes);
        for (void* f : frames) RoutineFrames::Free(f, c.bytes);
        EXPECT_EQ(pool.LiveFrames(), 0u);
    }
}

TEST(RoutineFramePool, SizesApartNeverShareABlockAndTheLargestGoToTheHeap) {
    RoutineFrames pool;
    void* small = pool.Allocate(48);
    void* large = pool.Allocate(300);
    EXPECT_NE(At(small) / RoutineFrames::kBlockBytes, At(large) / RoutineFrames::kBlockBytes);
    EXPECT_EQ(pool.ReservedBytes(), 2 * RoutineFrames::kBlockBytes);
    const size_t beyond = RoutineFrames::kClasses * kLine + 1;
    void* alone = pool.Allocate(beyond);
    std::memset(alone, 0, beyond);
    EXPECT_EQ(pool.LiveFrames(), 2u) << "a frame too large for the classes is not the pool's";
    EXPECT_EQ(pool.ReservedBytes(), 2 * RoutineFrames::kBlockBytes);
    RoutineFrames::Free(alone, beyond);
    RoutineFrames::Free(small, 48);
    RoutineFrames::Free(large, 300);
}

TEST(RoutineFramePool, RoomFreedIsUsedBeforeMoreIsMadeAndAnEmptiedBlockFillsFromItsStart) {
    RoutineFrames pool;
    const size_t n = PerBlock(64);
    std::vector<void*> frames;
    for (size_t i = 0; i < n + 3; ++i) frames.push_back(pool.Allocate(64));
    EXPECT_EQ(pool.ReservedBytes(), 2 * RoutineFrames::kBlockBytes) << "the first block is full, the next has 3";

    // A slot freed in the full first block is taken before the second block's room.
    void* freed = frames[7];
    RoutineFrames::Free(freed, 64);
    frames[7] = pool.Allocate(64);
    EXPECT_EQ(frames[7], freed);

    // Every frame gone: the next ones fill the first block again from its start, in order.
    for (void* f : frames) RoutineFrames::Free(f, 64);
    EXPECT_EQ(pool.LiveFrames(), 0u);
    void* a = pool.Allocate(64);
    void* b = pool.Allocate(64);
    EXPECT_EQ(a, frames[0]);
    EXPECT_EQ(At(b) - At(a), kLine);
    EXPECT_EQ(pool.ReservedBytes(), 2 * RoutineFrames::kBlockBytes) << "blocks are kept for the next level";
    RoutineFrames::Free(a, 64);
    RoutineFrames::Free(b, 64);
}

// A routine kept outside the world that made it: its frame stays whole after the pool is gone,
// and the last such frame to go frees the block (the leak checker sees a block that stays).
TEST(RoutineFramePool, FramesOutliveTheirPoolAndTheLastOneFreesTheBlock) {
    auto pool = std::make_unique<RoutineFrames>();
    void* kept = pool->Allocate(64);
    void* other = pool->Allocate(64);
    void* freed = pool->Allocate(64);
    RoutineFrames::Free(freed, 64);
    pool.reset();
    std::memset(kept, 1, 64);
    std::memset(other, 2, 64);
    RoutineFrames::Free(kept, 64);
    EXPECT_EQ(static_cast<unsigned char*>(other)[63], 2);
    RoutineFrames::Free(other, 64);
}

class Idler : public Component {
public:
    Routine Idle() {
        for (;;) co_await NextFrame();
    }
};

TEST(RoutineFramePool, AComponentsRoutinesLiveInItsWorldsPoolAndOneOnNoObjectInTheThreads) {
    Scene a, b;
    auto* inA = a.CreateObject("a")->Add<Idler>();
    auto* inB = b.CreateObject("b")->Add<Idler>();
    inA->Start(inA->Idle());
    inA->Start(inA->Idle());
    inB->Start(inB->Idle());
    EXPECT_EQ(a.routineFrames().LiveFrames(), 2u);
    EXPECT_EQ(b.routineFrames().LiveFrames(), 1u);

    Idler loose;
    const size_t before = RoutineFrames::OfThisThread().LiveFrames();
    {
        Routine r = loose.Idle();
        EXPECT_EQ(RoutineFrames::OfThisThread().LiveFrames(), before + 1);
    }
    EXPECT_EQ(RoutineFrames::OfThisThread().LiveFrames(), before);
    EXPECT_EQ(a.routineFrames().LiveFrames(), 2u);
}

} // namespace
} // namespace pt
