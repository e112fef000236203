#pragma once
// The pause the player asks for (a pause button, a key), apart from the
// window losing focus. While it is on, a front end freezes its frame loop as
// it does for a lost focus (the clocks stop; nothing but the interface
// answers, see RunInterfaceFrame) and saves as for any application pause. Menus
// show and hide themselves on `changed`.
#include "runtime/core/event_entry.hpp"

namespace rt {

class PlayerPause {
  public:
    bool paused() const { return paused_; }
    void Set(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        changed.Raise(paused);
    }

    // Whether the front end can quit from the pause menu (a web page cannot).
    bool quitOffered() const { return quitOffered_; }
    void SetQuitOffered(bool offered) { quitOffered_ = offered; }

    Action<bool> changed;

  private:
    bool paused_ = false;
    bool quitOffered_ = false;
};

}  // namespace rt
