#pragma once
// One leaderboard row as the record keeps it.
#include <cstdint>
#include <string>

#include "runtime/schema/declaration.hpp"

struct CellData {
    std::string flag;  // the flag picture's name; empty: no picture
    std::string Namestr;
    int32_t Orderstr = 0;  // rank: smaller is better
    int32_t Scorestr = 0;

    void SetCell(std::string _name, int32_t _order, int32_t _score, std::string _flag);

    friend bool operator==(const CellData&, const CellData&) = default;

    static void DeclareRecord(rt::RecordDeclaration<CellData>& d) {
        d.Field("flag", &CellData::flag)
            .Field("Namestr", &CellData::Namestr)
            .Field("Orderstr", &CellData::Orderstr)
            .Field("Scorestr", &CellData::Scorestr);
    }
};
