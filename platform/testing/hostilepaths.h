#pragma once
// The hostile paths every check of paths from data runs through: a root
// folder with a file, a link inside, links out of it, and the paths that try
// to leave it (parent steps, absolute paths, drives, shares, links, NULs).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct HostilePathCase {
    const char* name;
    std::u16string path;
    const char* resolved; // below the root; null: refused
};

// Fills root (an existing, empty folder) with what the cases name:
// Data/A.txt, "in" (a link to Data), "out" (a link to /etc) and Data/host
// (a link climbing out to /etc/hostname).
inline void MakeHostilePathRoot(std::string const& root)
{
    namespace fs = std::filesystem;
    fs::create_directories(root + "/Data");
    std::ofstream(root + "/Data/A.txt") << "x";
    fs::create_directory_symlink("/etc", root + "/out");
    fs::create_directory_symlink(root + "/Data", root + "/in");
    fs::create_symlink("../../../../etc/hostname", root + "/Data/host");
}

inline std::vector<HostilePathCase> HostilePathCases()
{
    return {
        {"plain", u"data\\a.txt", "/Data/A.txt"},
        {"new file", u"Data/new.txt", "/Data/new.txt"},
        {"dot", u".\\data\\a.txt", "/./Data/A.txt"},
        {"link inside", u"in\\A.txt", "/in/A.txt"},
        {"parent", u"..\\..\\..\\..\\..\\etc\\hostname", nullptr},
        {"parent inside", u"data\\..\\data\\a.txt", nullptr},
        {"trailing parent", u"data\\..", nullptr},
        {"absolute", u"/etc/hostname", nullptr},
        {"absolute backslash", u"\\etc\\hostname", nullptr},
        {"drive", u"C:\\Windows\\win.ini", nullptr},
        {"drive relative", u"c:a.txt", nullptr},
        {"share", u"\\\\host\\share\\a.txt", nullptr},
        {"link out", u"out\\hostname", nullptr},
        {"file link out", u"data\\host", nullptr},
        {"empty", u"", nullptr},
        {"nul", std::u16string(u"data\0/../x", 10), nullptr},
    };
}
