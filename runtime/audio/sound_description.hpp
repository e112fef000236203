#pragma once
// The parametric descriptions sounds and music loops are synthesised from,
// as written in content/audio/*.json:
//
//   { "sounds": { "coin": { "duration": 0.25, "gain": 0.7, "layers": [
//         { "wave": "square", "frequency": 988, "sweepTo": 1319, "attack": 0.002,
//           "decay": 0.08, "sustain": 0.4, "release": 0.1, "filter": "lowpass", "cutoff": 4000 } ] } },
//     "music": { "run": { "tempo": 124, "stepsPerBeat": 4, "tracks": [
//         { "instrument": "bass", "gain": 0.6, "notes": "A2 . A2 . C3 . . ." } ] } } }
//
// A layer is one oscillator (sine, square, triangle, saw) or noise, shaped by
// an attack-decay-sustain-release envelope over the sound's duration, swept in
// pitch (to `sweepTo`) and filtered (one-pole low- or high-pass, its cutoff
// swept to `cutoffTo`). A music track plays a sound as its instrument, one
// token a step: a note (C4, F#2, Bb3) plays it transposed, taking 440 Hz in its
// layers as A4; "x" plays it as written; "." is a rest.
#include <string>
#include <utility>
#include <vector>

#include "runtime/schema/json.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterKind { None, LowPass, HighPass };

struct SoundLayer {
    Wave wave = Wave::Sine;
    float frequency = 440;
    float sweepTo = 0;  // 0: no sweep
    float gain = 1;
    float duty = 0.5f;  // square waves
    float delay = 0;    // seconds of silence before the layer starts
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
    FilterKind filter = FilterKind::None;
    float cutoff = 2000;
    float cutoffTo = 0;  // 0: no sweep
    unsigned seed = 1;   // noise
};

struct SoundDescription {
    float duration = 0.2f;
    float gain = 1;
    std::vector<SoundLayer> layers;
};

struct MusicLine {
    std::string instrument;  // a sound's name
    float gain = 1;
    std::vector<float> steps;  // per step: 0 rest, otherwise the pitch ratio to play at
};

struct MusicDescription {
    float tempo = 120;  // beats a minute
    int stepsPerBeat = 4;
    float gain = 1;
    std::vector<MusicLine> tracks;

    int loopSteps() const;
    float stepSeconds() const { return 60.0f / tempo / static_cast<float>(stepsPerBeat); }
};

struct AudioFileDescription {
    std::vector<std::pair<std::string, SoundDescription>> sounds;
    std::vector<std::pair<std::string, MusicDescription>> music;
    std::vector<std::string> leftOut;  // named, but with a problem
};

// Reads one audio file's JSON. Every problem names the file, the sound (as
// the object) and the field; a sound with a problem is left out, the rest kept.
AudioFileDescription ParseAudioFile(const Json& json, const std::string& file,
                                    std::vector<Problem>& problems);

// The pitch ratio of a note token relative to A4 ("A4" is 1, "A5" 2), 1 for
// "x", 0 for a rest, and a negative value for anything else.
float NoteRatio(const std::string& token);

}  // namespace rt
