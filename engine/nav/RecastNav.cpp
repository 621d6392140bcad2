// The only file that includes Recast and Detour.
#include "engine/nav/RecastNav.hpp"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

namespace pt {

namespace {

// Sizes the stack buffers for polygons and corners below. A longer polygon path is cut here, and
// its last polygon then stands in for the target's.
constexpr int kMaxPath = 256;
constexpr unsigned short kWalkFlag = 1;
// How far from the mesh a position may be and still be found on it (half extents).
const float kSearchBox[3] = {2.0f, 4.0f, 2.0f};

// Ties a Recast allocation to its free function, so that each early return in Bake releases what
// was built so far. Copying is off because two owners would free the same pointer twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* t) : p(t) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

void ToFloats(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 FromFloats(const float* f) { return {f[0], f[1], f[2]}; }

} // namespace

class RecastNav::Mesh {
public:
    // The query refers to the mesh, so it goes first. Detour's free functions accept null, which
    // covers a Bake that fails before the query exists.
    ~Mesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    Vec3 bmin{}, bmax{};
    int polygons = 0;
};

// Runs Recast from triangles to polygons, then packs the result as a single Detour tile. Each
// failing stage fills in error and returns nullptr; error is left alone on success.
std::shared_ptr<RecastNav::Mesh> RecastNav::Bake(const Geometry& g, const Settings& s, std::string& error) {
    const int nv = static_cast<int>(g.vertices.size());
    // Indices left over after the last whole triangle are ignored: 7 indices make 2 triangles.
    const int nt = static_cast<int>(g.indices.size() / 3);
    if (nv == 0 || nt == 0) {
        error = "no level geometry to bake a navigation mesh from";
        return nullptr;
    }
    const float* verts = &g.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are read as a float array");

    // The solo-mesh recipe: voxelise, filter what an agent cannot stand on, erode by its radius,
    // split into regions, trace contours, make polygons and a height detail mesh.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so that voxels do not grant the agent more
    // than the settings do. The defaults give 20 cells of height, 4 of climb and 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at a cell size of 0.25, 64 cells are 4 square metres and 400
    // cells are 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "navigation mesh: the level is too large to voxelise";
        return nullptr;
    }
    // Zero means not walkable. Marking sets only the triangles that are flat enough; steep ones
    // keep 0 but are still rasterised, so they remain as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, g.indices.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, g.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
        error = "navigation mesh: rasterising the level failed";
        return nullptr;
    }
    // This filter makes spans walkable while the next two take walkable spans away, so it has to
    // run first or it would bring back what they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    // Each step works on what the last one left in chf, and the chain stops at the first failure.
    // Erosion comes before the distance field so that the regions already keep the agent's radius
    // from walls, and the regions are grown from that field.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "navigation mesh: building walkable regions failed";
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "navigation mesh: building polygons failed";
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        error = "navigation mesh: nothing in the level is walkable for the agent";
        return nullptr;
    }
    // Queries accept a polygon only when it carries a flag their filter includes; without this
    // loop no polygon would ever be found.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent in world units here, not in the voxel counts of cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "navigation mesh: too many polygons for one tile";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->nav = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over data once init succeeds. On failure it still
    // belongs to this function, hence the dtFree.
    if (dtStatusFailed(mesh->nav->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "navigation mesh: Detour refused the baked data";
        return nullptr;
    }
    mesh->query = dtAllocNavMeshQuery();
    // The number bounds the nodes of one search. A search that runs out of them gives a partial
    // path, which the callers end on its last polygon.
    if (dtStatusFailed(mesh->query->init(mesh->nav, 2048))) {
        error = "navigation mesh: could not make its query";
        return nullptr;
    }
    mesh->filter.setIncludeFlags(kWalkFlag);
    mesh->bmin = FromFloats(pmesh->bmin);
    mesh->bmax = FromFloats(pmesh->bmax);
    mesh->polygons = pmesh->npolys;
    return mesh;
}

Vec3 RecastNav::BoundsMin(const Mesh& m) { return m.bmin; }
Vec3 RecastNav::BoundsMax(const Mesh& m) { return m.bmax; }
int RecastNav::PolygonCount(const Mesh& m) { return m.polygons; }

bool RecastNav::Nearest(Mesh& m, Vec3 position, Vec3& onMesh) {
    float p[3], q[3];
    ToFloats(position, p);
    dtPolyRef ref = 0;
    // A search that finds nothing in the box still counts as a success, so the reference is tested
    // too. onMesh is untouched on failure.
    if (dtStatusFailed(m.query->findNearestPoly(p, kSearchBox, &m.filter, &ref, q)) || !ref) return false;
    onMesh = FromFloats(q);
    return true;
}

bool RecastNav::FindPath(Mesh& m, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    float a[3], b[3], sa[3], sb[3];
    ToFloats(from, a);
    ToFloats(to, b);
    dtPolyRef ra = 0, rb = 0;
    // The references start at 0, so a failed search shows in the test below without looking at its
    // status.
    m.query->findNearestPoly(a, kSearchBox, &m.filter, &ra, sa);
    m.query->findNearestPoly(b, kSearchBox, &m.filter, &rb, sb);
    if (!ra || !rb) return false;
    dtPolyRef path[kMaxPath];
    int n = 0;
    m.query->findPath(ra, rb, sa, sb, &m.filter, path, &n, kMaxPath);
    if (n == 0) return false;
    float end[3];
    dtVcopy(end, sb);
    // A partial path stops in another polygon than the target's. The end is then moved to the
    // point of that polygon closest to the target, so the corners lead to ground the path does
    // reach.
    if (path[n - 1] != rb) m.query->closestPointOnPoly(path[n - 1], sb, end, nullptr);
    float straight[3 * kMaxPath];
    unsigned char flags[kMaxPath];
    dtPolyRef refs[kMaxPath];
    int ns = 0;
    m.query->findStraightPath(sa, end, path, n, straight, flags, refs, &ns, kMaxPath);
    for (int i = 0; i < ns; ++i) corners.push_back(FromFloats(straight + 3 * i));
    return ns > 0;
}

struct RecastNav::Corridor::Impl {
    dtPathCorridor corridor;
};

// The corridor must be given its path buffer before any other call on it.
RecastNav::Corridor::Corridor(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)), impl_(std::make_unique<Impl>()) {
    impl_->corridor.init(kMaxPath);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RecastNav::Corridor::~Corridor() = default;

// When no mesh is near, the corridor keeps its old contents, but placed_ turns false and makes
// SetTarget, Corners and Move leave it alone.
bool RecastNav::Corridor::Reset(Vec3 position) {
    float p[3], q[3];
    ToFloats(position, p);
    dtPolyRef ref = 0;
    mesh_->query->findNearestPoly(p, kSearchBox, &mesh_->filter, &ref, q);
    placed_ = ref != 0;
    if (placed_) impl_->corridor.reset(ref, q);
    return placed_;
}

bool RecastNav::Corridor::SetTarget(Vec3 target) {
    if (!placed_) return false;
    dtPathCorridor& c = impl_->corridor;
    float t[3], st[3];
    ToFloats(target, t);
    dtPolyRef rt = 0;
    mesh_->query->findNearestPoly(t, kSearchBox, &mesh_->filter, &rt, st);
    dtPolyRef path[kMaxPath];
    int n = 0;
    // A target off the mesh skips the search and leaves n at 0, which is handled below like a
    // search without result.
    if (rt) mesh_->query->findPath(c.getFirstPoly(), rt, c.getPos(), st, &mesh_->filter, path, &n, kMaxPath);
    if (n == 0) {
        // Nowhere to go: stand where it is.
        c.reset(c.getFirstPoly(), c.getPos());
        return false;
    }
    // When the target is out of reach, the path ends at the nearest reachable point.
    if (path[n - 1] != rt) mesh_->query->closestPointOnPoly(path[n - 1], st, st, nullptr);
    // The corridor copies the path into its own buffer, so the local array may go.
    c.setCorridor(st, path, n);
    return true;
}

// Returns at most 8 corners even when max is larger, as the local buffers hold no more. out must
// have room for the smaller of the two.
int RecastNav::Corridor::Corners(Vec3* out, int max, bool& atEnd) {
    atEnd = false;
    if (!placed_) return 0;
    float verts[3 * 8];
    unsigned char flags[8];
    dtPolyRef polys[8];
    int n = impl_->corridor.findCorners(verts, flags, polys, std::min(max, 8), mesh_->query, &mesh_->filter);
    for (int i = 0; i < n; ++i) out[i] = FromFloats(verts + 3 * i);
    // Detour flags the path's end, so atEnd stays false while further corners lie beyond the ones
    // returned.
    atEnd = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    return n;
}

// Slides over the surface toward the wanted point and updates the corridor's polygons on the way,
// so no new plan is needed after each move. A wall can stop it short; an unplaced corridor returns
// the wanted point unchanged.
Vec3 RecastNav::Corridor::Move(Vec3 wanted) {
    if (!placed_) return wanted;
    float p[3];
    ToFloats(wanted, p);
    impl_->corridor.movePosition(p, mesh_->query, &mesh_->filter);
    return FromFloats(impl_->corridor.getPos());
}

Vec3 RecastNav::Corridor::position() const { return FromFloats(impl_->corridor.getPos()); }

} // namespace pt
