#pragma once
// The arena's flag, coloured for the player's win or loss.
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Animator;
class Renderer;
}  // namespace rt

class Flag : public rt::Component {
  public:
    rt::Ref<rt::Animator> flagAnim;
    rt::Ref<rt::Renderer> flagRenderer;

    void Activate(bool win);

    static void Declare(rt::Declaration<Flag>& d);

  private:
    // Scene bindings pass the result as an integer: non-zero is a win.
    void ActivateFromScene(int win) { Activate(win != 0); }
};
