/*
 * Builds the services in dependency order, turning the options into a log and a folder first.
 */
#include "runtime/platform/platform_services.hpp"

#include "runtime/platform/data_folder.hpp"

namespace rt {
namespace {

Log MakeLog(bool echo) {
    Log log;
    log.SetEcho(echo);
    return log;
}

std::filesystem::path ChosenFolder(std::filesystem::path folder) {
    return folder.empty() ? DefaultDataFolder() : std::move(folder);
}

}  // namespace

// The settings constructor already switches the haptics on or off, so haptics_,
// default-constructed, must be declared before settings_.
PlatformServices::PlatformServices(PlatformOptions options)
    : log_(MakeLog(options.echoLog)),
      random_(options.seed),
      storage_(ChosenFolder(std::move(options.dataFolder)), log_),
      preferences_(storage_, log_),
      settings_(preferences_, haptics_, log_),
      analytics_(log_),
      social_(log_) {}

}  // namespace rt
