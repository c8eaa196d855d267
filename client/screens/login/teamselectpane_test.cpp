// The team-selection screen on its sample layout against the test server's
// team-selection road and safety lock: the slots, creating, deleting and
// playing with a manager, and the lock in front of deleting and playing.
#include "client/screens/login/teamselectpane.h"
#include "client/data/managers/clubmanager.h"

#include "client/handlers/timebasedreward.h"
#include "client/handlers/worldcupmessages.h"

#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/safetylock.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/channelhost.h"
#include "client/screens/login/safetylock_test_support.h"
#include "client/screens/login/safetylockpanels.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/login/safetylockserver.h"
#include "tools/testserver/login/teamselectroad.h"
#include "tools/testserver/lobby/timebasedroad.h"
#include "client/core/app/servertime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <vector>
#include <fstream>
#include <iterator>

namespace {

// Stands in for the connection to the server: what the screen sends is kept in order and goes
// nowhere until a test passes it on, so a test can look between a press and its answer. Close and
// Disconnect do nothing here; a connection the screen gives up shows in CFakeHost::closes instead.
class CRecordingConnection : public IClientConnection {
public:
    // All bits set is Winsock's value for an invalid socket, so code that asks for the handle gets
    // one that names no connection.
    ws::SOCKET GetSocket() const override { return ws::SOCKET(~0ull); }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override {}
    void ProcessReceived(int) override {}
    int Close() override { return 0; }
    void SendMessage(WORD id, void const* p, size_t n) override
    {
        // What every full screen asks for when it opens is not this screen's.
        if (id == 112 || id == 215 || id == 118)
            return;
        ob2test::InMessage m;
        m.id = id;
        // The bytes are copied, because the record is read long after the caller's buffer may have
        // gone. They hold the fields alone; the number travels separately in id.
        m.fields.assign(static_cast<std::uint8_t const*>(p), static_cast<std::uint8_t const*>(p) + n);
        sent.push_back(m);
    }
    // Repeats are kept and the order is that of sending, so a list of one id also proves that
    // nothing else went out.
    std::vector<WORD> Ids() const
    {
        std::vector<WORD> ids;
        for (auto const& m : sent)
            ids.push_back(m.id);
        return ids;
    }
    std::vector<ob2test::InMessage> sent;
};

// The screen's outside world, recorded; dialogs answer from queues.
class CFakeHost : public ITeamSelectHost {
public:
    // The rows of the tests name the editions: 0 is Korea, 1 China, 3 Japan and 6 Vietnam; 4
    // serves as an edition without the Korean rules. A fresh host starts as Korea.
    int nation = 0;
    // Switch numbers that are on. This set answers IsFeatureOn only; the map below is what
    // Features() hands out, and adding a number here leaves that map as it was.
    std::set<int> on;
    ZMap<eFeatures, int, eFeatures> features;
    CSafetyLockClient lock;
    // Takes the texts of both ShowMessage and Confirm, so counts and positions include the
    // confirmations. A delete that is confirmed and then refused leaves two entries: the question
    // at 0 and the refusal at 1.
    std::vector<std::u16string> boxes;
    std::deque<bool> confirms;
    std::deque<std::optional<std::u16string>> typed; // nullopt: Cancel
    std::vector<std::u16string> prompts;
    std::deque<bool> keypads;
    std::vector<int> keypadModes, lockSteps;
    int waitPopups = 0, closes = 0, resets = 0;
    std::vector<bool> notices;
    std::vector<std::uint32_t> moves;
    int cameFromTeamSelection = 0;
    int extraManagers = 0;
    std::uint32_t currentTeam = 0;
    int teamResets = 0;

    CFakeHost() { FillFeatureMap(features, 0); }
    int Nation() override { return nation; }
    bool IsFeatureOn(int f) override { return on.count(f) != 0; }
    ZMap<eFeatures, int, eFeatures> const* Features() override { return &features; }
    CSafetyLockClient& SafetyLock() override { return lock; }
    void ShowMessage(std::u16string const& text) override { boxes.push_back(text); }
    // Each call uses up one queued answer, and an empty queue answers Cancel. A test that forgets
    // to queue an OK therefore sees the action stop rather than go through.
    bool Confirm(std::u16string const& text) override
    {
        boxes.push_back(text);
        bool ok = !confirms.empty() && confirms.front();
        if (!confirms.empty())
            confirms.pop_front();
        return ok;
    }
    // The prompt is recorded before the answer is looked up, so a cancelled prompt counts too. An
    // empty queue means Cancel, which also ends the screen's repeated asking after an empty name;
    // answering OK with no text there would keep it asking. On Cancel the caller's text stays
    // untouched.
    bool AskText(std::u16string const& prompt, std::u16string& text, int, std::uint32_t) override
    {
        prompts.push_back(prompt);
        if (typed.empty())
            return false;
        auto answer = typed.front();
        typed.pop_front();
        if (!answer)
            return false;
        text = *answer;
        return true;
    }
    // The form is recorded whether or not the keypad is confirmed, so one refused and one
    // confirmed attempt leave two equal entries.
    bool RunKeypad(int mode) override
    {
        keypadModes.push_back(mode);
        bool ok = !keypads.empty() && keypads.front();
        if (!keypads.empty())
            keypads.pop_front();
        return ok;
    }
    // With realPopup the program's popup opens on the sample layout.
    bool realPopup = false;
    // The step is noted in both modes. The qualified call skips virtual dispatch and runs the base
    // class's version; an unqualified one would call this override again without end.
    void OpenSafetyLockPopup(int step) override
    {
        lockSteps.push_back(step);
        if (realPopup)
            ITeamSelectHost::OpenSafetyLockPopup(step);
    }
    ZRef<CPane> ShowWaitPopup(std::u16string const&) override
    {
        ++waitPopups;
        // A real pane is needed, not null: the screen counts as waiting while it holds a reference
        // to the popup, and that is what turns a second press away. The pane hangs under the root,
        // so SetUp must have created the root first.
        ZRef<CPane> p = new CPane();
        p->Create(CPaneMan::GetInstance()->GetRoot(), {0, 0, 10, 10}, 0, -1, 0);
        return p;
    }
    void PostNoticePopup(bool web) override { notices.push_back(web); }
    void ResetGameState() override { ++resets; }
    void CloseSocket() override { ++closes; }
    void MoveToChannel(CPane*, std::uint32_t team) override { moves.push_back(team); }
    void SetCameFromTeamSelection() override { ++cameFromTeamSelection; }
    std::uint32_t CurrentTeam() override { return currentTeam; }
    void ResetCurrentTeam() override { ++teamResets; }
    int ExtraManagerCount() override { return extraManagers; }
    // A plain division that makes the expected level easy to work out: the 1200 experience given
    // by Manager() becomes 1200 / 100 = 12, shown as Lv.12.
    int ManagerLevel(std::uint32_t experience) override { return static_cast<int>(experience / 100); }
    // Only team 20 has a name, so a lookup with a wrong number shows up as a question mark in the
    // slot's text.
    std::u16string LicensedTeamName(std::uint32_t team) override { return team == 20 ? u"Seoul" : u"?"; }
    std::u16string LeagueName(std::uint32_t) override { return u"K League"; }
    std::uint32_t WeeklyLeaderId() override { return 0; }
};

// Answers switches asked of the client services from the same set as those asked of the screen's
// host, so the two cannot disagree. The host is looked up at each call, which lets this one object
// serve every fresh host that SetUp installs.
class CSwitches : public CClientServices {
public:
    int GetFeature(int f) override { return GetTeamSelectHost().IsFeatureOn(f) ? 1 : 0; }
};

// Builds a server record that is by default an ordinary manager without a licensed team or a mark.
// The custom team name is filled in even when a licensed team is given, so a slot that shows the
// licensed name proves the choice between the two.
ob2test::ManagerSlot Manager(std::uint32_t id, std::u16string name, std::uint8_t special = 0,
                             std::uint32_t licensed = 0, std::uint32_t emblem = 0)
{
    ob2test::ManagerSlot m;
    m.teamId = id;
    m.managerName = std::move(name);
    m.licensedTeamId = licensed;
    m.leagueId = 78;
    m.managerExperience = 1200;
    m.customTeamName = u"한강 FC";
    m.special = special;
    m.emblem = emblem;
    return m;
}

// The server's record read as the client reads it.
SManagerSlot ClientRecord(ob2test::ManagerSlot const& m)
{
    // The record goes through its wire form and the client's own Read instead of being copied
    // field by field, so the session holds what a log-in with these bytes would give.
    ob2test::Writer w;
    ob2test::WriteManagerSlot(w, m);
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    SManagerSlot s;
    s.Read(in);
    return s;
}

// Ties the screen to the test server. A click puts messages in connection.sent, Serve hands them
// to the road and delivers the answers to the screen; lock requests take their own way through the
// sink into lockAnswers. Many cases call TearDown and SetUp again for each row, so the two must
// undo each other completely and bear being run repeatedly on one fixture object.
class TeamSelectScreen : public GraphSuite {
protected:
    void SetUp() override
    {
        // Made anew each time, so queues, counters, switches and the lock's client state of an
        // earlier row cannot reach the next.
        host = std::make_unique<CFakeHost>();
        m_folder = std::make_unique<TestProgramFolder>("teamselect");
        std::vector<std::pair<std::string, std::string>> files {{"cfg/nationality.xml", Nationality("korea")}};
        for (char const* f : {"_teamselect.xml", "_teamselectslot.xml", "_teamselectinfo.xml", "_teamselectview.xml",
                              "_teamselectcreate.xml", "_teamselectplay.xml", "_teamselectplaybtn.xml",
                              "_safetylock_popup_password.xml", "_safetylock_pad.xml", "_safetylock_teamselect.xml",
                              "_optionpassword.xml", "_inputkeypad.xml"})
            files.push_back({std::string("xml/") + f, ReadSampleLayout(f)});
        m_folder->Region("DAK", files);
        // Per-user configuration is looked up under this variable by the XDG convention; pointing
        // it into the test folder keeps the user's own settings out of the run.
        setenv("XDG_CONFIG_HOME", (m_folder->dir / "config").c_str(), 1);
        SetClientServices(&m_services);
        SetTeamSelectHost(host.get());
        panes = std::make_unique<CFakePanesHost>();
        // The popup's host and the screen's host share one lock state, so a release read from an
        // answer is seen by both. The pointer leads into host, which therefore has to outlive
        // panes.
        panes->lock = &host->lock;
        SetSafetyLockPanesHost(panes.get());
        SetClientConnectionForTesting(&connection);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        GetLoginSession() = SLoginSession {};
        // Takes the place of sending for the lock. The payload's first two bytes are the message
        // number and are skipped; the first byte after them tells the kind of request and is
        // noted. The server's answers are only queued here, so a test can check the state between
        // the request and its answer.
        host->lock.sink = [this](CPane*, const CSendPacket& p, int, int) {
            ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            // An empty request is noted as -1, which keeps it visible in the list and apart from
            // every real byte value of 0 to 255.
            lockRequests.push_back(fields.empty() ? -1 : fields[0]);
            for (auto& m : ob2test::AnswerSafetyLockRequest(lockAccount, fields))
                lockAnswers.push_back(std::move(m));
        };
    }
    void TearDown() override
    {
        // The screen's reference goes first, then the records of the last row. The road, the
        // connection and the lock's lists belong to the fixture and not to the host, so nothing
        // else would empty them between rows.
        screen = nullptr;
        road.reset();
        served.clear();
        lockAnswers.clear();
        lockRequests.clear();
        lockAccount = {};
        connection.sent.clear();
        // The panes are destroyed while the substitute connection and hosts are still in place, so
        // whatever a pane does on its way out reaches those and not the program's own.
        DeletePaneSingletons();
        SetClientConnectionForTesting(nullptr);
        SetTeamSelectHost(nullptr);
        SetSafetyLockPanesHost(nullptr);
        // Comes after the global pointer to it has been cleared, and before a later SetUp replaces
        // the host whose lock it points to.
        panes.reset();
        SetClientServices(nullptr);
        GetLoginSession() = SLoginSession {};
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        unsetenv("XDG_CONFIG_HOME");
        m_folder.reset();
    }
    // The account's managers on the server and in the session, then the
    // screen opened on them.
    void Open(std::vector<ob2test::ManagerSlot> managers, ob2test::TeamSelectRoadOptions options = {})
    {
        // The session is filled before the screen is made, because opening reads the slots from
        // it. The road gets the same list, so both sides start in agreement. Teams are appended:
        // opening twice without resetting the session would double them.
        for (auto const& m : managers)
            GetLoginSession().teams.push_back(ClientRecord(m));
        road = std::make_unique<ob2test::TeamSelectRoad>(managers, options);
        screen = new CTeamSelectPane();
        ASSERT_TRUE(screen->TMainInitPane::Create(0));
        screen->InitialUpdateAll();
    }
    // The server's answers to what the screen sent, delivered in order.
    void Serve()
    {
        std::vector<ob2test::InMessage> sent;
        // The list is swapped out before it is walked. Anything the screen sends while handling an
        // answer lands in the emptied connection.sent and waits for the next Serve, instead of
        // growing the vector under the loop.
        sent.swap(connection.sent);
        for (auto const& m : sent) {
            served.push_back(m);
            for (auto const& a : road->Respond(m, [](std::string const&) {}))
                Deliver(a.message);
        }
    }
    void Deliver(ob2test::OutMessage const& m)
    {
        // The packet is read from its start: the first 16 bits are the number, and the screen gets
        // the packet positioned on the fields behind it. It goes straight to the screen, so no
        // other pane sees it.
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        screen->OnPacket(id, in);
    }
    // The lock's answers, each read into the lock's state first, as the
    // connection's handler of 180 does before the screens see it.
    void DeliverLockAnswers()
    {
        while (!lockAnswers.empty()) {
            // The answer is copied and removed before it is delivered, since the screen's reaction
            // may ask the lock something new and the sink then appends to this same queue. The
            // loop picks that answer up too: a word cancelled after a release queues the relock's
            // answer during the delivery.
            ob2test::OutMessage m = lockAnswers.front();
            lockAnswers.pop_front();
            CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
            in.ReadU16();
            // Two bytes stand between the number and the lock's state and are stepped over, or the
            // state would be read from the wrong place. Deliver builds its own packet from the
            // payload, so this reading does not move the screen's.
            in.ReadU8();
            in.ReadU8();
            ReadSafetyLockState(in, host->lock);
            Deliver(m);
        }
    }
    // The same, offered to every pane as the connection does: the popup on
    // top first, then the screen.
    void DispatchLockAnswers() { ::DispatchLockAnswers(pm, host->lock, lockAnswers); }
    void Click(std::initializer_list<int> path)
    {
        // Calls the handler directly with the button's path. No hit test or visibility check takes
        // part, so a test can press a control that its slot keeps hidden, such as play in an empty
        // slot.
        ZRef<CPaneID> id = CPaneID::Make(path);
        screen->OnChildBtnClicked(id.get(), 0);
    }
    // The first level of these paths is the slot and the rest the place inside its layout. The
    // visibility checks spell out the same paths, so a changed layout means changing both.
    void ClickCreate(int slot) { Click({slot, 14, 1, 2}); }
    void ClickDelete(int slot) { Click({slot, 15}); }
    void ClickPlay(int slot) { Click({slot, 14, 2, 0, 1}); }
    std::u16string Text(std::initializer_list<int> path)
    {
        SStaticID id;
        int k = 0;
        for (int level : path)
            id.bytes[k++] = static_cast<std::uint8_t>(level);
        auto* t = screen->FindById<CTxtCtrl>(id);
        // A missing control gives a text of its own, so it cannot pass for a control that is there
        // but empty.
        return t ? t->GetText() : u"(none)";
    }
    bool Shown(std::initializer_list<int> path)
    {
        SStaticID id;
        int k = 0;
        for (int level : path)
            id.bytes[k++] = static_cast<std::uint8_t>(level);
        CPane* p = screen->FindPaneById(id);
        // False for a missing pane as well as for a hidden one, so only a true answer proves that
        // the path exists.
        return p && p->IsVisible();
    }
    // The lock on connections, its password set on the server.
    void LockConnections()
    {
        // The lock has two sides that must agree: lockAccount is what the server checks an entry
        // against, host->lock is what the screen asks before it acts. TearDown clears the first
        // and SetUp replaces the second, so a row that needs the lock calls this after SetUp.
        lockAccount.password = "901ab!";
        lockAccount.state.enabled = 1;
        lockAccount.state.functionMask = 1;
        host->lock.enabled = 1;
        host->lock.lockType = 1;
        // Zero means closed: the protected functions ask for the password until an answer sets
        // this to 1.
        host->lock.released = 0;
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    // A fresh one for every case.
    std::unique_ptr<CFakeHost> host;
    std::unique_ptr<CFakePanesHost> panes;
    CSwitches m_services;
    CRecordingConnection connection;
    CPaneMan* pm = nullptr;
    ZRef<CTeamSelectPane> screen;
    std::unique_ptr<ob2test::TeamSelectRoad> road;
    // Messages already handed to the road, adding up over several calls of Serve. Opening leaves
    // message 89 here, which is why most cases clear the list before the press they are about.
    std::vector<ob2test::InMessage> served;
    ob2test::SafetyLockAccount lockAccount;
    std::deque<ob2test::OutMessage> lockAnswers;
    std::vector<int> lockRequests;
};

// The three usual records: a manager of licensed team 20 whose emblem gives mark 4, an ordinary
// one whose name contains markup characters, and a PC-room one with the special flag.
const ob2test::ManagerSlot kPark = Manager(20, u"박감독", 0, 20, 390310);
const ob2test::ManagerSlot kKim = Manager(900001, u"김<b>감독</b>");
const ob2test::ManagerSlot kPCRoom = Manager(700001, u"피씨방", 1);

// The expected numbers are places in the record list, not team numbers. With the PC-room manager
// between two others, record 1 goes to slot 2 and the ordinary records 0 and 2 close up into slots
// 0 and 1, giving {0, 2, 1}. With four ordinary records the last slot takes record 2, and record 3
// appears nowhere.
TEST(TeamSelectSlots, ThePCRoomManagerTakesSlotTwoAndOnlyThreeRecordsShow)
{
    struct Case {
        char const* name;
        std::vector<ob2test::ManagerSlot> records;
        std::array<int, kTeamSlots> slots;
    } const cases[] = {
        {"none", {}, {-1, -1, -1}},
        {"two ordinary", {kPark, kKim}, {0, 1, -1}},
        {"PC room first", {kPCRoom, kPark}, {1, -1, 0}},
        {"PC room between", {kPark, kPCRoom, kKim}, {0, 2, 1}},
        {"a fourth record unused", {kPark, kKim, Manager(3, u"c"), Manager(4, u"d")}, {0, 1, 2}},
    };
    for (Case const& c : cases) {
        SLoginSession session;
        for (auto const& m : c.records)
            session.teams.push_back(ClientRecord(m));
        EXPECT_EQ(ArrangeTeamSlots(session), c.slots) << c.name;
    }
}

// The codes do not rise evenly: they are 100 apart up to 390300 and 10 apart from there to 390390,
// so one division cannot yield the child. 390400 and 1 check that an unknown code gives 0, which
// differs from the -1 of no emblem at all.
TEST(TeamSelectSlots, EmblemCodesChooseTheirMark)
{
    struct Case {
        std::uint32_t emblem;
        int child;
    } const cases[] = {{390100, 1}, {390200, 2}, {390300, 3}, {390310, 4},  {390320, 5},  {390330, 6}, {390340, 7},
                       {390350, 8}, {390360, 9}, {390370, 10}, {390380, 11}, {390390, 12}, {390400, 0}, {1, 0},
                       {0, -1}};
    for (Case const& c : cases)
        EXPECT_EQ(EmblemMarkChild(c.emblem), c.child) << c.emblem;
}

// The PC-room manager is listed first on purpose: the others must move up to slots 0 and 1 while
// it takes slot 2. The notice entry is false because neither the web switch nor an address is set
// here.
TEST_F(TeamSelectScreen, OpeningSends89PostsTheNoticeAndFillsTheSlots)
{
    Open({kPCRoom, kPark, kKim});
    Serve();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].id, 89);
    EXPECT_EQ(served[0].fields, ob2test::Bytes {1});
    EXPECT_EQ(host->notices, std::vector<bool> {false});
    EXPECT_EQ(host->resets, 1);
    EXPECT_EQ(screen->SlotTeamId(0), 20u);
    EXPECT_EQ(screen->SlotTeamId(1), 900001u);
    EXPECT_EQ(screen->SlotTeamId(2), 700001u);
    // A licensed team by its name with its emblem's mark; a custom team by
    // the record's name; a typed name is text, never markup.
    EXPECT_EQ(Text({0, 14, 7}), u"박감독");
    EXPECT_EQ(Text({0, 14, 8}), u"Lv.12");
    EXPECT_EQ(Text({0, 14, 9}), u"Seoul");
    EXPECT_EQ(Text({0, 14, 12}), u"K League");
    EXPECT_EQ(Text({0, 14, 14}), u"소속리그");
    EXPECT_EQ(Text({1, 14, 7}), u"김<b>감독</b>");
    EXPECT_EQ(Text({1, 14, 9}), u"한강 FC");
    // Walks all thirteen marks, the weekly leader's included, so a mark left on beside the right
    // one is caught. Code 390310 gives child 4 for slot 0; slot 1 has no emblem and shows none.
    for (int k = 1; k <= 13; ++k) {
        EXPECT_EQ(Shown({0, k}), k == 4) << "mark " << k;
        EXPECT_FALSE(Shown({1, k})) << "mark " << k;
    }
    EXPECT_TRUE(Shown({0, 14, 2, 0, 1}));
    EXPECT_FALSE(Shown({0, 14, 1, 2}));
}

TEST_F(TeamSelectScreen, OpeningLeavesTheWorldCupMode)
{
    // The flag is global, so it is raised before opening. The fake's ResetGameState only counts
    // its calls, so the flag's clearing does not depend on that call doing real work.
    WorldCupModeFlags().inWorldCupMode = true;
    Open({kPCRoom, kPark, kKim});
    EXPECT_FALSE(WorldCupModeFlags().inWorldCupMode);
}

// Back at team selection the club model forgets the manager played last,
// where the club switch is on; elsewhere it stays as it was.
TEST_F(TeamSelectScreen, OpeningRefreshesTheClubModelWhereClubsAreOn)
{
    // CFakeHost leaves RefreshClubs to the base class, so this runs against the real club model.
    // The model's values are set again in each round, because the round with the switch on empties
    // them.
    for (bool clubs : {false, true}) {
        CClubManager_Client* model = CClubManager_Client::GetInstance();
        model->SetMyClubId(55);
        model->SetMyGrade(1, false);
        // Both rounds share one host, since no TearDown runs between them; the set has to be
        // emptied by hand.
        host->on.clear();
        if (clubs)
            host->on.insert(26);
        ZRef<CTeamSelectPane> pane = new CTeamSelectPane();
        ASSERT_TRUE(pane->TMainInitPane::Create(0));
        pane->InitialUpdateAll();
        EXPECT_EQ(model->MyClubId(), clubs ? 0u : 55u) << clubs;
        EXPECT_EQ(model->MyGrade(), clubs ? -1 : 1) << clubs;
        // Closes this round's screen before the next is opened; the fixture's own screen member is
        // not used here.
        pane->Close();
    }
}

TEST_F(TeamSelectScreen, EmptySlotsShowOnlyTheirCreateControls)
{
    Open({kPark});
    EXPECT_EQ(screen->SlotTeamId(1), kEmptySlot);
    EXPECT_TRUE(Shown({1, 14, 1, 2}));
    EXPECT_FALSE(Shown({1, 14, 2, 0, 1}));
    EXPECT_FALSE(Shown({1, 15}));
    EXPECT_FALSE(Shown({1, 14, 7}));
}

TEST_F(TeamSelectScreen, TheWebNoticeWhenItsSwitchAndAddressAreThere)
{
    // Both conditions are met here, the switch and an address in the session; the opening test
    // above has neither and gets the other popup.
    host->on = {22};
    GetLoginSession().webNoticeAddress = u"http://127.0.0.1/notice";
    Open({kPark});
    EXPECT_EQ(host->notices, std::vector<bool> {true});
}

TEST_F(TeamSelectScreen, FiveWrongResidentNumbersRefuseEveryButton)
{
    Open({kPark});
    GetLoginSession().sessionText.value = 5;
    // Willing answers are queued although none should be used. If the refusal came after a
    // confirmation or a prompt, these would carry the action further and the checks on boxes,
    // prompts and messages would show it.
    host->confirms = {true, true, true};
    host->typed = {u"새감독"};
    Serve();
    served.clear();
    ClickCreate(1);
    ClickDelete(0);
    ClickPlay(0);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_TRUE(host->prompts.empty());
    ASSERT_EQ(host->boxes.size(), 3u);
    for (auto const& b : host->boxes)
        EXPECT_EQ(b, u"5회 이상 주민번호를 잘못 입력하시여\n 3시간동안 접속할 수 없습니다.");
    // One fewer leaves the buttons working; other editions never refuse.
    GetLoginSession().sessionText.value = 4;
    ClickPlay(0);
    EXPECT_EQ(connection.Ids(), std::vector<WORD> {4});
}

// Each refusal is expected as the only box, with no name asked for. The limit's text carries the
// number allowed: with no extra managers the edition 4 row says 1, with one extra the Japan row
// says 2. With five extras the same two records lead to the prompt, and Korea asks for the name
// whatever the count.
TEST_F(TeamSelectScreen, CreateRefusalsComeBeforeTheNamePrompt)
{
    struct Case {
        char const* name;
        int nation;
        std::vector<ob2test::ManagerSlot> records;
        int extra;
        int slot;
        char16_t const* box; // null: the prompt opens
    } const cases[] = {
        {"three records", 0, {kPark, kKim, Manager(3, u"셋")}, 0, 1, u"빈 감독슬롯이 없습니다. 기존의 감독 한명을 삭제한 뒤 새로운 감독을 생성할 수 있습니다."},
        {"PC-room manager there", 0, {kPCRoom}, 0, 2, u"이미 전용 구장 PC방 감독이 있습니다"},
        {"slot 2 not open in China", 1, {kPark}, 0, 2, u"아직 오픈하지 않은 기능입니다."},
        {"slot 2 not open in Vietnam", 6, {kPark}, 0, 2, u"아직 오픈하지 않은 기능입니다."},
        {"slot 2 in Japan", 3, {kPark}, 0, 2, nullptr},
        {"one allowed outside Korea", 4, {kPark}, 0, 1,
         u"현재 1명까지 감독을 생성할 수 있고, 모두 생성되어 있습니다.\n기존의 감독 한명을 삭제하거나 <font "
         u"color='blue'>감독추가생성</font> 아이템으로 감독을 추가로 생성할 수 있습니다."},
        {"two allowed in Japan", 3, {kPark, kKim}, 1, 0,
         u"현재 2명까지 감독을 생성할 수 있고, 모두 생성되어 있습니다.\n기존의 감독 한명을 삭제하거나 <font "
         u"color='blue'>감독추가생성</font> 아이템으로 감독을 추가로 생성할 수 있습니다."},
        {"Japan's count 5 allows three", 3, {kPark, kKim}, 5, 0, nullptr},
        {"Korea leaves the limit to the server", 0, {kPark, kKim}, 0, 2, nullptr},
    };
    for (Case const& c : cases) {
        // The framework has already run SetUp once, so a row begins by undoing it. The last row's
        // SetUp is undone by the framework's own TearDown.
        TearDown();
        SetUp();
        host->nation = c.nation;
        host->extraManagers = c.extra;
        Open(c.records);
        Serve();
        ClickCreate(c.slot);
        if (c.box) {
            EXPECT_EQ(host->boxes, std::vector<std::u16string> {c.box}) << c.name;
            EXPECT_TRUE(host->prompts.empty()) << c.name;
        } else {
            // No name is queued, so the prompt that opens is cancelled at once. That is why the
            // check for no message sent holds for allowed rows as well as refused ones.
            EXPECT_TRUE(host->boxes.empty()) << c.name;
            EXPECT_EQ(host->prompts, std::vector<std::u16string> {u"게임에서 사용하실 닉네임을 입력해주세요."}) << c.name;
        }
        EXPECT_TRUE(connection.sent.empty()) << c.name;
    }
}

// Only an empty name brings the prompt back. A name that fails the check ends the attempt after
// one box, so the one-syllable row counts one prompt; the last row counts two, the empty answer
// and the good one.
TEST_F(TeamSelectScreen, TheNamePromptAsksAgainForAnEmptyNameAndChecksTheName)
{
    struct Case {
        char const* name;
        std::vector<std::optional<std::u16string>> typed;
        int prompts;
        bool sent;
    } const cases[] = {
        {"cancel", {std::nullopt}, 1, false},
        {"empty, then cancel", {u"", std::nullopt}, 2, false},
        {"one Korean syllable", {u"박"}, 1, false},
        {"a space", {u"박 감독"}, 1, false},
        {"two syllables", {u"", u"박박"}, 2, true},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        Open({kPark});
        Serve();
        for (auto const& t : c.typed)
            host->typed.push_back(t);
        ClickCreate(1);
        EXPECT_EQ(static_cast<int>(host->prompts.size()), c.prompts) << c.name;
        EXPECT_EQ(connection.sent.size(), c.sent ? 1u : 0u) << c.name;
        // Testing the optional asks whether an answer was given at all, not whether it has text.
        // It picks the rows that ended with a refused name and leaves out those that ended with
        // Cancel, where no box is due.
        if (!c.sent && c.typed.back()) {
            EXPECT_EQ(host->boxes.size(), 1u) << c.name << ": the name check's text";
        }
    }
}

TEST_F(TeamSelectScreen, CreateResultsAsTabled)
{
    struct Case {
        std::uint8_t result;
        char16_t const* box;
    } const cases[] = {
        {0, u"감독을 성공적으로 생성하였습니다."}, {4, u"이름에 사용할 수 없는 단어가 있습니다."},
        {6, u"이미 존재하는 이름입니다."},        {7, u"전용 구장 PC방이 아닙니다."},
        {8, u"감독을 더 이상 만들 수 없습니다."},  {9, u"감독을 생성하는데 실패하였습니다."},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        ob2test::TeamSelectRoadOptions o;
        // The road answers with this result, so each row drives one branch of the reply without
        // having to bring about its cause on the server.
        o.createResult = c.result;
        Open({kPark}, o);
        Serve();
        served.clear();
        host->typed = {u"새감독"};
        ClickCreate(2);
        Serve();
        ASSERT_EQ(served.size(), 1u);
        auto q = ob2test::ReadCreateManagerRequest(served[0].fields);
        ASSERT_TRUE(q) << int(c.result);
        EXPECT_EQ(q->name, u"새감독");
        EXPECT_EQ(q->special, 1) << "slot 2 in Korea asks for the PC-room manager";
        EXPECT_EQ(host->boxes, std::vector<std::u16string> {c.box}) << int(c.result);
        // Only result 0 adds the new record to the session. The list then grows from 1 to 2, and
        // the special manager appears in slot 2 with the number the test server gave it.
        EXPECT_EQ(GetLoginSession().teams.size(), c.result == 0 ? 2u : 1u) << int(c.result);
        if (c.result == 0) {
            EXPECT_EQ(screen->SlotTeamId(2), 910001u);
            EXPECT_EQ(Text({2, 14, 7}), u"새감독");
        }
    }
}

// The special mark of the request depends on the edition as well as the slot: the same press on
// slot 2 asks for 1 in Korea and for 0 here.
TEST_F(TeamSelectScreen, CreateInJapanNeverAsksForThePCRoomManager)
{
    host->nation = 3;
    Open({kPark});
    Serve();
    served.clear();
    host->typed = {u"Tanaka"};
    ClickCreate(2);
    Serve();
    ASSERT_EQ(served.size(), 1u);
    auto q = ob2test::ReadCreateManagerRequest(served[0].fields);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->special, 0);
}

// The word must match exactly; spaces around it are not trimmed, and Cancel counts as a wrong
// word. An empty slot still goes through the confirmation and the word, and is only then reported
// as already deleted, so its row counts one prompt too.
TEST_F(TeamSelectScreen, DeleteByTheTypedWord)
{
    struct Case {
        char const* name;
        bool confirm;
        std::optional<std::u16string> typed;
        int slot;
        char16_t const* box; // the box after the confirmation
        bool sent;
    } const cases[] = {
        {"cancelled confirmation", false, u"지금삭제", 0, nullptr, false},
        {"the word", true, u"지금삭제", 0, nullptr, true},
        {"the word with spaces", true, u" 지금삭제 ", 0, u"감독 삭제가 취소되었습니다.", false},
        {"another word", true, u"삭제", 0, u"감독 삭제가 취소되었습니다.", false},
        {"cancelled word", true, std::nullopt, 0, u"감독 삭제가 취소되었습니다.", false},
        {"an empty slot", true, u"지금삭제", 1, u"이미 지워진 감독입니다.", false},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        // Korea confirms a deletion on the keypad, so another edition is chosen to reach the typed
        // word.
        host->nation = 4;
        Open({kPark});
        Serve();
        served.clear();
        host->confirms = {c.confirm};
        host->typed = {c.typed};
        ClickDelete(c.slot);
        ASSERT_GE(host->boxes.size(), 1u) << c.name;
        EXPECT_NE(host->boxes[0].find(u"정말 삭제하시겠습니까?"), std::u16string::npos) << c.name;
        // The confirmation itself is the first box, so a row with a further text expects two and
        // the others one.
        EXPECT_EQ(host->boxes.size(), c.box ? 2u : 1u) << c.name;
        if (c.box && host->boxes.size() == 2) {
            EXPECT_EQ(host->boxes[1], c.box) << c.name;
        }
        EXPECT_EQ(host->prompts.size(), c.confirm ? 1u : 0u) << c.name;
        Serve();
        EXPECT_EQ(served.size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 20u) << c.name;
            EXPECT_TRUE(GetLoginSession().teams.empty()) << c.name;
            EXPECT_EQ(screen->SlotTeamId(0), kEmptySlot) << c.name;
        }
    }
}

// Confirmation comes first and the keypad second, so each of the two presses uses one entry of
// both queues. The refused keypad must leave nothing behind that hinders the second press.
TEST_F(TeamSelectScreen, DeleteInKoreaGoesThroughTheKeypad)
{
    Open({kPark, kPCRoom});
    Serve();
    served.clear();
    host->confirms = {true, true};
    host->keypads = {false, true};
    ClickDelete(2);
    EXPECT_NE(host->boxes[0].find(u"캐쉬아이템을 포함하여"), std::u16string::npos) << "slot 2's confirmation";
    Serve();
    EXPECT_TRUE(served.empty()) << "keypad not confirmed";
    ClickDelete(2);
    Serve();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 700001u);
    EXPECT_EQ(host->keypadModes, (std::vector<int> {0, 0}));
    EXPECT_TRUE(host->prompts.empty()) << "no typed word in Korea";
}

TEST_F(TeamSelectScreen, DeleteResultsAsTabled)
{
    struct Case {
        std::uint8_t result;
        char16_t const* box; // null: nothing shown
        bool removed;
    } const cases[] = {
        {0, u"삭제되었습니다.", true},
        {15, u"안전계정 잠금 상태이므로 해당 기능을 사용할 수 없습니다.", false},
        {17, u"클럽 장은 클럽에서 탈퇴할 수 없습니다.\n클럽 장 권한 위임 후 탈퇴해주시기 바랍니다.", false},
        {3, nullptr, false},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        ob2test::TeamSelectRoadOptions o;
        o.deleteResult = c.result;
        Open({kPark, kKim}, o);
        Serve();
        host->confirms = {true};
        host->keypads = {true};
        ClickDelete(1);
        // Drops the confirmation's text, so what is counted afterwards comes from the reply alone.
        // Result 3 must leave the list empty: it shows nothing and keeps the manager.
        host->boxes.clear();
        Serve();
        EXPECT_EQ(host->boxes.size(), c.box ? 1u : 0u) << int(c.result);
        if (c.box && !host->boxes.empty()) {
            EXPECT_EQ(host->boxes[0], c.box) << int(c.result);
        }
        EXPECT_EQ(GetLoginSession().teams.size(), c.removed ? 1u : 2u) << int(c.result);
        EXPECT_EQ(screen->SlotTeamId(1), c.removed ? kEmptySlot : 900001u) << int(c.result);
    }
}

TEST_F(TeamSelectScreen, PlaySendsTheTeamOnceAndTheReplyMovesToTheChannel)
{
    Open({kPark, kKim});
    Serve();
    served.clear();
    // Three presses without an answer in between. The first opens the wait popup; the others find
    // it open and send nothing, not even for another slot, so the server hears of team 900001
    // only.
    ClickPlay(1);
    ClickPlay(1);
    ClickPlay(0);
    EXPECT_EQ(host->waitPopups, 1);
    EXPECT_EQ(screen->GetLastSentMessage(), 4);
    Serve();
    ASSERT_EQ(served.size(), 1u) << "a second press while the wait popup is open sends nothing";
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 900001u);
    // The fake only records the move, so nothing answers it. The wait popup therefore stays open
    // after the select reply until the move's own answer is delivered below.
    EXPECT_EQ(host->moves, std::vector<std::uint32_t> {900001u});
    EXPECT_EQ(road->SelectedTeam(), 900001u);
    EXPECT_EQ(host->closes, 0);
    // The move's answer closes the wait popup.
    EXPECT_TRUE(screen->IsWaiting());
    Deliver(ob2test::OutMessage::Make(6, ob2test::Bytes {0}));
    EXPECT_FALSE(screen->IsWaiting());
}

// Playing with a manager other than the user state's current team drops
// that team's data; the same team keeps it, an empty slot chooses none, and
// a press that sends nothing because an earlier one still waits keeps it.
TEST_F(TeamSelectScreen, PlayingAnotherTeamResetsTheCurrentTeam)
{
    struct Case {
        const char* name;
        std::uint32_t current;
        std::vector<int> slots;
        int resets;
    } const cases[] = {
        {"the current team chosen again", 20, {0}, 0},
        {"another manager", 20, {1}, 1},
        {"no current team", 0, {0}, 1},
        {"an empty slot", 20, {2}, 0},
        {"another manager pressed while the first press waits", 20, {0, 1}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The fake keeps this number as it is even when a reset is requested, so teamResets counts
        // the screen's decisions and nothing else.
        host->currentTeam = c.current;
        Open({kPark, kKim});
        Serve();
        // Nothing is served between the presses, so in the last row the popup of the first is
        // still open when the second comes. The reset has to sit behind that check: team 900001
        // differs from 20 and would otherwise count one.
        for (int slot : c.slots)
            ClickPlay(slot);
        EXPECT_EQ(host->teamResets, c.resets);
    }
}

// Only a manager without a licensed team marks the move as coming from
// team selection, on a plain press and after the lock's password alike.
TEST_F(TeamSelectScreen, AManagerWithoutALicensedTeamMarksTheMove)
{
    struct Case {
        const char* name;
        bool locked;
        int slot;
        int marks;
    } const cases[] = {
        {"licensed team", false, 0, 0},
        {"a team of his own", false, 1, 1},
        {"licensed team, after the password", true, 0, 0},
        {"a team of his own, after the password", true, 1, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.locked)
            LockConnections();
        Open({kPark, kKim});
        Serve();
        ClickPlay(c.slot);
        // The locked rows need the password before anything is sent, and the mark must wait for it
        // as well. Setting it at the press would leave it standing if the player gave up at the
        // popup.
        if (c.locked) {
            EXPECT_EQ(host->cameFromTeamSelection, 0) << "nothing before the password";
            host->lock.EnterPassword(u"901ab!", 0, screen.get());
            DeliverLockAnswers();
        }
        Serve();
        EXPECT_EQ(host->cameFromTeamSelection, c.marks);
        EXPECT_EQ(road->SelectedTeam(), c.slot == 0 ? 20u : 900001u);
    }
}

TEST_F(TeamSelectScreen, PlayOnAnEmptySlotSendsNothing)
{
    Open({kPark});
    Serve();
    served.clear();
    ClickPlay(2);
    Serve();
    EXPECT_TRUE(served.empty());
    // A wait popup here would have no reply to close it and would block every later press.
    EXPECT_EQ(host->waitPopups, 0);
}

// A selection the server turns down ends the connection and starts no channel move, and the chosen
// team stays 0 instead of keeping the number that was pressed.
TEST_F(TeamSelectScreen, ARefusedSelectionClosesTheConnection)
{
    ob2test::TeamSelectRoadOptions o;
    o.selectResult = 2;
    Open({kPark}, o);
    Serve();
    ClickPlay(0);
    Serve();
    EXPECT_EQ(host->closes, 1);
    EXPECT_TRUE(host->moves.empty());
    EXPECT_EQ(screen->SelectedTeam(), 0u);
}

TEST_F(TeamSelectScreen, PlayInKoreaWithTheSecondPasswordNeedsTheKeypad)
{
    // Playing asks for the keypad because of this flag. The other play cases leave it unset and
    // queue no keypad answer, so they would stop at the keypad if it opened for them.
    GetLoginSession().secondPasswordSet = true;
    Open({kPark});
    Serve();
    served.clear();
    host->keypads = {false, true};
    ClickPlay(0);
    Serve();
    EXPECT_TRUE(served.empty());
    ClickPlay(0);
    Serve();
    EXPECT_EQ(served.size(), 1u);
    EXPECT_EQ(host->keypadModes, (std::vector<int> {2, 2}));
}

// The press only notes the slot and raises the pending flag. The password's answer brings no slot
// with it, so the screen takes slot 1 from its note, sends message 4, and locks again when that is
// answered.
TEST_F(TeamSelectScreen, TheLockAsksThePasswordBeforePlayAndRelocksAfterTheReply)
{
    LockConnections();
    Open({kPark, kKim});
    Serve();
    served.clear();
    ClickPlay(1);
    Serve();
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(host->lockSteps, std::vector<int> {6});
    EXPECT_EQ(screen->PendingSlot(), 1);
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 1);
    // The popup's entry goes to the server's lock; its answer releases it.
    host->lock.EnterPassword(u"901ab!", 0, screen.get());
    // Two steps happen here in order: the answer is read into the lock's state, then the screen
    // sees it. The screen continues only because the state already says released.
    DeliverLockAnswers();
    EXPECT_EQ(host->lock.released, 1);
    EXPECT_EQ(host->waitPopups, 1);
    Serve();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].id, 4);
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 900001u);
    EXPECT_EQ(host->moves, std::vector<std::uint32_t> {900001u});
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 0);
    // Kind 2 came from entering the password and kind 4 from locking again. One 4 alone shows that
    // the relock runs once for the whole action.
    EXPECT_EQ(lockRequests, (std::vector<int> {2, 4})) << "the relock follows the select reply";
}

TEST_F(TeamSelectScreen, AWrongPasswordLeavesThePlayPending)
{
    LockConnections();
    Open({kPark});
    Serve();
    served.clear();
    ClickPlay(0);
    host->lock.EnterPassword(u"000000", 0, screen.get());
    DeliverLockAnswers();
    Serve();
    EXPECT_TRUE(served.empty());
    // The flag stays up, so a correct password entered afterwards can still carry out the same
    // press.
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 1);
}

TEST_F(TeamSelectScreen, ARestrictedLockShowsTheHoursAndOpensNoPopup)
{
    LockConnections();
    host->lock.failures = 5;
    host->lock.blockTime = 3600;
    Open({kPark});
    Serve();
    served.clear();
    ClickPlay(0);
    host->confirms = {true};
    ClickDelete(0);
    Serve();
    EXPECT_TRUE(served.empty());
    EXPECT_TRUE(host->lockSteps.empty());
    // Play gives one box, the restriction; delete gives two, its confirmation and then the
    // restriction. The restriction texts are therefore at 0 and 2.
    ASSERT_EQ(host->boxes.size(), 3u);
    const std::u16string restricted = u"잘못된 비밀번호를 5회이상 입력하여\n24시간 동안 " +
                                      std::u16string(GetProtectedActionsText(host->lock).c_str()) + u"이 제한됩니다.";
    EXPECT_EQ(host->boxes[0], restricted);
    EXPECT_EQ(host->boxes[2], restricted);
    // Time run out: the function asks the password again.
    host->lock.blockTime = 0;
    // The failures still stand at 5, so it is the remaining time, and not the count, that decides
    // whether the popup may open.
    ClickPlay(0);
    EXPECT_EQ(host->lockSteps, std::vector<int> {6});
}

// With the lock closed the deletion runs in stages: confirmation, password at step 5, then the
// typed word, then message 9. The word is queued only after the check that no prompt has appeared
// yet, and the relock waits for the server's reply.
TEST_F(TeamSelectScreen, TheLockAsksThePasswordBeforeDeleteAndRelocksAfterTheReply)
{
    LockConnections();
    host->nation = 4;
    Open({kPark, kKim});
    Serve();
    served.clear();
    host->confirms = {true};
    ClickDelete(0);
    EXPECT_EQ(host->lockSteps, std::vector<int> {5});
    EXPECT_EQ(host->lock.requestFlags[kLockPendingDelete], 1);
    EXPECT_TRUE(host->prompts.empty());
    host->typed = {u"지금삭제"};
    host->lock.EnterPassword(u"901ab!", 0, screen.get());
    DeliverLockAnswers();
    EXPECT_EQ(host->prompts.size(), 1u);
    Serve();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 20u);
    EXPECT_EQ(host->lock.requestFlags[kLockPendingDelete], 0);
    EXPECT_EQ(lockRequests, (std::vector<int> {2, 4}));
    EXPECT_EQ(GetLoginSession().teams.size(), 1u);
}

// A wrong word sends no message 9, so no reply will come that could lock again. The screen has to
// clear the flag and relock on the spot, or the lock would stay open after an abandoned deletion.
TEST_F(TeamSelectScreen, ACancelledWordAfterTheLockRelocksAtOnce)
{
    LockConnections();
    host->nation = 4;
    Open({kPark});
    Serve();
    served.clear();
    host->confirms = {true};
    ClickDelete(0);
    host->typed = {u"아니요"};
    host->lock.EnterPassword(u"901ab!", 0, screen.get());
    DeliverLockAnswers();
    Serve();
    EXPECT_TRUE(served.empty());
    EXPECT_EQ(host->boxes.back(), u"감독 삭제가 취소되었습니다.");
    EXPECT_EQ(host->lock.requestFlags[kLockPendingDelete], 0);
    EXPECT_EQ(lockRequests, (std::vector<int> {2, 4}));
}

// The lock on, with the password popup the program opens.
class TeamSelectLockPopup : public TeamSelectScreen {
protected:
    // The order matters: the base SetUp creates the host, and LockConnections writes a server
    // password of its own, which the last line then replaces with the one these cases enter on the
    // pad.
    void SetUp() override
    {
        TeamSelectScreen::SetUp();
        host->realPopup = true;
        LockConnections();
        lockAccount.password = "901#@";
    }
};

TEST_F(TeamSelectScreen, TheLockPanelIsChildFiveAndFollowsTheLocksAnswers)
{
    Open({kPark});
    auto* panel = screen->GetChild<PSafetyLockTeamSelect>(5);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetChild<CTxtCtrl>(kLockPanelStatus)->GetText(), u"현재상태 :  사용안함");
    // The lock turned on elsewhere: its answer refreshes the screen.
    LockConnections();
    // Begins with 180 as a little-endian number. This goes to the screen without the step that
    // reads it into the lock, so the client's state has to be set beforehand, as LockConnections
    // does.
    const std::uint8_t answer[] = {180, 0, 10, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    CInPacket in = CInPacket::FromPayload(answer, sizeof answer);
    const int id = in.ReadU16();
    screen->OnPacket(id, in);
    EXPECT_EQ(panel->GetChild<CTxtCtrl>(kLockPanelStatus)->GetText(), u"현재상태 :  접속보호");
}

TEST_F(TeamSelectScreen, TheSecondPasswordPanelRemovesTheOldPasswordThroughTheKeypad)
{
    struct Case {
        char const* name;
        bool confirmed;
    } const cases[] = {{"keypad confirmed", true}, {"keypad cancelled", false}};
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        GetLoginSession().secondPasswordSet = true;
        Open({kPark});
        Serve();
        served.clear();
        auto* option = screen->GetChild<POptionpassword>(4);
        ASSERT_TRUE(option) << c.name;
        EXPECT_TRUE(option->IsVisible()) << c.name;
        // The keypad function given below captures nothing and can reach these two only because
        // they are static. They outlive a row for the same reason, so both are set anew each time.
        static std::vector<int> forms;
        static bool answer;
        forms.clear();
        answer = c.confirmed;
        POptionpassword::SetKeypadForTesting([](int form) {
            forms.push_back(form);
            return answer;
        });
        ClickPaneWithMouse(pm, option->GetChildByIndex(kOptionPasswordRemove));
        // Taken back right after the click, so the replacement cannot answer for a later row or
        // another test.
        POptionpassword::SetKeypadForTesting(nullptr);
        EXPECT_EQ(forms, std::vector<int> {kKeypadFormRemove}) << c.name;
        if (!c.confirmed) {
            EXPECT_TRUE(connection.sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(connection.sent.size(), 1u) << c.name;
        EXPECT_EQ(connection.sent[0].id, 142);
        EXPECT_EQ(connection.sent[0].fields, ob2test::Bytes {0});
        // The answer: no second password any more; the panel gives way.
        const std::uint8_t reply[] = {178, 0, 0, 0};
        CInPacket in = CInPacket::FromPayload(reply, sizeof reply);
        const int id = in.ReadU16();
        // Goes through the pane manager, not the screen alone, so the panel is reached the way an
        // arriving message would reach it.
        pm->DispatchPacket(id, in, nullptr);
        EXPECT_FALSE(GetLoginSession().secondPasswordSet);
        EXPECT_FALSE(option->IsVisible());
    }
}

// The whole way with the real popup: the pad's entry makes request 2, and its answer is offered to
// the popup first, which closes, and then to the screen, which plays the slot it noted. The popup
// must not announce the release with a box of its own.
TEST_F(TeamSelectLockPopup, PlayOpensThePopupAndTheReleaseSendsThePendingSlot)
{
    Open({kPark, kKim});
    Serve();
    served.clear();
    ClickPlay(1);
    PSafetyLockPopupPassword* popup = FindLockPopup(pm);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->SubMode(), 6);
    EXPECT_EQ(popup->MainMode(), 6);
    SubmitOnLockPad(pm, popup, u"901#@");
    EXPECT_EQ(lockRequests, std::vector<int> {2});
    DispatchLockAnswers();
    EXPECT_FALSE(FindLockPopup(pm)) << "the release closes the popup";
    EXPECT_TRUE(panes->boxes.empty()) << "silently: the screen goes on";
    Serve();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].id, 4);
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 900001u);
    EXPECT_EQ(host->moves, std::vector<std::uint32_t> {900001u});
    EXPECT_EQ(lockRequests, (std::vector<int> {2, 4})) << "the relock follows the select reply";
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 0);
}

TEST_F(TeamSelectLockPopup, FiveWrongPasswordsShowTheRemainingTime)
{
    Open({kPark});
    Serve();
    served.clear();
    ClickPlay(0);
    // The popup is looked up again in each round: it has to be there after each of the first four
    // failures, and only the fifth closes it. The single step in lockSteps at the end shows that
    // it was opened once for all five entries.
    for (int wrong = 1; wrong <= 5; ++wrong) {
        PSafetyLockPopupPassword* popup = FindLockPopup(pm);
        ASSERT_TRUE(popup) << wrong;
        SubmitOnLockPad(pm, popup, u"902#@");
        DispatchLockAnswers();
        EXPECT_EQ(host->lock.failures, wrong);
    }
    EXPECT_FALSE(FindLockPopup(pm));
    ASSERT_EQ(panes->boxes.size(), 1u);
    EXPECT_NE(panes->boxes[0].find(u"(남은 시간 <font color = 'red'>24</font>시간)"), std::u16string::npos)
        << "the remaining time";
    Serve();
    EXPECT_TRUE(served.empty());
    // Restricted now: play shows the restriction and opens no popup.
    ClickPlay(0);
    EXPECT_FALSE(FindLockPopup(pm));
    EXPECT_EQ(host->lockSteps, std::vector<int> {6});
}

TEST_F(TeamSelectLockPopup, EscClearsThePendingFlagsSoALaterReleaseSendsNothing)
{
    Open({kPark});
    Serve();
    served.clear();
    ClickPlay(0);
    ASSERT_TRUE(FindLockPopup(pm));
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 1);
    // The escape key. Giving up has to lower the pending flag as well as close the popup, since
    // that flag is what makes the screen act on a release.
    PressKeyThroughWindow(pm, 0x1B);
    EXPECT_FALSE(FindLockPopup(pm));
    EXPECT_EQ(host->lock.requestFlags[kLockPendingSelect], 0);
    // A release for something else reaches the screen: nothing is played.
    host->lock.EnterPassword(u"901#@", 0, nullptr);
    // The password is right, so this is a true release. Only the lowered flag keeps the screen
    // from playing the slot it had noted.
    DispatchLockAnswers();
    Serve();
    EXPECT_TRUE(served.empty());
    EXPECT_TRUE(host->moves.empty());
}

} // namespace

namespace {

// Click() skips the hit test, so this case sends real mouse messages to the button's centre and
// shows that the layout lets them through to play.
TEST_F(TeamSelectScreen, AClickOnTheLaidOutPlayButtonPlays)
{
    Open({kPark});
    Serve();
    served.clear();
    CPane* play = screen->FindPaneById(SStaticID {0, 14, 2, 0, 1});
    ASSERT_TRUE(play);
    int x = 0, y = 0;
    ASSERT_TRUE(PaneCentre(play, x, y));
    // Window messages pack the point with x in the low 16 bits and y in the high ones: x 100 and y
    // 50 give 50 * 65536 + 100 = 3276900. The masks keep one half from spilling into the other.
    const LPARAM at = static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF));
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, at);
    pm->OnWindowMessage(WM_LBUTTONDOWN, 1, at);
    pm->OnWindowMessage(WM_LBUTTONUP, 0, at);
    Serve();
    ASSERT_EQ(served.size(), 1u) << "click at " << x << "," << y;
    EXPECT_EQ(ob2test::ReadTeamIdRequest(served[0].fields), 20u);
}

} // namespace

// The channel move back to team selection while it is the main screen is
// no new arrival: 89 and the notice popup once. Once another screen is in
// front (here: the screen hidden), the switch is an arrival again.
TEST_F(TeamSelectScreen, TheMoveBackToTheShownScreenRunsNoSecondArrival)
{
    // Puts the screen in place as the target of the channel host's switch, which the two calls
    // below depend on.
    RegisterTeamSelectPane();
    Open({kPark});
    // Counts in the connection's own list, so this case must not call Serve, which would empty it.
    auto count89 = [&] {
        const std::vector<WORD> ids = connection.Ids();
        return std::count(ids.begin(), ids.end(), WORD(89));
    };
    ASSERT_EQ(count89(), 1);
    ASSERT_EQ(host->notices.size(), 1u);
    ASSERT_EQ(host->resets, 1);
    CClientChannelHost channel;
    channel.SwitchToTeamSelection();
    EXPECT_EQ(count89(), 1) << "message 89 sent again";
    EXPECT_EQ(host->notices.size(), 1u) << "a second notice popup";
    EXPECT_EQ(host->resets, 1);
    // Hides the screen without destroying it. The second switch must then use this same screen,
    // show it again and repeat the arrival, which raises both counts to 2.
    screen->Show(0, 0);
    channel.SwitchToTeamSelection();
    EXPECT_EQ(count89(), 2);
    EXPECT_EQ(host->notices.size(), 2u);
    EXPECT_TRUE(screen->IsVisible());
}

namespace {

// Counts how often the choice is offered and opens nothing.
struct CChoiceUi : ITimeBasedRewardUi {
    int selects = 0;
    void ShowSelectPopup() override { ++selects; }
};

} // namespace

// With the day's reward running (the server road's table, the stamp inside
// its window), the screen offers the play time's choice only while a stage
// is left and none is chosen.
TEST_F(TeamSelectScreen, OpeningOffersTheTimeBasedChoiceWhileNoneIsChosen)
{
    CChoiceUi ui;
    SetTimeBasedRewardUi(&ui);
    // The eight words stand in the order of SYSTEMTIME, with the weekday third and the day fourth.
    // The day is thus the 16, which the rows repeat or miss by one.
    const std::array<std::uint16_t, 8> clock {2026, 12, 3, 16, 12, 0, 0, 0};
    const ob2test::OutMessage table = ob2test::TimeBasedTableMessage(clock);
    struct Case {
        const char* name;
        std::uint8_t received, chosen;
        std::uint16_t day;
        int selects;
    } cases[] = {
        {"open", 0, 0, 16, 1},
        {"last stage", 3, 0, 16, 1},
        {"chosen", 0, 2, 16, 0},
        {"every stage done", 4, 0, 16, 0},
        {"the day before the window", 0, 0, 15, 0},
    };
    for (Case const& c : cases) {
        // A new manager for each row, so no stage or choice carries over. It reads the same table
        // message every time, with the number taken off first.
        auto mgr = std::make_unique<CTimeBasedRewardClientMgr>();
        CInPacket in = CInPacket::FromPayload(table.payload.data(), table.payload.size());
        in.ReadU16();
        mgr->OnPacket(in);
        // Set after the table has been read, so nothing in that message can replace the row's
        // values. Three stages received still leave one to choose; four leave none.
        mgr->received = c.received;
        mgr->chosenSlot = c.chosen;
        SYSTEMTIME stamp {};
        stamp.wYear = clock[0];
        stamp.wMonth = clock[1];
        stamp.wDay = c.day;
        stamp.wHour = 12;
        LastServerTimeStamp() = stamp;
        ui.selects = 0;
        // Only the panes and the session are rebuilt between rows; the host, the services and the
        // replaced reward interface stay. The reference is dropped before the pane manager goes,
        // and Open needs a new root.
        screen = nullptr;
        DeletePaneSingletons();
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // Open appends to the session's teams, so without this each row would open with one
        // manager more than the last.
        GetLoginSession() = SLoginSession {};
        Open({kPark});
        EXPECT_EQ(ui.selects, c.selects) << c.name;
    }
    // The interface is a local object, so the global pointer to it must be cleared before the test
    // returns. The time stamp is global as well and is put back to zero for later tests.
    SetTimeBasedRewardUi(nullptr);
    LastServerTimeStamp() = SYSTEMTIME {};
}
