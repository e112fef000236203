/*
 * Turns a snapshot into OpenGL calls in an order that depth testing and blending depend on. Solid
 * meshes fill the depth buffer first; see-through meshes, trail ribbons and effect particles then
 * test against it without writing to it. Trails and effects build their quads in the shared
 * scratch_ buffer, so each pass clears, fills and submits it before the next begins. Between
 * frames the renderer keeps the trail histories and the effect names already warned about.
 */
#include "app/desktop/gl/world_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "app/desktop/gl/shader_sources.hpp"
#include "app/desktop/model/particle_look.hpp"

namespace hm_desktop {

namespace {

const glm::vec3 kSun = glm::normalize(glm::vec3(-0.4f, 1.0f, -0.55f));
// Each bank of cloud lets some of the arena through; where banks overlap it thickens.
constexpr float kFogOpacity = 0.5f;

// A squashed object (scale 0 on an axis) has no inverse; its faces keep their model normals.
glm::mat3 NormalMatrix(const glm::mat4& model) {
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale:
    // stretching x by 2 halves a normal's x part. Taking the 3x3 part leaves out translation,
    // which must not affect directions.
    const glm::mat3 m(model);
    if (std::abs(glm::determinant(m)) < 1e-12f) return m;
    return glm::transpose(glm::inverse(m));
}

glm::mat4 PlacedModel(const MeshDraw& d, const MeshTraits& traits, float clock) {
    glm::mat4 m = d.model;
    // The rightmost matrix reaches the vertices first, so the mesh is scaled to the collider,
    // moved to its centre and then placed by the object's transform. The footprint fit leaves the
    // mesh's height and y position alone.
    if (traits.fitToCollider && d.collider)
        m = m * glm::translate(glm::mat4(1.0f), d.collider->center) *
            glm::scale(glm::mat4(1.0f), d.collider->size);
    else if (traits.fitFootprint && d.collider)
        m = m * glm::translate(glm::mat4(1.0f), glm::vec3(d.collider->center.x, 0, d.collider->center.z)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(d.collider->size.x, 1, d.collider->size.z));
    // Being the rightmost factor, the spin turns the mesh about its own y axis before any fitting.
    // At 90 degrees per second, a clock of 2 gives half a turn.
    if (traits.spinDegreesPerSecond != 0)
        m = m * glm::rotate(glm::mat4(1.0f), glm::radians(traits.spinDegreesPerSecond * clock),
                            glm::vec3(0, 1, 0));
    return m;
}

}  // namespace

// warn_ is declared before meshes_ and so initialised first; it must take its copy before the
// callback is moved away.
WorldRenderer::WorldRenderer(std::function<void(const std::string&)> warn)
    : warn_(warn), meshProgram_(shaders::kMeshVertex, shaders::kMeshFragment), meshes_(std::move(warn)) {}

void WorldRenderer::Draw(const SceneSnapshot& snapshot, float clock) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    DrawMeshes(snapshot, clock);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one so that coverage adds up: 0.5 drawn over an opaque 1
    // gives 0.5 + 0.5 = 1, where the colour factor would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawTrails(snapshot, clock);
    DrawEffects(snapshot);
    glDepthMask(GL_TRUE);
}

void WorldRenderer::DrawMeshes(const SceneSnapshot& snapshot, float clock) {
    const CameraView& cam = snapshot.camera;
    meshProgram_.Use();
    meshProgram_.Set("uViewProjection", cam.projection * cam.view);
    meshProgram_.Set("uCameraPosition", cam.position);
    meshProgram_.Set("uLightDirection", kSun);
    meshProgram_.Set("uHazeColor", glm::vec3(cam.background));

    struct SeeThrough {
        // Points into the mesh library, so an entry must keep its address while the loop below
        // makes further Get calls.
        const MeshLibrary::Entry* entry;
        glm::mat4 model;
        glm::vec4 color;
        float emissive;
        float distance;
    };
    std::vector<SeeThrough> later;
    glDisable(GL_BLEND);
    for (const MeshDraw& d : snapshot.meshes) {
        const MeshLibrary::Entry& entry = meshes_.Get(d.mesh);
        const bool fog = entry.traits.fog || d.shader == "Fog";
        const float emissive = (entry.traits.emissive || d.shader == "Glow") ? 1.0f : 0.0f;
        glm::vec4 color = d.color;
        if (fog) color.w *= std::clamp(d.fogIntensity, 0.0f, 1.0f) * kFogOpacity;
        if (color.w <= 0.003f) continue;
        const glm::mat4 model = PlacedModel(d, entry.traits, clock);
        // Fog waits for the blended pass whatever its alpha; other meshes go there only below
        // 0.999.
        if (color.w < 0.999f || fog) {
            later.push_back(
                {&entry, model, color, emissive, glm::distance(glm::vec3(model[3]), cam.position)});
            continue;
        }
        meshProgram_.Set("uModel", model);
        meshProgram_.Set("uNormalMatrix", NormalMatrix(model));
        meshProgram_.Set("uColor", color);
        meshProgram_.Set("uEmissive", emissive);
        entry.mesh.Draw();
    }
    // Blending mixes with what is already drawn, so farther meshes must come first. The distance
    // is to each model's origin, one value for the whole mesh.
    std::sort(later.begin(), later.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const SeeThrough& s : later) {
        meshProgram_.Set("uModel", s.model);
        meshProgram_.Set("uNormalMatrix", NormalMatrix(s.model));
        meshProgram_.Set("uColor", s.color);
        meshProgram_.Set("uEmissive", s.emissive);
        s.entry->mesh.Draw();
    }
    glDepthMask(GL_TRUE);
}

void WorldRenderer::DrawTrails(const SceneSnapshot& snapshot, float clock) {
    const CameraView& cam = snapshot.camera;
    std::unordered_map<const void*, TrailPath> kept;
    scratch_.clear();
    for (const TrailDraw& t : snapshot.trails) {
        TrailPath path;
        if (auto it = trails_.find(t.key); it != trails_.end()) path = std::move(it->second);
        const float lifetime = std::max(t.time, 0.01f);
        path.Update(t.position, clock, lifetime, t.emitting);
        const auto& points = path.points();
        for (size_t i = 1; i < points.size(); ++i) {
            const TrailPoint& p0 = points[i - 1];
            const TrailPoint& p1 = points[i];
            const glm::vec3 along = p1.position - p0.position;
            if (glm::length(along) < 1e-5f) continue;
            // Perpendicular to both the segment and the line to the camera, so the ribbon shows
            // its flat side. The product vanishes when the segment points straight at the camera,
            // and that piece is skipped.
            glm::vec3 side = glm::cross(along, cam.position - p1.position);
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            auto corner = [&](const TrailPoint& p, float sign) {
                // Runs from 0 for a point laid now to 1 at the end of its lifetime: with 0.5 s to
                // live, a point 0.25 s old gets the halfway width and colour.
                const float age = std::clamp((clock - p.time) / lifetime, 0.0f, 1.0f);
                const float width = glm::mix(t.startWidth, t.endWidth, age);
                DynamicVertex v;
                v.position = p.position + side * (0.5f * width * sign);
                v.color = glm::mix(t.startColor, t.endColor, age);
                return v;
            };
            PushQuad(scratch_, corner(p0, -1), corner(p1, -1), corner(p1, 1), corner(p0, 1));
        }
        kept.emplace(t.key, std::move(path));
    }
    trails_ = std::move(kept);  // trails no longer shown are forgotten
    // Has to follow the swap, or a frame without quads would lose the updated histories.
    if (scratch_.empty()) return;
    quadPrograms_.Use(0, false, cam.projection * cam.view);
    quads_.Draw(scratch_);
}

void WorldRenderer::DrawEffects(const SceneSnapshot& snapshot) {
    const CameraView& cam = snapshot.camera;
    // The camera's axes span each particle's quad, so it faces the viewer while its offset still
    // turns with the effect.
    const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
    scratch_.clear();
    for (const EffectDraw& e : snapshot.effects) {
        bool known = true;
        for (const Particle& p : EffectParticles(e.effect, e.elapsed, e.duration, e.seed, &known)) {
            if (p.color.w <= 0.003f || p.size <= 0) continue;
            const glm::vec3 c = e.position + e.rotation * p.offset;
            const glm::vec3 r = right * (0.5f * p.size), u = up * (0.5f * p.size);
            auto v = [&](glm::vec3 pos, glm::vec2 uv) {
                DynamicVertex out;
                out.position = pos;
                out.uv = uv;
                out.color = p.color;
                return out;
            };
            PushQuad(scratch_, v(c - r - u, {0, 0}), v(c + r - u, {1, 0}), v(c + r + u, {1, 1}),
                     v(c - r + u, {0, 1}));
        }
        // The insert succeeds only the first time a name is seen, so an unknown effect does not
        // warn every frame.
        if (!known && warnedEffects_.insert(e.effect).second && warn_)
            warn_("No effect named \"" + e.effect + "\"; it is drawn as a puff");
    }
    if (scratch_.empty()) return;
    quadPrograms_.Use(7, false, cam.projection * cam.view);
    quads_.Draw(scratch_);
}

}  // namespace hm_desktop
