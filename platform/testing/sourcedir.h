#pragma once
// The checkout, for tests that read the sample data or the project's own
// scripts: the test entry sets OB2_SOURCE_DIR from the path the build was
// configured with, so a test binary finds it from any working folder;
// without it (a program run by hand), the nearest folder upwards that holds
// data/sample.
#include <cstdlib>
#include <filesystem>

inline std::filesystem::path TestSourceDir()
{
    namespace fs = std::filesystem;
    if (const char* s = std::getenv("OB2_SOURCE_DIR"); s && *s)
        return s;
    for (fs::path p = fs::current_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p / "data" / "sample"))
            return p;
        if (p == p.parent_path())
            break;
    }
    return fs::current_path();
}
