#pragma once
// Every sound and music loop the game can play, by name, read from the
// audio folder of the content (content/audio/*.json, in name order).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/sound_buffer.hpp"
#include "runtime/audio/sound_description.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

class SoundBank {
  public:
    enum class Samples { Skip, Make };

    // Reads every file of `folder`. A file or a sound with a problem is left
    // out and the problem listed (file, sound, field); the rest still load.
    // With Samples::Skip only the names and descriptions are kept (the
    // checker and a run with no audio device need nothing more).
    static SoundBank Load(const std::filesystem::path& folder, Samples samples,
                          std::vector<Problem>& problems);
    // The same for files already read (tests): (file name, JSON) pairs.
    static SoundBank FromJson(const std::vector<std::pair<std::string, Json>>& files, Samples samples,
                              std::vector<Problem>& problems);

    bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    // Named in a file but left out for a problem already listed.
    bool LeftOut(std::string_view name) const { return leftOut_.find(name) != leftOut_.end(); }
    bool IsMusic(std::string_view name) const;
    // The samples, or null when the name is unknown or samples were skipped.
    const SoundBuffer* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

  private:
    struct Entry {
        bool music = false;
        SoundDescription sound;  // effects and instruments
        MusicDescription loop;
        SoundBuffer samples;
    };
    void Add(AudioFileDescription file, const std::string& fileName, std::vector<Problem>& problems);
    void CheckInstruments(std::vector<Problem>& problems) const;
    void Synthesise();

    std::map<std::string, Entry, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> fileOf_;  // for messages
    std::set<std::string, std::less<>> leftOut_;
};

}  // namespace rt
