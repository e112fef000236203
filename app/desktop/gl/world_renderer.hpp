#pragma once
// Draws the 3D world of a snapshot: meshes (opaque first, then see-through
// ones far to near), trails and particle effects.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/desktop/gl/dynamic_vertices.hpp"
#include "app/desktop/gl/mesh_library.hpp"
#include "app/desktop/gl/quad_programs.hpp"
#include "app/desktop/gl/shader_program.hpp"
#include "app/desktop/model/scene_snapshot.hpp"
#include "app/desktop/model/trail_path.hpp"

namespace hm_desktop {

class WorldRenderer {
  public:
    explicit WorldRenderer(std::function<void(const std::string&)> warn);
    // `clock`: seconds of real time, for the show-only motions (spins, trails).
    void Draw(const SceneSnapshot& snapshot, float clock);

  private:
    void DrawMeshes(const SceneSnapshot& snapshot, float clock);
    void DrawTrails(const SceneSnapshot& snapshot, float clock);
    void DrawEffects(const SceneSnapshot& snapshot);

    std::function<void(const std::string&)> warn_;
    ShaderProgram meshProgram_;
    QuadPrograms quadPrograms_;
    MeshLibrary meshes_;
    DynamicVertices quads_;
    std::vector<DynamicVertex> scratch_;
    std::unordered_map<const void*, TrailPath> trails_;
    std::unordered_set<std::string> warnedEffects_;
};

}  // namespace hm_desktop
