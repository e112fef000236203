#pragma once
// The event bus's action entries by their names, for content that listens to
// them (sound cues). Questions are left out: nothing plays on an ask.
#include "runtime/schema/named_entries.hpp"

void RegisterEventManagerEntries(rt::NamedEntries& entries);
