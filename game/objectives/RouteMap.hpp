#pragma once
// The small overhead map of a checkpoint route: the route drawn as dots from its start through
// every checkpoint, a mark per checkpoint (grey when reached, bright for the one to reach next,
// pale for those ahead) and the kitten's own mark, which follows it. North on the map is the
// world's +Z, the way the kitten faces at the start.
//
// It lives on the controls' canvas, so it comes and goes with the on-screen controls, and it hides
// itself for good in a level other than its own. The marks are built when it first shows; the
// checkpoints' places are taken then, since a reached checkpoint is removed from the scene.
#include <string>
#include <vector>

#include "engine/runtime/Component.hpp"
#include "engine/runtime/Handle.hpp"
#include "engine/runtime/Math.hpp"

namespace pt {

template <class T>
class TypeBuilder;
class RectTransform;
class Image;

class RouteMap : public Component {
public:
    ObjectHandle Level;                     // the level the route belongs to
    ObjectHandle Player;                    // the kitten
    ObjectHandle StartPoint;                // where the route begins (the level's spawn point)
    std::vector<ObjectHandle> Checkpoints;  // in the order they are reached
    Vec2 WorldCenter{0, 0};                 // world x and z at the map's middle
    float WorldSpan = 30;                   // metres across the map
    float DotSpacing = 1.5f;                // metres between the route's dots

    static void Describe(TypeBuilder<RouteMap>& t);

    void OnStart() override;
    void OnUpdate() override;

    // Where a world position falls on the map, in canvas units from its middle (kept inside it).
    Vec2 MapPoint(Vec3 world) const;

private:
    bool InItsLevel() const;
    Image* AddMark(const std::string& name, Vec2 at, float size, Color color);

    std::vector<Ref<Image>> marks_;  // one per checkpoint, children of the map
    Ref<RectTransform> kitten_;
    Ref<RectTransform> kittenRim_;
};

} // namespace pt
