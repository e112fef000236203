#include "game/services/ring_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

std::vector<int> Contents(const RingList<int>& list) { return {list.begin(), list.end()}; }

// Every operation the pool uses, checked against a deque step by step, with
// the ring's start wrapped round its slots many times over.
TEST(RingList, FollowsAListThroughWrapsGrowthAndRotations) {
    RingList<int> ring(std::vector<int>{0, 1, 2, 3, 4});
    std::deque<int> model{0, 1, 2, 3, 4};
    int next = 5;
    for (int round = 0; round < 40; ++round) {
        switch (round % 5) {
            case 0:
            case 1: {  // a spawn: front to back
                const int front = ring.front();
                ring.pop_front();
                ring.push_back(front);
                model.push_back(model.front());
                model.pop_front();
                break;
            }
            case 2: {  // a despawn: back to front
                const int back = ring.back();
                ring.pop_back();
                ring.push_front(back);
                model.push_front(model.back());
                model.pop_back();
                break;
            }
            case 3: {  // the pool grows at the front while full
                ring.push_front(next);
                model.push_front(next++);
                break;
            }
            case 4: {  // one object moved to the front, those before it one step back
                const std::ptrdiff_t at = round % static_cast<int>(model.size());
                std::rotate(ring.begin(), ring.begin() + at, ring.begin() + at + 1);
                std::rotate(model.begin(), model.begin() + at, model.begin() + at + 1);
                break;
            }
        }
        ASSERT_EQ(Contents(ring), std::vector<int>(model.begin(), model.end())) << "round " << round;
        ASSERT_EQ(ring.size(), model.size());
        ASSERT_EQ(ring[ring.size() - 1], model.back());
    }
    const auto found = std::find(ring.begin(), ring.end(), 7);
    ASSERT_NE(found, ring.end());
    EXPECT_EQ(*found, 7);
}

TEST(RingList, LetsGoOfWhatItTakesOff) {
    auto held = std::make_shared<int>(1);
    RingList<std::shared_ptr<int>> ring(std::vector<std::shared_ptr<int>>{held, held});
    ring.pop_front();
    EXPECT_EQ(held.use_count(), 2);
    ring.pop_back();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(ring.empty());
}

}  // namespace
