// The line-up check: each refusal, the order in which later rules win, the
// spare tactics' agreement and the server's mode under free-data key 197.
#include "client/screens/team/parts/lineupcheck.h"

#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"

#include <gtest/gtest.h>

namespace {

SLineupCheckPlayer Player(int preferred, std::int16_t code)
{
    SLineupCheckPlayer p;
    p.preferredPosition = preferred;
    for (std::int16_t& c : p.codes)
        c = code;
    return p;
}

// A keeper, ten starters and `subs` substitutes, each in the same place in
// every tactic set.
std::vector<SLineupCheckPlayer> Squad(int subs)
{
    std::vector<SLineupCheckPlayer> s {Player(0, 0)};
    for (int i = 1; i <= 10; ++i)
        s.push_back(Player(i, static_cast<std::int16_t>(i)));
    for (int i = 0; i < subs; ++i)
        s.push_back(Player(5, 32));
    return s;
}

constexpr int kAllSets[4] = {7, 7, 7, 7};

TEST(lineup_Validate, SquadSizes)
{
    EXPECT_EQ(ValidateTeamLineup(Squad(7), kAllSets), kLineupValid);
    EXPECT_EQ(ValidateTeamLineup(Squad(6), kAllSets), kLineupValid);
    EXPECT_EQ(ValidateTeamLineup(Squad(5), kAllSets), kLineupSixteenPlayers);
    // 15 players: too few on the sheet, but the squad's rule comes later.
    EXPECT_EQ(ValidateTeamLineup(Squad(4), kAllSets), kLineupTooFewPlayers);
    // Unavailable players count out of the squad.
    auto tired = Squad(6);
    tired[12].fatigue = 80;
    EXPECT_EQ(ValidateTeamLineup(tired, kAllSets), kLineupSixteenPlayers);
    tired[12].fatigue = 79;
    EXPECT_EQ(ValidateTeamLineup(tired, kAllSets), kLineupValid);
    auto locker = Squad(6);
    locker[13].codes[0] = 36;
    EXPECT_EQ(ValidateTeamLineup(locker, kAllSets), kLineupSixteenPlayers);
}

TEST(lineup_Validate, KeepersWinOverEveryOtherRule)
{
    auto squad = Squad(7);
    squad[0].injuryDays = 3;
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets), kLineupNoAvailableKeeper);
    squad[0].injuryDays = 0;
    squad[0].warnings = 2;
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets), kLineupNoAvailableKeeper);
    // No keeper at all, with too few players and disagreeing tactics too.
    auto none = Squad(2);
    none[0].preferredPosition = 3;
    none[12].codes[1] = 4;
    EXPECT_EQ(ValidateTeamLineup(none, kAllSets), kLineupNoKeeper);
}

TEST(lineup_Validate, SpareTacticsMustAgree)
{
    // A substitute of the main tactic who starts in a spare one.
    auto sub = Squad(7);
    sub[12].codes[2] = 15;
    EXPECT_EQ(ValidateTeamLineup(sub, kAllSets), kLineupSpareTacticsDisagree);
    // Unless that spare tactic has no formation.
    const int noSet2[4] = {7, 7, 0, 7};
    EXPECT_EQ(ValidateTeamLineup(sub, noSet2), kLineupValid);
    // A starter who is a substitute in a spare tactic.
    auto starter = Squad(7);
    starter[3].codes[1] = 32;
    EXPECT_EQ(ValidateTeamLineup(starter, kAllSets), kLineupSpareTacticsDisagree);
    // Two starters in one place of a spare tactic.
    auto shared = Squad(7);
    shared[4].codes[3] = shared[5].codes[3];
    EXPECT_EQ(ValidateTeamLineup(shared, kAllSets), kLineupSpareTacticsDisagree);
    // A reserve of the main tactic is not checked.
    auto reserve = Squad(7);
    reserve.push_back(Player(6, 33));
    reserve.back().codes[1] = 2;
    EXPECT_EQ(ValidateTeamLineup(reserve, kAllSets), kLineupValid);
}

TEST(lineup_Validate, TooFewOnTheSheetAndTheServersMode)
{
    // Four substitutes and three reserves: 15 on the sheet, 18 in the squad.
    auto squad = Squad(4);
    for (int i = 0; i < 3; ++i)
        squad.push_back(Player(7, 33));
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets), kLineupStartersUnavailable);
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets, 1), kLineupValid);
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets, 2), kLineupValid);
    EXPECT_EQ(ValidateTeamLineup(squad, kAllSets, 3), kLineupStartersUnavailable);
    auto flagged = squad;
    flagged[2].flag = 1;
    flagged[2].contractMatchesLeft = 0;
    EXPECT_EQ(ValidateTeamLineup(flagged, kAllSets, 1), kLineupStartersUnavailable);
    flagged[2].contractMatchesLeft = 3;
    EXPECT_EQ(ValidateTeamLineup(flagged, kAllSets, 1), kLineupValid);
    // A suspended reserve is off the sheet: it does not block.
    auto reserveOut = squad;
    reserveOut.back().warnings = 2;
    EXPECT_EQ(ValidateTeamLineup(reserveOut, kAllSets, 1), kLineupValid);
    // Nine field players: the seven substitutes and one starter prefer the
    // goal.
    auto few = Squad(7);
    for (std::size_t i = 11; i < few.size(); ++i)
        few[i].preferredPosition = 0;
    few[1].preferredPosition = 0;
    EXPECT_EQ(ValidateTeamLineup(few, kAllSets), kLineupStartersUnavailable);
    EXPECT_EQ(LineupRefusalText(kLineupTooFewPlayers),
              u"경기에 뛸 수 있는 선수가 16명이 되지 않아 경기를 진행할 수 없습니다.");
    EXPECT_EQ(LineupRefusalText(kLineupSixteenPlayers), u"");
}

// The formation screen's starters check: the line-up check first, then the
// starters of the screen's tactic set, by the world-tour warnings in a
// world-tour match.
TEST(lineup_Starters, ReadyOnlyWithEveryStarterAvailableAndUnderContract)
{
    // A substitute who starts in tactic set 2, whose block has no formation
    // (so the spare-tactics rule leaves him).
    const int noSet2[4] = {7, 7, 0, 7};
    struct Case {
        char const* name;
        int subs;
        std::size_t player;
        void (*change)(SLineupCheckPlayer&);
        int set;
        bool worldTour;
        bool ready;
    };
    const Case cases[] = {
        {"a full squad", 7, 0, [](SLineupCheckPlayer&) {}, 0, false, true},
        {"exactly 16 available", 5, 0, [](SLineupCheckPlayer&) {}, 0, false, false},
        {"a starter with 10 matches left", 7, 4, [](SLineupCheckPlayer& p) { p.contractMatchesLeft = 10; }, 0,
         false, false},
        {"a starter with 11 matches left", 7, 4, [](SLineupCheckPlayer& p) { p.contractMatchesLeft = 11; }, 0,
         false, true},
        {"a substitute with none left", 7, 12, [](SLineupCheckPlayer& p) { p.contractMatchesLeft = 0; }, 0, false,
         true},
        {"an injured starter", 7, 3, [](SLineupCheckPlayer& p) { p.injuryDays = 2; }, 0, false, false},
        {"an exhausted starter", 7, 3, [](SLineupCheckPlayer& p) { p.fatigue = 80; }, 0, false, false},
        {"a starter with 79 fatigue", 7, 3, [](SLineupCheckPlayer& p) { p.fatigue = 79; }, 0, false, true},
        {"a suspended starter", 7, 3, [](SLineupCheckPlayer& p) { p.warnings = 2; }, 0, false, false},
        {"league warnings in a world-tour match", 7, 3, [](SLineupCheckPlayer& p) { p.warnings = 2; }, 0, true,
         true},
        {"world-tour warnings in a league match", 7, 3, [](SLineupCheckPlayer& p) { p.worldTourWarnings = 2; }, 0,
         false, true},
        {"world-tour warnings in a world-tour match", 7, 3,
         [](SLineupCheckPlayer& p) { p.worldTourWarnings = 2; }, 0, true, false},
        {"set 2's starter near his contract's end, set 0 checked", 7, 12,
         [](SLineupCheckPlayer& p) {
             p.codes[2] = 15;
             p.contractMatchesLeft = 4;
         },
         0, false, true},
        {"set 2's starter near his contract's end, set 2 checked", 7, 12,
         [](SLineupCheckPlayer& p) {
             p.codes[2] = 15;
             p.contractMatchesLeft = 4;
         },
         2, false, false},
    };
    for (Case const& c : cases) {
        auto squad = Squad(c.subs);
        for (SLineupCheckPlayer& p : squad)
            p.contractMatchesLeft = 30;
        c.change(squad[c.player]);
        EXPECT_EQ(AreStartersReady(squad, noSet2, c.set, c.worldTour), c.ready) << c.name;
    }
}

} // namespace

namespace {

// A team instance checked through its players' fields.
TEST(lineup_Validate, ATeamInstanceByItsPlayers)
{
    INSTANTTEAM team;
    for (int set = 0; set < INSTANTTEAM::kSets; ++set)
        team.TacticSets[set].formationId = 7;
    const auto add = [&](std::int32_t id, std::uint16_t preferred, std::int16_t code) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = static_cast<std::uint32_t>(id);
        p->value.BaseStats.preferredPosition = preferred;
        for (std::int16_t& c : p->value.PositionCodes)
            c = code;
        team.Players.SetAt(id, p);
        return p;
    };
    auto keeper = add(1, 0, 0);
    for (int i = 1; i <= 10; ++i)
        add(1 + i, static_cast<std::uint16_t>(i), static_cast<std::int16_t>(i));
    for (int i = 0; i < 6; ++i)
        add(20 + i, 5, 32);
    EXPECT_EQ(ValidateTeamInstance(team), kLineupValid);
    // The keeper's ordinary warnings suspend him; his injury too.
    keeper->value.Status.counters[4] = 2;
    EXPECT_EQ(ValidateTeamInstance(team), kLineupNoAvailableKeeper);
    keeper->value.Status.counters[4] = 0;
    keeper->value.Status.injury = 3;
    EXPECT_EQ(ValidateTeamInstance(team), kLineupNoAvailableKeeper);
    keeper->value.Status.injury = 0;
    keeper->value.Status.fatigue = 80;
    EXPECT_EQ(ValidateTeamInstance(team), kLineupNoAvailableKeeper);
    keeper->value.Status.fatigue = 0;
    // The starters check reads the contract from the player's term word.
    for (auto const& e : team.Players)
        e.value->value.BaseStats.termWord = e.value->value.EffectiveStats.termWord = 20;
    EXPECT_TRUE(AreTeamStartersReady(team, 0, false));
    team.Players.Lookup(5)->get()->value.BaseStats.termWord = 10;
    EXPECT_FALSE(AreTeamStartersReady(team, 0, false));
    team.Players.Lookup(5)->get()->value.BaseStats.termWord = 20;
    // A spare set placing a starter on the bench disagrees with the main one.
    team.Players.Lookup(2)->get()->value.PositionCodes[2] = 32;
    EXPECT_EQ(ValidateTeamInstance(team), kLineupSpareTacticsDisagree);
}

// A 251 of the team instance's check (15 on the sheet of 17 available)
// lets the team play when the user's league context holds free data 197
// with 1 or 2; on the formation screen's check too.
TEST(lineup_Validate, TheLeagueContextsFreeDataLetsAShortSheetPlay)
{
    INSTANTTEAM team;
    team.TacticSets[0].formationId = 7;
    const auto add = [&](std::int32_t id, std::uint16_t preferred, std::int16_t code) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = static_cast<std::uint32_t>(id);
        p->value.BaseStats.preferredPosition = preferred;
        p->value.BaseStats.termWord = 20;
        for (std::int16_t& c : p->value.PositionCodes)
            c = code;
        team.Players.SetAt(id, p);
    };
    add(1, 0, 0);
    for (int i = 1; i <= 10; ++i)
        add(1 + i, static_cast<std::uint16_t>(i), static_cast<std::int16_t>(i));
    for (int i = 0; i < 4; ++i)
        add(20 + i, 5, 32);
    add(30, 5, 33);
    add(31, 5, 34);
    ASSERT_EQ(ValidateTeamInstance(team), kLineupStartersUnavailable) << "no league context";
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CLeagueContextSource source(store.get(), [] { return false; });
    const ob2test::Bytes context = ob2test::WriteLeagueContext(ob2test::LeagueContextData {});
    CInPacket in = CInPacket::FromPayload(context.data(), context.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = &source;
    struct Case {
        std::int32_t value;
        int result;
    } cases[] = {{1, kLineupValid}, {2, kLineupValid}, {3, kLineupStartersUnavailable}, {0, kLineupStartersUnavailable}};
    for (Case const& c : cases) {
        FreeData v;
        v.id = kLineupFreeDataKey;
        v.m_nArg1 = c.value;
        CMyInfo::GetInstance()->SetFreeData(v);
        EXPECT_EQ(ValidateTeamInstance(team), c.result) << c.value;
        EXPECT_EQ(AreTeamStartersReady(team, 0, false), c.result == kLineupValid) << c.value;
    }
    CMyInfo::GetInstance()->m_league = previous;
}

} // namespace
