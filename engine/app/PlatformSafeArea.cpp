/*
 * Passes the newest bands from whichever thread reports them to the polling window loop; bands and
 * count change together under one mutex.
 */
#include "engine/app/PlatformSafeArea.hpp"

#include <mutex>

namespace pt {

namespace {
std::mutex guard;
UiInsets reported;
uint64_t reports = 0;  // how many came; 0: none yet
} // namespace

void ReportPlatformSafeArea(int left, int top, int right, int bottom) {
    std::lock_guard lock(guard);
    reported = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)};
    ++reports;
}

std::optional<UiInsets> NewPlatformSafeArea(uint64_t& seen) {
    std::lock_guard lock(guard);
    // After three reports, a caller whose seen is 0 gets just the third, and seen becomes 3.
    if (reports == seen) return std::nullopt;
    seen = reports;
    return reported;
}

} // namespace pt

extern "C" void PawtrailReportSafeArea(void*, void*, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    pt::ReportPlatformSafeArea(left, top, right, bottom);
}
