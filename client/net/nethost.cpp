#include "client/net/nethost.h"

#include <cstdio>
#include <cstdlib>

int CDefaultNetHost::RandomInRange(int range, int base)
{
    if (range <= 0) return base;
    m_random = m_random * 214013u + 2531011u;
    return base + static_cast<int>((m_random >> 16) % static_cast<unsigned>(range));
}

void CDefaultNetHost::Log(int level, const std::string& line)
{
    static const bool trace = std::getenv("OB2_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "[net:%d] %s\n", level, line.c_str());
}
