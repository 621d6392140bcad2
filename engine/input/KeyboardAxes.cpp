/*
 * Recomputes two axes and five buttons from the keys held at the moment of the call, keeping no
 * state of its own. The key change must be fed first, or the old state is read.
 */
#include "engine/input/KeyboardAxes.hpp"

#include "engine/input/Input.hpp"

namespace pt {

void MapKeyboardAxes(Input& in) {
    auto held = [&](Key k) { return in.KeyHeldBy(InputSource::Device, k); };
    // Opposite keys cancel: A with D gives 0, while D with RightArrow still gives 1.
    float h = (held(Key::D) || held(Key::RightArrow) ? 1.0f : 0.0f) - (held(Key::A) || held(Key::LeftArrow) ? 1.0f : 0.0f);
    float v = (held(Key::W) || held(Key::UpArrow) ? 1.0f : 0.0f) - (held(Key::S) || held(Key::DownArrow) ? 1.0f : 0.0f);
    in.Feed(InputSource::Device, InputAxis::Horizontal, h);
    in.Feed(InputSource::Device, InputAxis::Vertical, v);
    in.FeedButton(InputSource::Device, InputButton::Jump, held(Key::Space));
    in.FeedButton(InputSource::Device, InputButton::Sprint, held(Key::LeftShift) || held(Key::RightShift));
    in.FeedButton(InputSource::Device, InputButton::Fire1, held(Key::J));
    in.FeedButton(InputSource::Device, InputButton::Fire2, held(Key::K));
    in.FeedButton(InputSource::Device, InputButton::Eating, held(Key::E));
}

} // namespace pt
