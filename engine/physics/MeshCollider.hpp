#pragma once
// A static triangle mesh for level geometry. Content describes it either as raw triangles
// (`vertices`, three `triangles` indices each) or, more readably, as a list of boxes and flat
// rectangles (`boxes`, `planes`) that are turned into triangles when the collider enters the
// world. A mesh collider is never part of a dynamic body; under one it stays where its transform is.
#include <vector>

#include "engine/physics/Collider.hpp"

namespace pt {

struct MeshBox {
    Vec3 center{};
    Vec3 size{1, 1, 1};
    Quat rotation{};
    static void Describe(TypeBuilder<MeshBox>& t);
};

// A rectangle in the XZ plane of its own rotation, facing +Y.
struct MeshPlane {
    Vec3 center{};
    Vec2 size{10, 10};
    Quat rotation{};
    static void Describe(TypeBuilder<MeshPlane>& t);
};

class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<MeshBox> boxes;
    std::vector<MeshPlane> planes;

    static void Describe(TypeBuilder<MeshCollider>& t);
    ColliderShape Shape() const override;

    // Builds the triangles of the primitives (added to the raw ones); called when the collider
    // enters the world, so fields set by code after creation count.
    void BuildTriangles();
    const std::vector<Vec3>& builtVertices() const { return builtVertices_; }
    const std::vector<int>& builtIndices() const { return builtIndices_; }

    void OnCreate() override;

private:
    std::vector<Vec3> builtVertices_;
    std::vector<int> builtIndices_;
};

} // namespace pt
