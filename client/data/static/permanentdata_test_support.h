#pragma once
// Tests' static stores: an empty one loaded on the calling thread, and the
// records they add to it.
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

// An empty store, published while it lives.
inline std::unique_ptr<COBPermanentData> EmptyTestPermanentData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    return std::make_unique<COBPermanentData>(std::move(setup));
}

// A formation record of that name on those eleven position codes.
inline OBFormation TestFormation(char16_t const* name, std::int16_t const (&codes)[11])
{
    OBFormation f;
    f.name = ZXStringW(name);
    std::copy(std::begin(codes), std::end(codes), f.positions);
    return f;
}
