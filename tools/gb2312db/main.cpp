// gb2312db: writes the GB2312 code-page map of the font configuration
// ("db\gb2312.db").
//   gb2312db <output file>
#include "tools/gb2312db/gb2312map.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gb2312db <output file>\n");
        return 2;
    }
    int count = 0;
    std::string text = MakeGB2312MapText(&count);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        std::fprintf(stderr, "gb2312db: cannot write %s\n", argv[1]);
        if (out)
            std::fclose(out);
        return 1;
    }
    std::fclose(out);
    std::printf("gb2312db: %d characters\n", count);
    return 0;
}
