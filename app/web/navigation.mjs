// Navigation meshes in the browser: Recast and Detour from @recast-navigation/core (built to
// WebAssembly, with its own memory), behind window.ptNav, which the game's navigation adapter
// (engine/nav/WebRecastNav.cpp) calls. The bake is the desktop's recipe step by step, and the
// corridor is Detour's path corridor (reset, set, corners, move) over the same queries, so paths
// and agents come out as the desktop's.
//
// Meshes and corridors are numbered; the game frees them by number. Points are [x, y, z].
import { init, Raw, statusFailed } from '@recast-navigation/core';

const kMaxPath = 256;
const kWalkFlag = 1;
const kSearchBox = [2, 4, 2];      // how far from the mesh a point is still found on it
const kMinTargetDistance = 0.01;   // corners this close to the agent are passed
const kMaxVisited = 16;

const f32 = Math.fround;
let M = null;
const meshes = new Map();
const corridors = new Map();
let nextId = 1;

function view(array, Type, heap) {
  return new Type(heap().buffer, array.getDataPointer(), array.size);
}
function floats(values) {
  const a = new M.FloatArray();
  a.resize(values.length);
  view(a, Float32Array, () => M.HEAPF32).set(values);
  return a;
}
function ints(values) {
  const a = new M.IntArray();
  a.resize(values.length);
  view(a, Int32Array, () => M.HEAP32).set(values);
  return a;
}
function zeroBytes(n) {
  const a = new M.UnsignedCharArray();
  a.resize(n);
  view(a, Uint8Array, () => M.HEAPU8).fill(0);
  return a;
}
const point = (v) => [v.x, v.y, v.z];

// The solo-mesh recipe, as on the desktop: voxelise, filter what an agent cannot stand on, erode by
// its radius, split into regions, trace contours, make polygons and a height detail mesh. Sizes
// are worked out in single precision, as the desktop's floats do.
function bake(vertices, indices, s) {
  const nv = vertices.length / 3, nt = indices.length / 3;
  if (nv === 0 || nt === 0) return { error: 'no level geometry to bake a navigation mesh from' };
  const recast = Raw.Recast;
  const held = [];
  const keep = (o) => { held.push(o); return o; };
  try {
    const cfg = keep(new M.rcConfig());
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = Math.ceil(f32(s.agentHeight / cfg.ch));
    cfg.walkableClimb = Math.floor(f32(s.agentClimb / cfg.ch));
    cfg.walkableRadius = Math.ceil(f32(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = Math.trunc(f32(12 / cfg.cs));
    cfg.maxSimplificationError = 1.3;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = f32(cfg.cs * 6);
    cfg.detailSampleMaxError = cfg.ch;
    const verts = keep(floats(vertices));
    const tris = keep(ints(indices));
    const bounds = keep(recast.calcBounds(verts, nv));
    const bmin = [0, 1, 2].map((i) => bounds.get_bmin(i));
    const bmax = [0, 1, 2].map((i) => bounds.get_bmax(i));
    const grid = keep(recast.calcGridSize(bmin, bmax, cfg.cs));
    const ctx = keep(new M.rcContext());
    const solid = recast.allocHeightfield();
    const chf = recast.allocCompactHeightfield();
    const cset = recast.allocContourSet();
    const pmesh = recast.allocPolyMesh();
    const dmesh = recast.allocPolyMeshDetail();
    const free = () => {
      recast.freeHeightfield(solid);
      recast.freeCompactHeightfield(chf);
      recast.freeContourSet(cset);
      recast.freePolyMesh(pmesh);
      recast.freePolyMeshDetail(dmesh);
    };
    try {
      if (!recast.createHeightfield(ctx, solid, grid.width, grid.height, bmin, bmax, cfg.cs, cfg.ch))
        return { error: 'navigation mesh: the level is too large to voxelise' };
      const areas = keep(zeroBytes(nt));
      recast.markWalkableTriangles(ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas);
      if (!recast.rasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, cfg.walkableClimb))
        return { error: 'navigation mesh: rasterising the level failed' };
      recast.filterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, solid);
      recast.filterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
      recast.filterWalkableLowHeightSpans(ctx, cfg.walkableHeight, solid);
      if (!recast.buildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, solid, chf) ||
          !recast.erodeWalkableArea(ctx, cfg.walkableRadius, chf) || !recast.buildDistanceField(ctx, chf) ||
          !recast.buildRegions(ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return { error: 'navigation mesh: building walkable regions failed' };
      if (!recast.buildContours(ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, cset, M.RC_CONTOUR_TESS_WALL_EDGES) ||
          !recast.buildPolyMesh(ctx, cset, cfg.maxVertsPerPoly, pmesh) ||
          !recast.buildPolyMeshDetail(ctx, pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, dmesh))
        return { error: 'navigation mesh: building polygons failed' };
      const npolys = pmesh.npolys;
      if (npolys === 0) return { error: 'navigation mesh: nothing in the level is walkable for the agent' };
      for (let i = 0; i < npolys; ++i)
        pmesh.set_flags(i, pmesh.get_areas(i) === Raw.Recast.WALKABLE_AREA ? kWalkFlag : 0);

      const params = keep(new M.dtNavMeshCreateParams());
      Raw.DetourNavMeshBuilder.setPolyMeshCreateParams(params, pmesh);
      Raw.DetourNavMeshBuilder.setPolyMeshDetailCreateParams(params, dmesh);
      params.walkableHeight = s.agentHeight;
      params.walkableRadius = s.agentRadius;
      params.walkableClimb = s.agentClimb;
      for (let i = 0; i < 3; ++i) {
        params.set_bmin(i, pmesh.get_bmin(i));
        params.set_bmax(i, pmesh.get_bmax(i));
      }
      params.cs = cfg.cs;
      params.ch = cfg.ch;
      params.buildBvTree = true;
      const made = keep(Raw.DetourNavMeshBuilder.createNavMeshData(params));
      if (!made.success) return { error: 'navigation mesh: too many polygons for one tile' };
      const nav = new M.NavMesh();
      if (!nav.initSolo(made.navMeshData)) {
        nav.destroy();
        return { error: 'navigation mesh: Detour refused the baked data' };
      }
      const query = new M.NavMeshQuery();
      if (statusFailed(query.init(nav, 2048))) {
        query.destroy();
        nav.destroy();
        return { error: 'navigation mesh: could not make its query' };
      }
      const filter = new M.dtQueryFilter();
      filter.setIncludeFlags(kWalkFlag);
      const id = nextId++;
      meshes.set(id, { nav, query, filter });
      return {
        id,
        polygons: npolys,
        bmin: [0, 1, 2].map((i) => pmesh.get_bmin(i)),
        bmax: [0, 1, 2].map((i) => pmesh.get_bmax(i)),
      };
    } finally {
      free();
    }
  } finally {
    for (const o of held) Raw.destroy(o);
  }
}

// The polygon under p (within the search box) and the nearest point on it; ref 0 when none.
function nearest(m, p) {
  const ref = new M.UnsignedIntRef(), at = new M.Vec3(), over = new M.BoolRef();
  m.query.findNearestPoly(p, kSearchBox, m.filter, ref, at, over);
  const found = { ref: ref.value, point: point(at) };
  Raw.destroy(ref); Raw.destroy(at); Raw.destroy(over);
  return found;
}

function closestOnPoly(m, poly, p) {
  const at = new M.Vec3(), over = new M.BoolRef();
  m.query.closestPointOnPoly(poly, p, at, over);
  const q = point(at);
  Raw.destroy(at); Raw.destroy(over);
  return q;
}

function polygonPath(m, from, to, start, end) {
  const path = new M.UnsignedIntArray();
  path.resize(kMaxPath);
  m.query.findPath(from, to, start, end, m.filter, path, kMaxPath);
  const polys = Array.from(view(path, Uint32Array, () => M.HEAPU32));
  Raw.destroy(path);
  return polys;
}

// Corners of the string-pulled path through polys, with Detour's flags.
function straightPath(m, start, end, polys, max) {
  const path = new M.UnsignedIntArray();
  path.resize(polys.length);
  view(path, Uint32Array, () => M.HEAPU32).set(polys);
  const corners = new M.FloatArray(), flags = new M.UnsignedCharArray(), refs = new M.UnsignedIntArray();
  corners.resize(max * 3); flags.resize(max); refs.resize(max);
  const count = new M.IntRef();
  m.query.findStraightPath(start, end, path, corners, flags, refs, count, max, 0);
  const out = [];
  for (let i = 0; i < count.value; ++i)
    out.push({ p: [corners.get(3 * i), corners.get(3 * i + 1), corners.get(3 * i + 2)], flags: flags.get(i) });
  for (const o of [path, corners, flags, refs, count]) Raw.destroy(o);
  return out;
}

function findPath(m, a, b) {
  const sa = nearest(m, a), sb = nearest(m, b);
  if (!sa.ref || !sb.ref) return null;
  const polys = polygonPath(m, sa.ref, sb.ref, sa.point, sb.point);
  if (polys.length === 0) return null;
  const end = polys[polys.length - 1] !== sb.ref ? closestOnPoly(m, polys[polys.length - 1], sb.point) : sb.point;
  const corners = straightPath(m, sa.point, end, polys, kMaxPath);
  return corners.length ? corners.map((c) => c.p) : null;
}

// Detour's path corridor: the polygons from the agent's to the target's, kept as it moves.
class Corridor {
  constructor(m) { this.m = m; this.path = []; this.pos = [0, 0, 0]; this.target = [0, 0, 0]; }
  reset(ref, p) { this.path = [ref]; this.pos = p.slice(); this.target = p.slice(); }
  set(target, polys) { this.target = target.slice(); this.path = polys.slice(0, kMaxPath); }
  corners(max) {
    let c = straightPath(this.m, this.pos, this.target, this.path, max);
    // Corners the agent already stands on are passed; nothing after an off-mesh link is shown.
    while (c.length && !(c[0].flags & M.DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
      const dx = c[0].p[0] - this.pos[0], dz = c[0].p[2] - this.pos[2];
      if (dx * dx + dz * dz > kMinTargetDistance * kMinTargetDistance) break;
      c = c.slice(1);
    }
    const link = c.findIndex((k) => k.flags & M.DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    if (link >= 0) c = c.slice(0, link + 1);
    return c;
  }
  move(wanted) {
    const at = new M.Vec3(), visited = new M.UnsignedIntArray();
    visited.resize(kMaxVisited);
    this.m.query.moveAlongSurface(this.path[0], this.pos, wanted, this.m.filter, at, visited, kMaxVisited);
    const result = point(at);
    const seen = Array.from(view(visited, Uint32Array, () => M.HEAPU32));
    Raw.destroy(at); Raw.destroy(visited);
    this.mergeStartMoved(seen);
    // Kept on top of the mesh.
    const h = new M.FloatRef();
    h.value = this.pos[1];
    this.m.query.getPolyHeight(this.path[0], result, h);
    result[1] = h.value;
    Raw.destroy(h);
    this.pos = result;
  }
  // The polygons walked through replace the corridor's start up to the furthest one they share.
  mergeStartMoved(visited) {
    let furthestPath = -1, furthestVisited = -1;
    for (let i = this.path.length - 1; i >= 0 && furthestPath < 0; --i)
      for (let j = visited.length - 1; j >= 0; --j)
        if (this.path[i] === visited[j]) { furthestPath = i; furthestVisited = j; }
    if (furthestPath < 0) return;
    const start = [];
    for (let i = visited.length - 1; i >= furthestVisited; --i) start.push(visited[i]);
    const rest = this.path.slice(Math.min(furthestPath + 1, this.path.length));
    this.path = start.concat(rest).slice(0, kMaxPath);
  }
}

const api = {
  bake,
  dropMesh(id) {
    const m = meshes.get(id);
    if (!m) return;
    meshes.delete(id);
    m.query.destroy();
    m.nav.destroy();
    Raw.destroy(m.filter);
  },
  nearest(id, p) {
    const found = nearest(meshes.get(id), p);
    return found.ref ? found.point : null;
  },
  findPath(id, a, b) { return findPath(meshes.get(id), a, b); },
  newCorridor(meshId) {
    const id = nextId++;
    corridors.set(id, new Corridor(meshes.get(meshId)));
    return id;
  },
  dropCorridor(id) { corridors.delete(id); },
  reset(id, p) {
    const c = corridors.get(id);
    const found = nearest(c.m, p);
    if (found.ref) c.reset(found.ref, found.point);
    return !!found.ref;
  },
  setTarget(id, t) {
    const c = corridors.get(id);
    const found = nearest(c.m, t);
    const polys = found.ref ? polygonPath(c.m, c.path[0], found.ref, c.pos, found.point) : [];
    if (polys.length === 0) {
      c.reset(c.path[0], c.pos);  // nowhere to go: stand where it is
      return false;
    }
    // When the target is out of reach the path ends at the nearest reachable point.
    const end = polys[polys.length - 1] !== found.ref ? closestOnPoly(c.m, polys[polys.length - 1], found.point) : found.point;
    c.set(end, polys);
    return true;
  },
  corners(id, max) {
    const c = corridors.get(id).corners(max);
    return { points: c.map((k) => k.p), atEnd: c.length > 0 && !!(c[c.length - 1].flags & M.DT_STRAIGHTPATH_END) };
  },
  move(id, p) { const c = corridors.get(id); c.move(p); return c.pos; },
  position(id) { return corridors.get(id).pos; },
};

// The game waits for this before it starts (index.html holds its start until ptNavReady).
export const ready = init().then(() => {
  M = Raw.Module;
  window.ptNav = api;
});
