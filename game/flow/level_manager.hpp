#pragma once
// Turns the opening, next-level and retry requests into scene loads.
#include <string>

#include "runtime/core/component.hpp"

class LevelManager : public rt::Component {
  public:
    int levelCount = 1;
    // Space skips to the next level (a tester's shortcut). Off in the shipped
    // game: Space is also the arena's special attack, and a skip counts as a win.
    bool developmentShortcuts = false;

    void LoadOpeningLevel();
    void LoadNextLevel();
    void LoadSameLevel();
    std::string FindCorrectScene();

    static void Declare(rt::Declaration<LevelManager>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void StopAllTweens();
};
