#pragma once
// Shared by the tests of the squad panes and their hosts: a 4-4-2 record
// whose positions the mini pitch draws, and a region of sample layouts.
#include "client/core/app/testsupport_test.h"
#include "client/data/static/records.h"
#include "client/ui/common/dialog_test_support.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>

inline OBFormation SquadTest442()
{
    OBFormation f;
    f.name = ZXStringW(u"4-4-2");
    const std::int16_t codes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    std::copy(std::begin(codes), std::end(codes), f.positions);
    return f;
}

// A program folder whose Korean region holds the named sample layouts as
// they stand (each must exist).
inline std::unique_ptr<TestProgramFolder> SampleLayoutFolder(char const* name, std::initializer_list<char const*> layouts)
{
    auto folder = std::make_unique<TestProgramFolder>(name);
    std::vector<std::pair<std::string, std::string>> files {{"cfg/nationality.xml", Nationality("korea")}};
    for (char const* f : layouts) {
        files.push_back({std::string("xml/") + f, ReadSampleLayout(f)});
        EXPECT_FALSE(files.back().second.empty()) << f;
    }
    folder->Region("DAK", files);
    return folder;
}
