#include "game/services/pooler.hpp"

#include <algorithm>
#include <cstdlib>

#include "game/services/vector3_extention.hpp"
#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/schema/declaration.hpp"

namespace {
const std::string kInvalidTag = "Invalid Tag : ";

// The free objects stand at the front of the list; the rest are handed out.
size_t FreeCount(const ObjectPoolItem& item) {
    const size_t size = item.m_Pool.size();
    return size -
           static_cast<size_t>(std::clamp<long long>(item.m_ActiveObjects, 0, static_cast<long long>(size)));
}
}  // namespace

void Pooler::Initialize() {
    // The dictionary holds pointers into m_Pools, so that vector must not be resized or reordered
    // after this.
    m_poolDictionary.clear();
    for (ObjectPoolItem& item : m_Pools) {
        if (!m_poolDictionary.emplace(item.Tag, &item).second) {
            log().Warning("Pool tag \"" + item.Tag + "\" is used twice; the first pool keeps it");
            continue;
        }
        rt::GameObject& holder = world().CreateObject(item.Tag);
        holder.transform().SetParent(&transform(), true);
        item.m_Parent = holder.transformRef();
        std::vector<rt::Ref<rt::GameObject>> pool;
        for (int i = 0; i < item.amountToPool && item.objectToPool; ++i) {
            rt::GameObject& copy = world().Instantiate(*item.objectToPool, &holder.transform());
            copy.SetActive(false);
            pool.push_back(copy.ref());
        }
        if (!item.objectToPool && item.amountToPool > 0)
            log().Warning("Pool \"" + item.Tag + "\" has no object to copy");
        item.m_Pool = std::move(pool);
        // Becomes the number of copies made, which is 0 without a template or with a negative
        // setting. CheckExtandPool takes it as the pool's capacity.
        item.amountToPool = static_cast<int>(item.m_Pool.size());
    }
}

ObjectPoolItem* Pooler::Find(const std::string& tag) {
    auto it = m_poolDictionary.find(tag);
    if (it != m_poolDictionary.end()) return it->second;
    log().Warning(kInvalidTag + tag);
    return nullptr;
}

// Called once the list and m_ActiveObjects are both updated, so a handler reads the new count.
void Pooler::Changed(ObjectPoolItem& item) {
    if (!item.OnVariableChange.empty()) item.OnVariableChange.Raise(this, PoolEventArgs{});
}

std::optional<Pooler::ObjectList> Pooler::UpdateFromPool(const std::string& tag, int amount,
                                                         const glm::vec3& position,
                                                         std::optional<glm::vec3> minPosition,
                                                         std::optional<glm::vec3> maxPosition,
                                                         const glm::quat& rotation) {
    if (amount > 0) return SpawnFromPool(tag, amount, position, rotation, minPosition, maxPosition);
    if (amount < 0) DespawnFromPool(tag, amount);
    return std::nullopt;
}

void Pooler::CheckExtandPool(const std::string& tag, int amount) {
    auto it = m_poolDictionary.find(tag);
    if (it == m_poolDictionary.end()) return;  // the spawn reports the tag
    CheckExtandPool(*it->second, amount);
}

void Pooler::CheckExtandPool(ObjectPoolItem& item, int amount) {
    const long long shortfall = static_cast<long long>(item.m_ActiveObjects) + amount - item.amountToPool;
    if (shortfall <= 0) return;
    if (item.Expandable) {
        AddObjectToPool(item, static_cast<int>(shortfall));
        item.amountToPool = item.m_ActiveObjects + amount;
        return;
    }
    // A pool that may not grow recycles its oldest handed-out objects, as
    // many as are missing and no more than it has handed out: a free object
    // needs no recycling, and counting it would let a later spawn hand out an
    // object still in use.
    const long long recycled = std::min<long long>(shortfall, item.m_ActiveObjects);
    for (long long i = 0; i < recycled; ++i) DeSpawnFromPoolFirst(item);
}

void Pooler::AddObjectToPool(ObjectPoolItem& item, int amountToAdd) {
    if (!item.objectToPool || !item.m_Parent) return;
    for (int i = 0; i < amountToAdd; ++i) {
        rt::GameObject& copy = world().Instantiate(*item.objectToPool, item.m_Parent.get());
        copy.SetActive(false);
        // New copies join the free ones at the front; at the back they would pass for handed-out
        // objects.
        item.m_Pool.push_front(copy.ref());
    }
}

Pooler::ObjectList Pooler::SpawnFromPool(const std::string& tag, int amount, const glm::vec3& position,
                                         const glm::quat& rotation, std::optional<glm::vec3> minPosition,
                                         std::optional<glm::vec3> maxPosition) {
    // Looked up once for the whole spawn: a shot asks for one bullet at a time.
    auto it = m_poolDictionary.find(tag);
    ObjectPoolItem* item = it != m_poolDictionary.end() ? it->second : nullptr;
    if (item != nullptr) CheckExtandPool(*item, amount);
    ObjectList spawned;
    // A pool that may not grow hands out at most what it holds.
    if (item != nullptr && !item->Expandable)
        amount = std::min<int>(amount, static_cast<int>(item->m_Pool.size()));
    for (int i = 0; i < amount; ++i) {
        if (item == nullptr) {
            log().Warning(kInvalidTag + tag);
            continue;
        }
        if (rt::GameObject* o = SpawnFromPool(*item, position, rotation, minPosition, maxPosition))
            spawned.push_back(o->ref());
    }
    return spawned;
}

rt::GameObject* Pooler::SpawnFromPool(const std::string& tag, glm::vec3 position, const glm::quat& rotation,
                                      std::optional<glm::vec3> minPosition,
                                      std::optional<glm::vec3> maxPosition) {
    ObjectPoolItem* item = Find(tag);
    if (item == nullptr) return nullptr;
    return SpawnFromPool(*item, position, rotation, minPosition, maxPosition);
}

rt::GameObject* Pooler::SpawnFromPool(ObjectPoolItem& item, glm::vec3 position, const glm::quat& rotation,
                                      std::optional<glm::vec3> minPosition,
                                      std::optional<glm::vec3> maxPosition) {
    if (item.m_Pool.empty()) return nullptr;
    rt::Ref<rt::GameObject> front = std::move(item.m_Pool.front());
    item.m_Pool.pop_front();
    objectToSpawn = front;
    rt::GameObject* object = front.get();
    if (object == nullptr) return nullptr;  // a copy destroyed behind the pool's back
    object->SetActive(true);
    if (minPosition && maxPosition)
        position = Vector3Extention::Random(position, *minPosition, *maxPosition, random());
    object->transform().SetPosition(position);
    // Callers pass an all-zero rotation and aim the object themselves.
    const bool degenerate = rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 0;
    object->transform().SetRotation(degenerate ? glm::quat(1, 0, 0, 0) : rotation);
    item.m_Pool.push_back(std::move(front));
    ++item.m_ActiveObjects;
    Changed(item);
    return object;
}

void Pooler::DespawnFromPool(const std::string& tag, int amount) {
    ObjectPoolItem* item = Find(tag);
    if (item == nullptr) return;
    // Widened before llabs because the lowest int has no positive counterpart in 32 bits. The cap
    // below matters too: amount -5 with 3 handed out despawns 3, as DeSpawnFromPool itself checks
    // only for an empty list.
    const long long wanted = std::llabs(static_cast<long long>(amount));
    const long long n = std::min<long long>(wanted, item->m_ActiveObjects);
    for (long long i = 0; i < n; ++i) DeSpawnFromPool(tag);
}

void Pooler::DeSpawnFromPool(const std::string& tag) {
    ObjectPoolItem* item = Find(tag);
    if (item == nullptr || item->m_Pool.empty()) return;
    // The back holds the newest handed-out object; once at the front it is the next to be spawned.
    rt::Ref<rt::GameObject> last = item->m_Pool.back();
    item->m_Pool.pop_back();
    objectToDeSpawn = last;
    if (last) last->SetActive(false);
    item->m_Pool.push_front(last);
    --item->m_ActiveObjects;
    Changed(*item);
}

void Pooler::DeSpawnFromPoolFirst(const std::string& tag) {
    if (ObjectPoolItem* item = Find(tag)) DeSpawnFromPoolFirst(*item);
}

void Pooler::DeSpawnFromPoolFirst(ObjectPoolItem& item) {
    if (item.m_Pool.empty() || item.m_ActiveObjects <= 0) return;  // nothing handed out to recycle
    // The first handed-out object is the oldest; it goes back to the free front.
    const auto at = item.m_Pool.begin() + static_cast<std::ptrdiff_t>(FreeCount(item));
    // To the front, the objects before it one step back: only those move
    // (none when nothing is free, as in a full pool that may not grow).
    std::rotate(item.m_Pool.begin(), at, at + 1);
    objectToDeSpawn = item.m_Pool.front();
    if (rt::GameObject* first = objectToDeSpawn.get()) first->SetActive(false);
    --item.m_ActiveObjects;
    Changed(item);
}

void Pooler::DespawnObjectFromPool(const std::string& tag, rt::GameObject& object) {
    DeSpawnFromPool(tag, object);
}

void Pooler::DeSpawnFromPool(const std::string& tag, rt::GameObject& object) {
    ObjectPoolItem* item = Find(tag);
    if (item == nullptr) return;
    auto it = std::find_if(item->m_Pool.begin(), item->m_Pool.end(),
                           [&](const rt::Ref<rt::GameObject>& r) { return r.get() == &object; });
    // Only a handed-out object comes back: a free one (never spawned, or
    // despawned already) changes nothing.
    if (it == item->m_Pool.end() || it - item->m_Pool.begin() < static_cast<std::ptrdiff_t>(FreeCount(*item)))
        return;
    std::rotate(item->m_Pool.begin(), it, it + 1);
    object.SetActive(false);
    --item->m_ActiveObjects;
    Changed(*item);
}

int Pooler::GetActivePooledObjects(const std::string& tag) {
    ObjectPoolItem* item = Find(tag);
    return item ? item->m_ActiveObjects : 0;
}

// The handler is stored in the pool's own record, so subscribing works only after Initialize; an
// unknown tag logs a warning and registers nothing.
void Pooler::SubscribeToPool(const std::string& tag, ChangeHandler handler) {
    if (ObjectPoolItem* item = Find(tag)) item->OnVariableChange.Register(handler);
}

void Pooler::UnsubscribeFromPool(const std::string& tag, ChangeHandler handler) {
    if (ObjectPoolItem* item = Find(tag)) item->OnVariableChange.Unregister(handler);
}

// Of this class's own fields only the pool list is declared; Initialize builds the dictionary from
// it.
void Pooler::Declare(rt::Declaration<Pooler>& d) {
    DeclareBase(d);
    d.Field("m_Pools", &Pooler::m_Pools);
}
