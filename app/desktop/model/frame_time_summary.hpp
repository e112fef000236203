#pragma once
// The median and the 99th percentile of a set of frame times: how smooth a
// stretch of play felt, and how bad its worst moments were.
#include <cstddef>
#include <vector>

namespace hm_desktop {

struct FrameTimeSummary {
    size_t frames = 0;
    double median = 0;  // seconds
    double p99 = 0;     // seconds; the nearest-rank 99th percentile
    double worst = 0;   // seconds
};

// Nothing measured gives all zeros.
FrameTimeSummary Summarize(std::vector<double> seconds);

}  // namespace hm_desktop
