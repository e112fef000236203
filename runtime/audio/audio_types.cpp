/*
 * Registers the audio component under the type name that content uses for it.
 */
#include "runtime/audio/audio_types.hpp"

#include "runtime/audio/audio_cue.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

void RegisterAudioTypes(TypeRegistry& registry) { registry.Register<AudioCue>("AudioCue"); }

}  // namespace rt
