#pragma once
// What the world shows this frame, read from the render and UI models: the
// camera, every visible mesh with its posed matrix and colour, the playing
// effects, the trails, the post-effect volumes and the interface's graphics.
// Reading never changes the game; the renderer draws from this alone.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ui/rect.hpp"

namespace rt {
class World;
class Graphic;
}  // namespace rt

namespace hm_desktop {

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec4 background{0.19f, 0.30f, 0.47f, 1.0f};
    bool fromCamera = false;  // false: no camera in the scene, a rig or a default view stands in
};

struct BoxShape {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

struct MeshDraw {
    std::string mesh;
    std::string shader;                // the material's look: "Standard", "Glow", "Transparent", "Fog"
    glm::mat4 model{1.0f};             // posed, object to world
    glm::vec4 color{1.0f};             // the renderer's material colour
    float fogIntensity = 0;            // the material's "_FogIntensity", 0 where it has none
    std::optional<BoxShape> collider;  // the object's box collider, for meshes fitted to it
};

struct EffectDraw {
    std::string effect;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float elapsed = 0;
    float duration = 1;
    uint32_t seed = 0;
};

struct TrailDraw {
    const void* key = nullptr;  // the trail component, to keep its path between frames
    glm::vec3 position{0.0f};
    glm::vec4 startColor{1.0f}, endColor{1.0f};
    float startWidth = 1, endWidth = 0;
    float time = 1;
    bool emitting = true;
};

struct UiDraw {
    const rt::Graphic* graphic = nullptr;  // an Image or a Text
    glm::mat4 matrix{1.0f};  // element to screen pixels (screen space) or to world (world space)
    rt::Rect rect;
    float alpha = 1;
    bool worldSpace = false;
};

struct SceneSnapshot {
    CameraView camera;
    std::vector<MeshDraw> meshes;
    std::vector<EffectDraw> effects;
    std::vector<TrailDraw> trails;
    std::vector<UiDraw> ui;  // in drawing order
    float feverWeight = 0;   // the "fever" volumes switched on, by weight
    glm::vec2 screenSize{0.0f};
};

// `aspect` is the drawing area's width over its height.
SceneSnapshot TakeSnapshot(rt::World& world, float aspect);

// How much larger than its own size a world label is drawn so that text of
// `fontWorldHeight` world units at `anchor` stands at least 17 px tall on a
// screen `screenHeight` pixels high (never smaller, at most 2.5 times).
float LabelGrowth(const CameraView& camera, glm::vec3 anchor, float fontWorldHeight, float screenHeight);

// The view of a camera at `position` facing as `rotation` (looking along +z).
glm::mat4 ViewFrom(glm::vec3 position, glm::quat rotation);

}  // namespace hm_desktop
