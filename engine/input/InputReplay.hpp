#pragma once
// A recorded input file, read and checked whole before the run starts, then played a frame at a
// time. Format: README.md, "Recording and replaying input".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputFrame.hpp"

namespace pt {

// The longest replay: a day of frames at 240 frames a second. A frame number or an "end" past it
// is refused, so a short file cannot ask for a run that never ends.
constexpr uint64_t kMaxReplayFrames = 24ull * 60 * 60 * 240;

class InputReplay {
public:
    // False and "file:line: what is wrong" on the first problem.
    bool Load(const std::string& path, std::string& error);
    // Same, from text in memory; name is used in messages.
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    // The input of a frame (counted from the start of the replay); past the end everything is
    // released, so no button stays stuck after the replay.
    InputFrame FrameAt(uint64_t frame) const;
    uint64_t frameCount() const { return frameCount_; }
    Vec2 screen() const { return screen_; }

private:
    // The input from a frame on, one entry per frame that changes something, so memory follows
    // the lines of the file and not the frame numbers. Taps belong to their frame only.
    struct Keyframe {
        uint64_t frame = 0;
        InputFrame state;
    };
    std::vector<Keyframe> keyframes_;
    uint64_t frameCount_ = 0;
    Vec2 screen_{1280, 720};
};

} // namespace pt
