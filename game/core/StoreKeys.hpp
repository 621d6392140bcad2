#pragma once
// Every key the game keeps in its progress store, but the shop's per-item ownership keys, which
// come with the shop's content. A key missing from the store reads 0.
#include <array>
#include <cstddef>
#include <string_view>

namespace pt::StoreKeys {

// Coin balance; never driven below 0.
inline constexpr std::string_view TotalMoney = "TotalMoney";
// Highest unlocked level id: levels 0..SavedLevel can be chosen. Only ever raised.
inline constexpr std::string_view SavedLevel = "SavedLevel";
// The level id the next level scene plays; 14 once the last level is won.
inline constexpr std::string_view Level = "Level";
// 1 once the tutorial panels were seen.
inline constexpr std::string_view Tutorial = "Tutorial";
// The chosen body texture, hat and socks: indices into the shop's three lists.
inline constexpr std::array<std::string_view, 3> SelectedObjects = {"SelectedObject[0]", "SelectedObject[1]",
                                                                     "SelectedObject[2]"};
// Written and never read: the first camera was shown, the menu's loading overlay finished, and the
// shop item shown when play was pressed.
inline constexpr std::string_view StartScene = "StartScene";
inline constexpr std::string_view Loading = "loading";
inline constexpr std::string_view ActivePlayer = "ActivePlayer";
// Read and never written: non-zero sends the shop's play button straight to the loading scene.
inline constexpr std::string_view FreeMode = "FreeMode";

// "SelectedObject[slot]" for slot 0 (texture), 1 (hat) or 2 (socks); another slot throws
// std::out_of_range rather than name a key nothing else reads.
constexpr std::string_view SelectedObject(int slot) { return SelectedObjects.at(static_cast<size_t>(slot)); }

} // namespace pt::StoreKeys
