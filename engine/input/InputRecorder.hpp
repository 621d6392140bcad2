#pragma once
// Writes a run's input to a text file, a frame at a time and only what changed, flushed every
// frame so a crash still leaves the frames before it. Format: README.md, "Recording and replaying
// input".
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/input/InputFrame.hpp"

namespace pt {

class InputRecorder {
public:
    // False and a message when the file cannot be written.
    bool Open(const std::string& path, Vec2 screen, std::string& error);
    void Write(uint64_t frame, const InputFrame& f);
    // Writes the closing "end" line with the number of frames recorded.
    void Close();
    ~InputRecorder();

private:
    std::ofstream out_;
    InputFrame last_;
    uint64_t frames_ = 0;
    bool open_ = false;
};

} // namespace pt
