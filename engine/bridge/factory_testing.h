#pragma once
// For tests: the factory started in a window of the given size, 32-bit, as
// the client starts it.
#include "engine/bridge/dakfactory.h"

inline bool StartFactoryWindowed(GWC::DakFactory& factory, std::int32_t width, std::int32_t height)
{
    GWC::DakInitParams p {};
    p.width = width;
    p.height = height;
    p.depth = 32;
    p.windowed = 1;
    return factory.Initialize(&p, nullptr, false);
}
