// gb2312db: writes the GB2312 code-page map the font configuration reads
// ("db\gb2312.db"): one record per character of the GB2312 rows, the
// character and its two-byte code in hexadecimal ("4E00|D2BB~").
//   gb2312db <output file>
#include "platform/base/codepage.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gb2312db <output file>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "gb2312db: cannot write %s\n", argv[1]);
        return 1;
    }
    int count = 0;
    for (int hi = 0xA1; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char bytes[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            char16_t c[2] = {};
            if (MultiByteToWideChar(936, 0, bytes, 2, c, 2) != 1 || c[0] < 0x80 || c[0] == 0xFFFD)
                continue;
            std::fprintf(out, "%04X|%02X%02X~", static_cast<unsigned>(c[0]), hi, lo);
            ++count;
        }
    std::fclose(out);
    std::printf("gb2312db: %d characters\n", count);
    return 0;
}
