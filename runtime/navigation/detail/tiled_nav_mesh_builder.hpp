#pragma once
// Builds a tiled Detour navigation mesh with Recast and keeps, per tile, the
// voxelised walkable ground (already eroded by the agent radius) between
// builds. A build rebuilds only the tiles a changed source touches: a moved
// obstacle costs a re-carve and re-polygonisation of its tiles, moved ground
// a re-voxelisation of its tiles; tiles whose result is unchanged keep their
// polygons, so agents' paths through them stay valid.
//
// Internal to runtime/navigation: this header names Recast and Detour types.
#include <DetourNavMesh.h>
#include <Recast.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/navigation/nav_mesh_build_report.hpp"
#include "runtime/navigation/nav_mesh_build_settings.hpp"
#include "runtime/navigation/nav_mesh_source.hpp"

namespace rt::detail {

struct NavMeshBuildSource {
    const void* id = nullptr;  // the same source from build to build
    NavMeshSourceGeometry geometry;
};

class TiledNavMeshBuilder {
  public:
    TiledNavMeshBuilder();
    ~TiledNavMeshBuilder();
    TiledNavMeshBuilder(const TiledNavMeshBuilder&) = delete;
    TiledNavMeshBuilder& operator=(const TiledNavMeshBuilder&) = delete;

    // Brings the mesh up to date with `sources`. `fromScratch` forgets every
    // kept tile first. On failure nothing changes and `error` says why.
    // On success the builder keeps `sources` and hands back, in their place,
    // those of the build before, whose memory the caller may reuse.
    // Tiles are built on up to `threads` threads (the caller's among them);
    // the result is the same for any number.
    bool Build(const NavMeshBuildSettings& settings, std::vector<NavMeshBuildSource>& sources,
               bool fromScratch, NavMeshBuildReport& report, std::string& error, int threads = 1);

    dtNavMesh* mesh() const { return mesh_.get(); }
    // Changes whenever the dtNavMesh object itself is replaced (new settings),
    // which invalidates every query and crowd made on the old one.
    uint64_t meshGeneration() const { return meshGeneration_; }

  private:
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    };
    struct CompactDeleter {
        void operator()(rcCompactHeightfield* chf) const { rcFreeCompactHeightfield(chf); }
    };
    struct DataDeleter {
        void operator()(unsigned char* data) const;
    };
    using CompactPtr = std::unique_ptr<rcCompactHeightfield, CompactDeleter>;
    using DataPtr = std::unique_ptr<unsigned char, DataDeleter>;

    // Voxel-grid constants derived from the settings.
    struct Grid {
        float cs = 0, ch = 0, tileWidth = 0;
        int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
        int tileSize = 0, border = 0, cells = 0;
        int maxEdgeLen = 0, minRegionArea = 0;
        float maxError = 1.3f, detailSampleDist = 0, detailSampleMaxError = 0;
    };
    struct Tile {
        CompactPtr ground;                 // walkable voxels before carving; null: no ground here
        std::vector<unsigned char> areas;  // ground's areas before carving
        std::vector<unsigned char> data;   // the Detour tile data last added, to spot unchanged results
    };
    // An obstacle's footprint widened by the agent radius, ready for carving.
    struct Carve {
        std::vector<float> verts;  // x, y, z per vertex
        float hmin = 0, hmax = 0;
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    };
    struct Staged {
        int64_t key = 0;
        bool revoxelised = false;  // to be voxelised again
        Tile tile;                 // when revoxelised
        DataPtr data;              // null: the tile has no polygons
        int dataSize = 0;
        bool changed = false;
        // How far it got: voxelised, polygonised, or failed (and why).
        bool rasterized = false, rebuilt = false, failed = false;
        std::string error;
    };
    // What one thread building tiles works with.
    struct Scratch {
        rcContext context{false};
        std::vector<const NavMeshSourceGeometry*> tileGround;
        std::vector<unsigned char> areas;
    };

    // Buffers of one build, kept so that a build every frame reuses them.
    struct BuildBuffers {
        std::vector<int> previous;              // per source: its index in sources_, or -1
        std::vector<unsigned char> unchanged;   // per source: the same geometry as in sources_
        std::vector<unsigned char> stillThere;  // per entry of sources_: still a source
        std::vector<int> carveOfPrevious;       // per entry of sources_: its carve's index, or -1
        std::vector<int> carveOf;               // per source: its carve's index, or -1
        std::vector<const NavMeshSourceGeometry*> ground;
        std::vector<Carve> carves;              // of this build's obstacles, in their order
        std::vector<Carve> spareCarves;         // out of use, their buffers kept
        std::vector<glm::vec2> outline, swept;  // carving scratch
        std::vector<int64_t> revoxelise, repolygonise;
        std::vector<Staged> staged;
    };

    // The steps of a build, in order; each but the last leaves the surface as it was.
    // Pairs this build's sources with the last build's.
    void DiffSources(const std::vector<NavMeshBuildSource>& sources);
    // Sorts the sources into ground and obstacles, each obstacle with its carve.
    bool PrepareCarves(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources,
                       bool full, std::string& error);
    // The tiles to voxelise again and to polygonise again, staged in order.
    bool ChooseTiles(const Grid& g, const std::vector<NavMeshBuildSource>& sources, bool full,
                     std::string& error);
    // Builds the staged tiles aside.
    bool StageTiles(const Grid& g, const NavMeshBuildSettings& settings, bool full, int threads,
                    NavMeshBuildReport& report, std::string& error);
    // Puts the staged tiles into the mesh and keeps the sources.
    bool Commit(const Grid& g, const NavMeshBuildSettings& settings, bool newMesh, bool full,
                std::vector<NavMeshBuildSource>& sources, NavMeshBuildReport& report, std::string& error);

    static int64_t Key(int tx, int tz);
    static void Unkey(int64_t key, int& tx, int& tz);
    static bool Validate(const NavMeshBuildSettings& s, std::string& error);
    static Grid GridFor(const NavMeshBuildSettings& s);
    // Gives a carve room for the largest obstacle's outline.
    static void ReadyCarve(Carve& c);
    void CarveFor(const NavMeshBuildSettings& s, const NavMeshSourceGeometry& g, Carve& out);
    // Tiles whose bordered bounds overlap the box, in x/z.
    static int64_t CountTilesTouching(const Grid& g, float minX, float minZ, float maxX, float maxZ);
    static void TilesTouching(const Grid& g, float minX, float minZ, float maxX, float maxZ,
                              std::vector<int64_t>& out);
    static void TileBounds(const Grid& g, int64_t key, float* bmin, float* bmax);  // with the border
    // False when no cell of the tile itself can keep walkable ground once
    // eroded, so the tile has no polygons whatever is carved.
    static bool CanHavePolygons(const Grid& g, const float* bmin, const float* bmax,
                                const std::vector<const NavMeshSourceGeometry*>& ground);
    static bool Voxelise(const Grid& g, const NavMeshBuildSettings& s, int64_t key,
                         const std::vector<const NavMeshSourceGeometry*>& ground, Scratch& scratch, Tile& out,
                         std::string& error);
    static bool Polygonise(const Grid& g, const NavMeshBuildSettings& s, int64_t key, const Tile& tile,
                           const std::vector<Carve>& carves, Scratch& scratch, Staged& out,
                           std::string& error);
    // Voxelises and polygonises one staged tile; touches nothing but it and `scratch`.
    void Stage(const Grid& g, const NavMeshBuildSettings& s, bool full,
               const std::vector<const NavMeshSourceGeometry*>& ground, const std::vector<Carve>& carves,
               Scratch& scratch, Staged& st) const;
    // Stages every tile the build chose, in order, until one fails.
    void StageAll(const Grid& g, const NavMeshBuildSettings& s, bool full,
                  const std::vector<const NavMeshSourceGeometry*>& ground, const std::vector<Carve>& carves,
                  int threads);

    NavMeshBuildSettings settings_;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    uint64_t meshGeneration_ = 0;
    std::unordered_map<int64_t, Tile> tiles_;
    std::vector<NavMeshBuildSource> sources_;  // as last built, sorted by id
    std::vector<Carve> carves_;                // of the obstacles among sources_, in their order

    std::vector<std::unique_ptr<Scratch>> scratch_;  // one per thread that has built tiles
    BuildBuffers buffers_;
};

}  // namespace rt::detail
