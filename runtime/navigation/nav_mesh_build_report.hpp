#pragma once
// What the last build of a surface did.

namespace rt {

struct NavMeshBuildReport {
    bool succeeded = false;
    int tilesRasterized = 0;  // tiles whose walkable geometry was voxelised again
    int tilesRebuilt = 0;     // tiles whose polygons were built again
    int tilesReplaced = 0;    // tiles that changed in the surface (others kept their polygons)
    int tileCount = 0;        // tiles of the surface after the build
    int polygonCount = 0;
};

}  // namespace rt
