#pragma once
// Building small UIs in code for the UI and input tests: a canvas, and rectangles under it.
#include <string>

#include "engine/runtime/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace pt::test {

inline Object* MakeCanvas(Scene& scene, const std::string& name = "Canvas") {
    Object* o = scene.CreateObject(name);
    o->Add<Canvas>();
    o->Add<RectTransform>();
    return o;
}

// A rectangle pinned at one anchor point (the parent's centre unless told).
inline Object* MakeRect(Scene& scene, Object* parent, const std::string& name, Vec2 position, Vec2 size,
                        Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    Object* o = scene.CreateObject(name, parent);
    auto* r = o->Add<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

} // namespace pt::test
