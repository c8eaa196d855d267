#pragma once
// The code of the ZException a call throws, 0 when it throws none.
#include "client/core/framework/zexception.h"

#include <cstdint>

template <class F>
std::uint32_t ThrownCode(F&& f)
{
    try {
        f();
    } catch (ZException const& e) {
        return e.GetCode();
    }
    return 0;
}
