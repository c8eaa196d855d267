#pragma once
// The World Cup screens' tests: the sample's World Cup team table as the
// team data's constructor takes it, and the PVP rooms' fake match bridge.
#include "client/screens/worldcup/worldcuppvproom.h"
#include "platform/testing/sourcedir.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

// The match bridge as the fake engine reports it: a state, a user count
// and per-user pings by name.
struct FakePvpRoomBridge : IWorldCupPvpRoomBridge {
    int state = 0, users = -1, resets = 0, inits = 0;
    std::vector<std::pair<std::u16string, int>> pings;
    void ResetState() override { ++resets; }
    int InitializeMatchOnly() override
    {
        ++inits;
        return 1;
    }
    int InitUpdate() override { return state; }
    bool UpdateParMatchUser() override { return true; }
    int GetUserCount() override { return users; }
    void UpdateConnectionStatus() override {}
    bool HasUser(int index) override { return index < static_cast<int>(pings.size()); }
    int GetUserPing(int index, std::u16string& name) override
    {
        name = pings[static_cast<std::size_t>(index)].first;
        return pings[static_cast<std::size_t>(index)].second;
    }
};
