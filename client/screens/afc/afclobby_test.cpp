// The champions-league lobby on the sample layouts: the stage texts, the
// entry's requests (83, 161, 163), the action button in the camp, the
// season, after the final and after elimination, the season reward (193),
// the information panel, the schedule popup's records and the league
// schedule's score, scroll and progress rules.
#include "client/screens/afc/afclobby.h"
#include "client/data/managers/myinfoseams_test_support.h"
#include "client/ui/controls/droplist.h"
#include "client/bridge/gamecontext.h"
#include "client/screens/lobby/modehooks.h"
#include "client/screens/league/seasonschedule.h"

#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/layout_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Drives the lobby, its panels and its popups against a hand-made store and league context, and
// checks the packets sent, the message boxes and the child texts. The lobby fixture sets up one
// club with two camp matches and a three-day group; its helpers move the season to a chosen point
// before the screen is entered. The notice fixture builds on it and adds a host whose draws are
// fixed, while the popup fixture stands apart and covers the special match, the world tour and the
// question card. Dialog openers, the notice host, the auction limiter and the game context are
// shared by the whole process, so tests that change them have to put them back. The date helper
// here supplies the server's weekday for the entry requests.
SYSTEMTIME Weekday(int day)
{
    // Python's datetime: 2026-12-28 is a Monday (1), 12-30 a Wednesday (3),
    // 12-31 a Thursday (4), 2027-01-01 a Friday (5).
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = static_cast<WORD>(27 + day);
    t.wDayOfWeek = static_cast<WORD>(day);
    return t;
}

} // namespace

class afclobby_Screen : public QuestSuite {
protected:
    // kCampRival appears only in the camp table and kGroupRival only in the group days, so an
    // opponent's name tells which of the two a text was read from. kOtherClub exists to give the
    // group a day on which the club does not play.
    static constexpr std::int32_t kClub = 61001, kCampRival = 61002, kGroupRival = 61003, kOtherClub = 61004,
                                  kLeague = 61100, kCountry = 61200;
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (auto [id, name] : {std::pair {kClub, u"서울 시티"}, std::pair {kCampRival, u"도쿄 유나이티드"},
                                std::pair {kGroupRival, u"베이징 궈안"}, std::pair {kOtherClub, u"시드니 FC"}}) {
            OBTeam& t = store->m_teams.GetOrAdd(id);
            t.name = ZXStringW(name);
        }
        OBLeague& l = store->m_leagues.GetOrAdd(kLeague);
        l.name = ZXStringW(u"K리그");
        l.teams.Add(kClub);
        store->m_countries.GetOrAdd(kCountry).name = ZXStringW(u"대한민국");
        // The bracket entry lies under stage 0, group 1, the same keys under which the schedule
        // below holds the club. The panel finds the country only when both agree.
        OBAfc entry;
        entry.teamId = kClub;
        entry.nationId = kCountry;
        entry.nationIndex = 2;
        store->m_afcBracket.GetOrAdd(0).GetOrAdd(1).Add(entry);
        COBLeagueContext& c = Context();
        c.m_afc.id = kClub;
        // The first camp match carries a 2 : 1 result and the second none, which gives the
        // schedule popup one entry with a score and one without.
        c.m_afcTable.Add(TestCupMatch(kClub, kCampRival, 2, 1));
        c.m_afcTable.Add(TestCupMatch(kClub, kCampRival));
        // Group key 1: day 0 club at home, day 1 no club match, day 2 away.
        OBDayMatchInfo d0, d1, d2;
        d0.matches.Add(TestCupMatch(kClub, kGroupRival, 1, 1));
        d1.matches.Add(TestCupMatch(kGroupRival, kOtherClub));
        d2.matches.Add(TestCupMatch(kGroupRival, kClub));
        // Days are read by their position in the group, so the order of the three Add calls makes
        // them day 0, 1 and 2. A season standing on day 1 finds no match of the club, and the
        // tests use that as elimination.
        auto& group = c.m_afcSchedule.GetOrAdd(0).GetOrAdd(1);
        group.Add(d0);
        group.Add(d1);
        group.Add(d2);
        RegisterAfcLobbyScreens();
    }
    void TearDown() override
    {
        // An empty opener replaces the one MessagesOfTheLobby registers. That lambda holds a
        // reference to a local vector, which is gone once the test ends.
        RegisterDialogOpener("CItemInfoDialog", {});
        QuestSuite::TearDown();
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    // Camp at match i, or the season at (stage, group, day).
    void Camp(int match) { SetAfc(false, 0, 0, 0, match); }
    // The arguments name the stage before the group, but the values are stored group first.
    // SetAfc(true, 4, 0, 1) puts 0 into values[0], 4 into values[1] and 1 into values[2]; the camp
    // index has its own slot and stays 0 unless given.
    void SetAfc(bool inSeason, int stage, int group, int day, int camp = 0)
    {
        COBLeagueContext& c = Context();
        c.m_afc.state = inSeason ? 1 : 0;
        c.m_afc.values[0] = static_cast<std::int16_t>(group);
        c.m_afc.values[1] = static_cast<std::int16_t>(stage);
        c.m_afc.values[2] = static_cast<std::int16_t>(day);
        c.m_afc.values[3] = static_cast<std::int16_t>(camp);
    }
    void SetFreeData(std::int32_t key, std::int32_t a, std::int32_t b)
    {
        FreeData f;
        f.id = key;
        f.m_nArg1 = a;
        f.arg2 = b;
        Context().m_freeData.SetAt(key, f);
    }
    // The sent packets are dropped first, so the counts that follow belong to this one entry.
    // Season, free data and server time have to be set before the call, because the requests go
    // out during the entry itself.
    CAFCLobbyPane* Enter()
    {
        connection.sent.clear();
        return dynamic_cast<CAFCLobbyPane*>(SwitchToMainScreen(EMainScreen::AFCLobby));
    }
};

// The day passed here is already the one to display, counted from 1. Day 0 drops the suffix, so
// group 0 reads as plain group A while group 7 on day 3 carries its day. Out of season the camp's
// name wins over whatever stage and group hold. In these cases the quarter and semi-final name the
// leg, and the round of 16 and the final do not.
TEST(afclobby_Stage, NamesOfEveryStageAndTheirBounds)
{
    struct Case {
        int stage, group, day;
        bool inSeason;
        char16_t const* text;
    } const cases[] = {
        {3, 2, 1, false, u"AFC 챔피언스리그 전지훈련"},
        {0, 0, 0, true, u"AFC 챔피언스리그 A조"},
        {0, 7, 3, true, u"AFC 챔피언스리그 H조 3일"},
        {1, 0, 2, true, u"AFC 챔피언스리그 16강"},
        {2, 0, 0, true, u"AFC 챔피언스리그 8강"},
        {2, 0, 2, true, u"AFC 챔피언스리그 8강 2차"},
        {3, 0, 1, true, u"AFC 챔피언스리그 준 결승 1차"},
        {4, 0, 2, true, u"AFC 챔피언스리그 결승전"},
        // Values from the server past the tables have no name.
        {0, 8, 1, true, u""},
        {0, -1, 1, true, u""},
        {5, 0, 1, true, u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(GetAFCStageName(c.stage, c.group, c.day, c.inSeason), c.text) << c.stage << "/" << c.group;
}

TEST(afclobby_Schedule, ScoresPenaltiesScrollAndProgress)
{
    SScheduleItem awayWin;
    // The club played away, so its own goals come first: a stored 1 and 2 reads "2 : 1" and counts
    // as a win, state 0.
    awayWin.atHome = 0;
    awayWin.homeGoals = 1;
    awayWin.awayGoals = 2;
    SScheduleScore s = ScheduleScoreOf(awayWin);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.text, u"2 : 1");
    SScheduleItem cupDraw;
    // Level goals leave the decision to the penalties. Three against four is a loss, state 1, and
    // both counts appear in brackets behind the goals.
    cupDraw.homeGoals = cupDraw.awayGoals = 1;
    cupDraw.homePenalties = 3;
    cupDraw.awayPenalties = 4;
    s = ScheduleScoreOf(cupDraw);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.text, u"1(3) : 1(4)");
    SScheduleItem draw;
    // Without penalties level goals stay a draw, state 2, and no brackets are written.
    draw.homeGoals = draw.awayGoals = 0;
    s = ScheduleScoreOf(draw);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.text, u"0 : 0");

    // The result is held between 0 and the limit. For 21 entries the limit is (21 - 11) / 5 = 2;
    // for 5 entries the sum would be negative, and the result is 0.
    EXPECT_EQ(ScheduleScrollSteps(12, 40), 1);
    EXPECT_EQ(ScheduleScrollSteps(4, 40), 0);
    EXPECT_EQ(ScheduleScrollSteps(30, 21), 2) << "limited to (entries - 11) / 5";
    EXPECT_EQ(ScheduleScrollSteps(30, 5), 0);
    // The day index counts as a finished day: index 9 is the tenth of 40, which makes 25 percent,
    // and index 39 gives the full 100. With no days at all the result is 0 instead of a division
    // by zero.
    EXPECT_EQ(ScheduleProgress(9, 40), 25);
    EXPECT_EQ(ScheduleProgress(39, 40), 100);
    EXPECT_EQ(ScheduleProgress(0, 0), 0) << "a team without league days";
}

// The cases run in one context, so each sets the season, both free-data entries and the weekday
// anew. The new-season check goes out on the Wednesday but not on the Monday or Thursday, and not
// on a Friday whose free data already allows a new season. The reward goes out only in two of the
// three stage 4 cases.
TEST_F(afclobby_Screen, EntrySends83AndTheRewardAndNewSeasonRequestsOnlyWhenDue)
{
    struct Case {
        char const* what;
        int stage, day;
        bool inSeason;
        std::int32_t reward1, reward2, newSeason;
        int weekday;
        int sent161, sent163;
    } const cases[] = {
        {"camp on a Monday", 0, 0, false, 0, 0, 0, 1, 0, 0},
        {"camp on a Wednesday", 0, 0, false, 0, 0, 0, 3, 0, 1},
        {"a Friday with a new season allowed", 0, 0, false, 0, 0, 1, 5, 0, 0},
        {"a Thursday", 0, 0, false, 0, 0, 0, 4, 0, 0},
        {"after the final, second value 1", 4, 1, true, 5, 1, 0, 1, 1, 0},
        {"after the final, second value 2", 4, 1, true, 5, 2, 0, 1, 0, 0},
        {"out in the final stage, first value 0", 4, 0, true, 0, 9, 0, 1, 1, 0},
        {"semi-final over", 3, 1, true, 0, 0, 0, 1, 0, 0},
    };
    for (Case const& c : cases) {
        SetAfc(c.inSeason, c.stage, 0, c.day);
        SetFreeData(kAfcRewardFreeData, c.reward1, c.reward2);
        SetFreeData(kAfcNewSeasonFreeData, c.newSeason, 0);
        host.server = Weekday(c.weekday);
        ASSERT_NE(Enter(), nullptr) << c.what;
        EXPECT_EQ(Sent(kAfcGameTypeMessage), 1) << c.what;
        EXPECT_EQ(LastBody(kAfcGameTypeMessage), (std::vector<std::uint8_t> {2})) << c.what;
        EXPECT_EQ(Sent(kAfcRewardMessage), c.sent161) << c.what;
        EXPECT_EQ(Sent(kAfcNewSeasonCheckMessage), c.sent163) << c.what;
        // The reward body is eight bytes: the first free-data value in the lowest byte of the
        // first four, then a 4. Both cases that send it stand in stage 4.
        if (c.sent161)
            EXPECT_EQ(LastBody(kAfcRewardMessage),
                      (std::vector<std::uint8_t> {static_cast<std::uint8_t>(c.reward1), 0, 0, 0, 4, 0, 0, 0}));
    }
    // FreeData 195 and 196 missing read as zeros.
    Context().m_freeData.RemoveAll();
    SetAfc(true, 4, 1, 1);
    // This Friday differs from the one in the table by the absent free data, which reads as 0, and
    // so the check is sent.
    host.server = Weekday(5);
    Enter();
    EXPECT_EQ(Sent(kAfcRewardMessage), 1);
    EXPECT_EQ(Sent(kAfcNewSeasonCheckMessage), 1);
}

TEST_F(afclobby_Screen, APendingWorldCupEntryOutlivesTheEntrysReset)
{
    CGameContext* gc = CGameContext::GetInstance();
    for (bool pending : {false, true}) {
        WorldCupEntryPending() = pending;
        // The game context outlives each pass, so the kind and both flags are planted again before
        // the entry. Without a pending entry the reset leaves the kind at 0; with one, the kind 2
        // comes back and both room flags are raised.
        gc->pvpTournamentKind = 2;
        gc->roomFlagA = gc->roomFlagB = 0;
        ASSERT_NE(Enter(), nullptr);
        EXPECT_EQ(gc->pvpTournamentKind, pending ? 2 : 0) << pending;
        EXPECT_EQ(gc->roomFlagA, pending ? 1 : 0) << pending;
        EXPECT_EQ(gc->roomFlagB, pending ? 1 : 0) << pending;
    }
    // Both values are global and would change the entry of a later test.
    WorldCupEntryPending() = false;
    gc->pvpTournamentKind = 0;
}

TEST_F(afclobby_Screen, TheActionButtonStartsTheCampOrSeasonMatchOrSaysWhyNot)
{
    CAFCLobbyPane* lobby = Enter();
    ASSERT_NE(lobby, nullptr);
    // The camp sends its index with stage and group 0 whatever they hold.
    SetAfc(false, 2, 5, 1, 1);
    // Drops the packets of the entry. From here on the count of start requests climbs to two and
    // then stays there through each refusal below.
    connection.sent.clear();
    lobby->OnAppEvent2050(0);
    // The first byte is the camp index 1. The stage 2 and group 5 set above do not appear in the
    // body; the bytes after the index are 0 up to the last.
    EXPECT_EQ(LastBody(kAfcStartMessage), (std::vector<std::uint8_t> {1, 0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(lobby->IsAwaiting(kAfcStartReply));
    // Group stage, group key 1, day 2 (the club away).
    SetAfc(true, 0, 1, 2);
    lobby->OnAppEvent2050(0);
    // In the season the first byte is the day, 2, and the fifth is the group key, 1. The last byte
    // is the same as in the camp.
    EXPECT_EQ(LastBody(kAfcStartMessage), (std::vector<std::uint8_t> {2, 0, 0, 0, 1, 0, 2}));
    EXPECT_EQ(Sent(kAfcStartMessage), 2);
    // Day 1 has no match of the club: it is out.
    SetAfc(true, 0, 1, 1);
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kAfcStartMessage), 2);
    // The next line reads the last box, which needs at least one to exist.
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(),
              u"<font color='blue'>AFC 챔피언스리그 B조</font> 진출<font color='red'> 실패</font> 하였습니다.");
    // The final played.
    SetAfc(true, 4, 0, 1);
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kAfcStartMessage), 2);
    EXPECT_EQ(host.boxes.back(), u"더 이상<font color='blue'> AFC 챔피언스리그</font> 경기가 없습니다.");
    // The camp past its schedule.
    Camp(2);
    // The camp table holds two matches, at index 0 and 1, so index 2 points past the end.
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kAfcStartMessage), 2);
    // A season without a club sends nothing either.
    Context().m_afc.id = 0;
    // Camp index 0 names a real match, so only the missing club can hold the request back.
    Camp(0);
    lobby->OnAppEvent2050(0);
    EXPECT_EQ(Sent(kAfcStartMessage), 2);
}

TEST_F(afclobby_Screen, MessagesOfTheLobby)
{
    CAFCLobbyPane* lobby = Enter();
    ASSERT_NE(lobby, nullptr);
    // The lobby acts on both messages and still answers 0. A result of 1 would mark them as
    // handled and end their way to the panels.
    for (int id : {116, 223}) {
        CSendPacket p(static_cast<std::uint16_t>(id));
        CInPacket in = Incoming(p);
        EXPECT_EQ(lobby->OnPacket(id, in), 0) << id << " goes on to the panels";
    }
    std::vector<SDialogRequest> opened;
    // The opener stores the request instead of opening a dialog. TearDown has to remove it, since
    // it refers to the local vector.
    RegisterDialogOpener("CItemInfoDialog", [&](SDialogRequest const& r) { opened.push_back(r); });
    CSendPacket item(kAfcMatchEventMessage);
    // Kind 5 without a text is a granted reward: the item 61500 and the count 3 become the two
    // values of the dialog request.
    item.WriteU8(5);
    item.WriteU32(61500);
    item.WriteU32(3);
    item.WriteU32(1);
    item.WriteU8(0);
    CInPacket in = Incoming(item);
    EXPECT_EQ(lobby->OnPacket(kAfcMatchEventMessage, in), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].values, (std::vector<std::int64_t> {61500, 3}));
    EXPECT_EQ(opened[0].texts[1], u"<font color='blue'>AFC 챔피언스리그</font> 경기 이벤트");
    // The refusal has the same kind but ends in a text. The text goes to a message box, and the
    // count of opened dialogs stays at one.
    CSendPacket refused(kAfcMatchEventMessage);
    refused.WriteU8(5);
    refused.WriteU32(0);
    refused.WriteU32(0);
    refused.WriteU32(0xFFFFFFFF);
    refused.WriteU8(0);
    PutString(refused, u"보상을 이미 받았습니다.");
    CInPacket r = Incoming(refused);
    EXPECT_EQ(lobby->OnPacket(kAfcMatchEventMessage, r), 1);
    EXPECT_EQ(host.boxes.back(), u"보상을 이미 받았습니다.");
    EXPECT_EQ(opened.size(), 1u);
    CSendPacket other(kAfcMatchEventMessage);
    // The body ends right after the kind, so the handler must decide by that byte alone and read
    // no further.
    other.WriteU8(3);
    CInPacket o = Incoming(other);
    EXPECT_EQ(lobby->OnPacket(kAfcMatchEventMessage, o), 1) << "another kind is consumed";
    EXPECT_EQ(opened.size(), 1u);
    // 194 itself: afcselect_Screens.Message194OpensTheGroupSelection.
}

TEST_F(afclobby_Screen, TheInformationPanel)
{
    Camp(1);
    CAFCLobbyPane* lobby = Enter();
    ASSERT_NE(lobby, nullptr);
    CPane* info = lobby->GetChildByIndex(CAFCLobbyPane::kInfo);
    ASSERT_NE(dynamic_cast<PAFCLobbyInfo*>(info), nullptr);
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kLeague), u"K리그");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kClub), u"서울 시티");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kCountry), u"대한민국");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kStage), u"AFC 챔피언스리그 전지훈련");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kOpponent), u"도쿄 유나이티드");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kManager), u"박감독");
    // Out in the group stage: no opponent.
    SetAfc(true, 0, 1, 1);
    // Running the update again on the same panel replaces the camp's texts. Day 1 is named as the
    // second day, and as the club has no match on it, the opponent reads as none.
    info->OnInitialUpdate();
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kStage), u"AFC 챔피언스리그 B조 2일");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kOpponent), u"없음");
}

// As drawn: the information panel's frame holds every control it shows,
// and no two of them (the crest and the country's state image included)
// cover one another.
TEST_F(afclobby_Screen, TheInformationPanelsFrameHoldsItsControlsApart)
{
    // The old region is destroyed before the new one is built. A plain assignment would build the
    // new one first and run the old one's destructor after it.
    region.reset();
    region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
    Camp(1);
    CAFCLobbyPane* lobby = Enter();
    ASSERT_NE(lobby, nullptr);
    CPane* info = lobby->GetChildByIndex(CAFCLobbyPane::kInfo);
    ASSERT_NE(info, nullptr);
    const PANERECT frame = FramedExtentWithin(info);
    std::vector<int> shown;
    for (int child = 1; child < static_cast<int>(info->Children().size()); ++child)
        if (info->GetChildByIndex(child)->IsVisible())
            shown.push_back(child);
    // Guards the loops below: with few or no visible children they would pass without checking
    // much.
    ASSERT_GE(shown.size(), 15u);
    for (int child : shown) {
        EXPECT_TRUE(Holds(frame, info->GetChildByIndex(child)->GetRect())) << "child " << child;
        for (int other : shown)
            if (other > child)
                EXPECT_TRUE(Apart(info->GetChildByIndex(child)->GetRect(), info->GetChildByIndex(other)->GetRect()))
                    << "children " << child << " and " << other;
    }
}

TEST_F(afclobby_Screen, TheSquadTotalTurnsRedAt14000AndKeepsTheColour)
{
    auto* info = dynamic_cast<PAFCLobbyInfo*>(Enter()->GetChildByIndex(CAFCLobbyPane::kInfo));
    ASSERT_NE(info, nullptr);
    auto* total = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(PAFCLobbyInfo::kSquadTotal));
    ASSERT_NE(total, nullptr);
    // Kept before the first update, because the test has to tell the layout's own colour from the
    // one the panel sets.
    const std::uint32_t layout = total->m_fontColor;
    // Each starter's whole total is put into the bonus points. The bench player at position 40
    // carries 900 that must not count: 7000 and 6999 have to give 13999, not 14899.
    auto squadOf = [&](std::initializer_list<int> sums) {
        Context().m_afcSquad.RemoveAll();
        for (int sum : sums) {
            OBMMPlayer p;
            p.positions[0] = 10; // midfield
            p.baseStats.bonusPoints = static_cast<std::int16_t>(sum);
            Context().m_afcSquad.AddTail(p);
        }
        OBMMPlayer bench;
        bench.positions[0] = 40;
        bench.baseStats.bonusPoints = 900;
        Context().m_afcSquad.AddTail(bench);
    };
    squadOf({7000, 6999});
    info->OnInitialUpdate();
    EXPECT_EQ(total->GetText(), u"13999");
    EXPECT_EQ(total->m_fontColor, layout) << "below 14000 the layout's colour stays";
    squadOf({7000, 7000});
    info->OnInitialUpdate();
    EXPECT_EQ(total->GetText(), u"14000");
    EXPECT_EQ(total->m_fontColor, kAfcStrongSquadColour);
    squadOf({7000, 6999});
    info->OnInitialUpdate();
    EXPECT_EQ(total->GetText(), u"13999");
    EXPECT_EQ(total->m_fontColor, kAfcStrongSquadColour) << "a lower total later keeps the colour";
}

TEST_F(afclobby_Screen, WithoutAClubThePanelKeepsItsLayoutTexts)
{
    // With club id 0 the panel returns before it writes anything. Even the opponent then stays
    // empty rather than reading as none.
    Context().m_afc.id = 0;
    CPane* info = Enter()->GetChildByIndex(CAFCLobbyPane::kInfo);
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kClub), u"");
    EXPECT_EQ(ChildText(info, PAFCLobbyInfo::kOpponent), u"");
}

TEST_F(afclobby_Screen, TheSchedulePopupListsCampThenTheClubsCupMatches)
{
    // Day 2 is the club's away match in group 1, which makes it the current entry and the one the
    // popup opens with.
    SetAfc(true, 0, 1, 2);
    Enter();
    PAFCSchedule* popup = OpenAfcSchedule();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->GetChild<PAFCScheduleList>(PAFCSchedule::kList);
    ASSERT_NE(list, nullptr);
    // The records are copied out of the list, so the checks do not depend on the list's own
    // references.
    std::vector<SScheduleItem> handed;
    for (ZRef<SScheduleItem> const& r : list->Items())
        handed.push_back(*r);
    // Day 1 is left out because the club does not play on it, so the fourth entry has day 2 and
    // not day 1.
    ASSERT_EQ(handed.size(), 4u) << "two camp matches, two cup days of the club";
    EXPECT_EQ(handed[0].day, 0);
    EXPECT_EQ(handed[0].group, -1);
    EXPECT_EQ(handed[0].homeGoals, 2);
    EXPECT_EQ(handed[1].current, 0) << "camp entries are current only in the camp";
    EXPECT_EQ(handed[2].day, 0);
    EXPECT_EQ(handed[2].group, 1) << "the club's group, not the stage";
    EXPECT_EQ(handed[2].round, 0);
    EXPECT_EQ(handed[2].atHome, 1);
    EXPECT_EQ(handed[3].day, 2);
    EXPECT_EQ(handed[3].atHome, 0);
    EXPECT_EQ(handed[3].current, 1);
    for (SScheduleItem const& r : handed) {
        EXPECT_EQ(r.cup, 2);
        EXPECT_EQ(r.afcInSeason, 1);
    }
    CPane* panel = popup->GetChildByIndex(PAFCSchedule::kMatch);
    EXPECT_EQ(ChildText(panel, PScheduleMatch::kHomeName), u"베이징 궈안") << "the current match";
    EXPECT_EQ(ChildText(panel, PScheduleMatch::kAwayName), u"서울 시티");
    // The id path is built by hand: child kList of the popup, then row 0 of the page, which is the
    // first camp match. The match panel has to change from the current match to that row.
    popup->OnChildMouseEnter(CPaneID::Make({PAFCSchedule::kList, 0}).get(), 0);
    EXPECT_EQ(ChildText(panel, PScheduleMatch::kAwayName), u"도쿄 유나이티드") << "the hovered camp entry";
    popup->Close();
    // A camp entry is current in the camp; no cup schedule lists only camp.
    Context().m_afcSchedule.RemoveAll();
    // The camp index is the position in the camp table, so index 1 marks the second of the two
    // entries as current.
    Camp(1);
    std::vector<SScheduleItem> camp = BuildAfcScheduleItems(Context());
    ASSERT_EQ(camp.size(), 2u);
    EXPECT_EQ(camp[1].current, 1);
    EXPECT_EQ(camp[1].afcInSeason, 0);
}

// ---- the special match and the world-tour dialog

#include "client/screens/league/afcpopups.h"
#include "client/screens/rooms/findmatch.h"
#include "client/ui/controls/comboctrl.h"

class afclobby_Popups : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        // The team needs both a name and a special-match record; a team id without the record
        // gives the bare popup checked in the decline test.
        store->m_teams.GetOrAdd(kLegendaryTeam).name = ZXStringW(u"레전드");
        OBSpecialMatch& m = store->m_specialMatches.GetOrAdd(kLegendaryTeam);
        m.players[0] = 61301;
        m.players[1] = 61302;
        m.players[2] = 61303;
        RegisterAfcPopups();
        RegisterMatchSearchDialogs();
    }
    void TearDown() override
    {
        // The openers and the friend list are global. Friends left behind would change the
        // sub-list that a later test fills.
        RegisterDialogOpener("CSpecialMatchPopup", {});
        RegisterDialogOpener("CWorldtourDialog", {});
        FriendStore().Friends().RemoveAll();
        QuestSuite::TearDown();
    }
    // Calls the pane's handler directly, so a button's visibility and place in the layout play no
    // part in these tests.
    void Click(CPane* p, int child) { p->OnChildBtnClicked(CPaneID::Make({child}).get(), 0); }
};

TEST_F(afclobby_Popups, TheSpecialMatchOffersTheLegendaryTeamAndAnswers85)
{
    CSpecialMatchPopup* p = OpenSpecialMatchPopup(kLegendaryTeam);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ChildText(p, CSpecialMatchPopup::kChallenge), u"레전드 팀이 대전을 신청해 왔습니다.");
    EXPECT_NE(ChildText(p, CSpecialMatchPopup::kReward).find(u"유용한 아이템"), std::u16string::npos);
    // The contract check keeps the popup open unless it returns 0 or 4.
    host.contracts = 1;
    Click(p, CSpecialMatchPopup::kAccept);
    EXPECT_EQ(Sent(kAfcSpecialMatchMessage), 0);
    host.contracts = 4;
    Click(p, CSpecialMatchPopup::kAccept);
    // Python: struct.pack('<IB', 111205, 1).hex() == '65b2010001'.
    EXPECT_EQ(LastBody(kAfcSpecialMatchMessage), (std::vector<std::uint8_t> {0x65, 0xB2, 0x01, 0x00, 1}));
}

TEST_F(afclobby_Popups, DeclineAndCloseAskFirst)
{
    CSpecialMatchPopup* p = OpenSpecialMatchPopup(kLegendaryTeam);
    ASSERT_NE(p, nullptr);
    // The answers are given before the click because the question is asked inside the handler. The
    // first answer is no, which must leave the popup open and send nothing.
    host.answers = {false};
    ASSERT_NE(p->CloseButton(), nullptr);
    p->OnChildBtnClicked(CPaneID::Make({kCloseButtonIndex}).get(), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(u"전설의 팀과"), std::u16string::npos);
    EXPECT_EQ(host.kinds[0], 3);
    EXPECT_EQ(Sent(kAfcSpecialMatchMessage), 0) << "no keeps the popup";
    EXPECT_NE(p->GetPaneID(), nullptr);
    host.answers = {true};
    Click(p, CSpecialMatchPopup::kDecline);
    // The four bytes of the team id are those of the accepted challenge; only the last byte
    // changes, from 1 to 0.
    EXPECT_EQ(LastBody(kAfcSpecialMatchMessage), (std::vector<std::uint8_t> {0x65, 0xB2, 0x01, 0x00, 0}));
    // A team without a record shows the bare layout.
    CSpecialMatchPopup* bare = OpenSpecialMatchPopup(61999);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ChildText(bare, CSpecialMatchPopup::kChallenge), u"");
    EXPECT_EQ(ChildText(bare, CSpecialMatchPopup::kReward), u"");
}

TEST_F(afclobby_Popups, TheWorldTourDialogSearchesSingleOrFriendKinds)
{
    struct Case {
        int entry;
        // Entry 0 must give setup 0 and room kind 0, the friend entry 1 setup 5 and room kind 8.
        // Both values are checked after the start button, which is what writes them.
        std::uint8_t setup, roomKind;
    } const cases[] = {{0, 0, 0}, {1, 5, 8}};
    for (Case const& c : cases) {
        CWorldtourDialog* d = OpenWorldtourDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_NE(ChildText(d, CWorldtourDialog::kWelcome).find(u"월드투어에 오신것을"), std::u16string::npos);
        auto* combo = dynamic_cast<CComboCtrl*>(d->GetChildByIndex(CWorldtourDialog::kType));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->Items()[0].text, u"싱글 단판");
        combo->SetCurSel(c.entry, 0);
        Click(d, CWorldtourDialog::kStart);
        EXPECT_EQ(MatchingParams().setup, c.setup) << c.entry;
        EXPECT_EQ(MatchingParams().roomKind, c.roomKind) << c.entry;
        CFindMatchDialog* search = FindOpenFindMatchDialog(nullptr);
        ASSERT_NE(search, nullptr);
        // A second start while one search is open opens none.
        CWorldtourDialog* again = OpenWorldtourDialog();
        // The 99 is a marker. A start that went ahead would write its own setup over it, so its
        // survival shows that the second dialog stopped at the open search.
        MatchingParams().setup = 99;
        Click(again, CWorldtourDialog::kStart);
        EXPECT_EQ(MatchingParams().setup, 99);
        // The search has to be closed here, or the next pass of the loop would be the refused
        // second start.
        search->Close();
    }
}

TEST_F(afclobby_Popups, TheFriendSubListEscapesNamesAndSaysWhenNobodyIsOnline)
{
    CWorldtourDialog* d = OpenWorldtourDialog();
    ASSERT_NE(d, nullptr);
    auto* combo = dynamic_cast<CComboCtrl*>(d->GetChildByIndex(CWorldtourDialog::kType));
    // The list is filled three times, for no friend at all, for one who is offline and for one who
    // is online. Each filling replaces the rows of the one before, so there is one row each time.
    d->FillFriendList();
    ASSERT_EQ(combo->ChildItems().size(), 1u);
    EXPECT_EQ(combo->ChildItems()[0].text, u"친구를 등록해주세요.");
    AddTestFriend(61401, 1, 1, u"", u"오프라인");
    d->FillFriendList();
    ASSERT_EQ(combo->ChildItems().size(), 1u);
    EXPECT_EQ(combo->ChildItems()[0].text, u"접속중인 친구가 없습니다.");
    // A row that only carries a message has the data -1; a friend's row carries the friend's
    // number, as 61402 below.
    EXPECT_EQ(combo->ChildItems()[0].data, -1);
    // The name contains markup on purpose. If it were not escaped, the row would be drawn in red
    // instead of showing the characters.
    AddTestFriend(61402, 1, 1, u"로비", u"<font color='red'>나</font>");
    d->FillFriendList();
    ASSERT_EQ(combo->ChildItems().size(), 1u);
    EXPECT_EQ(combo->ChildItems()[0].text.find(u"<font"), std::u16string::npos) << "the name is shown as typed";
    EXPECT_EQ(combo->ChildItems()[0].data, 61402);
}

TEST_F(afclobby_Popups, TheFriendEntrysChoicesPromptOrGoBack)
{
    CPromptedUserState user;
    user.prompts.typed = u"새친구";
    // Counts only requests that begin with 22 and 0. The size is tested first, so a shorter body
    // is not read past its end.
    auto requests = [&user] {
        int n = 0;
        for (auto const& r : user.requests)
            n += r.size() >= 2 && r[0] == 22 && r[1] == 0;
        return n;
    };
    // The sub-list's first row picked through the combo's own lists.
    auto pickFriendRow = [](CWorldtourDialog* d) {
        auto* combo = dynamic_cast<CComboCtrl*>(d->GetChildByIndex(CWorldtourDialog::kType));
        // Starting from entry 0 makes the previous entry known: a choice that goes back gives 0,
        // one that keeps the friend entry gives 1. The -2 and -3 below mean that a list did not
        // open, and no expectation matches them.
        combo->SetCurSel(0, 0);
        d->FillFriendList();
        // The call toggles, so it is made only when the main list is closed; on an open one it
        // would close it.
        if (!FindMainList(combo, true))
            combo->ToggleDropList();
        CMainList* main = FindMainList(combo, true);
        if (!main)
            return -2;
        // Resting on entry 1 of the main list is what opens the friends' sub-list, so it must come
        // before that list is looked up.
        main->SetHover(1, 1);
        CChildList* friends = FindChildList(combo, true);
        if (!friends)
            return -3;
        friends->SetCurSel(0, 1);
        return combo->GetCurSel();
    };
    CWorldtourDialog* d = OpenWorldtourDialog();
    ASSERT_NE(d, nullptr);
    user.prompts.answers = false;
    EXPECT_EQ(pickFriendRow(d), 1) << "a cancelled prompt keeps the friend entry";
    EXPECT_EQ(requests(), 0);
    user.prompts.answers = true;
    EXPECT_EQ(pickFriendRow(d), 0) << "a sent request goes back to the single match";
    EXPECT_EQ(requests(), 1);
    AddTestFriend(61401, 1, 1, u"", u"오프라인");
    // The prompt would still be answered with yes. The unchanged request count shows that the row
    // saying nobody is online asks no question.
    EXPECT_EQ(pickFriendRow(d), 0) << "nobody online: back to the previous entry";
    EXPECT_EQ(requests(), 1);
}

// ---- the notice panel

#include "client/screens/afc/afcnotices.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/layout_test_support.h"

namespace {

// The match team, its line-up check and a generator that always draws the
// first candidate.
class CAfcNoticeHost : public INoticeHost {
public:
    int ValidateLineup() override { return lineup; }
    std::vector<SNoticePlayer> MatchTeam() override { return team; }
    // A range of 0 gives 0 and avoids a division by zero. Otherwise the fixed draw is cut to the
    // range, so a draw of 5 gives 1 for a range of four and also for a range of two.
    std::uint32_t Random(std::uint32_t range) override { return range ? draw % range : 0; }
    bool IsPCRoomActive() override { return pcRoomActive; }
    bool IsKorea() override { return korea; }
    std::int32_t PCRoomSecondsLeft() override { return secondsLeft; }
    // 1 is the passing result; the tests use negative values for the failures.
    int lineup = 1;
    std::uint32_t draw = 0;
    std::vector<SNoticePlayer> team;
    bool pcRoomActive = false, korea = true;
    std::int32_t secondsLeft = 0;
};

SNoticePlayer Player(std::uint32_t id, std::int16_t slot, int injuries = 0, int fatigue = 0, int warnings = 0)
{
    SNoticePlayer p;
    p.playerId = id;
    p.slotCode = slot;
    p.injuries = injuries;
    p.fatigue = fatigue;
    p.warnings = warnings;
    // The name ends in the last digit of the id, so 61501 becomes player 1 and the expected texts
    // can name him.
    const std::u16string name = u"선수" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
    p.nameWithIcon = ZXStringW(name.c_str());
    return p;
}

std::string Kinds(std::vector<SAfcNoticeItem> const& v)
{
    std::string s;
    // Each kind is closed by a semicolon, which lets one string show both the kinds and their
    // order.
    for (SAfcNoticeItem const& n : v)
        s += std::to_string(n.kind) + ";";
    return s;
}

// One auction record of 218: the 44 bytes and the standard price's 6.
void PutAuction(CSendPacket& p, std::uint32_t bidder, std::int32_t remaining, std::uint32_t player, std::uint8_t grade,
                std::uint32_t bid)
{
    // The widths have to match the record exactly: 8, six times 4, then 1, 2, 4, 1 and 4 make the
    // 44 bytes. The last two writes add the 6 of the standard price.
    p.WriteU64(1);
    p.WriteU32(9);
    p.WriteU32(bidder);
    // The remaining time is signed and travels as its bit pattern, so -5 arrives as -5 again.
    p.WriteU32(static_cast<std::uint32_t>(remaining));
    p.WriteU32(100);
    p.WriteU32(0);
    p.WriteU32(player);
    p.WriteU8(grade);
    p.WriteU16(0);
    p.WriteU32(bid);
    p.WriteU8(0);
    p.WriteU32(0);
    p.WriteU32(500);
    p.WriteU16(100);
}

CSendPacket AuctionList(std::uint8_t kind, std::uint8_t hasList, std::uint32_t count)
{
    CSendPacket p(kAfcAuctionReply);
    p.WriteU8(kind);
    p.WriteU8(hasList);
    p.WriteU32(0);
    p.WriteU32(0);
    PutString(p, u"");
    // Without a list the body ends after the text. The count is written as given and not compared
    // with the records that follow, which lets a test claim far more than it appends.
    if (hasList)
        p.WriteU32(count);
    return p;
}

// The entry's reset gives both sides new instances (one left from a room
// goes), and the season's club is the team the league context names by its
// serial, with the season's squad and tactic block: the own team record's
// serial (0 before the server names it) plays no part.
TEST_F(afclobby_Screen, TheEntrysResetMakesNewSidesAndTheClubPlaysAsTheLeaguesTeam)
{
    CGameContext* gc = CGameContext::GetInstance();
    gc->SetLocalUsn(1001);
    // A value from an earlier room is planted on side 1, so the 0 found after the entry can only
    // come from the reset.
    gc->SideTeam(1).TeamId = 4242; // the last room's opponent
    CMyInfo::GetInstance()->m_teamRecord.profile.SetU32(0, 0);
    // The serial 7001 is set in the league context while the own team record holds 0. Finding 7001
    // on the user afterwards shows which of the two was used.
    Context().m_teamBlock.SetU32(COBLeagueContext::kCsnAt, 7001);
    Context().m_afc.tactics.formationId = 7;
    Context().m_afcSquad.RemoveAll();
    // Two ids that appear nowhere else in this test, so finding both on side 0 proves that the
    // season's squad was taken.
    for (std::uint32_t id : {61501u, 61502u}) {
        OBMMPlayer p;
        p.playerId = id;
        Context().m_afcSquad.AddTail(p);
    }
    ASSERT_NE(Enter(), nullptr);
    EXPECT_EQ(gc->SideTeam(1).TeamId, 0) << "side 1 is a new, empty instance";
    EXPECT_EQ(gc->SideTeam(1).Players.GetCount(), 0);
    USERINFO const* me = gc->FindMyUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->csn, 7001u);
    SUserTeamRecord const* club = gc->FindTeamRecord(7001);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(club->players.GetCount(), 2);
    EXPECT_EQ(club->tacticSets[0].formationId, 7u);
    INSTANTTEAM& side = gc->SideTeam(0);
    EXPECT_EQ(side.TeamId, kClub);
    EXPECT_TRUE(side.Players.Lookup(61501) && side.Players.Lookup(61502)) << "the season's squad plays";
    // Users and the local number live in the shared game context and would otherwise reach the
    // next test.
    gc->RemoveAllUsers();
    gc->SetLocalUsn(0);
}

} // namespace

class afclobby_Notices : public afclobby_Screen {
protected:
    void SetUp() override
    {
        afclobby_Screen::SetUp();
        SetNoticeHost(&notices);
        // The limiter remembers its last request beyond one test. Without the reset a test that
        // begins within the interval would see no auction request at all.
        ResetAfcAuctionLimiter();
        // The notices need a match team: with an empty one the builder returns no notice, whatever
        // the season holds.
        notices.team = {Player(61501, 0), Player(61502, 1)};
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        SetNoticeHost(nullptr);
        ResetAfcAuctionLimiter();
        afclobby_Screen::TearDown();
    }
    // The notice panel of the lobby entered on the sample layouts, in the
    // group stage's third day.
    PAFCLobbyNotice* DrawnPanel()
    {
        region.reset();
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
        // The season is set before the entry because the panel takes its title then; a later
        // refresh of the notices does not change it.
        SetAfc(true, 0, 1, 2);
        CAFCLobbyPane* lobby = Enter();
        return lobby ? dynamic_cast<PAFCLobbyNotice*>(lobby->GetChildByIndex(CAFCLobbyPane::kNotice)) : nullptr;
    }
    CAfcNoticeHost notices;
};

TEST_F(afclobby_Notices, EachLineupFailureGetsItsNoticeAndTheInjuredTheirs)
{
    SetAfc(true, 0, 1, 2);
    struct Case {
        int lineup;
        // The passing list is 13 and 12, and a failure puts its own notice between them. The
        // result -6 has no notice and gives the same list as a passing check.
        char const* kinds;
    } const cases[] = {{1, "13;12;"}, {-1, "13;2;12;"}, {-2, "13;3;12;"}, {-3, "13;5;12;"}, {-4, "13;6;12;"},
                       {-5, "13;4;12;"}, {-6, "13;12;"}};
    for (Case const& c : cases) {
        notices.lineup = c.lineup;
        EXPECT_EQ(Kinds(BuildAfcNotices(Context(), false)), c.kinds) << c.lineup;
    }
    // An injured starter (slot 3) and a tired bench player (slot 33): the
    // injury notice lists the first; a starter failure records only him.
    notices.team = {Player(61501, 3, 2), Player(61502, 33, 0, 85)};
    notices.lineup = -5;
    std::vector<SAfcNoticeItem> v = BuildAfcNotices(Context(), true);
    // The argument true adds the kinds 0 and 1 at the front, which moves the failure notice to
    // index 3 and the injury notice to index 4. Without it the failure notice stands at index 1,
    // as in the next case.
    EXPECT_EQ(Kinds(v), "0;1;13;4;7;12;");
    ASSERT_EQ(v[3].notPlayable.size(), 1u);
    EXPECT_EQ(v[3].notPlayable[0].playerId, 61501u);
    EXPECT_EQ(AfcNoticeText(v[3], Context(), {}, {}),
              u"<font color='red'>다음 경기를 진행할 수 없습니다!!</font>\n\n<font color='blue'>선수1 (부상)</font>\n");
    EXPECT_EQ(v[4].playerIds.GetCount(), 1);
    // A no-goalkeeper failure carries its entries as empty lines.
    notices.lineup = -3;
    v = BuildAfcNotices(Context(), false);
    ASSERT_EQ(v[1].kind, 5);
    EXPECT_EQ(AfcNoticeText(v[1], Context(), {}, {}),
              u"<font color='red'>다음 경기를 진행할 수 없습니다!!</font>\n\n<font color='blue'></font>\n"
              u"<font color='blue'></font>\n");
    // The season over: the new season only while free data 196 allows it.
    SetAfc(true, 4, 0, 1);
    notices.lineup = 1;
    EXPECT_EQ(Kinds(BuildAfcNotices(Context(), false)).find("14;"), std::string::npos);
    SetFreeData(kAfcNewSeasonFreeData, 1, 0);
    // A backward search from position 0 can only match at the start, so this asks for 14 to be the
    // first notice and not merely present.
    EXPECT_EQ(Kinds(BuildAfcNotices(Context(), false)).rfind("14;", 0), 0u);
    // The generator's draw decides the order.
    notices.draw = 1;
    // Each drawn notice leaves the candidates. From 14, 7 and 12 index 1 takes 7, from 14 and 12
    // it takes 12, and with one left 1 % 1 is 0 and takes 14.
    EXPECT_EQ(Kinds(BuildAfcNotices(Context(), false)), "7;12;14;");
    // Without the match team nothing is listed.
    notices.team.clear();
    EXPECT_TRUE(BuildAfcNotices(Context(), true).empty());
}

TEST_F(afclobby_Notices, AuctionResultsListTheFinishedOnesOnly)
{
    // Both texts start with a marker. A reply that is refused must leave them alone, and a list of
    // sales must not touch the bids.
    std::u16string bids = u"earlier", sales = u"earlier";
    {
        CSendPacket none = AuctionList(kAfcMySales, 0, 0);
        CInPacket in = Incoming(none);
        EXPECT_FALSE(ReadAfcAuctionResults(in, 1001, bids, sales));
        CSendPacket other = AuctionList(3, 1, 0);
        CInPacket o = Incoming(other);
        EXPECT_FALSE(ReadAfcAuctionResults(o, 1001, bids, sales));
        EXPECT_EQ(sales, u"earlier");
    }
    // The three records cover the cases by remaining time and bidder: 0 and -5 both count as
    // ended, 3600 does not, and bidder 0 means that nobody bought. The grade is stored from 0, so
    // the 2 in the first record shows as +3.
    CSendPacket s = AuctionList(kAfcMySales, 1, 3);
    PutAuction(s, 0, 0, 1001, 2, 0);        // ended unsold
    PutAuction(s, 77, -5, 1002, 0, 12500);  // sold
    PutAuction(s, 77, 3600, 1003, 0, 9000); // still running
    CInPacket in = Incoming(s);
    ASSERT_TRUE(ReadAfcAuctionResults(in, 1001, bids, sales));
    // Python: format(12500, ',') == '12,500'.
    EXPECT_NE(sales.find(u"+3  "), std::u16string::npos);
    EXPECT_NE(sales.find(u"<font color='red'>유찰</font>  <font color='red'>0 LP</font>\n"), std::u16string::npos);
    EXPECT_NE(sales.find(u"<font color='green'>낙찰</font>  <font color='red'>12,500 LP</font>\n"), std::u16string::npos);
    EXPECT_EQ(sales.find(u"9,000"), std::u16string::npos) << "a running auction is not listed";
    EXPECT_EQ(bids, u"earlier");
    CSendPacket b = AuctionList(kAfcMyBids, 1, 2);
    // The reader is told that the user is 1001. The first record names that number as the bidder
    // and is won, the second names 77 and is lost.
    PutAuction(b, 1001, 0, 1001, 0, 1500);
    PutAuction(b, 77, 0, 1002, 0, 2000);
    CInPacket bin = Incoming(b);
    ASSERT_TRUE(ReadAfcAuctionResults(bin, 1001, bids, sales));
    EXPECT_NE(bids.find(u"<font color='green'>낙찰자</font>  <font color='red'>1,500 LP</font>"), std::u16string::npos);
    EXPECT_NE(bids.find(u"<font color='red'>비낙찰자</font>  <font color='red'>2,000 LP</font>"), std::u16string::npos);
    // A count past the body is refused before anything is read.
    CSendPacket big = AuctionList(kAfcMyBids, 1, 100000);
    PutAuction(big, 1001, 0, 1001, 0, 1500);
    CInPacket bad = Incoming(big);
    EXPECT_THROW(ReadAfcAuctionResults(bad, 1001, bids, sales), ZException);
}

TEST_F(afclobby_Notices, TheAuctionListsAreAskedOnceIn300Seconds)
{
    host.ms = 1000000;
    Enter();
    EXPECT_EQ(Sent(kAfcAuctionRequest), 2);
    EXPECT_EQ(LastBody(kAfcAuctionRequest), (std::vector<std::uint8_t> {7, 0}));
    // This is one millisecond short of the 300 seconds. The refused entry must not restart the
    // interval, since the next one comes only a millisecond later and is expected to send again.
    host.ms += 299999;
    Enter();
    EXPECT_EQ(Sent(kAfcAuctionRequest), 0);
    host.ms += 1;
    Enter();
    EXPECT_EQ(Sent(kAfcAuctionRequest), 2);
}

TEST_F(afclobby_Notices, ThePanelListsTheNoticesAndTheRowsActions)
{
    SetAfc(true, 0, 1, 2);
    CAFCLobbyPane* lobby = Enter();
    ASSERT_NE(lobby, nullptr);
    auto* panel = dynamic_cast<PAFCLobbyNotice*>(lobby->GetChildByIndex(CAFCLobbyPane::kNotice));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ChildText(panel, PAFCLobbyNotice::kTitle), u"AFC 챔피언스리그 B조 3일");
    auto* list = panel->GetChild<PAFCNoticeList>(PAFCLobbyNotice::kList);
    ASSERT_NE(list, nullptr);
    // The two are the next match, kind 13, and kind 12; the first row is selected without a click.
    ASSERT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(list->Current().kind, 13) << "row 0 selected";
    // The next-match notice's text names the opponent.
    EXPECT_NE(ChildText(panel, PAFCLobbyNotice::kText).find(u"베이징 궈안"), std::u16string::npos);
    // The same row pane is used to the end of the test. Refreshing the notices gives it new data,
    // so its button does something else after each refresh.
    CPane* row = list->GetChildByIndex(0);
    connection.sent.clear();
    row->OnChildBtnClicked(CPaneID::Make({PAFCNoticeListItem::kAction}).get(), 0);
    // The row's button sends the same body as the lobby's own action button for group 1 on day 2.
    EXPECT_EQ(LastBody(kAfcStartMessage), (std::vector<std::uint8_t> {2, 0, 0, 0, 1, 0, 2}));
    // 218 refreshes the list and keeps the sale text for the card notice.
    CSendPacket s = AuctionList(kAfcMySales, 1, 1);
    PutAuction(s, 0, 0, 1001, 0, 0);
    CInPacket in = Incoming(s);
    // The panel takes what it needs from the reply and still answers 0.
    EXPECT_EQ(panel->OnPacket(kAfcAuctionReply, in), 0);
    EXPECT_NE(panel->SaleResults().find(u"유찰"), std::u16string::npos);
    // The season over with a new season allowed: its row sends 162.
    SetAfc(true, 4, 0, 1);
    SetFreeData(kAfcNewSeasonFreeData, 1, 0);
    panel->RefreshNotices();
    ASSERT_EQ(list->Current().kind, 14);
    EXPECT_EQ(ChildText(panel, PAFCLobbyNotice::kTitle), u"AFC 챔피언스리그 B조 3일") << "the title is the entry's";
    row->OnChildBtnClicked(CPaneID::Make({PAFCNoticeListItem::kAction}).get(), 0);
    EXPECT_EQ(LastBody(kAfcNewSeasonMessage), (std::vector<std::uint8_t> {1}));
    // The row itself waits for the answer to the request, not the lobby or the panel.
    EXPECT_TRUE(row->IsAwaiting(kAfcGroupSelectMessage));
    // A PC-room welcome row has no action button.
    host.pcRoom = true;
    panel->RefreshNotices();
    ASSERT_EQ(list->Current().kind, 0);
    EXPECT_FALSE(row->GetChildByIndex(PAFCNoticeListItem::kAction)->IsVisible());
}

TEST_F(afclobby_Notices, TheTextsDrawTheirTipsAndThePcRoomTimeShowsInKoreaOnly)
{
    SetAfc(true, 0, 1, 2);
    // The next match draws among its row's first four tips, the new season
    // among its first two: a draw of 5 gives the second of each.
    notices.draw = 5;
    // Both 5 % 4 and 5 % 2 are 1, the index of the second tip in each row.
    const std::u16string next = AfcNoticeText(SAfcNoticeItem(13), Context(), {}, {});
    EXPECT_NE(next.find(u"베이징 궈안"), std::u16string::npos);
    const std::u16string secondTip = std::u16string(NoticeTipText(13, 1).c_str()) + u"\n\n";
    // The tip and its two line breaks have to be the very end of the text, so the comparison is
    // made on the tail.
    EXPECT_EQ(next.substr(next.size() - secondTip.size()), secondTip);
    EXPECT_NE(next.find(u"AFC 챔피언스리그 카드"), std::u16string::npos);
    const std::u16string season = AfcNoticeText(SAfcNoticeItem(14), Context(), {}, {});
    EXPECT_NE(season.find(u"<font color='red'> 3일</font>마다"), std::u16string::npos) << "row 14's second tip";
    // The PC-room welcome: nothing while the benefits do not apply, the
    // time left only in nation 0.
    SAfcNoticeItem welcome(0);
    EXPECT_EQ(AfcNoticeText(welcome, Context(), {}, {}), u"");
    notices.pcRoomActive = true;
    // The time left is 2 hours, 5 minutes and 9 seconds. The expected line ends with the minutes,
    // so the seconds are dropped.
    notices.secondsLeft = 2 * 3600 + 5 * 60 + 9;
    const std::u16string korea = AfcNoticeText(welcome, Context(), {}, {});
    EXPECT_EQ(korea.rfind(u"\n\n\n<img>common\\pc1.tga</img>", 0), 0u);
    EXPECT_NE(korea.find(u"<font color='orange'>접속시간에 따라서"), std::u16string::npos);
    const std::u16string timeLine = std::u16string(44, u' ') + u"2시간 5분 남음";
    EXPECT_EQ(korea.substr(korea.size() - timeLine.size()), timeLine);
    // Outside Korea the welcome loses only the line with the time left; that line's wording is
    // what the search looks for.
    notices.korea = false;
    EXPECT_EQ(AfcNoticeText(welcome, Context(), {}, {}).find(u"남음"), std::u16string::npos);
}

TEST_F(afclobby_Notices, TheScrollControlsShowOnlyForMoreThanTenLines)
{
    SetAfc(true, 0, 1, 2);
    auto* panel = dynamic_cast<PAFCLobbyNotice*>(Enter()->GetChildByIndex(CAFCLobbyPane::kNotice));
    ASSERT_NE(panel, nullptr);
    auto* text = panel->GetChild<CTxtCtrl>(PAFCLobbyNotice::kText);
    ASSERT_NE(text, nullptr);
    // Ten and eleven lines stand on either side of the limit: ten must still hide the controls and
    // eleven must show them.
    for (int lines : {10, 11}) {
        std::u16string t;
        for (int i = 0; i < lines; ++i)
            t += u"줄\n";
        // Takes off the last line break, which would otherwise open one more line and shift both
        // cases by one.
        t.pop_back();
        text->SetText(t, 1);
        // The visibility follows the line count only when the panel updates, so the new text alone
        // changes nothing yet.
        panel->OnUpdate();
        ASSERT_EQ(static_cast<int>(text->Lines().size()), lines);
        for (int c : {PAFCLobbyNotice::kUp, PAFCLobbyNotice::kDown, PAFCLobbyNotice::kThumb})
            EXPECT_EQ(panel->GetChildByIndex(c)->IsVisible(), lines > 10) << lines << " lines, child " << c;
    }
    EXPECT_NE(panel->GetChild<PPrevNext>(PAFCLobbyNotice::kPager), nullptr) << "the list's page control";
}

// As drawn: the notice panel's frame holds its title, its rows and the
// selected notice's text, whose lines step at least a glyph's height.
TEST_F(afclobby_Notices, ThePanelsFrameHoldsTheNoticeTextWhoseLinesStandApart)
{
    PAFCLobbyNotice* panel = DrawnPanel();
    ASSERT_NE(panel, nullptr);
    const PANERECT frame = FramedExtentWithin(panel);
    for (int child : {PAFCLobbyNotice::kTitle, PAFCLobbyNotice::kText})
        EXPECT_TRUE(Holds(frame, panel->GetChildByIndex(child)->GetRect())) << "child " << child;
    auto* list = panel->GetChild<PAFCNoticeList>(PAFCLobbyNotice::kList);
    ASSERT_NE(list, nullptr);
    for (int r = 0; r < PAFCNoticeList::kRows; ++r) {
        CPane* row = list->GetChildByIndex(r);
        ASSERT_NE(row, nullptr);
        // A row's rectangle is measured from the list's corner. Adding the list's position gives
        // it in the panel's terms, in which the frame and the text are measured as well.
        const PANERECT inList = row->GetRect(), at = list->GetRect();
        const PANERECT inPanel {at.left + inList.left, at.top + inList.top, at.left + inList.right, at.top + inList.bottom};
        EXPECT_TRUE(Holds(frame, inPanel)) << "row " << r;
        EXPECT_TRUE(Apart(inPanel, panel->GetChildByIndex(PAFCLobbyNotice::kText)->GetRect())) << "row " << r;
    }
    auto* text = panel->GetChild<CTxtCtrl>(PAFCLobbyNotice::kText);
    ASSERT_NE(text, nullptr);
    ASSERT_GE(text->Lines().size(), 2u) << "the notice and the next match";
    // The glyph height has to be positive for the comparison below to mean anything; a line step
    // smaller than it would let the lines overlap.
    const int glyphs = GlyphRowHeight(text);
    ASSERT_GT(glyphs, 0);
    EXPECT_GE(text->m_lineHeight, glyphs);
    EXPECT_FALSE(text->IsCut());
}

// On the sample layouts a click on a row's title selects the row and
// shows its notice; the text is written black (the notices' own colours
// are dark grey, green and blue) on the panel's light field.
TEST_F(afclobby_Notices, AClickOnARowsTitleShowsItsNoticeOnTheLightField)
{
    PAFCLobbyNotice* panel = DrawnPanel();
    ASSERT_NE(panel, nullptr);
    auto* list = panel->GetChild<PAFCNoticeList>(PAFCLobbyNotice::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 2);
    ASSERT_EQ(list->Current().kind, 13);
    const std::u16string next = ChildText(panel, PAFCLobbyNotice::kText);
    EXPECT_NE(next.find(u"베이징 궈안"), std::u16string::npos) << "the next opponent";
    auto* title = list->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(PAFCNoticeListItem::kTitle);
    ASSERT_NE(title, nullptr);
    SInputEvent press;
    // The point lies near the button's upper left corner. The press and the release both use it,
    // since a click needs the two on the same button.
    press.x = 10;
    press.y = 8;
    title->OnLButtonDown(press);
    title->OnLButtonUp(press);
    EXPECT_EQ(list->Current().kind, 12) << "the clicked row";
    EXPECT_NE(ChildText(panel, PAFCLobbyNotice::kText), next);
    EXPECT_EQ(ChildText(panel, PAFCLobbyNotice::kText).rfind(AfcNoticeKindTitle(12), 0), 0u);
    auto* text = panel->GetChild<CTxtCtrl>(PAFCLobbyNotice::kText);
    ASSERT_NE(text, nullptr);
    // The mask drops the top byte and compares the three colour bytes only.
    EXPECT_EQ(text->m_fontColor & 0xFFFFFFu, 0u) << "black";
    // The panel's picture (a 24-bit BMP, rows from the bottom) under the
    // text: light enough for dark grey.
    std::ifstream in(TestSourceDir() / "data/sample/img/sample/afclobby_notice.bmp", std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file header takes 14 bytes and the info header 40, so a file has to be longer than 54 to
    // hold a pixel.
    ASSERT_GT(bmp.size(), 54u);
    auto word = [&](std::size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
    // Width and height stand at offsets 18 and 22. Each row is padded to a multiple of four bytes:
    // 5 pixels take 15 bytes and are stored in 16.
    const int width = word(18), height = word(22), stride = (width * 3 + 3) & ~3;
    ASSERT_EQ(bmp[28], 24);
    const PANERECT at = text->GetRect();
    // Two opposite corners of the text's area, two pixels inside, stand for the whole field.
    for (auto [x, y] : {std::pair {at.left + 2, at.top + 2}, std::pair {at.right - 2, at.bottom - 2}}) {
        // The number at offset 10 is where the pixels begin. The rows are stored from the bottom,
        // so y counts back from the last one: y = 0 is row height - 1.
        const std::size_t p = static_cast<std::size_t>(word(10) + (height - 1 - y) * stride + x * 3);
        ASSERT_LT(p + 2, bmp.size());
        // The three colour bytes must add up to more than 576, an average above 192 each.
        EXPECT_GT(bmp[p] + bmp[p + 1] + bmp[p + 2], 3 * 0xC0) << x << "," << y;
    }
}

// As drawn: the question card's frame holds its instruction, its country
// choice and both buttons, none over another.
TEST_F(afclobby_Popups, TheQuestionCardsFrameHoldsItsControlsApart)
{
    region.reset();
    region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(true));
    PAFCCard* card = OpenAfcCard();
    ASSERT_NE(card, nullptr);
    const PANERECT frame = FramedExtentWithin(card);
    // The loop below compares each control with the other three, so every pair is checked in both
    // directions.
    const int controls[] = {PAFCCard::kOk, PAFCCard::kCancel, PAFCCard::kCountry, PAFCCard::kText};
    for (int child : controls) {
        ASSERT_NE(card->GetChildByIndex(child), nullptr) << "child " << child;
        EXPECT_TRUE(Holds(frame, card->GetChildByIndex(child)->GetRect())) << "child " << child;
        for (int other : controls)
            if (other != child)
                EXPECT_TRUE(Apart(card->GetChildByIndex(child)->GetRect(), card->GetChildByIndex(other)->GetRect()))
                    << child << " over " << other;
    }
    card->Close();
}

TEST_F(afclobby_Popups, TheQuestionCardSends186AndStaysOpenOnARefusal)
{
    store->m_aAFCCountry.RemoveAll();
    // 167 is added before 155 so that a combo sorted by id would show the countries the wrong way
    // round.
    for (std::int16_t id : {167, 155})
        store->m_aAFCCountry.Add(id);
    store->m_countries.GetOrAdd(167).name = ZXStringW(u"대한민국");
    store->m_countries.GetOrAdd(155).name = ZXStringW(u"일본");
    PAFCCard* card = OpenAfcCard();
    ASSERT_NE(card, nullptr);
    auto* combo = dynamic_cast<CComboCtrl*>(card->GetChildByIndex(PAFCCard::kCountry));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Items().size(), 2u);
    EXPECT_EQ(combo->Items()[0].text, u"대한민국") << "the static data's order";
    EXPECT_EQ(combo->GetCurSel(), 0);
    combo->SetCurSel(1, 0);
    Click(card, PAFCCard::kOk);
    // The second click comes while the card already waits for the reply. It must send again, so
    // waiting does not lock the button.
    Click(card, PAFCCard::kOk);
    EXPECT_EQ(Sent(kAfcCardMessage), 2) << "each OK sends";
    // Python: struct.pack('<BI', 7, 155).hex() == '079b000000'.
    EXPECT_EQ(LastBody(kAfcCardMessage), (std::vector<std::uint8_t> {7, 0x9B, 0, 0, 0}));
    EXPECT_TRUE(card->IsAwaiting(kAfcCardReply));
    CSendPacket refused(kAfcCardReply);
    // A first byte of 0 marks the refusal, and the text after it is shown to the user. The reply
    // counts as handled although the card stays open.
    refused.WriteU8(0);
    PutString(refused, u"카드를 열 수 없습니다.");
    CInPacket in = Incoming(refused);
    EXPECT_EQ(card->OnPacket(kAfcCardReply, in), 1);
    EXPECT_EQ(host.boxes.back(), u"카드를 열 수 없습니다.");
    EXPECT_NE(card->GetPaneID(), nullptr) << "the popup stays for another choice";
    Click(card, PAFCCard::kCancel);
}
