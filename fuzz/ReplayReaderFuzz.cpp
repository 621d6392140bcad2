// Feeds arbitrary text to the input replay reader and plays a few frames of what it accepts: it
// must answer with a message or a replay, never crash, and its memory must follow the file, not
// the frame numbers in it.
#include <cstdint>
#include <string>

#include "engine/input/InputReplay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pt::InputReplay replay;
    std::string error;
    if (!replay.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", error)) return 0;
    const uint64_t count = replay.frameCount();
    for (uint64_t f : {uint64_t{0}, count / 2, count > 0 ? count - 1 : 0, count, count + 1}) {
        const pt::InputFrame frame = replay.FrameAt(f);
        (void)frame;
    }
    return 0;
}
