/*
 * Parses a recorded input text and answers what was held, moved or tapped on a given frame. Load
 * reads the file and hands its text to Parse, which checks each line, groups the changes by frame
 * and then folds them into full snapshots, one per frame that changes something. FrameAt searches
 * those snapshots, so it depends on their ascending order and can be asked for frames in any
 * order.
 */
#include "engine/input/InputReplay.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace pt {

namespace {

// The whole word must be used up, so "1.5x" is refused. from_chars also accepts "inf" and "nan",
// which the isfinite test turns away.
bool ToFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// For an unsigned type from_chars takes no minus sign and reports a number too large for 64 bits
// as an error, so neither wraps round to a valid frame.
bool ToFrame(const std::string& s, uint64_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

const std::string kTooLong = " is past the longest replay, " + std::to_string(kMaxReplayFrames) + " frames (a day at 240 frames a second)";

// A change to apply at the start of a frame.
struct Change {
    // The kind decides which fields count: Axis uses index and value, Button index and down,
    // KeyChange key and down, TapAt only at.
    enum Kind { Axis, Button, KeyChange, TapAt } kind;
    size_t index = 0;
    Key key = Key::None;
    bool down = false;
    float value = 0;
    Vec2 at{};
};

}  // namespace

bool InputReplay::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the input replay";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

// Stops at the first bad line. The snapshots and the frame count are replaced only after all lines
// have passed, while screen_ is set as its line is read and keeps its earlier value if there is
// none.
bool InputReplay::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // Ordered by frame number, which gives the snapshots built below the sorted order FrameAt's
    // binary search needs.
    std::map<uint64_t, std::vector<Change>> changes;
    uint64_t lastFrame = 0, end = 0;
    bool header = false, haveEnd = false, any = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Splitting into words would drop the carriage return anyway; removing it here keeps it
        // out of the header message, which quotes the whole line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        // Blank lines and comments are skipped before the header test, so they may stand above the
        // header. Extraction yields no empty words, so w[0][0] exists.
        if (w.empty() || w[0][0] == '#') continue;
        if (!header) {
            if (w.size() != 2 || w[0] != "pawtrail-input" || w[1] != "1")
                return fail("expected the first line 'pawtrail-input 1', got '" + line + "'");
            header = true;
            continue;
        }
        if (haveEnd) return fail("nothing may follow the 'end' line");
        if (w[0] == "screen") {
            if (any) return fail("'screen' must come before the first frame");
            if (w.size() != 3 || !ToFloat(w[1], screen_.x) || !ToFloat(w[2], screen_.y) || screen_.x <= 0 || screen_.y <= 0)
                return fail("expected 'screen WIDTH HEIGHT' with positive sizes");
            continue;
        }
        if (w[0] == "end") {
            if (w.size() != 2 || !ToFrame(w[1], end)) return fail("expected 'end FRAMES'");
            // "end" is a count and may equal the limit, while a frame number is an index from 0
            // and must stay below it.
            if (end > kMaxReplayFrames) return fail("'end " + w[1] + "'" + kTooLong);
            // After a last frame of 9 the smallest valid count is 10; "end 9" would cut that frame
            // off.
            if (any && end <= lastFrame) return fail("'end " + w[1] + "' comes before the last frame " + std::to_string(lastFrame));
            haveEnd = true;
            continue;
        }
        if (w[0] != "frame") return fail("expected 'frame', 'screen' or 'end', got '" + w[0] + "'");
        uint64_t frame = 0;
        if (w.size() < 3 || !ToFrame(w[1], frame)) return fail("expected 'frame N' with N a whole number of frames");
        if (frame >= kMaxReplayFrames) return fail("frame " + w[1] + kTooLong);
        // Equal numbers pass, because several changes may share one frame.
        if (any && frame < lastFrame) return fail("frame " + w[1] + " comes after frame " + std::to_string(lastFrame));
        lastFrame = frame;
        any = true;
        Change c{};
        const std::string& what = w[2];
        if (what == "axis") {
            if (w.size() < 5) return fail("expected 'frame N axis NAME VALUE'");
            // Axis names have spaces ("Mouse X"): the name is every word between "axis" and the value.
            std::string axis = w[3];
            // For "frame 12 axis Mouse X 0.5" the loop adds only "X" at index 4 and stops before
            // the value at index 5, giving "Mouse X".
            for (size_t k = 4; k + 1 < w.size(); ++k) axis += " " + w[k];
            int i = Input::AxisIndex(axis);
            if (i < 0) return fail("unknown axis '" + axis + "'");
            if (!ToFloat(w.back(), c.value)) return fail("axis value '" + w.back() + "' is not a number");
            c.kind = Change::Axis;
            c.index = static_cast<size_t>(i);
        } else if (what == "button" || what == "key") {
            if (w.size() != 5 || (w[4] != "down" && w[4] != "up"))
                return fail("expected 'frame N " + what + " NAME down' or '... up'");
            c.down = w[4] == "down";
            if (what == "button") {
                int i = Input::ButtonIndex(w[3]);
                if (i < 0) return fail("unknown button '" + w[3] + "'");
                c.kind = Change::Button;
                c.index = static_cast<size_t>(i);
            } else {
                auto k = KeyFromName(w[3]);
                if (!k) return fail("unknown key '" + w[3] + "'");
                c.kind = Change::KeyChange;
                c.key = *k;
            }
        } else if (what == "tap") {
            if (w.size() != 5 || !ToFloat(w[3], c.at.x) || !ToFloat(w[4], c.at.y))
                return fail("expected 'frame N tap X Y' in screen pixels");
            c.kind = Change::TapAt;
        } else {
            return fail("expected axis, button, key or tap after the frame number, got '" + what + "'");
        }
        changes[frame].push_back(c);
    }
    if (!header) {
        lineNo = std::max(lineNo, 1);
        return fail("the file is empty; expected the first line 'pawtrail-input 1'");
    }
    // Without an "end" line, as when a recording was cut short, the replay stops right after the
    // last frame that has a change.
    frameCount_ = haveEnd ? end : (any ? lastFrame + 1 : 0);
    keyframes_.clear();
    keyframes_.reserve(changes.size());
    // Carried from one frame to the next, so each snapshot is complete. With an axis set at frame
    // 3 and a button pressed at frame 10, the snapshot for 10 holds both. Only taps start afresh.
    InputFrame state;
    for (const auto& [frame, list] : changes) {
        if (frame >= frameCount_) break;
        state.taps.clear();
        // Changes apply in file order, so the later of two lines for the same axis, button or key
        // on one frame wins.
        for (const Change& c : list) switch (c.kind) {
            case Change::Axis: state.axes[c.index] = c.value; break;
            case Change::Button: state.buttons[c.index] = c.down; break;
            case Change::KeyChange: c.down ? (void)state.keys.insert(c.key) : (void)state.keys.erase(c.key); break;
            case Change::TapAt: state.taps.push_back(c.at); break;
            }
        keyframes_.push_back({frame, state});
    }
    return true;
}

InputFrame InputReplay::FrameAt(uint64_t frame) const {
    if (frame >= frameCount_) return {};
    // The last keyframe at or before this frame holds; its taps happened on its own frame only.
    auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), frame,
                                  [](uint64_t f, const Keyframe& k) { return f < k.frame; });
    // No snapshot starts this early, so nothing has been touched yet. With snapshots at 3 and 10,
    // frame 2 ends here, frame 7 uses the one at 3 without its taps, and frame 10 uses its own
    // with them.
    if (after == keyframes_.begin()) return {};
    InputFrame f = std::prev(after)->state;
    if (std::prev(after)->frame != frame) f.taps.clear();
    return f;
}

} // namespace pt
