#pragma once
// What a World is made from: only the code that makes one needs this.
#include <filesystem>
#include <memory>

#include "runtime/platform/platform_services.hpp"

namespace rt {

class TypeRegistry;

struct WorldOptions {
    std::filesystem::path contentRoot;          // holds scenes/, templates/, data/, animation/
    std::shared_ptr<const TypeRegistry> types;  // runtime types only when empty
    PlatformOptions platform;
};

}  // namespace rt
