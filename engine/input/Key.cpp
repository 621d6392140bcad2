/*
 * Turns key codes into text names and names back into codes. Both directions use the same two
 * sources, a fixed table for the special keys and a lazily built list for letters and digits, so a
 * name given by one is understood by the other. Escape is the exception: its name is accepted but
 * comes back as Back.
 */
#include "engine/input/Key.hpp"

#include <array>
#include <string>

namespace pt {

namespace {

struct KeyEntry {
    Key key;
    std::string_view name;
};

// Back and Escape share a code; the table names it Back, and Escape reads as Back too.
constexpr KeyEntry kNamed[] = {
    {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"}, {Key::Return, "Return"}, {Key::Back, "Back"},
    {Key::Space, "Space"}, {Key::UpArrow, "UpArrow"}, {Key::DownArrow, "DownArrow"},
    {Key::RightArrow, "RightArrow"}, {Key::LeftArrow, "LeftArrow"}, {Key::RightShift, "RightShift"},
    {Key::LeftShift, "LeftShift"}, {Key::RightControl, "RightControl"}, {Key::LeftControl, "LeftControl"},
    {Key::RightAlt, "RightAlt"}, {Key::LeftAlt, "LeftAlt"},
};

// Built once on first use and then kept, so the views KeyName returns into it stay valid. Slots 0
// to 25 hold the letters, 26 to 35 the digits; both lookups rely on that split.
const std::array<std::string, 36>& LetterAndDigitNames() {
    static const std::array<std::string, 36> names = [] {
        std::array<std::string, 36> n;
        for (int i = 0; i < 26; ++i) n[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) n[static_cast<size_t>(26 + i)] = "Alpha" + std::to_string(i);
        return n;
    }();
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    int code = static_cast<int>(key);
    // N is 110, so 110 - 97 = 13 picks "N".
    if (code >= static_cast<int>(Key::A) && code <= static_cast<int>(Key::Z))
        return LetterAndDigitNames()[static_cast<size_t>(code - static_cast<int>(Key::A))];
    if (code >= static_cast<int>(Key::Alpha0) && code <= static_cast<int>(Key::Alpha9))
        return LetterAndDigitNames()[static_cast<size_t>(26 + code - static_cast<int>(Key::Alpha0))];
    for (const KeyEntry& e : kNamed)
        if (e.key == key) return e.name;
    return {};
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Not in the table, so without this test the name would be unknown.
    if (name == "Escape") return Key::Escape;
    for (const KeyEntry& e : kNamed)
        if (e.name == name) return e.key;
    const auto& ld = LetterAndDigitNames();
    for (size_t i = 0; i < 26; ++i)
        if (ld[i] == name) return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(i));
    for (size_t i = 0; i < 10; ++i)
        if (ld[26 + i] == name) return static_cast<Key>(static_cast<int>(Key::Alpha0) + static_cast<int>(i));
    return std::nullopt;
}

} // namespace pt
