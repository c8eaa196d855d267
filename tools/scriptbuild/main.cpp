// scriptbuild [--unpacked] DESCRIPTION.txt OUTPUT: writes a scripts file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/scriptbuild/scriptwriter.h"

// Exit status 2 means a wrong command line, 1 a failed read, build or write, and 0 a written file.
int main(int argc, char** argv) {
    const bool unpacked = argc == 4 && std::strcmp(argv[1], "--unpacked") == 0;
    if (argc != 3 && !unpacked) {
        std::fprintf(stderr, "usage: scriptbuild [--unpacked] DESCRIPTION.txt OUTPUT\n");
        return 2;
    }
    // Counting from the end finds both paths with or without the flag: argc 3 gives argv[1] and
    // argv[2], argc 4 gives argv[2] and argv[3].
    const char* in = argv[argc - 2];
    const char* outPath = argv[argc - 1];
    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "scriptbuild: cannot read %s\n", in);
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!scriptwriter::Build(ss.str(), !unpacked, &bytes, &error)) {
        std::fprintf(stderr, "scriptbuild: %s: %s\n", in, error.c_str());
        return 1;
    }
    // Opened after Build has succeeded, so an error in the description leaves an existing output
    // file as it was.
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "scriptbuild: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
