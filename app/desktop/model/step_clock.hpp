#pragma once
// The game's fixed step driven by a display's frames: the real time since the
// previous frame is owed as steps and each frame runs those due. A refresh a
// hair shorter than a step still counts as one, or vsync jitter would show as
// a skipped frame followed by a doubled one; after a stall the game catches up
// a few steps and drops the rest rather than racing.
namespace hm_desktop {

class StepClock {
  public:
    static constexpr int kMaxStepsPerFrame = 5;
    static constexpr double kSlack = 0.002;  // seconds

    explicit StepClock(double step) : step_(step) {}

    // A new frame, `elapsed` seconds after the previous one.
    void BeginFrame(double elapsed) {
        owed_ += elapsed;
        taken_ = 0;
    }
    // Whether one more step is due in this frame; counts it as run.
    bool TakeStep() {
        if (taken_ == kMaxStepsPerFrame) {
            owed_ = 0;
            return false;
        }
        if (owed_ < step_ - kSlack) return false;
        owed_ -= step_;
        ++taken_;
        return true;
    }
    // Nothing owed (while paused, time is not the game's).
    void Forget() { owed_ = 0; }

  private:
    double step_;
    double owed_ = 0;
    int taken_ = 0;
};

}  // namespace hm_desktop
