#pragma once
// One row of the leaderboard on screen: flag, rank, name and score.
#include <cstdint>
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {
class Image;
class Text;
}  // namespace rt

struct CellData;

class LeaderboardCell : public rt::Component {
  public:
    rt::Ref<rt::Image> flag;
    rt::Ref<rt::Text> order;
    rt::Ref<rt::Text> Name;
    rt::Ref<rt::Text> score;
    std::string Namestr;
    int32_t Orderstr = 0;
    int32_t Scorestr = 0;

    void SetCell(const std::string& _name, int32_t _order, int32_t _score, const std::string& _flag);
    // From a record row; an image showing no picture keeps showing none.
    void SetCell(const CellData& _celldata);
    void SetCell(const LeaderboardCell& leaderboardCell);

    // The labels alone, for counters that run ahead of the stored values.
    void ShowOrder(int32_t value);
    void ShowScore(int32_t value);

    static std::string OrderText(int32_t value) { return "#" + std::to_string(value); }

    static void Declare(rt::Declaration<LeaderboardCell>& d);

  private:
    void ShowAll();
};
