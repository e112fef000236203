/*
 * Turns input logs into text and back, one JSON object to a line. When reading, each line passes a
 * length check and a nesting check before it is parsed; the first line that parses goes to the
 * header reader and later ones to the frame reader. One LineReader is shared by these steps: it
 * stamps each problem with the current line and remembers that something failed, which decides the
 * final result. Reading carries on past a bad line to list further problems, and the caller's log
 * is replaced only when nothing failed.
 */
#include "runtime/input/input_log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/schema/json.hpp"

namespace rt {

namespace {

constexpr double kMaxCoordinate = 1e7;
constexpr double kMaxScreenSide = 16384;
// 2^53: up to here a double holds every whole number exactly.
constexpr int64_t kMaxFrame = int64_t{1} << 53;
constexpr int64_t kMaxTouchId = 1'000'000;

// Whole numbers are written without a fraction, the rest exactly (a float
// widened to double prints back to the same float).
Json Number(float v) {
    // 540.0f is written as 540 and 540.5f as 540.5. The 1e9 bound keeps the cast within int64_t;
    // NaN fails the comparison and infinity the bound, so both go out as doubles.
    if (std::nearbyint(v) == v && std::fabs(v) < 1e9f) return static_cast<int64_t>(v);
    return static_cast<double>(v);
}

// Deepest nesting outside strings, found without parsing, so a hostile line
// never reaches the parser's recursion.
int NestingDepth(std::string_view line) {
    // Only brackets count: {"touches":[{"id":0}]} gives 3.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : line) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string.
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '"') {
                inString = false;
            }
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (ch == '}' || ch == ']') {
            // An unmatched closer takes depth below zero, but the text is then not valid JSON and
            // the parse refuses it.
            --depth;
        }
    }
    return deepest;
}

// Checks single values and collects what is wrong with them. The readers write to out only on
// success, so a refused value leaves the default in place. The file name, problem list and limits
// are held by reference and must outlive the reader.
class LineReader {
  public:
    LineReader(const std::string& file, std::vector<InputLogProblem>& problems, const InputLogLimits& limits)
        : file_(file), problems_(problems), limits_(limits) {}

    void StartLine(int line) { line_ = line; }
    void Fail(const std::string& field, const std::string& message) {
        // Set even when the list has no room left, so a problem that is not listed still fails the
        // log. Nothing sets it back to true.
        ok_ = false;
        if (problems_.size() < limits_.maxProblems) problems_.push_back({file_, line_, field, message});
    }
    bool ok() const { return ok_; }
    bool full() const { return problems_.size() >= limits_.maxProblems; }

    bool Integer(const Json& j, const std::string& field, int64_t lo, int64_t hi, int64_t& out) {
        // True for signed and unsigned values alike; 1.0 is a float to the parser and is refused.
        if (!j.is_number_integer())
            return Fail(field, std::string("expected an integer, found ") + Kind(j)), false;
        // Must come before the signed read: an unsigned value of 2^63 or more would turn negative
        // there. The cast of hi relies on hi not being negative.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(hi))
            return Fail(field, "out of range"), false;
        const int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) return Fail(field, "out of range"), false;
        out = v;
        return true;
    }
    bool Number(const Json& j, const std::string& field, double lo, double hi, float& out) {
        if (!j.is_number()) return Fail(field, std::string("expected a number, found ") + Kind(j)), false;
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(field, "out of range"), false;
        out = static_cast<float>(v);
        return true;
    }
    bool Screen(const Json& j, const std::string& field, glm::vec2& out) {
        if (!j.is_array() || j.size() != 2) return Fail(field, "expected [width, height]"), false;
        // Filled side by side and copied only when both are good, so out never holds a new width
        // with an old height.
        glm::vec2 v;
        if (!Number(j[0], field + "[0]", 1, kMaxScreenSide, v.x)) return false;
        if (!Number(j[1], field + "[1]", 1, kMaxScreenSide, v.y)) return false;
        out = v;
        return true;
    }
    static const char* Kind(const Json& j) {
        switch (j.type()) {
            case Json::value_t::null: return "null";
            case Json::value_t::object: return "an object";
            case Json::value_t::array: return "an array";
            case Json::value_t::string: return "a string";
            case Json::value_t::boolean: return "a boolean";
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned:
            case Json::value_t::number_float: return "a number";
            default: return "an unreadable value";
        }
    }

  private:
    const std::string& file_;
    std::vector<InputLogProblem>& problems_;
    const InputLogLimits& limits_;
    int line_ = 0;
    bool ok_ = true;
};

// Only the version key is required; without screen or seed the defaults of InputLogHeader stand. A
// bad key does not stop the loop, so one pass lists the problems of the whole header.
bool ReadHeader(const Json& j, LineReader& r, InputLogHeader& out) {
    if (!j.is_object() || !j.contains("hexmarchInputLog"))
        return r.Fail("hexmarchInputLog", "missing: the first line is not an input log header"), false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "hexmarchInputLog") {
            int64_t version = 0;
            if (!r.Integer(it.value(), key, 0, 1 << 20, version)) {
                ok = false;
            } else if (version != kInputLogVersion) {
                r.Fail(key, "version " + std::to_string(version) + " is not one this build reads");
                ok = false;
            }
        } else if (key == "screen") {
            // The read stands left of && so that it still runs, and reports, after an earlier key
            // has failed.
            ok = r.Screen(it.value(), key, out.screenSize) && ok;
        } else if (key == "seed") {
            // Integer() stops at the int64_t range, while a seed may use all 64 bits:
            // 18446744073709551615 is accepted, -1 and 1.5 are not.
            if (!it.value().is_number_unsigned() &&
                !(it.value().is_number_integer() && it.value().get<int64_t>() >= 0)) {
                r.Fail(key, "expected a non-negative integer");
                ok = false;
            } else {
                out.seed = it.value().get<uint64_t>();
            }
        } else {
            r.Fail(key, "unknown key");
            ok = false;
        }
    }
    return ok;
}

// Needs all four keys and accepts no others. On failure out may be half filled, so the caller must
// drop it. The motion stays zero here; ParseInputLog works it out once the whole frame is
// accepted.
bool ReadTouch(const Json& j, const std::string& field, LineReader& r, Touch& out) {
    if (!j.is_object())
        return r.Fail(field, std::string("expected a touch object, found ") + r.Kind(j)), false;
    bool ok = true;
    // Slots stand for id, phase, x and y, in the order of names below. A slot is set before its
    // value is checked, so a bad value is not reported as missing too.
    bool seen[4] = {false, false, false, false};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string f = field + "." + key;
        if (key == "id") {
            int64_t id = 0;
            seen[0] = true;
            if (r.Integer(it.value(), f, 0, kMaxTouchId, id)) {
                out.fingerId = static_cast<int>(id);
            } else {
                ok = false;
            }
        } else if (key == "phase") {
            seen[1] = true;
            if (!it.value().is_string() || !TouchPhaseFromName(it.value().get<std::string>(), out.phase)) {
                r.Fail(f, "expected one of \"began\", \"moved\", \"stationary\", \"ended\", \"cancelled\"");
                ok = false;
            }
        } else if (key == "x" || key == "y") {
            seen[key == "x" ? 2 : 3] = true;
            ok = r.Number(it.value(), f, -kMaxCoordinate, kMaxCoordinate,
                          key == "x" ? out.position.x : out.position.y) &&
                 ok;
        } else {
            r.Fail(f, "unknown key");
            ok = false;
        }
    }
    const char* names[4] = {"id", "phase", "x", "y"};
    for (int i = 0; i < 4; ++i) {
        if (!seen[i]) {
            r.Fail(field + "." + names[i], "missing");
            ok = false;
        }
    }
    return ok;
}

// Fills out as it goes, so out is usable only when this returns true. Key order in the line does
// not matter, and each bad entry is reported on its own.
bool ReadFrame(const Json& j, LineReader& r, const InputLogLimits& limits, int64_t previousFrame,
               InputLogFrame& out) {
    if (!j.is_object()) return r.Fail("", std::string("expected a frame object, found ") + r.Kind(j)), false;
    bool ok = true;
    bool hasFrame = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "frame") {
            hasFrame = true;
            if (!r.Integer(v, key, 0, kMaxFrame, out.frame)) {
                // Strictly increasing: a repeated frame number is refused like an earlier one.
                ok = false;
            } else if (out.frame <= previousFrame) {
                r.Fail(key, "frame " + std::to_string(out.frame) + " does not come after frame " +
                                std::to_string(previousFrame));
                ok = false;
            }
        } else if (key == "touches") {
            if (!v.is_array()) {
                r.Fail(key, std::string("expected an array, found ") + r.Kind(v));
                ok = false;
                continue;
            }
            // Checked before the loop, which also keeps the search for repeated ids below short.
            if (v.size() > limits.maxTouchesPerFrame) {
                r.Fail(key,
                       "more than " + std::to_string(limits.maxTouchesPerFrame) + " touches in one frame");
                ok = false;
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string field = key + "[" + std::to_string(i) + "]";
                Touch t;
                if (!ReadTouch(v[i], field, r, t)) {
                    ok = false;
                    continue;
                }
                // An id names one finger within a frame; with two of them the motion of the second
                // would be measured from the first.
                for (const Touch& other : out.input.touches) {
                    if (other.fingerId == t.fingerId) {
                        r.Fail(field + ".id", "touch id " + std::to_string(t.fingerId) + " appears twice");
                        ok = false;
                    }
                }
                out.input.touches.push_back(t);
            }
        } else if (key == "keys") {
            if (!v.is_array()) {
                r.Fail(key, std::string("expected an array, found ") + r.Kind(v));
                ok = false;
                continue;
            }
            if (v.size() > limits.maxKeysPerFrame) {
                r.Fail(key, "more than " + std::to_string(limits.maxKeysPerFrame) + " keys in one frame");
                ok = false;
                continue;
            }
            // Unlike touch ids, a key named twice is accepted and kept twice.
            for (size_t i = 0; i < v.size(); ++i) {
                Key k;
                if (!v[i].is_string() || !KeyFromName(v[i].get<std::string>(), k)) {
                    r.Fail(key + "[" + std::to_string(i) + "]", "expected a key name such as \"Space\"");
                    ok = false;
                    continue;
                }
                out.input.keysDown.push_back(k);
            }
        } else if (key == "screen") {
            glm::vec2 size;
            if (r.Screen(v, key, size)) {
                out.screenSize = size;
            } else {
                ok = false;
            }
        } else {
            r.Fail(key, "unknown key");
            ok = false;
        }
    }
    if (!hasFrame) {
        r.Fail("frame", "missing");
        ok = false;
    }
    return ok;
}

}  // namespace

std::string InputLogProblem::Text() const {
    std::string out = (file.empty() ? std::string("<memory>") : file) + ":" + std::to_string(line) + ": ";
    if (!field.empty()) out += "field '" + field + "': ";
    return out + message;
}

// Returns one line without its newline; the caller has to add it, as the reader splits on
// newlines.
std::string FormatInputLogHeader(const InputLogHeader& header) {
    Json j = Json::object();
    j["hexmarchInputLog"] = kInputLogVersion;
    j["screen"] = Json::array({Number(header.screenSize.x), Number(header.screenSize.y)});
    j["seed"] = header.seed;
    return j.dump();
}

// Also returns its line without a newline. An absent key reads back as an empty list or no resize,
// so leaving empty parts out loses nothing.
std::string FormatInputLogFrame(const InputLogFrame& frame) {
    Json j = Json::object();
    j["frame"] = frame.frame;
    if (frame.screenSize)
        j["screen"] = Json::array({Number(frame.screenSize->x), Number(frame.screenSize->y)});
    if (!frame.input.touches.empty()) {
        Json touches = Json::array();
        for (const Touch& t : frame.input.touches) {
            Json o = Json::object();
            o["id"] = t.fingerId;
            o["phase"] = TouchPhaseName(t.phase);
            o["x"] = Number(t.position.x);
            o["y"] = Number(t.position.y);
            touches.push_back(std::move(o));
        }
        j["touches"] = std::move(touches);
    }
    if (!frame.input.keysDown.empty()) {
        Json keys = Json::array();
        for (Key k : frame.input.keysDown) keys.push_back(KeyName(k));
        j["keys"] = std::move(keys);
    }
    return j.dump();
}

bool ParseInputLog(std::string_view text, const std::string& fileName, InputLog& out,
                   std::vector<InputLogProblem>& problems, const InputLogLimits& limits) {
    LineReader r(fileName, problems, limits);
    InputLog log;
    bool haveHeader = false;
    // One below the lowest valid number, so that frame 0 can come first.
    int64_t previousFrame = -1;
    // Where each finger was last seen, to give touches their motion.
    std::vector<std::pair<int, glm::vec2>> last;
    int lineNumber = 0;
    size_t start = 0;
    // Each pass moves start just past the newline. For "a\nb\n" it takes 0, 2 and 4, and the last
    // pass sees an empty line and stops. Entries already in the caller's list count towards
    // full().
    while (start <= text.size() && !r.full()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        r.StartLine(lineNumber);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        if (line.size() > limits.maxLineBytes) {
            r.Fail("", "line longer than " + std::to_string(limits.maxLineBytes) + " bytes");
            continue;
        }
        if (NestingDepth(line) > limits.maxDepth) {
            r.Fail("", "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
            continue;
        }
        // With exceptions turned off, bad text gives a discarded value instead of a throw.
        Json j = Json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded()) {
            r.Fail("", "not valid JSON");
            continue;
        }
        if (!haveHeader) {
            // Set even if the header turns out bad, so the next line is read as a frame and not as
            // a second header.
            haveHeader = true;
            ReadHeader(j, r, log.header);
            continue;
        }
        InputLogFrame frame;
        // A refused frame moves neither previousFrame nor the finger positions, so later frames
        // are compared with the last good one.
        if (!ReadFrame(j, r, limits, previousFrame, frame)) continue;
        previousFrame = frame.frame;
        for (Touch& t : frame.input.touches) {
            auto seen =
                std::find_if(last.begin(), last.end(), [&](const auto& e) { return e.first == t.fingerId; });
            // A finger seen at (540, 300) and now at (550, 320) moved by (10, 20). One that begins
            // has no motion, even if its id was left over from a touch whose end was not logged.
            if (t.phase == TouchPhase::Began || seen == last.end()) {
                t.deltaPosition = glm::vec2(0.0f);
            } else {
                t.deltaPosition = t.position - seen->second;
            }
            // Comes after the motion is worked out, so a last touch still gets its own. Forgetting
            // the finger here lets its id be used again without a jump from the old place.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                if (seen != last.end()) last.erase(seen);
            } else if (seen != last.end()) {
                seen->second = t.position;
            } else {
                last.emplace_back(t.fingerId, t.position);
            }
        }
        log.frames.push_back(std::move(frame));
    }
    // Skipped when a problem was already found, so a first line that could not be parsed is not
    // also called empty.
    if (!haveHeader && r.ok()) {
        r.StartLine(1);
        r.Fail("", "empty: an input log starts with its header line");
    }
    // All or nothing: on failure out keeps what it held before.
    if (!r.ok()) return false;
    out = std::move(log);
    return true;
}

}  // namespace rt
