/*
 * Reads one level description from JSON, checks it and turns it into a LevelDescription whose
 * items are sorted by distance. ReadLevelDescription checks the file name, reads and parses the
 * text, then hands the parsed value to a Reader. Reader::Read works in a fixed order: the track's
 * length and width first, then the shape of each list, then the gates, and last the placing of
 * items, because each stage relies on values stored or checked by the ones before. The first
 * failed check throws Refused, whose message becomes the error of the result, so a caller gets
 * either a complete level or one message.
 */
#include "app/preview/level_description.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/platform/atomic_file.hpp"
#include "runtime/schema/json.hpp"

namespace {

using rt::Json;

// A number as the level tool (Python) holds it: whole numbers read from the
// file stay whole, products with the lane width are fractional.
struct Num {
    double v = 0.0;
    bool whole = false;
};

// Python's repr of a float: the shortest digits that read back the same,
// positional from 1e-4 to 1e16, with ".0" on whole values.
std::string FloatText(double v) {
    if (v == 0.0) return std::signbit(v) ? "-0.0" : "0.0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, end);
    const std::size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    // The scientific form gives the digits and the power of ten separately: 12.5 arrives as
    // "1.25e+01", so digits becomes "125" and exponent 1.
    const int exponent = std::stoi(sci.substr(e + 1));
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    std::string out;
    if (exponent >= -4 && exponent < 16) {
        // Below one, the zeros after the point come from the exponent: 0.0012 has exponent -3,
        // which puts two zeros before the digits 12.
        if (exponent < 0) {
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            // Every digit lies before the point, so zeros fill the gap: 1200 has digits 12 and
            // exponent 3, which adds two zeros and then ".0".
            out = digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                  digits.substr(static_cast<std::size_t>(exponent) + 1);
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    return negative ? "-" + out : out;
}

std::string NumText(Num n) {
    if (n.whole) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n.v));
        return buf;
    }
    return FloatText(n.v);
}

// Whole floats become integers, the rest are rounded to 4 places.
Num Clean(Num n) {
    if (n.whole) return n;
    // Keeps rounding noise out of messages: 8.0 becomes whole and prints as 8, while 4.66666
    // becomes 4.6667 and stays fractional.
    const double rounded = std::round(n.v * 10000.0) / 10000.0;
    return {rounded, rounded == std::trunc(rounded)};
}

// json.dumps with its default separators and ASCII escapes.
std::string PyDump(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return value.dump();
        case Json::value_t::number_float: return FloatText(value.get<double>());
        case Json::value_t::array: {
            std::string out = "[";
            // Arrays and objects are walked here rather than left to dump(), because their floats
            // must go through FloatText and their separators carry a space: [1, 2.0].
            for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + PyDump(value[i]);
            return out + "]";
        }
        case Json::value_t::object: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : value.items()) {
                // Wrapping the key in a Json sends it through the default branch, which quotes and
                // escapes it like a string value.
                out += (first ? "" : ", ") + PyDump(Json(k)) + ": " + PyDump(v);
                first = false;
            }
            return out + "}";
        }
        default: return value.dump(-1, ' ', true);
    }
}

struct Refused {
    std::string message;
};

// JSON true and false do not count as numbers and are refused. With integer set, the test is on
// how the number is stored, not on its value, so 3 passes and 3.0 is refused. The text in where
// starts the message and names the entry.
Num Number(const Json& value, const std::string& where, bool integer = false) {
    if (!value.is_number() || (value.is_number_float() && !std::isfinite(value.get<double>())))
        throw Refused{where + ": expected a number, found " + PyDump(value)};
    if (integer && value.is_number_float())
        throw Refused{where + ": expected a whole number, found " + PyDump(value)};
    return {value.get<double>(), !value.is_number_float()};
}

// The fallback stands in only for an absent key; a key present with null returns that null, which
// Number then refuses. Returning by value lets callers pass a temporary such as Json(1).
Json Get(const Json& object, const char* key, const Json& fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : *it;
}

// Read refuses a top-level key outside this list, so a new setting has to be added here as well as
// read there.
const std::vector<std::string> kTopKeys = {"comment", "player",    "length",    "trackWidth",
                                           "speed",   "platforms", "obstacles", "gates",
                                           "choices", "patrols",   "arena",     "targetWinRate"};
struct EntryKeys {
    const char* list;
    std::vector<std::string> needed, optional;
};
// Read goes through the lists in this order, and ReadList tests the needed keys in theirs, so the
// order decides which of several mistakes is reported.
const std::vector<EntryKeys> kEntryKeys = {
    {"platforms", {"at", "lane", "value"}, {"count", "every"}},
    {"obstacles", {"at", "lane"}, {"count", "every"}},
    {"gates", {"at", "width"}, {}},
    {"choices", {"at", "values"}, {"lane"}},
    {"patrols", {"at", "value", "from", "to"}, {"lap", "delay"}},
};

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TrackItem Item(TrackItem::Kind kind, double z, double x) {
    TrackItem item;
    item.kind = kind;
    item.z = z;
    item.x = x;
    return item;
}

// Serves one call of Read, which stores length_ and width_ and appends to gates_; the private
// helpers depend on those fields. It keeps a reference to the parsed JSON, which must outlive it.
class Reader {
  public:
    Reader(std::string file, const Json& d) : file_(std::move(file)), d_(d) {}

    LevelDescription Read() {
        LevelDescription level;
        level.file = file_;
        if (!d_.is_object()) throw Refused{file_ + ": a level description is one JSON object"};
        for (const auto& [key, _] : d_.items())
            if (!Contains(kTopKeys, key)) throw Refused{file_ + ": unknown key \"" + key + "\""};
        if (!d_.contains("length"))
            throw Refused{file_ + ": \"length\" (the finish line's distance) is needed"};
        length_ = Number(d_["length"], file_ + ": length");
        if (length_.v <= 20) throw Refused{file_ + ": length must be more than 20"};
        const Num player = Number(Get(d_, "player", Json(1)), file_ + ": player", true);
        if (player.v < 1) throw Refused{file_ + ": player must be at least 1"};
        width_ = Number(Get(d_, "trackWidth", Json(12)), file_ + ": trackWidth");
        // CheckInside keeps one unit free at each edge, so the narrowest track of 3 still has room
        // for items from -0.5 to 0.5.
        if (width_.v < 3) throw Refused{file_ + ": trackWidth must be at least 3"};
        const Num speed = Number(Get(d_, "speed", Json(10)), file_ + ": speed");
        if (speed.v <= 0) throw Refused{file_ + ": speed must be positive"};
        for (const EntryKeys& keys : kEntryKeys) ReadList(keys);
        const Json arena = Get(d_, "arena", Json::object());
        bool arenaKeysKnown = arena.is_object();
        if (arenaKeysKnown)
            for (const auto& [k, _] : arena.items())
                arenaKeysKnown = arenaKeysKnown && (k == "barrels" || k == "helicopter" || k == "ring");
        if (!arenaKeysKnown)
            throw Refused{file_ + ": arena is an object with the keys ['barrels', 'helicopter', 'ring']"};
        // The arena.value() calls below throw a type error of their own on a wrong type, so the
        // types are checked first and reported as Refused.
        for (const auto& [k, v] : arena.items())
            if (!v.is_boolean()) throw Refused{file_ + ": arena." + k + ": expected true or false"};
        level.barrels = arena.value("barrels", false);
        level.helicopter = arena.value("helicopter", false);
        level.ring = arena.value("ring", false);
        if (d_.contains("targetWinRate")) level.targetWinRate = Band(d_["targetWinRate"]);
        // Gates by distance, for the width at any point.
        std::vector<const Json*> gates;
        for (const Json& g : List("gates")) gates.push_back(&g);
        // ReadList has already made sure that each "at" is a number. The stable sort keeps gates
        // at the same distance in file order, and WidthAt then takes the later one.
        std::stable_sort(gates.begin(), gates.end(), [](const Json* a, const Json* b) {
            return (*a)["at"].get<double>() < (*b)["at"].get<double>();
        });
        // Has to be complete before Place runs, because CheckInside and the check of gate widths
        // both ask WidthAt.
        for (const Json* g : gates)
            gates_.push_back({(*g)["at"].get<double>(), Number((*g)["width"], file_ + ": gates: width")});

        level.player = static_cast<int>(player.v);
        level.length = length_.v;
        level.trackWidth = width_.v;
        level.speed = speed.v;
        if (d_.contains("comment") && d_["comment"].is_string())
            level.comment = d_["comment"].get<std::string>();
        level.items = Place();
        return level;
    }

  private:
    struct Gate {
        double z;
        Num width;
    };

    // An absent list reads as an empty one, held in a static so that the returned reference stays
    // valid. ReadList checks that a present value is an array, so later users index it without
    // asking again.
    const Json& List(const char* key) const {
        static const Json empty = Json::array();
        auto it = d_.find(key);
        return it == d_.end() ? empty : *it;
    }

    // Checks what the lists have in common: the type, the keys and "at". Lanes, widths and values
    // are left to later steps, so a mistake of shape in any list is reported before a bad value in
    // another.
    void ReadList(const EntryKeys& keys) {
        const Json& value = List(keys.list);
        if (!value.is_array()) throw Refused{file_ + ": " + keys.list + ": expected a list"};
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& entry = value[i];
            const std::string where = Where(keys.list, i);
            if (!entry.is_object()) throw Refused{where + ": expected an object"};
            for (const auto& [k, _] : entry.items())
                if (!Contains(keys.needed, k) && !Contains(keys.optional, k))
                    throw Refused{where + ": unknown key \"" + k + "\""};
            for (const std::string& k : keys.needed)
                if (!entry.contains(k)) throw Refused{where + ": \"" + k + "\" is needed"};
            const Num position = Number(entry["at"], where + ".at");
            // With a length of 100, "at" may run from 5 up to, but not including, 97.
            if (!(5 <= position.v && position.v < length_.v - 3))
                throw Refused{where + ".at: " + NumText(position) +
                              " is not between 5 and the finish line (" + NumText(length_) + ")"};
        }
    }

    std::array<double, 2> Band(const Json& band) const {
        // The size is settled before band[i] is touched, and good ends the loop at the first bad
        // entry. [0.4, 0.6] and [0.5, 0.5] pass, [0.6, 0.4] does not.
        bool good = band.is_array() && band.size() == 2;
        for (std::size_t i = 0; good && i < 2; ++i)
            good = band[i].is_number() && !band[i].is_boolean() && band[i].get<double>() >= 0 &&
                   band[i].get<double>() <= 1;
        if (good) good = band[0].get<double>() <= band[1].get<double>();
        if (!good)
            throw Refused{
                file_ +
                ": targetWinRate: expected [lo, hi], two win rates from 0 to 1 with lo not above hi, found " +
                PyDump(band)};
        return {band[0].get<double>(), band[1].get<double>()};
    }

    std::string Where(const char* list, std::size_t i) const {
        return file_ + ": " + list + "[" + std::to_string(i) + "]";
    }

    Num WidthAt(double z) const {
        Num width = width_;
        // gates_ is sorted, so the last gate passed wins. The comparison is strict: with a start
        // width of 12 and a gate to 16 at 30, the width is 12 at z 30 and 16 just beyond.
        for (const Gate& g : gates_)
            if (g.z < z) width = g.width;
        return width;
    }

    void CheckInside(Num x, double z, const std::string& where) const {
        // Item centres stay one unit from the edge. A width of 12 gives a limit of 5, so lane 1 (x
        // 4) fits and lane 2 (x 8) is refused. The small tolerance keeps rounding in a product
        // from refusing an item that stands on the limit.
        const double limit = WidthAt(z).v / 2.0 - 1.0;
        if (std::abs(x.v) > limit + 1e-6)
            throw Refused{where + ": x " + NumText(Clean(x)) + " is off the track, which is " +
                          NumText(Clean(WidthAt(z))) + " wide there"};
    }

    // One placed copy of a list entry. The pointer leads back into the parsed JSON, so that Place
    // can still read the value belonging to it.
    struct Row {
        double z, x;
        const Json* entry;
        std::string where;
    };

    // Unrolls repeated entries: at 20, count 3 and every 6 give rows at 20, 26 and 32. The whole
    // list is checked before Place reads a platform's value, so a bad position in a later entry is
    // reported ahead of a bad value in an earlier one.
    std::vector<Row> Rows(const char* key) const {
        std::vector<Row> out;
        const Json& list = List(key);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string where = Where(key, i);
            const Num count = Number(Get(entry, "count", Json(1)), where + ".count", true);
            const Num every = Number(Get(entry, "every", Json(6.0)), where + ".every");
            if (count.v < 1 || every.v <= 0)
                throw Refused{where + ": count must be at least 1 and every positive"};
            const Num lane = Number(Get(entry, "lane", Json(0)), where + ".lane");
            for (int n = 0; n < static_cast<int>(count.v); ++n) {
                const double z = Number(entry["at"], where + ".at").v + n * every.v;
                if (z >= length_.v - 3)
                    throw Refused{where + ": the row runs past the finish line (" + NumText(length_) + ")"};
                const Num x{lane.v * kLaneWidth, false};
                CheckInside(x, z, where);
                out.push_back({z, x.v, &entry, where});
            }
        }
        return out;
    }

    std::vector<TrackItem> Place() const {
        std::vector<TrackItem> placed;
        for (const Row& row : Rows("platforms")) {
            TrackItem item = Item(TrackItem::Kind::Platform, row.z, row.x);
            item.value = static_cast<int>(Number((*row.entry)["value"], row.where + ".value", true).v);
            placed.push_back(item);
        }
        for (const Row& row : Rows("obstacles"))
            placed.push_back(Item(TrackItem::Kind::Obstacle, row.z, row.x));
        const Json& gates = List("gates");
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const std::string where = Where("gates", i);
            const Num width = Number(gates[i]["width"], where + ".width");
            const double z = gates[i]["at"].get<double>();
            // WidthAt(z) leaves out a gate standing at z itself, so each gate is compared with the
            // width before it. After a gate to 16, one to 14 is refused and another to 16 is
            // accepted.
            if (width.v < WidthAt(z).v)
                throw Refused{where + ".width: a gate widens the track, " + NumText(width) + " is narrower"};
            TrackItem gate = Item(TrackItem::Kind::Gate, z, 0.0);
            gate.width = width.v;
            placed.push_back(gate);
        }
        const Json& choices = List("choices");
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const std::string where = Where("choices", i);
            const Json& values = choices[i]["values"];
            if (!values.is_array() || values.size() != 2)
                throw Refused{where + ".values: a choice offers two platforms"};
            TrackItem item = Item(TrackItem::Kind::Choice, choices[i]["at"].get<double>(), 0.0);
            for (std::size_t j = 0; j < 2; ++j)
                item.values[j] =
                    static_cast<int>(Number(values[j], where + ".values[" + std::to_string(j) + "]", true).v);
            const Num lane = Number(Get(choices[i], "lane", Json(0)), where + ".lane");
            item.x = lane.v * kLaneWidth;
            // The middle itself holds nothing; both platforms have to fit. On a track 12 wide,
            // lane 0.5 puts them at -1 and 5, which passes, while lane 1 puts one at 7.
            for (double side : {-kChoiceSpread, kChoiceSpread})
                CheckInside({item.x + side, false}, item.z, where);
            placed.push_back(item);
        }
        const Json& patrols = List("patrols");
        for (std::size_t i = 0; i < patrols.size(); ++i) {
            const Json& patrol = patrols[i];
            const std::string where = Where("patrols", i);
            TrackItem item = Item(TrackItem::Kind::Patrol, patrol["at"].get<double>(), 0.0);
            item.value = static_cast<int>(Number(patrol["value"], where + ".value", true).v);
            const Num from = Number(patrol["from"], where + ".from");
            const Num to = Number(patrol["to"], where + ".to");
            // Both ends are in track units, not lanes. When both are inside, so is the whole path
            // between them.
            for (Num x : {from, to}) CheckInside(x, item.z, where);
            item.x = from.v;
            item.to = to.v;
            item.lap = Number(Get(patrol, "lap", Json(2)), where + ".lap").v;
            item.delay = Number(Get(patrol, "delay", Json(0)), where + ".delay").v;
            if (item.lap <= 0 || item.delay < 0)
                throw Refused{where + ": lap must be positive and delay not negative"};
            placed.push_back(item);
        }
        // Equal distances are ordered by kind, as the enum lists them, then by x. Full ties keep
        // the placing order, so gates at one distance stay in file order and
        // LevelDescription::WidthAt agrees with the Reader's own.
        std::stable_sort(placed.begin(), placed.end(), [](const TrackItem& a, const TrackItem& b) {
            if (a.z != b.z) return a.z < b.z;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.x < b.x;
        });
        return placed;
    }

    std::string file_;
    const Json& d_;
    Num length_, width_;
    std::vector<Gate> gates_;
};

// The scene number of level_NN.json, 0 for other names, -1 for a bad NN.
int SceneNumber(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    if (stem.rfind("level_", 0) != 0) return 0;
    const std::string nn = stem.substr(6);
    // level_07 gives 7, while level_7, level_123 and level_00 give -1. Refusing 00 keeps 0 free to
    // mean a file named otherwise.
    if (nn.size() != 2 || !std::all_of(nn.begin(), nn.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        nn == "00")
        return -1;
    return std::stoi(nn);
}

}  // namespace

// Relies on items being sorted by distance, so that the last gate before z decides. A point
// exactly at a gate still has the width from before it.
double LevelDescription::WidthAt(double z) const {
    double width = trackWidth;
    for (const TrackItem& item : items)
        if (item.kind == TrackItem::Kind::Gate && item.z < z) width = item.width;
    return width;
}

// Pads to two digits, so 3 gives level_03.json; numbers from 1 to 99 give names that
// ReadLevelDescription accepts. Nothing is looked up on disk.
std::filesystem::path LevelDescriptionPath(const std::filesystem::path& contentRoot, int sceneNumber) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.json", sceneNumber);
    return contentRoot / "levels" / name;
}

// The name is judged before the file is opened. One that does not start with level_ is allowed and
// leaves sceneNumber at 0.
DescriptionRead ReadLevelDescription(const std::filesystem::path& file) {
    const std::string name = file.string();
    const int scene = SceneNumber(file);
    if (scene < 0) return {std::nullopt, name + ": descriptions are named level_NN.json, NN from 01"};
    const rt::ReadResult text = rt::ReadWholeFile(file);
    if (!text.ok()) return {std::nullopt, text.error};
    Json parsed;
    try {
        parsed = Json::parse(text.text);
    } catch (const Json::parse_error& e) {
        return {std::nullopt, name + ": not JSON: " + e.what()};
    }
    try {
        LevelDescription level = Reader(name, parsed).Read();
        level.sceneNumber = scene;
        return {std::move(level), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.message};
    }
}
