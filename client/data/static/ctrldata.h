#pragma once
// The record a list row or control carries (its item data), and the keys
// lists sort such records by. Below the pane framework so that the data
// records shown in lists as they are can derive from it.
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <string>
#include <utility>

class CTRLDATA : public ZRefCounted {
public:
    std::u16string text;
};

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
