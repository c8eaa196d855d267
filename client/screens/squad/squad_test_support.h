#pragma once
// Shared by the tests of the squad panes and their hosts: a 4-4-2 record
// whose positions the mini pitch draws, and a region of sample layouts.
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/dataservices.h"
#include "client/data/static/records.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screens.h"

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

// The accessory bonuses of the squad tests: code 371300 (the striker's
// necklace) adds 3 to long shots (13) and 2 to shot accuracy (14).
class CSquadTestServices : public IDataServices {
public:
    static constexpr std::uint32_t kNecklace = 371300;
    void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t,
                                const PlayerStatBlock& base) override
    {
        out = base;
        for (int i = 0; i < 14; ++i)
            if (accessories[i] == kNecklace) {
                out.attr[13] = static_cast<std::int16_t>(out.attr[13] + 3);
                out.attr[14] = static_cast<std::int16_t>(out.attr[14] + 2);
            }
    }
};

// Stand-ins for the league play, the match result and the trade screens,
// known by their location codes as the real ones are.
class CRowLeagueScreen : public CPartedPane {
};
class CRowResultScreen : public CPartedPane {
};
class CRowTradeScreen : public CPartedPane {
};
inline void RegisterRowScreens()
{
    static bool const once = [] {
        RegisterLocationCode('L', &IsPaneOfClass<CRowLeagueScreen>);
        RegisterLocationCode('+', &IsPaneOfClass<CRowResultScreen>);
        RegisterLocationCode('R', &IsPaneOfClass<CRowTradeScreen>);
        return true;
    }();
    (void)once;
}
