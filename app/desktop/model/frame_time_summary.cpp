#include "app/desktop/model/frame_time_summary.hpp"

#include <algorithm>
#include <cmath>

namespace hm_desktop {

namespace {

// Nearest rank: the smallest time that at least `share` of the frames do not exceed.
double Rank(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameTimeSummary Summarize(std::vector<double> seconds) {
    FrameTimeSummary s;
    if (seconds.empty()) return s;
    std::sort(seconds.begin(), seconds.end());
    s.frames = seconds.size();
    const size_t mid = seconds.size() / 2;
    s.median = seconds.size() % 2 == 1 ? seconds[mid] : 0.5 * (seconds[mid - 1] + seconds[mid]);
    s.p99 = Rank(seconds, 0.99);
    s.worst = seconds.back();
    return s;
}

}  // namespace hm_desktop
