#pragma once
// Ready-made copies of frequently fired objects, handed out by tag.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/services/object_pool_item.hpp"
#include "game/services/singleton_mb.hpp"
#include "runtime/core/inline_vector.hpp"

class Pooler : public SingletonMB<Pooler> {
  public:
    // Callers spawn one or a few at a time: such a list stays off the heap.
    using ObjectList = rt::InlineVector<rt::Ref<rt::GameObject>, 4>;
    using ChangeHandler = rt::Delegate<void(Pooler*, const PoolEventArgs&)>;

    std::vector<ObjectPoolItem> m_Pools;
    std::map<std::string, ObjectPoolItem*, std::less<>> m_poolDictionary;
    rt::Ref<rt::GameObject> objectToSpawn;
    rt::Ref<rt::GameObject> objectToDeSpawn;

    // amount > 0 spawns and returns the objects in the order spawned; amount < 0
    // despawns the newest; amount 0 does nothing. Only spawning returns a list.
    // An all-zero rotation (the callers aim their objects themselves) becomes
    // the identity. A full pool that may not grow recycles its oldest handed-out
    // objects and hands out at most as many objects as it holds.
    std::optional<ObjectList> UpdateFromPool(const std::string& tag, int amount, const glm::vec3& position,
                                             std::optional<glm::vec3> minPosition,
                                             std::optional<glm::vec3> maxPosition, const glm::quat& rotation);
    void DespawnObjectFromPool(const std::string& tag, rt::GameObject& object);
    int GetActivePooledObjects(const std::string& tag);
    void SubscribeToPool(const std::string& tag, ChangeHandler handler);
    void UnsubscribeFromPool(const std::string& tag, ChangeHandler handler);

    static void Declare(rt::Declaration<Pooler>& d);

  protected:
    void Initialize() override;

  private:
    ObjectPoolItem* Find(const std::string& tag);
    void CheckExtandPool(const std::string& tag, int amount);
    void CheckExtandPool(ObjectPoolItem& item, int amount);
    void AddObjectToPool(ObjectPoolItem& item, int amountToAdd);
    ObjectList SpawnFromPool(const std::string& tag, int amount, const glm::vec3& position,
                             const glm::quat& rotation, std::optional<glm::vec3> minPosition,
                             std::optional<glm::vec3> maxPosition);
    rt::GameObject* SpawnFromPool(const std::string& tag, glm::vec3 position, const glm::quat& rotation,
                                  std::optional<glm::vec3> minPosition, std::optional<glm::vec3> maxPosition);
    rt::GameObject* SpawnFromPool(ObjectPoolItem& item, glm::vec3 position, const glm::quat& rotation,
                                  std::optional<glm::vec3> minPosition, std::optional<glm::vec3> maxPosition);
    void DespawnFromPool(const std::string& tag, int amount);
    void DeSpawnFromPool(const std::string& tag);
    void DeSpawnFromPoolFirst(const std::string& tag);
    void DeSpawnFromPoolFirst(ObjectPoolItem& item);
    void DeSpawnFromPool(const std::string& tag, rt::GameObject& object);
    void Changed(ObjectPoolItem& item);
};
