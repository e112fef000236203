#pragma once
// A mesh drawn with a material. The mesh is a name the front end knows how to
// build ("hex_prism", "soldier_3", ...); headless runs never look at it.
#include <string>

#include "runtime/render/renderer.hpp"

namespace rt {

class MeshRenderer : public Renderer {
  public:
    std::string mesh;

    static void Declare(Declaration<MeshRenderer>& d) {
        DeclareMaterial(d);
        d.Field("mesh", &MeshRenderer::mesh);
    }
};

}  // namespace rt
