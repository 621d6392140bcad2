#pragma once
// The keyboard's share of the named axes and buttons, from the keys now held by the device. Every
// platform's input file calls it after feeding a key, so WASD, the arrows, Space and the rest mean
// the same on the desktop and in the browser.
namespace pt {

class Input;

void MapKeyboardAxes(Input& in);

} // namespace pt
