#pragma once
// Small helpers shared by the level controller's source files (GameManager*.cpp): showing and
// hiding what a field names, the countdown's number formats.
#include <charconv>
#include <cmath>
#include <string>

#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/ui/Text.hpp"

namespace pt::level {

inline void Show(const ObjectHandle& o) { o->Show(); }
inline void Hide(const ObjectHandle& o) { o->Hide(); }
template <class T>
void Show(const Ref<T>& c) { c->object().Show(); }
template <class T>
void Hide(const Ref<T>& c) { c->object().Hide(); }
inline void Show(const Ref<Text>& t, std::string text) {
    t->text = std::move(text);
    t->object().Show();
}

// A float as the shortest decimal that reads back the same: 90 shows "90", 44.5 shows "44.5".
inline std::string FormatPlain(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The countdown display: rounded to the nearest whole second, halves to even (2.5 shows "2").
inline std::string FormatWhole(float v) {
    return std::to_string(static_cast<long>(std::nearbyint(v)));
}

} // namespace pt::level
