// The notices' host over the game context's match team: a player's
// conditions as the notices read them, the line-up check's answers in the
// notices' numbering, the own team on the league screens and side 0 in a
// champions-league season, and the lists both build from them.
#include "client/screens/rooms/matchteamnotices.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/afc/afcnotices.h"
#include "client/screens/lobby/afcseason.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/ui/notice/notice_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the notices' host against the real game context with a hand-built squad of eighteen, and
// checks both the host's own answers and the notice kinds built from them. Squad makes a team that
// passes the line-up check; the tests put it into the context as the own team or copy it into side
// 0, spoil single players and compare the results. The context is one shared instance, so the
// fixture empties it before and after each test.
constexpr std::int16_t kCodes442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};

// A host whose generator draws the first candidate every time.
class CFirstDrawHost : public CMatchTeamNoticeHost {
public:
    // A fixed draw keeps the notice lists repeatable, which the tests comparing whole lists rely
    // on.
    std::uint32_t Random(std::uint32_t) override { return 0; }
};

// Eighteen players on formation 1: 1-11 starting (1 the goalkeeper), 12-16
// on the bench (12 a goalkeeper too), 17 and 18 in reserve.
ZRef<INSTANTTEAM> Squad()
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->TacticSets[0].formationId = 1;
    for (std::uint32_t id = 1; id <= 18; ++id) {
        INSTANTPLAYER p;
        p.PlayerId = id;
        // Ids 1 to 11 index the table from zero, so id 3 gets kCodes442[2], which is 4. Ids 12 to
        // 16 get 32 for the bench, and 17 and 18 get 33 for the reserve.
        const std::int16_t code = id <= 11 ? kCodes442[id - 1] : id <= 16 ? std::int16_t(32) : std::int16_t(33);
        // The same code goes into each entry, so the player holds one place whichever entry is
        // read.
        for (std::int16_t& c : p.PositionCodes)
            c = code;
        // Two players have preferred position 0, so a test that wants a squad without a goalkeeper
        // has to change both 1 and 12.
        p.BaseStats.preferredPosition = id == 1 || id == 12 ? 0 : 2;
        p.BaseStats.termWord = 40;
        p.Name = ZXStringW(u"선수");
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value = p;
        team->Players.SetAt(static_cast<std::int32_t>(id), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        team->Order.Add(static_cast<std::int32_t>(id));
    }
    return team;
}

// The id must belong to the team, because the lookup's result is dereferenced unchecked.
INSTANTPLAYER& Player(INSTANTTEAM& team, std::uint32_t id) { return *team.GetPlayer(id); }

// Gives each player a new holder, so later changes to one team's players do not reach the other's.
// Apart from the players, just the first tactics set is carried over.
void CopyInto(INSTANTTEAM& to, INSTANTTEAM const& from)
{
    for (auto const& e : from.Players) {
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value = e.value->value;
        to.Players.SetAt(e.key, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
    }
    to.TacticSets[0] = from.TacticSets[0];
}

class notices_MatchTeamHost : public ::testing::Test {
protected:
    notices_MatchTeamHost()
    {
        ctx->Reset();
        ctx->ownTeam = nullptr;
        ctx->SideTeam(0).Clear();
        ctx->SideTeam(0).Players.RemoveAll();
        // The notice builders reach the team through the installed host, so Kinds gives this
        // host's answers only after this call.
        SetNoticeHost(&host);
    }
    ~notices_MatchTeamHost() override
    {
        // The host is a member of the fixture and dies right after this body, so it has to be
        // uninstalled first or the notices would be left with a dangling pointer.
        SetNoticeHost(nullptr);
        GetNoticeItems().RemoveAll();
        ctx->ownTeam = nullptr;
        ctx->SideTeam(0).Players.RemoveAll();
        ctx->Reset();
    }
    static std::vector<int> Kinds() { return BuiltNoticeKinds(); }
    static bool Has(std::vector<int> const& v, int kind) { return std::find(v.begin(), v.end(), kind) != v.end(); }

    CGameContext* ctx = CGameContext::GetInstance();
    CFirstDrawHost host;
};

} // namespace

TEST(notices_MatchTeam, APlayerAsTheNoticesReadHim)
{
    // The fields get mostly different values, so a mix-up between two of them shows. The second
    // position code and the sixth counter are decoys that must not turn up in the result.
    INSTANTPLAYER p;
    p.PlayerId = 1030;
    p.PositionCodes[0] = 36;
    p.PositionCodes[1] = 2;
    p.Status.injury = 3;
    p.Status.counters[4] = 2;
    p.Status.counters[5] = 7; // the world tour's warnings are not the league's
    p.Status.fatigue = 85;
    p.BaseStats.preferredPosition = 0;
    p.BaseStats.termWord = 8;
    p.BaseStats.bonusPoints = 5;
    const SNoticePlayer n = NoticePlayerOf(p, ZXStringW(u"이름"));
    EXPECT_EQ(n.playerId, 1030u);
    EXPECT_EQ(n.slotCode, 36);
    EXPECT_EQ(n.injuries, 3);
    EXPECT_EQ(n.warnings, 2);
    EXPECT_EQ(n.fatigue, 85);
    EXPECT_EQ(n.positionGroup, 0);
    EXPECT_EQ(n.matchesLeft, 8);
    EXPECT_EQ(n.statPoints, 5);
    EXPECT_EQ(std::u16string(n.nameWithIcon.c_str()), u"이름");
    // Position 27 falls into group 3, which shows that the group is computed and not copied.
    p.BaseStats.preferredPosition = 27;
    EXPECT_EQ(NoticePlayerOf(p, {}).positionGroup, 3);
}

TEST(notices_MatchTeam, TheLineupCheckInTheNoticesNumbering)
{
    // Covers each refusal once, and two codes outside the run: 0, and 249 just below its lower
    // end.
    struct Case {
        int code, notice;
    } cases[] = {{kLineupValid, 1},
                 {kLineupSixteenPlayers, -1},
                 {kLineupTooFewPlayers, -2},
                 {kLineupNoKeeper, -3},
                 {kLineupNoAvailableKeeper, -4},
                 {kLineupStartersUnavailable, -5},
                 {kLineupSpareTacticsDisagree, -6},
                 {0, 0},
                 {249, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(NoticeLineupResult(c.code), c.notice) << c.code;
}

TEST_F(notices_MatchTeamHost, WithoutATeamThereIsNothingToCheck)
{
    EXPECT_EQ(host.ValidateLineup(), 0);
    EXPECT_TRUE(host.MatchTeam().empty());
    // Kind 12 appears even with no team at all, so the lists expected further down contain it too.
    EXPECT_EQ(Kinds(), std::vector<int> {12});
}

TEST_F(notices_MatchTeamHost, TheOwnTeamGivesTheLeagueScreensNotices)
{
    ctx->ownTeam = Squad();
    // Asserted first, so that a squad failing the check stops the test here and is not mistaken
    // for a fault in the numbering.
    ASSERT_EQ(ValidateTeamInstance(*ctx->ownTeam), kLineupValid);
    EXPECT_EQ(host.ValidateLineup(), 1);
    ASSERT_EQ(host.MatchTeam().size(), 18u);
    // An untouched squad adds kind 11 for the valid line-up to the ever-present 12.
    EXPECT_EQ(Kinds(), (std::vector<int> {11, 12}));
    // Eight matches left on a contract, an injury, points to spend.
    Player(*ctx->ownTeam, 14).BaseStats.termWord = 8;
    Player(*ctx->ownTeam, 17).Status.injury = 2;
    Player(*ctx->ownTeam, 17).BaseStats.bonusPoints = 3;
    // The changes are made on the bench and in the reserve, so the line-up stays valid and 11
    // remains. The injury adds 7, the short contract 8 and the points 9.
    EXPECT_EQ(Kinds(), (std::vector<int> {11, 7, 8, 9, 12}));
    // Without a league-context entry the contract list names nobody.
    for (const auto& item : GetNoticeItems())
        if (item->kind == 8)
            EXPECT_EQ(std::u16string(item->GetDescription(kNoticeWhite).c_str()).find(u"남은경기"), std::u16string::npos);
}

TEST_F(notices_MatchTeamHost, RefusalsOfTheLineupCheck)
{
    struct Case {
        const char* what;
        void (*spoil)(INSTANTTEAM&);
        int kind;
    } cases[] = {
        {"no goalkeeper", [](INSTANTTEAM& t) {
             Player(t, 1).BaseStats.preferredPosition = 2;
             Player(t, 12).BaseStats.preferredPosition = 2;
         }, 5},
        {"both goalkeepers injured", [](INSTANTTEAM& t) {
             Player(t, 1).Status.injury = 1;
             Player(t, 12).Status.injury = 1;
         }, 6},
        {"two out of eighteen: sixteen can play", [](INSTANTTEAM& t) {
             Player(t, 17).Status.fatigue = 90;
             Player(t, 18).Status.counters[4] = 2;
         }, 2},
    };
    for (Case const& c : cases) {
        // A fresh squad for each case keeps one case's damage out of the next.
        ctx->ownTeam = Squad();
        c.spoil(*ctx->ownTeam);
        const std::vector<int> kinds = Kinds();
        // Tests for membership and not for the whole list, since a spoiled squad can raise other
        // notices as well, as an injury does with kind 7.
        EXPECT_TRUE(Has(kinds, c.kind)) << c.what;
        EXPECT_FALSE(Has(kinds, 11)) << c.what;
    }
}

TEST_F(notices_MatchTeamHost, AChampionsLeagueSeasonReadsSideZero)
{
    // A valid own team is set on purpose: if the host fell back to it in this game type, the two
    // checks for emptiness would fail.
    ctx->ownTeam = Squad();
    ctx->SetMatchSettings(kAfcGameType, 0, 0, 0, 0, 2);
    COBLeagueContext league;
    // No side built: the lobby's list stays empty, whatever the own team.
    EXPECT_TRUE(host.MatchTeam().empty());
    EXPECT_TRUE(BuildAfcNotices(league, false).empty());
    ZRef<INSTANTTEAM> season = Squad();
    // Player 5 is one of the starters, so his injury spoils the line-up itself, unlike an injury
    // in the reserve.
    Player(*season, 5).Status.injury = 4;
    CopyInto(ctx->SideTeam(0), *season);
    const std::vector<SNoticePlayer> team = host.MatchTeam();
    ASSERT_EQ(team.size(), 18u);
    EXPECT_EQ(std::u16string(team[0].nameWithIcon.c_str()), u"선수") << "the side's own name";
    // A starter injured: the failure notice of kind 4 with him, the
    // injury notice and the cards' notice.
    std::string kinds;
    for (SAfcNoticeItem const& n : BuildAfcNotices(league, false))
        kinds += std::to_string(n.kind) + ";";
    // The kinds are joined into one string, so their order is checked along with their presence.
    EXPECT_EQ(kinds, "4;7;12;");
}
