// Full screens against the local test server: the set-up on first show, the
// fixed buttons, closing, the class searches and the server messages every
// screen answers, with the client's answers read back by the server's own
// readers. Boxes are answered by the headless responder (its text recorded)
// or, where a box must stay open while more messages arrive, by a scripted
// modal loop.
#include "client/ui/common/partedpane.h"

#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/usercache.h"
#include "client/net/clientsocket.h"
#include "client/net/nethost.h"
#include "client/net/nettest_util.h"
#include "client/net/pendingroom.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/handlers/roommessages.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screensettings.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "tools/testserver/core/screenmessages.h"
#include "tools/testserver/core/testserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ob2test::Bytes;
using ob2test::OutMessage;

// Accept 2, refuse 3, block 4.
constexpr char kInstantAsk[] = "<pane x=0 y=0 width=300 height=200 visible=1>"
                               "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                               "<txt x=10 y=10 width=280 height=100 visible=1/>"
                               "<btn x=10 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=110 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=210 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "</pane>";
// One image is enough for a screen to open. None of the fixed button indexes exists in this
// layout, so the tests hand the screen a child identifier instead of clicking a real button.
constexpr char kScreen[] = "<screen x=0 y=0 width=1024 height=708 visible=1>"
                           "<img x=0 y=0 width=10 height=10 visible=1 imgpath='b\\0.tga'/>"
                           "</screen>";

// Adds the chat question and the screen layout to the shared dialog files. The keys use forward
// slashes, while the tests open the screen with a backslash path.
std::map<std::string, std::string> Files()
{
    std::map<std::string, std::string> f = TestDialogFiles();
    f["xml/_instantask.xml"] = kInstantAsk;
    f["xml/_screen.xml"] = kScreen;
    return f;
}

// Pane classes of other subsystems, as tests stand them in.
struct FindMatchDialog : COBDialog {};
// Derives from COBDialog, so a pane of this class is found both by the class search and by the
// general dialog searches.
struct CoopDialog : COBDialog {};
// Derives from CPane directly and so is no dialog. Closing a screen therefore reaches it only
// through the tooltip search, which lets a test tell hiding from closing.
struct ToolTip : CPane {};
struct OptionPane : CPane {};
struct GuidePane : CPane {};

// Records what the screens asked of the other subsystems.
struct FakeServices : IScreenServices {
    // Calls in the order they were made, as short texts. The order matters to the main bar test;
    // other tests clear the list first, because creating the fixture's screen has already filled
    // it.
    std::vector<std::string> calls;
    std::vector<std::tuple<std::u16string, int, int>> notices;
    // Blocks every sender at once, whatever blockedKeys holds. The separate key list shows which
    // sender a handler has blocked by itself.
    bool blocked = false;
    std::vector<std::uint32_t> blockedKeys;
    bool friends = false;
    std::u16string nickname = u"me";
    std::uint32_t server = 7;
    std::uint32_t token = 0xABCD;
    // What ValidateOwnLineup returns. The helper invitation test accepts with 1 and expects a
    // refusal for a short squad with 251.
    int lineup = 1;
    // What CheckExpiringContracts returns. In the club league test 1 lets the acceptance stand,
    // while 4 turns a pressed OK into a refusal.
    int contracts = 1;
    std::uint32_t records = 0;
    bool sideNumbers = true;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, int, int>> returnTargets;

    void Note(std::string s) { calls.push_back(std::move(s)); }
    void ShowMainBar(bool show) override { Note(show ? "bar shown" : "bar hidden"); }
    void SetMainBarAction(int mode, int style) override
    {
        Note("bar action " + std::to_string(mode) + "," + std::to_string(style));
    }
    void SlideOutMainBar() override { Note("bar slides out"); }
    void RefillMainBarItems() override { Note("bar items"); }
    void ShowNewTeamBar(bool show) override { Note(show ? "new-team bar shown" : "new-team bar hidden"); }
    void RequestExit(CPane*) override { Note("exit request"); }
    // Puts a real pane under the root as well as noting the call. Without it OpenOptionPane would
    // find nothing on a second click, and the options would be opened twice.
    void CreateOptionPane() override
    {
        Note("options opened");
        ZRef<CPane> p = new OptionPane();
        p->Create(CPaneMan::Published()->GetRoot(), {0, 0, 10, 10}, 0, -1, 0);
    }
    std::uint32_t EventRecordCount() override { return records; }
    std::u16string MyNickname() override { return nickname; }
    std::uint32_t CurrentServer() override { return server; }
    std::uint32_t LoginToken() override { return token; }
    bool IsFriend(std::uint32_t, std::uint32_t) override { return friends; }
    void SetMessengerVisible(bool v) override { Note(v ? "messenger shown" : "messenger hidden"); }
    void AddChatWindow(std::uint32_t s) override { Note("chat window " + std::to_string(s)); }
    void AcceptChatWindows(std::uint32_t s) override { Note("chat accepted " + std::to_string(s)); }
    void CloseChatWindows(std::uint32_t s) override { Note("chat closed " + std::to_string(s)); }
    bool IsBlocked(std::uint32_t k) override
    {
        return blocked || std::find(blockedKeys.begin(), blockedKeys.end(), k) != blockedKeys.end();
    }
    void Block(std::uint32_t k) override { blockedKeys.push_back(k); }
    void PostAnnouncement(std::u16string const& t, int passes, int pause) override
    {
        notices.emplace_back(t, passes, pause);
    }
    void OpenMatchInvite(std::uint32_t n, std::uint32_t, std::u16string const&, std::uint32_t, std::uint32_t,
                         std::uint32_t, std::uint8_t, std::uint8_t, std::uint8_t, int kind) override
    {
        Note("match invite " + std::to_string(n) + " kind " + std::to_string(kind));
    }
    void OpenHelperFindMatch(std::uint32_t inviter, std::uint32_t region) override
    {
        Note("helper find-match " + std::to_string(inviter) + "," + std::to_string(region));
    }
    int ValidateOwnLineup() override { return lineup; }
    // Fills both numbers in either case. The distinct values 111 and 222 let a room request test
    // see that the two are not swapped.
    bool OwnSideNumbers(std::uint32_t& first, std::uint32_t& second) override
    {
        first = sideNumbers ? 111 : 0;
        second = sideNumbers ? 222 : 0;
        return sideNumbers;
    }
    void ChangeFellowshipRegion(std::uint32_t r) override { Note("region " + std::to_string(r)); }
    int CheckExpiringContracts(CPane*) override { return contracts; }
    void ClearMigrationToken() override { Note("token cleared"); }
    void ResetQuickStart() override { Note("quick start reset"); }
    void SetReturnTarget(CPane*, std::uint32_t s, std::uint32_t t, int a, int b) override
    {
        returnTargets.emplace_back(s, t, a, b);
    }
    // Compares the whole text, so arguments written into a call must match too: "match invite 33"
    // would not find "match invite 33 kind 2".
    bool Called(std::string const& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
};

// Hands what the connection receives to the pane tree.
struct PaneHost : CDefaultNetHost {
    bool HasPaneManager() override { return CPaneMan::Published() != nullptr; }
    int DispatchPacket(std::uint16_t id, CInPacket& p) override
    {
        // Noted before the dispatch, so a message counts as offered even when its handler throws
        // or runs a modal loop. Deliver waits on this list and would otherwise miss such messages.
        offered.push_back(id);
        int r = CPaneMan::Published()->DispatchPacket(id, p, nullptr);
        // A nonzero result means that the pane tree took the message. Comparing the two lists
        // shows which messages were seen but left for other handlers.
        if (r)
            consumed.push_back(id);
        return r;
    }
    std::vector<std::uint16_t> offered, consumed;
};

// Counts what a handler sends when no server is wanted.
struct CountingConnection : IClientConnection {
    // The only state kept: tests that use this connection ask whether anything was sent, not what
    // it was.
    int sent = 0;
    ws::SOCKET GetSocket() const override { return ws::INVALID_SOCKET; }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override {}
    void ProcessReceived(int) override {}
    int Close() override { return 0; }
    void SendMessage(WORD, void const*, size_t) override { ++sent; }
};

class FullScreens : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", Files());
        pm = CPaneMan::GetInstance();
        // Reports no key as pressed, so the state of a real keyboard cannot change a result.
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // Must come before any screen is made: the constructor already sets the messenger's
        // visibility through these services, and the first update asks more of them.
        SetScreenServices(&services);
        SetPaneClassTest(EPaneClass::FindMatchDialog,
                         [](CPane const* p) { return dynamic_cast<FindMatchDialog const*>(p) != nullptr; });
        SetPaneClassTest(EPaneClass::CoopMatchDialog,
                         [](CPane const* p) { return dynamic_cast<CoopDialog const*>(p) != nullptr; });
        SetPaneClassTest(EPaneClass::ToolTip, [](CPane const* p) { return dynamic_cast<ToolTip const*>(p) != nullptr; });
        SetPaneClassTest(EPaneClass::OptionPane,
                         [](CPane const* p) { return dynamic_cast<OptionPane const*>(p) != nullptr; });
        SetPaneClassTest(EPaneClass::GuideMain,
                         [](CPane const* p) { return dynamic_cast<GuidePane const*>(p) != nullptr; });
        SetHeadlessBoxAnswering(true);
        // Answers are taken from the front of the queue, and an empty queue answers IDOK. A test
        // that sets no answers therefore accepts each question, while the recorded texts show what
        // was asked and how often.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            if (answers.empty())
                return IDOK;
            int a = answers.front();
            answers.pop_front();
            return a;
        });
        config = CreateTemporaryFolder("ob2screens.");
        ASSERT_FALSE(config.empty());
        // Set before the old options are deleted below, so that what they save on deletion lands
        // in the temporary folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The invitation answers read the live options before the saved
        // ones: none may be left from elsewhere. Deleting saves them, so the
        // folder is emptied after.
        if (CDynOptions::Instance() || CSttOptions::Instance()) {
            delete CDynOptions::Instance();
            delete CSttOptions::Instance();
            std::filesystem::remove_all(config);
            ASSERT_TRUE(std::filesystem::create_directories(config));
        }
        // The new object becomes what CSttOptions::Instance() returns; tests change the invitation
        // options through it, and TearDown deletes it.
        new CSttOptions();
        // These three are process-wide and outlive a test. A question flag left at 1, for example,
        // would make the next helper invitation answer that the user is busy.
        QuestionFlags() = {};
        PendingAutoRoom() = {};
        WorldCupMatchFlag() = 0;
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
        ASSERT_TRUE(server.WaitForClient(10s));
        // The connection is set before the screen is created, because the screen's first update
        // sends through it at once. Set later, messages 112 and 215 would never leave, and the
        // wait for them below would run into its time limit.
        SetClientConnectionForTesting(&socket);
        // Takes invitations and shows the main bar, but lacks the flag for the messenger and the
        // one for kind 1 invitations. Tests that need another mix create a screen of their own.
        screen = new CPartedPane(u"xml\\_screen.xml", SCREEN_ACCEPTS_INVITATIONS | SCREEN_SHOWS_MAIN_BAR, 3, 1);
        ASSERT_TRUE(screen->Create(1));
        Received(2);  // the initial update's messages: 112 and 215
    }
    void TearDown() override
    {
        // The global pointer goes first, so nothing that closes later can send through the
        // fixture's socket.
        SetClientConnectionForTesting(nullptr);
        screen = nullptr;
        server.Stop();
        // Options save when deleted, so they go while XDG_CONFIG_HOME still names the temporary
        // folder. Only afterwards is the variable unset and the folder removed.
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(config);
        // The responder and the scripted modal loop capture this fixture. Both are replaced before
        // it is destroyed, or a later box would call into a dead object.
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        SetModalLoop({});
        for (int k = 0; k < static_cast<int>(EPaneClass::Count); ++k)
            SetPaneClassTest(static_cast<EPaneClass>(k), nullptr);
        SetScreenServices(nullptr);
        DeletePaneSingletons();
        region.reset();
        SetMainBarDialogOpen(false);
    }

    // Sends the message and pumps the client until the panes saw it.
    std::optional<std::uint32_t> Deliver(OutMessage const& m)
    {
        // Offered and not consumed messages are counted, since several handlers look at a message
        // and leave it unconsumed. Comparing with the earlier size also lets a scripted step
        // deliver a second message while the first is still being handled.
        std::size_t before = host.offered.size();
        server.Send(m);
        // An empty result means that the message arrived without an exception. Otherwise it holds
        // the code of the exception a handler threw, which is why most tests assert that the
        // result is false.
        return nettest::Pump(socket, [&] { return host.offered.size() > before; });
    }
    // What the server received since the last call: once at least expect
    // messages (with that id, when one is given) are there, however long a
    // loaded machine takes to carry them (bounded at 10 s), and a moment
    // more, so that a check that nothing (more) came sees a stray message
    // that was on its way.
    std::vector<ob2test::InMessage> Received(std::size_t expect = 0, std::optional<std::uint16_t> id = {})
    {
        socket.FlushSendQueue();
        // Counts only what lies past seen, and only the wanted id when one is given. Each call
        // takes a new copy of the server's list, because messages keep arriving while the loop
        // waits.
        auto count = [&] {
            auto all = server.Received();
            return static_cast<std::size_t>(std::count_if(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end(),
                                                          [&](auto const& m) { return !id || m.id == *id; }));
        };
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Running out of time is not reported here. The shorter list is returned, and the caller's
        // check of its size fails.
        while (count() < expect && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(30ms);
        auto all = server.Received();
        std::vector<ob2test::InMessage> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        // Marks everything as read, whatever its id.
        seen = all.size();
        return fresh;
    }
    // The messages with that id among them, waiting for expect of them.
    std::vector<ob2test::InMessage> ReceivedWith(std::uint16_t id, std::size_t expect = 0)
    {
        std::vector<ob2test::InMessage> out;
        // Messages with other ids are dropped for good, because Received has already moved past
        // them. A test that needs two kinds of answers from one step must call Received once and
        // sort them itself.
        for (auto& m : Received(expect, id))
            if (m.id == id)
                out.push_back(m);
        return out;
    }
    // Runs the modal loops from a script (boxes that must stay open).
    void ScriptModalLoops()
    {
        // With automatic answers off, a box really opens and its modal loop runs the script below.
        // The steps must then close each box by clicking its buttons.
        SetHeadlessBoxAnswering(false);
        SetModalLoop({[this] {
                          // Each running loop has its own slot at the end of the list, so loops
                          // can nest: a step may open another box, whose loop ends first and
                          // removes its slot. The slot is reached through back() each time, since
                          // a nested loop may make the vector move its elements.
                          ends.push_back(std::nullopt);
                          while (!ends.back()) {
                              // An empty script would leave the loop waiting for ever. The failure
                              // is recorded and the loop ends with -99, so the test goes on to its
                              // end and reports.
                              if (script.empty()) {
                                  ADD_FAILURE() << "a modal loop waits with nothing left to do";
                                  ends.back() = -99;
                                  break;
                              }
                              // The step is taken off the queue before it runs. If it opens a box
                              // of its own, the nested loop starts with the next step and not with
                              // the same one again.
                              auto step = std::move(script.front());
                              script.pop_front();
                              step();
                          }
                          int r = *ends.back();
                          ends.pop_back();
                          return r;
                      },
                      [this](int r) { ends.back() = r; }});
    }
    void ClickChild(CPane* dialog, int index)
    {
        CPane* b = dialog->GetChildByIndex(index);
        ASSERT_NE(b, nullptr);
        // Calls the handler directly with a path of one index, as for a click on a direct child.
        // No mouse input or visible button is needed.
        ZRef<CPaneID> id = CPaneID::Make({index});
        dialog->OnChildBtnClicked(id.get(), 0);
    }

    std::unique_ptr<TextTestRegion> region;
    std::filesystem::path config;
    CPaneMan* pm = nullptr;
    FakeServices services;
    ob2test::TestServer server;
    // Declared before the socket, which keeps its address: members are built in this order and
    // destroyed in reverse, so the host outlives the socket.
    PaneHost host;
    CClientSocket socket {&host, nettest::FastSettings()};
    ZRef<CPartedPane> screen;
    std::vector<std::u16string> boxes;
    std::deque<int> answers;
    // How many of the server's received messages earlier calls have already returned or skipped.
    std::size_t seen = 0;
    std::deque<std::function<void()>> script;
    // One entry for each modal loop now running, the innermost last. Empty means that the loop is
    // still waiting; a value is the result it ends with.
    std::vector<std::optional<int>> ends;
};

TEST_F(FullScreens, FirstShowSetsUpTheMainBarAndAsksTheServer)
{
    // The four cases cross the main bar flag with the new-team mode. The last one shows that mode
    // 1 alone does nothing: without the flag the main bar slides out and the new-team bar stays
    // hidden.
    struct Case {
        char const* name;
        std::uint32_t flags;
        int newTeamMode;
        std::vector<std::string> want;
    } cases[] = {
        {"with bar", SCREEN_SHOWS_MAIN_BAR, 0, {"bar shown", "bar action 5,2", "new-team bar hidden", "bar items"}},
        {"without bar", 0, 0, {"bar hidden", "bar action 5,2", "bar slides out", "new-team bar hidden", "bar items"}},
        {"new team",
         SCREEN_SHOWS_MAIN_BAR,
         1,
         {"bar shown", "bar action 5,2", "bar hidden", "new-team bar shown", "bar items"}},
        {"new team without bar", 0, 1, {"bar hidden", "bar action 5,2", "bar slides out", "new-team bar hidden", "bar items"}},
    };
    // This count is the body of message 112, low byte first, so 4 must arrive as the bytes 4, 0,
    // 0, 0.
    services.records = 4;
    for (Case const& c : cases) {
        services.calls.clear();
        ZRef<CPartedPane> s = new CPartedPane(u"xml\\_screen.xml", c.flags, 5, 2);
        s->SetNewTeamBarMode(c.newTeamMode);
        ASSERT_TRUE(s->Create(1)) << c.name;
        // Only calls with "bar" in their text are compared, which leaves out the messenger call
        // made by the constructor. The order of the rest is checked exactly, so moving a step in
        // the first update makes this fail.
        std::vector<std::string> bar;
        for (auto const& call : services.calls)
            if (call.find("bar") != std::string::npos)
                bar.push_back(call);
        EXPECT_EQ(bar, c.want) << c.name;
        EXPECT_TRUE(s->GetFlags() & PANE_HOVER_CHILDREN_ONLY) << c.name;
        EXPECT_EQ(s->GetLastSentMessage(), 215) << c.name;
        auto got = Received(2);
        ASSERT_EQ(got.size(), 2u) << c.name;
        EXPECT_EQ(got[0].id, 112) << c.name;
        EXPECT_EQ(got[0].fields, (Bytes {4, 0, 0, 0})) << c.name;
        EXPECT_EQ(got[1].id, 215) << c.name;
        EXPECT_TRUE(got[1].fields.empty()) << c.name;
        s->Close();
    }
}

TEST_F(FullScreens, FirstShowClosesTheVisibleGuide)
{
    ZRef<CPane> guide = new GuidePane();
    ASSERT_TRUE(guide->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    ZRef<CPartedPane> s = new CPartedPane(u"xml\\_screen.xml", 0, 0, 0);
    ASSERT_TRUE(s->Create(1));
    // A closed pane has no parent any more. The test's own reference keeps the object alive so
    // that this can still be asked.
    EXPECT_EQ(guide->GetParent(), nullptr);
}

TEST_F(FullScreens, MessengerVisibilityFollowsTheFirstFlag)
{
    // The fixture's screen has already made a messenger call in its constructor, so the list
    // starts afresh. Neither screen below is created in the tree, which shows that construction
    // alone sets the visibility.
    services.calls.clear();
    ZRef<CPartedPane> a = new CPartedPane(u"x", SCREEN_MESSENGER_VISIBLE, 0, 0);
    ZRef<CPartedPane> b = new CPartedPane(u"x", SCREEN_ACCEPTS_INVITATIONS, 0, 0);
    EXPECT_EQ(services.calls, (std::vector<std::string> {"messenger shown", "messenger hidden"}));
}

TEST_F(FullScreens, FixedButtons)
{
    // 201 and 207 return 0 although the screen builds buttons at those indexes: the base leaves
    // them unhandled. 200, 202 and 206 return 1 and do nothing, so their clicks are taken without
    // any service call.
    struct Case {
        int child;
        int result;
        char const* call;
    } cases[] = {{200, 1, nullptr}, {202, 1, nullptr}, {206, 1, nullptr}, {201, 0, nullptr},
                 {207, 0, nullptr}, {204, 0, nullptr}, {208, 1, "exit request"}};
    for (Case const& c : cases) {
        services.calls.clear();
        ZRef<CPaneID> id = CPaneID::Make({c.child});
        EXPECT_EQ(screen->OnChildBtnClicked(id.get(), 0), c.result) << c.child;
        EXPECT_EQ(services.calls.size(), c.call ? 1u : 0u) << c.child;
        if (c.call) {
            EXPECT_TRUE(services.Called(c.call)) << c.child;
        }
    }
    // None of the buttons above may send a message by itself; the exit button only passes its
    // request to the services.
    EXPECT_TRUE(Received().empty());
    // A deeper source is not a fixed button.
    ZRef<CPaneID> deep = CPaneID::Make({0, 208});
    // The last index is that of the exit button, but the path has two steps, so the screen must
    // not take it for its own child.
    EXPECT_EQ(screen->OnChildBtnClicked(deep.get(), 0), 0);
    // A closed screen has no identifier and ignores clicks.
    ZRef<CPartedPane> gone = new CPartedPane(u"xml\\_screen.xml", 0, 0, 0);
    ASSERT_TRUE(gone->Create(1));
    gone->Close();
    services.calls.clear();
    ZRef<CPaneID> exit = CPaneID::Make({208});
    EXPECT_EQ(gone->OnChildBtnClicked(exit.get(), 0), 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(FullScreens, OptionsOpenOnce)
{
    ZRef<CPaneID> id = CPaneID::Make({203});
    services.calls.clear();
    EXPECT_EQ(screen->OnChildBtnClicked(id.get(), 0), 1);
    // The second click is still handled and returns 1, yet it opens nothing, because the pane made
    // by the first click is now found under the root.
    EXPECT_EQ(screen->OnChildBtnClicked(id.get(), 0), 1);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "options opened"), 1);
}

TEST_F(FullScreens, ServiceRequestAwaitsItsReplyWhichIsConsumed)
{
    ZRef<CPaneID> id = CPaneID::Make({205});
    EXPECT_EQ(screen->OnChildBtnClicked(id.get(), 0), 1);
    auto got = Received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 128);
    EXPECT_TRUE(got[0].fields.empty());
    // Clicking only starts the wait. The delivery of 165 below must end it, and the dispatch must
    // report that message as consumed.
    EXPECT_TRUE(screen->IsAwaiting(165));
    ASSERT_FALSE(Deliver(OutMessage::Make(165)));
    EXPECT_FALSE(screen->IsAwaiting(165));
    EXPECT_EQ(host.consumed, (std::vector<std::uint16_t> {165}));
}

TEST_F(FullScreens, ButtonChildrenAreButtonsWhateverTheirTag)
{
    constexpr char layout[] = "<screen x=0 y=0 width=1024 height=708 visible=1>"
                              "<img x=0 y=0 width=10 height=10 visible=1 imgpath='b\\0.tga'/>";
    // Starts with the image of index 0. The loop adds 207 more, which makes 208 children and gives
    // the last one index 207, the highest index with a registered creator.
    std::string text = layout;
    // Children 0 to 207: the fixed indexes get buttons, the others what
    // their tag says.
    for (int k = 1; k <= 207; ++k)
        text += "<img x=0 y=0 width=10 height=10 visible=1 imgpath='b\\0.tga'/>";
    text += "</screen>";
    // Built with the default path and filled straight from the text. This way the creators
    // registered by the constructor are tested without a layout file.
    ZRef<CPartedPane> s = new CPartedPane();
    ASSERT_EQ(LoadLayoutText(s.get(), std::u16string(text.begin(), text.end()), u"t", pm->GetRoot(), 0, -1, 0), 1);
    for (int k : {201, 203, 205, 207})
        EXPECT_NE(dynamic_cast<CRawBtnCtrl*>(s->GetChildByIndex(k)), nullptr) << k;
    // The neighbouring indexes have no creator and keep the class of their img tag, so the buttons
    // above cannot come from the tag.
    for (int k : {200, 202, 204, 206})
        EXPECT_EQ(dynamic_cast<CRawBtnCtrl*>(s->GetChildByIndex(k)), nullptr) << k;
}

TEST_F(FullScreens, ZoomLevels)
{
    EXPECT_FLOAT_EQ(screen->GetScale(0), 1.0f);
    EXPECT_FLOAT_EQ(screen->GetScale(1), 2.0f);
    EXPECT_FLOAT_EQ(screen->GetScale(2), 0.3f);
}

TEST_F(FullScreens, ClosingClosesEveryDialogAndHidesTooltips)
{
    std::vector<ZRef<CPane>> dialogs;
    for (int k = 0; k < 3; ++k) {
        ZRef<COBDialog> d = new COBDialog();
        // The third dialog lies inside the screen and the other two directly under the root.
        // Closing must reach both places, since the search starts at the root and not at the
        // screen.
        ASSERT_TRUE(d->Create(k == 2 ? screen.get() : pm->GetRoot(), {0, 0, 50, 50}, 0, -1, 0));
        dialogs.push_back(d.get());
    }
    // One dialog is hidden so that the two counts differ, 3 against 2. It must be closed as well,
    // because OnClose also collects hidden dialogs.
    dialogs[1]->Show(0, 1);
    ZRef<CPane> tip = new ToolTip();
    ASSERT_TRUE(tip->Create(pm->GetRoot(), {0, 0, 5, 5}, 0, -1, 0));
    EXPECT_EQ(pm->GetRoot()->CountDialogs(false), 3);
    EXPECT_EQ(pm->GetRoot()->CountDialogs(true), 2);
    EXPECT_EQ(screen->Close(), 1);
    for (auto const& d : dialogs)
        EXPECT_EQ(d->GetParent(), nullptr);
    EXPECT_EQ(pm->GetRoot()->CountDialogs(false), 0);
    EXPECT_EQ(tip->GetParent(), pm->GetRoot()) << "tooltips are hidden, not closed";
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(FullScreens, SearchesStartWithThePaneItself)
{
    ZRef<COBDialog> start = new COBDialog();
    ASSERT_TRUE(start->Create(pm->GetRoot(), {0, 0, 50, 50}, 0, -1, 0));
    ZRef<COBDialog> shown = new COBDialog(), hidden = new COBDialog();
    ZRef<CPane> wrapper = new CPane();
    // The tree is start with the children wrapper and shown, and hidden lies inside wrapper. Only
    // wrapper is hidden below; the dialog called hidden is out of sight just because of its
    // parent.
    ASSERT_TRUE(wrapper->Create(start.get(), {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_TRUE(hidden->Create(wrapper.get(), {0, 0, 5, 5}, 0, -1, 0));
    ASSERT_TRUE(shown->Create(start.get(), {0, 0, 5, 5}, 0, -1, 0));
    wrapper->Show(0, 1);
    // The visible walk sees start and shown; the full walk sees start, hidden and shown in that
    // order. Index 1 therefore names a different dialog in each, and index 3 is one past the end.
    EXPECT_EQ(start->CountDialogs(true), 2);
    EXPECT_EQ(start->CountDialogs(false), 3);
    EXPECT_EQ(start->GetDialogAt(1, false), hidden.get()) << "depth first, children in order";
    EXPECT_EQ(start->GetDialogAt(1, true), shown.get()) << "the hidden subtree is skipped";
    EXPECT_EQ(start->GetDialogAt(3, false), nullptr);
    start->Show(0, 1);
    // A hidden pane is skipped when the walk comes to it from its parent, but not when the walk
    // starts there. The same dialog is thus found from itself and not from the root.
    EXPECT_EQ(start->FindDialog(true), start.get()) << "the hidden start pane itself";
    EXPECT_EQ(pm->GetRoot()->FindDialog(true), nullptr) << "a hidden dialog is skipped with its subtree";
    EXPECT_EQ(pm->GetRoot()->FindDialog(false), start.get());
    EXPECT_EQ(pm->GetRoot()->FindFindMatchDialog(false), nullptr);
    EXPECT_EQ(pm->GetRoot()->FindChallengeMatchDialog(false), nullptr) << "a class not built is never found";
}

TEST_F(FullScreens, PurchaseBlockTextsAreEmptyOnTheBase)
{
    EXPECT_TRUE(screen->GetPurchaseBlockText().empty());
    EXPECT_TRUE(screen->GetSecondBlockText().empty());
}

TEST_F(FullScreens, NoticesGoToTheAnnouncementBar)
{
    ASSERT_FALSE(Deliver(ob2test::ServerNotice(u"hello", 0, 9)));
    ASSERT_FALSE(Deliver(ob2test::ServerNotice(u"again", 2, 4000)));
    ASSERT_FALSE(Deliver(ob2test::Announcement(u"shop")));
    ASSERT_FALSE(Deliver(ob2test::PortalNotice(u"portal")));
    using N = std::tuple<std::u16string, int, int>;
    // Each entry holds the text, the passes and the pause. A server notice with 0 passes is shown
    // 3 times while a 2 is kept, and its pause is passed on as sent. The shop announcement carries
    // no numbers of its own and gets 5 and 5000; the portal notice gets 3 and 0.
    EXPECT_EQ(services.notices, (std::vector<N> {{u"오르바온라인 hello", 3, 9},
                                                 {u"오르바온라인 again", 2, 4000},
                                                 {u"shop", 5, 5000},
                                                 {u"<font color='red'>오르바온라인</font> portal", 3, 0}}));
    EXPECT_EQ(host.consumed, (std::vector<std::uint16_t> {13, 13, 83, 253}));
}

TEST_F(FullScreens, RoomErrorsShowTheirTexts)
{
    // Takes the first and last codes that have a text of their own, 1 and 16, and one between
    // them.
    struct Case {
        OutMessage m;
        std::u16string box;
    } cases[] = {{ob2test::RoomError(1), u"더이상 방을 만들 수 없습니다."},
                 {ob2test::RoomError(9), u"비밀번호가 틀렸습니다."},
                 {ob2test::RoomError(16), u"이미 방장이 게임을 시작 하였습니다"}};
    for (Case const& c : cases) {
        boxes.clear();
        ASSERT_FALSE(Deliver(c.m));
        EXPECT_EQ(boxes, (std::vector<std::u16string> {c.box}));
    }
    boxes.clear();
    // 0 and 19 lie outside the codes with a text and must open no box. 17 has no text in the table
    // either; the tests below send 17 and 18 with a text in the message itself.
    ASSERT_FALSE(Deliver(ob2test::RoomError(0)));
    ASSERT_FALSE(Deliver(ob2test::RoomError(19)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(RoomErrorText(17), u"");
}

TEST_F(FullScreens, RoomErrorWithoutTheEndMarkLeavesABoxAndClosesTheSearches)
{
    // Both search dialogs are opened first, because this error must close them as well as reset
    // the quick start.
    ZRef<CPane> find = new FindMatchDialog(), coop = new CoopDialog();
    ASSERT_TRUE(find->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_TRUE(coop->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_FALSE(Deliver(ob2test::RoomError(18, u"방이 닫혔습니다")));
    EXPECT_EQ(find->GetParent(), nullptr);
    EXPECT_EQ(coop->GetParent(), nullptr);
    EXPECT_TRUE(services.Called("quick start reset"));
    EXPECT_TRUE(boxes.empty()) << "a modeless box does not wait";
    // The newest child of the root is last in its list, which is where the modeless box is
    // expected. Its text is read from the control, since the responder is never asked about such a
    // box.
    auto* box = dynamic_cast<TOBMessageBox<COBMsgModelessDlg>*>(pm->GetRoot()->Children().back().get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetChild<CTxtCtrl>(kMsgText)->GetText(), u"방이 닫혔습니다");
    EXPECT_TRUE(socket.IsConnected());
}

TEST_F(FullScreens, RoomErrorWithTheEndMarkEndsTheClient)
{
    // The character 0x1A in front is the end mark. It decides what happens and is not shown: the
    // expected box holds only the text after it.
    std::optional<std::uint32_t> thrown = Deliver(ob2test::RoomError(17, u"\x1A" u"점검 중입니다"));
    ASSERT_TRUE(thrown);
    // The handler throws after the box is answered, and Deliver returns the code. The checks below
    // confirm that the token was cleared and the connection closed on both sides.
    EXPECT_EQ(*thrown, ZEXC_CONNECTION_LOST);
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"점검 중입니다"}));
    EXPECT_TRUE(services.Called("token cleared"));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_TRUE(server.WaitForClientGone(2s));
}

TEST_F(FullScreens, FriendResultsAndUserInfoAreNotConsumed)
{
    ASSERT_FALSE(Deliver(ob2test::FriendAdded(true, 7, 8)));
    ASSERT_FALSE(Deliver(ob2test::FriendAdded(false, 7, 8)));
    ASSERT_FALSE(Deliver(ob2test::FriendFailed(u"없는 사용자")));
    ASSERT_FALSE(Deliver(OutMessage::Make(41)));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"친구가 등록되었습니다.", u"친구가 삭제되었습니다.", u"없는 사용자"}));
    // The messages were offered and the boxes shown, but the dispatch reported them as not
    // handled. That leaves them open to others.
    EXPECT_TRUE(host.consumed.empty());
    EXPECT_EQ(host.offered, (std::vector<std::uint16_t> {19, 19, 19, 41}));
}

// One friend-add body serves the lobby's presence handler (the user cache
// and the requests for the user's information and state) and the pane
// (its box); a failure's text leaves the cache alone.
TEST_F(FullScreens, FriendResultReachesThePresenceHandlerAndThePane)
{
    RegisterRoomMessageHandlers(socket);
    // The cache is shared by the whole process, so the test empties it both here and at its end.
    UserCache* cache = UserCache::GetInstance();
    cache->Clear();
    ob2test::UserSummary summary;
    // The last value, 4, must come back as secondSum. The fill byte 0x5A, repeated over four
    // bytes, must come back as 0x5A5A5A5A in the history, which shows that the long body was read
    // at the right places.
    summary.values = {1, 2, 3, 4};
    summary.fill = 0x5A;
    ASSERT_FALSE(Deliver(ob2test::FriendAdded(true, 7, 8, summary)));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"친구가 등록되었습니다."}));
    std::optional<SUserCacheEntry> entry = cache->Find(7, 8);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->tally.secondSum, 4u);
    EXPECT_EQ(entry->tally.history[4].values[8], 0x5A5A5A5A);
    std::vector<std::pair<std::uint16_t, ob2test::Bytes>> asked;
    // Waits for the state request, the later of the two, so both are there when the list is read.
    // Other messages are filtered out, and the order of the two is part of the check.
    ASSERT_TRUE(server.WaitForMessage(kUserStateRequest, 10s));
    for (auto& m : Received())
        if (m.id == kUserInfoRequest || m.id == kUserStateRequest)
            asked.emplace_back(m.id, m.fields);
    const std::vector<std::pair<std::uint16_t, ob2test::Bytes>> want = {
        {kUserInfoRequest, {7, 0, 0, 0, 8, 0, 0, 0}},
        {kUserStateRequest, {7, 0, 0, 0, 11, 0, 0, 8, 0, 0, 0, 2}}};
    EXPECT_EQ(asked, want);

    boxes.clear();
    ASSERT_FALSE(Deliver(ob2test::FriendFailed(u"없는 사용자")));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"없는 사용자"}));
    // A failure shows its text but neither adds nor removes anything: the entry from the first
    // step is still the only one, and no further user information is requested.
    EXPECT_EQ(cache->Size(), 1u);
    EXPECT_TRUE(ReceivedWith(kUserInfoRequest).empty());

    boxes.clear();
    ASSERT_FALSE(Deliver(ob2test::FriendAdded(false, 7, 8)));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"친구가 삭제되었습니다."}));
    // The removal message for the same pair, 7 and 8, must take the entry out of the cache again.
    EXPECT_FALSE(cache->Find(7, 8));
    cache->Clear();
}

TEST_F(FullScreens, ChatRequestsAreQueuedAndAskedOneAfterTheOther)
{
    ScriptModalLoops();
    CPane* first = nullptr;
    // This step runs inside the first question's modal loop, while the delivery of kim's request
    // further down has not returned yet.
    script.push_back([&] {
        first = screen->InstantAskDialog();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(first->GetChildByIndex(kMsgText))->GetText(), u"kim 님께서 대화를 신청하셨습니다.");
        // The second request arrives while the first is asked.
        ASSERT_FALSE(Deliver(ob2test::InstantAsk(22, 202, u"lee", 2)));
        // The count is 2 because the request being asked stays in the queue until it is answered;
        // lee's waits behind it.
        EXPECT_EQ(screen->InviterQueue().size(), 2u);
        EXPECT_EQ(screen->InstantAskDialog(), first) << "no second question while one is open";
        ClickChild(first, 2);  // accept
    });
    script.push_back([&] {
        CPane* second = screen->InstantAskDialog();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(second->GetChildByIndex(kMsgText))->GetText(), u"lee 님께서 대화를 신청하셨습니다.");
        ClickChild(second, 3);  // refuse
    });
    // Returns only after both questions are answered, since the handler goes on with the queue
    // before it ends. The empty script below proves that both steps ran.
    ASSERT_FALSE(Deliver(ob2test::InstantAsk(11, 101, u"kim", 1)));
    EXPECT_TRUE(script.empty());
    EXPECT_TRUE(screen->InviterQueue().empty());
    EXPECT_EQ(screen->InstantAskDialog(), nullptr);
    EXPECT_TRUE(services.Called("chat accepted 11"));
    EXPECT_TRUE(services.Called("chat closed 22"));
    EXPECT_FALSE(services.Called("chat closed 11"));
    // Only lee's request is refused over the network, with his key 202 and number 22. Accepting
    // kim sends no message 35 and is seen only as a call to the chat windows.
    auto refusals = ReceivedWith(35, 1);
    ASSERT_EQ(refusals.size(), 1u);
    auto r = ob2test::ReadChatRefusal(refusals[0].fields);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->key, 202u);
    EXPECT_EQ(r->sender, 22u);
    EXPECT_EQ(r->flag, 1);
}

TEST_F(FullScreens, BlockingAChatSenderRefusesAndRemembers)
{
    ScriptModalLoops();
    // Button 4 blocks the sender. A notice box follows in a modal loop of its own, so the script
    // needs the second step to close it.
    script.push_back([&] { ClickChild(screen->InstantAskDialog(), 4); });
    script.push_back([&] { ClickChild(pm->GetRoot()->Children().back().get(), kMsgButton2); });  // the notice
    ASSERT_FALSE(Deliver(ob2test::InstantAsk(11, 101, u"kim", 1)));
    EXPECT_EQ(services.blockedKeys, (std::vector<std::uint32_t> {101}));
    EXPECT_EQ(ReceivedWith(35, 1).size(), 1u);
}

TEST_F(FullScreens, ChatRequestsRefusedWithoutAsking)
{
    // Option 0 takes anyone, 1 only friends and 2 nobody. The first case shows that a blocked
    // sender is refused even as a friend with option 0, and the second that refusing all includes
    // friends.
    struct Case {
        char const* name;
        bool blocked;
        std::uint32_t option;
        bool friends;
        bool refused;
    } cases[] = {{"blocked sender", true, 0, true, true},
                 {"refuse all", false, 2, true, true},
                 {"friends only, a stranger", false, 1, false, true},
                 {"friends only, a friend", false, 1, true, false},
                 {"anyone", false, 0, false, false}};
    for (Case const& c : cases) {
        services.blocked = c.blocked;
        services.friends = c.friends;
        CSttOptions::Instance()->inviteChat = c.option;
        boxes.clear();
        ASSERT_FALSE(Deliver(ob2test::InstantAsk(5, 55, u"park", 9))) << c.name;
        // Waits for one message only where a refusal is expected. In the other cases a short look
        // must find none, because the responder's IDOK accepts the chat.
        auto refusals = ReceivedWith(35, c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(boxes.empty()) << c.name << ": no dialog";
            ASSERT_EQ(refusals.size(), 1u) << c.name;
            auto r = ob2test::ReadChatRefusal(refusals[0].fields);
            ASSERT_TRUE(r) << c.name;
            EXPECT_EQ(r->key, 55u) << c.name;
            EXPECT_EQ(r->sender, 5u) << c.name;
        } else {
            EXPECT_EQ(boxes.size(), 1u) << c.name << ": asked";
            EXPECT_TRUE(refusals.empty()) << c.name << ": accepted by the responder";
        }
    }
}

TEST_F(FullScreens, UsersNamesShowLiterally)
{
    ASSERT_FALSE(Deliver(ob2test::Invite(3, 1, 2, u"<font color='red'>x&y")));
    ASSERT_EQ(boxes.size(), 1u);
    // A name that looks like markup must appear in the box as typed, the & included. If it were
    // read as markup, a sender could change how the question looks.
    EXPECT_NE(boxes[0].find(u"<font color='red'>x&y님이 자신의 원정대에 초대하셨습니다."), std::u16string::npos)
        << std::string(boxes[0].begin(), boxes[0].end());
    boxes.clear();
    ASSERT_FALSE(Deliver(ob2test::InstantAsk(5, 55, u"<img src='a'>", 9)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"<img src='a'> 님께서 대화를 신청하셨습니다.");
}

TEST_F(FullScreens, FellowshipAndClubQuestionsAnswer)
{
    // Kind 3 is the fellowship question and kind 6 the club question. One is accepted and one
    // refused, so both answers and both status texts are covered.
    struct Case {
        std::uint8_t kind;
        int answer;
        std::uint8_t want;
        std::u16string status;
    } cases[] = {{3, IDOK, 1, u"me 님께서 초대를 수락하셨습니다."},
                 {6, IDCANCEL, 0, u"me 님께서 초대를 거절하셨습니다."}};
    for (Case const& c : cases) {
        answers = {c.answer};
        ASSERT_FALSE(Deliver(ob2test::Invite(c.kind, 31, 41, u"boss")));
        auto got = ReceivedWith(34, 1);
        ASSERT_EQ(got.size(), 1u) << int(c.kind);
        auto a = ob2test::ReadInviteAnswer(got[0].fields);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->kind, c.kind);
        EXPECT_EQ(a->inviter, 31u);
        EXPECT_EQ(a->key, 41u);
        EXPECT_EQ(a->answer, c.want);
        EXPECT_EQ(a->status, c.status);
    }
    // The flags must be back at 0 after the answer, or the next invitation of that kind would find
    // a question still open.
    EXPECT_EQ(QuestionFlags().fellowship, 0);
    EXPECT_EQ(QuestionFlags().club, 0);
}

TEST_F(FullScreens, ASecondFellowshipInvitationWhileAskedSendsNothing)
{
    ScriptModalLoops();
    script.push_back([&] {
        EXPECT_EQ(QuestionFlags().fellowship, 1);
        // Delivered from inside the first question's loop. No second box may open either: its loop
        // would find the script empty and report a failure.
        ASSERT_FALSE(Deliver(ob2test::Invite(3, 32, 42, u"other")));
        EXPECT_TRUE(ReceivedWith(34).empty());
        ClickChild(pm->GetRoot()->Children().back().get(), kMsgButton2);
    });
    ASSERT_FALSE(Deliver(ob2test::Invite(3, 31, 41, u"boss")));
    auto got = ReceivedWith(34, 1);
    ASSERT_EQ(got.size(), 1u);
    // The one answer belongs to the first inviter, 31. The ignored invitation from 32 must not
    // have replaced the data of the open question.
    EXPECT_EQ(ob2test::ReadInviteAnswer(got[0].fields)->inviter, 31u);
}

TEST_F(FullScreens, InvitationsRefusedWhereTheScreenTakesNone)
{
    ZRef<CPartedPane> closed = new CPartedPane(u"xml\\_screen.xml", 0, 0, 0);
    ASSERT_TRUE(closed->Create(1));
    // The fixture's screen accepts invitations, so it is hidden to leave the refusing screen as
    // the one shown.
    screen->Show(0, 1);
    Received(2);  // the new screen's first show
    ASSERT_FALSE(Deliver(ob2test::Invite(2, 31, 41, u"boss")));
    ASSERT_FALSE(Deliver(ob2test::MatchInvite(33, 43, u"boss")));
    // Two different messages, an invitation of kind 2 and a match invitation, must give the same
    // refusal. The match invitation is also answered as kind 2.
    auto got = ReceivedWith(34, 2);
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t k = 0; k < got.size(); ++k) {
        auto a = ob2test::ReadInviteAnswer(got[k].fields);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->kind, 2);
        EXPECT_EQ(a->answer, 0);
        EXPECT_EQ(a->status, u"<font color='blue'>me</font> 님은 초대받을 수 없는 화면에 있습니다.");
    }
    // Kind 1 passes on a screen that takes it.
    ZRef<CPartedPane> kind1 = new CPartedPane(u"xml\\_screen.xml", SCREEN_ACCEPTS_KIND1_INVITATIONS, 0, 0);
    ASSERT_TRUE(kind1->Create(1));
    // The refusing screen is hidden in turn, so the invitation is judged by the flags of the new
    // screen. That one carries only the flag for kind 1.
    closed->Show(0, 1);
    Received(2);  // the new screen's first show
    ASSERT_FALSE(Deliver(ob2test::Invite(1, 31, 41, u"boss")));
    EXPECT_TRUE(ReceivedWith(34).empty());
    EXPECT_TRUE(services.Called("match invite 31 kind 1"));
}

TEST_F(FullScreens, MatchInvitationsOpenTheDialogUnlessADialogIsShown)
{
    ASSERT_FALSE(Deliver(ob2test::MatchInvite(33, 43, u"boss")));
    EXPECT_TRUE(services.Called("match invite 33 kind 2"));
    // The same screen opened a match invitation a moment ago. A shown dialog is now the only
    // difference, and it turns the next invitation into an immediate refusal.
    ZRef<COBDialog> d = new COBDialog();
    ASSERT_TRUE(d->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_FALSE(Deliver(ob2test::Invite(4, 34, 44, u"boss")));
    auto got = ReceivedWith(34, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(ob2test::ReadInviteAnswer(got[0].fields)->kind, 4);
    ASSERT_FALSE(Deliver(ob2test::Invite(9, 35, 45, u"boss")));
    EXPECT_TRUE(ReceivedWith(34).empty()) << "kinds above 8 do nothing";
}

TEST_F(FullScreens, HelperInvitations)
{
    // A case is accepted only when the answer is OK, the lineup check gives 1 and no world cup
    // match is running. An acceptance carries no reason; each refusal names its own.
    struct Case {
        char const* name;
        std::uint32_t worldCup;
        int answer;
        int lineup;
        bool accepted;
        std::u16string reason;
    } cases[] = {
        {"yes", 0, IDOK, 1, true, u""},
        {"no", 0, IDCANCEL, 1, false, u"<font color='blue'>me</font> 님께서 초대를 거부하였습니다."},
        {"short squad", 0, IDOK, 251, false,
         u"<font color='blue'>me</font> 님께서 선수가 부족하여 초대를 받을 수 없습니다."},
        // Refused without asking: one answer in the reply, no helper match.
        {"world cup", 1, IDOK, 1, false, u"<font color='blue'>me</font> 님은 월드컵 경기중 입니다."},
    };
    for (Case const& c : cases) {
        WorldCupMatchFlag() = c.worldCup;
        services.lineup = c.lineup;
        // The second IDOK answers a further box, should one follow the question. Assigning the
        // whole queue also drops an answer left over from the case before.
        answers = {c.answer, IDOK};
        services.calls.clear();
        ASSERT_FALSE(Deliver(ob2test::HelperInvite(77, u"guide", 9))) << c.name;
        auto got = ReceivedWith(79, 1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        auto h = ob2test::ReadHelperAnswer(got[0].fields);
        ASSERT_TRUE(h) << c.name;
        EXPECT_EQ(h->inviter, 77u) << c.name;
        EXPECT_EQ(h->accepted, c.accepted) << c.name;
        EXPECT_EQ(h->hasReason, !c.reason.empty()) << c.name;
        EXPECT_EQ(h->reason, c.reason) << c.name;
        // The search with the inviter must start exactly when the invitation is accepted; 77 is
        // the inviter and 9 the region from the message.
        EXPECT_EQ(services.Called("helper find-match 77,9"), c.accepted) << c.name;
        EXPECT_EQ(QuestionFlags().helper, 0) << c.name;
    }
}

TEST_F(FullScreens, HelperInvitationWhileAskedIsBusy)
{
    // Stands for a question that is already open. The busy reason must go out at once, and the
    // empty box list shows that the user was not asked a second time.
    QuestionFlags().helper = 1;
    ASSERT_FALSE(Deliver(ob2test::HelperInvite(77, u"guide", 2)));
    auto h = ob2test::ReadHelperAnswer(ReceivedWith(79, 1).at(0).fields);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->reason, u"<font color='blue'>me</font> 님께서 다른 사람의 초대를 받고 있습니다.");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FullScreens, ClubLeagueInvitations)
{
    struct Case {
        char const* name;
        std::uint32_t option;
        bool findMatchShown;
        int answer;
        int contracts;
        std::uint32_t acceptance;
        std::u16string reason;
    } cases[] = {
        {"yes", 0, false, IDOK, 1, 1, u""},
        {"contracts refuse", 0, false, IDOK, 4, 0,
         u"<font color='blue'>me</font>  <font color=red>님께서 초대를 거부하였습니다.</font>"},
        {"no", 0, false, IDCANCEL, 1, 0,
         u"<font color='blue'>me</font>  <font color=red>님께서 초대를 거부하였습니다.</font>"},
        {"refuse all", 2, false, IDOK, 1, 0, u"초대 거부 상태입니다."},
        {"friends only", 1, false, IDOK, 1, 0, u"친구만 초대 가능 상태입니다."},
        {"searching", 0, true, IDOK, 1, 0,
         u"<font color='blue'>me</font>  <font color=red>님은 다른 사람의 초대를 받고 있습니다.</font>"},
    };
    for (Case const& c : cases) {
        // This is the option for games; the chat tests use inviteChat, which is separate.
        CSttOptions::Instance()->inviteGame = c.option;
        services.contracts = c.contracts;
        answers = {c.answer};
        ZRef<CPane> find;
        if (c.findMatchShown) {
            find = new FindMatchDialog();
            ASSERT_TRUE(find->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
        }
        ASSERT_FALSE(Deliver(ob2test::ClubLeagueInvite(1, 2, u"s1", 0, 3, 4, u"<b>boss"))) << c.name;
        // Closed before the next case, or each later invitation would be refused as if a search
        // were still open.
        if (find)
            find->Close();
        auto got = ReceivedWith(232, 1);
        ASSERT_EQ(got.size(), 1u) << c.name;
        auto a = ob2test::ReadClubLeagueAnswer(got[0].fields);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->a, 1u);
        EXPECT_EQ(a->b, 2u);
        EXPECT_EQ(a->s1, u"s1");
        EXPECT_EQ(a->mode, 0u);
        EXPECT_EQ(a->acceptance, c.acceptance) << c.name;
        EXPECT_EQ(a->reason, c.reason) << c.name;
        EXPECT_EQ(a->d, 3u);
        EXPECT_EQ(a->e, 4u);
        // The name contains markup characters on purpose. They may be escaped for the question,
        // but the server must get the unchanged name back.
        EXPECT_EQ(a->name, u"<b>boss") << "the name goes back as it came";
    }
    EXPECT_TRUE(host.consumed.empty()) << "282 is offered further";
}

TEST_F(FullScreens, AutomaticMatchOnThisServerAsksForTheRoom)
{
    // Nearly every field gets its own value, so a swapped or shifted field in the room request
    // shows up below. 0x01020304 also reveals a wrong byte order.
    ob2test::AutoRoom r;
    r.roomKey = 0x01020304;
    r.option1 = 5;
    r.option2 = 6;
    r.number1 = 8;
    r.number2 = 9;
    r.roomType = 12;
    r.last = 0xCAFE;
    ASSERT_FALSE(Deliver(ob2test::AutoMatchReady(2, 7, r)));
    auto got = ReceivedWith(53, 1);
    ASSERT_EQ(got.size(), 1u);
    auto q = ob2test::ReadRoomRequest(got[0].fields);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->room, 0x01020304u);
    EXPECT_EQ(q->automatic, 1);
    EXPECT_EQ(q->kind, 2);
    EXPECT_EQ(q->option1, 5);
    EXPECT_EQ(q->option2, 6);
    EXPECT_EQ(q->roomType, 12);
    EXPECT_EQ(q->address, static_cast<std::uint32_t>(GetLocalIPv4()));
    EXPECT_EQ(q->port, 0);
    EXPECT_EQ(q->password, u"vtaqnxkLpuowjsy");
    EXPECT_EQ(q->zero, 0);
    EXPECT_EQ(q->number, 0xCAFEu);
    // These come from OwnSideNumbers and not from the message: 222 is the second number and 111
    // the first.
    EXPECT_EQ(q->sideSecond, 222u);
    EXPECT_EQ(q->sideFirst, 111u);
    // The request leaves the screen waiting for message 46. The automatic room is no longer marked
    // as in progress, and its server is remembered.
    EXPECT_TRUE(screen->IsAwaiting(46));
    EXPECT_EQ(PendingAutoRoom().inProgress, 0u);
    EXPECT_EQ(PendingAutoRoom().rememberedServer, 7u);
    // Kind 3 without super-tournament histories asks for nothing.
    ASSERT_FALSE(Deliver(ob2test::AutoMatchReady(3, 7, r)));
    EXPECT_TRUE(ReceivedWith(53).empty());
}

TEST_F(FullScreens, AutomaticMatchElsewhereMovesTheUser)
{
    ob2test::AutoRoom r;
    r.roomKey = 5;
    // Server 9 is not the current server 7, so no room request may go out. The room is kept as
    // pending, and the return target gets the server with the login token.
    ASSERT_FALSE(Deliver(ob2test::AutoMatchReady(1, 9, r)));
    EXPECT_TRUE(ReceivedWith(53).empty());
    using T = std::tuple<std::uint32_t, std::uint32_t, int, int>;
    EXPECT_EQ(services.returnTargets, (std::vector<T> {{9, 0xABCD, 0, 1}}));
    EXPECT_EQ(PendingAutoRoom().inProgress, 1u);
    EXPECT_EQ(PendingAutoRoom().roomKey, 5u);
}

TEST_F(FullScreens, AcceptedInvitationsAskForTheRoomOrMove)
{
    // Each message is tried for a room on the current server, 7, and for one on another server, 8.
    // The first asks for the room at once, the second stores it and moves the user.
    struct Case {
        char const* name;
        bool eventRoom;
        std::uint32_t server;
    } cases[] = {{"76 here", false, 7}, {"76 elsewhere", false, 8}, {"285 here", true, 7}, {"285 elsewhere", true, 8}};
    for (Case const& c : cases) {
        services.returnTargets.clear();
        // Reset for each case, because the fields left alone by a handler are checked too: an
        // unset rememberedServer is expected to read 0xFFFFFFFF.
        PendingAutoRoom() = {};
        OutMessage m = c.eventRoom ? ob2test::EventRoomAccepted(c.server, 4000, 66, 1, 2)
                                   : ob2test::InviteAccepted(c.server, 4000, 66, 1, 2);
        ASSERT_FALSE(Deliver(m)) << c.name;
        auto got = ReceivedWith(53, c.server == 7 ? 1 : 0);
        EXPECT_EQ(PendingAutoRoom().pendingPort, 4000u) << c.name;
        if (c.server == 7) {
            ASSERT_EQ(got.size(), 1u) << c.name;
            auto q = ob2test::ReadRoomRequest(got[0].fields);
            ASSERT_TRUE(q) << c.name;
            EXPECT_EQ(q->room, 66u);
            EXPECT_EQ(q->automatic, 0);
            EXPECT_EQ(q->kind, 255);
            EXPECT_EQ(q->option1, 2) << "m2 first";
            EXPECT_EQ(q->option2, 1);
            EXPECT_EQ(q->roomType, 77);
            EXPECT_EQ(q->port, 4000);
            EXPECT_EQ(q->number, 8u);
            // A request sent directly leaves no pending room behind, while the move to another
            // server below keeps room 66 for later. The port is stored in both cases.
            EXPECT_EQ(PendingAutoRoom().pendingRoom, 0u) << c.name;
            EXPECT_TRUE(services.returnTargets.empty()) << c.name;
            EXPECT_EQ(PendingAutoRoom().rememberedServer, 0xFFFFFFFFu) << c.name;
        } else {
            EXPECT_TRUE(got.empty()) << c.name;
            using T = std::tuple<std::uint32_t, std::uint32_t, int, int>;
            // The last number tells the two messages apart: 1 for the event room and 0 for the
            // plain invitation. Only the event room also remembers the server being left, 7.
            EXPECT_EQ(services.returnTargets, (std::vector<T> {{8, 0xABCD, 1, c.eventRoom ? 1 : 0}})) << c.name;
            EXPECT_EQ(PendingAutoRoom().pendingRoom, 66u) << c.name;
            EXPECT_EQ(PendingAutoRoom().rememberedServer, c.eventRoom ? 7u : 0xFFFFFFFFu) << c.name;
        }
    }
}

TEST_F(FullScreens, FailedAutomaticMatchShowsItsText)
{
    // An open search dialog, which the failed match must close besides showing the server's text.
    ZRef<CPane> find = new FindMatchDialog();
    ASSERT_TRUE(find->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_FALSE(Deliver(ob2test::AutoMatchFailed(1, u"상대가 없습니다")));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"상대가 없습니다"}));
    EXPECT_EQ(find->GetParent(), nullptr);
}

TEST_F(FullScreens, NoticeResultShowsOnlyOnZero)
{
    // The result 1 comes first and must leave no box, so the single recorded text can only come
    // from the message with 0.
    ASSERT_FALSE(Deliver(ob2test::NoticeResult(1, u"one")));
    ASSERT_FALSE(Deliver(ob2test::NoticeResult(0, u"zero")));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"zero"}));
}

TEST_F(FullScreens, ShutdownNoticeAnsweredSends115)
{
    ASSERT_FALSE(Deliver(ob2test::ShutdownNotice(u"곧 점검합니다")));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"곧 점검합니다"}));
    // Message 115 follows once the box has been answered, and it has an empty body.
    auto got = ReceivedWith(115, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].fields.empty());
}

// Every handler, its message cut at every length: the reader's error and
// nothing sent.
TEST_F(FullScreens, CutMessagesRaiseTheReadErrorAndSendNothing)
{
    // The pane reads only the first two bytes of a friend-add body; the
    // rest is the lobby's.
    auto FirstBodyBytes = [](OutMessage m, std::size_t n) {
        // Keeps the two id bytes and the first n bytes of the body. With n = 2 the cuts below try
        // a body of 0 and of 1 byte.
        m.payload.resize(2 + n);
        return m;
    };
    ob2test::AutoRoom room;
    // Some ids appear more than once, because a field early in the body selects what is read next.
    // Room errors with and without a text and both results of an automatic match therefore need a
    // message each.
    std::vector<OutMessage> messages = {
        ob2test::GuideTalk(u"g"), ob2test::ServerNotice(u"n", 0, 1), ob2test::RoomError(3),
        ob2test::RoomError(17, u"x"), ob2test::ShutdownNotice(u"s"), FirstBodyBytes(ob2test::FriendAdded(true, 1, 2), 2),
        ob2test::FriendFailed(u"f"), ob2test::InstantAsk(1, 2, u"a", 3), ob2test::Invite(3, 1, 2, u"b"),
        ob2test::Invite(2, 1, 2, u"b"), ob2test::InviteResult(3, true, u"r"), ob2test::InviteResult(1, false, u"r"),
        ob2test::MatchCancelled(5, u"c"), ob2test::AutoMatchReady(1, 7, room), ob2test::AutoMatchFailed(1, u"x"),
        ob2test::MatchInvite(1, 2, u"m"), ob2test::HelperInvite(1, u"h", 2), ob2test::InviteAccepted(7, 1, 2, 3, 4),
        ob2test::EventRoomAccepted(7, 1, 2, 3, 4), ob2test::Announcement(u"a"), ob2test::ExpiredItems({1, 2}),
        OutMessage::Make(132, {1, 0, 0, 0, 0}), ob2test::PortalNotice(u"p"), ob2test::GMMessage(1, 2, 3, u"t"),
        ob2test::ClubLeagueInvite(1, 2, u"s", 0, 3, 4, u"n"), ob2test::NoticeResult(0, u"n"),
        OutMessage::Make(283, {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'a', 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0})};
    // Replaces the real connection, so an answer sent too early is counted at once without waiting
    // for the server.
    CountingConnection counting;
    SetClientConnectionForTesting(&counting);
    for (OutMessage const& m : messages) {
        std::uint16_t id = static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8);
        // Starts at 2, an empty body, and stops one byte before the full length. The complete
        // message is never offered, so each pass must end in the read error.
        for (std::size_t cut = 2; cut < m.payload.size(); ++cut) {
            CSendPacket sp(id);
            sp.WriteBytes(m.payload.data() + 2, static_cast<std::uint32_t>(cut - 2));
            CInPacket in(sp);
            // Moves past the id, so the handler starts reading at the body.
            in.ReadU16();
            // Stays 0 if the handler returns without throwing, which fails the comparison below
            // and names the message and the cut.
            std::uint32_t code = 0;
            try {
                screen->OnPacket(id, in);
            } catch (ZException const& e) {
                code = e.GetCode();
            }
            EXPECT_EQ(code, kZExcShortData) << "message " << id << " cut to " << cut - 2 << " bytes";
        }
    }
    // Checked after all the cuts: a handler must read its whole message before it answers, opens a
    // box or posts a notice. One that acts after the first fields would show up here.
    EXPECT_EQ(counting.sent, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(services.notices.empty());
    // The counting connection is a local object, so the global pointer must leave it before the
    // test returns.
    SetClientConnectionForTesting(&socket);
}

} // namespace
