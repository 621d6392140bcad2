// Navigation in the browser build, for now without meshes: Recast and Detour's source is not in
// Debian's source archive, so nothing is baked here and every query says there is no mesh. A
// NavMeshSurface logs that as its error, and its agents stand where they were placed. The levels
// without navigation (most of them) play the same as on the desktop.
#include "engine/nav/RecastNav.hpp"

namespace pt {

class RecastNav::Mesh {};
struct RecastNav::Corridor::Impl {};

std::shared_ptr<RecastNav::Mesh> RecastNav::Bake(const Geometry&, const Settings&, std::string& error) {
    error = "navigation meshes are not baked in the browser build";
    return nullptr;
}

Vec3 RecastNav::BoundsMin(const Mesh&) { return {}; }
Vec3 RecastNav::BoundsMax(const Mesh&) { return {}; }
int RecastNav::PolygonCount(const Mesh&) { return 0; }
bool RecastNav::Nearest(Mesh&, Vec3, Vec3&) { return false; }
bool RecastNav::FindPath(Mesh&, Vec3, Vec3, std::vector<Vec3>&) { return false; }

RecastNav::Corridor::Corridor(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)), impl_(std::make_unique<Impl>()) {}
RecastNav::Corridor::~Corridor() = default;
bool RecastNav::Corridor::Reset(Vec3) { return false; }
bool RecastNav::Corridor::SetTarget(Vec3) { return false; }
int RecastNav::Corridor::Corners(Vec3*, int, bool& atEnd) {
    atEnd = true;
    return 0;
}
Vec3 RecastNav::Corridor::Move(Vec3 wanted) { return wanted; }
Vec3 RecastNav::Corridor::position() const { return {}; }

} // namespace pt
