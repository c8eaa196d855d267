#pragma once
// The World Cup screens' tests: the sample's World Cup team table as the
// team data's constructor takes it.
#include "platform/testing/sourcedir.h"

#include <fstream>
#include <iterator>
#include <string>

// data/sample/db/WorldCupTeam.db without its byte-order mark, one
// character per byte (the table is ASCII).
inline std::u16string SampleWorldCupTable()
{
    std::ifstream in(TestSourceDir() / "data/sample/db/WorldCupTeam.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    return std::u16string(bytes.begin(), bytes.end());
}
