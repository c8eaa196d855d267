// The World Cup PVP lobby on the sample layouts: the stage rules, the
// entries and their blocking, the rankings and the top-rank search, the
// team selections' bands, costs, pages and guards, the result dialog.
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/shop/repurchase.h"
#include "client/data/managers/shop.h"
#include "client/ui/panes/screenservices.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcupteamsel.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

#include "client/screens/worldcup/worldcup_test_support.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Calls the parent's button handler directly with the id built from the index path, so a test
// needs no mouse input. A longer path names a nested button: {2, 5} is child 5 of child 2.
void Click(CPane* p, std::initializer_list<int> path) { p->OnChildBtnClicked(CPaneID::Make(path).get(), 0); }

// A national team whose one player carries the whole stat total.
void AddTeam(COBPermanentData& store, std::int32_t id, char16_t const* name, std::int16_t stat)
{
    OBTeam& team = store.m_teams.GetOrAdd(id);
    team.name = ZXStringW(name);
    // The player's id comes from the last five digits of the team's: team 1001386 gives 900000 +
    // 1386 = 901386. Two teams that agree in those digits would share one player record.
    const std::int32_t player = 900000 + id % 100000;
    OBPlayer& p = store.m_players.GetOrAdd(player);
    // Attributes and position are filed under the team id, so a player can carry a different block
    // for another team.
    OBPlayerVarAttrAndPosition& b = p.blocks.GetOrAdd(id);
    // Every attribute is zeroed so that bonusPoints alone makes up the stat total, and a team
    // added with 8000 reads back as exactly 8000.
    for (std::int16_t& a : b.block.attr)
        a = 0;
    b.block.bonusPoints = stat;
    b.position = 5;
    team.squad.Add(player);
}

} // namespace

// ---- stage rules, pure
TEST(worldcuppvp_Rules, StageRuleA)
{
    // Without a team the stage leaves 0 only when an entry is both pending and in the game
    // context. With a team it is 2, and the same pair of conditions raises it to 3.
    struct Case {
        std::uint32_t team;
        bool pending, inEntry;
        int stage;
    } const cases[] = {
        {0, false, false, 0}, {0, false, true, 0}, {0, true, false, 0}, {0, true, true, 1},
        {9, false, true, 2},  {9, true, false, 2}, {9, true, true, 3},
    };
    for (Case const& c : cases)
        EXPECT_EQ(WorldCupPreliminaryStage(c.team, c.pending, c.inEntry), c.stage) << c.team << c.pending << c.inEntry;
}

TEST(worldcuppvp_Rules, MultiplierBandsAndCosts)
{
    // The bands' multiplier and grade; the texts are what Python's
    // '%2.1f' % multiplier and '%g' % (grade * 0.5) print, asked of Python.
    struct Case {
        // The stats sit on both sides of the band edges: 13999 and 14000 part 1.5 from 1.3, and
        // 16999 and 17000 part 1.3 from 1.0. The last pair keeps grade 10, so multiplier and grade
        // are shown to change independently.
        int stat;
        double multiplier;
        int grade;
    } const cases[] = {{8000, 1.5, 1},   {13999, 1.5, 6},  {14000, 1.3, 7},
                       {15750, 1.3, 9}, {16999, 1.3, 10}, {17000, 1.0, 10}};
    // The script prints two lines per case, the multiplier and then half the grade. The case
    // {15750, 1.3, 9} yields "1.3" followed by "4.5".
    std::string program = "for m, g in [";
    for (Case const& c : cases)
        program += "(" + std::to_string(c.multiplier) + "," + std::to_string(c.grade) + "),";
    program += "]:\n    print('%2.1f' % m)\n    print('%g' % (g * 0.5))\n";
    // Starts at a failing value, so a run that does not report its status cannot pass the check
    // below.
    int status = -1;
    const std::vector<std::string> lines = PythonOutputLines(program, &status);
    ASSERT_EQ(status, 0);
    // This has to stop the test rather than only note a failure, because the loop below indexes
    // lines without a bounds check. Six cases need twelve lines.
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    std::size_t at = 0;
    for (Case const& c : cases) {
        EXPECT_FLOAT_EQ(WorldCupStatMultiplier(c.stat), static_cast<float>(c.multiplier)) << c.stat;
        EXPECT_EQ(WorldCupPreliminaryGrade(c.stat), c.grade) << c.stat;
        // The index advances here and once more for the grade, in the order the script printed
        // them. Swapping the two checks would compare a multiplier with a grade.
        EXPECT_EQ(LobbyFormat(u"%2.1f", static_cast<double>(WorldCupStatMultiplier(c.stat))), platform::Utf8ToUtf16(lines[at++]))
            << c.stat;
        EXPECT_EQ(LobbyFormat(u"%g", WorldCupPreliminaryGrade(c.stat) * 0.5), platform::Utf8ToUtf16(lines[at++])) << c.stat;
    }
}

TEST(worldcuppvp_Rules, RoundNames)
{
    // Rounds count from 1. The number 5 lies beyond the last named round and gives an empty string
    // instead of failing, which the result dialog's text after the final depends on.
    EXPECT_EQ(WorldCupRoundName(1), u"16강");
    EXPECT_EQ(WorldCupRoundName(3), u"준결승");
    EXPECT_EQ(WorldCupRoundName(5), u"");
}

TEST(worldcuppvp_Rules, PrepareWorldCupEntryAndStartOptions)
{
    CGameContext gc;
    gc.SetLocalUsn(77);
    // The local user has to exist before the entry is prepared, since the team attribute and base
    // team are read back from FindMyUser().
    gc.AddUser(77).slot = 0;
    EXPECT_FALSE(gc.HasStartOptions());
    gc.PrepareWorldCupEntry(1001386, 1);
    EXPECT_EQ(gc.FindMyUser()->teamAttribute, 'N');
    EXPECT_EQ(gc.FindMyUser()->baseTeamId, 1001386);
    EXPECT_TRUE(gc.InWorldCupEntry(1));
    EXPECT_FALSE(gc.InWorldCupEntry(2));
    EXPECT_TRUE(gc.HasStartOptions());
    // The prepared entry makes HasStartOptions true through this flag. Clearing it lets the
    // options below be judged on their own.
    gc.roomFlagB = 0;
    EXPECT_FALSE(gc.HasStartOptions());
    // One option is set at a time and cleared again, so a hit cannot come from an earlier index.
    // Options 1, 2, 4 and 5 count as start options, while 0 and 3 do not.
    for (int i = 0; i < 6; ++i) {
        gc.tournamentOptions[i] = 1;
        EXPECT_EQ(gc.HasStartOptions(), i == 1 || i == 2 || i == 4 || i == 5) << i;
        gc.tournamentOptions[i] = 0;
    }
    // With the flag and the six options at zero, a non-zero fellowship index is enough by itself.
    gc.fellowshipIndex = 7;
    EXPECT_TRUE(gc.HasStartOptions());
}

// ---- screens on the sample layouts
class worldcuppvp_Screens : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // What the lobby's main bar and guard reach of the modes, as the
        // program installs it.
        InstallModeHooks();
        store = MakeEmptyStaticData();
        // The pending state, the reward status and the rankings are process-wide. They are copied
        // here and put back in TearDown, so one test's entry or ticket count does not reach the
        // next.
        pvp = WorldCupPvpState();
        status = CWorldCupRewardInfo::GetInstance()->m_status;
        ranks = CWorldCupInfo::GetInstance()->m_userRanks;
        CWorldCupPVPHistories::GetInstance()->m_list.RemoveAll();
        CGameContext* gc = CGameContext::GetInstance();
        gc->Reset();
        host.stars = 40;
        RegisterWorldCupScreens();
        RegisterWorldCupPvpScreens();
    }
    void TearDown() override
    {
        WorldCupPvpState() = pvp;
        CWorldCupRewardInfo::GetInstance()->m_status = status;
        CWorldCupInfo::GetInstance()->m_userRanks = ranks;
        CWorldCupPVPHistories::GetInstance()->m_list.RemoveAll();
        CGameContext::GetInstance()->Reset();
        WorldCupModeFlags() = {};
        // The static data goes after the shared state has been restored and before the base suite
        // takes down what it set up, the reverse of SetUp.
        store.reset();
        LobbySuite::TearDown();
    }
    void SetRanking(int n)
    {
        // Entry i has rank i + 1 and 5000 - 300 * i points. Entry 1 has a name with markup, entry
        // 2 one of 20 letters, and the rest share a name, so a search for that name in 12 entries
        // finds 10.
        ZArray<SWorldCupUserRank>& r = CWorldCupInfo::GetInstance()->m_userRanks;
        r.RemoveAll();
        for (int i = 0; i < n; ++i) {
            SWorldCupUserRank e;
            e.a = 54100 + i;
            e.b = 5000 - 300 * i;
            e.c = static_cast<std::int16_t>(i + 1);
            e.name = ZXStringW(i == 1 ? u"<font color='red'>김</font>" : i == 2 ? u"ABCDEFGHIJKLMNOPQRST" : u"박감독");
            r.Add(e);
        }
    }
    CWorldCupPVPLobbyPane* OpenLobby()
    {
        return dynamic_cast<CWorldCupPVPLobbyPane*>(SwitchToMainScreen(EMainScreen::WorldCupPVPLobby));
    }
    CInPacket Message(WORD id, std::vector<std::uint8_t> const& body = {})
    {
        // The body is written as an outgoing packet and turned into an incoming one. An empty body
        // skips WriteBytes, as an empty vector's data() may be null; such packets serve as the
        // short or bodiless messages.
        CSendPacket p(id);
        if (!body.empty())
            p.WriteBytes(body.data(), body.size());
        return Incoming(p);
    }
    // Adds the 32 participants: stat 8000 upwards; the first has no record.
    void AddParticipants(bool skipFirst)
    {
        // Participant i gets the stat 8000 + 300 * i, so the last of 32 has 17300, which still
        // fits the 16-bit field. All the stats differ, which gives a sort by stat one definite
        // order.
        std::vector<std::int32_t> ids = WorldCupTeamSelIds(kWorldCupParticipants);
        for (std::size_t i = skipFirst ? 1 : 0; i < ids.size(); ++i)
            AddTeam(*store, ids[i], u"대표팀", static_cast<std::int16_t>(8000 + 300 * i));
    }

    std::unique_ptr<COBPermanentData> store;
    // Must stay declared before teams: members are constructed in declaration order, and teams is
    // built from this string's c_str().
    std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    SWorldCupPvpState pvp;
    CWorldCupRewardInfo::SStatus status;
    ZArray<SWorldCupUserRank> ranks;
};

TEST_F(worldcuppvp_Screens, EntrySends168AndHidesTheUltimatePanelWithoutItsFeature)
{
    // Team record, preliminary team and tournament kind are in place before the lobby opens,
    // because its entry prepares the game context from them and the panel picks its stage then.
    AddTeam(*store, 1001386, u"대표팀", 9000);
    CWorldCupUserManager().SetPreliminaryTeam(1001386);
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    CWorldCupPVPLobbyPane* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Sent(kWorldCupPvpLobbyRequest), 1);
    EXPECT_TRUE(WorldCupModeFlags().inWorldCupMode);
    EXPECT_FALSE(lobby->GetChildByIndex(CWorldCupPVPLobbyPane::kUltimate)->IsVisible());
    EXPECT_TRUE(CGameContext::GetInstance()->InWorldCupEntry(1)) << "the entry prepared with the kind";
    auto* normal = lobby->GetChild<PWorldCupPVPMatchNormal>(CWorldCupPVPLobbyPane::kNormal);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->Stage(), 2) << "a team, nothing pending";
    EXPECT_EQ(ChildText(normal->GetChildByIndex(2), 4), u"현재 대표팀 팀으로 16강 경기를 진행 중입니다.");
    EXPECT_EQ(normal->GetChildByIndex(2)->GetChildByIndex(4)->GetPaneName(), u"대표팀");
    auto* high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
    EXPECT_FALSE(high->GetChildByIndex(PWorldCupPVPMatchHigh::kApply)->IsVisible());
    host.features[kUltimateMatchFeature] = 1;
    // Going to another main screen and back makes the lobby enter again, with the feature now on.
    // The pointer is fetched anew, since the earlier one belongs to the screen that was left.
    SwitchToMainScreen(EMainScreen::WorldCupLobby);
    lobby = OpenLobby();
    EXPECT_TRUE(lobby->GetChildByIndex(CWorldCupPVPLobbyPane::kUltimate)->IsVisible());
    EXPECT_EQ(Sent(kWorldCupPvpLobbyRequest), 2) << "on every entry";
    EXPECT_EQ(lobby->OnAppEvent2049(0), 1);
}

TEST_F(worldcuppvp_Screens, StageRuleBAndTheMessagesThePanelsConsume)
{
    CWorldCupPVPLobbyPane* lobby = OpenLobby();
    auto* normal = lobby->GetChild<PWorldCupPVPMatchNormal>(CWorldCupPVPLobbyPane::kNormal);
    auto* high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
    EXPECT_EQ(normal->Stage(), 0);
    // Changing the shared flag does not redraw the panel by itself. The 196 that follows makes it
    // work out its stage again, although it returns 0 and leaves the message to others.
    WorldCupEntryPending() = true;
    CInPacket m196 = Message(kWorldCupPvpMatchMessage, {0});
    EXPECT_EQ(normal->OnPacket(kWorldCupPvpMatchMessage, m196), 0) << "196 left for other panes";
    EXPECT_EQ(normal->Stage(), 1) << "rule B does not ask the game context";
    CWorldCupUserManager().SetPreliminaryTeam(1001386);
    // The team was changed behind the panel's back, so it has to be told. A team together with the
    // pending entry gives stage 3.
    normal->OnStateChanged();
    EXPECT_EQ(normal->Stage(), 3);
    // A found room ends the wait: the pending flag falls and the stage goes from 3 to 2, as the
    // team remains.
    CInPacket m46 = Message(kWorldCupPvpRoomFoundMessage);
    EXPECT_EQ(normal->OnPacket(kWorldCupPvpRoomFoundMessage, m46), 1);
    EXPECT_EQ(normal->Stage(), 2);
    CInPacket m46b = Message(kWorldCupPvpRoomFoundMessage);
    EXPECT_EQ(high->OnPacket(kWorldCupPvpRoomFoundMessage, m46b), 1);
    for (WORD id : {kWorldCupPvpInviteMessage, kWorldCupPvpInviteAcceptedMessage}) {
        CInPacket m = Message(id, {1, 0, 0, 0, 0});
        EXPECT_EQ(high->OnPacket(id, m), 0) << id;
    }
    // 197 resets the run.
    OBWorldCupPVPHistory h;
    // A history entry is added first, so that the zero count after the 197 shows a reset and not a
    // list that was empty anyway.
    CWorldCupPVPHistories::GetInstance()->m_list.AddTail(h);
    CInPacket m197 = Message(kWorldCupPvpRestartReply, {1});
    EXPECT_EQ(normal->OnPacket(kWorldCupPvpRestartReply, m197), 0);
    EXPECT_EQ(CWorldCupUserManager().PreliminaryTeam(), 0u);
    EXPECT_EQ(CWorldCupPVPHistories::GetInstance()->m_list.GetCount(), 0);
    EXPECT_EQ(normal->Stage(), 0);
    EXPECT_TRUE(CGameContext::GetInstance()->InWorldCupEntry(1));
    // The reply lacks the byte that the handler reads. The call must return 0 and not let the read
    // error out to the caller.
    CInPacket shortReply = Message(kWorldCupPvpRestartReply);
    EXPECT_EQ(normal->OnPacket(kWorldCupPvpRestartReply, shortReply), 0) << "a short 197 is dropped";
}

TEST_F(worldcuppvp_Screens, ThePreliminaryEntryAndItsGuards)
{
    CWorldCupPVPLobbyPane* lobby = OpenLobby();
    auto* normal = lobby->GetChild<PWorldCupPVPMatchNormal>(CWorldCupPVPLobbyPane::kNormal);
    // Cleared first to show that even the refused attempt with team 0, which sends nothing, sets
    // the guard.
    WorldCupTournamentStartGuard() = false;
    normal->ApplyPreliminary(0, 0);
    EXPECT_TRUE(WorldCupTournamentStartGuard()) << "set on every attempt";
    EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 0);
    normal->ApplyPreliminary(0x01020304, 2);
    ASSERT_EQ(Sent(kWorldCupPrelimEntryMessage), 1);
    // Byte 0 is 0 for an entry, against 1 for a withdrawal. The team follows in little-endian
    // order, so 0x01020304 reads 4, 3, 2, 1, and comes again from byte 10. The last two bytes hold
    // the second argument, 2, as a 16-bit value.
    const std::vector<std::uint8_t> body = LastBody(kWorldCupPrelimEntryMessage);
    ASSERT_EQ(body.size(), 16u);
    EXPECT_EQ(body[0], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin() + 1, body.begin() + 5), (std::vector<std::uint8_t> {4, 3, 2, 1}));
    EXPECT_EQ(body[5], 1);
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin() + 10, body.end()), (std::vector<std::uint8_t> {4, 3, 2, 1, 2, 0}));
    EXPECT_TRUE(WorldCupEntryPending());
    EXPECT_TRUE(CGameContext::GetInstance()->InWorldCupEntry(1));
    // The repeated attempt is stopped by the pending flag: the count of sent entries stays at 1
    // and a message box tells the user.
    normal->ApplyPreliminary(0x01020304, 2);
    EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 1) << "already pending";
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"이미 예선 토너먼트 경기에 참가 신청 하였습니다.");
    // A preliminary entry pending blocks the final panel with notice kind 0;
    // its result 6 withdraws the preliminary entry.
    auto* high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
    // The step is queued before the click, because the click opens a modal notice and does not
    // return until that notice is answered. The queued step runs inside the notice's loop.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind(), 0);
        d->OnChildBtnClicked(CPaneID::Make({6}).get(), 0);
    });
    Click(high, {PWorldCupPVPMatchHigh::kApply});
    EXPECT_FALSE(WorldCupEntryPending());
    // The withdrawal uses the same message as the entry, but with a body of two bytes.
    EXPECT_EQ(LastBody(kWorldCupPrelimEntryMessage), (std::vector<std::uint8_t> {1, 1}));
    // And the reverse: a final entry blocks the preliminary buttons.
    high->ApplyFinal(77);
    ASSERT_EQ(Sent(kWorldCupFinalEntryMessage), 1);
    EXPECT_EQ(LastBody(kWorldCupFinalEntryMessage).size(), 13u);
    // This time the notice is closed with 7 where 6 would withdraw, so the final entry has to
    // survive and the click must end there.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind(), 0);
        d->OnChildBtnClicked(CPaneID::Make({7}).get(), 0);
    });
    Click(normal, {0, 4});
    EXPECT_TRUE(WorldCupEntryPending()) << "closed: still pending";
    EXPECT_EQ(loop.script.size(), 0u) << "the team selection never opened";
}

TEST_F(worldcuppvp_Screens, TheNextRoundsNoticeClosedOffersTheRepurchaseAndCancelReturnsToStageTwo)
{
    CWorldCupUserManager().SetPreliminaryTeam(1001386);
    CWorldCupPVPLobbyPane* lobby = OpenLobby();
    auto* normal = lobby->GetChild<PWorldCupPVPMatchNormal>(CWorldCupPVPLobbyPane::kNormal);
    ASSERT_EQ(normal->Stage(), 2);
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind(), 3);
        d->Close();
    });
    // The services object lives on this test's stack, so it has to be unset again before the test
    // returns. The popup's item is put into the shop before the click that offers it.
    CLobbyScreenServices services;
    SetScreenServices(&services);
    OBItemInfo star;
    star.key = star.itemCode = static_cast<std::int32_t>(kWorldCupStarPointItem);
    star.name = ZXStringW(u"스타포인트");
    CShop::GetInstance()->AddItemInfo(star);
    // The first index is the stage's own panel: child 2 shows at stage 2, and child 5 is a button
    // in it. Closing the notice gives -1, which leads to the repurchase offer and not to an entry.
    Click(normal, {2, 5});
    EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 0) << "-1: no entry";
    EXPECT_EQ(normal->Stage(), 2);
    // The repurchase popup offers the star-point item.
    PRepurchase* offer = TopRepurchasePopup();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(ChildText(offer, PRepurchase::kMessage),
              u"스타포인트가 부족하여 해당팀을 고를 수 없습니다.\n 구매 하시려면 구매 버튼을 눌러주세요.");
    ASSERT_EQ(offer->List()->ItemCount(), 1);
    EXPECT_EQ(offer->List()->Items()[0]->GetItemCode(), kWorldCupStarPointItem);
    offer->Close();
    SetScreenServices(nullptr);
    // The same click, now confirmed: the entry goes out and the panel moves from stage 2 to stage
    // 3.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        d->OnChildBtnClicked(CPaneID::Make({kInviteResultConfirm}).get(), 0);
    });
    Click(normal, {2, 5});
    EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 1);
    EXPECT_EQ(normal->Stage(), 3);
    // The pending entry's guard comes first: its notice withdraws the entry
    // and the panel follows.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind(), 0);
        d->OnChildBtnClicked(CPaneID::Make({kInviteResultCancelEntry}).get(), 0);
    });
    Click(normal, {3, 7});
    EXPECT_EQ(normal->Stage(), 2);
    EXPECT_FALSE(WorldCupEntryPending());
    EXPECT_EQ(LastBody(kWorldCupPrelimEntryMessage), (std::vector<std::uint8_t> {1, 1}));
}

TEST_F(worldcuppvp_Screens, TheFinalPanelAnnouncesAndChecksTheTicket)
{
    CWorldCupPVPLobbyPane* lobby = OpenLobby();
    auto* high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
    EXPECT_NE(ChildText(high, PWorldCupPVPMatchHigh::kOpening).find(u"추후 오픈 예정"), std::u16string::npos);
    // 99 is just short of the price of one ticket, so the button must bring up the notice and not
    // the team selection.
    CWorldCupRewardInfo::GetInstance()->m_status.values[3] = 99;
    Click(high, {PWorldCupPVPMatchHigh::kApply});
    auto* msg = main->GetNthDescendant<PWorldCupPVPResultMsgDlg>(0, false);
    ASSERT_NE(msg, nullptr) << "below one ticket: the ticket notice";
    EXPECT_FALSE(msg->GetChildByIndex(PWorldCupPVPResultMsgDlg::kVictory)->IsVisible());
    EXPECT_TRUE(msg->GetChildByIndex(PWorldCupPVPResultMsgDlg::kTicket)->IsVisible());
    Click(msg, {PWorldCupPVPResultMsgDlg::kOk});
    // The first argument is the round won. The first text names round 3, the semifinal, and the
    // second names round 4, the final, as the place to go on from.
    ZRef<PWorldCupPVPResultMsgDlg> won = new PWorldCupPVPResultMsgDlg(3, 1);
    ASSERT_TRUE(won->Create());
    EXPECT_NE(ChildText(won.get(), 1).find(u"준결승"), std::u16string::npos);
    EXPECT_NE(ChildText(won.get(), 2).find(u"하셔도 결승 부터"), std::u16string::npos);
    // After round 4 the next one would be 5, whose name is empty. Nothing stands between the two
    // spaces of the sentence, and the test pins that wording.
    ZRef<PWorldCupPVPResultMsgDlg> last = new PWorldCupPVPResultMsgDlg(4, 1);
    ASSERT_TRUE(last->Create());
    EXPECT_NE(ChildText(last.get(), 2).find(u"하셔도  부터"), std::u16string::npos);
}

TEST_F(worldcuppvp_Screens, TheRankingsShowTheBestFiveEscapedAndTheDialogSearches)
{
    {
        SetRanking(0);
        CWorldCupPVPLobbyPane* lobby = OpenLobby();
        auto* rank = lobby->GetChild<PWorldCupPVPLobbyRank>(CWorldCupPVPLobbyPane::kRank);
        EXPECT_FALSE(rank->GetChildByIndex(PWorldCupPVPLobbyRank::kTopRank)->IsVisible()) << "an empty ranking";
        SwitchToMainScreen(EMainScreen::WorldCupLobby);
    }
    struct Case {
        int entries, shown;
    } const cases[] = {{3, 3}, {12, 5}};
    for (Case const& c : cases) {
        SetRanking(c.entries);
        // The reference keeps the pane alive while the test still reads its rows. The switch at
        // the end of each turn makes the next OpenLobby read the ranking set for it.
        ZRef<CWorldCupPVPLobbyPane> lobby = OpenLobby();
        auto* rank = lobby->GetChild<PWorldCupPVPLobbyRank>(CWorldCupPVPLobbyPane::kRank);
        auto* rows = rank->GetChild<PWorldCupPVPRankList>(PWorldCupPVPLobbyRank::kList);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->ItemCount(), c.shown) << c.entries;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(rows->GetChildByIndex(r)->IsVisible(), r < c.shown) << c.entries << " row " << r;
        EXPECT_EQ(ChildText(rows->GetChildByIndex(0), 0), u"1 위");
        // The first 15 characters of the name are taken as plain text, so the tag is cut in the
        // middle and drawn as letters. Cutting after escaping could split an escape sequence.
        EXPECT_EQ(ChildText(rows->GetChildByIndex(1), 1), u"<font color='re") << "shown literally, cut to 15";
        EXPECT_EQ(rows->Items()[2]->rank.name.GetLength(), 15) << "20 characters cut to 15";
        SwitchToMainScreen(EMainScreen::WorldCupLobby);
    }
    SetRanking(12);
    CWorldCupTopRankDlg* d = OpenWorldCupTopRankDialog();
    ASSERT_NE(d, nullptr);
    auto* list = d->GetChild<PWorldCupTopRankList>(CWorldCupTopRankDlg::kList);
    EXPECT_EQ(list->ItemCount(), 12);
    // The dialog cuts names to 14 characters, where the lobby's panel allows 15.
    EXPECT_EQ(list->Items()[2]->rank.name.GetLength(), 14);
    EXPECT_EQ(ChildText(d->GetChildByIndex(CWorldCupTopRankDlg::kPager), 2), u"1/2");
    auto* box = dynamic_cast<CEditCtrl*>(d->GetChildByIndex(CWorldCupTopRankDlg::kSearchBox));
    ASSERT_NE(box, nullptr);
    box->SetText(u"박감독", 0);
    Click(d, {CWorldCupTopRankDlg::kSearch});
    // Twelve entries less the two with special names.
    EXPECT_EQ(list->ItemCount(), 10);
    box->SetText(u"없는이름", 0);
    Click(d, {CWorldCupTopRankDlg::kSearch});
    EXPECT_EQ(list->ItemCount(), 0) << "no match empties the list";
    box->SetText(u"", 0);
    Click(d, {CWorldCupTopRankDlg::kSearch});
    EXPECT_EQ(list->ItemCount(), 12) << "an empty search fills whole";
    Click(d, {CWorldCupTopRankDlg::kClose});
}

TEST_F(worldcuppvp_Screens, TheTeamSelectionPagesTheParticipantsAndSkipsTeamsWithoutRecords)
{
    AddParticipants(false);
    ZRef<CWorldCupPVPNormalTeamSelDlg> d = new CWorldCupPVPNormalTeamSelDlg();
    ASSERT_TRUE(d->Create());
    PWorldCupPVPNormalTeamSelList* list = d->TeamList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemCount(), 32);
    EXPECT_EQ(list->GetPageCount(), 3);
    EXPECT_EQ(ChildText(d->GetChildByIndex(CWorldCupPVPNormalTeamSelDlg::kPager), 2), u"1/3");
    // Two steps from the first page lead to the last. It starts at index 26 after two pages of 13,
    // so its first row shows 8000 + 300 * 26 = 15800 and only six of its rows are filled.
    list->NextPage();
    list->NextPage();
    int shown = 0;
    for (int r = 0; r < kWorldCupTeamSelRows; ++r)
        shown += list->GetChildByIndex(r)->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 6) << "13, 13 and 6";
    EXPECT_EQ(ChildText(list->GetChildByIndex(0), 3), LobbyFormat(u"%d", 8000 + 300 * 26));
    EXPECT_EQ(list->GetChildByIndex(0)->GetChildByIndex(2)->GetPaneName(), ChildText(list->GetChildByIndex(0), 2))
        << "the name is also the text control's name";
    EXPECT_FALSE(ChildText(list->GetChildByIndex(0), 2).empty());
    // Sorting by stat twice reverses the order.
    Click(d.get(), {8});
    // The team on top after the first sort must stand at index 31 after the second. This holds
    // exactly because no two stats are equal.
    const std::uint32_t top = list->Items()[0]->teamId;
    Click(d.get(), {8});
    EXPECT_EQ(list->Items()[31]->teamId, top);
    d->Close();

    // The old data is released before its successor is made, and the second dialog is built only
    // after that, so it reads the store in which the first participant has no record.
    store.reset();
    store = MakeEmptyStaticData();
    AddParticipants(true);
    ZRef<CWorldCupPVPHighTeamSelDlg> h = new CWorldCupPVPHighTeamSelDlg();
    ASSERT_TRUE(h->Create());
    EXPECT_EQ(h->TeamList()->ItemCount(), 31) << "the team without a record is skipped";
    EXPECT_EQ(ChildText(h.get(), 14), u"결선 토너먼트");
    h->Close();
}

TEST_F(worldcuppvp_Screens, ConfirmNeedsAValidRowAndTheDeclinedPreliminaryOffersTheRepurchase)
{
    AddParticipants(false);
    // A row without a country is highlighted but never taken.
    ZRef<CWorldCupPVPNormalTeamSelDlg> d = new CWorldCupPVPNormalTeamSelDlg();
    ASSERT_TRUE(d->Create());
    auto* list = d->TeamList();
    // The row carries a team id but no country. It can be highlighted, yet the confirm button has
    // to treat it as no choice, leave the selected team at 0 and show the message box.
    ZRef<SWorldCupTeamNormalSelData> none = new SWorldCupTeamNormalSelData();
    none->teamId = 5;
    list->Items().RemoveAll();
    list->Items().Add(none);
    list->RefreshItems(1);
    list->SelectItem(0, 1, 0);
    Click(d.get(), {CWorldCupPVPNormalTeamSelDlg::kConfirm});
    EXPECT_EQ(d->SelectedTeam(), 0u);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"예선 토너먼트에 참가 할 팀을 선택 해 주세요.");
    d->Close();

    int result = 0;
    loop.Then([&] {
        auto* dlg = main->GetNthDescendant<CWorldCupPVPNormalTeamSelDlg>(0, false);
        ASSERT_NE(dlg, nullptr);
        dlg->TeamList()->SelectItem(0, 1, 0);
        // Queued inside the outer step, just ahead of the confirm click, because that click opens
        // the second modal dialog and returns only when it has been answered.
        loop.Then([&] {
            auto* n = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->Kind(), 3);
            n->Close();
        });
        dlg->OnChildBtnClicked(CPaneID::Make({CWorldCupPVPNormalTeamSelDlg::kConfirm}).get(), 0);
    });
    result = RunWorldCupPVPNormalTeamSelDialog();
    // -1 means that a team was chosen and the notice then declined, which leads to the repurchase
    // offer. Leaving the selection itself gives 0, and a confirmed choice gives the team id.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(CGameContext::GetInstance()->pvpTournamentKind, 1) << "set before the confirmation";
    loop.Then([&] {
        auto* dlg = main->GetNthDescendant<CWorldCupPVPNormalTeamSelDlg>(0, false);
        ASSERT_NE(dlg, nullptr);
        dlg->OnChildBtnClicked(CPaneID::Make({CWorldCupPVPNormalTeamSelDlg::kCancel}).get(), 0);
    });
    EXPECT_EQ(RunWorldCupPVPNormalTeamSelDialog(), 0) << "the preliminary cancel";
    loop.Then([&] {
        auto* dlg = main->GetNthDescendant<CWorldCupPVPHighTeamSelDlg>(0, false);
        ASSERT_NE(dlg, nullptr);
        // Row 1 is the second participant, so the returned id can be compared with index 1 of the
        // participant list.
        dlg->TeamList()->SelectItem(1, 1, 0);
        loop.Then([&] {
            auto* n = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
            ASSERT_NE(n, nullptr);
            n->OnChildBtnClicked(CPaneID::Make({kInviteResultConfirm}).get(), 0);
        });
        dlg->OnChildBtnClicked(CPaneID::Make({CWorldCupPVPHighTeamSelDlg::kConfirm}).get(), 0);
    });
    const int team = RunWorldCupPVPHighTeamSelDialog();
    EXPECT_EQ(team, WorldCupTeamSelIds(kWorldCupParticipants)[1]);
    EXPECT_EQ(CGameContext::GetInstance()->pvpTournamentKind, 2);
}

TEST_F(worldcuppvp_Screens, TheMainBarsSearchButtonOpensThePvpMenuWhileAnEntryWaits)
{
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_NE(bar, nullptr);
    bar->UpdateAll();
    EXPECT_FALSE(bar->GetChildByIndex(kBarSearch)->IsVisible());
    // The handler is called although the button is hidden, so the menu's absence shows that the
    // handler itself checks for a pending entry.
    Click(bar, {kBarSearch});
    EXPECT_EQ(main->GetNthDescendant<PWorldCupPVPMenu>(0, false), nullptr) << "nothing pending: no menu";
    WorldCupEntryPending() = true;
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    bar->UpdateAll();
    EXPECT_TRUE(bar->GetChildByIndex(kBarSearch)->IsVisible());
    // The notice entry keeps the menu open behind the notice (something was
    // pending); the lobby entry switches and closes it.
    loop.Then([&] {
        // This step runs in the menu's own modal loop. The menu's first entry opens a notice on
        // top, so a second step has to be waiting before that entry is clicked.
        auto* menu = main->GetNthDescendant<PWorldCupPVPMenu>(0, false);
        ASSERT_NE(menu, nullptr);
        loop.Then([&] {
            auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Kind(), 4);
            d->OnChildBtnClicked(CPaneID::Make({kInviteResultCancelEntry}).get(), 0);
        });
        Click(menu, {PWorldCupPVPMenu::kList, 0});
        EXPECT_FALSE(WorldCupEntryPending());
        EXPECT_TRUE(menu->IsVisible()) << "it returned 0: the menu stays";
        // The second entry switches the main screen, which ends the menu and lets the outer click
        // on the bar return.
        Click(menu, {PWorldCupPVPMenu::kList, 1});
    });
    Click(bar, {kBarSearch});
    EXPECT_EQ(LastBody(kWorldCupPrelimEntryMessage), (std::vector<std::uint8_t> {1, 1}));
    CPane* root = CPaneMan::PublishedRoot();
    EXPECT_NE(dynamic_cast<CWorldCupPVPLobbyPane*>(GetMainScreen(root)), nullptr);
}
