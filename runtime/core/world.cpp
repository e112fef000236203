#include "runtime/core/world.hpp"

#include <algorithm>
#include <unordered_map>

#include "runtime/core/world_options.hpp"
#include "runtime/input/input.hpp"
#include "runtime/platform/platform_services.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

struct World::Records {
    // Hooks found not overridden, by concrete type: an instance switched on
    // after the first of its type has run joins no list it would only leave.
    std::unordered_map<const std::type_info*, uint8_t> unusedHooksByType;
    std::vector<Problem> loadProblems;
};

World::World(WorldOptions options)
    : types_(options.types ? std::move(options.types) : std::make_shared<const TypeRegistry>()),
      platform_(std::make_unique<PlatformServices>(std::move(options.platform))),
      content_(std::make_unique<ContentLibrary>(*this, std::move(options.contentRoot))),
      input_(std::make_unique<Input>()),
      records_(std::make_unique<Records>()) {}

World::~World() {
    tearingDown_ = true;
    // Components go before the systems and services they may talk to on the way out.
    std::vector<GameObject*> roots = roots_;
    // Walks a copy, since DestroyNow erases each root from roots_.
    for (GameObject* root : roots) DestroyNow(*root);
    // Template copies without a parent are not entered in roots_, so they have to be picked out of
    // objects_.
    std::vector<GameObject*> templates;
    for (const auto& o : objects_)
        if (o->isTemplate_ && o->parent_ == nullptr) templates.push_back(o.get());
    for (GameObject* t : templates) DestroyNow(*t);
    FreeDestroyed();
    // Explicit order: left to the implicit member destruction, systems_ would go before objects_,
    // as it is declared later, and component destructors could no longer reach a system.
    objects_.clear();
    content_.reset();
    systems_.clear();
}

Log& World::log() { return platform_->log(); }
Random& World::random() { return platform_->random(); }

// Objects -------------------------------------------------------------------

GameObject& World::NewObject(std::string name) {
    auto object =
        std::allocate_shared<GameObject>(ArenaAllocator<GameObject>(*arena_), *this, std::move(name));
    GameObject& made = *object;
    made.self_ = object;
    made.sceneGeneration_ = sceneGeneration_;
    objects_.push_back(std::move(object));
    return made;
}

// A child of a template becomes part of that template and so stays inactive. The object is linked
// into the tree before its activity is worked out; a root counts as having an active parent.
GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject* object = &NewObject(std::move(name));
    if (parent != nullptr) {
        object->isTemplate_ = parent->gameObject().isTemplate_;
        object->transform_.SetParent(parent, false);
    } else {
        roots_.push_back(object);
    }
    RefreshActivity(*object, parent == nullptr || parent->gameObject().activeInHierarchy_);
    return *object;
}

void World::Attach(GameObject& object, std::shared_ptr<Component> component) {
    const ComponentType& type = types_->TypeOf(*component);
    Attach(object, std::move(component), type);
}

// Binds the component to its owner, its type and the world's lists. On an active object Awake, and
// OnEnable if it is enabled, run before this returns, so whatever those hooks read must be set
// beforehand.
void World::Attach(GameObject& object, std::shared_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c.owner_ = &object;
    c.type_ = &type;
    c.casts_ = &c.type_->casts;
    c.self_ = component;
    // Serials only grow, so appending keeps components_ in serial order, and the hook lists can
    // use binary search on them.
    c.serial_ = nextComponentSerial_++;
    object.components_.push_back(std::move(component));
    object.ForgetFound();
    ++hierarchyEdits_;
    components_.push_back(&c);
    if (object.activeInHierarchy_) EnableComponent(c);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr, {true, false});
}

GameObject& World::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation, {true, false});
}

namespace {

// Counts destroyed components that are not yet freed as well, so the component total is an upper
// bound for what CloneTree makes.
void CountTree(const GameObject& root, size_t& objects, size_t& components) {
    ++objects;
    components += root.components().size();
    for (const GameObject* child : root.children()) CountTree(*child, objects, components);
}

// Room for `extra` more, growing as push_back would: a pool filled copy by
// copy then moves the lists once per doubling instead of at every copy.
template <class V>
void ReserveMore(V& list, size_t extra) {
    // With size and capacity both 100 and 5 extra, 105 are needed and max(105, 200) reserves 200,
    // enough for 20 such copies. Reserving just 105 could move the list again at the very next
    // copy.
    const size_t needed = list.size() + extra;
    if (needed > list.capacity()) list.reserve(std::max(needed, 2 * list.capacity()));
}

}  // namespace

// One deep copy in the making: objects first, then the fields, once every
// object a reference may point at exists.
struct World::CloneJob {
    struct Pair {
        const Component* from;
        Component* to;
        const ComponentType* type;
    };
    // Leads from each original object to its copy; CopyObject uses it to redirect references.
    CloneMap map;
    std::vector<Pair> pairs;
    bool asTemplate;
};

GameObject& World::CloneTree(const GameObject& src, GameObject* into, CloneJob& job) {
    GameObject& obj = NewObject(src.name_);
    if (obj.tag_ != src.tag_) obj.tag_ = src.tag_;  // mostly both the default
    obj.activeSelf_ = src.activeSelf_;
    obj.isTemplate_ = job.asTemplate;
    obj.suspended_ = (into == nullptr);
    obj.transform_.localPosition_ = src.transform_.localPosition_;
    obj.transform_.localRotation_ = src.transform_.localRotation_;
    obj.transform_.localScale_ = src.transform_.localScale_;
    if (into != nullptr) {
        obj.parent_ = into;
        into->children_.push_back(&obj);
        ++hierarchyEdits_;
    }
    job.map.Add(&src, &obj);
    obj.components_.reserve(src.components_.size());
    for (const auto& c : src.components_) {
        if (c->destroyed()) continue;
        const ComponentType& type = c->type();
        if (!type.create) {
            log().Warning("Cannot copy component of unregistered type " + type.name + " on " + src.Path());
            continue;
        }
        auto made = type.createIn ? type.createIn(*arena_) : type.create();
        Component* raw = made.get();
        raw->enabled_ = c->enabled_;
        // The copy is of the original's own type: no need to look it up again.
        Attach(obj, std::move(made), type);
        job.pairs.push_back({c.get(), raw, &type});
    }
    obj.children_.reserve(src.children_.size());
    for (const GameObject* child : src.children_) CloneTree(*child, &obj, job);
    return obj;
}

GameObject& World::InstantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation, InstantiateOptions options) {
    CloneJob job;
    job.asTemplate = options.asTemplate || (parent != nullptr && parent->gameObject().isTemplate_);
    size_t objects = 0, components = 0;
    CountTree(original, objects, components);
    job.map.Reserve(objects);
    job.pairs.reserve(components);
    ReserveMore(objects_, objects);
    ReserveMore(components_, components);
    GameObject& root = CloneTree(original, nullptr, job);
    job.map.Seal();
    for (const CloneJob::Pair& p : job.pairs) {
        const ComponentType& type = *p.type;
        if (type.fields.all().empty()) continue;
        type.fields.CopyObject(type.self(const_cast<Component*>(p.from)), type.self(p.to), job.map);
    }
    const bool asTemplate = job.asTemplate;
    if (parent != nullptr) {
        root.parent_ = &parent->gameObject();
        parent->gameObject().children_.push_back(&root);
        ++hierarchyEdits_;
    } else if (!asTemplate) {
        roots_.push_back(&root);
    }
    // Placed before it wakes, so its first hooks see where it stands.
    if (position != nullptr) root.transform_.SetPosition(*position);
    if (rotation != nullptr) root.transform_.SetRotation(*rotation);
    root.transform_.Changed();
    if (asTemplate) {
        root.suspended_ = false;
    } else if (!options.wake) {
        root.suspended_ = parent == nullptr;  // a nested copy sleeps with its parent
    } else {
        FinishBuilding(root);
    }
    return root;
}

// Wakes a finished tree, parents before children. Under an inactive parent it stays inactive, but
// from then on follows that parent like any other child.
void World::FinishBuilding(GameObject& root) {
    root.suspended_ = false;
    RefreshActivity(root, root.parent_ == nullptr || root.parent_->activeInHierarchy_);
}

// Only queues. The object stays active and its hooks go on running until EndOfFrame, though
// FindObject and the typed searches pass over it at once. The flag keeps a second call from
// queueing it twice.
void World::Destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    pendingObjectDestroys_.push_back(&object);
}

// Components carry no pending flag, so the queue itself is searched for a duplicate.
void World::Destroy(Component& component) {
    if (component.destroyed_) return;
    if (std::find(pendingComponentDestroys_.begin(), pendingComponentDestroys_.end(), &component) !=
        pendingComponentDestroys_.end())
        return;
    pendingComponentDestroys_.push_back(&component);
}

// The mark goes on the root because ReplaceScene checks roots only; the whole tree around `object`
// survives with it.
void World::DontDestroyOnLoad(GameObject& object) { object.root()->dontDestroyOnLoad_ = true; }

// Activation ----------------------------------------------------------------

namespace {

// A child that is off by itself, already inactive and without children of its
// own: refreshing it would change nothing (pooled objects hold many such).
bool SettledOff(const GameObject& child) {
    return !child.activeSelf() && !child.activeInHierarchy() && child.children().empty();
}

}  // namespace

void World::RefreshActivity(GameObject& object, bool parentActive) {
    const bool active = object.activeSelf_ && parentActive && !object.suspended_ && !object.isTemplate_ &&
                        !(object.pendingDestroy_ && tearingDown_);
    if (active == object.activeInHierarchy_) {
        // Children may still differ (a child re-parented under this one).
        for (size_t i = 0; i < object.children_.size(); ++i) {
            GameObject* child = object.children_[i];
            const bool childShould =
                child->activeSelf_ && active && !child->suspended_ && !child->isTemplate_;
            if (childShould != child->activeInHierarchy_) RefreshActivity(*child, active);
        }
        return;
    }
    object.activeInHierarchy_ = active;
    const bool wasSwitchingOff = object.switchingOff_;
    if (active) {
        NotifyActivation(object, true);
        for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
            Component& c = *object.components_[i];
            if (!c.destroyed_) EnableComponent(c);
        }
    } else {
        object.switchingOff_ = true;
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            DisableComponent(c);
            if (c.usedRoutines_) routines_.EndAllOf(c);
        }
        NotifyActivation(object, false);
    }
    // The children as they stood before any hook ran (a hook may re-parent
    // them), kept on one shared stack so that switching a tree costs no allocation.
    const size_t first = activityStack_.size();
    activityStack_.insert(activityStack_.end(), object.children_.begin(), object.children_.end());
    const size_t last = activityStack_.size();
    for (size_t i = first; i < last; ++i) {
        GameObject* child = activityStack_[i];
        if (child->parent_ == &object && !SettledOff(*child))
            RefreshActivity(*child, object.activeInHierarchy_);
    }
    activityStack_.resize(first);
    object.switchingOff_ = wasSwitchingOff;
}

// Goes by index because a handler may ask for a new system, which grows systems_.
void World::NotifyActivation(GameObject& object, bool active) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        FrameSystem& system = *systems_[i];
        if (!system.activationUnused_) system.OnActivation(object, active);
    }
}

// Awake runs once, on first activation, even when the component is disabled. Its flag is set first
// so that a nested activation cannot call it again.
void World::EnableComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Tested after Awake, which may have disabled or destroyed the component or switched its owner
    // off.
    if (c.enabled_ && !c.live_ && !c.destroyed_ && c.owner_->activeInHierarchy_) {
        c.live_ = true;
        AddLive(c);
        c.OnEnable();
        // Start waits for RunStarts. The flag leaves one entry in the queue however often the
        // component goes off and on before then.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
    }
}

// The live_ test pairs each OnDisable with an earlier OnEnable. The component has left the hook
// lists by the time its hook runs.
void World::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    RemoveLive(c);
    c.OnDisable();
}

std::vector<Component*>::iterator World::HookList::Find(uint64_t serial) {
    return std::lower_bound(components.begin(), components.end(), serial,
                            [](const Component* x, uint64_t s) { return x->serial_ < s; });
}

// Inserts by serial, not at the end, so that hooks keep creation order: 9 added to 3, 7, 12 lands
// between 7 and 12. Raising `edits` tells a walk under way to find its place again.
void World::HookList::Add(Component& c) {
    if ((c.unusedHooks_ | c.restingHooks_) & hook) return;
    components.insert(Find(c.serial_), &c);
    c.listedHooks_ |= hook;
    ++edits;
}

void World::HookList::Remove(Component& c) {
    // Most components use no per-frame hook: nothing to look for.
    if (!(c.listedHooks_ & hook)) return;
    // ForEachLive clears this bit early for entries it will sweep out itself; for those the test
    // above returns and the entry waits for the sweep.
    c.listedHooks_ &= static_cast<uint8_t>(~hook);
    auto at = Find(c.serial_);
    // Find gives the first serial at or after the wanted one, which may belong to another
    // component.
    if (at == components.end() || *at != &c) return;
    components.erase(at);
    ++edits;
}

void World::AddLive(Component& c) {
    constexpr uint8_t kAllHooks =
        Component::kFixedUpdateHook | Component::kUpdateHook | Component::kLateUpdateHook;
    const auto& byType = records_->unusedHooksByType;
    if (((c.unusedHooks_ | c.restingHooks_) & kAllHooks) != kAllHooks && !byType.empty()) {
        auto known = byType.find(&typeid(c));
        if (known != byType.end()) c.unusedHooks_ |= known->second;
    }
    fixedUpdates_.Add(c);
    updates_.Add(c);
    lateUpdates_.Add(c);
}

// Takes a component out of the Update walk, or back in, without disabling it. On one that is not
// live only the bit changes, and HookList::Add honours it at the next activation.
void World::SetUpdateNeeded(Component& c, bool needed) {
    const bool resting = (c.restingHooks_ & Component::kUpdateHook) != 0;
    if (needed == !resting) return;
    if (needed) {
        // Cleared before Add, which refuses a resting hook.
        c.restingHooks_ &= static_cast<uint8_t>(~Component::kUpdateHook);
        // Back in its place by serial: a walk under way reaches it if it has
        // not passed that place yet, as it would have.
        if (c.live_ && !c.destroyed_) updates_.Add(c);
    } else {
        updates_.Remove(c);
        c.restingHooks_ |= Component::kUpdateHook;
    }
}

void World::RemoveLive(Component& c) {
    fixedUpdates_.Remove(c);
    updates_.Remove(c);
    lateUpdates_.Remove(c);
}

// Destruction ---------------------------------------------------------------

void World::DestroyNow(GameObject& object) {
    // Going inactive first: OnDisable, routines ended, bus handlers removed.
    // The sub-tree sits on one shared stack (a hook may destroy more on the
    // way), read by index as the stack may move.
    const size_t first = destroyStack_.size();
    destroyStack_.push_back(&object);
    for (size_t i = first; i < destroyStack_.size(); ++i)
        for (GameObject* child : destroyStack_[i]->children_) destroyStack_.push_back(child);
    const size_t last = destroyStack_.size();
    for (size_t i = first; i < last; ++i) {
        destroyStack_[i]->pendingDestroy_ = true;
        destroyStack_[i]->destroyedNow_ = true;
    }
    const bool wasTearingDown = tearingDown_;
    tearingDown_ = true;
    RefreshActivity(object, false);
    tearingDown_ = wasTearingDown;
    for (size_t i = first; i < last; ++i) {
        GameObject* o = destroyStack_[i];
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            // One that never started a routine or scheduled a call has nothing to end.
            if (c->usedRoutines_) routines_.EndAllOf(*c);
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
        o->ForgetFound();
    }
    ++hierarchyEdits_;
    for (auto& system : systems_) {
        if (system->destroyUnused_) continue;
        for (size_t i = first; i < last; ++i) {
            system->OnDestroyObject(*destroyStack_[i]);
            if (system->destroyUnused_) break;
        }
    }
    destroyStack_.resize(first);
    if (object.parent_ != nullptr) {
        rt::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
        object.transform_.Mark(Transform::kTurned);  // its chain of parents changed
    } else {
        std::erase(roots_, &object);
    }
    componentsDirty_ = true;
}

// The single-component counterpart of DestroyNow. The owner still holds the memory until
// FreeDestroyed, so pointers in the queues stay readable.
void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    DisableComponent(c);
    routines_.EndAllOf(c);
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    c.owner_->ForgetFound();
    ++hierarchyEdits_;
    componentsDirty_ = true;
}

// Order matters: the lists of raw pointers are purged first, as their tests read through those
// pointers, and only then are the owning lists cut, components before objects.
void World::FreeDestroyed() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    std::erase_if(pendingComponentDestroys_,
                  [](Component* c) { return c->destroyed_ || c->owner_->destroyedNow_; });
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        if (std::erase_if(list->components, [](Component* c) { return c->destroyed_; }) != 0) ++list->edits;
    std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    for (auto& o : objects_) {
        erase_if(o->components_, [](const std::shared_ptr<Component>& c) { return c->destroyed_; });
    }
    std::erase_if(pendingObjectDestroys_, [](GameObject* o) { return o->destroyedNow_; });
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyedNow_; });
}

// Scenes --------------------------------------------------------------------

bool World::SceneExists(std::string_view sceneName) const { return content_->SceneExists(sceneName); }

// A later call replaces an earlier one, and an empty name means that nothing is pending.
void World::LoadScene(std::string sceneName) { pendingScene_ = std::move(sceneName); }

void World::OnSceneLoaded(std::function<void(const std::string&)> observer) {
    sceneObservers_.push_back(std::move(observer));
}

bool World::LoadSceneNow(const std::string& sceneName, std::vector<Problem>* problems) {
    if (inFrame_) {
        // Objects cannot be freed under a running frame: load at its end.
        LoadScene(sceneName);
        return SceneExists(sceneName);
    }
    return ReplaceScene(
        sceneName, [&](SceneBuilder& b) { return b.BuildScene(sceneName); }, problems);
}

// Only problems added by this call count, so the caller may pass the same list for many scenes.
bool World::CheckScene(const std::string& sceneName, std::vector<Problem>& problems) {
    const size_t before = problems.size();
    SceneBuilder builder(*this, problems);
    std::vector<GameObject*> built = builder.BuildScene(sceneName);
    for (GameObject* o : built) DestroyNow(*o);
    FreeDestroyed();
    return problems.size() == before;
}

bool World::CheckTemplate(const std::string& templateName, std::vector<Problem>& problems) {
    const size_t before = problems.size();
    return content_->Template(templateName, problems) != nullptr && problems.size() == before;
}

bool World::ReplaceScene(const std::string& sceneName,
                         const std::function<std::vector<GameObject*>(SceneBuilder&)>& build,
                         std::vector<Problem>* problems) {
    std::vector<Problem> found;
    SceneBuilder builder(*this, found);
    std::vector<GameObject*> built = build(builder);
    if (!found.empty()) {
        for (GameObject* o : built) DestroyNow(*o);
        FreeDestroyed();
        records_->loadProblems = found;
        for (const Problem& p : found) log().Warning("Scene \"" + sceneName + "\" not loaded: " + p.Text());
        if (problems != nullptr) problems->insert(problems->end(), found.begin(), found.end());
        return false;
    }
    // The new scene stands ready (asleep); now the old one goes.
    std::vector<GameObject*> oldRoots = roots_;
    for (GameObject* root : oldRoots) {
        if (std::find(built.begin(), built.end(), root) != built.end()) continue;
        if (!root->dontDestroyOnLoad_) DestroyNow(*root);
    }
    FreeDestroyed();
    ++sceneGeneration_;
    activeScene_ = sceneName;
    records_->loadProblems.clear();
    for (GameObject* root : built) {
        if (!root->pendingDestroy_) FinishBuilding(*root);
    }
    for (auto& observer : sceneObservers_) observer(sceneName);
    return true;
}

const std::vector<Problem>& World::loadProblems() const { return records_->loadProblems; }

// Finding -------------------------------------------------------------------

GameObject* World::FindObject(std::string_view path) const {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (GameObject* root : roots_) {
        if (root->name_ == first && !root->pendingDestroy_)
            return rest.empty() ? root : root->FindChild(rest);
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const { return roots_; }

// Frame loop ----------------------------------------------------------------

template <void (Component::*Call)()>
void World::ForEachLive(HookList& list) {
    // Creation order, each component checked when its turn comes: one switched
    // on ahead of the walk is reached, one switched off is skipped, one made
    // during the walk has not started. After a change the walk finds its place
    // again by serial.
    std::vector<Component*>& components = list.components;
    size_t i = 0;
    uint64_t seen = list.edits;
    uint64_t lastSerial = 0;
    bool delisted = false;
    for (;;) {
        if (seen != list.edits) {
            seen = list.edits;
            i = static_cast<size_t>(
                std::upper_bound(components.begin(), components.end(), lastSerial,
                                 [](uint64_t serial, const Component* x) { return serial < x->serial_; }) -
                components.begin());
        }
        if (i >= components.size()) break;
        Component* c = components[i++];
        lastSerial = c->serial_;
        if (!c->started_ || c->destroyed_) continue;
        (c->*Call)();
        // The base hook ran: the type has no use for it. Left in place until
        // the walk ends (behind it, never reached again): a scene's first frame
        // finds hundreds, and one sweep costs less than an erase for each.
        if (c->unusedHooks_ & list.hook) {
            records_->unusedHooksByType[&typeid(*c)] |= list.hook;
            c->listedHooks_ &= static_cast<uint8_t>(~list.hook);
            delisted = true;
        }
    }
    if (delisted) {
        const uint8_t hook = list.hook;
        std::erase_if(components, [hook](const Component* x) { return !(x->listedHooks_ & hook); });
        ++list.edits;
    }
}

void World::RunStarts() {
    // Components enabled by these Start calls queue for the next frame. The two
    // lists trade places, so both keep their capacity.
    starting_.swap(pendingStarts_);
    for (Component* c : starting_) {
        // Cleared first, so a component skipped here for not being live can queue again.
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->live_) continue;  // queued again when it is next enabled
        c->started_ = true;
        c->Start();
    }
    starting_.clear();
}

// One frame in fixed order: physics, starts, updates, routines, tweens, animation, late updates,
// navigation, cameras, drawing, clean-up. As starts follow physics, a new component gets its first
// Update this frame but its first FixedUpdate in a later one.
void World::Step(float realDeltaSeconds) {
    inFrame_ = true;
    const float real = std::max(0.0f, realDeltaSeconds);
    time_.unscaledDeltaTime = real;
    time_.realtime += real;
    const float scaled = real * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;

    // Physics at a fixed step, catching up on at most maximumDeltaTime.
    fixedAccumulator_ += std::min(scaled, time_.maximumDeltaTime);
    constexpr float kSlack = 1e-5f;
    // With a step of 0.02 and frames of 0.05, the first frame runs two steps and keeps 0.01, the
    // next runs three from 0.06. The slack lets a sum that rounding left just short of 0.06 still
    // count as three.
    while (fixedAccumulator_ + kSlack >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        ForEachLive<&Component::FixedUpdate>(fixedUpdates_);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        // The frame's own delta returns for the hooks that follow.
        time_.deltaTime = scaled;
    }

    RunStarts();
    ForEachLive<&Component::Update>(updates_);
    routines_.RunDue();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->TweenStep(scaled);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AnimationStep(scaled);
    ForEachLive<&Component::LateUpdate>(lateUpdates_);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->NavigationStep(scaled);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->CameraStep(scaled);
    if (draw_) draw_();
    // Cleared before EndOfFrame, or LoadSceneNow would queue the pending scene again instead of
    // loading it.
    inFrame_ = false;
    EndOfFrame();
}

void World::EndOfFrame() {
    // Components first, then whole objects; each may queue more while it goes.
    while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroys_);
        for (Component* c : comps) DestroyComponentNow(*c);
        std::vector<GameObject*> objs;
        objs.swap(pendingObjectDestroys_);
        for (GameObject* o : objs) {
            if (!o->destroyedNow_) DestroyNow(*o);  // else it went with its parent
        }
        FreeDestroyed();
    }
    if (!pendingScene_.empty()) {
        std::string scene;
        scene.swap(pendingScene_);
        LoadSceneNow(scene);
    }
    ++time_.frameCount;
    input_->ClearFrame();
}

void World::ApplicationPause(bool paused) {
    frameBuffer_.assign(components_.begin(), components_.end());
    for (Component* c : frameBuffer_)
        if (c->live_ && !c->destroyed_) c->OnApplicationPause(paused);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnApplicationPause(paused);
}

// Only tells the live components; nothing is destroyed here, so OnDestroy still follows from the
// destructor.
void World::ApplicationQuit() {
    frameBuffer_.assign(components_.begin(), components_.end());
    for (Component* c : frameBuffer_)
        if (c->live_ && !c->destroyed_) c->OnApplicationQuit();
}

}  // namespace rt
