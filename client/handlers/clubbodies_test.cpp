// The club requests' bodies as the club model and the tour room join write
// them, decoded by tools/testserver/walks/check_clubbodies.py (Python's struct,
// nothing of the client's packet writer).
#include "client/handlers/clubmessages.h"

#include "client/net/packet.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the byte layout of the club requests with a decoder that shares no code with the packet
// writer. CBodyHost takes the place of the user interface and collects every packet the model
// sends; the test writes each one as a line of id and hex to a temporary log and runs the Python
// script on it with the expected fields. The host answers with fixed values, so the bodies are the
// same on each run.
class CBodyHost : public IClubMessageUi {
public:
    void Send(const CSendPacket& p) override { packets.push_back(p); }
    void SendAwaiting(CPane*, const CSendPacket& p, int, int) override { packets.push_back(p); }
    bool IsFeatureOn(int) override { return true; }
    std::uint32_t OwnUserNumber() override { return 1001; }
    bool Ask(const std::u16string&) override { return true; }
    void Tell(const std::u16string&) override {}
    void RefreshMainBar() override {}
    SYSTEMTIME ServerClock() override
    {
        SYSTEMTIME t {};
        t.wYear = 2026;
        t.wMonth = 12;
        t.wDay = 5;
        return t;
    }
    std::vector<CSendPacket> packets;
};

// Starts at byte 2, behind the u16 id. An empty body becomes \"-\", so that its log line still has
// something in the body's place.
std::string Hex(const CSendPacket& p)
{
    const std::uint8_t* b = p.GetPayload();
    std::string s;
    char buf[3];
    for (std::uint32_t i = 2; i < p.GetLength(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        s += buf;
    }
    return s.empty() ? "-" : s;
}

} // namespace

TEST(club_Bodies, PythonsStructReadsTheClubRequests)
{
    CBodyHost host;
    CClubManager_Client model;
    model.SetHost(&host);
    model.SetMyClubId(3);
    model.SetMyGrade(3, false);
    // The listed club's id, 41, is what the list request below must send as its cursor.
    model.SetClubList(2, 0, {[] {
                          Club::SClubInfo c;
                          c.clubId = 41;
                          return c;
                      }()});
    model.RequestClubList(2, nullptr, false);
    model.RequestClubSearch(nullptr, u"푸른", 7);
    model.RequestComments(nullptr, true);
    model.LeaveClub();
    model.RequestLeagueRecord();
    model.RequestLeagueStatus(9);
    model.RequestLeagueRanking();
    Club::SClubLeague finished;
    // head[1] is the serial that request 267 has to carry.
    finished.head[1] = 6;
    finished.head[3] = 4;
    model.RequestLeagueResult(nullptr, finished);
    Club::SClubLeagueTourRoom room;
    room.number = 812;
    host.packets.push_back(BuildTourRoomJoin(room, 0x0100007f, u"abcdefghijklmno", 5, 6));

    const std::filesystem::path log = UniqueTempPath("clubbodies", ".txt");
    {
        // The stream lives in its own block, so the log is flushed and closed before the script
        // opens it.
        std::ofstream out(log);
        for (const CSendPacket& p : host.packets) {
            const std::uint8_t* b = p.GetPayload();
            // The id is little-endian: the bytes 35 00 give 53.
            out << "  [testserver] [club] body " << (b[0] | b[1] << 8) << ": " << Hex(p) << "\n";
        }
    }
    const std::filesystem::path script = TestSourceDir() / "tools/testserver/walks/check_clubbodies.py";
    const std::string command = "python3 '" + script.string() + "' '" + log.string() + "'" +
                                " --expect '237=kind=2 cursor=41' --expect '238=name=푸른 value=7'"
                                " --expect '245=start=2000000000' --expect '255=empty' --expect '264=club=3'"
                                " --expect '269=club=9' --expect '275=club=3' --expect '267=serial=6'"
                                " --expect '53=room=812 password=15 letters values=5,6' 2>&1";
    std::string output;
    // Stays -1 when popen fails, so a script that could not be started fails the test too.
    int rc = -1;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            output += buf;
        rc = pclose(p);
    }
    std::filesystem::remove(log);
    EXPECT_EQ(rc, 0) << output;
    // Eight requests from the model and the join packet.
    EXPECT_EQ(host.packets.size(), 9u) << output;
}
