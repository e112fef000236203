/*
 * Swaps the material of the obstacle's renderers when FeverUsed is raised and swaps it back after
 * the duration that came with the event. Both swaps go through the renderer list collected in
 * Start.
 */
#include "game/runner/obstacle.hpp"

#include "game/flow/event_manager.hpp"
#include "runtime/render/renderer.hpp"
#include "runtime/schema/declaration.hpp"

void Obstacle::OnEnable() { EventManager::FeverUsed.Register<&Obstacle::KillObstacle>(this); }

void Obstacle::OnDisable() { EventManager::FeverUsed.Unregister<&Obstacle::KillObstacle>(this); }

void Obstacle::Start() {
    std::vector<rt::Renderer*> found;
    gameObject().GetComponentsInChildren<rt::Renderer>(found, false);
    // Entries that came with the scene data are dropped in favour of the ones just found.
    renderers.clear();
    for (rt::Renderer* r : found) renderers.push_back(r->RefAs<rt::Renderer>());
}

void Obstacle::KillObstacle(int32_t duration) {
    SetMaterials(DeadObstacle);
    // A second fever starts a second timer; the first to end restores the look.
    StartRoutine(RestoreAfter(duration));
}

rt::Routine Obstacle::RestoreAfter(int32_t duration) {
    // The same real-time wait as in Platform::InvincibilitySequence, so a single fever's dead look
    // and invincibility last equally long.
    co_await rt::WaitRealtime{static_cast<float>(duration)};
    SetMaterials(ObstacleMat);
}

void Obstacle::SetMaterials(const std::string& material) {
    for (const rt::Ref<rt::Renderer>& r : renderers)
        if (r) r->SetMaterial(material);
}

void Obstacle::Declare(rt::Declaration<Obstacle>& d) {
    d.Field("ObstacleMat", &Obstacle::ObstacleMat)
        .Field("DeadObstacle", &Obstacle::DeadObstacle)
        .Field("renderers", &Obstacle::renderers);
    d.Operation("KillObstacle", &Obstacle::KillObstacle);
}
