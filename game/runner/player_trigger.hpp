#pragma once
// A level-design hook on the track: when the player's runner platform enters
// this object's trigger, the listed operations are called by name (a gate
// opens this way). Contacts of other objects, the squad's other colliders
// included, are ignored.
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

struct PlayerTriggerCall {
    rt::Ref<rt::GameObject> target;
    std::string operation;
    int argument = 0;  // for operations that take a number

    static void DeclareRecord(rt::RecordDeclaration<PlayerTriggerCall>& d) {
        d.Field("target", &PlayerTriggerCall::target)
            .Field("operation", &PlayerTriggerCall::operation)
            .Field("argument", &PlayerTriggerCall::argument);
    }
};

class PlayerTrigger : public rt::Component {
  public:
    std::vector<PlayerTriggerCall> onPlayerEnter;
    bool once = true;  // fires on the first entry only
    bool fired = false;

    void OnTriggerEnter(rt::Collider& other) override;

    static void Declare(rt::Declaration<PlayerTrigger>& d);
};
