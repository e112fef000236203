/*
 * Turns walkable sources and obstacles into a tiled Detour mesh, and on later builds redoes just
 * the tiles a change touches. Build compares the sorted sources with the last build's, grows
 * obstacles into carves and picks tiles. Staging then voxelises ground through Recast and
 * polygonises it with the carves cut out, on several threads if asked. Results wait in the shared
 * buffers until Commit puts them into the mesh and records the sources, carves and settings for
 * the next comparison. The steps must run in that order, since each reads what the one before left
 * in the buffers.
 */
#include "runtime/navigation/detail/tiled_nav_mesh_builder.hpp"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <glm/common.hpp>
#include <thread>

#include "runtime/navigation/detail/convex_hull.hpp"
#include "runtime/navigation/detail/navigation_heap.hpp"

namespace rt::detail {

namespace {

// 12 tile bits and 10 polygon bits leave Detour's 32-bit references 10 salt
// bits, the least it accepts.
constexpr int kMaxTiles = 1 << 12;
constexpr int kMaxPolysPerTile = 1 << 10;
// Detour's default query filter passes a polygon only if it has some flag set, so a polygon left
// at zero could not be walked on.
constexpr unsigned short kWalkFlag = 1;

// Recast objects must go back through their own rcFree functions; owning them this way lets every
// early return in the build steps release them.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* hf) const { rcFreeHeightField(hf); }
};
struct ContourDeleter {
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* m) const { rcFreePolyMesh(m); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* d) const { rcFreePolyMeshDetail(d); }
};

// Compares closed rectangles on the ground plane, so ones that merely share an edge overlap. The
// height at index 1 is ignored.
bool Overlaps(const float* bmin, const float* bmax, float minX, float minZ, float maxX, float maxZ) {
    return bmin[0] <= maxX && bmax[0] >= minX && bmin[2] <= maxZ && bmax[2] >= minZ;
}

std::string TooManyTiles() {
    return "the ground needs more than " + std::to_string(kMaxTiles) + " tiles at this cellSize and tileSize";
}

std::string TileName(int tx, int tz) {
    return "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
}

}  // namespace

// Tile data comes from dtCreateNavMeshData, which uses Detour's allocator, so it must be freed
// there too, unless the mesh has taken it over in Commit.
void TiledNavMeshBuilder::DataDeleter::operator()(unsigned char* data) const { dtFree(data); }

TiledNavMeshBuilder::TiledNavMeshBuilder() { UseNavigationHeap(); }
TiledNavMeshBuilder::~TiledNavMeshBuilder() = default;

// Packs tx into the high half and tz into the low half. The casts through uint32_t stop a negative
// tz from spreading its sign over tx: (1, -1) becomes 0x00000001ffffffff. Distinct tiles get
// distinct keys.
int64_t TiledNavMeshBuilder::Key(int tx, int tz) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) |
                                static_cast<uint32_t>(tz));
}

// Undoes Key. Each half goes back through int32_t to regain its sign, so a low half of 0xffffffff
// reads as -1.
void TiledNavMeshBuilder::Unkey(int64_t key, int& tx, int& tz) {
    tx = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key) >> 32));
    tz = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key) & 0xffffffffu));
}

// Checks the settings before any division by them in GridFor. The comparisons are written as !(x
// >= limit) so that a NaN, which fails every comparison, is rejected too.
bool TiledNavMeshBuilder::Validate(const NavMeshBuildSettings& s, std::string& error) {
    auto fail = [&](const char* what) {
        error = what;
        return false;
    };
    if (!(s.cellSize >= 0.01f)) return fail("cellSize must be at least 0.01");
    if (!(s.cellHeight >= 0.01f)) return fail("cellHeight must be at least 0.01");
    if (!(s.agentRadius >= 0)) return fail("agentRadius must not be negative");
    if (!(s.agentHeight > 0)) return fail("agentHeight must be positive");
    if (!(s.agentClimb >= 0)) return fail("agentClimb must not be negative");
    if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return fail("maxSlope must be in [0, 90)");
    if (s.tileSize < 8 || s.tileSize > 1024) return fail("tileSize must be in [8, 1024]");
    if (!(s.minRegionArea >= 0)) return fail("minRegionArea must not be negative");
    // Limits the agent's size in voxels: with a cellHeight of 0.01, an agentHeight of 2 is about
    // 200 cells and passes, while 3 is about 300 and fails.
    if (s.agentHeight / s.cellHeight > 250 || s.agentClimb / s.cellHeight > 250)
        return fail("cellHeight is too small for the agent");
    return true;
}

// Converts world units to cells, rounding against the agent: height and radius up, climb down.
// With cellSize 0.25, agentRadius 0.6 and tileSize 64, the radius is ceil(2.4) = 3 cells, the
// border 6, the voxelised side 64 + 12 = 76 cells and the tile 16 units wide.
TiledNavMeshBuilder::Grid TiledNavMeshBuilder::GridFor(const NavMeshBuildSettings& s) {
    Grid g;
    g.cs = s.cellSize;
    g.ch = s.cellHeight;
    // Recast needs at least three cells of headroom.
    g.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
    // Rounded down so that the agent is never credited with a step higher than it can climb: 0.5
    // over cells of 0.2 gives 2 cells, not 3.
    g.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    g.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    g.tileSize = s.tileSize;
    // Erosion and region building look this far past the tile's edge.
    g.border = g.walkableRadius + 3;
    g.cells = g.tileSize + 2 * g.border;
    g.tileWidth = static_cast<float>(g.tileSize) * g.cs;
    // Twelve world units expressed in cells, 48 at a cellSize of 0.25.
    g.maxEdgeLen = static_cast<int>(12.0f / g.cs);
    // An area, hence divided by the square of the cell size: 2 square units at a cellSize of 0.25
    // are 2 / 0.0625 = 32 cells.
    g.minRegionArea = static_cast<int>(s.minRegionArea / (g.cs * g.cs));
    g.detailSampleDist = g.cs * 6.0f;
    g.detailSampleMaxError = g.ch;
    return g;
}

// Reserves three floats for each point that the largest footprint can grow into, so that filling
// the carve later need not reallocate.
void TiledNavMeshBuilder::ReadyCarve(Carve& c) {
    c.verts.reserve(3 * kGrowSides * NavMeshSourceGeometry::kMaxVertices);
}

// Grows the obstacle's footprint by the agent radius and records its bounds and height range. The
// growing is needed because erosion in Voxelise happens before any carve is applied, and so keeps
// agents away from the edges of the ground but not from obstacles.
void TiledNavMeshBuilder::CarveFor(const NavMeshBuildSettings& s, const NavMeshSourceGeometry& geometry,
                                   Carve& c) {
    ReadyCarve(c);
    std::vector<glm::vec2>& outline = buffers_.outline;
    GrowConvexHull(geometry.footprint, s.agentRadius, buffers_.swept, outline);
    c.verts.clear();
    // The bounds start inside out. If the outline comes back empty they stay so, and the carve
    // then overlaps no tile.
    c.minX = c.minZ = 1e30f;
    c.maxX = c.maxZ = -1e30f;
    for (const glm::vec2& p : outline) {
        // The footprint is two-dimensional: its y is the world's z. The height written here is a
        // placeholder, as hmin and hmax set the vertical extent.
        c.verts.insert(c.verts.end(), {p.x, 0.0f, p.y});
        c.minX = std::min(c.minX, p.x);
        c.maxX = std::max(c.maxX, p.x);
        c.minZ = std::min(c.minZ, p.y);
        c.maxZ = std::max(c.maxZ, p.y);
    }
    // Ground closer below the obstacle than an agent is tall is blocked too.
    c.hmin = geometry.boundsMin.y - s.agentHeight;
    c.hmax = geometry.boundsMax.y;
}

// Counts the tiles whose bordered area meets the rectangle, without listing them. With tiles 16
// wide and a border of 1.5, x from 0 to 20 covers columns floor(-1.5 / 16) = -1 to floor(21.5 /
// 16) = 1, three in all. The arithmetic is in double so that huge bounds give a huge count rather
// than an int overflow, which lets ChooseTiles refuse them before TilesTouching runs.
int64_t TiledNavMeshBuilder::CountTilesTouching(const Grid& g, float minX, float minZ, float maxX,
                                                float maxZ) {
    const float b = static_cast<float>(g.border) * g.cs;
    const double x0 = std::floor((minX - b) / g.tileWidth), x1 = std::floor((maxX + b) / g.tileWidth);
    const double z0 = std::floor((minZ - b) / g.tileWidth), z1 = std::floor((maxZ + b) / g.tileWidth);
    return static_cast<int64_t>((x1 - x0 + 1) * (z1 - z0 + 1));
}

// Appends the keys of the same range that CountTilesTouching counts. The border widens it because
// a tile also voxelises a strip of its neighbours, so a change there can alter its polygons.
// Repeated calls may append a key twice; ChooseTiles removes the duplicates.
void TiledNavMeshBuilder::TilesTouching(const Grid& g, float minX, float minZ, float maxX, float maxZ,
                                        std::vector<int64_t>& out) {
    const float b = static_cast<float>(g.border) * g.cs;
    const int x0 = static_cast<int>(std::floor((minX - b) / g.tileWidth));
    const int x1 = static_cast<int>(std::floor((maxX + b) / g.tileWidth));
    const int z0 = static_cast<int>(std::floor((minZ - b) / g.tileWidth));
    const int z1 = static_cast<int>(std::floor((maxZ + b) / g.tileWidth));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) out.push_back(Key(x, z));
}

// Gives the tile's rectangle with its border: tile 1 with a width of 16 and a border of 1.5 spans
// 14.5 to 33.5. The heights are only zeroed here, and Voxelise sets them from the ground it finds.
void TiledNavMeshBuilder::TileBounds(const Grid& g, int64_t key, float* bmin, float* bmax) {
    int tx = 0, tz = 0;
    Unkey(key, tx, tz);
    const float b = static_cast<float>(g.border) * g.cs;
    bmin[0] = static_cast<float>(tx) * g.tileWidth - b;
    bmin[2] = static_cast<float>(tz) * g.tileWidth - b;
    bmax[0] = static_cast<float>(tx + 1) * g.tileWidth + b;
    bmax[2] = static_cast<float>(tz + 1) * g.tileWidth + b;
    bmin[1] = bmax[1] = 0;
}

// A cheap test that spares a tile the whole voxel pass. It may answer true for a tile that ends up
// empty, but false has to be certain, because Voxelise then leaves the tile without ground.
bool TiledNavMeshBuilder::CanHavePolygons(const Grid& g, const float* bmin, const float* bmax,
                                          const std::vector<const NavMeshSourceGeometry*>& ground) {
    // Polygons come from the tile's own cells, never its border: ground that
    // stays a cell clear of them adds none.
    const float b = static_cast<float>(g.border) * g.cs;
    const float coreMinX = bmin[0] + b, coreMaxX = bmax[0] - b;
    const float coreMinZ = bmin[2] + b, coreMaxZ = bmax[2] - b;
    bool reachesCore = false;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const NavMeshSourceGeometry* geometry : ground) {
        // One piece of ground near the core is enough, whereas lo and hi gather the bounds of all
        // of it for the test below.
        reachesCore = reachesCore ||
                      (geometry->boundsMin.x <= coreMaxX + g.cs && geometry->boundsMax.x >= coreMinX - g.cs &&
                       geometry->boundsMin.z <= coreMaxZ + g.cs && geometry->boundsMax.z >= coreMinZ - g.cs);
        lo = glm::min(lo, geometry->boundsMin);
        hi = glm::max(hi, geometry->boundsMax);
    }
    if (!reachesCore) return false;
    // Erosion clears every walkable cell nearer than the agent radius to a
    // cell without ground. If all the ground ends inside the tile's own cells
    // less than that (two cells spared for rounding) from one of its edges,
    // the column or row just short of where it ends is empty, and every cell of
    // the tile with ground lies nearer to it than the radius.
    if (g.walkableRadius <= 2) return true;
    // With a radius of 5 cells of 0.25, thin is 3 * 0.25 = 0.75. If the core ends at x = 16 and
    // the leftmost ground starts at 15.5, just 0.5 of the core has ground, and erosion would clear
    // it.
    const float thin = static_cast<float>(g.walkableRadius - 2) * g.cs;
    return !(coreMaxX - lo.x < thin || hi.x - coreMinX < thin || coreMaxZ - lo.z < thin ||
             hi.z - coreMinZ < thin);
}

bool TiledNavMeshBuilder::Voxelise(const Grid& g, const NavMeshBuildSettings& s, int64_t key,
                                   const std::vector<const NavMeshSourceGeometry*>& ground, Scratch& scratch,
                                   Tile& out, std::string& error) {
    float bmin[3], bmax[3];
    TileBounds(g, key, bmin, bmax);
    rcContext* context = &scratch.context;
    std::vector<const NavMeshSourceGeometry*>& here = scratch.tileGround;
    here.clear();
    float ymin = 1e30f, ymax = -1e30f;
    for (const NavMeshSourceGeometry* geometry : ground) {
        if (!Overlaps(bmin, bmax, geometry->boundsMin.x, geometry->boundsMin.z, geometry->boundsMax.x,
                      geometry->boundsMax.z))
            continue;
        here.push_back(geometry);
        ymin = std::min(ymin, geometry->boundsMin.y);
        ymax = std::max(ymax, geometry->boundsMax.y);
    }
    // Reset before the early returns, so that a tile whose ground has gone comes out empty and
    // later replaces the kept one.
    out = Tile{};
    if (here.empty()) return true;
    if (!CanHavePolygons(g, bmin, bmax, here)) return true;
    // One vertical grid for every tile, so neighbours' edges meet at the same
    // heights. Voxel tops round up; lifting the grid a hair keeps ground at a
    // multiple of cellHeight from rounding up a whole cell on float noise.
    bmin[1] = std::floor(ymin / g.ch) * g.ch - g.ch + g.ch * 1e-3f;
    // One spare cell above the highest ground. With a cellHeight of 0.25 and ground from 1.1 to
    // 2.0, the grid runs from 0.75025 to 2.25.
    bmax[1] = ymax + g.ch;
    // Recast stores span heights in a few bits and clamps what does not fit, which would flatten
    // high ground without a word, so the build fails here instead.
    if ((bmax[1] - bmin[1]) / g.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        int tx = 0, tz = 0;
        Unkey(key, tx, tz);
        error = "the ground of " + TileName(tx, tz) + " spans too many cells of cellHeight";
        return false;
    }

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(context, *solid, g.cells, g.cells, bmin, bmax, g.cs, g.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    std::vector<unsigned char>& areas = scratch.areas;
    for (const NavMeshSourceGeometry* geometry : here) {
        const int nv = static_cast<int>(geometry->vertices.size());
        const int nt = static_cast<int>(geometry->triangles.size() / 3);
        // Recast reads the vertices as a flat run of floats, three to a glm::vec3. Taking front()
        // requires a walkable source to have at least one vertex.
        const float* verts = &geometry->vertices.front().x;
        // Cleared for each source, because marking sets the triangles that are flat enough and
        // leaves the others as they are. Steep triangles are still rasterised, as surface that
        // cannot be walked on.
        areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(context, s.maxSlope, verts, nv, geometry->triangles.data(), nt, areas.data());
        if (!rcRasterizeTriangles(context, verts, nv, geometry->triangles.data(), areas.data(), nt, *solid,
                                  g.walkableClimb)) {
            error = "could not voxelise the ground";
            return false;
        }
    }
    // The order matters: this filter can make low obstacles within climbing height walkable again,
    // while the two after it only take spans away, at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(context, g.walkableClimb, *solid);
    rcFilterLedgeSpans(context, g.walkableHeight, g.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(context, g.walkableHeight, *solid);

    // The compact field holds just the spans still walkable after the filters, possibly none.
    // Erosion then pulls the walkable area back from its edges by the agent radius.
    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(context, g.walkableHeight, g.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(context, g.walkableRadius, *compact)) {
        error = "could not build the walkable voxels";
        return false;
    }
    // Polygonise overwrites the areas in the field with its carves. This untouched copy lets a
    // later build apply different carves without voxelising again.
    out.areas.assign(compact->areas, compact->areas + compact->spanCount);
    out.ground = std::move(compact);
    return true;
}

// Cuts the carves out of a voxelised tile and turns what remains into Detour tile data. Success
// with no data means that nothing walkable is left, which is a valid result for a tile covered by
// obstacles.
bool TiledNavMeshBuilder::Polygonise(const Grid& g, const NavMeshBuildSettings& s, int64_t key,
                                     const Tile& tile, const std::vector<Carve>& carves, Scratch& scratch,
                                     Staged& out, std::string& error) {
    rcContext* context = &scratch.context;
    int tx = 0, tz = 0;
    Unkey(key, tx, tz);
    // The tile is const but the field behind its pointer is not: areas and regions are rewritten
    // here. Two threads must therefore never polygonise the same tile.
    rcCompactHeightfield& chf = *tile.ground;
    if (chf.spanCount == 0) return true;
    // Starts from the eroded areas as Voxelise left them; without this, obstacles from an earlier
    // build would stay cut out after they had moved away.
    std::memcpy(chf.areas, tile.areas.data(), tile.areas.size());
    for (const Carve& c : carves) {
        // The field's bounds include the border, so an obstacle just outside the tile is cut here
        // as well as in the neighbour, and the two agree along their shared edge.
        if (!Overlaps(chf.bmin, chf.bmax, c.minX, c.minZ, c.maxX, c.maxZ)) continue;
        rcMarkConvexPolyArea(context, c.verts.data(), static_cast<int>(c.verts.size() / 3), c.hmin, c.hmax,
                             RC_NULL_AREA, chf);
    }
    auto fail = [&](const char* what) {
        error = std::string(what) + " in " + TileName(tx, tz);
        return false;
    };
    // Regions smaller than minRegionArea may be dropped, and border cells yield no polygons, so
    // the contour and polygon counts below can be zero without an error.
    if (!rcBuildLayerRegions(context, chf, g.border, g.minRegionArea)) return fail("could not build regions");
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(context, chf, g.maxError, g.maxEdgeLen, *contours))
        return fail("could not trace contours");
    if (contours->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(context, *contours, DT_VERTS_PER_POLYGON, *polys))
        return fail("could not build polygons");
    if (polys->npolys == 0) return true;
    // The mesh is created with this many polygons per tile, and its references have no bits for
    // more.
    if (polys->npolys > kMaxPolysPerTile) return fail("too many polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(context, *polys, chf, g.detailSampleDist, g.detailSampleMaxError, *detail))
        return fail("could not build the height detail");
    // All ground counts alike: each polygon gets the same area type and the same flag, replacing
    // the area values Recast carried over.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->areas[i] = 0;
        polys->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the optional inputs, such as off-mesh connections, absent.
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts in Grid. Detour keeps them in the
    // tile header, where NavMeshQuery::NearestUnder reads the climb.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    // Detour calls the second tile axis y, but it runs along the world's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off the polygon mesh's bounds, so these are the bounds
    // of the tile proper and neighbours meet edge to edge.
    std::memcpy(params.bmin, polys->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, polys->bmax, sizeof(params.bmax));
    params.cs = g.cs;
    params.ch = g.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("could not build the tile data");
    // From here the staged tile owns the block, and frees it if the build fails before Commit.
    out.data.reset(data);
    out.dataSize = size;
    return true;
}

// Computes one tile's new data and whether it differs from the last build's. It reads tiles_
// without changing the map and puts its results in st, which is what lets workers run it side by
// side on different tiles.
void TiledNavMeshBuilder::Stage(const Grid& g, const NavMeshBuildSettings& s, bool full,
                                const std::vector<const NavMeshSourceGeometry*>& ground,
                                const std::vector<Carve>& carves, Scratch& scratch, Staged& st) const {
    const auto kept = tiles_.find(st.key);
    // Polygonising a kept tile carves its own ground's areas; no other tile shares them.
    const Tile* tile = st.revoxelised ? &st.tile : &kept->second;
    // A tile that is not revoxelised must already be in tiles_, as its kept voxels are used;
    // ChooseTiles skips keys for which that does not hold.
    if (st.revoxelised) {
        st.failed = !Voxelise(g, s, st.key, ground, scratch, st.tile, st.error);
        if (st.failed) return;
        st.rasterized = true;
    }
    if (tile->ground) {
        st.failed = !Polygonise(g, s, st.key, *tile, carves, scratch, st, st.error);
        if (st.failed) return;
        st.rebuilt = true;
    }
    // A full build has nothing to compare with and replaces every staged tile. Otherwise equal
    // bytes mean that the tile can stay in the mesh, which keeps polygon references into it valid.
    const std::vector<unsigned char>* before = (kept != tiles_.end() && !full) ? &kept->second.data : nullptr;
    const bool same =
        before == nullptr
            ? st.dataSize == 0
            : static_cast<int>(before->size()) == st.dataSize &&
                  (st.dataSize == 0 || std::memcmp(before->data(), st.data.get(), before->size()) == 0);
    st.changed = full || !same;
}

// Stages the chosen tiles on the calling thread and up to threads - 1 helpers. It needs threads to
// be at least 1 and one entry in scratch_ per worker, both of which Build sees to.
void TiledNavMeshBuilder::StageAll(const Grid& g, const NavMeshBuildSettings& s, bool full,
                                   const std::vector<const NavMeshSourceGeometry*>& ground,
                                   const std::vector<Carve>& carves, int threads) {
    std::vector<Staged>& staged = buffers_.staged;
    // No more helpers than tiles beyond the caller's own: 4 threads and 3 tiles give min(3, 2) =
    // 2, and no tiles give 0.
    const size_t helpers =
        std::min(static_cast<size_t>(threads) - 1, staged.size() > 0 ? staged.size() - 1 : 0);
    if (helpers == 0) {
        for (Staged& st : staged) {
            Stage(g, s, full, ground, carves, *scratch_[0], st);
            if (st.failed) return;
        }
        return;
    }
    // Tiles are handed out in order and none is given up once taken, so every
    // tile before the first failure is staged, as it would be one by one.
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    // An exception leaving a thread's function would end the process, so each worker stores its
    // own in a separate slot, to be rethrown on the calling thread.
    std::vector<std::exception_ptr> thrown(helpers + 1);
    auto work = [&](size_t worker) {
        try {
            // The stop flag is read before a tile is claimed, and fetch_add gives each index to
            // one worker only. A worker that has claimed a tile finishes it even if stop is set
            // meanwhile.
            for (size_t i = 0; !stop.load() && (i = next.fetch_add(1)) < staged.size();) {
                Stage(g, s, full, ground, carves, *scratch_[worker], staged[i]);
                if (staged[i].failed) stop = true;
            }
        } catch (...) {
            thrown[worker] = std::current_exception();
            stop = true;
        }
    };
    {
        // The inner scope matters: leaving it joins the helpers, so staged and thrown are complete
        // when they are read afterwards.
        std::vector<std::jthread> pool;
        pool.reserve(helpers);
        for (size_t h = 1; h <= helpers; ++h) pool.emplace_back(work, h);
        work(0);
    }
    for (const std::exception_ptr& e : thrown) {
        if (e) std::rethrow_exception(e);
    }
}

// Runs the steps in order and stops at the first that fails, with the reason in error and the last
// build's mesh still in place. The caller's sources are sorted here, and after a success they hold
// the previous build's list, because Commit swaps the two.
bool TiledNavMeshBuilder::Build(const NavMeshBuildSettings& settings,
                                std::vector<NavMeshBuildSource>& sources, bool fromScratch,
                                NavMeshBuildReport& report, std::string& error, int threads) {
    report = NavMeshBuildReport{};
    if (!Validate(settings, error)) return false;
    // DiffSources walks the old and new lists together and needs both in this order. std::less
    // orders unrelated pointers consistently, which a plain < does not promise.
    std::sort(sources.begin(), sources.end(), [](const NavMeshBuildSource& a, const NavMeshBuildSource& b) {
        return std::less<const void*>()(a.id, b.id);
    });
    const Grid g = GridFor(settings);
    // The tile size and vertical grid come from the settings, so tiles built with different ones
    // cannot share a mesh.
    const bool newMesh = !mesh_ || !(settings == settings_);
    const bool full = fromScratch || newMesh;
    threads = std::max(1, threads);
    while (scratch_.size() < static_cast<size_t>(threads)) scratch_.push_back(std::make_unique<Scratch>());
    // Sized ahead for the case where all sources lie on one tile, so that workers do not grow the
    // list while voxelising.
    for (const std::unique_ptr<Scratch>& scratch : scratch_) scratch->tileGround.reserve(sources.size());

    DiffSources(sources);
    if (!PrepareCarves(settings, sources, full, error)) return false;
    if (!ChooseTiles(g, sources, full, error)) return false;
    if (!StageTiles(g, settings, full, threads, report, error)) return false;
    return Commit(g, settings, newMesh, full, sources, report, error);
}

// Matches sources by id with the last build's. For old ids A, B, D and new ids B, C, D, previous
// becomes 1, -1, 2 and stillThere 0, 1, 1: A was removed, C is new, and B and D are unchanged if
// their geometry is equal.
void TiledNavMeshBuilder::DiffSources(const std::vector<NavMeshBuildSource>& sources) {
    BuildBuffers& b = buffers_;
    b.previous.assign(sources.size(), -1);
    b.unchanged.assign(sources.size(), 0);
    b.stillThere.assign(sources_.size(), 0);
    // Both lists are sorted by id: walk them side by side.
    size_t i = 0, j = 0;
    std::less<const void*> before;
    while (i < sources_.size() && j < sources.size()) {
        if (before(sources_[i].id, sources[j].id)) {
            ++i;
        } else if (before(sources[j].id, sources_[i].id)) {
            ++j;
        } else {
            b.previous[j] = static_cast<int>(i);
            b.stillThere[i] = 1;
            b.unchanged[j] = sources_[i].geometry == sources[j].geometry ? 1 : 0;
            ++i;
            ++j;
        }
    }
    // Where each of the last build's obstacles keeps its carve.
    b.carveOfPrevious.assign(sources_.size(), -1);
    // Carves are stored without gaps in source order, so counting the sources that are not
    // walkable gives each its index: obstacle, ground, obstacle yields 0, -1, 1.
    int n = 0;
    for (size_t k = 0; k < sources_.size(); ++k) {
        if (sources_[k].geometry.kind != NavMeshSourceKind::Walkable) b.carveOfPrevious[k] = n++;
    }
}

// Splits the sources into ground and carves, and gives each obstacle its grown outline, copied
// from the last build where possible. It needs DiffSources to have run on the same list.
bool TiledNavMeshBuilder::PrepareCarves(const NavMeshBuildSettings& settings,
                                        const std::vector<NavMeshBuildSource>& sources, bool full,
                                        std::string& error) {
    BuildBuffers& b = buffers_;
    std::vector<Carve>& carves = b.carves;
    // Each source is ground or a carve; a carve is in use (this build's or the
    // last one's) or spare.
    b.ground.clear();
    b.ground.reserve(sources.size());
    b.carveOf.reserve(sources.size());
    // Covers the carves of both builds, the spares and one per source, so moving carves between
    // the lists below does not reallocate either of them.
    const size_t carveRoom = carves_.size() + carves.size() + b.spareCarves.size() + sources.size();
    carves.reserve(carveRoom);
    b.spareCarves.reserve(carveRoom);
    // Made ahead with their buffers, so an obstacle that appears later finds one ready.
    while (carves.size() + b.spareCarves.size() < sources.size()) ReadyCarve(b.spareCarves.emplace_back());
    // Carving scratch sized for the largest footprint, so that no obstacle grows it later.
    constexpr std::size_t kMaxSwept = kGrowSides * NavMeshSourceGeometry::kMaxVertices;
    b.swept.reserve(kMaxSwept);
    b.outline.reserve(HullCapacity(kMaxSwept));
    b.carveOf.assign(sources.size(), -1);
    size_t carveCount = 0;
    for (size_t j = 0; j < sources.size(); ++j) {
        const NavMeshBuildSource& s = sources[j];
        if (s.geometry.kind == NavMeshSourceKind::Walkable) {
            b.ground.push_back(&s.geometry);
            continue;
        }
        if (carveCount == carves.size()) {
            if (b.spareCarves.empty()) {
                carves.emplace_back();
            } else {
                carves.push_back(std::move(b.spareCarves.back()));
                b.spareCarves.pop_back();
            }
        }
        b.carveOf[j] = static_cast<int>(carveCount);
        Carve& c = carves[carveCount++];
        // A carve depends on nothing but the obstacle and the settings, which
        // an incremental build shares with the last one.
        if (!full && b.unchanged[j]) {
            // Copied rather than moved: ChooseTiles still reads carves_ to find where obstacles
            // were, and a build that fails later must leave it whole.
            c = carves_[static_cast<size_t>(b.carveOfPrevious[static_cast<size_t>(b.previous[j])])];
        } else {
            CarveFor(settings, s.geometry, c);
        }
    }
    // Carves out of use keep their buffers for obstacles that come back.
    while (carves.size() > carveCount) {
        b.spareCarves.push_back(std::move(carves.back()));
        carves.pop_back();
    }
    // Obstacles alone cannot make a mesh. Failing here leaves the mesh of the last build as it
    // was.
    if (b.ground.empty()) {
        error = "no walkable geometry to build from";
        return false;
    }
    return true;
}

// Fills two sorted key lists: tiles whose ground may have changed, to voxelise and polygonise, and
// a wider one that adds tiles where just a carve changed. From these it sets up the entries to
// stage.
bool TiledNavMeshBuilder::ChooseTiles(const Grid& g, const std::vector<NavMeshBuildSource>& sources,
                                      bool full, std::string& error) {
    BuildBuffers& b = buffers_;
    // Every tile with ground after this build lies within the ground's bounds.
    glm::vec3 groundMin = b.ground.front()->boundsMin, groundMax = b.ground.front()->boundsMax;
    for (const NavMeshSourceGeometry* geometry : b.ground) {
        groundMin = glm::min(groundMin, geometry->boundsMin);
        groundMax = glm::max(groundMax, geometry->boundsMax);
    }
    std::vector<int64_t>& revoxelise = b.revoxelise;
    std::vector<int64_t>& repolygonise = b.repolygonise;
    revoxelise.clear();
    repolygonise.clear();
    // Every source is touched at most twice (where it was and where it is),
    // each time over at most the tiles of the ground's bounds; the tiles staged
    // are among those.
    const auto groundTiles = static_cast<size_t>(std::clamp<int64_t>(
        CountTilesTouching(g, groundMin.x, groundMin.z, groundMax.x, groundMax.z), 1, kMaxTiles));
    const size_t touches = sources_.size() + sources.size();
    revoxelise.reserve(touches * groundTiles);
    repolygonise.reserve((touches + 1) * groundTiles);
    b.staged.reserve(groundTiles);
    auto touchGround = [&](const NavMeshSourceGeometry& geometry) {
        TilesTouching(g, geometry.boundsMin.x, geometry.boundsMin.z, geometry.boundsMax.x,
                      geometry.boundsMax.z, revoxelise);
    };
    // Clipped to the ground's bounds, so an obstacle off the ground touches nothing and a huge one
    // cannot list more tiles than the ground has.
    auto touchCarve = [&](const Carve& c) {
        const float minX = std::max(c.minX, groundMin.x), maxX = std::min(c.maxX, groundMax.x);
        const float minZ = std::max(c.minZ, groundMin.z), maxZ = std::min(c.maxZ, groundMax.z);
        if (minX <= maxX && minZ <= maxZ) TilesTouching(g, minX, minZ, maxX, maxZ, repolygonise);
    };
    // Where a source of the last build was, and where one of this build is.
    auto touchPrevious = [&](size_t i) {
        if (sources_[i].geometry.kind == NavMeshSourceKind::Walkable) {
            touchGround(sources_[i].geometry);
        } else {
            touchCarve(carves_[static_cast<size_t>(b.carveOfPrevious[i])]);
        }
    };
    auto touchCurrent = [&](size_t j) {
        if (sources[j].geometry.kind == NavMeshSourceKind::Walkable) {
            touchGround(sources[j].geometry);
        } else {
            touchCarve(b.carves[static_cast<size_t>(b.carveOf[j])]);
        }
    };
    // Checked for each piece before any keys are listed, so that ground far too large for the mesh
    // fails here instead of filling memory.
    for (const NavMeshSourceGeometry* geometry : b.ground) {
        if (CountTilesTouching(g, geometry->boundsMin.x, geometry->boundsMin.z, geometry->boundsMax.x,
                               geometry->boundsMax.z) > kMaxTiles) {
            error = TooManyTiles();
            return false;
        }
    }
    // Carves need no listing in a full build, since every tile that has ground is staged anyway.
    if (full) {
        for (const NavMeshSourceGeometry* geometry : b.ground) touchGround(*geometry);
    } else {
        // Both where a changed source was and where it is now.
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (!b.stillThere[i]) touchPrevious(i);
        }
        for (size_t j = 0; j < sources.size(); ++j) {
            if (b.unchanged[j]) continue;
            // The old place is touched too, so that ground or a cut left behind there disappears,
            // and a source that changed from ground to obstacle is handled as each in turn.
            if (b.previous[j] >= 0) touchPrevious(static_cast<size_t>(b.previous[j]));
            touchCurrent(j);
        }
    }
    auto sortUnique = [](std::vector<int64_t>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    sortUnique(revoxelise);
    // New voxels always need new polygons, so the second list contains the first.
    repolygonise.insert(repolygonise.end(), revoxelise.begin(), revoxelise.end());
    sortUnique(repolygonise);
    // An upper bound, because tiles about to lose their ground still count. With 10 kept tiles and
    // 5 touched keys of which 3 are new, it is 13.
    size_t tileUpperBound = full ? revoxelise.size() : tiles_.size();
    if (!full) {
        for (int64_t key : revoxelise) tileUpperBound += tiles_.count(key) == 0 ? 1 : 0;
    }
    if (tileUpperBound > static_cast<size_t>(kMaxTiles)) {
        error = TooManyTiles();
        return false;
    }
    b.staged.clear();
    b.staged.reserve(repolygonise.size());
    for (int64_t key : repolygonise) {
        const bool revoxelised = std::binary_search(revoxelise.begin(), revoxelise.end(), key);
        if (!revoxelised && tiles_.count(key) == 0) continue;  // no ground there before or now
        Staged& st = b.staged.emplace_back();
        st.key = key;
        st.revoxelised = revoxelised;
    }
    return true;
}

// Stages the tiles and sums up the work in the report. Other threads may have finished tiles past
// the first failure; they are left out, so the counts match those of a single thread.
bool TiledNavMeshBuilder::StageTiles(const Grid& g, const NavMeshBuildSettings& settings, bool full,
                                     int threads, NavMeshBuildReport& report, std::string& error) {
    StageAll(g, settings, full, buffers_.ground, buffers_.carves, threads);
    // As far as tiles were staged in order: up to and including the first failure.
    for (const Staged& st : buffers_.staged) {
        report.tilesRasterized += st.rasterized ? 1 : 0;
        report.tilesRebuilt += st.rebuilt ? 1 : 0;
        if (st.failed) {
            error = st.error;
            return false;
        }
    }
    return true;
}

// Moves the staged results into the mesh and the kept tiles, then makes this build the one that
// the next is compared with.
bool TiledNavMeshBuilder::Commit(const Grid& g, const NavMeshBuildSettings& settings, bool newMesh, bool full,
                                 std::vector<NavMeshBuildSource>& sources, NavMeshBuildReport& report,
                                 std::string& error) {
    BuildBuffers& b = buffers_;
    // The one step left that can fail comes before anything changes.
    if (newMesh) {
        std::unique_ptr<dtNavMesh, MeshDeleter> next(dtAllocNavMesh());
        dtNavMeshParams params;
        // The zeroed origin matches TileBounds, where tile (0, 0) starts at x = z = 0.
        std::memset(&params, 0, sizeof(params));
        params.tileWidth = g.tileWidth;
        params.tileHeight = g.tileWidth;
        params.maxTiles = kMaxTiles;
        params.maxPolys = kMaxPolysPerTile;
        if (!next || dtStatusFailed(next->init(&params))) {
            error = "could not create the navigation mesh";
            return false;
        }
        // The kept tiles describe the old mesh and go with it. A new mesh implies a full build, so
        // every tile with ground is staged and comes back below.
        tiles_.clear();
        mesh_ = std::move(next);
        // The old dtNavMesh has just been destroyed, along with all references into it; this count
        // changes exactly when that happens.
        ++meshGeneration_;
    } else if (full) {
        // On a full rebuild in the same mesh, kept tiles that no longer have ground near them are
        // not staged, so they have to be removed here.
        for (auto it = tiles_.begin(); it != tiles_.end();) {
            if (std::binary_search(b.revoxelise.begin(), b.revoxelise.end(), it->first)) {
                ++it;
                continue;
            }
            int tx = 0, tz = 0;
            Unkey(it->first, tx, tz);
            if (dtTileRef ref = mesh_->getTileRefAt(tx, tz, 0)) mesh_->removeTile(ref, nullptr, nullptr);
            it = tiles_.erase(it);
        }
    }
    for (Staged& st : b.staged) {
        Tile& tile = tiles_[st.key];
        if (st.revoxelised) {
            tile.ground = std::move(st.tile.ground);
            tile.areas = std::move(st.tile.areas);
        }
        if (st.changed) {
            int tx = 0, tz = 0;
            Unkey(st.key, tx, tz);
            // The old tile must leave first, as Detour does not accept a second one at the same
            // place.
            if (dtTileRef ref = mesh_->getTileRefAt(tx, tz, 0)) mesh_->removeTile(ref, nullptr, nullptr);
            tile.data.clear();
            if (st.data) {
                // A copy is kept because Detour writes links into the block it is given, so the
                // mesh's own block would no longer compare equal to freshly built data in Stage.
                tile.data.assign(st.data.get(), st.data.get() + st.dataSize);
                // Capacity and polygon counts were checked, so this cannot fail short of a broken tile.
                if (dtStatusSucceed(
                        mesh_->addTile(st.data.get(), st.dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
                    // With DT_TILE_FREE_DATA the mesh now frees the block itself; keeping
                    // ownership here would free it twice.
                    st.data.release();
                } else {
                    // The kept data must mirror the mesh. Left in place, it could make the next
                    // build find the tile unchanged and skip adding it.
                    tile.data.clear();
                }
            }
            ++report.tilesReplaced;
        }
        // A tile that has voxels but no polygons stays, because an obstacle may cover it now and
        // move away later, and its voxels are then polygonised again.
        if (!tile.ground && tile.data.empty()) tiles_.erase(st.key);
    }
    settings_ = settings;
    // Swapping hands the old carves' buffers to the next build and leaves the old sources in the
    // caller's vector.
    sources_.swap(sources);
    carves_.swap(b.carves);
    b.staged.clear();

    // Counts over all kept tiles, not just the staged ones, so the report describes the whole
    // mesh. Tiles without polygons are not in the mesh and are skipped.
    for (const auto& [key, tile] : tiles_) {
        int tx = 0, tz = 0;
        Unkey(key, tx, tz);
        const dtMeshTile* t = mesh_->getTileAt(tx, tz, 0);
        if (t == nullptr || t->header == nullptr) continue;
        ++report.tileCount;
        report.polygonCount += t->header->polyCount;
    }
    report.succeeded = true;
    return true;
}

}  // namespace rt::detail
