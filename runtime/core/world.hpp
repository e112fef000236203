#pragma once
// The running game: its objects and scenes, the clocks, the frame loop and the
// platform services. One World per run; tests make as many as they like.
// Making one takes runtime/core/world_options.hpp; the services it hands out
// (input, log, random, the platform) come with their own headers.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "runtime/core/frame_system.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/core/object_arena.hpp"
#include "runtime/core/routine_scheduler.hpp"
#include "runtime/core/time.hpp"

namespace rt {

class TypeRegistry;
struct ComponentType;
class SceneBuilder;
class ContentLibrary;
class Input;
class Log;
class PlatformServices;
class Random;
struct Problem;
struct WorldOptions;
namespace detail {
struct WorldAccess;
}

class World {
  public:
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects ------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` and its children; references inside the copied
    // hierarchy point at the copies. The copy keeps the original's active flag.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // Destruction happens at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    // Scenes -------------------------------------------------------------
    // Replaces the current scene at the end of the frame.
    void LoadScene(std::string sceneName);
    // Replaces the current scene now; false (with problems listed) when the
    // file is missing or wrong. Nothing of the old scene is kept on failure.
    bool LoadSceneNow(const std::string& sceneName, std::vector<Problem>* problems = nullptr);
    // Builds the scene asleep and throws it away: every problem a load would
    // meet, without waking anything (the content checker uses it).
    bool CheckScene(const std::string& sceneName, std::vector<Problem>& problems);
    // The same for one template file.
    bool CheckTemplate(const std::string& templateName, std::vector<Problem>& problems);
    bool SceneExists(std::string_view sceneName) const;
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    void OnSceneLoaded(std::function<void(const std::string&)> observer);
    // The last scene load that failed, for the front end to report.
    const std::vector<Problem>& loadProblems() const;

    // Finding ------------------------------------------------------------
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindObject(std::string_view path) const;  // "Root/Child" among the loaded scenes' roots
    std::vector<GameObject*> Roots() const;

    // Frame loop ---------------------------------------------------------
    void Step(float realDeltaSeconds);
    const Time& time() const { return time_; }
    Time& mutableTime() { return time_; }
    Input& input() { return *input_; }
    RoutineScheduler& routines() { return routines_; }
    void OnDraw(std::function<void()> draw) { draw_ = std::move(draw); }

    template <class S>
    S& System();
    template <class S>
    S* FindSystem() const;

    // Application events reach every live component.
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Services -----------------------------------------------------------
    PlatformServices& platform() { return *platform_; }
    Log& log();
    Random& random();
    const TypeRegistry& types() const { return *types_; }
    ContentLibrary& content() { return *content_; }

  private:
    // The runtime's own way in (objects, components, transforms, scene files).
    friend struct detail::WorldAccess;

    GameObject& NewObject(std::string name);
    struct InstantiateOptions {
        bool wake;        // run the lifecycle now (false while a file is being built)
        bool asTemplate;  // the copy is part of a template's master copy
    };
    GameObject& InstantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation, InstantiateOptions options);
    struct CloneJob;
    GameObject& CloneTree(const GameObject& src, GameObject* into, CloneJob& job);
    void Attach(GameObject& object, std::shared_ptr<Component> component);
    void Attach(GameObject& object, std::shared_ptr<Component> component, const ComponentType& type);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void RefreshActivity(GameObject& object, bool parentActive);
    void NotifyActivation(GameObject& object, bool active);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    // The live components that may use a per-frame hook, in creation order.
    struct HookList {
        uint8_t hook;  // Component::kUpdateHook...
        std::vector<Component*> components;
        uint64_t edits = 0;  // bumped at every change
        void Add(Component& c);
        void Remove(Component& c);
        std::vector<Component*>::iterator Find(uint64_t serial);  // first at or after it
    };
    void AddLive(Component& c);
    void SetUpdateNeeded(Component& c, bool needed);
    void RemoveLive(Component& c);
    void FinishBuilding(GameObject& root);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void EndOfFrame();
    void RunStarts();
    bool ReplaceScene(const std::string& sceneName,
                      const std::function<std::vector<GameObject*>(SceneBuilder&)>& build,
                      std::vector<Problem>* problems);
    // The hook is a constant so that each walk makes a plain virtual call.
    template <void (Component::*Call)()>
    void ForEachLive(HookList& list);
    void FreeDestroyed();

    // Before every member that may hold its blocks; each block holds it too.
    ObjectArena::Handle arena_ = ObjectArena::Create();
    std::shared_ptr<const TypeRegistry> types_;
    std::unique_ptr<PlatformServices> platform_;
    std::unique_ptr<ContentLibrary> content_;
    Time time_;
    std::unique_ptr<Input> input_;
    RoutineScheduler routines_{time_};
    float fixedAccumulator_ = 0;

    std::vector<std::shared_ptr<GameObject>> objects_;  // every live object, creation order
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // creation order
    // For the frame loop: most components of a scene sit in pooled, inactive
    // objects, and most live ones use one hook or none.
    HookList fixedUpdates_{Component::kFixedUpdateHook, {}};
    HookList updates_{Component::kUpdateHook, {}};
    HookList lateUpdates_{Component::kLateUpdateHook, {}};
    // What stays out of this header: the hooks each type was found to leave
    // alone, the last load's problems.
    struct Records;
    std::unique_ptr<Records> records_;
    uint64_t nextComponentSerial_ = 1;
    // Moves on whenever an object changes parent or sibling order, gains or
    // loses a component, or comes or goes.
    uint64_t hierarchyEdits_ = 0;
    void HierarchyEdited() { ++hierarchyEdits_; }
    std::vector<Component*> frameBuffer_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> starting_;        // RunStarts' batch, capacity kept
    std::vector<GameObject*> activityStack_;  // RefreshActivity's child lists, nested calls stacked
    std::vector<GameObject*> destroyStack_;   // DestroyNow's sub-trees, the same way
    std::vector<GameObject*> pendingObjectDestroys_;
    std::vector<Component*> pendingComponentDestroys_;
    bool componentsDirty_ = false;

    std::vector<std::unique_ptr<FrameSystem>> systems_;
    // A handful, looked up whenever a body or a collider is switched on or off:
    // a short list searched by type identity costs less than hashing the type.
    struct SystemEntry {
        const std::type_info* type;
        FrameSystem* system;
    };
    std::vector<SystemEntry> systemsByType_;
    FrameSystem* FindSystemOf(const std::type_info& type) const;

    std::string activeScene_;
    std::string pendingScene_;
    uint64_t sceneGeneration_ = 1;
    std::vector<std::function<void(const std::string&)>> sceneObservers_;
    std::function<void()> draw_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool inFrame_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->isTemplate() || o->pendingDestroy()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (c->destroyed()) continue;
            if (!includeInactive && !c->enabled()) continue;
            if (auto* typed = ComponentCast<T>(c.get())) return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->isTemplate() || o->pendingDestroy()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (c->destroyed()) continue;
            if (!includeInactive && !c->enabled()) continue;
            if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
        }
    }
    return out;
}

inline FrameSystem* World::FindSystemOf(const std::type_info& type) const {
    for (const SystemEntry& entry : systemsByType_)
        if (entry.type == &type) return entry.system;
    // The same type may have more than one type_info across libraries.
    for (const SystemEntry& entry : systemsByType_)
        if (*entry.type == type) return entry.system;
    return nullptr;
}

template <class S>
S& World::System() {
    if (FrameSystem* found = FindSystemOf(typeid(S))) return static_cast<S&>(*found);
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    systemsByType_.push_back({&typeid(S), system.get()});
    systems_.push_back(std::move(system));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    return static_cast<S*>(FindSystemOf(typeid(S)));
}

}  // namespace rt
