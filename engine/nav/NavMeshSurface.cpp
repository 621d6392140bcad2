/*
 * Builds a navigation mesh from the colliders on its object and everything below it. A recursive
 * walk gathers their shapes as world-space triangles in one shared vertex and index list, which
 * the scene's navigation service bakes with the agent settings. The bake runs at start and can be
 * repeated by calling Bake; being registered with the service follows enabling and disabling
 * separately.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include "engine/nav/Navigation.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterMover.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/runtime/Log.hpp"
#include "engine/runtime/Object.hpp"
#include "engine/runtime/TypeBuilder.hpp"

namespace pt {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("agentClimb", &NavMeshSurface::agentClimb);
    t.Field("agentSlope", &NavMeshSurface::agentSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("cellHeight", &NavMeshSurface::cellHeight);
}

namespace {

// Appends 8 corners and 12 triangles. The corners are transformed one by one, so the object's
// rotation and scale are carried into the geometry.
void AddBox(RecastNav::Geometry& g, const Transform& t, Vec3 centre, Vec3 size) {
    int base = static_cast<int>(g.vertices.size());
    Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        g.vertices.push_back(t.TransformPoint(centre + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}));
    // Corner i has x from bit 0, y from bit 1, z from bit 2; each face counter-clockwise from outside.
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7}, {0, 4, 6, 2}};
    // Indices are shifted by the vertices already present: with base 8, the top face 2, 6, 7, 3
    // becomes triangles 10, 14, 15 and 10, 15, 11. The winding makes faces point outwards, which
    // tells a floor from a ceiling.
    for (const auto& f : faces)
        g.indices.insert(g.indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

void Collect(const Object& o, RecastNav::Geometry& g) {
    // Returning here leaves out the whole subtree as well.
    if (!o.activeInHierarchy()) return;
    for (const auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        // Only level geometry: solid, enabled, and not part of anything that moves.
        if (!c || c->isTrigger || !c->enabled() || c->attachedBody() || dynamic_cast<CharacterMover*>(c)) continue;
        const Transform& t = o.transform;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            AddBox(g, t, c->center, box->size);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            // A sphere is stood in for by its enclosing box: radius 0.5 gives a cube of side 1.
            AddBox(g, t, c->center, Vec3::One() * (2 * sphere->radius));
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            // Height is at least the diameter: radius 0.5 with height 0.6 still gives a box 1
            // high.
            AddBox(g, t, c->center, {2 * capsule->radius, std::max(capsule->height, 2 * capsule->radius), 2 * capsule->radius});
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            // The triangles must be built before the built vertices and indices are read.
            mesh->BuildTriangles();
            int base = static_cast<int>(g.vertices.size());
            for (Vec3 v : mesh->builtVertices()) g.vertices.push_back(t.TransformPoint(c->center + v));
            for (int i : mesh->builtIndices()) g.indices.push_back(base + i);
        }
    }
    for (const Object* ch : o.children()) Collect(*ch, g);
}

} // namespace

RecastNav::Geometry NavMeshSurface::CollectGeometry() const {
    RecastNav::Geometry g;
    Collect(object(), g);
    return g;
}

// Returns false and logs the reason when baking fails, leaving mesh_ null even if an earlier bake
// had succeeded.
bool NavMeshSurface::Bake() {
    RecastNav::Settings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    std::string error;
    mesh_ = scene().nav().Bake(CollectGeometry(), s, error);
    if (!mesh_) log().Error("NavMeshSurface on '" + object().Path() + "': " + error);
    return mesh_ != nullptr;
}

void NavMeshSurface::OnStart() { Bake(); }

void NavMeshSurface::OnEnable() { scene().nav().AddSurface(*this); }

void NavMeshSurface::OnDisable() {
    // The service is looked up and may be absent, in which case there is nothing to unregister
    // from.
    if (Navigation* n = scene().FindService<Navigation>()) n->RemoveSurface(*this);
}

} // namespace pt
