#pragma once
// One pool: its template, its size and its objects. Free objects stand at
// the front of `m_Pool`; the handed-out ones behind them, oldest first.
#include <string>
#include <vector>

#include "game/services/ring_list.hpp"
#include "runtime/core/event_entry.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/schema/declaration.hpp"

class Pooler;

struct PoolEventArgs {};

// Handlers do not travel with a copied record: a copied pool starts unobserved.
class PoolChangeEvent : public rt::Action<Pooler*, const PoolEventArgs&> {
  public:
    PoolChangeEvent() = default;
    PoolChangeEvent(const PoolChangeEvent&) : rt::Action<Pooler*, const PoolEventArgs&>() {}
    PoolChangeEvent& operator=(const PoolChangeEvent&) { return *this; }
};

struct ObjectPoolItem {
    std::string Tag;
    RingList<rt::Ref<rt::GameObject>> m_Pool;
    rt::Ref<rt::GameObject> objectToPool;
    int amountToPool = 0;
    bool Expandable = true;
    rt::Ref<rt::Transform> m_Parent;
    int m_ActiveObjects = 0;
    PoolChangeEvent OnVariableChange;

    static void DeclareRecord(rt::RecordDeclaration<ObjectPoolItem>& d) {
        d.Field("Tag", &ObjectPoolItem::Tag)
            .Field("objectToPool", &ObjectPoolItem::objectToPool)
            .Field("amountToPool", &ObjectPoolItem::amountToPool)
            .Field("Expandable", &ObjectPoolItem::Expandable);
    }
};
