/*
 * Turns a checked level into an SVG picture of its track from above, with a chart of the squad's
 * expected value below it. ReadTrackLook collects what the level does not hold: the soldier levels
 * and colours from Data.json, and the arena's size and props from its template, which Walk
 * searches recursively. TrackSvg then lays out the page, draws through a Canvas that maps track
 * units to pixels, and adds the curve from ExpectedValues. Track and chart share one horizontal
 * scale, so a step in the curve stands directly below the item that causes it.
 */
#include "app/preview/track_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "game/soldiers/soldier_type.hpp"
#include "runtime/platform/atomic_file.hpp"
#include "runtime/schema/json.hpp"

namespace {

using rt::Json;

// As the level tool builds the scene: the arena's centre lies this far past the finish line.
constexpr double kArenaBeyondFinish = 22.0;
// The fever: a full gauge (the HUD's default of 15 points) gives 4 seconds at 1.5 times the speed.
constexpr int kFeverPoints = 15;
// ExpectedValues turns these into a distance: at a speed of 10, 4 seconds at 1.5 times the speed
// cover 60 units.
constexpr double kFeverSeconds = 4.0;
constexpr double kFeverSpeedUp = 1.5;
// Sizes from the templates: a platform is a hexagon 3 units across, an obstacle 2.5 by 0.6.
constexpr double kHexRadius = 1.5;
constexpr double kObstacleAcross = 2.5, kObstacleAlong = 0.6;

constexpr double kScale = 8.0;  // pixels per unit, the same along and across
// The margin, title and chart sizes are pixels already and are not multiplied by kScale.
constexpr double kMargin = 24.0;
constexpr double kTitleHeight = 34.0;
constexpr double kChartHeight = 110.0;

std::optional<Json> ReadJson(const std::filesystem::path& file, std::string& error) {
    const rt::ReadResult text = rt::ReadWholeFile(file);
    if (!text.ok()) {
        error = text.error;
        return std::nullopt;
    }
    try {
        return Json::parse(text.text);
    } catch (const Json::parse_error& e) {
        error = file.string() + ": not JSON: " + e.what();
        return std::nullopt;
    }
}

// The objects of a template with their positions added up from the root.
void Walk(const Json& object, double x, double z, TrackLook& look) {
    // x and z are passed by value, so an offset added here reaches this object's children but not
    // its siblings: a child at z 5 with its own child at z 2 records the latter at 7. Height,
    // rotation and scale are not taken into account, and an object without a usable position
    // counts as standing at its parent's.
    if (!object.is_object()) return;
    if (object.contains("transform") && object["transform"].contains("position")) {
        const Json& p = object["transform"]["position"];
        if (p.is_array() && p.size() == 3 && p[0].is_number() && p[2].is_number()) {
            x += p[0].get<double>();
            z += p[2].get<double>();
        }
    }
    const std::string name = object.value("name", "");
    const std::string parentless = object.value("template", "");
    // Barrels and the helicopter are known by the template they use, spawn points by the start of
    // their name. Barrels and spawns collect in lists, while a second helicopter would replace the
    // first.
    if (parentless == "barrel") look.barrels.push_back({name, x, z});
    if (parentless == "helicopter") look.helicopter = TrackLook::Prop{name, x, z};
    if (name.rfind("Spawn ", 0) == 0) look.spawns.push_back({name, x, z});
    if (name.rfind("Ring ", 0) == 0) look.ring.push_back({name, x, z});
    if (name == "Floor" && object.contains("components")) {
        for (const Json& c : object["components"])
            if (c.value("type", "") == "BoxCollider" && c.contains("fields") && c["fields"].contains("size"))
                look.arenaSize = c["fields"]["size"][0].get<double>();
    }
    if (object.contains("children") && object["children"].is_array())
        for (const Json& child : object["children"]) Walk(child, x, z, look);
}

// Maps track units to pixels. Distance runs to the right and positive sideways values run down the
// page, so the left side of the track is at the top. With left at 24 and 8 pixels a unit, z 10
// lands at x 104.
struct Canvas {
    std::ostringstream out;
    double trackTop = 0.0;  // the y of the track's middle line
    double left = 0.0;      // the x of the squad's start

    double X(double z) const { return left + z * kScale; }
    double Y(double sideways) const { return trackTop + sideways * kScale; }
};

// Quotes pass through unchanged, so the result belongs in element text, not in an attribute.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

// One decimal is enough for pixels and keeps the SVG short: 12.04 gives 12, 12.5 stays. A tiny
// negative such as -0.04 would print as -0, which is turned into 0.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s == "-0" ? "0" : s;
}

std::string Colour(const TrackLook& look, int value) {
    const int kind = SoldierTypeIndex(SoldierTypeForLevel(value, look.kindLevels));
    // This grey, #999999, remains when the soldier type has no entry in the colour list. The
    // channels run from 0 to 1 and are scaled to 255 and rounded.
    std::array<float, 3> c{0.6f, 0.6f, 0.6f};
    if (kind >= 0 && kind < static_cast<int>(look.kindColours.size()))
        c = look.kindColours[static_cast<std::size_t>(kind)];
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(std::lround(c[0] * 255)),
                  static_cast<int>(std::lround(c[1] * 255)), static_cast<int>(std::lround(c[2] * 255)));
    return buf;
}

void Hexagon(Canvas& c, const TrackLook& look, double z, double x, int value, const char* cls) {
    const double cx = c.X(z), cy = c.Y(x), r = kHexRadius * kScale;
    c.out << "<g class=\"" << cls << "\"><polygon points=\"";
    for (int i = 0; i < 6; ++i) {
        // Six corners 60 degrees apart, starting at angle 0, so two corners point along the track
        // and the full 3 units lie in that direction.
        const double a = M_PI / 3.0 * i;
        c.out << Num(cx + r * std::cos(a)) << ',' << Num(cy + r * std::sin(a)) << (i < 5 ? " " : "");
    }
    // The text is set 4 pixels below the centre because y names its baseline. Painting the black
    // stroke before the white fill keeps the digits readable on any colour.
    c.out << "\" fill=\"" << Colour(look, value) << "\" stroke=\"#222\" stroke-width=\"0.8\"/>"
          << "<text x=\"" << Num(cx) << "\" y=\"" << Num(cy + 4)
          << "\" text-anchor=\"middle\" font-size=\"11\" "
          << "font-weight=\"bold\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"2.5\" paint-order=\"stroke\">"
          << value << "</text></g>\n";
}

void Track(Canvas& c, const LevelDescription& level) {
    // The track's outline, widening at each gate.
    std::vector<std::pair<double, double>> widths{{0.0, level.trackWidth}};
    // Each entry starts a section that lasts until the next gate, or 8 units past the finish for
    // the last one. The items are sorted by distance, so the sections are in order too. A start
    // width of 12 and a gate to 16 at 30 give a top edge at -6 up to 30 and at -8 from there on.
    for (const TrackItem& item : level.items)
        if (item.kind == TrackItem::Kind::Gate) widths.push_back({item.z, item.width});
    std::ostringstream top;
    const double end = level.length + 8.0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double from = widths[i].first, to = i + 1 < widths.size() ? widths[i + 1].first : end;
        const double half = widths[i].second / 2.0;
        top << Num(c.X(from)) << ',' << Num(c.Y(-half)) << ' ' << Num(c.X(to)) << ',' << Num(c.Y(-half))
            << ' ';
    }
    std::string back;  // the lower edge, drawn backwards
    // The lower edge has to run from right to left so that the polygon closes without crossing
    // itself. The decrement inside the condition lets the unsigned index stop after 0.
    for (std::size_t i = widths.size(); i-- > 0;) {
        const double from = widths[i].first, to = i + 1 < widths.size() ? widths[i + 1].first : end;
        const double half = widths[i].second / 2.0;
        back += Num(c.X(to)) + "," + Num(c.Y(half)) + " " + Num(c.X(from)) + "," + Num(c.Y(half)) + " ";
    }
    c.out << "<polygon class=\"track\" points=\"" << top.str() << back
          << "\" fill=\"#d9d4c7\" stroke=\"#8a8577\"/>\n";
    // Lane marks every 4 units of the widest track.
    double widest = level.trackWidth;
    for (const auto& w : widths) widest = std::max(widest, w.second);
    // Starting from a multiple of the lane width puts one mark on the middle line: a widest track
    // of 12 gives -4, 0 and 4, one of 16 gives -8 to 8. The marks run the full length, also where
    // the track is still narrower.
    for (double lane = -kLaneWidth * std::floor(widest / 2.0 / kLaneWidth); lane <= widest / 2.0;
         lane += kLaneWidth)
        c.out << "<line x1=\"" << Num(c.X(0)) << "\" y1=\"" << Num(c.Y(lane)) << "\" x2=\""
              << Num(c.X(level.length)) << "\" y2=\"" << Num(c.Y(lane))
              << "\" stroke=\"#c4bfb1\" stroke-dasharray=\"2 6\"/>\n";
}

}  // namespace

std::optional<TrackLook> ReadTrackLook(const std::filesystem::path& contentRoot, std::string& error) {
    TrackLook look;
    const std::filesystem::path dataFile = contentRoot / "data" / "Data.json";
    std::optional<Json> data = ReadJson(dataFile, error);
    if (!data) return std::nullopt;
    try {
        // Indexing a missing key yields null here, and converting that to a vector throws, so an
        // absent SoldiersTransformLevels ends in the message below.
        look.kindLevels = (*data)["SoldiersTransformLevels"].get<std::vector<int>>();
        for (const Json& colour : (*data)["ColorData"]["HexColors"])
            look.kindColours.push_back(
                {colour["r"].get<float>(), colour["g"].get<float>(), colour["b"].get<float>()});
    } catch (const Json::exception&) {
        error = dataFile.string() +
                ": SoldiersTransformLevels and ColorData.HexColors are needed for the colours";
        return std::nullopt;
    }
    const std::filesystem::path arenaFile = contentRoot / "templates" / "arena.json";
    std::optional<Json> arena = ReadJson(arenaFile, error);
    if (!arena) return std::nullopt;
    try {
        // The root starts at 0, 0, so the recorded positions are relative to the arena's own
        // origin; TrackSvg adds the arena's centre.
        Walk(*arena, 0.0, 0.0, look);
    } catch (const Json::exception&) {
        error = arenaFile.string() + ": a position or the floor's size is not a number";
        return std::nullopt;
    }
    return look;
}

// Plays the level greedily: a platform or patrol is taken when its value is not above the squad's,
// and its value is added. From 1, platforms of 1, 3 and 2 give 2, then skip the 3, then 4.
// Sideways positions, obstacles and gates play no part, so items side by side can both be taken.
std::vector<ValueStep> ExpectedValues(const LevelDescription& level) {
    std::vector<ValueStep> steps{{0.0, level.player}};
    int value = level.player, gauge = 0;
    // Below any item's distance, so no fever is running at the start.
    double feverUntil = -1.0;
    auto absorb = [&](double z, int taken) {
        const bool fever = z < feverUntil;
        value += taken;
        steps.push_back({z, value});
        // What is taken during a fever still adds to the value but does not fill the gauge, so one
        // fever cannot extend itself.
        if (fever) return;
        if (++gauge >= kFeverPoints) {
            gauge = 0;
            // The end is kept as a distance because the walk has no clock. The item that fills the
            // gauge was judged without the fever; the ones after it, up to but not including this
            // distance, are taken whatever their value.
            feverUntil = z + kFeverSeconds * kFeverSpeedUp * level.speed;
        }
    };
    for (const TrackItem& item : level.items) {
        const bool fever = item.z < feverUntil;
        if (item.kind == TrackItem::Kind::Platform || item.kind == TrackItem::Kind::Patrol) {
            if (fever || item.value <= value) absorb(item.z, item.value);
        } else if (item.kind == TrackItem::Kind::Choice) {
            // Only one platform of a choice is taken, the larger of those the squad can beat: with
            // a value of 5, a choice of 3 and 8 gives 3. In a fever it would give 8. If neither
            // can be beaten, best stays at -1 and the choice is passed by.
            int best = -1;
            for (int v : item.values)
                if (fever || v <= value) best = std::max(best, v);
            if (best >= 0) absorb(item.z, best);
        }
    }
    // Carries the curve on to the finish line after the last item taken. With the start step, the
    // result has at least two entries.
    steps.push_back({level.length, value});
    return steps;
}

std::string TrackSvg(const LevelDescription& level, const TrackLook& look, const std::string& idPrefix) {
    double widest = level.trackWidth;
    for (const TrackItem& item : level.items)
        if (item.kind == TrackItem::Kind::Gate) widest = std::max(widest, item.width);
    const double arenaCentre = level.length + kArenaBeyondFinish;
    // The picture must hold both the end of the track and the arena's far edge. For a length of
    // 100 and an arena of 30, the arena is centred at 122 and ends at 137, so the reach is 138.
    const double reach = std::max(level.length + 8.0, arenaCentre + look.arenaSize / 2.0 + 1.0);
    const double band =
        std::max(widest, look.arenaSize + 2.0);  // the track's band, tall enough for the arena

    Canvas c;
    c.left = kMargin;
    // Half the band lies above the middle line. A band of 32 puts that line at 34 + 128 = 162, and
    // the chart starts at 34 + 256 + 16 = 306.
    c.trackTop = kTitleHeight + band / 2.0 * kScale;
    const double width = 2 * kMargin + reach * kScale;
    const double chartTop = kTitleHeight + band * kScale + 16.0;
    const double height = chartTop + kChartHeight + 28.0;

    c.out << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"track-picture\" id=\"" << idPrefix << "track-"
          << level.sceneNumber << "\" width=\"" << Num(width) << "\" height=\"" << Num(height)
          << "\" viewBox=\"0 0 " << Num(width) << ' ' << Num(height) << "\" font-family=\"sans-serif\">\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf6\"/>\n";
    const std::string title =
        level.sceneNumber > 0 ? "Level " + std::to_string(level.sceneNumber) : Escaped(level.file);
    c.out << "<text x=\"" << Num(kMargin) << "\" y=\"20\" font-size=\"14\" font-weight=\"bold\">" << title
          << "</text><text x=\"" << Num(kMargin + 70) << "\" y=\"20\" font-size=\"11\" fill=\"#555\">squad "
          << level.player << ", " << Num(level.length) << " units at " << Num(level.speed)
          << " a second; 1 unit = " << Num(kScale) << " px</text>\n";

    // SVG paints in document order, so the track comes first and everything drawn later lies on
    // top of it.
    Track(c, level);

    // The arena beyond the finish line, with its props.
    const double half = look.arenaSize / 2.0;
    c.out << "<g class=\"arena\"><rect x=\"" << Num(c.X(arenaCentre - half)) << "\" y=\"" << Num(c.Y(-half))
          << "\" width=\"" << Num(look.arenaSize * kScale) << "\" height=\"" << Num(look.arenaSize * kScale)
          << "\" fill=\"#cfd8dc\" stroke=\"#455a64\" stroke-width=\"3\"/>"
          << "<text x=\"" << Num(c.X(arenaCentre)) << "\" y=\"" << Num(c.Y(-half) + 14)
          << "\" text-anchor=\"middle\" "
          << "font-size=\"11\">arena</text>";
    // The level's ring setting chooses one set of starting places or the other. In the template, z
    // runs along the track and x across it, as for the items.
    for (const TrackLook::Prop& spawn : level.ring ? look.ring : look.spawns)
        c.out << "<circle class=\"spawn\" cx=\"" << Num(c.X(arenaCentre + spawn.z)) << "\" cy=\""
              << Num(c.Y(spawn.x)) << "\" r=\"3\" fill=\"none\" stroke=\"#c62828\"/>";
    if (level.barrels)
        for (const TrackLook::Prop& barrel : look.barrels)
            c.out << "<circle class=\"barrel\" cx=\"" << Num(c.X(arenaCentre + barrel.z)) << "\" cy=\""
                  << Num(c.Y(barrel.x)) << "\" r=\"" << Num(0.6 * kScale + 1)
                  << "\" fill=\"#e65100\" stroke=\"#000\"><title>" << barrel.name << "</title></circle>";
    if (level.helicopter && look.helicopter) {
        const double hx = c.X(arenaCentre + look.helicopter->z), hy = c.Y(look.helicopter->x);
        c.out << "<g class=\"helicopter\"><circle cx=\"" << Num(hx) << "\" cy=\"" << Num(hy)
              << "\" r=\"9\" fill=\"#37474f\"/><text x=\"" << Num(hx) << "\" y=\"" << Num(hy + 4)
              << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#fff\">H</text></g>";
    }
    c.out << "</g>\n";

    // The finish line.
    const double finishHalf = (std::max(level.WidthAt(level.length), level.trackWidth) + 8.0) / 2.0;
    c.out << "<g class=\"finish\"><line x1=\"" << Num(c.X(level.length)) << "\" y1=\""
          << Num(c.Y(-finishHalf)) << "\" x2=\"" << Num(c.X(level.length)) << "\" y2=\""
          << Num(c.Y(finishHalf))
          << "\" stroke=\"#000\" stroke-width=\"4\" stroke-dasharray=\"4 4\"/><text x=\""
          << Num(c.X(level.length) - 4) << "\" y=\"" << Num(c.Y(-finishHalf) - 4)
          << "\" text-anchor=\"end\" font-size=\"10\">finish</text></g>\n";

    for (const TrackItem& item : level.items) {
        switch (item.kind) {
            case TrackItem::Kind::Platform: Hexagon(c, look, item.z, item.x, item.value, "platform"); break;
            case TrackItem::Kind::Obstacle:
                // A rect is placed by its top left corner, so half of each size is taken off the
                // item's centre.
                c.out << "<rect class=\"obstacle\" x=\"" << Num(c.X(item.z - kObstacleAlong / 2)) << "\" y=\""
                      << Num(c.Y(item.x - kObstacleAcross / 2)) << "\" width=\""
                      << Num(kObstacleAlong * kScale) << "\" height=\"" << Num(kObstacleAcross * kScale)
                      << "\" fill=\"#b71c1c\"/>\n";
                break;
            case TrackItem::Kind::Gate: {
                const double h = item.width / 2.0;
                c.out << "<g class=\"gate\"><line x1=\"" << Num(c.X(item.z)) << "\" y1=\"" << Num(c.Y(-h))
                      << "\" x2=\"" << Num(c.X(item.z)) << "\" y2=\"" << Num(c.Y(h))
                      << "\" stroke=\"#0288d1\" stroke-width=\"3\"/>"
                      << "<text x=\"" << Num(c.X(item.z)) << "\" y=\"" << Num(c.Y(-h) - 4)
                      << "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#01579b\">gate \u2192 "
                      << Num(item.width) << "</text></g>\n";
                break;
            }
            case TrackItem::Kind::Choice: {
                // The frame leaves 0.6 units around the hexagons. With a spread of 3 it is 4.2
                // units along the track and 10.2 across.
                const double r = kHexRadius + 0.6;
                c.out << "<g class=\"choice\"><rect x=\"" << Num(c.X(item.z - r)) << "\" y=\""
                      << Num(c.Y(item.x - kChoiceSpread - r)) << "\" width=\"" << Num(2 * r * kScale)
                      << "\" height=\"" << Num((2 * kChoiceSpread + 2 * r) * kScale)
                      << "\" rx=\"4\" fill=\"none\" stroke=\"#6a1b9a\" "
                      << "stroke-dasharray=\"3 2\"/></g>\n";
                // The first value goes to the smaller x, which is the left platform and the upper
                // one in the picture.
                Hexagon(c, look, item.z, item.x - kChoiceSpread, item.values[0], "platform choice-platform");
                Hexagon(c, look, item.z, item.x + kChoiceSpread, item.values[1], "platform choice-platform");
                break;
            }
            case TrackItem::Kind::Patrol:
                // The hexagon stands at the starting end of the path. The label goes below the
                // lower end, which is the larger of the two x values because y grows downwards;
                // the delay is not shown.
                c.out << "<g class=\"patrol\"><line x1=\"" << Num(c.X(item.z)) << "\" y1=\""
                      << Num(c.Y(item.x)) << "\" x2=\"" << Num(c.X(item.z)) << "\" y2=\"" << Num(c.Y(item.to))
                      << "\" stroke=\"#2e7d32\" stroke-width=\"2\" stroke-dasharray=\"5 3\"/><text x=\""
                      << Num(c.X(item.z) + 12) << "\" y=\"" << Num(c.Y(std::max(item.x, item.to)) + 12)
                      << "\" font-size=\"9\" fill=\"#1b5e20\">" << Num(item.lap)
                      << " s a crossing</text></g>\n";
                Hexagon(c, look, item.z, item.x, item.value, "platform patrol-platform");
                break;
        }
    }

    // The expected value along the track, on the same distance scale.
    const std::vector<ValueStep> steps = ExpectedValues(level);
    // Starting from 1 keeps the division in vy away from zero.
    int most = 1;
    for (const ValueStep& s : steps) most = std::max(most, s.value);
    // Value 0 lies on the chart's base and the highest value on its top edge: with a highest value
    // of 40, a value of 10 is drawn 27.5 pixels above the base. kChartHeight is a double, so the
    // division is not cut to whole numbers.
    auto vy = [&](int v) { return chartTop + kChartHeight - kChartHeight * v / most; };
    c.out << "<g class=\"expected-value\"><rect x=\"" << Num(c.X(0)) << "\" y=\"" << Num(chartTop)
          << "\" width=\"" << Num(level.length * kScale) << "\" height=\"" << Num(kChartHeight)
          << "\" fill=\"none\" stroke=\"#bbb\"/><text x=\"" << Num(c.X(0)) << "\" y=\"" << Num(chartTop - 4)
          << "\" font-size=\"10\" fill=\"#555\">expected value (every platform it can beat, in order): "
          << most
          << " at the finish line</text><polyline fill=\"none\" stroke=\"#ef6c00\" stroke-width=\"2\" "
             "points=\"";
    int last = steps.front().value;
    // Each step adds two points at the same distance, first at the old value and then at the new
    // one. This makes the curve a staircase instead of slopes between the items.
    for (const ValueStep& s : steps) {
        c.out << Num(c.X(s.z)) << ',' << Num(vy(last)) << ' ' << Num(c.X(s.z)) << ',' << Num(vy(s.value))
              << ' ';
        last = s.value;
    }
    c.out << "\"/>";
    // The half mark uses whole division, so a highest value of 15 is marked at 7 and 15.
    for (int mark : {most / 2, most})
        c.out << "<text x=\"" << Num(c.X(0) - 3) << "\" y=\"" << Num(vy(mark) + 3)
              << "\" text-anchor=\"end\" font-size=\"8\" fill=\"#777\">" << mark << "</text>";
    c.out << "</g>\n";
    // Distance marks every 20 units.
    for (double z = 0; z <= level.length; z += 20)
        c.out << "<text x=\"" << Num(c.X(z)) << "\" y=\"" << Num(chartTop + kChartHeight + 12)
              << "\" text-anchor=\"middle\" font-size=\"8\" fill=\"#777\">" << Num(z) << "</text>";
    c.out << "\n</svg>\n";
    return c.out.str();
}
