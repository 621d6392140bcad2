#pragma once
// Keyboard keys by their conventional key codes (the codes a keyboard API of a game engine
// reports: letters as their lower-case character, LeftShift 304). The device's back key is the
// same key as Escape on a keyboard.
#include <optional>
#include <string_view>

namespace pt {

enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Back = 27,  // the device back key; Escape on a keyboard
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
};

// The name used in replay files and messages ("Back", "N", "LeftShift", "A"); "" for a code
// without a name.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

} // namespace pt
