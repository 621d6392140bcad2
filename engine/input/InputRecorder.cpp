/*
 * Turns a run's input into text lines that hold only differences from the frame before. Open must
 * succeed first, since Write and Close do nothing until it has. Each Write compares its frame with
 * the one kept from the previous call, then keeps the new one as the next baseline.
 */
#include "engine/input/InputRecorder.hpp"

#include <cstdio>

namespace pt {

namespace {
// Nine significant digits bring a float back bit for bit, so a replay reads the recorded values.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
}  // namespace

bool InputRecorder::Open(const std::string& path, Vec2 screen, std::string& error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the input recording '" + path + "'";
        return false;
    }
    out_ << "pawtrail-input 1\n"
         << "# frame N axis NAME VALUE | frame N button NAME down|up | frame N key NAME down|up | frame N tap X Y\n"
         << "screen " << Num(screen.x) << ' ' << Num(screen.y) << '\n';
    out_.flush();
    open_ = true;
    return true;
}

// The first call compares against a default frame: axes at 0, buttons up, no keys. A key held from
// frame 5 through 7 gives a "down" line at 5 and an "up" line at 8.
void InputRecorder::Write(uint64_t frame, const InputFrame& f) {
    if (!open_) return;
    const std::string at = "frame " + std::to_string(frame) + ' ';
    for (size_t i = 0; i < f.axes.size(); ++i)
        if (f.axes[i] != last_.axes[i]) out_ << at << "axis " << kAxisNames[i] << ' ' << Num(f.axes[i]) << '\n';
    for (size_t i = 0; i < f.buttons.size(); ++i)
        if (f.buttons[i] != last_.buttons[i]) out_ << at << "button " << kButtonNames[i] << (f.buttons[i] ? " down" : " up") << '\n';
    for (Key k : last_.keys)
        if (!f.keys.count(k)) out_ << at << "key " << KeyName(k) << " up\n";
    for (Key k : f.keys)
        if (!last_.keys.count(k)) out_ << at << "key " << KeyName(k) << " down\n";
    // Taps are events, not states, so they are written without comparison; the same point tapped
    // in two successive frames gives two lines.
    for (Vec2 t : f.taps) out_ << at << "tap " << Num(t.x) << ' ' << Num(t.y) << '\n';
    out_.flush();
    last_ = f;
    last_.taps.clear();
    // Frames count from 0, so a last frame of 9 closes the file with "end 10".
    frames_ = frame + 1;
}

// Clearing open_ makes a second call harmless, so the destructor adds no second "end" line after
// an explicit Close.
void InputRecorder::Close() {
    if (!open_) return;
    out_ << "end " << frames_ << '\n';
    out_.close();
    open_ = false;
}

InputRecorder::~InputRecorder() { Close(); }

} // namespace pt
