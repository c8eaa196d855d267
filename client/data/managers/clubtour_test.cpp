// The club model's league tour: a new tour record restarting the members'
// tour points, and the check for a conquest the member has not seen.
#include "client/data/managers/clubmanager.h"

#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Stands in for the client around the club model: it records messages and notices instead of
// acting on them, and answers free-data lookups from a single record the test controls.
class CTourHost : public IClubModelHost {
public:
    void Send(const CSendPacket& p) override
    {
        // The payload starts with the message number, low byte first: the bytes 17 and 1 give 17 +
        // 256 = 273.
        sent.push_back(p.GetPayload()[0] | p.GetPayload()[1] << 8);
        // This length includes the two bytes of the message number, so a message without a body
        // counts 2.
        bodies.push_back(p.GetLength());
    }
    std::uint32_t OwnUserNumber() override { return kMe; }
    // Hands out the address of the host's own record, so a test can change seen between checks.
    // hasSeen set to false plays a user without that free data.
    const FreeData* FindFreeData(std::int32_t id) override { return hasSeen && id == seen.id ? &seen : nullptr; }
    void OpenConquestNotices(bool world) override { notices.push_back(world); }
    void RefreshMainBar() override {}
    void RefreshClubScreen() override {}
    bool IsFeatureOn(int) override { return false; }

    static constexpr std::uint32_t kMe = 500;
    std::vector<int> sent;
    std::vector<std::uint32_t> bodies;
    std::vector<bool> notices;
    FreeData seen;
    bool hasSeen = false;
};

class club_Tour : public testing::Test {
protected:
    void SetUp() override
    {
        model.SetHost(&host);
        // FindFreeData compares ids, so the record must carry the conquest id to be found once
        // hasSeen is set.
        host.seen.id = CClubManager_Client::kConquestFreeData;
    }
    // Builds a member from the fields the tour logic looks at. tail[0] is what TourPoints returns
    // and tail[1] what TourStamp returns.
    Club::SClubMemberInfo Member(std::uint32_t user, std::uint32_t grade, std::uint32_t state,
                                 std::uint32_t points = 0, std::uint32_t stamp = 0)
    {
        Club::SClubMemberInfo m;
        m.head[Club::SClubMemberInfo::kUserIdValue] = user;
        m.SetGrade(grade);
        m.SetState(state);
        m.tail[0] = points;
        m.tail[1] = stamp;
        return m;
    }
    // The target league goes into value, the conquest level into values[0], and flag marks a world
    // conquest. A target of 0 means no target league.
    Club::SClubRoomInfo Room(std::int32_t target, std::uint32_t level = 0, bool world = false, int year = 2026)
    {
        Club::SClubRoomInfo r;
        r.value = static_cast<std::uint32_t>(target);
        r.values[0] = level;
        r.flag = world ? 1 : 0;
        r.date.wYear = static_cast<WORD>(year);
        return r;
    }
    // Declared before the model, so it is destroyed after the model that was given its address.
    CTourHost host;
    CClubManager_Client model;
};

TEST_F(club_Tour, ANewTargetRestartsTheTourPointsAndKeepsTheStamps)
{
    model.SetMyClubId(9);
    model.SetMyMembers({Member(CTourHost::kMe, 2, 2, 40, 7), Member(501, 3, 2, 25, 6)});
    // The first room stored marks no change. Only the step from target 7 to 8 does, and it clears
    // the points 40 and 25 while the stamps 7 and 6 stay.
    model.StoreClubRoom(Room(7));
    EXPECT_FALSE(model.IsChanged());
    model.StoreClubRoom(Room(8));
    EXPECT_TRUE(model.IsChanged());
    for (std::uint32_t user : {CTourHost::kMe, 501u}) {
        EXPECT_EQ(model.FindMember(user)->TourPoints(), 0u) << user;
    }
    EXPECT_EQ(model.FindMember(CTourHost::kMe)->TourStamp(), 7u);
    EXPECT_EQ(model.FindMember(501)->TourStamp(), 6u);
}

TEST_F(club_Tour, ConquestCheck)
{
    // A report needs a joined member (state 2) of grade 1 or 2 in the table, a club and a target
    // league. A stamp of 7 against target 8 is an unseen conquest. With stamp 8 the target is
    // already marked, and the level in the free data decides.
    struct Case {
        char const* name;
        Club::SClubMemberInfo me;
        std::uint32_t clubId;
        Club::SClubRoomInfo room;
        bool seenLevel; // the free data holds the room's conquest level
        bool reports;
    } const cases[] = {
        {"a new conquest", Member(CTourHost::kMe, 2, 2, 0, 7), 9, Room(8), true, true},
        {"the leader", Member(CTourHost::kMe, 1, 2, 0, 7), 9, Room(8), true, true},
        {"grade 5", Member(CTourHost::kMe, 5, 2, 0, 7), 9, Room(8), true, false},
        {"grade 0", Member(CTourHost::kMe, 0, 2, 0, 7), 9, Room(8), true, false},
        {"not yet joined", Member(CTourHost::kMe, 2, 1, 0, 7), 9, Room(8), true, false},
        {"no club", Member(CTourHost::kMe, 2, 2, 0, 7), 0, Room(8), true, false},
        {"no target league", Member(CTourHost::kMe, 2, 2, 0, 7), 9, Room(0), true, false},
        {"seen at this level", Member(CTourHost::kMe, 2, 2, 0, 8), 9, Room(8, 2), true, false},
        {"seen at another level", Member(CTourHost::kMe, 2, 2, 0, 8), 9, Room(8, 2), false, true},
        {"not a member", Member(501, 2, 2, 0, 7), 9, Room(8), true, false},
    };
    for (auto const& c : cases) {
        // One model serves all cases, so the notice mark of the case before has to go; the host's
        // lists are separate and are emptied by hand.
        model.Reset(false, false);
        host.sent.clear();
        host.notices.clear();
        model.SetMyClubId(c.clubId);
        model.SetMyMembers({c.me});
        model.StoreClubRoom(c.room);
        host.hasSeen = true;
        // 99 differs from the levels used in the table, 0 and 2, so it stands for a conquest seen
        // at another level.
        host.seen.m_nArg1 = c.seenLevel ? static_cast<std::int32_t>(c.room.values[0]) : 99;
        model.CheckTourConquest();
        EXPECT_EQ(host.sent.size(), c.reports ? 1u : 0u) << c.name;
        EXPECT_EQ(model.ConquestNoticeSent(), c.reports) << c.name;
        EXPECT_EQ(host.notices.size(), c.reports ? 1u : 0u) << c.name;
        if (c.reports) {
            EXPECT_EQ(host.sent[0], 273) << c.name;
            EXPECT_EQ(host.bodies[0], 2u) << c.name << ": an empty body";
            // After a report the member's stamp equals the target league, for instance 7 becomes
            // 8, which is what keeps the next check quiet.
            EXPECT_EQ(static_cast<std::int32_t>(model.MyMember()->TourStamp()), c.room.TargetLeague()) << c.name;
        }
    }
}

TEST_F(club_Tour, WorldConquestOpensBothNoticesOnce)
{
    model.SetMyClubId(9);
    model.SetMyMembers({Member(CTourHost::kMe, 2, 2, 0, 7)});
    model.StoreClubRoom(Room(8, 3, true));
    host.hasSeen = false; // no free data: only the stamp stops a second report
    model.CheckTourConquest();
    EXPECT_EQ(host.notices, std::vector<bool>({true}));
    host.hasSeen = true;
    // The level now matches the room's 3 and the stamp was moved to 8 by the first check, so the
    // second check finds nothing new and the count stays at 1.
    host.seen.m_nArg1 = 3;
    model.CheckTourConquest();
    EXPECT_EQ(host.sent.size(), 1u);
    // A reset clears the notice mark with the rest.
    model.Reset(false, false);
    EXPECT_FALSE(model.ConquestNoticeSent());
}

} // namespace

TEST(club_TourHost, WithoutAHostTheDefaultAnswers)
{
    CClubManager_Client model;
    // No host set: the default host, not a null one.
    IClubModelHost& host = model.Host();
    EXPECT_NE(dynamic_cast<IClubModelHost*>(&host), nullptr);
    // The default host holds no free data, so a lookup gives null and callers must be ready for
    // that.
    EXPECT_EQ(model.Host().FindFreeData(-12345), nullptr);
}
