// The GB2312 code-page map text.
#include "tools/gb2312db/gb2312map.h"

#include "platform/base/codepage.h"

#include <cstdio>

std::string MakeGB2312MapText(int* count)
{
    std::string out;
    int n = 0;
    for (int hi = 0xA1; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char bytes[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            char16_t c[2] = {};
            if (MultiByteToWideChar(936, 0, bytes, 2, c, 2) != 1 || c[0] < 0x80 || c[0] == 0xFFFD)
                continue;
            char record[16];
            std::snprintf(record, sizeof record, "%04X|%02X%02X~", static_cast<unsigned>(c[0]), hi, lo);
            out += record;
            ++n;
        }
    if (count)
        *count = n;
    return out;
}
