#pragma once
// The value a list column sorts and shows for a data record: a number or a
// text (the list controls turn it into their sort key).
#include "client/core/framework/zxstring.h"

#include <cstdint>
#include <utility>

struct SListValue
{
    bool isText = false;
    std::int32_t number = 0;
    ZXStringW text;

    static SListValue Number(std::int32_t v)
    {
        SListValue out;
        out.number = v;
        return out;
    }
    static SListValue Text(ZXStringW t)
    {
        SListValue out;
        out.isText = true;
        out.text = std::move(t);
        return out;
    }
};
