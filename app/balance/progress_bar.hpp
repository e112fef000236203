#pragma once
// Attempts done of the total, time gone and an estimate of the time left: a
// bar redrawn in place on a terminal, a plain line per tenth otherwise.
#include <chrono>
#include <ostream>

class ProgressBar {
  public:
    ProgressBar(int total, std::ostream& out, bool terminal);
    void Update(int done);
    void Finish();

  private:
    using Clock = std::chrono::steady_clock;
    void Draw(int done, double elapsed);

    int total_;
    std::ostream& out_;
    bool terminal_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawn_{};
    int tenths_ = 0;  // tenths already announced
    int done_ = 0;
};
