/*
 * Checks the JSON of an audio file and turns it into sound and music descriptions. ParseAudioFile
 * runs ReadSection over each of the two sections, which calls ReadSound or ReadMusic once per
 * named entry. Those read fields through a FieldReader, which records each problem and remembers
 * that one occurred, so reading goes on after a bad field and one pass can list several. The entry
 * is kept only if its reader is still ok at the end; otherwise its name goes to leftOut.
 */
#include "runtime/audio/sound_description.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace rt {

namespace {

// Sounds are short and loops modest: longer ones are a typing slip.
constexpr float kMaxSoundSeconds = 10;
// ReadMusic's message spells out 60 by hand, so the two have to change together.
constexpr float kMaxLoopSeconds = 60;

// Reads the fields of one sound or loop, recording a problem for each bad one.
class FieldReader {
  public:
    // Holds references to the file name and the problem list, so both must outlive the reader. One
    // reader serves one entry, because ok_ never returns to true.
    FieldReader(const std::string& file, std::string object, std::vector<Problem>& problems)
        : file_(file), object_(std::move(object)), problems_(problems) {}

    void Fail(const std::string& field, const std::string& message) {
        problems_.push_back({file_, object_, field, message});
        ok_ = false;
    }
    bool ok() const { return ok_; }

    // Only the listed keys may appear.
    void Keys(const Json& j, const std::string& prefix, std::initializer_list<const char*> known) {
        // Compares each key with the whole list and keeps going after an unknown one, so several
        // misspelt fields are all reported.
        for (const auto& [key, value] : j.items()) {
            bool found = false;
            for (const char* k : known) found = found || key == k;
            if (!found) Fail(prefix + key, "unknown field");
        }
    }

    void Number(const Json& j, const char* key, const std::string& field, float& out, float min, float max) {
        // A missing key is no problem: out keeps the default the caller put there. It also stays
        // untouched when the value is rejected.
        const auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_number()) return Fail(field, std::string("expected a number, found ") + it->type_name());
        const double v = it->get<double>();
        // Written as a negated range test so that NaN, which fails every comparison, is rejected
        // too. The check runs on the double, before narrowing to float.
        if (!(v >= min && v <= max)) {
            std::ostringstream m;
            m << "expected a number from " << min << " to " << max << ", found " << v;
            return Fail(field, m.str());
        }
        out = static_cast<float>(v);
    }

    void Integer(const Json& j, const char* key, const std::string& field, int& out, int min, int max) {
        // Starts from the current value, so a missing or rejected field writes the same number
        // back. A value that is not a number skips the whole-number test and is reported by
        // Number.
        float v = static_cast<float>(out);
        const auto it = j.find(key);
        if (it != j.end() && it->is_number() && std::floor(it->get<double>()) != it->get<double>())
            return Fail(field, "expected a whole number");
        Number(j, key, field, v, static_cast<float>(min), static_cast<float>(max));
        out = static_cast<int>(v);
    }

    // One of `names`, stored as its index.
    template <class E>
    void Choice(const Json& j, const char* key, const std::string& field, E& out,
                std::initializer_list<std::pair<const char*, E>> names) {
        const auto it = j.find(key);
        if (it == j.end()) return;
        std::string list;
        // Stores the value paired with the matching name. The list of names grows during the
        // search and is complete only when nothing matched, which is when the message needs it.
        for (const auto& [name, value] : names) {
            if (it->is_string() && it->get<std::string>() == name) {
                out = value;
                return;
            }
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        Fail(field, "expected one of " + list + ", found " + it->dump());
    }

  private:
    const std::string& file_;
    std::string object_;
    std::vector<Problem>& problems_;
    bool ok_ = true;
};

// Returns a layer even after a failure, with defaults in the bad fields; the caller must ask
// r.ok() before using it.
SoundLayer ReadLayer(const Json& j, const std::string& field, FieldReader& r) {
    SoundLayer layer;
    if (!j.is_object()) {
        r.Fail(field, std::string("expected an object, found ") + j.type_name());
        return layer;
    }
    const std::string p = field + ".";
    r.Keys(j, p,
           {"wave", "frequency", "sweepTo", "gain", "duty", "delay", "attack", "decay", "sustain", "release",
            "filter", "cutoff", "cutoffTo", "seed"});
    r.Choice(j, "wave", p + "wave", layer.wave,
             {{"sine", Wave::Sine},
              {"square", Wave::Square},
              {"triangle", Wave::Triangle},
              {"saw", Wave::Saw},
              {"noise", Wave::Noise}});
    r.Number(j, "frequency", p + "frequency", layer.frequency, 1, 20000);
    // The minimum is 1, so "no sweep" is expressed by leaving the field out, which keeps the
    // default 0. The same goes for cutoffTo.
    r.Number(j, "sweepTo", p + "sweepTo", layer.sweepTo, 1, 20000);
    r.Number(j, "gain", p + "gain", layer.gain, 0, 4);
    r.Number(j, "duty", p + "duty", layer.duty, 0.01f, 0.99f);
    r.Number(j, "delay", p + "delay", layer.delay, 0, kMaxSoundSeconds);
    r.Number(j, "attack", p + "attack", layer.attack, 0, kMaxSoundSeconds);
    r.Number(j, "decay", p + "decay", layer.decay, 0, kMaxSoundSeconds);
    r.Number(j, "sustain", p + "sustain", layer.sustain, 0, 1);
    r.Number(j, "release", p + "release", layer.release, 0, kMaxSoundSeconds);
    r.Choice(
        j, "filter", p + "filter", layer.filter,
        {{"none", FilterKind::None}, {"lowpass", FilterKind::LowPass}, {"highpass", FilterKind::HighPass}});
    r.Number(j, "cutoff", p + "cutoff", layer.cutoff, 10, 20000);
    r.Number(j, "cutoffTo", p + "cutoffTo", layer.cutoffTo, 10, 20000);
    int seed = 1;
    r.Integer(j, "seed", p + "seed", seed, 1, 1 << 30);
    layer.seed = static_cast<unsigned>(seed);
    return layer;
}

bool ReadSound(const Json& j, const std::string& name, const std::string& file,
               std::vector<Problem>& problems, SoundDescription& out) {
    FieldReader r(file, name, problems);
    // Fail returns nothing, so the comma expression reports the problem and then yields false.
    if (!j.is_object()) return r.Fail("", std::string("expected an object, found ") + j.type_name()), false;
    r.Keys(j, "", {"duration", "gain", "layers"});
    r.Number(j, "duration", "duration", out.duration, 0.001f, kMaxSoundSeconds);
    r.Number(j, "gain", "gain", out.gain, 0, 4);
    const auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
        r.Fail("layers", "expected a list of at least one layer");
    } else {
        // Goes through all layers even after a bad one, so each gets its problems listed, under
        // paths such as layers[2].gain.
        for (size_t i = 0; i < layers->size(); ++i)
            out.layers.push_back(ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]", r));
    }
    return r.ok();
}

bool ReadMusic(const Json& j, const std::string& name, const std::string& file,
               std::vector<Problem>& problems, MusicDescription& out) {
    FieldReader r(file, name, problems);
    if (!j.is_object()) return r.Fail("", std::string("expected an object, found ") + j.type_name()), false;
    r.Keys(j, "", {"tempo", "stepsPerBeat", "gain", "tracks"});
    // The lower limits of tempo and stepsPerBeat also keep stepSeconds from dividing by zero.
    r.Number(j, "tempo", "tempo", out.tempo, 30, 300);
    r.Integer(j, "stepsPerBeat", "stepsPerBeat", out.stepsPerBeat, 1, 8);
    r.Number(j, "gain", "gain", out.gain, 0, 4);
    const auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array() || tracks->empty()) {
        r.Fail("tracks", "expected a list of at least one track");
        return false;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
        const Json& t = (*tracks)[i];
        const std::string p = "tracks[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            r.Fail(p, std::string("expected an object, found ") + t.type_name());
            continue;
        }
        r.Keys(t, p + ".", {"instrument", "gain", "notes"});
        MusicLine line;
        const auto instrument = t.find("instrument");
        if (instrument == t.end() || !instrument->is_string() || instrument->get<std::string>().empty())
            r.Fail(p + ".instrument", "expected the name of a sound");
        else
            line.instrument = instrument->get<std::string>();
        r.Number(t, "gain", p + ".gain", line.gain, 0, 4);
        const auto notes = t.find("notes");
        if (notes == t.end() || !notes->is_string()) {
            r.Fail(p + ".notes", "expected a string of steps (notes such as C4, x, or . for a rest)");
        } else {
            std::istringstream in(notes->get<std::string>());
            std::string token;
            for (int step = 0; in >> token; ++step) {
                const float ratio = NoteRatio(token);
                // Only negative means invalid, as 0 is a rest. The message counts steps from 1,
                // and the track's remaining tokens are not looked at.
                if (ratio < 0) {
                    r.Fail(p + ".notes", "step " + std::to_string(step + 1) + ": \"" + token +
                                             "\" is not a note (C4, F#2, Bb3), x or .");
                    break;
                }
                line.steps.push_back(ratio);
            }
            // A blank string yields no tokens, so the loop above finds nothing to complain about
            // and this check catches it.
            if (line.steps.empty()) r.Fail(p + ".notes", "expected at least one step");
        }
        out.tracks.push_back(std::move(line));
    }
    // Tested only when all fields were good, because a rejected tempo would leave the default in
    // the sum. At tempo 120 with 4 steps a beat a step lasts 0.125 s, so 480 steps make exactly 60
    // s and pass, while 481 are too long.
    if (r.ok() && out.loopSteps() * out.stepSeconds() > kMaxLoopSeconds)
        r.Fail("tracks", "the loop lasts more than 60 seconds");
    return r.ok();
}

template <class Description, class Reader>
void ReadSection(const Json& json, const char* key, const std::string& file, std::vector<Problem>& problems,
                 std::vector<std::pair<std::string, Description>>& out, std::vector<std::string>& leftOut,
                 Reader read) {
    const auto section = json.find(key);
    // A file may leave out either section.
    if (section == json.end()) return;
    if (!section->is_object()) {
        problems.push_back(
            {file, "", key,
             std::string("expected an object of named entries, found ") + section->type_name()});
        return;
    }
    for (const auto& [name, value] : section->items()) {
        // Each entry starts from fresh defaults, and a half-filled description is dropped when
        // read returns false.
        Description d;
        if (read(value, name, file, problems, d)) {
            out.emplace_back(name, std::move(d));
        } else {
            leftOut.push_back(name);
        }
    }
}

}  // namespace

// The longest track sets the length of the loop; without tracks it is 0.
int MusicDescription::loopSteps() const {
    size_t longest = 0;
    for (const MusicLine& t : tracks) longest = std::max(longest, t.steps.size());
    return static_cast<int>(longest);
}

float NoteRatio(const std::string& token) {
    if (token == ".") return 0;
    if (token == "x") return 1;
    // Octave numbers change at C, so A and B are the highest notes of their octave and not the
    // lowest.
    static constexpr int kSemitoneOf[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (token.size() < 2 || token.size() > 3 || token[0] < 'A' || token[0] > 'G') return -1;
    int semitone = kSemitoneOf[token[0] - 'A'];
    size_t i = 1;
    if (token[i] == '#')
        ++semitone, ++i;
    else if (token[i] == 'b')
        --semitone, ++i;
    // Exactly one digit must remain. "C#" has none and fails on the length test before token[i] is
    // compared; "C44" has one too many.
    if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return -1;
    const int octave = token[i] - '0';
    // Semitones from A4, which sits 9 above C4. C4 gives 0 + 0 - 9 = -9, a ratio of about 0.595;
    // Bb3 gives -12 + 10 - 9 = -11, about 0.530. Accidentals may cross the octave: Cb4 gives -10,
    // the same as B3. The power is always positive, so a note cannot be mistaken for a rest or an
    // error.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

AudioFileDescription ParseAudioFile(const Json& json, const std::string& file,
                                    std::vector<Problem>& problems) {
    AudioFileDescription out;
    if (!json.is_object()) {
        problems.push_back(
            {file, "", "",
             std::string("expected an object with \"sounds\" and \"music\", found ") + json.type_name()});
        return out;
    }
    // An unknown key is reported, but the two sections are still read. "comment" is accepted and
    // ignored.
    for (const auto& [key, value] : json.items())
        if (key != "sounds" && key != "music" && key != "comment")
            problems.push_back({file, "", key, "unknown field"});
    ReadSection(json, "sounds", file, problems, out.sounds, out.leftOut, ReadSound);
    ReadSection(json, "music", file, problems, out.music, out.leftOut, ReadMusic);
    return out;
}

}  // namespace rt
