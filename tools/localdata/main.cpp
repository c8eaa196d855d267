// localdatabuild strings|regions <source.txt> <output.dat>
#include "tools/localdata/localdata.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// The result is built in memory before the output is opened, so a bad source or an unknown kind
// returns 1 and leaves an existing output file as it was. A wrong argument count returns 2.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: localdatabuild strings|regions <source.txt> <output.dat>\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "localdatabuild: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<unsigned char> bytes;
    std::string error;
    bool ok = false;
    if (kind == "strings")
        ok = ob2local::BuildStringTable(text, bytes, error);
    else if (kind == "regions")
        ok = ob2local::BuildRegionInfo(text, bytes, error);
    else
        error = "unknown kind " + kind;
    if (!ok) {
        std::fprintf(stderr, "localdatabuild: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through write, so this one test covers an output
    // path that cannot be opened as well.
    if (!out) {
        std::fprintf(stderr, "localdatabuild: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
