#pragma once
// The runtime's own way into a World: what objects, components, transforms
// and the scene files do to it beyond what game code may.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"

namespace rt::detail {

struct WorldAccess {
    // Moves on whenever an object changes parent or sibling order, gains or
    // loses a component, or comes or goes: answers drawn from the shape of
    // the tree hold while it holds.
    static uint64_t HierarchyEdits(const World& world) { return world.hierarchyEdits_; }
    static void HierarchyEdited(World& world) { world.HierarchyEdited(); }

    // The scene's top-level objects, in sibling order.
    static std::vector<GameObject*>& Roots(World& world) { return world.roots_; }
    static ObjectArena& Arena(World& world) { return *world.arena_; }

    static GameObject& NewObject(World& world, std::string name) { return world.NewObject(std::move(name)); }
    // A copy built asleep (a file being read) or as part of a template's master copy.
    static GameObject& InstantiateAsleep(World& world, const GameObject& original, Transform* parent,
                                         bool asTemplate) {
        return world.InstantiateImpl(original, parent, nullptr, nullptr, {false, asTemplate});
    }
    static void Attach(World& world, GameObject& object, std::shared_ptr<Component> component) {
        world.Attach(object, std::move(component));
    }
    static void RefreshActivity(World& world, GameObject& object, bool parentActive) {
        world.RefreshActivity(object, parentActive);
    }
    static void EnableComponent(World& world, Component& c) { world.EnableComponent(c); }
    static void DisableComponent(World& world, Component& c) { world.DisableComponent(c); }
    static void SetUpdateNeeded(World& world, Component& c, bool needed) { world.SetUpdateNeeded(c, needed); }
    static bool InFrame(const World& world) { return world.inFrame_; }
    static bool ReplaceScene(World& world, const std::string& sceneName,
                             const std::function<std::vector<GameObject*>(SceneBuilder&)>& build,
                             std::vector<Problem>* problems) {
        return world.ReplaceScene(sceneName, build, problems);
    }
    static void DestroyNow(World& world, GameObject& object) { world.DestroyNow(object); }
    static void FreeDestroyed(World& world) { world.FreeDestroyed(); }
};

}  // namespace rt::detail
