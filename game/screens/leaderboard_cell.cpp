/*
 * A row can be filled from loose values, a record or another row; each way stores the values first
 * and then refreshes the labels through ShowAll. ShowOrder and ShowScore write a label without
 * touching Orderstr or Scorestr, so the next ShowAll brings the stored values back.
 */
#include "game/screens/leaderboard_cell.hpp"

#include "game/screens/cell_data.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"

void LeaderboardCell::SetCell(const std::string& _name, int32_t _order, int32_t _score,
                              const std::string& _flag) {
    if (flag) flag->sprite = _flag;
    Namestr = _name;
    Orderstr = _order;
    Scorestr = _score;
    ShowAll();
}

void LeaderboardCell::SetCell(const CellData& _celldata) {
    // Only this overload asks for an existing picture first; the other two set the image whenever
    // there is one.
    if (flag && flag->hasSprite()) flag->sprite = _celldata.flag;
    Namestr = _celldata.Namestr;
    Orderstr = _celldata.Orderstr;
    Scorestr = _celldata.Scorestr;
    ShowAll();
}

void LeaderboardCell::SetCell(const LeaderboardCell& leaderboardCell) {
    // A source row without an image clears the picture here, so no old flag stays beside the new
    // name.
    if (flag) flag->sprite = leaderboardCell.flag ? leaderboardCell.flag->sprite : std::string();
    Namestr = leaderboardCell.Namestr;
    Orderstr = leaderboardCell.Orderstr;
    Scorestr = leaderboardCell.Scorestr;
    ShowAll();
}

void LeaderboardCell::ShowOrder(int32_t value) {
    if (order) order->text = OrderText(value);
}

void LeaderboardCell::ShowScore(int32_t value) {
    if (score) score->text = std::to_string(value);
}

void LeaderboardCell::ShowAll() {
    if (Name) Name->text = Namestr;
    ShowOrder(Orderstr);
    ShowScore(Scorestr);
}

void LeaderboardCell::Declare(rt::Declaration<LeaderboardCell>& d) {
    d.Field("flag", &LeaderboardCell::flag)
        .Field("order", &LeaderboardCell::order)
        .Field("Name", &LeaderboardCell::Name)
        .Field("score", &LeaderboardCell::score)
        .Field("Namestr", &LeaderboardCell::Namestr)
        .Field("Orderstr", &LeaderboardCell::Orderstr)
        .Field("Scorestr", &LeaderboardCell::Scorestr);
}
