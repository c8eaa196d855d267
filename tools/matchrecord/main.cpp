// matchrecord-build DESCRIPTION OUTPUT: writes the match record that the
// description gives (see matchrecord.h).
#include "tools/matchrecord/matchrecord.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Parse builds the whole record in memory before the output is opened, so an error in the
// description leaves an existing output file alone. The status is 2 for a wrong argument count and
// 1 for other failures.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: matchrecord-build DESCRIPTION OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    // An empty input file leaves this string empty, which parses to the default record.
    std::stringstream text;
    text << in.rdbuf();
    matchrecord::Description d;
    std::string error;
    if (!matchrecord::Parse(text.str(), &d, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(d.bytes.data()), std::streamsize(d.bytes.size()));
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
