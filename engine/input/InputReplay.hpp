#pragma once
// A recorded input file, read and checked whole before the run starts, then played a frame at a
// time. Format: README.md, "Recording and replaying input".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputFrame.hpp"

namespace pt {

class InputReplay {
public:
    // False and "file:line: what is wrong" on the first problem.
    bool Load(const std::string& path, std::string& error);
    // Same, from text in memory; name is used in messages.
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    // The input of a frame (counted from the start of the replay); past the end everything is
    // released, so no button stays stuck after the replay.
    InputFrame FrameAt(uint64_t frame) const;
    uint64_t frameCount() const { return frames_.size(); }
    Vec2 screen() const { return screen_; }

private:
    std::vector<InputFrame> frames_;
    Vec2 screen_{1280, 720};
};

} // namespace pt
