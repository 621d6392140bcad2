/*
 * Keeps the navigation meshes of a scene and answers path queries on them. Bake looks its input up
 * by hash in a short list ordered by use and turns to RecastNav only on a miss. FindPath first
 * lets MeshAt choose a mesh among the registered surfaces by the start position, then queries that
 * mesh alone, so a path does not cross from one mesh to another.
 */
#include "engine/nav/Navigation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

Navigation& Scene::nav() { return GetService<Navigation>(); }

namespace {

// Enough for a scene of fourteen levels and a reload or two.
constexpr size_t kCacheSize = 16;

uint64_t Hash(const void* data, size_t bytes, uint64_t h) {
    // FNV-1a: the key only has to tell different level geometry apart.
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Each hash starts from the result of the last, so the key depends on vertices, indices and
// settings together.
uint64_t KeyOf(const RecastNav::Geometry& g, const RecastNav::Settings& s) {
    uint64_t h = 1469598103934665603ull;
    h = Hash(g.vertices.data(), g.vertices.size() * sizeof(Vec3), h);
    h = Hash(g.indices.data(), g.indices.size() * sizeof(int), h);
    const float settings[] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope};
    return Hash(settings, sizeof(settings), h);
}

} // namespace

std::shared_ptr<RecastNav::Mesh> Navigation::Bake(const RecastNav::Geometry& geometry, const RecastNav::Settings& settings,
                                                  std::string& error) {
    uint64_t key = KeyOf(geometry, settings);
    for (size_t i = 0; i < cache_.size(); ++i)
        if (cache_[i].key == key) {
            // Copied before the erase, which would leave a reference dangling, then put at the
            // back so that the front stays the entry unused for longest.
            Cached hit = cache_[i];
            cache_.erase(cache_.begin() + static_cast<long>(i));
            cache_.push_back(hit);
            return hit.mesh;
        }
    auto mesh = RecastNav::Bake(geometry, settings, error);
    // A failure is not cached: the same input is tried again next time.
    if (!mesh) return nullptr;
    ++bakes_;
    if (cache_.size() >= kCacheSize) cache_.erase(cache_.begin());
    cache_.push_back({key, mesh});
    return mesh;
}

std::shared_ptr<RecastNav::Mesh> Navigation::MeshAt(Vec3 p) const {
    std::shared_ptr<RecastNav::Mesh> best;
    float bestGap = 1e30f;
    for (const NavMeshSurface* s : surfaces_) {
        const auto& m = s->mesh();
        if (!m) continue;
        Vec3 lo = RecastNav::BoundsMin(*m), hi = RecastNav::BoundsMax(*m);
        if (p.x < lo.x - 1 || p.x > hi.x + 1 || p.z < lo.z - 1 || p.z > hi.z + 1) continue;
        // Height outside the box, 0 within it: for a box from 0 to 3, y = 5 gives 2 and y = -1
        // gives 1. A gap of 4 or more rules the mesh out.
        float gap = p.y < lo.y ? lo.y - p.y : p.y > hi.y ? p.y - hi.y : 0;
        if (gap < 4 && gap < bestGap) {
            bestGap = gap;
            best = m;
        }
    }
    return best;
}

std::optional<std::vector<Vec3>> Navigation::FindPath(Vec3 from, Vec3 to) const {
    auto mesh = MeshAt(from);
    if (!mesh) return std::nullopt;
    std::vector<Vec3> corners;
    if (!RecastNav::FindPath(*mesh, from, to, corners)) return std::nullopt;
    return corners;
}

void Navigation::AddSurface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void Navigation::RemoveSurface(NavMeshSurface& s) { surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end()); }

void RegisterNavComponents(ComponentRegistry& registry) {
    Register<NavMeshSurface>(registry, "NavMeshSurface");
    Register<NavAgent>(registry, "NavAgent");
}

} // namespace pt
