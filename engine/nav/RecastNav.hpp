#pragma once
// The one door to Recast and Detour, in the engine's own types: baking a navigation mesh from
// triangles, path queries on it, and a path corridor that walks an agent along a path while keeping
// it on the mesh. Only RecastNav.cpp includes the libraries.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Math.hpp"

namespace pt {

class RecastNav {
public:
    struct Settings {
        float cellSize = 0.25f;    // metres across a voxel
        float cellHeight = 0.1f;
        float agentRadius = 0.5f;  // the mesh keeps this far from walls
        float agentHeight = 2.0f;
        float agentClimb = 0.4f;   // highest step walked up
        float agentSlope = 45.0f;  // steepest slope walked, degrees
    };
    // Triangles in world space, counter-clockwise seen from the side they face.
    struct Geometry {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };

    // A baked mesh with its query object.
    class Mesh;
    static std::shared_ptr<Mesh> Bake(const Geometry& geometry, const Settings& settings, std::string& error);
    static Vec3 BoundsMin(const Mesh& mesh);
    static Vec3 BoundsMax(const Mesh& mesh);
    static int PolygonCount(const Mesh& mesh);
    // The closest point on the mesh within a few metres, if any.
    static bool Nearest(Mesh& mesh, Vec3 position, Vec3& onMesh);
    // The corners of the shortest path, start and end included; to the nearest reachable point
    // when the end cannot be reached.
    static bool FindPath(Mesh& mesh, Vec3 from, Vec3 to, std::vector<Vec3>& corners);

    // An agent's path: placed at a position, given a target, moved along the way.
    class Corridor {
    public:
        explicit Corridor(std::shared_ptr<Mesh> mesh);
        ~Corridor();
        Corridor(const Corridor&) = delete;
        Corridor& operator=(const Corridor&) = delete;

        const Mesh* mesh() const { return mesh_.get(); }
        // Puts the corridor at the mesh point nearest to position; false when there is none.
        bool Reset(Vec3 position);
        // Plans from the current position; false when no path starts here.
        bool SetTarget(Vec3 target);
        // Up to max corners of the path ahead; atEnd tells whether the last one is its end.
        int Corners(Vec3* out, int max, bool& atEnd);
        // Moves toward the wanted point along the mesh surface; returns where it ended up.
        Vec3 Move(Vec3 wanted);
        Vec3 position() const;
        bool placed() const { return placed_; }

    private:
        struct Impl;
        std::shared_ptr<Mesh> mesh_;
        std::unique_ptr<Impl> impl_;
        bool placed_ = false;
    };
};

} // namespace pt
