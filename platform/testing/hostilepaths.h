#pragma once
// Paths read from data that lead out of their root, for the tests of every
// reader that confines such paths: from a root that holds "Data/A.txt",
// each names a file outside the root (the system's host name file) or the
// inside file by a way out and back, or is no relative path at all.
#include <string>
#include <vector>

struct HostilePath {
    const char* name;
    std::u16string path;
};

inline const std::vector<HostilePath>& HostilePaths()
{
    static const std::vector<HostilePath> paths = {
        {"parent", u"..\\..\\..\\..\\..\\..\\..\\etc\\hostname"},
        {"parent, forward", u"../../../../../../../etc/hostname"},
        {"parent inside", u"data\\..\\data\\a.txt"},
        {"trailing parent", u"data\\.."},
        {"absolute", u"/etc/hostname"},
        {"absolute backslash", u"\\etc\\hostname"},
        {"drive", u"C:\\Windows\\win.ini"},
        {"drive relative", u"c:a.txt"},
        {"share", u"\\\\host\\share\\a.txt"},
        {"empty", u""},
    };
    return paths;
}
