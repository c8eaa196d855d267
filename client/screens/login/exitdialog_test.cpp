// The exit dialog on its sample layout: what each main screen is offered,
// the Korean and Japanese button rows, the PC-room countdown, quit, team
// selection, log-out (with a modal box open) and leaving a battle; and the
// copy of the screen into a pane.
#include "client/screens/login/exitdialog.h"

#include "client/screens/login/accountpane.h"
#include "client/data/managers/leaguesource.h"
#include "client/core/app/services.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/screens/login/option_test_support.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the exit dialog's decisions without quitting, changing channel or reaching a server. A
// recording host stands in for the program: tests set its plain fields to describe the situation,
// call ShowExitDialog, click a button and read back what the host was asked to do. The fixture
// installs that host together with a recording connection and one pane that plays whichever main
// screen a test needs. Where the real behaviour matters, a test calls a plain IExitDialogHost or
// lets the log-out through to the base class. The last test reads pixels back from a real device.
class CRecordingExitHost : public IExitDialogHost {
public:
    int Nation() override { return nation; }
    // Comparing against null fields is guarded, so a null screen does not count as a match when no
    // such screen was set.
    bool IsTeamSelectScreen(CPane* s) override { return s && s == teamSelect; }
    bool IsWaitingRoom(CPane* s) override { return s && s == waitingRoom; }
    bool IsSpecialRoom() override { return specialRoom; }
    bool IsBattleScreen(CPane* s) override { return s && s == battle; }
    bool InSuperTournament() override { return superTournament; }
    bool IsPvpInvitePending() override { return pvpPending; }
    // Really clears the flag, so a test can tell an answered invitation from one left waiting.
    void ClearPvpInvite() override { pvpPending = false; }
    int RunPvpInviteDialog() override { return pvpAnswer; }
    void SendPvpInviteAnswer() override { ++pvpAnswers; }
    int CheckPendingInvites(int kind) override
    {
        // Records the kind asked for; the answer comes from the test, and 0 makes the dialog stay
        // open.
        pendingChecks.push_back(kind);
        return pendingAllows;
    }
    bool IsPCRoom() override { return pcRoom; }
    int PlayedMinutes() override { return minutes; }
    SYSTEMTIME LocalTime() override { return now; }
    bool ShowBox(std::u16string const& text, int kind) override
    {
        boxes.push_back({text, kind});
        // A test sets this answer to play the user's yes or no.
        return boxAnswer;
    }
    void Quit() override { ++quits; }
    void ReturnToTeamSelect(CPane* main) override { returns.push_back(main); }
    void LogOut() override
    {
        ++logOuts;
        // The call is counted in any case; only with realLogOut set does the program's own log-out
        // run, named by class so that it does not come back to this override.
        if (realLogOut)
            IExitDialogHost::LogOut();
    }
    void LeaveBattle(CPane* s) override { leaves.push_back(s); }

    int nation = 0;
    // All null by default, so no special screen matches and ShowExitDialog takes its lobby branch.
    CPane *teamSelect = nullptr, *waitingRoom = nullptr, *battle = nullptr;
    bool specialRoom = false, superTournament = false, pvpPending = false, pcRoom = false, boxAnswer = true;
    bool realLogOut = false;
    // The defaults let things pass: no invitation answer, no pending event that keeps the user
    // here.
    int pvpAnswer = -1, pendingAllows = 1, minutes = 0;
    // Lies outside both default event windows, so tests that do not care about dates get the plain
    // question.
    SYSTEMTIME now {2011, 3, 0, 1, 12, 0, 0, 0};
    int pvpAnswers = 0;
    std::vector<int> pendingChecks;
    std::vector<std::pair<std::u16string, int>> boxes;
    int quits = 0, logOuts = 0;
    std::vector<CPane*> returns, leaves;
};

// Builds a root pane with one lobby-sized screen under it. ShowExitDialog gets that screen as its
// argument, and GetMainScreen finds the same one when a handler looks for it.
class exit_Dialog : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // The host and the connection are fixture members installed by pointer, so TearDown has to
        // take both out again before they are destroyed.
        SetExitDialogHost(&host);
        SetClientConnectionForTesting(&connection);
        screen = new CPartedPane();
        ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 708}, 0, -1, 0));
    }
    void TearDown() override
    {
        SetModalLoop({});
        // Let go of the screen before the pane singletons are deleted, so that the fixture holds
        // no pane beyond them.
        screen = nullptr;
        DeletePaneSingletons();
        SetClientConnectionForTesting(nullptr);
        SetExitDialogHost(nullptr);
        region.reset();
    }
    // Looks the dialog up on each call and gives null when none is open, which is how the tests
    // see that it closed.
    CExitDialog* Dialog() { return FindPane<CExitDialog>(pm->GetRoot(), false); }
    CPane* Button(int child) { return Dialog()->GetChildByIndex(child); }
    static void Click(CPane* pane, int child)
    {
        // Calls the handler directly with a one-step id, without any mouse input, so a hidden
        // button could be clicked as well.
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CRecordingExitHost host;
    CAllMessagesConnection connection;
    ZRef<CPartedPane> screen;
};

TEST_F(exit_Dialog, KoreaAndJapanAskAtTeamSelectionWithAPlainBox)
{
    host.teamSelect = screen.get();
    for (int nation : {0, 3}) {
        for (bool ok : {false, true}) {
            host.nation = nation;
            // Reset for each of the four rounds, since the counts below are exact.
            host.boxes.clear();
            host.quits = 0;
            host.boxAnswer = ok;
            ShowExitDialog(screen.get());
            EXPECT_EQ(Dialog(), nullptr) << nation;
            ASSERT_EQ(host.boxes.size(), 1u) << nation;
            EXPECT_EQ(host.boxes[0], std::make_pair(std::u16string(u"게임을 종료하시겠습니까?"), 3)) << nation;
            EXPECT_EQ(host.quits, ok ? 1 : 0) << nation;
        }
    }
    // Any nation other than 0 and 3 gets the real dialog at team selection.
    host.nation = 4;
    ShowExitDialog(screen.get());
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->FromTeamSelect());
}

TEST_F(exit_Dialog, TheMainScreenDecidesTheFlags)
{
    // Each case gives the host's answers first and then the three flags expected; the team-select
    // flag is false in every one.
    struct Case {
        char const* name;
        bool waiting, special, battle, pvp;
        bool fromLobby, inBattle, pvpPending;
    } const cases[] = {
        {"special waiting room", true, true, false, false, false, false, false},
        {"plain waiting room", true, false, false, false, true, false, false},
        {"battle", false, false, true, false, false, true, false},
        {"pvp invitation", false, false, false, true, false, false, true},
        {"lobby", false, false, false, false, true, false, false},
    };
    for (Case const& c : cases) {
        // The one screen plays each role in turn; a null role never matches.
        host.waitingRoom = c.waiting ? screen.get() : nullptr;
        host.specialRoom = c.special;
        host.battle = c.battle ? screen.get() : nullptr;
        host.pvpPending = c.pvp;
        ShowExitDialog(screen.get());
        ASSERT_NE(Dialog(), nullptr) << c.name;
        EXPECT_EQ(Dialog()->FromLobby(), c.fromLobby) << c.name;
        EXPECT_FALSE(Dialog()->FromTeamSelect()) << c.name;
        EXPECT_EQ(Dialog()->InBattle(), c.inBattle) << c.name;
        EXPECT_EQ(Dialog()->PvpInvitePending(), c.pvpPending) << c.name;
        // Closed so that the next round's lookup finds the new dialog and not this one.
        Dialog()->Close();
    }
}

TEST_F(exit_Dialog, ButtonRowsByEditionAndPlace)
{
    struct Place {
        // The button's left edge and visibility once the dialog is open. Positions the code leaves
        // alone are the sample layout's, such as 188 for team selection and 272 for log-out in the
        // first case.
        int x;
        bool shown;
    };
    struct Case {
        char const* name;
        int nation;
        bool teamSelect, battle;
        Place quit, cancel, team, leave, logOut;
    } const cases[] = {
        {"Korea in a battle", 0, false, true, {23, false}, {97, true}, {188, false}, {174, true}, {272, false}},
        {"Japan in the lobby", 3, false, false, {65, true}, {133, true}, {201, true}, {65, false}, {272, false}},
        {"elsewhere at team selection", 4, true, false, {65, true}, {133, true}, {201, false}, {65, false}, {201, true}},
        // Elsewhere from the lobby the layout's places stay.
        {"elsewhere in the lobby", 5, false, false, {20, true}, {104, true}, {188, true}, {20, false}, {272, true}},
    };
    // In the first case quit ends up at 23 but hidden: the row moves it, then the battle flag
    // decides that leave-battle takes its place. In the third, log-out stands at 201 on the spot
    // of the hidden team button.
    for (Case const& c : cases) {
        host.nation = c.nation;
        host.battle = c.battle ? screen.get() : nullptr;
        host.teamSelect = c.teamSelect ? screen.get() : nullptr;
        ShowExitDialog(screen.get());
        ASSERT_NE(Dialog(), nullptr) << c.name;
        const std::pair<int, Place> places[] = {{kExitQuit, c.quit},
                                                {kExitCancel, c.cancel},
                                                {kExitTeamSelect, c.team},
                                                {kExitLeaveBattle, c.leave},
                                                {kExitLogOut, c.logOut}};
        for (auto const& [child, p] : places) {
            EXPECT_EQ(Button(child)->GetRect().left, p.x) << c.name << " " << child;
            EXPECT_EQ(Button(child)->IsVisible(), p.shown) << c.name << " " << child;
        }
        Dialog()->Close();
    }
}

TEST_F(exit_Dialog, TheKoreanPcRoomCountdownAndItsSummerEvent)
{
    const std::u16string plain = u"게임을 종료하시겠습니까?";
    // The font tags of the source text are missing here because the text control hands back the
    // text without its markup.
    const std::u16string countdown =
        u"누리아가 드리는 전용구장 응모권지급까지 35분 남았습니다.\n(단, 하루에 100개 이상 받을 수 없습니다.)\n\n게임을 "
        u"종료하시겠습니까?";
    const std::u16string summer = u"게임을 종료하시겠습니까?\n\n전용구장 여름방학 이벤트\n100분 접속 시 캡슐코인 100% 지급!!";
    struct Case {
        char const* name;
        int nation;
        bool pcRoom;
        SYSTEMTIME now;
        // A reference to one of the strings above, which therefore have to be declared before the
        // table and outlive it.
        std::u16string const& text;
    } const cases[] = {
        {"first window, 22 o'clock", 0, true, {2010, 7, 0, 10, 22, 30, 0, 0}, countdown},
        {"no countdown at 23 o'clock", 0, true, {2010, 7, 0, 10, 23, 5, 0, 0}, plain},
        {"the second window wins", 0, true, {2010, 7, 0, 25, 10, 0, 0, 0}, summer},
        {"no PC room", 0, false, {2010, 7, 0, 10, 22, 0, 0, 0}, plain},
        {"after the windows", 0, true, {2010, 9, 0, 1, 0, 0, 0, 0}, plain},
        {"Japan has no events", 3, true, {2010, 7, 0, 10, 22, 0, 0, 0}, plain},
    };
    host.minutes = 85; // 60 - 85 % 60 = 35
    // 10 July lies only in the first window and 25 July in both, where the later check wins. In
    // the 23 o'clock case the date is inside the first window, but the hour rules the countdown
    // out.
    for (Case const& c : cases) {
        host.nation = c.nation;
        host.pcRoom = c.pcRoom;
        host.now = c.now;
        ShowExitDialog(screen.get());
        ASSERT_NE(Dialog(), nullptr) << c.name;
        EXPECT_EQ(Dialog()->QuestionText(), c.text) << c.name;
        Dialog()->Close();
    }
}

TEST_F(exit_Dialog, QuitSendsMessage10)
{
    ShowExitDialog(screen.get());
    // The recording host only counts the quit, so the connection has seen no message before the
    // direct call below.
    Click(Dialog(), kExitQuit);
    EXPECT_EQ(host.quits, 1);
    // The program's quit: message 10 with u8 1.
    IExitDialogHost program;
    program.Quit();
    // Exactly one message proves that the dialog's own quit above went to the recording host and
    // not to the connection.
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, kQuitNoticeMessage);
    EXPECT_EQ(connection.sent[0].fields, std::vector<std::uint8_t> {1});
}

TEST_F(exit_Dialog, TeamSelectionFromTheLobbyAndItsRefusals)
{
    ShowExitDialog(screen.get());
    Click(Dialog(), kExitTeamSelect);
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_EQ(host.returns.size(), 1u);
    // The handler passes on the main screen it looked up before closing, not the dialog itself.
    EXPECT_EQ(host.returns[0], screen.get());
    // The button asks about pending events with kind 6 before anything else happens.
    EXPECT_EQ(host.pendingChecks, std::vector<int> {6});

    // A pending invitation keeps the user here: nothing happens.
    host.pendingAllows = 0;
    ShowExitDialog(screen.get());
    Click(Dialog(), kExitTeamSelect);
    // Unlike the other refusals, this one leaves the dialog open, so the test closes it by hand.
    EXPECT_NE(Dialog(), nullptr);
    Dialog()->Close();
    host.pendingAllows = 1;

    host.superTournament = true;
    ShowExitDialog(screen.get());
    Click(Dialog(), kExitTeamSelect);
    // A count of 1 also shows that neither the channel move nor the pending case before it raised
    // a box.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, u"슈퍼 토너먼트 중에는 팀선택이 불가능 합니다.");
    EXPECT_EQ(Dialog(), nullptr);
    host.superTournament = false;

    // Not from the lobby (a special room's dialog): no channel change.
    host.waitingRoom = screen.get();
    // Both settings are needed: a waiting room that is not special would open the lobby's dialog,
    // and the channel move would go ahead.
    host.specialRoom = true;
    ShowExitDialog(screen.get());
    Click(Dialog(), kExitTeamSelect);
    EXPECT_EQ(host.boxes.back().first, u"경기 참가 중에서는 채널을 변경할 수 없습니다.");
    // Still the single move from the start of the test: none of the three refusals started
    // another.
    EXPECT_EQ(host.returns.size(), 1u);
}

TEST_F(exit_Dialog, APendingPvpInvitationIsAnsweredInstead)
{
    host.pvpPending = true;
    // 6 is the answer that withdraws the entry; only then is the flag cleared and the server told.
    host.pvpAnswer = 6;
    ShowExitDialog(screen.get());
    ASSERT_TRUE(Dialog()->PvpInvitePending());
    Click(Dialog(), kExitTeamSelect);
    EXPECT_FALSE(host.pvpPending);
    EXPECT_EQ(host.pvpAnswers, 1);
    // The invitation replaces the channel move altogether, even when it is withdrawn.
    EXPECT_TRUE(host.returns.empty());
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(exit_Dialog, LeaveBattleAsksTheBattleScreen)
{
    host.battle = screen.get();
    ShowExitDialog(screen.get());
    Click(Dialog(), kExitLeaveBattle);
    EXPECT_EQ(Dialog(), nullptr);
    // The handler checks the main screen again after closing the dialog, so the request reaches
    // the host only because the screen still counts as the battle.
    EXPECT_EQ(host.leaves, std::vector<CPane*> {screen.get()});
    // The program's request: message 54 awaiting 44.
    IExitDialogHost program;
    // The screen sends the request itself and so becomes the one that waits for the reply.
    program.LeaveBattle(screen.get());
    EXPECT_TRUE(screen->IsAwaiting(kLeaveBattleReply));
}

// The program's singletons as the log-out lets them go and makes them
// again, in its order.
class CLogOutServices : public CClientServices {
public:
    // Each override only notes its name, so the list shows both which services were touched and in
    // what order; a minus marks a deletion and a plus a creation.
    std::vector<std::string> steps;
    void DeleteMainBar() override { steps.push_back("main bar"); }
    void DeleteCashManager() override { steps.push_back("cash"); }
    void DeleteCursor() override { steps.push_back("-cursor"); }
    void DeleteFriendMap() override { steps.push_back("-friends"); }
    void DeleteDxInput() override { steps.push_back("-keyboard"); }
    void CreateFriendMap() override { steps.push_back("+friends"); }
    void CreateDxInput() override { steps.push_back("+keyboard"); }
    void RebuildMainScreen() override { steps.push_back("lobby"); }
    void CreateCursor() override { steps.push_back("+cursor"); }
};

TEST_F(exit_Dialog, LogOutClosesEverythingAndTheConnectionAndShowsANewAccountScreen)
{
    // Lets the base class's log-out run, which the rest of this test observes.
    host.realLogOut = true;
    CLogOutServices services;
    SetClientServices(&services);
    struct CLeaving : CLeagueContextSource {
        int forgets = 0;
        void Forget() override { ++forgets; }
    } league;
    // CMyInfo is a singleton that outlives this test, while league is a local, so the old pointer
    // is kept and put back at the end.
    ILeagueContextSource* const kept = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = &league;
    // Filled beforehand, like the pools below, so that the checks can tell cleared from never set.
    CMyInfo::GetInstance()->m_playerGrowth = {{1, 2, 3}};
    CMyInfo::GetInstance()->m_playerGrowthChanged = true;
    CUserItemPool::GetInstance();
    CGiftItemPool::GetInstance();
    ShowExitDialog(screen.get());
    ASSERT_NE(Dialog(), nullptr);
    // A modal box is open meanwhile; its loop takes the log-out click.
    int modalResult = 99;
    bool clicked = false;
    SetModalLoop({[&]() {
                      // Clicks once only; after the log-out Dialog() is null, and a second pass
                      // through the loop would use it.
                      if (!clicked) {
                          clicked = true;
                          Click(Dialog(), kExitLogOut);
                      }
                      return modalResult;
                  },
                  [&](int r) { modalResult = r; }});
    // Held by reference so that its parent can still be checked after the log-out has closed it.
    ZRef<COBDialog> box = new COBDialog();
    ASSERT_TRUE(box->Create(pm->GetRoot(), {0, 0, 100, 100}, 3, -1, 0));
    // The log-out happens inside this call: the loop clicks, every pane including this box is
    // closed, and only then does DoModal return.
    const int result = box->DoModal();
    EXPECT_EQ(result, -1) << "closing a running modal box ends it";
    EXPECT_EQ(host.logOuts, 1);
    EXPECT_EQ(connection.closes, 1);
    // The exit dialog, the modal box and the old screen are all gone; the single child left is the
    // new account screen.
    ASSERT_EQ(pm->GetRoot()->Children().size(), 1u);
    EXPECT_NE(dynamic_cast<CAccountPane*>(pm->GetRoot()->Children()[0].get()), nullptr);
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(screen->GetParent(), nullptr);
    // Everything is deleted before it is made again, and the cursor comes back last, after the
    // main screen is rebuilt.
    EXPECT_EQ(services.steps, (std::vector<std::string> {"main bar", "cash", "-cursor", "-friends", "-keyboard",
                                                         "+friends", "+keyboard", "lobby", "+cursor"}));
    EXPECT_EQ(CUserItemPool::Published(), nullptr);
    EXPECT_EQ(CGiftItemPool::Published(), nullptr);
    EXPECT_TRUE(CMyInfo::GetInstance()->m_playerGrowth.empty());
    EXPECT_FALSE(CMyInfo::GetInstance()->m_playerGrowthChanged);
    EXPECT_EQ(league.forgets, 1) << "the account's league context (the top row's stars, LP and GP) goes";
    // Restored before league goes out of scope; otherwise the singleton would keep a dangling
    // pointer.
    CMyInfo::GetInstance()->m_league = kept;
    SetClientServices(nullptr);
}

TEST_F(exit_Dialog, CaptureCopiesTheBackBufferOpaque)
{
    IDirect3DDevice9* device = s_device->device;
    ASSERT_NE(device, nullptr);
    // Alpha 0 on the device: the copy is opaque all the same.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00336699u, 1.0f, 0), D3D_OK);
    ZRef<CPane> still = new CPane();
    // As large as the capture, so that its last pixel can be read back below.
    ASSERT_TRUE(still->Create(pm->GetRoot(), {0, 0, 1024, 768}, 8, -1, 0));
    CaptureScreenToPane(still.get());
    COBGraphCanvas* canvas = still->GetLayer()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // The device's 0x00336699 with the alpha byte set to 255.
    EXPECT_EQ(CanvasPixel(canvas, 10, 10), 0xFF336699u);
    // The far corner shows that the full 1024 x 768 was copied; with a smaller back buffer it
    // would be the white the copy starts from.
    EXPECT_EQ(CanvasPixel(canvas, 1023, 767), 0xFF336699u);
    // A pane without a layer is left alone.
    ZRef<CPane> bare = new CPane();
    // This pane was never created, so the copy runs but finds no canvas to write to; the null pane
    // in the next call returns at the first check.
    CaptureScreenToPane(bare.get());
    CaptureScreenToPane(nullptr);
}

} // namespace
