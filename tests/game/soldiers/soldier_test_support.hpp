#pragma once
// Soldiers copied from the shipped soldier template onto small platforms built
// in code, a bullet pool made from the shipped bullet template, and a recorder
// of the bus entries a soldier raises.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_platform.hpp"
#include "game/flow/event_manager.hpp"
#include "game/runner/platform.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "game/soldiers/soldier_setting.hpp"
#include "game/soldiers/soldier_ui.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/animation/spring_bone.hpp"
#include "runtime/core/world.hpp"
#include "runtime/physics/collider.hpp"
#include "runtime/render/material.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/schema/content_library.hpp"
#include "tests/game/support/game_world.hpp"

namespace soldier_test {

inline constexpr rt::Color kBodyColor{0.8f, 0.7f, 0.6f, 1.0f};
inline constexpr rt::Color kGearColors[] = {{0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f}};
inline constexpr rt::Color kFlashColor{1.0f, 0.0f, 0.0f, 1.0f};

inline rt::Material Paint(const std::string& name, const rt::Color& color) {
    rt::Material m;
    m.name = name;
    m.AddColor(rt::kMainColorProperty, color);
    return m;
}

inline rt::GameObject& ShippedTemplate(rt::World& world, const std::string& name) {
    std::vector<rt::Problem> problems;
    rt::GameObject* master = world.content().Template(name, problems);
    EXPECT_TRUE(problems.empty()) << name << ": " << (problems.empty() ? "" : problems.front().Text());
    EXPECT_NE(master, nullptr) << name;
    return *master;
}

// A copy of the shipped soldier below `parent` (keep the parent inactive until
// it is set up: the soldier saves its colours when it first becomes active).
// Bodies and gear get coloured materials so flashes and restores can be seen.
inline Soldier& AddSoldier(rt::World& world, rt::Transform& parent, glm::vec3 localPosition = {0, 0, 0}) {
    rt::GameObject& copy = world.Instantiate(ShippedTemplate(world, "soldier"), &parent);
    copy.transform().SetLocalPosition(localPosition);
    auto* soldier = copy.GetComponent<Soldier>();
    for (size_t i = 0; i < soldier->accRenderersList.size() && i < 2; ++i)
        soldier->accRenderersList[i]->SetMaterial(Paint("Gear " + std::to_string(i), kGearColors[i]));
    for (const auto& variant : soldier->soldierModel)
        variant->soldierRenderer->SetMaterial(Paint("Body", kBodyColor));
    return *soldier;
}

inline int ActiveModels(const Soldier& soldier) {
    int n = 0;
    for (const auto& variant : soldier.soldierModel) n += variant->soldierObject->activeSelf() ? 1 : 0;
    return n;
}

inline SoldierSetting& Variant(const Soldier& soldier, SoldierType type) {
    return *soldier.soldierModel[static_cast<size_t>(SoldierTypeIndex(type))];
}

// A runner platform carrying one soldier; inactive until the caller activates it.
struct RunnerSide {
    rt::GameObject* object = nullptr;
    Platform* platform = nullptr;
    Soldier* soldier = nullptr;
};

inline RunnerSide MakeRunnerSide(rt::World& world, const std::string& name, glm::vec3 position) {
    RunnerSide side;
    side.object = &world.CreateObject(name);
    side.object->SetActive(false);
    side.object->transform().SetPosition(position);
    side.platform = side.object->AddComponent<Platform>();
    auto* animator = side.object->AddComponent<rt::Animator>();
    animator->controller = "runner_platform";
    side.platform->platformAnimator = animator->RefAs<rt::Animator>();
    rt::GameObject& hex = world.CreateObject("Hex", &side.object->transform());
    side.platform->HexModels.push_back(hex.AddComponent<rt::MeshRenderer>()->RefAs<rt::Renderer>());
    side.platform->normalHexMat = "Default";
    side.platform->flashColor = kFlashColor;
    side.soldier = &AddSoldier(world, side.object->transform());
    side.platform->Soldiers = {side.soldier->RefAs<Soldier>()};
    return side;
}

// A battle platform carrying one soldier. Its own behaviour (target choice,
// navigation) stays switched off: these tests drive the soldiers directly.
struct BattleSide {
    rt::GameObject* object = nullptr;
    BattlePlatform* platform = nullptr;
    Soldier* soldier = nullptr;
};

inline BattleSide MakeBattleSide(rt::World& world, const std::string& name, glm::vec3 position,
                                 bool isPlayer) {
    BattleSide side;
    side.object = &world.CreateObject(name);
    side.object->SetActive(false);
    side.object->SetTag("BattlePlatform");
    side.object->transform().SetPosition(position);
    side.platform = side.object->AddComponent<BattlePlatform>();
    side.platform->SetEnabled(false);
    side.platform->isPlayer = isPlayer;
    side.platform->flashColor = kFlashColor;
    side.soldier = &AddSoldier(world, side.object->transform());
    side.platform->Soldiers = {side.soldier->RefAs<Soldier>()};
    side.platform->staticSoldiers = side.platform->Soldiers;
    return side;
}

// Activates the side and gives its soldier the kind and battle figures of `level`.
inline void Ready(BattleSide& side, int32_t level, SoldierType type = SoldierType::NormalSoldier) {
    side.platform->levelValue = level;
    side.object->SetActive(true);
    side.soldier->Unlock(level, type);
    side.soldier->PrepareForBattle(side.platform);
}

// The pool of soldiers' bullets, filled from the shipped bullet template.
inline Pooler& MakeBulletPool(rt::World& world, int amount, bool expandable = false) {
    rt::GameObject& service = world.CreateObject("Pooler");
    service.SetActive(false);
    auto* pooler = service.AddComponent<Pooler>();
    ObjectPoolItem item;
    item.Tag = "Soldier Bullets";
    item.objectToPool = ShippedTemplate(world, "bullet").ref();
    item.amountToPool = amount;
    item.Expandable = expandable;
    pooler->m_Pools.push_back(item);
    service.SetActive(true);
    return *pooler;
}

inline std::vector<Bullet*> ActiveBullets(Pooler& pooler) {
    std::vector<Bullet*> out;
    for (const auto& object : pooler.m_Pools.front().m_Pool)
        if (object && object->activeSelf()) out.push_back(object->GetComponent<Bullet>());
    return out;
}

// What soldiers raise on the bus, in order of arrival.
struct BusRecorder {
    std::vector<std::string> order;
    std::vector<BattlePlatform*> removed;
    std::vector<bool> ended;
    int kills = 0;

    void OnKill() {
        ++kills;
        order.push_back("PlayerKill");
    }
    void OnRemove(BattlePlatform* p) {
        removed.push_back(p);
        order.push_back("RemovePlatform");
    }
    void OnEnded(bool win) {
        ended.push_back(win);
        order.push_back("GameEnded");
    }

    BusRecorder() {
        EventManager::PlayerKill.Register<&BusRecorder::OnKill>(this);
        EventManager::RemovePlatform.Register<&BusRecorder::OnRemove>(this);
        EventManager::GameEnded.Register<&BusRecorder::OnEnded>(this);
    }
    ~BusRecorder() {
        EventManager::PlayerKill.Unregister<&BusRecorder::OnKill>(this);
        EventManager::RemovePlatform.Unregister<&BusRecorder::OnRemove>(this);
        EventManager::GameEnded.Unregister<&BusRecorder::OnEnded>(this);
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;
};

// Frames at 60 per second until `seconds` have passed.
inline void Seconds(hm_test::GameWorld& gw, float seconds) {
    gw.Frames(static_cast<int>(seconds * 60.0f + 0.5f));
}

}  // namespace soldier_test
