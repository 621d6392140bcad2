#pragma once
// The navigation service of a scene (scene().nav()): the baked meshes of the shown level roots
// (NavMeshSurface) and path queries on them. Baked meshes are kept by the hash of their input
// geometry and settings, so loading the same level again reuses its mesh instead of baking anew.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/RecastNav.hpp"
#include "engine/runtime/Math.hpp"
#include "engine/runtime/Scene.hpp"

namespace pt {

class ComponentRegistry;
class NavMeshSurface;

class Navigation : public Service {
public:
    explicit Navigation(Scene& scene) : Service(scene) {}

    // The mesh for this geometry: from the cache, or baked now. nullptr and a message on error.
    std::shared_ptr<RecastNav::Mesh> Bake(const RecastNav::Geometry& geometry, const RecastNav::Settings& settings,
                                          std::string& error);
    // The mesh of a shown surface under this position (the nearest one when several overlap).
    std::shared_ptr<RecastNav::Mesh> MeshAt(Vec3 position) const;
    // The corners of the way from one point to another on the mesh under `from`, both ends
    // included; none when either end is off the meshes.
    std::optional<std::vector<Vec3>> FindPath(Vec3 from, Vec3 to) const;

    size_t bakes() const { return bakes_; }  // meshes actually baked (not taken from the cache)
    size_t cachedMeshes() const { return cache_.size(); }

private:
    friend class NavMeshSurface;
    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);

    struct Cached {
        uint64_t key;
        std::shared_ptr<RecastNav::Mesh> mesh;
    };
    std::vector<Cached> cache_;  // most recently used last
    std::vector<NavMeshSurface*> surfaces_;
    size_t bakes_ = 0;
};

void RegisterNavComponents(ComponentRegistry& registry);

} // namespace pt
