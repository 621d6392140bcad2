#pragma once
// The desktop stand-in's full-screen "video": a card that plays for a few seconds of real time
// and has its own close button. One screen shows one card at a time, so both stand-in networks
// share the device's card. The drawing reads open(), progress() and the close button's place;
// what ends the card is only Advance and PressClose, so the logic runs headless.
#include <functional>

namespace pt {

class VideoCard {
public:
    // Starts a card of the given length; onEnd hears true when it played to the end, false when
    // it was closed early. False (and nothing starts) while another card is open.
    bool Open(float seconds, std::function<void(bool watched)> onEnd);
    bool open() const { return static_cast<bool>(onEnd_); }
    // 0 at the start, 1 at the end.
    float progress() const { return length_ > 0 ? elapsed_ / length_ : 1.0f; }
    float secondsLeft() const { return open() ? length_ - elapsed_ : 0.0f; }

    // The card's close button: ends the card now, as not watched.
    void PressClose();
    // Plays on by real seconds; ends the card once its length has passed.
    void Advance(float realSeconds);

private:
    void End(bool watched);
    float length_ = 0;
    float elapsed_ = 0;
    std::function<void(bool)> onEnd_;
};

} // namespace pt
