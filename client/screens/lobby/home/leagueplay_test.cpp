// The league play screen on its sample layout: the entry's messages with
// the season end asked once for a super-league team, the cup final's
// result request, the season replies (next season, season end, cup result,
// roster notices), the special match and simulation messages, and the
// table of the league items' use checks.
#include "client/screens/lobby/home/lobbyservices.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/itempools.h"
#include "client/handlers/purchasemessages.h"
#include "client/net/packet.h"
#include "client/screens/league/cupdialogs.h"
#include "client/screens/league/leagueseason.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/logintest_sections.h"
#include "client/ui/common/rosterupdate.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/timerman.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/lobby/home/leagueschedule.h"
#include "client/screens/lobby/infopane.h"
#include "client/screens/league/leaguerecordscreen.h"
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/ui/notice/noticepanes.h"
#include "client/data/managers/session.h"

#include <cstring>
#include <set>

namespace {

class CTestSeasonHost : public ILeagueSeasonHost {
public:
    // The answers come straight from the fields below, so a test sets up a season by assigning
    // them. CupStage, CupState and CupResultShown read cupRound, cupDay and cupShown.
    bool HasLeague() override { return league; }
    bool SeasonOver() override { return seasonOver; }
    int CupKind() override { return cupKind; }
    int CupStage() override { return cupRound; }
    int CupState() override { return cupDay; }
    int CupResultShown() override { return cupShown; }
    // The 16 turns up again in the squad text of the roster test, and the team id 31 in the body
    // of message 70.
    int SquadSize() override { return 16; }
    std::int32_t TeamId() override { return 31; }
    std::int32_t TeamLeague() override { return teamLeague; }
    bool SuperLeagueStart() override { return teamLeague == 900001; }
    int GameType() override { return 0; }
    void ResetGameContext() override { ++resets; }
    void Open(char const* what) override { opened.push_back(what); }
    // Counts the call and always reports success, since the count is at least 1 after the
    // increment.
    bool ShowRosterRecords() override { return ++rosterShows > 0; }
    // Takes nothing from the packet, so in these tests the first body byte of message 120 is
    // already the cup flag that follows the league data.
    bool ReadLeagueData(CInPacket&) override { return leagueDataGood; }

    bool league = true, seasonOver = false, leagueDataGood = true;
    int cupKind = 0, cupRound = 0, cupDay = 0, cupShown = 0, resets = 0, rosterShows = 0;
    std::int32_t teamLeague = 5;
    std::vector<std::string> opened;
};

class leagueplay_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // MultiPlayState, the jump context and the season host outlive a single test. The state is
        // saved here and put back in TearDown, so the order of the tests does not matter.
        saved = MultiPlayState();
        MultiPlayState() = SMultiPlayState {};
        // Marked as already sent; the expected lists below hold no 178 although Ids() would report
        // one.
        MultiPlayState().sent178 = true;
        ResetJump();
        SetLeagueSeasonHost(&season);
        // Feature 34 is on by default. The super-league test switches it off to see the season end
        // asked on each entry.
        host.features[34] = 1;
    }
    void TearDown() override
    {
        // The screen is let go first, while the season host it asks is still in place.
        pane = nullptr;
        // season is a member of the fixture, so the global pointer to it must be gone before the
        // fixture is.
        SetLeagueSeasonHost(nullptr);
        MultiPlayState() = saved;
        ResetJump();
        CGameContext::GetInstance()->Reset();
        LobbySuite::TearDown();
    }
    // Clears the marks that a season query or an invitation leaves behind, above all seasonQuery,
    // which would hold back the next 105.
    static void ResetJump()
    {
        CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
        jump.league = 0;
        jump.team = 0;
        jump.itemCode = 0;
        jump.seasonQuery = jump.superLeague = false;
    }
    // The first call builds and shows the screen; later calls run the entry again on the same one,
    // as a second visit would. A failed ASSERT here leaves only this helper, not the test that
    // called it.
    void Enter()
    {
        if (!pane) {
            pane = new CLeaguePlayPane();
            ASSERT_TRUE(pane->Create(0));
            pane->Show(1, 0);
        }
        pane->OnInitialUpdate();
    }
    // The ids of the entry's own messages, in order (the frame's children
    // send theirs too).
    std::vector<WORD> Ids() const
    {
        // Messages such as 44, 70, 107 and 109 are not in this set; the tests count them with
        // Sent().
        static const std::set<WORD> entry {83, 89, 95, 105, 106, 122, 148, 178, 296};
        std::vector<WORD> ids;
        for (auto const& s : connection.sent)
            if (entry.count(s.id))
                ids.push_back(s.id);
        return ids;
    }
    // Writes the body behind the id, turns the result into an incoming packet and gives it to the
    // screen's OnPacket, whose return value the tests compare.
    int Feed(WORD id, std::vector<std::uint8_t> const& body = {})
    {
        CSendPacket p(id);
        // An empty vector's data() may be null, so nothing is written for it.
        if (!body.empty())
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        return pane->OnPacket(id, in);
    }

    // The open dialog of the class under the root, or null.
    template <class D>
    D* OpenDialog()
    {
        // Looks only at the root's direct children and skips hidden ones. The pointer returned
        // holds no reference, so a test that needs the dialog after it closes must keep a ZRef.
        for (ZRef<CPane> const& child : pm->GetRoot()->Children())
            if (auto* d = dynamic_cast<D*>(child.get()); d && d->IsVisible())
                return d;
        return nullptr;
    }
    static std::u16string TextOf(CPane* dialog, int child)
    {
        // A missing dialog or control gives a text no layout is expected to have, so the
        // comparison fails with a readable message instead of a crash.
        auto* t = dialog ? dialog->GetChild<CTxtCtrl>(child) : nullptr;
        return t ? t->GetText() : u"(none)";
    }
    static bool Shown(CPane* dialog, int child)
    {
        // A missing dialog or child counts as not shown.
        CPane* p = dialog ? dialog->GetChildByIndex(child) : nullptr;
        return p && p->IsVisible();
    }

    SMultiPlayState saved;
    CTestSeasonHost season;
    ZRef<CLeaguePlayPane> pane;
};

TEST_F(leagueplay_Screen, EntryReportsInOrderAndAsksTheSeasonEndOrTheCupResult)
{
    // Pending report -1: no 95; 0: sent once with 0, then -1.
    MultiPlayState().pendingReport = -1;
    Enter();
    // The season is running, so 148 is sent between 89 and 83; with the season over its place is
    // taken by 105.
    EXPECT_EQ(Ids(), (std::vector<WORD> {89, 148, 83, 296}));
    EXPECT_EQ(LastBody(89), (std::vector<std::uint8_t> {1}));
    EXPECT_EQ(LastBody(148), (std::vector<std::uint8_t> {14}));
    connection.sent.clear();
    MultiPlayState().pendingReport = 0;
    season.seasonOver = true;
    Enter();
    EXPECT_EQ(Ids(), (std::vector<WORD> {95, 89, 105, 83, 296}));
    // The report goes out as one 32-bit word, here 0.
    EXPECT_EQ(LastBody(95), (std::vector<std::uint8_t> {0, 0, 0, 0}));
    EXPECT_EQ(MultiPlayState().pendingReport, -1);
    // The game context is reset once per entry, and there were two.
    EXPECT_EQ(season.resets, 2);

    // The cup final's second day without FreeData 70 asks the result; the
    // round before does not, nor a result already taken.
    struct SCase {
        // The final is round 5 for cup kind 1 and round 3 for kind 2. The row {2, 5, 2, 0} shows
        // that round 5 does not count for kind 2, {1, 5, 1, 0} that the first day is too early,
        // and the last row that a shown result is not asked for again.
        int kind, round, day, shown;
        bool asks;
    } cases[] = {{1, 5, 2, 0, true}, {1, 4, 2, 0, false}, {1, 5, 1, 0, false},
                 {2, 3, 2, 0, true}, {2, 5, 2, 0, false}, {1, 5, 2, 1, false}};
    // Back to a running season; with it over, the entry would take the 105 path and send no 148.
    season.seasonOver = false;
    for (SCase c : cases) {
        connection.sent.clear();
        season.cupKind = c.kind;
        season.cupRound = c.round;
        season.cupDay = c.day;
        season.cupShown = c.shown;
        Enter();
        EXPECT_EQ(Sent(106), c.asks ? 1 : 0) << c.kind << " " << c.round << " " << c.day << " " << c.shown;
        EXPECT_EQ(Sent(148), 1);
    }
    // Without a league the season steps are skipped.
    connection.sent.clear();
    season.league = false;
    Enter();
    // 148 falls away with the league, while 89, 83 and 296 do not depend on it. There is no 95
    // because the report went back to -1 above.
    EXPECT_EQ(Ids(), (std::vector<WORD> {89, 83, 296}));
}

TEST_F(leagueplay_Screen, ASuperLeagueTeamAsksTheSeasonEndOncePerSeason)
{
    // Each row enters twice with the season over. Only league 900001 with feature 34 on sends a
    // single 105; with the feature off, or for league 7, both entries send it.
    season.seasonOver = true;
    struct SCase {
        std::int32_t league;
        int feature;
        int sent;
    } cases[] = {{900001, 1, 1}, {900001, 0, 2}, {7, 1, 2}};
    for (SCase c : cases) {
        connection.sent.clear();
        // The mark left by the row before would suppress this row's first 105.
        ResetJump();
        season.teamLeague = c.league;
        host.features[34] = c.feature;
        Enter();
        Enter();
        EXPECT_EQ(Sent(105), c.sent) << c.league << " " << c.feature;
    }
    // A running season clears the mark: the next season's end asks again.
    season.teamLeague = 900001;
    host.features[34] = 1;
    season.seasonOver = false;
    // This entry finds a running season and so removes the mark; without it the last entry below
    // would stay silent.
    Enter();
    EXPECT_FALSE(CLeagueJumpContext::GetInstance()->seasonQuery);
    connection.sent.clear();
    season.seasonOver = true;
    Enter();
    EXPECT_EQ(Sent(105), 1);
}

TEST_F(leagueplay_Screen, TheSeasonEndGoesToTheNextSeasonOrTheSuperLeagueInvitation)
{
    Enter();
    EXPECT_EQ(Feed(121), 1);
    EXPECT_EQ(season.opened, (std::vector<std::string> {"CLeagueFinishDialog"}));
    // An ordinary league asks for the next season at once, along with the finish dialog.
    EXPECT_EQ(Sent(109), 1);
    // With feature 34 the next season carries the (empty) invitation list.
    EXPECT_EQ(LastBody(109), (std::vector<std::uint8_t> {0, 0}));
    season.teamLeague = 900001;
    host.boxes.clear();
    Feed(121);
    // The messages were not cleared, so the count of 1 is the one from the ordinary league: a
    // super-league team sends no 109 here and goes to the invitation first.
    EXPECT_EQ(Sent(109), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"새로운 수퍼리그를 시작하기 위해\n팀 초대 화면으로 이동합니다");
    EXPECT_EQ(season.opened.back(), "PSuperLeagueInvite");
    EXPECT_TRUE(CLeagueJumpContext::GetInstance()->superLeague);
}

TEST_F(leagueplay_Screen, TheNextSeasonRunsTheEntryAgainAndOpensTheCupStart)
{
    Enter();
    // The later checks count from here, since only the repeated entries matter.
    const int entries = Sent(89);
    season.cupKind = 1;
    // The byte 1 is the cup flag. The fake host accepts the data, the screen enters again and
    // sends another 89, and then the dialog opens with the host's cup kind.
    EXPECT_EQ(Feed(120, {1}), 1);
    EXPECT_EQ(Sent(89), entries + 1);
    CCupBeginDialog* begin = OpenDialog<CCupBeginDialog>();
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->Kind(), 1);
    // Closed so that the search after the next message cannot find this one.
    begin->Close();
    // Without the cup flag no dialog; a rejected body keeps the screen.
    season.opened.clear();
    Feed(120, {0});
    EXPECT_EQ(OpenDialog<CCupBeginDialog>(), nullptr);
    season.leagueDataGood = false;
    // The message still counts as handled when the data is rejected, but no entry follows: the
    // number of 89s stays at the two accepted messages.
    EXPECT_EQ(Feed(120, {1}), 1);
    EXPECT_EQ(Sent(89), entries + 2);
    EXPECT_EQ(host.boxes.back(), u"리그 정보를 받지 못했습니다.");
    EXPECT_TRUE(season.opened.empty());
}

// The default host's reading of 120: a short body keeps the screen with the
// box; a context that fails its check is the fatal error.
TEST_F(leagueplay_Screen, TheNextSeasonsContextIsReadOrItsFailureIsFatal)
{
    CTagLoginSections league;
    CMyInfo* me = CMyInfo::GetInstance();
    ILeagueContextSource* saved = me->m_league;
    // The own user's source is replaced by a local one, which records what it is asked to read.
    me->m_league = &league;
    // The interface can be created as it is, so its own default ReadLeagueData is what runs here,
    // not the fake's.
    ILeagueSeasonHost reader;
    CSendPacket p(120);
    // The body is one 32-bit word and one byte. The source must see the word 41 and nothing more.
    p.WriteU32(41);
    p.WriteU8(0);
    {
        CInPacket in = Incoming(p);
        EXPECT_TRUE(reader.ReadLeagueData(in));
        EXPECT_EQ(league.read, (std::vector<std::uint32_t> {41}));
    }
    {
        CSendPacket shortBody(120);
        // One byte is too short for the word, so the read fails without an exception.
        shortBody.WriteU8(1);
        CInPacket in = Incoming(shortBody);
        EXPECT_FALSE(reader.ReadLeagueData(in));
    }
    league.checkPasses = false;
    // Built anew from the same request, since the first packet's bytes were already read.
    CInPacket in = Incoming(p);
    try {
        reader.ReadLeagueData(in);
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "a failed check must be fatal";
    } catch (ZException const& e) {
        EXPECT_EQ(e.GetCode(), ZEXC_BAD_DATA);
    }
    // The local source goes away at the end of the test, so the pointer must not be left behind.
    // The checks above do not leave the test early, and the exception is caught.
    me->m_league = saved;
}

TEST_F(leagueplay_Screen, AWonCupShowsTheVictoryAndSends44)
{
    Enter();
    season.cupKind = 1;
    // The first byte says whether the cup was won, and four more follow. With 0 the message is
    // handled but nothing is sent or shown.
    EXPECT_EQ(Feed(122, {0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Sent(44), 0);
    EXPECT_EQ(OpenDialog<CCupVictoryDialog>(), nullptr);
    EXPECT_EQ(Feed(122, {1, 0, 0, 0, 0}), 1);
    EXPECT_EQ(Sent(44), 1);
    ASSERT_NE(OpenDialog<CCupVictoryDialog>(), nullptr);
    // The kind comes from the season host and is not taken from the message.
    EXPECT_EQ(OpenDialog<CCupVictoryDialog>()->Kind(), 1);
    // A short body reads nothing.
    EXPECT_EQ(Feed(122, {1}), 1);
    // The count is still that of the full message before.
    EXPECT_EQ(Sent(44), 1);
}

TEST_F(leagueplay_Screen, RosterNoticesByTheirBits)
{
    Enter();
    // The number in the text is what the test host gives as SquadSize().
    const std::u16string squad = u"로스터업데이트와 함께 삭제된 선수로 인해\n 선수단 숫자가 16명입니다.\n";
    const std::u16string deleted =
        u"로스터업데이트와 함께 삭제된 팀입니다.\n다른 팀으로 리그점프 후 게임을 진행할 수 있습니다.";
    // Each row gives the roster bits, the boxes in order, the number of 107 and 70 messages and
    // the screens opened. Bit 0x01 leads to the team map, 0x10 jumps by message 70, 0x02 only
    // tells the squad size, and 0x20 does nothing.
    struct SCase {
        std::uint8_t bits;
        std::vector<std::u16string> boxes;
        int acks, jumps;
        std::vector<std::string> opened;
    } cases[] = {
        {0x02, {squad}, 0, 0, {}},
        {0x01, {deleted, u"리그점프를 진행합니다."}, 1, 0, {"PMakeTeamMapPane"}},
        // Both: the second box carries the squad text before the team's.
        {0x03, {squad, squad + deleted, u"리그점프를 진행합니다."}, 1, 0, {"PMakeTeamMapPane"}},
        {0x10, {u"로스터업데이트와 함께 팀의 소속 리그가 변했습니다.\n", u"리그점프를 진행합니다."}, 1, 1, {}},
        {0x20, {}, 0, 0, {}},
    };
    for (SCase const& c : cases) {
        connection.sent.clear();
        host.boxes.clear();
        season.opened.clear();
        // Set before the message is fed, because the screen copies the bits when 124 arrives.
        MultiPlayState().rosterBits = c.bits;
        EXPECT_EQ(Feed(124), 1);
        EXPECT_EQ(host.boxes, c.boxes) << int(c.bits);
        EXPECT_EQ(Sent(107), c.acks) << int(c.bits);
        EXPECT_EQ(Sent(70), c.jumps) << int(c.bits);
        EXPECT_EQ(season.opened, c.opened) << int(c.bits);
    }
    // The league change jumps the own team to the league the data gives,
    // with jump value 0 (league 5 is no super league: no list).
    std::vector<std::uint8_t> jump(12);
    // League, team and jump value, four bytes each, which makes the 12 bytes of the body. 5 and 31
    // are the test host's teamLeague and TeamId().
    const std::uint32_t words[3] = {5, 31, 0};
    std::memcpy(jump.data(), words, sizeof words);
    MultiPlayState().rosterBits = 0x10;
    Feed(124);
    EXPECT_EQ(LastBody(70), jump);
    EXPECT_EQ(Feed(123), 1);
    EXPECT_EQ(Feed(336), 1);
    // Both messages are taken, but across the whole test the records are shown just once.
    EXPECT_EQ(season.rosterShows, 1);
}

TEST_F(leagueplay_Screen, UnknownSpecialMatchesAndNegativeSimulationsShowNothing)
{
    Enter();
    connection.sent.clear();
    // The bytes are 0x3039, low byte first, so the id is 12345, which the data does not know. The
    // message still counts as handled.
    EXPECT_EQ(Feed(81, {0x39, 0x30, 0, 0}), 1);
    EXPECT_TRUE(season.opened.empty());
    // 89 kind 7 for the league simulation with -1: no switch; a short body
    // reads nothing.
    std::vector<std::uint8_t> body(16, 0);
    // Behind the 16 time bytes and the kind come the item code and the value, low byte first.
    // 0xFFFFFFFF is read as -1, and a negative value opens no simulation.
    body.push_back(7);
    for (std::uint32_t w : {280100u, 0xFFFFFFFFu})
        for (int i = 0; i < 4; ++i)
            body.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    EXPECT_EQ(Feed(89, body), 0);
    // Two bytes fall short of the 17 that time and kind need.
    EXPECT_EQ(Feed(89, {1, 2}), 0);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_TRUE(host.opened.empty());
    // Not the screen's: passed on.
    EXPECT_EQ(Feed(999), 0);
}

// The fields an item use appends after the id, or nothing when refused.
struct SItemCase {
    char const* name;
    std::uint32_t code;
    SLeagueItemState state;
    // The 32-bit words expected behind the 3 bytes the request starts with; empty both for a
    // refusal and for a simulation that adds nothing.
    std::vector<std::uint32_t> appended;
    bool refused;
    std::u16string box;
    // The kind given to the message box, compared only for refused uses.
    int kind;
};

// A negative todayKind or prevKind means that the day has no entry. 0 is a league day and 1 a cup
// day.
SLeagueItemState State(int difficulty, int grade, bool match, int day, int todayKind, int prevKind)
{
    SLeagueItemState s;
    s.hasLeague = true;
    s.difficulty = difficulty;
    s.grade = grade;
    s.matchThisRound = match;
    s.dayIndex = day;
    s.hasToday = todayKind >= 0;
    // The kind is an unsigned byte, in which -1 would become 255, so a missing day is stored as 0
    // with its flag unset.
    s.today.kind = static_cast<std::uint8_t>(todayKind < 0 ? 0 : todayKind);
    s.hasPrevious = prevKind >= 0;
    s.previous.kind = static_cast<std::uint8_t>(prevKind < 0 ? 0 : prevKind);
    s.previous.index = 3;
    // Only a cup day has a round and a group. The group is negative so that the sign must survive
    // in the request.
    s.previous.round = prevKind == 1 ? 2 : -1;
    s.previous.group = prevKind == 1 ? -2 : -1;
    return s;
}

TEST_F(leagueplay_Screen, TheLeagueItemsAreExtendedOrRefusedWithTheirTexts)
{
    const std::u16string floor = u"이 리그 등급에서는 더 이상 AI 난이도를 낮출 수 없습니다.\n경기가 너무 어렵다면 '등급조절' 버튼을 눌러\n리그 등급을 낮추실 수 있습니다.";
    const std::u16string noMatch = u"<font color='blue'>우리 팀 경기가 없는 날</font>은<font color='red'> 시뮬레이션</font> 할 수 없습니다.\n경기 시작으로 진행하세요.";
    // The default state, with no league and no days, stands for a user without a league.
    SLeagueItemState none;
    // Both sides of each limit are covered. For 270100 at grade 2, 16 is refused and 17 is sent;
    // at grade 3 the floor 19 is refused; at grade 1, 14 lies above the floor 13. The row of
    // 280200 on a cup day has no match in this round and still passes.
    const SItemCase cases[] = {
        {"270100 at the grade-2 floor", 270100, State(16, 2, true, 1, 0, 0), {}, true, floor, 3},
        {"270100 above the floor", 270100, State(17, 2, true, 1, 0, 0), {17}, false, {}, 0},
        {"270100 grade 3 floor 19", 270100, State(19, 3, true, 1, 0, 0), {}, true, floor, 3},
        {"270100 grade 1 at 14", 270100, State(14, 1, true, 1, 0, 0), {14}, false, {}, 0},
        {"270100 without a league", 270100, none, {}, true, u"이미 가장 쉬운 난이도입니다.", 1},
        {"400100 on day 0", 400100, State(5, 1, true, 0, 0, 0), {}, true,
         u"리그<font color='red'> 첫 경기</font> 에서는<font color='blue'> 타임머신</font> 아이템을 사용 할 수 없습니다.", 1},
        {"400100 without the previous day", 400100, State(5, 1, true, 4, 0, -1), {}, true,
         u"잘못된 경기 기록 정보로<font color='blue'> 타임머신</font> 아이템을 사용 할 수 없습니다.", 3},
        {"400100 after a league day", 400100, State(5, 1, true, 4, 0, 0), {3}, false, {}, 0},
        {"400100 after a cup day", 400100, State(5, 1, true, 4, 0, 1), {3, 0xFFFFFFFE, 2}, false, {}, 0},
        {"280100 on a league day", 280100, State(5, 1, true, 4, 0, 0), {}, false, {}, 0},
        {"280100 on a cup day", 280100, State(5, 1, true, 4, 1, 0), {}, true,
         u"<font color='blue'>컵 경기</font>는<font color='red'> 컵 시뮬레이션</font> 아이템을 사용해야 합니다.", 1},
        {"280100 without a match", 280100, State(5, 1, false, 4, 0, 0), {}, true, noMatch, 1},
        {"280200 on a cup day", 280200, State(5, 1, false, 4, 1, 0), {}, false, {}, 0},
        {"280200 on a league day", 280200, State(5, 1, true, 4, 0, 0), {}, true,
         u"<font color='blue'>리그 경기</font>는<font color='red'> 시뮬레이션</font> 할 수 없습니다.", 1},
        {"280200 without a day", 280200, State(5, 1, true, 4, -1, 0), {}, true, noMatch, 1},
    };
    for (SItemCase const& c : cases) {
        host.boxes.clear();
        host.kinds.clear();
        // Starts at 1 so that the reset to 0 by an accepted simulation can be seen.
        CGameContext::GetInstance()->simulationPending = 1;
        CSendPacket request(89);
        // The request now holds the 2-byte id and the kind byte, the 3 bytes subtracted below.
        request.WriteU8(7);
        // Refused uses return 1 as well.
        ASSERT_EQ(UseLeaguePlayItem(c.code, request, c.state), 1) << c.name;
        if (c.refused) {
            // Even the id is gone after a refusal.
            EXPECT_EQ(request.GetLength(), 0u) << c.name;
            ASSERT_EQ(host.boxes.size(), 1u) << c.name;
            EXPECT_EQ(host.boxes[0], c.box) << c.name;
            // A floor refusal and a missing previous day use kind 3, the other refusals kind 1.
            EXPECT_EQ(host.kinds[0], c.kind) << c.name;
            continue;
        }
        EXPECT_TRUE(host.boxes.empty()) << c.name;
        // A request of 15 bytes holds (15 - 3) / 4 = 3 words, as for the time machine after a cup
        // day.
        std::vector<std::uint32_t> words((request.GetLength() - 3) / 4);
        ASSERT_EQ(request.GetLength(), 3 + 4 * c.appended.size()) << c.name;
        std::memcpy(words.data(), request.GetPayload() + 3, 4 * words.size());
        EXPECT_EQ(words, c.appended) << c.name;
        if (c.code == 280100 || c.code == 280200)
            EXPECT_EQ(CGameContext::GetInstance()->simulationPending, 0) << c.name;
    }
    // The floor box's OK opens the grade-down popup.
    CSendPacket request(89);
    // The box is answered with OK, the one case in which the popup is opened.
    host.answers = {true};
    // 13 is the floor of grade 1, so this use is refused by the floor rule.
    UseLeaguePlayItem(270100, request, State(13, 1, true, 1, 0, 0));
    EXPECT_EQ(host.opened.back(), "CLeagueGradeDownPopup");
    // Other items are not the league's.
    EXPECT_EQ(UseLeaguePlayItem(610500, request, State(5, 1, true, 1, 0, 0)), 0);
}

TEST_F(leagueplay_Screen, TheCupDialogsShowTheNameThePrizeAndTheEmblem)
{
    ASSERT_TRUE(OpenCupBeginDialog(2, 10000));
    CCupBeginDialog* begin = OpenDialog<CCupBeginDialog>();
    ASSERT_NE(begin, nullptr);
    // The control gives the plain text, while GetCupDisplayName returns the same name inside font
    // markup.
    EXPECT_EQ(TextOf(begin, kCupDialogName), u"인터내셔널 컵");
    // The prize is shown with a separator for the thousands.
    EXPECT_EQ(TextOf(begin, kCupDialogPrize), u"(우승상금  10,000 LP)");
    EXPECT_FALSE(Shown(begin, kCupDialogEmblem1));
    EXPECT_TRUE(Shown(begin, kCupDialogEmblem2));
    // Its button opens the record of the league's cup (none here) and closes.
    ZRef<CPane> hold(begin);
    CPaneID id(kCupDialogButton);
    EXPECT_EQ(begin->OnChildBtnClicked(&id, 0), 1);
    EXPECT_FALSE(begin->IsVisible() && OpenDialog<CCupBeginDialog>() == begin);
    EXPECT_TRUE(host.opened.empty());

    ASSERT_TRUE(OpenCupVictoryDialog(1, 20000));
    CCupVictoryDialog* victory = OpenDialog<CCupVictoryDialog>();
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(TextOf(victory, kCupDialogName), u"The Europe Challenge Cup");
    EXPECT_EQ(TextOf(victory, kCupDialogPrize), u"우승상금으로  20,000 LP를 획득 하였습니다.");
    // The victory dialog states the prize twice, once in a sentence and once in this short form.
    EXPECT_EQ(TextOf(victory, kCupDialogShortPrize), u"+20,000 LP");
    EXPECT_TRUE(Shown(victory, kCupDialogEmblem1));
    EXPECT_FALSE(Shown(victory, kCupDialogEmblem2));
    victory->Close();

    // A kind outside the tables: no name, the emblems as the layout has them.
    ASSERT_TRUE(OpenCupBeginDialog(5, 0));
    CCupBeginDialog* odd = OpenDialog<CCupBeginDialog>();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(TextOf(odd, kCupDialogName), u"");
    EXPECT_EQ(TextOf(odd, kCupDialogPrize), u"(우승상금  0 LP)");
    EXPECT_FALSE(Shown(odd, kCupDialogEmblem1));
    EXPECT_FALSE(Shown(odd, kCupDialogEmblem2));
}

// The fields take values the roster lines turn into words: kind 0 is a player and 5 a card, action
// 1 a deletion and 0 a restoration.
CMyInfo::SRosterChange Change(std::uint16_t kind, char16_t const* name, std::uint16_t action)
{
    CMyInfo::SRosterChange c;
    c.before = kind;
    c.name = ZXStringW(name);
    c.after = action;
    return c;
}

// A lobby entry through the league play screen first: the music list is
// brought in line and the playlist built, once per process.
class CTestMusicHost : public IMultiPlayHost {
public:
    std::vector<std::u16string> MusicTitles() override { return {u"a", u"b"}; }
    std::u16string FeaturedTrack() override { return u""; }
    // Keeps a copy of the list and counts the calls, so a test can tell a second build from an
    // unchanged list.
    void SetPlaylist(std::list<std::u16string> const& files) override
    {
        playlist = files;
        ++builds;
    }
    CStateRegistry* Registry() override { return &registry; }
    std::list<std::u16string> playlist;
    int builds = 0;
    CStateRegistry registry;
};

TEST_F(leagueplay_Screen, TheFirstEntrySyncsTheMusicListOnce)
{
    CTestMusicHost music;
    SetMultiPlayHost(&music);
    Enter();
    EXPECT_EQ(music.builds, 1);
    ASSERT_FALSE(music.playlist.empty());
    // A title becomes a file name by adding the folder and the ending.
    EXPECT_EQ(music.playlist.front(), u"mp3\\a.mp3");
    // The value stored is the number of titles, here 2.
    EXPECT_EQ(ReadRegistryDword(&music.registry, u"MP3ListDefaultCnt", 0), 2u);
    Enter();
    EXPECT_EQ(music.builds, 1);
    // music is a local object, so the global pointer to it is taken back before the test ends.
    SetMultiPlayHost(nullptr);
}

// The league context, the squad or the cards changed: the local user's
// room record is rebuilt from the own team before the redraw.
TEST_F(leagueplay_Screen, ChangedSquadOrCardsRebuildTheLocalUsersRecord)
{
    Enter();
    CMyInfo& info = *CMyInfo::GetInstance();
    // The test writes into the user's real record, so a copy is kept and put back at the end.
    const SUserTeamRecord savedRecord = info.m_teamRecord;
    for (WORD id : {WORD(116), WORD(117), WORD(223)}) {
        // A different number for each message, 816, 817 and 923, shows that every one of them
        // caused its own rebuild.
        info.m_teamRecord.profile.SetU32(38, 700 + id);
        // The result 0 lets the message go on after the screen has used it.
        EXPECT_EQ(Feed(id), 0) << id;
        USERINFO* me = CGameContext::GetInstance()->FindMyUser();
        ASSERT_NE(me, nullptr) << id;
        EXPECT_EQ(me->baseTeamId, static_cast<std::int32_t>(700 + id)) << id;
    }
    info.m_teamRecord.profile.SetU32(38, 950);
    Feed(167, {17});
    // The profile already says 950, but a 167 of kind 17 rebuilds nothing, so the number from
    // message 223 is still there.
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->baseTeamId, 700 + 223) << "167 of another kind";
    Feed(167, {18});
    // Kind 18 brings in the 950 that was waiting in the profile.
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->baseTeamId, 950);
    info.m_teamRecord = savedRecord;
}

TEST(leagueplay_Roster, OneLinePerChangeWithItsActionAndKind)
{
    // No changes give an empty text, without even a line end.
    EXPECT_EQ(RosterUpdateLines({}), u"");
    EXPECT_EQ(RosterUpdateLines({Change(0, u"김선수", 1), Change(5, u"카드A", 0)}),
              u"  김선수    <font color = 'red'>삭제</font> <font color = 'black'>(선수)</font> \r\n"
              u"  카드A    <font color = 'blue'>복구</font> <font color = 'black'>(카드)</font> \r\n");
    // A name never opens markup of its own.
    const std::u16string line = RosterUpdateLines({Change(0, u"<b>x", 2)});
    // The line itself is marked-up text, so a tag inside a name would otherwise take effect in it.
    EXPECT_EQ(line.find(u"<b>"), std::u16string::npos) << std::string(line.begin(), line.end());
}

TEST_F(leagueplay_Screen, TheRosterDialogListsTheChangesOnceAndCloses)
{
    bool seen = false;
    // Queued before the dialog is opened, because ShowRosterUpdateDialog returns only after it is
    // closed. The callback runs in between and presses the button that ends the wait.
    loop.Then([&] {
        PRousterUpdate* d = OpenDialog<PRousterUpdate>();
        ASSERT_NE(d, nullptr);
        // The control's text has lost the font tags of the line, and the \r\n has become a single
        // \n.
        EXPECT_EQ(TextOf(d->GetChildByIndex(PRousterUpdate::kChanges), PRousterUpdate::kChangesText),
                  u"  김선수    삭제 (선수) \n") << "the plain text folds the line end";
        EXPECT_NE(TextOf(d, PRousterUpdate::kExplanation).find(u"로스터가 업데이트되어"), std::u16string::npos);
        seen = true;
        CPaneID id(PRousterUpdate::kClose);
        d->OnChildBtnClicked(&id, 0);
    });
    EXPECT_TRUE(ShowRosterUpdateDialog({Change(0, u"김선수", 1)}));
    // Without this the test could pass with the callback never having run.
    EXPECT_TRUE(seen);
    // The button has closed the dialog, so nothing of it is left open under the root.
    EXPECT_EQ(OpenDialog<PRousterUpdate>(), nullptr);
}

// Kept outside the test so that the clock lambda can read it without a capture.
int g_noticeNow = 0;

TEST_F(leagueplay_Screen, TheCupDayNoticeFadesInAndOutAndClosesItselfAt5s)
{
    g_noticeNow = 10000;
    CTimerMan::SetClock([] { return g_noticeNow; });
    ASSERT_TRUE(OpenCupDayNotice(2));
    // The notice closes itself at the end of the test; the reference keeps it valid for the timer
    // check after that.
    ZRef<CLeaguePlayCupNoti> notice(OpenDialog<CLeaguePlayCupNoti>());
    ASSERT_TRUE(notice);
    // Cup kind 2 uses emblem state 1.
    EXPECT_EQ(notice->GetChild<CImgCtrl>(kCupNoticeEmblem)->GetState(), 1);
    EXPECT_EQ(TextOf(notice.get(), kCupNoticeName), u"인터내셔널 컵");
    // The name's alpha with the notice's and the root's added: 255 fully
    // shown, 0 or less invisible.
    auto alpha = [&] { return notice->GetChildByIndex(kCupNoticeName)->GetLayer()->GetAlphaVec()->GetX(); };
    // Both clocks move by the same amount before the timers run; moving only one would let the
    // fade and the closing drift apart.
    auto step = [&](int ms) {
        g_noticeNow += ms;
        clock.Advance(ms);
        CTimerMan::GetInstance()->Tick();
    };
    EXPECT_LE(alpha(), 0);
    step(1000);
    EXPECT_EQ(alpha(), 0) << "1 s: the fade-in begins";
    // Halfway through the fade-in, at 1.5 s, the value lies strictly between hidden and full.
    step(500);
    EXPECT_GT(alpha(), 0);
    EXPECT_LT(alpha(), 255);
    step(500);
    EXPECT_EQ(alpha(), 255) << "2 s: shown";
    step(2000);
    EXPECT_EQ(alpha(), 255) << "4 s: the fade-out begins";
    EXPECT_EQ(OpenDialog<CLeaguePlayCupNoti>(), notice.get());
    // Brings the time to 4999 ms, one millisecond before the end, when the notice must still be
    // there and almost faded out.
    step(999);
    // The fade-out takes the notice's offset to -255, not back to 0.
    EXPECT_LT(alpha(), -250);
    // The last millisecond reaches 5000 and the close timer fires.
    step(1);
    EXPECT_EQ(OpenDialog<CLeaguePlayCupNoti>(), nullptr) << "5 s: closed";
    // The timer must go with the notice, or it would fire again for a pane that is already closed.
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(notice.get(), kCupNoticeCloseTimer));
    // Puts the usual clock back for the tests that follow.
    CTimerMan::SetClock(nullptr);
}

TEST(leagueplay_CupNames, TheTablesEndAtKind2)
{
    EXPECT_EQ(GetCupDisplayName(0), u"");
    EXPECT_EQ(GetCupDisplayName(1), u"<font color='blue'>유럽 챌린지 컵</font>");
    EXPECT_EQ(GetCupDisplayName(2), u"<font color='blue'>인터내셔널 컵</font>");
    EXPECT_EQ(GetCupVictoryName(2), u"The International Cup");
    // Values on both sides of the table are tried, the negative one too, and each must give an
    // empty name and not read beyond the table.
    for (int kind : {-1, 3, 255, 65535}) {
        EXPECT_EQ(GetCupDisplayName(kind), u"") << kind;
        EXPECT_EQ(GetCupVictoryName(kind), u"") << kind;
    }
}

TEST(leagueplay_Grades, TheDifficultyFloorOfEachGrade)
{
    // -1 means no floor: a level of 0 or more is never at or below it. The three real grades start
    // at 13 and go up by 3.
    EXPECT_EQ(DifficultyFloorOfGrade(0), -1);
    EXPECT_EQ(DifficultyFloorOfGrade(1), 13);
    EXPECT_EQ(DifficultyFloorOfGrade(2), 16);
    EXPECT_EQ(DifficultyFloorOfGrade(3), 19);
    EXPECT_EQ(DifficultyFloorOfGrade(4), -1);
}

TEST(leagueplay_Grades, TheCupPrizeByKind)
{
    // Kinds without a cup, here 0 and 3, have no prize.
    EXPECT_EQ(CupWinnerPrize(0), 0);
    EXPECT_EQ(CupWinnerPrize(1), 20000);
    EXPECT_EQ(CupWinnerPrize(2), 10000);
    EXPECT_EQ(CupWinnerPrize(3), 0);
}

} // namespace

// The confirmed use of the difficulty-down item and of the time machine,
// through the item-use message's own handler: the screen tells the drop and
// the replay.
TEST_F(leagueplay_Screen, ConfirmedUsesTellTheDifficultyDropAndTheTimeMachine)
{
    Enter();
    // Builds the server's answer: 16 time bytes, kind 7, then the item code and two more words.
    // What the screen's OnItemUsed reads comes after these, so the fields are written last.
    const auto used = [](std::uint32_t code, std::vector<std::uint32_t> const& fields) {
        CSendPacket p(89);
        std::uint8_t clock[16] = {};
        p.WriteBytes(clock, sizeof clock);
        p.WriteU8(7);
        for (std::uint32_t w : {code, 1u, 0u})
            p.WriteU32(w);
        for (std::uint32_t w : fields)
            p.WriteU32(w);
        CInPacket in = Incoming(p);
        OnItemUseResult(in);
    };
    host.boxes.clear();
    // 17 is the level before the drop, and the text counts one down from it.
    used(270100, {17});
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.front(), u"난이도가 17에서 16로 하락하였습니다.");
    host.boxes.clear();
    // The time machine's text needs nothing from the reply, so no fields are sent.
    used(400100, {});
    ASSERT_FALSE(host.boxes.empty());
    // Only the part behind the name is compared, because the name comes from the shop's data.
    EXPECT_NE(host.boxes.front().find(u"</font> 아이템으로<font color='green'> 이전 경기</font>를 시작 합니다."),
              std::u16string::npos);
    // Another screen's item: nothing of this screen's.
    host.boxes.clear();
    // OnItemUsed has no text for the league simulation, so even a field that looks like a level
    // must not be told as a drop.
    used(280100, {5});
    for (std::u16string const& b : host.boxes)
        EXPECT_EQ(b.find(u"하락하였습니다"), std::u16string::npos);
}

// Message 89 of kind 1 tells of the fellowship's cheer buff once per
// process, and only of a buff put to use after the fellowship's time.
TEST_F(leagueplay_Screen, TheCheerBuffIsToldOnceWithTheMatchesAndTheTimeLeft)
{
    // The mark lasts for the whole process, so an earlier test may have set it.
    ResetCheerBuffNoticeForTest();
    Enter();
    CItemPool& own = CUserItemPool::GetInstance()->own;
    OBFellowshipInventory buff {};
    // The record is filled by byte offsets: the code at 16, the total at 20, the used matches at
    // 28, the start at 32 and the expiry at 48. 5 - 2 leaves the 3 matches in the text.
    buff.Set<std::uint32_t>(16, 621000);
    buff.Set<std::int32_t>(20, 5);
    buff.Set<std::int32_t>(28, 2);
    SYSTEMTIME start {2026, 12, 0, 19, 11, 0, 0, 0}, end = host.server;
    // Puts the expiry 9000 s after the test host's server time.
    ShiftSystemTime(end, 2 * 3600 + 30 * 60);
    buff.Set<SYSTEMTIME>(48, end);
    Fellowship::Member& member = CFellowshipClient::GetInstance()->Member();
    // member is a reference into the client, so this copy is what restores it.
    const Fellowship::Member savedMember = member;
    std::vector<std::uint8_t> kind1(16, 0);
    // The 17 bytes are just long enough for message 89 to be read.
    kind1.push_back(1);

    // Put to use before the fellowship's time: not news.
    member.time = SYSTEMTIME {2026, 12, 0, 19, 11, 30, 0, 0};
    // The buff starts at 11:00 and the member's time is 11:30, so the difference is negative and
    // the once-only mark stays unset.
    buff.Set<SYSTEMTIME>(32, start);
    own.SetFellowshipInventory(buff);
    host.boxes.clear();
    EXPECT_EQ(Feed(89, kind1), 0);
    EXPECT_TRUE(host.boxes.empty());

    // Moved to 10:00, an hour before the start, the same buff becomes news.
    member.time = SYSTEMTIME {2026, 12, 0, 19, 10, 0, 0, 0};
    EXPECT_EQ(Feed(89, kind1), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    // 9000 s left round up to 151 minutes.
    EXPECT_EQ(host.boxes[0], u"지금 원정대에 원정대의 함성버프(3 경기) 적용 중이며\n 모든 원정대원에게 버프가 추가되었습니다.\n "
                             u"2시간31분이 지난 후에는 남은 경기수와 관계 없이\n 버프가 삭제됩니다.");
    EXPECT_EQ(Feed(89, kind1), 0);
    EXPECT_EQ(host.boxes.size(), 1u) << "once per process";

    // 3539 s plus 60 is 3599, which divides to 59 minutes.
    EXPECT_EQ(CheerBuffDurationText(59 * 60 - 1), u"59분");
    // One second more gives 3600 / 60 = 60 minutes, told as one hour without a minute part.
    EXPECT_EQ(CheerBuffDurationText(3600 - 60), u"1시간");

    member = savedMember;
    CSendPacket none(1);
    // A list with the count 0 is read in to empty the pool, so the buff does not reach later
    // tests.
    none.WriteU16(0);
    CInPacket empty = Incoming(none);
    own.ReadFellowshipInventories(empty);
}

// The screen's panes stand at their child indexes (the layout's element
// order), each of its own class.
TEST_F(leagueplay_Screen, ThePanesStandAtTheirChildIndexes)
{
    Enter();
    // Children are fetched by index together with the class expected there, so a changed order in
    // the layout shows up here as a null.
    EXPECT_NE(pane->GetChild<CImgCtrl>(0), nullptr);
    EXPECT_NE(pane->GetChild<PInfoPane>(1), nullptr);
    EXPECT_NE(pane->GetChild<CLeaguePlaySchedule>(2), nullptr);
    EXPECT_NE(pane->GetChild<PNotice>(3), nullptr);
    EXPECT_NE(pane->GetChild<PLeagueCharCntPane>(4), nullptr);
    EXPECT_NE(pane->GetChild<PSpecialEventInfo>(5), nullptr);
}
