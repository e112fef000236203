#pragma once

namespace rt {

enum class OperatingSystem { Linux, Windows, MacOS, IOS, Android, Other };

// The operating system this build targets (decided at compile time).
OperatingSystem CurrentOperatingSystem();

const char* OperatingSystemName(OperatingSystem system);

}  // namespace rt
