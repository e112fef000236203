/*
 * The constructor loads the audio folder's descriptions once into a bank, and Check then holds the
 * cues of one file's object trees against that bank, the caller's entries and the known haptic
 * names. Check is const and keeps nothing between calls, so one instance can serve many files.
 * Problems are appended to the caller's list; a cue adds at most three, one each for sound, entry
 * and haptic.
 */
#include "app/validate/sound_cue_check.hpp"

#include "runtime/audio/audio_cue.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/schema/named_entries.hpp"

namespace fs = std::filesystem;

SoundCueCheck::SoundCueCheck(const fs::path& contentRoot, std::vector<rt::Problem>& problems) {
    const fs::path folder = contentRoot / "audio";
    std::error_code error;
    // A folder that cannot be opened sets the error code instead of throwing, so the count then
    // stays 0.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        filesRead_ += it->path().extension() == ".json";
    bank_ = rt::SoundBank::Load(folder, rt::SoundBank::Samples::Skip, problems);
}

void SoundCueCheck::Check(const std::vector<rt::GameObject*>& roots, const rt::NamedEntries& entries,
                          const std::string& file, std::vector<rt::Problem>& problems) const {
    std::vector<rt::AudioCue*> cues;
    for (const rt::GameObject* root : roots)
        if (root != nullptr) root->GetComponentsInChildren<rt::AudioCue>(cues, true);
    for (const rt::AudioCue* cue : cues) {
        const std::string path = cue->gameObject().Path();
        auto problem = [&](const char* field, const std::string& message) {
            problems.push_back({file, path, std::string("AudioCue.") + field, message});
        };
        // The tests run from no name to wrong kind and stop at the first hit, so a cue gets one
        // sound problem at most.
        if (cue->sound.empty()) {
            problem("sound", "names no sound");
        } else if (bank_.LeftOut(cue->sound)) {
            // Its description's own problem is listed already.
        } else if (!bank_.Has(cue->sound)) {
            problem("sound", "no sound in the audio folder is named \"" + cue->sound + "\"");
        } else if (cue->music != bank_.IsMusic(cue->sound)) {
            // The two flags differ here, so cue->music alone tells which way round the mismatch
            // is.
            problem("sound", cue->music ? "\"" + cue->sound + "\" is a sound, not a music loop"
                                        : "\"" + cue->sound + "\" is a music loop: set \"music\" to play it");
        }
        if (!cue->entry.empty() && !entries.Has(cue->entry))
            problem("entry", "no event-bus entry is named \"" + cue->entry + "\"");
        if (!cue->haptic.empty() && rt::HapticKindOf(cue->haptic) < 0)
            problem("haptic", "no haptic pulse is named \"" + cue->haptic + "\"");
    }
}
