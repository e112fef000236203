/*
 * Builds the bank from JSON and, on request, renders its samples. Load reads the folder's files
 * and passes them to FromJson, which parses each one, merges its entries, checks the instruments
 * of the loops and synthesises last. Problems go into the caller's list and loading carries on
 * with what is left. Sounds and loops share one map, so a name means one thing across all files.
 */
#include "runtime/audio/sound_bank.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/audio/synthesiser.hpp"
#include "runtime/schema/json_text.hpp"

namespace rt {

namespace {
constexpr int kSampleRate = 48000;
}

SoundBank SoundBank::Load(const std::filesystem::path& folder, Samples samples,
                          std::vector<Problem>& problems) {
    std::vector<std::pair<std::string, Json>> files;
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") paths.push_back(it->path());
    // A listing that breaks off is reported, but the paths collected before that still load.
    if (error)
        problems.push_back({folder.string(), "", "", "cannot list the audio folder: " + error.message()});
    // Directory order is unspecified and Add keeps the first entry of a name, so sorting fixes
    // which file wins.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        const std::string name = path.string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // True when the file could not be opened. An empty file gets past this and goes to the
        // parser.
        if (!in) {
            problems.push_back({name, "", "", "cannot be read"});
            continue;
        }
        try {
            files.emplace_back(name, ParseJsonText(text.str()));
        } catch (const Json::exception& e) {
            problems.push_back({name, "", "", std::string("not valid JSON: ") + e.what()});
        }
    }
    return FromJson(files, samples, problems);
}

SoundBank SoundBank::FromJson(const std::vector<std::pair<std::string, Json>>& files, Samples samples,
                              std::vector<Problem>& problems) {
    SoundBank bank;
    for (const auto& [name, json] : files) bank.Add(ParseAudioFile(json, name, problems), name, problems);
    // Waits for the last file, since a loop may use an instrument that a later file defines.
    bank.CheckInstruments(problems);
    if (samples == Samples::Make) bank.Synthesise();
    return bank;
}

void SoundBank::Add(AudioFileDescription file, const std::string& fileName, std::vector<Problem>& problems) {
    auto add = [&](const std::string& name, Entry entry) {
        // A later entry of the same name is reported and dropped. Sounds are added before music,
        // so within one file the sound wins.
        if (const auto seen = fileOf_.find(name); seen != fileOf_.end()) {
            problems.push_back({fileName, name, "", "the name is already used in " + seen->second});
            return;
        }
        fileOf_.emplace(name, fileName);
        entries_.emplace(name, std::move(entry));
    };
    for (auto& [name, sound] : file.sounds) add(name, Entry{false, std::move(sound), {}, {}});
    for (auto& [name, loop] : file.music) add(name, Entry{true, {}, std::move(loop), {}});
    leftOut_.insert(file.leftOut.begin(), file.leftOut.end());
}

void SoundBank::CheckInstruments(std::vector<Problem>& problems) const {
    for (const auto& [name, entry] : entries_) {
        if (!entry.music) continue;
        for (size_t i = 0; i < entry.loop.tracks.size(); ++i) {
            const std::string& instrument = entry.loop.tracks[i].instrument;
            const auto found = entries_.find(instrument);
            // A loop cannot be an instrument. A left-out sound already has its problem listed, so
            // it is not reported again.
            if ((found != entries_.end() && !found->second.music) || LeftOut(instrument)) continue;
            problems.push_back({fileOf_.at(name), name, "tracks[" + std::to_string(i) + "].instrument",
                                "\"" + instrument + "\" is not a sound of the audio folder"});
        }
    }
}

void SoundBank::Synthesise() {
    for (auto& [name, entry] : entries_)
        if (!entry.music) entry.samples = rt::Synthesise(entry.sound, kSampleRate);
    for (auto& [name, entry] : entries_) {
        if (!entry.music) continue;
        entry.samples =
            Sequence(entry.loop, kSampleRate, [&](std::string_view instrument) -> const SoundDescription* {
                const auto found = entries_.find(instrument);
                return found != entries_.end() && !found->second.music ? &found->second.sound : nullptr;
            });
    }
}

bool SoundBank::IsMusic(std::string_view name) const {
    const auto found = entries_.find(name);
    return found != entries_.end() && found->second.music;
}

const SoundBuffer* SoundBank::Find(std::string_view name) const {
    const auto found = entries_.find(name);
    // An entry without samples counts as not found, as after Samples::Skip. The pointer leads into
    // the bank's own map and lasts only as long as the entry.
    if (found == entries_.end() || found->second.samples.samples.empty()) return nullptr;
    return &found->second.samples;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_) names.push_back(name);
    return names;
}

}  // namespace rt
