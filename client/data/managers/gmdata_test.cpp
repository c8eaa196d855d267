// Operator data (message 265) and the match ability bonus.
#include "client/data/managers/abilitybonus.h"
#include "client/data/managers/gmdata.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace ob2test;

// Reads the message as the dispatcher hands it over; returns the bytes left.
std::uint32_t Receive(GMDataForClient& d, const OutMessage& m)
{
    Bytes wire = FramePacket(BuildBody(m), 0, false, 0);
    CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
    in.ReadCompressedTable();
    EXPECT_EQ(in.ReadU16(), kGMDataMessage);
    d.Read(in);
    return in.GetRemaining();
}

std::u16string Url(const GMDataForClient& d, std::uint8_t type)
{
    ZXStringW url;
    if (!d.FindWebBannerUrl(type, url))
        return u"<none>";
    return std::u16string(url.c_str(), url.GetLength());
}

std::array<std::int32_t, 26> Table(std::int32_t oneToOne, std::int32_t worldTour, std::int32_t league,
                                   std::int32_t csn, std::int32_t bottom = 0, std::int32_t top = 100)
{
    return {oneToOne, worldTour, league, csn, bottom, top,
            20, 40, 60, 80, 100,     // win rates
            1, 2, 3, 4, 5,           // win bonuses
            1, 2, 3, 4, 5,           // lose counts
            10, 20, 30, 40, 50};     // lose bonuses
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

struct Context : IAbilityBonusContext {
    bool worldTour = false, oneToOne = false;
    std::optional<std::array<std::int32_t, 3>> standing;
    bool IsWorldTour() override { return worldTour; }
    bool IsOneToOne() override { return oneToOne; }
    std::optional<std::array<std::int32_t, 3>> OwnStanding() override { return standing; }
};

} // namespace

TEST(gmdata_Read, BannersByTypeAndShowFlag)
{
    GMDataForClient d;
    EXPECT_EQ(Receive(d, MakeGMData({GMWebBanner(1, 3, 0, u"http://a.example/hidden"),
                                     GMWebBanner(2, 3, 1, u"http://a.example/shown"),
                                     GMWebBanner(3, 4, 0, u"http://a.example/other"), GMSnow(4, 1)})),
              0u);
    EXPECT_EQ(d.m_data.GetCount(), 4u);
    EXPECT_EQ(Url(d, 3), u"http://a.example/shown");
    EXPECT_EQ(Url(d, 4), u"<none>") << "a banner with show 0 is never returned";
    EXPECT_EQ(Url(d, 9), u"<none>");
    SAbilityBonusTable t;
    EXPECT_FALSE(d.GetAbilityBonus(t));
}

TEST(gmdata_Read, EmptyMessageEmptiesAndSameSnReplaces)
{
    GMDataForClient d;
    Receive(d, MakeGMData({GMWebBanner(7, 1, 1, u"first"), GMAbilityBonus(8, Table(1, 1, 1, 3)),
                           GMWebBanner(7, 1, 1, u"second")}));
    EXPECT_EQ(d.m_data.GetCount(), 2u);
    EXPECT_EQ(Url(d, 1), u"second") << "the later entry with the same SN remains";
    SAbilityBonusTable t;
    ASSERT_TRUE(d.GetAbilityBonus(t));
    EXPECT_EQ(t.csnCondition, 3);
    EXPECT_EQ(t.loseBonus[4], 50);
    Receive(d, MakeGMData({}));
    EXPECT_TRUE(d.m_data.IsEmpty());
    EXPECT_EQ(Url(d, 1), u"<none>");
    EXPECT_FALSE(d.GetAbilityBonus(t));
}

TEST(gmdata_Read, UnknownKindReadsNothingMoreAndTheNextEntryFollows)
{
    GMDataForClient d;
    GMEntry unknown {9, 5, {}};
    EXPECT_EQ(Receive(d, MakeGMData({GMSnow(1, 1), unknown, GMWebBanner(6, 1, 1, u"after")})), 0u)
        << "the whole message is read";
    EXPECT_EQ(d.m_data.GetCount(), 3u);
    const ZRef<CGMManipulatedData>* kept = d.m_data.Lookup(5);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ((*kept)->m_kind, kGMBase);
    EXPECT_EQ(Url(d, 1), u"after");
}

TEST(gmdata_Read, ShortMessageThrows)
{
    GMDataForClient d;
    OutMessage m = MakeGMData({GMLegendary(1, 3, {{10, 5}, {11, 6}})});
    m.payload.resize(m.payload.size() - 2);
    EXPECT_THROW(Receive(d, m), ZException);
}

TEST(gmdata_Dump, EveryKindsLines)
{
    GMDataForClient d;
    Receive(d, MakeGMData({GMWeeklyBoard(21, 7, {2012, 3, 1, 5, 9, 7, 0, 0}, {2012, 12, 0, 31, 23, 59, 58, 999}),
                           GMLegendary(22, 3, {{100, 5}, {101, 6}}), GMDailyLimit(23, {{5, 6, 1, 7}}),
                           GMWebBanner(24, 2, 1, u"http://x.example/"), GMSnow(25, 1),
                           GMAbilityBonus(26, Table(1, 0, 1, 2))}));
    auto dump = [&](long sn) {
        std::u16string out;
        (*d.m_data.Lookup(sn))->DumpText(out);
        return Narrow(out);
    };
    EXPECT_EQ(dump(21), "weeklyboard21 = {\nSN = 21\nmissionid = 7\nstartTime = 20120305090700\n"
                        "endTime = 20121231235958\n} \n");
    EXPECT_EQ(dump(22), "LegendaryProbability22 = {\nSN = 22\nnationality = 3\ncount = 2\nid0 = 100\npercent0 = 5\n"
                        "id1 = 101\npercent1 = 6\n} \n");
    EXPECT_EQ(dump(23), "DailyItemLimit = {\nSN = 23\ncount = 1\nItemCode0 = 5\nItem0 = 6\nLimitFlag0 = 1\n"
                        "LimitNum0 = 7\n} \n");
    EXPECT_EQ(dump(24), "webBanner24 = {\nSN = 24\ntype = 2\nshow = 1\nurl = http://x.example/\n} \n");
    EXPECT_EQ(dump(25), "snowing25 = {\nSN = 25\nshow = 1\n} \n");
    const std::string bonus = dump(26);
    EXPECT_EQ(bonus.rfind("AbilityBonus = {\nSN = 26\n1vs1 = 1\nWorldTour = 0\nLeaguePlay = 1\nCSNCondition = 2\n", 0),
              0u);
    EXPECT_NE(bonus.find("WinRate5 = 100\nWinBonus1 = 1\n"), std::string::npos);
    EXPECT_NE(bonus.find("LoseBonus5 = 50\n} \n"), std::string::npos);
}

TEST(gmdata_Serialize, WritesTheEntryAsItTravels)
{
    const std::vector<GMEntry> entries = {
        GMWebBanner(31, 2, 1, u"http://x.example/"), GMSnow(32, 0), GMLegendary(33, 3, {{100, 5}}),
        GMDailyLimit(34, {{5, 6, 1, 7}, {8, 9, 0, 10}}), GMWeeklyBoard(35, 7, {2012, 3, 1, 5, 9, 7, 0, 0}, {}),
        GMAbilityBonus(36, Table(1, 2, 3, 4))};
    GMDataForClient d;
    Receive(d, MakeGMData(entries));
    for (const GMEntry& e : entries) {
        CSendPacket p;
        p.Init(-1);
        (*d.m_data.Lookup(e.sn))->Serialize(p);
        Bytes expected {e.kind, std::uint8_t(e.sn), 0, 0, 0};
        expected.insert(expected.end(), e.body.begin(), e.body.end());
        ASSERT_EQ(p.GetLength(), expected.size()) << int(e.kind);
        Bytes got(p.GetPayload(), p.GetPayload() + p.GetLength());
        EXPECT_EQ(got, expected) << int(e.kind);
    }
}

TEST(abilitybonus_Compute, SerialFilter)
{
    struct Case {
        std::int32_t csn;
        std::uint32_t serial;
        bool gets;
    } const cases[] = {{1, 7, false}, {1, 8, true}, {2, 7, true}, {2, 8, false}, {3, 7, true}, {0, 8, false},
                       {4, 8, false}};
    for (Case const& c : cases) {
        GMDataForClient d;
        Receive(d, MakeGMData({GMAbilityBonus(1, Table(1, 0, 0, c.csn))}));
        CAbilityBonusMgr m;
        Context ctx;
        ctx.oneToOne = true;
        SAbilityBonusUser u;
        u.serial = c.serial;
        u.oneToOne[0] = 3;
        u.oneToOne[1] = 1;
        EXPECT_EQ(m.ComputeBonus(&u, ctx, &d), c.gets ? 4 : 0) << c.csn << " " << c.serial;
        EXPECT_EQ(m.m_bonusKind, c.gets ? kBonusOneToOne : kBonusNone);
    }
}

TEST(abilitybonus_Compute, WinRateSteps)
{
    SAbilityBonusTable t {};
    const auto v = Table(1, 1, 1, 3);
    std::copy(v.begin(), v.end(), &t.oneToOne);
    struct Case {
        std::int32_t w, b, c, d, bonus, rate;
    } const cases[] = {{3, 1, 0, 0, 4, 75}, {0, 1, 0, 0, 1, 0},  {1, 4, 0, 0, 1, 20}, {21, 79, 0, 0, 2, 21},
                       {2, 1, 1, 1, 2, 40}, {3, 1, 1, 0, 3, 60}, {1, 0, 0, 0, 5, 100}, {4, 1, 0, 0, 4, 80}};
    for (Case const& c : cases) {
        CAbilityBonusMgr m;
        EXPECT_EQ(m.WinRateBonus(t, c.w, c.b, c.c, c.d), c.bonus) << c.w << "/" << c.b;
        EXPECT_EQ(m.m_winRate, c.rate);
    }
    CAbilityBonusMgr m;
    m.m_winRate = 66;
    EXPECT_EQ(m.WinRateBonus(t, 0, 0, 0, 0), 0);
    EXPECT_EQ(m.m_winRate, 66) << "no games keep the old rate";
    t.winRate[4] = 90;
    EXPECT_EQ(m.WinRateBonus(t, 1, 0, 0, 0), 0) << "a rate above the last bound";
}

TEST(abilitybonus_Compute, LosingStreakSteps)
{
    SAbilityBonusTable t {};
    const auto v = Table(1, 1, 1, 3);
    std::copy(v.begin(), v.end(), &t.oneToOne);
    CAbilityBonusMgr m;
    const std::int32_t expected[] = {0, 10, 20, 30, 40, 50, 0};
    for (std::int32_t n = 0; n <= 6; ++n) {
        EXPECT_EQ(m.LosingStreakBonus(t, n), expected[n]) << n;
        EXPECT_EQ(m.m_losingStreak, n);
    }
}

TEST(abilitybonus_Compute, WorldTourStageRangeAndStreak)
{
    GMDataForClient d;
    Receive(d, MakeGMData({GMAbilityBonus(1, Table(1, 1, 1, 3, 2, 5))}));
    Context ctx;
    ctx.worldTour = true;
    SAbilityBonusUser u;
    u.worldTour[0] = 3;
    u.worldTour[1] = 1; // 75 %: bonus 4
    u.worldTourStreak = -3;
    struct Case {
        std::int32_t stage, bonus;
    } const cases[] = {{1, 0}, {2, 34}, {5, 34}, {6, 0}};
    for (Case const& c : cases) {
        CAbilityBonusMgr m;
        u.worldTourStage = c.stage;
        EXPECT_EQ(m.ComputeBonus(&u, ctx, &d), c.bonus) << c.stage;
        EXPECT_EQ(m.m_bonusKind, kBonusWorldTour);
    }
    CAbilityBonusMgr m;
    u.worldTourStage = 3;
    u.worldTourStreak = 2;
    EXPECT_EQ(m.ComputeBonus(&u, ctx, &d), 4) << "a winning streak adds nothing";
    EXPECT_EQ(m.m_losingStreak, 0);
}

TEST(abilitybonus_Compute, KindChoiceAndLeaguePlay)
{
    GMDataForClient d;
    Receive(d, MakeGMData({GMAbilityBonus(1, Table(0, 0, 1, 3))}));
    SAbilityBonusUser u;
    u.oneToOne[0] = 10;
    CAbilityBonusMgr m;
    Context ctx;
    EXPECT_EQ(m.ComputeBonus(nullptr, ctx, &d), 0);
    EXPECT_EQ(m.ComputeBonus(&u, ctx, &d), 0) << "league play without a standing";
    EXPECT_EQ(m.m_bonusKind, kBonusLeaguePlay);
    ctx.standing = std::array<std::int32_t, 3> {3, 1, 1}; // 60 %
    EXPECT_EQ(m.ComputeBonus(&u, ctx, &d), 3);
    ctx.oneToOne = true; // one-to-one off in the table: nothing
    CAbilityBonusMgr m2;
    EXPECT_EQ(m2.ComputeBonus(&u, ctx, &d), 0);
    EXPECT_EQ(m2.m_bonusKind, kBonusNone);
    ctx.worldTour = true; // world tour off in the table: falls through
    EXPECT_EQ(m2.ComputeBonus(&u, ctx, &d), 0);
    GMDataForClient none;
    EXPECT_EQ(m2.ComputeBonus(&u, ctx, &none), 0);
}
