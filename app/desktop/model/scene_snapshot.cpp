/*
 * Copies what a frame shows out of the world into a SceneSnapshot: camera, meshes, effects,
 * trails, fever weight and interface. TakeSnapshot settles the camera first, then Walker goes down
 * the object tree, working out each object's posed matrix and collecting its visible components.
 * The interface comes last because it needs both results: the posed matrices place its elements,
 * and the camera turns and sizes the world labels.
 */
#include "app/desktop/model/scene_snapshot.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "app/desktop/model/animator_pose.hpp"
#include "app/desktop/model/particle_look.hpp"
#include "app/desktop/model/shown_color.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/animation/state_motion.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/physics/box_collider.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/camera_rig.hpp"
#include "runtime/render/camera_system.hpp"
#include "runtime/render/material_library.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/render/particle_effect.hpp"
#include "runtime/render/trail_renderer.hpp"
#include "runtime/render/volume.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/ui_system.hpp"

namespace hm_desktop {

namespace {

constexpr const char* kFogIntensity = "_FogIntensity";

// A world label whose smallest text would come out under this many pixels
// (DejaVu's capitals and digits stand about 0.72 of the font size, so 12 px)
// is drawn larger about its anchor, up to kMaxLabelGrowth times: far and small
// labels stay readable on a phone-sized window.
constexpr float kMinLabelFontPixels = 17.0f;
constexpr float kMaxLabelGrowth = 2.5f;

// Scale applies first, then rotation, then translation, so the position is not affected by the
// object's own scale.
glm::mat4 LocalMatrix(const rt::Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// The shown layer of a soldier's animator (the one with weight), when it has
// just started its fall: how long ago.
std::optional<float> SoldierFallTime(rt::Animator& animator) {
    if (!animator.isActiveAndEnabled() || animator.controller != "soldier" || animator.asset() == nullptr)
        return {};
    int shown = -1;
    // The comparison is strict, so of layers with equal weight the lowest index wins.
    for (int i = 0; i < animator.layerCount(); ++i)
        if (shown < 0 || animator.GetLayerWeight(i) > animator.GetLayerWeight(shown)) shown = i;
    if (shown < 0 || !animator.IsInState(shown, "Die")) return {};
    const float t = animator.StateTime(shown);
    // Past this time nothing is returned, which is what ends the death effect; no record of it is
    // kept between snapshots.
    if (t >= kSoldierDeathSeconds) return {};
    return t;
}

// A disabled animator or one without an asset gives the identity, which leaves the object at its
// plain transform.
glm::mat4 AnimatorPose(rt::Animator& animator) {
    if (!animator.isActiveAndEnabled() || animator.asset() == nullptr) return glm::mat4(1.0f);
    PoseInput input;
    input.controller = animator.controller;
    const int layers = animator.layerCount();
    input.layers.reserve(static_cast<size_t>(layers));
    for (int i = 0; i < layers; ++i)
        input.layers.push_back({animator.CurrentStateName(i), animator.NormalizedTime(i),
                                animator.StateTime(i), animator.GetLayerWeight(i)});
    return PoseMatrix(input);
}

glm::vec3 Translation(const glm::mat4& m) { return glm::vec3(m[3]); }

glm::quat RotationOf(const glm::mat4& m) {
    glm::mat3 r(m);
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(r[i]);
        // The cast to a quaternion needs a pure rotation, so scale is divided out of each axis; an
        // axis scaled to nothing is left alone to avoid dividing by zero.
        if (len > 1e-6f) r[i] /= len;
    }
    return glm::normalize(glm::quat_cast(r));
}

uint32_t SeedOfObject(const rt::GameObject& object) {
    // An FNV-1a hash of the name: it stays the same from frame to frame, and objects with the same
    // name share it.
    uint32_t h = 2166136261u;
    for (char c : object.name()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

uint32_t SeedOf(const rt::ParticleEffect& effect) {
    // Mixing in the play count gives each play its own scatter, while the seed holds still during
    // one play.
    return SeedOfObject(effect.gameObject()) ^ (effect.playCount() * 2654435761u);
}

// Walks the tree depth first, carrying the parent's posed matrix down, and appends what it finds
// to the snapshot it was given. That snapshot is held by reference and must outlive the walker.
class Walker {
  public:
    explicit Walker(SceneSnapshot& out) : out_(out) {}
    // World matrices with motion and animation applied, for each object visited. Skipped objects
    // have no entry, so a lookup needs a fallback.
    std::unordered_map<const rt::GameObject*, glm::mat4> posed;

    void Walk(rt::GameObject& object, const glm::mat4& parent) {
        // Returning here drops the whole subtree, since children are reached only through their
        // parent.
        if (!object.activeInHierarchy() || object.isTemplate() || object.pendingDestroy()) return;
        glm::mat4 m = parent * LocalMatrix(object.transform());
        if (const auto* motion = object.GetComponent<rt::StateMotion>();
            motion && motion->isActiveAndEnabled())
            m = parent *
                glm::translate(glm::mat4(1.0f),
                               motion->shownLocalPosition() - object.transform().localPosition()) *
                LocalMatrix(object.transform());
        if (auto* animator = object.GetComponent<rt::Animator>()) {
            // Recorded before the pose is multiplied in, so the burst stays at the soldier's
            // unposed place and does not tip over with the fall.
            if (const std::optional<float> fell = SoldierFallTime(*animator))
                out_.effects.push_back({std::string(kSoldierDeathEffect), Translation(m), RotationOf(m),
                                        *fell, kSoldierDeathSeconds, SeedOfObject(object)});
            m = m * AnimatorPose(*animator);
        }
        posed[&object] = m;
        Collect(object, m);
        // Children receive the posed matrix, so whatever is attached follows the animation.
        for (rt::GameObject* child : object.children()) Walk(*child, m);
    }

  private:
    void Collect(rt::GameObject& object, const glm::mat4& m) {
        for (rt::MeshRenderer* r : object.GetComponents<rt::MeshRenderer>()) {
            if (!r->isActiveAndEnabled()) continue;
            rt::Material& material = r->material();
            MeshDraw d;
            d.mesh = r->mesh;
            d.shader = material.shader;
            d.model = m;
            const std::shared_ptr<const rt::Material> asset = rt::LoadMaterial(object.world(), material.name);
            d.color = ShownColor(material, asset.get()).vec();
            d.fogIntensity = material.HasFloat(kFogIntensity) ? material.GetFloat(kFogIntensity) : 0.0f;
            if (const auto* box = object.GetComponent<rt::BoxCollider>())
                d.collider = BoxShape{box->center(), box->size()};
            out_.meshes.push_back(std::move(d));
        }
        for (rt::ParticleEffect* e : object.GetComponents<rt::ParticleEffect>()) {
            if (!e->isActiveAndEnabled() || !e->isPlaying()) continue;
            out_.effects.push_back(
                {e->effect, Translation(m), RotationOf(m), e->elapsed(), e->duration, SeedOf(*e)});
        }
        for (rt::TrailRenderer* t : object.GetComponents<rt::TrailRenderer>()) {
            if (!t->isActiveAndEnabled()) continue;
            const glm::vec4 tint = t->material().displayColor().vec();
            out_.trails.push_back({t, Translation(m), t->startColor.vec() * tint, t->endColor.vec() * tint,
                                   t->startWidth, t->endWidth, t->time, t->emitting});
        }
        for (rt::Volume* v : object.GetComponents<rt::Volume>()) {
            // Each weight is clamped but the sum is not: volumes of 0.7 and 0.6 give 1.3.
            if (v->isActiveAndEnabled() && v->profile == "fever")
                out_.feverWeight += std::clamp(v->weight, 0.0f, 1.0f);
        }
    }
    SceneSnapshot& out_;
};

CameraView ViewOf(rt::World& world, float aspect) {
    CameraView v;
    // Keeps a window of zero height or width from breaking the projection.
    const float safeAspect = aspect > 0 ? aspect : 1.0f;
    if (rt::Camera* camera = rt::Camera::main(world)) {
        v.view = camera->ViewMatrix();
        v.projection = camera->ProjectionMatrix(safeAspect);
        v.position = camera->transform().position();
        v.rotation = camera->transform().rotation();
        v.background = camera->backgroundColor.vec();
        v.fromCamera = true;
        return v;
    }
    // No camera object: look through the live rig, else from behind and above the origin.
    float fov = 60.0f;
    if (auto* cameras = world.FindSystem<rt::CameraSystem>(); cameras && cameras->liveRig()) {
        const rt::CameraState& s = cameras->liveRig()->state();
        v.position = s.position;
        v.rotation = s.rotation;
        // A rig without a positive field of view keeps the default of 60 degrees.
        if (s.fieldOfView > 0) fov = s.fieldOfView;
    } else {
        v.position = {0, 14, -13};
        // Looking along the negated position aims the view at the origin.
        v.rotation = glm::quatLookAtLH(glm::normalize(-v.position), glm::vec3(0, 1, 0));
    }
    v.view = ViewFrom(v.position, v.rotation);
    v.projection = glm::perspectiveLH_NO(glm::radians(fov), safeAspect, 0.3f, 1000.0f);
    return v;
}

}  // namespace

// How many times larger a world label must be drawn to stay readable; never less than 1, so near
// labels are not shrunk.
float LabelGrowth(const CameraView& camera, glm::vec3 anchor, float fontWorldHeight, float screenHeight) {
    const float depth = (camera.view * glm::vec4(anchor, 1.0f)).z;
    // An anchor at or behind the camera has no usable size on screen, and the other two checks
    // keep the division below away from zero.
    if (depth <= 1e-3f || fontWorldHeight <= 0 || screenHeight <= 0) return 1.0f;
    // projection[1][1] is the cotangent of half the vertical field of view.
    const float pixels = fontWorldHeight * camera.projection[1][1] * screenHeight / (2.0f * depth);
    // With a 60 degree view, a 720 pixel screen and text 0.5 units high, depth 20 gives about 15.6
    // pixels and a growth of 1.09; depth 60 gives 5.2 pixels, which would need 3.27 and is held at
    // 2.5.
    return std::clamp(kMinLabelFontPixels / pixels, 1.0f, kMaxLabelGrowth);
}

glm::mat4 ViewFrom(glm::vec3 position, glm::quat rotation) {
    // The inverse of moving and turning the camera: undo the position, then the rotation. The
    // conjugate is the inverse only for a unit quaternion.
    return glm::translate(glm::mat4_cast(glm::conjugate(rotation)), -position);
}

SceneSnapshot TakeSnapshot(rt::World& world, float aspect) {
    SceneSnapshot snap;
    snap.camera = ViewOf(world, aspect);
    snap.screenSize = world.input().screenSize();

    Walker walker(snap);
    // Must finish before the interface is read, which looks up the matrices stored here.
    for (rt::GameObject* root : world.Roots()) walker.Walk(*root, glm::mat4(1.0f));

    if (rt::UISystem* ui = world.FindSystem<rt::UISystem>()) {
        // Uses the camera's rotation, not the direction to each label, so all labels lie parallel
        // to the screen.
        const glm::mat4 facing = glm::mat4_cast(snap.camera.rotation);
        // The smallest font of each world canvas, for the growth below.
        std::unordered_map<const rt::Canvas*, float> smallestFont;
        // A pass of its own, because each canvas needs its final minimum before its first element
        // is placed. One growth per canvas keeps its layout together: fonts of 24 and 36 are both
        // scaled by what 24 needs.
        for (const rt::UIDrawItem& item : ui->DrawList()) {
            const auto* text = dynamic_cast<const rt::Text*>(item.graphic);
            if (item.canvas->isScreenSpace() || text == nullptr || text->text.empty() || text->fontSize <= 0)
                continue;
            auto [it, fresh] = smallestFont.try_emplace(item.canvas, static_cast<float>(text->fontSize));
            if (!fresh) it->second = std::min(it->second, static_cast<float>(text->fontSize));
        }
        for (const rt::UIDrawItem& item : ui->DrawList()) {
            const rt::GameObject& object = item.rectTransform->gameObject();
            auto it = walker.posed.find(&object);
            // Elements the walk did not reach keep the matrix the interface system gave them.
            const glm::mat4 m = it != walker.posed.end() ? it->second : item.localToWorld;
            UiDraw d{item.graphic, m, item.rect, item.alpha, !item.canvas->isScreenSpace()};
            if (d.worldSpace) {
                // Labels turn to face the camera about their canvas's posed position.
                const rt::GameObject& canvasObject = item.canvas->gameObject();
                auto c = walker.posed.find(&canvasObject);
                const glm::mat4 canvasPosed =
                    c != walker.posed.end() ? c->second : canvasObject.transform().localToWorld();
                const glm::vec3 anchor = Translation(canvasPosed);
                const glm::vec3 scale = canvasObject.transform().lossyScale();
                float growth = 1.0f;
                // A canvas with no usable text has no entry and keeps a growth of 1.
                if (auto f = smallestFont.find(item.canvas); f != smallestFont.end())
                    growth =
                        LabelGrowth(snap.camera, anchor, f->second * std::abs(scale.y), snap.screenSize.y);
                const glm::mat4 billboard = glm::translate(glm::mat4(1.0f), anchor) * facing *
                                            glm::scale(glm::mat4(1.0f), scale * growth);
                // Read from the right: m places the element in the world, the inverse makes that
                // relative to the canvas, and the billboard puts it back facing the camera. For
                // the canvas's own element the last two cancel and the billboard alone remains.
                // The canvas's posed rotation and scale drop out this way; only its posed position
                // is kept, as the anchor.
                d.matrix = billboard * glm::inverse(canvasPosed) * m;
            }
            snap.ui.push_back(d);
        }
    }
    return snap;
}

}  // namespace hm_desktop
