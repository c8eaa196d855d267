// packbuild: turns a folder of sources into the pack files of a region
// folder.
//   packbuild [--version 0|1] <source folder>... <region folder>
//   packbuild --lang <language source folder> <program folder>
#include "tools/packbuild/packwriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 4 && !std::strcmp(argv[1], "--lang")) {
        std::string error;
        int n = BuildLanguagePacksFromFolder(argv[2], argv[3], error);
        if (n < 0) {
            std::fprintf(stderr, "packbuild: %s\n", error.c_str());
            return 1;
        }
        std::printf("packbuild: %d language packs in %s\n", n, argv[3]);
        return 0;
    }
    int version = 1;
    int i = 1;
    if (i + 1 < argc && !std::strcmp(argv[i], "--version")) {
        version = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (argc - i < 2 || (version != 0 && version != 1)) {
        std::fprintf(stderr, "usage: packbuild [--version 0|1] <source folder>... <region folder>\n"
                             "       packbuild --lang <language source folder> <program folder>\n");
        return 2;
    }
    std::vector<std::string> sources(argv + i, argv + argc - 1);
    std::string error;
    int n = BuildPacksFromFolders(sources, argv[argc - 1], version, error);
    if (n < 0) {
        std::fprintf(stderr, "packbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("packbuild: %d pack files in %s\n", n, argv[argc - 1]);
    return 0;
}
