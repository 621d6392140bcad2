#pragma once
// The navigation mesh of a level: put on a level root, it bakes (or takes from the cache) a mesh
// of the solid static colliders under it when it starts, and offers it to the agents standing on
// it while it is shown.
#include <memory>

#include "engine/nav/RecastNav.hpp"
#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;

    static void Describe(TypeBuilder<NavMeshSurface>& t);

    // Bakes now (at start it happens by itself); false, with the reason on the log, on failure.
    bool Bake();
    const std::shared_ptr<RecastNav::Mesh>& mesh() const { return mesh_; }
    // The triangles the mesh is baked from: solid colliders with no body, under this object.
    RecastNav::Geometry CollectGeometry() const;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<RecastNav::Mesh> mesh_;
};

} // namespace pt
