/*
 * Compile-time detection of the target system through predefined compiler macros, and the text
 * name for each result.
 */
#include "runtime/platform/operating_system.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace rt {

// Android is tested before Linux because its compilers define __linux__ too. The iPhone test
// likewise comes before the plain Apple one, which would match both.
OperatingSystem CurrentOperatingSystem() {
#if defined(__ANDROID__)
    return OperatingSystem::Android;
#elif defined(__linux__)
    return OperatingSystem::Linux;
#elif defined(_WIN32)
    return OperatingSystem::Windows;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return OperatingSystem::IOS;
#elif defined(__APPLE__)
    return OperatingSystem::MacOS;
#else
    return OperatingSystem::Other;
#endif
}

const char* OperatingSystemName(OperatingSystem system) {
    switch (system) {
        case OperatingSystem::Linux: return "Linux";
        case OperatingSystem::Windows: return "Windows";
        case OperatingSystem::MacOS: return "macOS";
        case OperatingSystem::IOS: return "iOS";
        case OperatingSystem::Android: return "Android";
        case OperatingSystem::Other: return "Other";
    }
    // Reached only by a value outside the enumerators.
    return "Other";
}

}  // namespace rt
