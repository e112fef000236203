#pragma once
// A level description (content/levels/level_NN.json) read the way
// tools/build_levels.py reads it: the same checks in the same order, and a
// refused description gets the same message, naming the file and the entry.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct TrackItem {
    // In the order the level tool places things that stand at the same distance.
    enum class Kind { Platform, Obstacle, Gate, Choice, Patrol };
    Kind kind = Kind::Platform;
    double z = 0.0;                           // along the track, from the squad's start
    double x = 0.0;                           // sideways; a choice's middle, a patrol's "from"
    int value = 0;                            // platforms and patrols
    std::array<int, 2> values{};              // a choice's two platforms, left then right
    double width = 0.0;                       // a gate's new track width
    double to = 0.0, lap = 2.0, delay = 0.0;  // a patrol's other end and timing
};

struct LevelDescription {
    std::string file;
    int sceneNumber = 0;  // the NN of level_NN.json; 0 for a file named otherwise
    std::string comment;
    int player = 1;
    double length = 0.0;
    double trackWidth = 12.0;
    double speed = 10.0;
    bool barrels = false;
    bool helicopter = false;
    bool ring = false;  // the battle starts with the squad in the middle, the rivals in the corners
    std::optional<std::array<double, 2>> targetWinRate;  // the careful player's band, [lo, hi]
    std::vector<TrackItem> items;                        // by distance, as the level tool orders them

    // The track's width at distance z: the start width, widened by every gate passed before z.
    double WidthAt(double z) const;
};

struct DescriptionRead {
    std::optional<LevelDescription> level;
    std::string error;  // when refused: "<file>: <entry>: <what is wrong>"
};

// The lane width and the choice group's spread, as the level tool uses them.
inline constexpr double kLaneWidth = 4.0;
inline constexpr double kChoiceSpread = 3.0;

DescriptionRead ReadLevelDescription(const std::filesystem::path& file);

// The description of level scene n in a content folder (levels/level_NN.json).
std::filesystem::path LevelDescriptionPath(const std::filesystem::path& contentRoot, int sceneNumber);
