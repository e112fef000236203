#pragma once
// Meshes by the names the content uses, built and uploaded on first use.
// An unknown name is drawn as a box and reported once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/desktop/gl/gpu_mesh.hpp"
#include "app/desktop/model/mesh_catalog.hpp"

namespace hm_desktop {

class MeshLibrary {
  public:
    struct Entry {
        GpuMesh mesh;
        MeshTraits traits;
        bool known = true;
    };
    explicit MeshLibrary(std::function<void(const std::string&)> warn) : warn_(std::move(warn)) {}
    const Entry& Get(std::string_view name);

  private:
    std::function<void(const std::string&)> warn_;
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace hm_desktop
