#pragma once
// Test helper: the code of the ZException a call throws, 0 when it throws none.
#include "client/core/framework/zexception.h"

#include <cstdint>

template <class F>
std::uint32_t CodeOf(F&& f)
{
    try
    {
        f();
    }
    catch (const ZException& e)
    {
        return e.GetCode();
    }
    return 0;
}
