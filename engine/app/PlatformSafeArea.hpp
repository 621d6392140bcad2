#pragma once
// The screen's unsafe bands (a notch, a camera hole, rounded corners) as the platform reports
// them, for the window loop to hand to the UI (Ui::SetSafeInsets). A desktop reports none. On a
// phone the activity reads its window insets (the display cut-out and the system bars) whenever
// they change, on a turn of the phone too, and passes them in pixels of the drawable through
// PawtrailReportSafeArea below; the report may come from the platform's own thread.
#include <cstdint>
#include <optional>

#include "engine/ui/UiRect.hpp"

namespace pt {

void ReportPlatformSafeArea(int left, int top, int right, int bottom);
// The latest report when it is newer than the one `seen` counts (which it then counts), else nothing.
std::optional<UiInsets> NewPlatformSafeArea(uint64_t& seen);

} // namespace pt

// The phone's door in: the activity's static native method, bound to this function with JNI's
// RegisterNatives (signature "(IIII)V"; JNI passes its environment and the class first).
extern "C" void PawtrailReportSafeArea(void* env, void* type, int32_t left, int32_t top, int32_t right, int32_t bottom);
