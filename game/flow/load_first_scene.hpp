#pragma once
#include "runtime/core/component.hpp"

// Starts the first level load from the opening scene.
class LoadFirstScene : public rt::Component {
  protected:
    void Start() override;
};
