#pragma once
// The start button with its "TAP TO START" caption: on screen until the run
// has started, then gone for the rest of the level. A run starts with the
// button or with any touch on the track; the arena never shows the prompt.
#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

class StartPrompt : public rt::Component {
  public:
    void Hide();

    static void Declare(rt::Declaration<StartPrompt>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool pressed_ = false;  // a finger came down on the button and has not been lifted yet
};
