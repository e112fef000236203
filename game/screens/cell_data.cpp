/*
 * Fills a whole row in one call, moving both strings in.
 */
#include "game/screens/cell_data.hpp"

#include <utility>

void CellData::SetCell(std::string _name, int32_t _order, int32_t _score, std::string _flag) {
    Namestr = std::move(_name);
    Orderstr = _order;
    Scorestr = _score;
    flag = std::move(_flag);
}
