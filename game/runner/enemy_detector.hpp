#pragma once
// Travels with the player's squad during the run: sorts the runner platforms
// it overlaps into the player's and the others, and turns the others to face it.
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

class EnemyDetector : public rt::Component {
  public:
    std::vector<rt::Ref<rt::Transform>> enemyPlatforms;   // only grows
    std::vector<rt::Ref<rt::Transform>> playerPlatforms;  // only grows

    void OnTriggerStay(rt::Collider& other) override;

    static void Declare(rt::Declaration<EnemyDetector>& d);
};
