// Navigation in the browser: the same interface as RecastNav.cpp, answered by Recast and Detour
// from the npm package @recast-navigation/core, which the page loads beside the game
// (app/web/navigation.mjs, window.ptNav). That module runs the desktop's bake recipe and Detour's
// path corridor, so a level bakes the same mesh from the same colliders and its agents walk the
// same ways. Points cross as three floats; meshes and corridors are numbers the page keeps.
#include "engine/nav/RecastNav.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace pt {

namespace {

// The same limit on corners as on the desktop.
constexpr int kMaxPath = 256;

// Bakes; the mesh's number, or 0 with the reason in Module.ptNavError. out: bmin, bmax, polygons.
EM_JS(int, NavBake, (const float* verts, int floatCount, const int* indices, int indexCount, const float* settings,
                     float* out), {
    var fail = function(why) { Module.ptNavError = String(why); return 0; };
    if (!window.ptNav) return fail('the navigation library did not load in this page');
    var s = HEAPF32.subarray(settings >> 2, (settings >> 2) + 6);
    var r = window.ptNav.bake(HEAPF32.slice(verts >> 2, (verts >> 2) + floatCount),
                              HEAP32.slice(indices >> 2, (indices >> 2) + indexCount),
                              {cellSize: s[0], cellHeight: s[1], agentRadius: s[2], agentHeight: s[3], agentClimb: s[4],
                               agentSlope: s[5]});
    if (r.error) return fail(r.error);
    var o = out >> 2;
    for (var i = 0; i < 3; ++i) { HEAPF32[o + i] = r.bmin[i]; HEAPF32[o + 3 + i] = r.bmax[i]; }
    HEAPF32[o + 6] = r.polygons;
    return r.id;
});

// The text is copied to the heap with room for the terminating zero, which lengthBytesUTF8 does
// not count: 5 plain letters take 6 bytes. The caller has to free it.
EM_JS(char*, NavError, (), {
    var text = String(Module.ptNavError || 'no navigation');
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// Does nothing when the page has no library, since a destructor calls it.
EM_JS(void, NavDropMesh, (int id), { if (window.ptNav) window.ptNav.dropMesh(id); });

// Writes points (three floats each, at most max) to out; returns how many, or -1 for none.
EM_JS(int, NavWritePoints, (int max, float* out), {
    var points = Module.ptNavPoints || [];
    var n = Math.min(points.length, max), o = out >> 2;
    for (var i = 0; i < n; ++i) for (var k = 0; k < 3; ++k) HEAPF32[o + 3 * i + k] = points[i][k];
    return n;
});

// Leaves its answer in Module.ptNavPoints, the one slot shared by all queries. It has to be read
// with NavWritePoints before the next query replaces it; a miss leaves the slot as it was.
EM_JS(int, NavNearest, (int mesh, float x, float y, float z), {
    var q = window.ptNav.nearest(mesh, [x, y, z]);
    if (!q) return 0;
    Module.ptNavPoints = [q];
    return 1;
});

// No path empties the slot and returns 0, so corners of an earlier query cannot be taken for this
// one's.
EM_JS(int, NavFindPath, (int mesh, float ax, float ay, float az, float bx, float by, float bz), {
    var corners = window.ptNav.findPath(mesh, [ax, ay, az], [bx, by, bz]);
    Module.ptNavPoints = corners || [];
    return corners ? corners.length : 0;
});

EM_JS(int, NavNewCorridor, (int mesh), { return window.ptNav.newCorridor(mesh); });
EM_JS(void, NavDropCorridor, (int id), { if (window.ptNav) window.ptNav.dropCorridor(id); });
EM_JS(int, NavReset, (int id, float x, float y, float z), { return window.ptNav.reset(id, [x, y, z]) ? 1 : 0; });
EM_JS(int, NavSetTarget, (int id, float x, float y, float z), { return window.ptNav.setTarget(id, [x, y, z]) ? 1 : 0; });
// The corners ahead into ptNavPoints; returns their count, plus 1000 when the last is the end.
EM_JS(int, NavCorners, (int id, int max), {
    var c = window.ptNav.corners(id, max);
    Module.ptNavPoints = c.points;
    return c.points.length + (c.atEnd ? 1000 : 0);
});
// The point is wrapped in a list because NavWritePoints reads the slot as a list of points.
EM_JS(void, NavMove, (int id, float x, float y, float z), { Module.ptNavPoints = [window.ptNav.move(id, [x, y, z])]; });
EM_JS(void, NavPosition, (int id), { Module.ptNavPoints = [window.ptNav.position(id)]; });

// Fetches the first point in the slot, so it belongs right after the call that filled it. An empty
// slot gives the origin.
Vec3 OnePoint() {
    float p[3] = {0, 0, 0};
    NavWritePoints(1, p);
    return {p[0], p[1], p[2]};
}

} // namespace

// Owns a mesh kept by the page, known here only by number; 0 means none. Bounds and polygon count
// are copied at the bake, so reading them needs no call into the page.
class RecastNav::Mesh {
public:
    ~Mesh() {
        if (id) NavDropMesh(id);
    }
    int id = 0;
    Vec3 bmin{}, bmax{};
    int polygons = 0;
};

// Passes pointers into the heap, from which NavBake copies the geometry before it hands it on. On
// failure error takes the reason stored by the page side.
std::shared_ptr<RecastNav::Mesh> RecastNav::Bake(const Geometry& g, const Settings& s, std::string& error) {
    // Also guards the access to the first vertex below.
    if (g.vertices.empty() || g.indices.size() < 3) {
        error = "no level geometry to bake a navigation mesh from";
        return nullptr;
    }
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are read as a float array");
    // NavBake reads these by position, so the order here and there must stay the same.
    const float settings[6] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope};
    // Lowest corner in 0 to 2, highest in 3 to 5, polygon count in 6.
    float out[7] = {};
    // Counts are in floats and indices, not in vertices and triangles. An incomplete last triangle
    // is dropped: 8 indices are passed as 6.
    const int id = NavBake(&g.vertices[0].x, static_cast<int>(g.vertices.size() * 3), g.indices.data(),
                           static_cast<int>(g.indices.size() / 3 * 3), settings, out);
    if (id == 0) {
        char* why = NavError();
        // The string makes its own copy, so the buffer can be freed at once.
        error = why;
        std::free(why);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->id = id;
    mesh->bmin = {out[0], out[1], out[2]};
    mesh->bmax = {out[3], out[4], out[5]};
    mesh->polygons = static_cast<int>(out[6]);
    return mesh;
}

Vec3 RecastNav::BoundsMin(const Mesh& m) { return m.bmin; }
Vec3 RecastNav::BoundsMax(const Mesh& m) { return m.bmax; }
int RecastNav::PolygonCount(const Mesh& m) { return m.polygons; }

bool RecastNav::Nearest(Mesh& m, Vec3 position, Vec3& onMesh) {
    if (!NavNearest(m.id, position.x, position.y, position.z)) return false;
    onMesh = OnePoint();
    return true;
}

bool RecastNav::FindPath(Mesh& m, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    corners.clear();
    const int n = NavFindPath(m.id, from.x, from.y, from.z, to.x, to.y, to.z);
    if (n <= 0) return false;
    // Sized before the write, because the points go straight into the vector's storage. With 300
    // corners only the first 256 are kept.
    corners.resize(static_cast<size_t>(std::min(n, kMaxPath)));
    NavWritePoints(static_cast<int>(corners.size()), &corners[0].x);
    return true;
}

struct RecastNav::Corridor::Impl {
    int id = 0;
};

RecastNav::Corridor::Corridor(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)), impl_(std::make_unique<Impl>()) {
    // Uses the member, since the parameter has been moved from by now. Holding the mesh keeps its
    // number valid in the page for as long as the corridor lives.
    impl_->id = NavNewCorridor(mesh_->id);
}

// Runs before the members are destroyed, so the page drops the corridor while its mesh still
// exists.
RecastNav::Corridor::~Corridor() { NavDropCorridor(impl_->id); }

bool RecastNav::Corridor::Reset(Vec3 position) {
    placed_ = NavReset(impl_->id, position.x, position.y, position.z) != 0;
    return placed_;
}

// Works from where the page has the corridor, so Reset must have succeeded first.
bool RecastNav::Corridor::SetTarget(Vec3 target) {
    if (!placed_) return false;
    return NavSetTarget(impl_->id, target.x, target.y, target.z) != 0;
}

int RecastNav::Corridor::Corners(Vec3* out, int max, bool& atEnd) {
    atEnd = false;
    if (!placed_) return 0;
    // One number carries both answers: 1003 means three corners with the path's end among them, 3
    // means three with more to come. The cap of 8 keeps the count clear of the 1000.
    const int coded = NavCorners(impl_->id, std::min(max, 8));
    atEnd = coded >= 1000;
    const int n = coded % 1000;
    if (n > 0) NavWritePoints(n, &out[0].x);
    return n;
}

// The page decides where the move ends; an unplaced corridor returns the wanted point without
// asking it.
Vec3 RecastNav::Corridor::Move(Vec3 wanted) {
    if (!placed_) return wanted;
    NavMove(impl_->id, wanted.x, wanted.y, wanted.z);
    return OnePoint();
}

Vec3 RecastNav::Corridor::position() const {
    NavPosition(impl_->id);
    return OnePoint();
}

} // namespace pt
