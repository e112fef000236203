/*
 * Reports progress from the count passed to Update. On a terminal Draw rewrites one line, and
 * Finish draws the last count again and ends that line; elsewhere a line is added when a new tenth
 * is reached.
 */
#include "app/balance/progress_bar.hpp"

#include <cstdio>
#include <string>

namespace {

std::string Seconds(double s) {
    char buf[32];
    if (s < 60)
        std::snprintf(buf, sizeof buf, "%.1f s", s);
    else
        std::snprintf(buf, sizeof buf, "%d min %02d s", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
    return buf;
}

}  // namespace

ProgressBar::ProgressBar(int total, std::ostream& out, bool terminal)
    : total_(total), out_(out), terminal_(terminal) {}

void ProgressBar::Update(int done) {
    done_ = done;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // A few redraws a second are enough to read.
        if (done < total_ && now - drawn_ < std::chrono::milliseconds(100)) return;
        drawn_ = now;
        Draw(done, elapsed);
        return;
    }
    // With 25 attempts the first line comes at 3 done, as 30 / 25 gives 1. A jump over several
    // tenths prints one line.
    const int tenths = total_ > 0 ? done * 10 / total_ : 10;
    if (tenths <= tenths_) return;
    tenths_ = tenths;
    Draw(done, elapsed);
}

void ProgressBar::Draw(int done, double elapsed) {
    // Assumes the average pace so far holds: 10 of 40 in 20 s leaves 60 s.
    const double left = done > 0 ? elapsed / done * (total_ - done) : 0.0;
    std::string line = std::to_string(done) + "/" + std::to_string(total_) + " attempts, " + Seconds(elapsed);
    line += done > 0 && done < total_ ? ", about " + Seconds(left) + " left" : "";
    if (terminal_) {
        constexpr int kWidth = 30;
        const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
        out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << line << "   "
             << std::flush;
    } else {
        out_ << "hexmarch balance: " << line << '\n' << std::flush;
    }
}

void ProgressBar::Finish() {
    if (!terminal_) return;
    Draw(done_, std::chrono::duration<double>(Clock::now() - start_).count());
    out_ << '\n' << std::flush;
}
