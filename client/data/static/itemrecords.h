#pragma once
// Records of the item and card tables: experience-transfer bands, random
// box contents, limited cards, package contents and uniform card terms.
#include "client/core/framework/zarray.h"

#include <cstdint>

// One experience-transfer band (ExpExtractor.db).
struct SExpExtractorItem
{
    std::int32_t low = 0, high = 0;
    std::int32_t value = 0;
    std::int32_t extra = 0;
};

// One thing a random item box may give: an item code and a value.
struct SAcquireItem
{
    std::int32_t itemCode = 0;
    std::int32_t value = 0;
};

// The uses a limited card is barred from (LimitedCards.db): 0 every use,
// any other type n only use n.
struct CLimitedCardPool
{
    enum ELimitType : std::int32_t
    {
        eLIMIT_ALL = 0,
    };
};

// A package item's contents: exactly six values.
struct SZipItem
{
    static constexpr int kValues = 6;
    std::int32_t id = 0;
    ZArray<std::int32_t> contents;
};

struct SUniformCardTerm
{
    std::int32_t id = 0;
    std::uint16_t value16 = 0;
    std::uint8_t values[4] = {};
};
