// The browser's way to open a store page: a new tab (no opener link back to the game's page). The
// address has passed StoreLink's checks, so it is one of the store's https forms.
#include <emscripten.h>

#include "engine/device/Device.hpp"

namespace pt {

namespace {

EM_JS(int, OpenTab, (const char* address), {
    var tab = window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
    // With noopener the browser returns null even when the tab opened; only a throw is a failure.
    return 1;
});

} // namespace

bool Device::Spawn(const std::string& web) {
    if (!OpenTab(web.c_str())) {
        scene().log().Error("open address: the browser did not open '" + web + "'");
        return false;
    }
    return true;
}

void Device::ReapOpeners() {}  // no program is started: nothing to reap

} // namespace pt
