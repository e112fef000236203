#pragma once
// Brings a menu tab in front of its siblings.
#include <cstdint>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

class TabController : public rt::Component {
  public:
    int32_t tabCount = 0;  // the sibling position that puts a tab in front

    void SetTabFront(rt::GameObject& tabObject);
    // For a button bound to the tab itself: the tab is this component's object.
    void SetTabFront();

    static void Declare(rt::Declaration<TabController>& d);
};
