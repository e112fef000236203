#pragma once
// What a walkable surface is built for: the agent's size and reach, and the
// voxel grid the builder samples the geometry on.

namespace rt {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;    // clearance kept from walls and obstacles
    float agentHeight = 2.0f;    // headroom needed to pass under things
    float agentClimb = 0.4f;     // highest step walked up
    float maxSlope = 45.0f;      // degrees
    float cellSize = 0.3f;       // horizontal voxel size
    float cellHeight = 0.2f;     // vertical voxel size
    int tileSize = 32;           // cells along a tile's side; a change rebuilds only the tiles it touches
    float minRegionArea = 2.0f;  // square metres; smaller islands are dropped

    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace rt
