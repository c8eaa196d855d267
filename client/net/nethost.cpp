#include "client/net/nethost.h"

#include "client/core/app/clientapp.h"

#include <cstdio>
#include <cstdlib>

std::u16string CDefaultNetHost::Localize(const std::u16string& text) { return Localized(text); }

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
