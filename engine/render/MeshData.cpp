#include "engine/render/MeshData.hpp"

#include <algorithm>
#include <cmath>

namespace pt {

namespace {

void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t Vert(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv, Color::White()});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Rings of (segments + 1) vertices (the seam is doubled so u runs 0..1).
// Vertex (i, j) of a grid of rings; two triangles per quad, wound outward for a surface whose
// rings go upward and whose segments go around in the direction of +angle.
void GridQuads(MeshData& m, uint32_t first, int segments, int ringCount) {
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            Tri(m, a, b, c);
            Tri(m, b, d, c);
        }
}

// Around the Y axis: angle 0 at +Z, growing toward +X (the way positive yaw turns).
Vec3 Around(float angle) { return {std::sin(angle), 0, std::cos(angle)}; }

// A round surface of revolution: profile points (radius, y) with their profile normals (nr, ny),
// from the bottom up.
MeshData Revolve(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, const std::vector<float>& vs, int segments) {
    MeshData m;
    for (size_t r = 0; r < profile.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            Vec3 dir = Around(u * 2 * kPi);
            Vec3 p{dir.x * profile[r].x, profile[r].y, dir.z * profile[r].x};
            Vec3 n = Vec3{dir.x * normals[r].x, normals[r].y, dir.z * normals[r].x}.Normalized();
            Vert(m, p, n, {u, vs[r]});
        }
    GridQuads(m, 0, segments, static_cast<int>(profile.size()));
    return m;
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(MeshData& m, float y, float radius, float facing, int segments) {
    uint32_t centre = Vert(m, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        Vec3 d = Around(static_cast<float>(s) / segments * 2 * kPi);
        Vert(m, d * radius + Vec3{0, y, 0}, {0, facing, 0}, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + s, b = a + 1;
        if (facing > 0) Tri(m, centre, a, b);
        else Tri(m, centre, b, a);
    }
}

// A hemisphere-capped or plain profile of rings for a sphere-like shape: the lower cap from
// yBottom, an optional straight middle, the upper cap to yTop.
MeshData Rounded(float radius, float halfMiddle, int segments, int rings) {
    std::vector<Vec2> prof, norms;
    std::vector<float> vs;
    float total = 2 * radius + 2 * halfMiddle;
    auto add = [&](float phi, float yShift) {  // phi from -pi/2 (bottom) to pi/2 (top)
        float r = std::cos(phi) * radius, y = std::sin(phi) * radius + yShift;
        prof.push_back({std::max(r, 0.0f), y});
        norms.push_back({std::cos(phi), std::sin(phi)});
        vs.push_back((y + radius + halfMiddle) / total);
    };
    int half = std::max(rings / 2, 2);
    for (int i = 0; i <= half; ++i) add(-kPi / 2 + kPi / 2 * i / half, -halfMiddle);
    // A sphere's equator ring is already there; a capsule's upper cap starts a new ring.
    for (int i = halfMiddle > 0 ? 0 : 1; i <= half; ++i) add(kPi / 2 * i / half, halfMiddle);
    return Revolve(prof, norms, vs, segments);
}

} // namespace

void MeshData::Append(const MeshData& other, const Mat4& m, Color tint) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // Normals go through the inverse transpose; for rotation times scale that is rotation times
    // the inverse scale, which keeps a squashed sphere's shading right.
    for (const MeshVertex& v : other.vertices) {
        MeshVertex o = v;
        o.position = m.TransformPoint(v.position);
        Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)}, c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
        float l0 = Dot(c0, c0), l1 = Dot(c1, c1), l2 = Dot(c2, c2);
        Vec3 n = c0 * (v.normal.x / (l0 > 0 ? l0 : 1)) + c1 * (v.normal.y / (l1 > 0 ? l1 : 1)) + c2 * (v.normal.z / (l2 > 0 ? l2 : 1));
        o.normal = n.Normalized();
        o.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        vertices.push_back(o);
    }
    // A mirroring scale turns the winding inside out; swap two corners to keep it outward.
    Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)}, c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    bool mirrored = Dot(Cross(c0, c1), c2) < 0;
    for (size_t i = 0; i < other.indices.size(); i += 3) {
        uint32_t a = base + other.indices[i], b = base + other.indices[i + 1], c = base + other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

void MeshData::Bounds(Vec3& mn, Vec3& mx) const {
    mn = mx = vertices.empty() ? Vec3{} : vertices[0].position;
    for (const MeshVertex& v : vertices) {
        mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y), std::min(mn.z, v.position.z)};
        mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y), std::max(mx.z, v.position.z)};
    }
}

MeshData MakeBox() {
    MeshData m;
    // Each face: its normal and two in-face axes u, v with u × v = normal, so the quad winds out.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        if (Dot(Cross(u, v), n) < 0) u = -u;
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = (k >= 2) ? 0.5f : -0.5f;
            Vert(m, n * 0.5f + u * su + v * sv, n, {su + 0.5f, sv + 0.5f});
        }
        Tri(m, first, first + 1, first + 2);
        Tri(m, first, first + 2, first + 3);
    }
    return m;
}

MeshData MakeSphere(int segments, int rings) { return Rounded(0.5f, 0, segments, rings); }
MeshData MakeCapsule(int segments, int rings) { return Rounded(0.5f, 0.5f, segments, rings); }

MeshData MakeCylinder(int segments) {
    MeshData m = Revolve({{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, {0, 1}, segments);
    Cap(m, 1, 0.5f, 1, segments);
    Cap(m, -1, 0.5f, -1, segments);
    return m;
}

MeshData MakeCone(int segments) {
    // The side's normal leans up by the slope: for radius 0.5 over height 1, (1, 0.5) normalised.
    Vec2 n{1, 0.5f};
    MeshData m = Revolve({{0.5f, -0.5f}, {0.0001f, 0.5f}}, {n, n}, {0, 1}, segments);
    Cap(m, -0.5f, 0.5f, -1, segments);
    return m;
}

// A square of cells × cells metres in X and Z, facing +Y, in cells of a metre.
MeshData FlatGrid(int cells) {
    MeshData m;
    const float half = static_cast<float>(cells) / 2;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            Vert(m, {x - half, 0, z - half}, {0, 1, 0}, {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            Tri(m, a, c, b);
            Tri(m, b, c, d);
        }
    return m;
}

// A grid, so fog and lighting vary across a big ground.
MeshData MakePlane() { return FlatGrid(10); }
MeshData MakeQuad() { return FlatGrid(1); }

bool IsPrimitive(std::string_view n) {
    return n == "box" || n == "sphere" || n == "capsule" || n == "cylinder" || n == "cone" || n == "plane" || n == "quad";
}

MeshData MakePrimitive(std::string_view n, Detail detail) {
    bool coarse = detail == Detail::Coarse;
    if (n == "box") return MakeBox();
    if (n == "sphere") return coarse ? MakeSphere(8, 6) : MakeSphere();
    if (n == "capsule") return coarse ? MakeCapsule(8, 6) : MakeCapsule();
    if (n == "cylinder") return coarse ? MakeCylinder(8) : MakeCylinder();
    if (n == "cone") return coarse ? MakeCone(8) : MakeCone();
    if (n == "plane") return MakePlane();
    if (n == "quad") return MakeQuad();
    return {};
}

} // namespace pt
