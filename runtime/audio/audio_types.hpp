/*
 * Declares the function that adds the audio component types to a registry.
 */
#pragma once

namespace rt {

class TypeRegistry;

void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace rt
