/*
 * Draws a checkpoint route as child images of the map's own object, then recolours and moves them
 * on each update. OnStart gathers world positions, lays the dots and marks through MapPoint, and
 * ends by calling OnUpdate so that colours and the kitten's place are right at once. After that a
 * checkpoint's position is not read again, only whether its handle is empty or its object active.
 */
#include "game/objectives/RouteMap.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/runtime/Object.hpp"
#include "engine/runtime/Scene.hpp"
#include "engine/runtime/TypeBuilder.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace pt {

namespace {

constexpr Color kRoute{1.0f, 0.94f, 0.7f, 0.75f};
constexpr Color kReached{0.45f, 0.45f, 0.45f, 0.9f};
constexpr Color kNext{1.0f, 0.82f, 0.25f, 1};
constexpr Color kAhead{1, 1, 1, 0.9f};
constexpr Color kKitten{1.0f, 0.45f, 0.2f, 1};
constexpr Color kKittenRim{0.1f, 0.1f, 0.1f, 1};

}  // namespace

void RouteMap::Describe(TypeBuilder<RouteMap>& t) {
    t.Field("Level", &RouteMap::Level).Required();
    t.Field("Player", &RouteMap::Player).Required();
    // Optional, unlike the two above: without it the route begins at the first checkpoint.
    t.Field("StartPoint", &RouteMap::StartPoint);
    t.Field("Checkpoints", &RouteMap::Checkpoints);
    t.Field("WorldCenter", &RouteMap::WorldCenter);
    t.Field("WorldSpan", &RouteMap::WorldSpan);
    t.Field("DotSpacing", &RouteMap::DotSpacing);
}

bool RouteMap::InItsLevel() const { return Level && Level->activeInHierarchy(); }

// World z becomes map y, so WorldCenter.y holds a z. With the centre at 0, a span of 30 and a map
// 150 wide, x = 6 lands at 30, while x = 20 gives 100 and is held at the edge, 75. The floor on
// the span prevents a division by zero.
Vec2 RouteMap::MapPoint(Vec3 world) const {
    Vec2 size = object().Get<RectTransform>()->sizeDelta;
    float span = std::max(WorldSpan, 0.01f);
    Vec2 p{(world.x - WorldCenter.x) / span * size.x, (world.z - WorldCenter.y) / span * size.y};
    return {std::clamp(p.x, -size.x / 2, size.x / 2), std::clamp(p.y, -size.y / 2, size.y / 2)};
}

Image* RouteMap::AddMark(const std::string& name, Vec2 at, float size, Color color) {
    Object* o = scene().CreateObject(name, &object());
    auto* rect = o->Add<RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = {size, size};
    auto* image = o->Add<Image>();
    image->color = color;
    image->raycastTarget = false;  // the map sits beside the controls and must not eat presses
    return image;
}

void RouteMap::OnStart() {
    if (!InItsLevel()) {
        object().Hide();
        return;
    }
    std::vector<Vec3> points;
    if (StartPoint) points.push_back(StartPoint->transform.position());
    for (const ObjectHandle& cp : Checkpoints)
        if (cp) points.push_back(cp->transform.position());
    // The route first, so the marks draw over it.
    int dots = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        Vec3 from = points[i - 1], to = points[i];
        float length = std::hypot(to.x - from.x, to.z - from.z);
        // Height is ignored in the length. A 10 m leg at 1.5 m spacing gives 6 steps and so 5
        // dots, as both ends are left to the marks. A leg shorter than two spacings gets none.
        int steps = std::max(1, static_cast<int>(length / std::max(DotSpacing, 0.1f)));
        for (int s = 1; s < steps; ++s) {
            float f = static_cast<float>(s) / static_cast<float>(steps);
            Vec3 at{from.x + (to.x - from.x) * f, 0, from.z + (to.z - from.z) * f};
            AddMark("Dot" + std::to_string(dots++), MapPoint(at), 6, kRoute);
        }
    }
    // The start point shapes the dots but gets no mark, so mark names count from the first
    // checkpoint.
    size_t first = StartPoint ? 1 : 0;
    for (size_t i = first; i < points.size(); ++i)
        marks_.emplace_back(AddMark("Checkpoint" + std::to_string(i - first), MapPoint(points[i]), 18, kAhead));
    // Added before the kitten's mark so that it lies beneath it; 20 against 14 units leaves a rim
    // of 3 on each side.
    kittenRim_ = Ref<RectTransform>(AddMark("KittenRim", {}, 20, kKittenRim)->object().Get<RectTransform>());
    kitten_ = Ref<RectTransform>(AddMark("Kitten", {}, 14, kKitten)->object().Get<RectTransform>());
    OnUpdate();
}

void RouteMap::OnUpdate() {
    if (!InItsLevel()) {
        object().Hide();
        return;
    }
    // A reached checkpoint is removed (its handle is empty); the one on show is the next to reach.
    bool nextFound = false;
    for (size_t i = 0; i < marks_.size() && i < Checkpoints.size(); ++i) {
        if (!marks_[i]) continue;
        const ObjectHandle& cp = Checkpoints[i];
        // Each update starts from the look of a checkpoint ahead, so no earlier state has to be
        // undone. Only the first active one in list order becomes the next.
        Color color = kAhead;
        float size = 18;
        if (!cp) {
            color = kReached;
        } else if (!nextFound && cp->activeSelf()) {
            color = kNext;
            size = 26;
            nextFound = true;
        }
        marks_[i]->color = color;
        marks_[i]->object().Get<RectTransform>()->sizeDelta = {size, size};
    }
    // MapPoint clamps, so a kitten outside the mapped area slides along the map's edge.
    if (kitten_ && Player) {
        Vec2 at = MapPoint(Player->transform.position());
        kitten_->anchoredPosition = at;
        if (kittenRim_) kittenRim_->anchoredPosition = at;
    }
}

} // namespace pt
