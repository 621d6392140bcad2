/*
 * Turns level geometry given as raw triangles, boxes and flat rectangles into one vertex and index
 * list for physics. Creation only checks the raw triangles and registers the collider;
 * BuildTriangles fills the built lists later, and Shape hands out pointers to them. BuildTriangles
 * must therefore run before the shape is read, and again after the source fields change.
 */
#include "engine/physics/MeshCollider.hpp"

#include <string>

#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void MeshBox::Describe(TypeBuilder<MeshBox>& t) {
    t.Field("center", &MeshBox::center);
    t.Field("size", &MeshBox::size);
    t.Field("rotation", &MeshBox::rotation);
}

void MeshPlane::Describe(TypeBuilder<MeshPlane>& t) {
    t.Field("center", &MeshPlane::center);
    t.Field("size", &MeshPlane::size);
    t.Field("rotation", &MeshPlane::rotation);
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    t.Field("center", &MeshCollider::center);
    t.Field("vertices", &MeshCollider::vertices);
    t.Field("triangles", &MeshCollider::triangles);
    t.Field("boxes", &MeshCollider::boxes);
    t.Field("planes", &MeshCollider::planes);
}

void MeshCollider::OnCreate() {
    // A mesh is level geometry: a trigger mesh would be a zone the size of a level.
    isTrigger = false;
    // Counted for the message alone: the fields stay as they are, and BuildTriangles makes the
    // same check again.
    size_t bad = 0;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) ++bad;
    if (bad > 0 || triangles.size() % 3 != 0)
        log().Error("MeshCollider on '" + object().Path() + "': triangles must be index triples into vertices (" +
                    std::to_string(bad) + " out of range, " + std::to_string(triangles.size()) + " indices); the raw triangles are left out");
    // Registered even after the error, since boxes and planes can still supply triangles.
    Collider::OnCreate();
}

void MeshCollider::BuildTriangles() {
    builtVertices_.clear();
    builtIndices_.clear();
    bool rawOk = triangles.size() % 3 == 0;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) rawOk = false;
    if (rawOk) {
        // Raw vertices go in first, from position 0, so their indices need no shift.
        builtVertices_ = vertices;
        builtIndices_ = triangles;
    }
    auto quad = [this](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // Counter-clockwise seen from outside, so the face's normal points away from the solid.
        int base = static_cast<int>(builtVertices_.size());
        // With 8 vertices already built, base is 8 and the two triangles are 8, 9, 10 and 8, 10,
        // 11.
        builtVertices_.insert(builtVertices_.end(), {a, b, c, d});
        builtIndices_.insert(builtIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (const MeshBox& box : boxes) {
        Vec3 h = box.size * 0.5f;
        // For size (2, 4, 6), h is (1, 2, 3) and p(1, -1, 1) is the corner (1, -2, 3) before
        // rotation and centre.
        auto p = [&](float x, float y, float z) { return box.center + box.rotation * Vec3{x * h.x, y * h.y, z * h.z}; };
        quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
        quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // bottom
        quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));      // front (+Z)
        quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1));  // back
        quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1));      // right (+X)
        quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));  // left
    }
    for (const MeshPlane& plane : planes) {
        Vec2 h = plane.size * 0.5f;
        auto p = [&](float x, float z) { return plane.center + plane.rotation * Vec3{x * h.x, 0, z * h.y}; };
        quad(p(-1, -1), p(-1, 1), p(1, 1), p(1, -1));
    }
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Mesh;
    // Pointers to this collider's own lists, not copies: the next BuildTriangles changes what they
    // show.
    s.vertices = &builtVertices_;
    s.indices = &builtIndices_;
    return s;
}

} // namespace pt
