/*
 * Keeps a renderer's material name and drawable instance in step: an empty instance is loaded by
 * name on first access, and both setters replace the pair together.
 */
#include "runtime/render/renderer.hpp"

#include "runtime/core/world.hpp"
#include "runtime/render/material_library.hpp"

namespace rt {

Material& Renderer::material() {
    if (!slot_.instance) slot_.instance = *LoadMaterial(world(), slot_.name);
    return *slot_.instance;
}

void Renderer::SetMaterial(std::string_view name) {
    slot_.name = std::string(name);
    slot_.instance = *LoadMaterial(world(), name);
}

void Renderer::SetMaterial(const Material& material) {
    slot_.name = material.name;
    slot_.instance = material;
}

}  // namespace rt
