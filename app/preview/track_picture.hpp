#pragma once
// A level's track seen from above, to scale, as one SVG picture: platforms
// coloured by soldier kind with their values, obstacles, gates with their
// widths, choice groups, patrol lanes, the finish line, the arena and its
// props, and under the track the squad's expected value along it.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/preview/level_description.hpp"

// What the picture needs from the content besides the description.
struct TrackLook {
    std::vector<int> kindLevels;                    // the data's soldier-kind thresholds
    std::vector<std::array<float, 3>> kindColours;  // the data's hexagon colour per kind
    struct Prop {
        std::string name;
        double x = 0.0, z = 0.0;  // from the arena's centre
    };
    double arenaSize = 28.0;  // the arena floor's side
    std::vector<Prop> barrels, spawns, ring;
    std::optional<Prop> helicopter;
};

// Reads the data asset and the arena template of a content folder; an error
// names the file.
std::optional<TrackLook> ReadTrackLook(const std::filesystem::path& contentRoot, std::string& error);

// The squad's value along the track if it absorbed every platform it can
// beat, in order (the stronger one it can beat of a choice), with the fever
// that a full gauge gives: one point per platform absorbed.
struct ValueStep {
    double z;
    int value;
};
std::vector<ValueStep> ExpectedValues(const LevelDescription& level);

// The picture; `idPrefix` keeps element ids apart when several pictures share a page.
std::string TrackSvg(const LevelDescription& level, const TrackLook& look, const std::string& idPrefix = "");
