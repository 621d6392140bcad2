#pragma once
// Triangle meshes made in code. Triangles wind so that (b - a) × (c - a) points out of the shape.
// The primitives, centred on the origin:
//   box       1 × 1 × 1
//   sphere    1 across
//   capsule   2 tall along Y, 1 across (the character mover's default shape)
//   cylinder  2 tall along Y, 1 across
//   cone      1 tall along Y (apex up), 1 across at the base
//   plane     10 × 10 in X and Z, facing +Y (ground), in cells of a metre
//   quad      1 × 1 in X and Z, facing +Y: two triangles (a stripe laid on a ground)
// Texture coordinates run 0..1 around (u) and up (v) the round shapes and across each box face.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Mat4.hpp"

namespace pt {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;  // multiplies the material; composite parts carry their own
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    // Appends other placed by m, its colours multiplied by tint.
    void Append(const MeshData& other, const Mat4& m, Color tint);
    void Bounds(Vec3& min, Vec3& max) const;
};

// How finely round shapes are divided. Far away a shape covers a few pixels and the coarse
// version looks the same at a quarter of the triangles.
enum class Detail { Full, Coarse };

// MakePrimitive gives an empty mesh for a name that is no primitive.
bool IsPrimitive(std::string_view name);
MeshData MakePrimitive(std::string_view name, Detail detail = Detail::Full);

MeshData MakeBox();
MeshData MakeSphere(int segments = 16, int rings = 10);
MeshData MakeCapsule(int segments = 16, int rings = 10);
MeshData MakeCylinder(int segments = 16);
MeshData MakeCone(int segments = 16);
MeshData MakePlane();
MeshData MakeQuad();

} // namespace pt
