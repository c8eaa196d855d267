#pragma once
// The keys lists sort their records by, per column: a number or a text. A
// record type gives its own GetSortKey (and SameRecord, when a refill is
// to find the selected record again by its identity) beside its
// definition; the lists (ui/controls/selctrl.h) call them.
#include "client/core/framework/zxstring.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>
#include <utility>

// A number or a text; empty texts sort first.
struct SSortKey {
    std::int32_t kind = 0;  // 0 number, 1 text
    std::int32_t number = 0;
    ZXStringW text;

    SSortKey() = default;
    explicit SSortKey(std::int32_t n) : kind(0), number(n) {}
    explicit SSortKey(ZXStringW t) : kind(1), text(std::move(t)) {}
    friend bool operator<(SSortKey const& a, SSortKey const& b);
};

// The record's key of a column; a plain record sorts by its text in every
// column. Record types of the screens give their own overloads.
inline SSortKey GetSortKey(CTRLDATA const& record, int /*column*/)
{
    return SSortKey(ZXStringW(record.text.c_str(), static_cast<int>(record.text.size())));
}

// Whether a refill finds the selected record again: plain records are
// equal only to themselves; record types with an identity overload it.
inline bool SameRecord(CTRLDATA const& a, CTRLDATA const& b)
{
    return &a == &b;
}
