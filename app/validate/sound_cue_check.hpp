#pragma once
// The sound side of the content check: the audio folder's descriptions, and
// every AudioCue in a template or scene naming a sound, entry and pulse that exist.
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/audio/sound_bank.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {
class GameObject;
class NamedEntries;
}  // namespace rt

class SoundCueCheck {
  public:
    // Reads content/audio (descriptions only); its problems go to `problems`.
    SoundCueCheck(const std::filesystem::path& contentRoot, std::vector<rt::Problem>& problems);
    int filesRead() const { return filesRead_; }

    void Check(const std::vector<rt::GameObject*>& roots, const rt::NamedEntries& entries,
               const std::string& file, std::vector<rt::Problem>& problems) const;

  private:
    rt::SoundBank bank_;
    int filesRead_ = 0;
};
