// The pane tree and the pane manager, headless, against a fake clock.
#include "client/core/app/testsupport_test.h"
#include "client/net/packet.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

int g_now = 0;
int FakeNow() { return g_now; }

// Records what reaches it.
// A full screen as the framework sees one.
class FullScreenPane : public CPane {
public:
    bool IsFullScreen() const override { return true; }
};

class Probe : public CPane {
public:
    explicit Probe(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
    int Rec(std::string what, int r = 0)
    {
        log->push_back(name + ":" + what);
        return r;
    }
    int OnLButtonDown(SInputEvent& e) override { return Rec("down") | CPane::OnLButtonDown(e); }
    int OnLButtonUp(SInputEvent& e) override { return Rec("up") | CPane::OnLButtonUp(e); }
    int OnLButtonDblClk(SInputEvent& e) override { return Rec("dbl") | CPane::OnLButtonDblClk(e); }
    int OnKeyDown(SInputEvent& e) override { return Rec("key" + std::to_string(e.Key())) | CPane::OnKeyDown(e); }
    int OnPacket(int type, CInPacket& p) override { return Rec("packet") | CPane::OnPacket(type, p); }
    int OnChildMouseEnter(CPaneID* id, std::intptr_t) override { return Rec("enter" + Path(id)); }
    int OnChildMouseLeave(CPaneID* id, std::intptr_t p) override { return Rec("leave" + Path(id)) | CPane::OnChildMouseLeave(id, p); }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t) override { return Rec("clicked" + Path(id), handleClicks); }
    int OnChildEnabled(CPaneID* id, std::intptr_t) override { return Rec("enabled" + Path(id)); }
    int PressFor() override { return Rec("pressed", 1); }
    void OnTimer(std::int32_t id, std::uint32_t value) override
    {
        if (id < 100)
            log->push_back(name + ":timer" + std::to_string(id) + "@" + std::to_string(g_now));
        CPane::OnTimer(id, value);
    }
    static std::string Path(CPaneID* id)
    {
        std::string s = "(";
        for (; id; id = id->Next())
            s += std::to_string(id->Index()) + (id->Next() ? "," : "");
        return s + ")";
    }
    std::string name;
    std::vector<std::string>* log;
    int handleClicks = 0;
};

class PaneTest : public GraphSuite {
protected:
    void SetUp() override
    {
        ASSERT_EQ(s_device->initResult, D3D_OK);
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return keysDown.count(vk) ? SHORT(0x8000) : SHORT(0); });
        ASSERT_TRUE(pm->CreateRoot(new Probe("root", &log)));
    }
    void TearDown() override
    {
        delete CPaneMan::Published();
        delete CTimerMan::Published();
        CTimerMan::SetClock(nullptr);
    }
    Probe* Add(CPane* parent, std::string name, PANERECT r, int depth = 0, int index = -1, std::uint32_t flags = 0)
    {
        auto* p = new Probe(std::move(name), &log);
        EXPECT_TRUE(p->Create(parent, r, depth, index, flags));
        return p;
    }
    void Send(UINT m, int x, int y, WPARAM wp = 0) { pm->OnWindowMessage(m, wp, MAKELPARAM(x, y)); }
    void Key(UINT m, int vk, LPARAM lp = 0) { pm->OnWindowMessage(m, static_cast<WPARAM>(vk), lp); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // What reached the one pane named.
    std::vector<std::string> TakeOf(std::string const& name)
    {
        std::vector<std::string> out;
        for (auto const& s : Take())
            if (s.rfind(name + ":", 0) == 0)
                out.push_back(s);
        return out;
    }

    CPaneMan* pm = nullptr;
    std::vector<std::string> log;
    std::set<int> keysDown;
};

} // namespace

TEST(PaneId, StaticPathsMatchRelativeChains)
{
    struct Case {
        std::vector<int> chain;
        SStaticID path;
        bool match;
    } cases[] = {
        {{7, 2}, {0xFF, 2}, true},
        {{0, 2}, {0xFF, 2}, true},
        {{7}, {0xFF, 2}, false},
        {{7, 2, 1}, {0xFF, 2}, false},
        {{5, 2}, {5, 2}, true},
        {{5, 3}, {5, 2}, false},
        {{-1, 2}, {9, 2}, true},
        {{}, {}, true},
        {{1}, {}, false},
        // After the first 0xFE every byte must be 0xFE too.
        {{5}, SStaticID::FromBytes({5, 0xFE, 3, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}), false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}, true},
    };
    for (auto const& c : cases) {
        ZRef<CPaneID> id;
        for (int v : c.chain)
            id = id ? CPaneID::Append(id, v) : ZRef<CPaneID>(new CPaneID(v));
        EXPECT_EQ(CPaneID::MatchesStaticID(id, c.path), c.match) << Probe::Path(id);
    }
    ZRef<CPaneID> a = CPaneID::Make({0, 3, 2}), b = CPaneID::Make({0, -1, 2}), c = CPaneID::Make({0, 3});
    EXPECT_TRUE(CPaneID::Match(a, b));
    EXPECT_FALSE(CPaneID::Match(a, c));
    EXPECT_TRUE(CPaneID::IsDescendantOf(a, c));
    EXPECT_FALSE(CPaneID::IsDescendantOf(c, c));
    EXPECT_EQ(CPaneID::GetIndex(a, -1), 2);
    EXPECT_EQ(CPaneID::GetIndex(a, 1), 3);
}

TEST(Timers, FireAgainstTheAnimationClock)
{
    struct Receiver : CTimerReceiver {
        std::vector<std::string> fired;
        CTimerMan* man = nullptr;
        void OnTimer(std::int32_t id, std::uint32_t value) override
        {
            fired.push_back(std::to_string(id) + ":" + std::to_string(value) + "@" + std::to_string(g_now));
            if (id == 3)
                man->KillTimer(this, 3);  // killing itself only deactivates
        }
    };
    CTimerMan::SetClock(&FakeNow);
    CTimerMan man;
    Receiver a, b;
    a.man = b.man = &man;
    g_now = 5000;
    auto* t = man.AddTimer(&a, 1, 1000, 11);
    EXPECT_EQ(man.AddTimer(&a, 1, 50, 99), t);  // an existing timer is kept as it was
    man.AddTimer(&b, 2, 0, 22);
    man.AddTimer(&b, 3, 100, 33);
    for (int now : {5999, 6000, 6500, 7100, 7200})
        g_now = now, man.Tick();
    EXPECT_EQ(a.fired, (std::vector<std::string> {"1:11@6000", "1:11@7100"}));
    // Period 0 fires on every tick; id 3 fired once and killed itself.
    EXPECT_EQ(b.fired, (std::vector<std::string> {"2:22@5999", "3:33@5999", "2:22@6000", "2:22@6500", "2:22@7100",
                                                  "2:22@7200"}));
    EXPECT_FALSE(man.HasTimer(&b, 3));
    // Kill and add again before the next tick: a second element, the first
    // removed at the tick.
    man.KillTimer(&a, 1);
    man.AddTimer(&a, 1, 10, 0);
    EXPECT_EQ(man.ElementCount(), 3u);
    man.Tick();
    EXPECT_EQ(man.ElementCount(), 2u);
    // -1 kills every timer of one receiver and none of another.
    man.AddTimer(&a, 5, 10, 0);
    man.KillTimer(&a, -1);
    EXPECT_FALSE(man.HasTimer(&a, -1));
    EXPECT_TRUE(man.HasTimer(&b, -1));
    EXPECT_TRUE(man.HasTimer(nullptr, 2));
    CTimerMan::SetClock(nullptr);
}

// A callback that opens a modal loop ticks the manager from inside a tick and
// kills and adds timers while the outer walk is under way.
TEST(Timers, ACallbackMayTickAgainAndKillOrAddTimers)
{
    struct Receiver : CTimerReceiver {
        std::vector<std::string>* fired = nullptr;
        std::function<void(std::int32_t)> then;
        void OnTimer(std::int32_t id, std::uint32_t) override
        {
            fired->push_back(std::to_string(id) + "@" + std::to_string(g_now));
            if (then)
                then(id);
        }
    };
    CTimerMan::SetClock(&FakeNow);
    CTimerMan man;
    std::vector<std::string> fired;
    Receiver a, b, d, c;
    a.fired = b.fired = d.fired = c.fired = &fired;
    g_now = 0;
    man.AddTimer(&a, 1, 100, 0);
    man.AddTimer(&b, 2, 100, 0);
    man.AddTimer(&d, 4, 100, 0);
    a.then = [&](std::int32_t) {
        man.KillTimer(&a, 1);
        man.KillTimer(&b, 2);  // due in the outer tick, not reached yet
        g_now = 150;
        man.Tick();
        man.AddTimer(&c, 5, 0, 0);  // due at once, but only from the next tick
    };
    g_now = 100;
    man.Tick();
    // The nested tick fired 4; back outside, 4 is not due again, 2 is dead
    // and 5 waits.
    EXPECT_EQ(fired, (std::vector<std::string> {"1@100", "4@150"}));
    g_now = 160;
    man.Tick();
    EXPECT_EQ(fired, (std::vector<std::string> {"1@100", "4@150", "5@160"}));
    EXPECT_EQ(man.ElementCount(), 2u);
    EXPECT_FALSE(man.HasTimer(&a, -1));
    EXPECT_FALSE(man.HasTimer(&b, -1));
    CTimerMan::SetClock(nullptr);
}

// A window raised on a click is added again at a fresh index; a popup made
// at the parent's next index explicitly must not get a later pane's index.
TEST_F(PaneTest, AFreshIndexSkipsOneTakenExplicitly)
{
    CPane* host = Add(pm->GetRoot(), "host", {0, 0, 100, 100});
    Add(host, "c0", {0, 0, 10, 10});
    CPane* popup = Add(host, "popup", {0, 0, 10, 10}, 0, host->GetNextChildIndex());
    CPane* later = Add(host, "c1", {0, 0, 10, 10});
    const int at = CPaneID::GetIndex(later->GetPaneID(), -1);
    EXPECT_NE(at, CPaneID::GetIndex(popup->GetPaneID(), -1));
    EXPECT_EQ(host->GetChildByIndex(at), later);
    EXPECT_EQ(host->GetChildByIndex(CPaneID::GetIndex(popup->GetPaneID(), -1)), popup);
}

TEST_F(PaneTest, ChildIndexesAndDepthOrder)
{
    CPane* root = pm->GetRoot();
    CPane* host = Add(root, "host", {0, 0, 100, 100});
    for (int k = 0; k < 4; ++k)
        Add(host, "c" + std::to_string(k), {0, 0, 10, 10});
    EXPECT_EQ(host->GetNextChildIndex(), 4);
    CPane* fifth = Add(host, "c4", {0, 0, 10, 10});
    EXPECT_EQ(CPaneID::GetIndex(fifth->GetPaneID(), -1), 4);
    EXPECT_EQ(host->GetNextChildIndex(), 5);
    CPane* explicitIndex = Add(host, "x", {0, 0, 10, 10}, 0, 40);
    EXPECT_EQ(host->GetNextChildIndex(), 5);
    EXPECT_EQ(host->GetChildByIndex(40), explicitIndex);
    EXPECT_EQ(Probe::Path(explicitIndex->GetPaneID()), "(0,0,40)");

    // Equal depth: after-equal 1 goes above (later in the list), 0 below.
    CPane* layered = Add(root, "layered", {0, 0, 10, 10});
    CPane* d1 = Add(layered, "d1", {0, 0, 5, 5}, 1);
    ZRef<CPane> above = new Probe("above", &log), below = new Probe("below", &log);
    above->Create(nullptr, {0, 0, 5, 5}, 1, -1, 0);
    below->Create(nullptr, {0, 0, 5, 5}, 1, -1, 0);
    CPane::AddChild(layered, above, -1, 1);
    CPane::AddChild(layered, below, -1, 0);
    ASSERT_EQ(layered->Children().size(), 3u);
    EXPECT_EQ(layered->Children()[0].get(), below.get());
    EXPECT_EQ(layered->Children()[1].get(), d1);
    EXPECT_EQ(layered->Children()[2].get(), above.get());

    // Look-ups: a path through a missing child is null; a class mismatch too.
    EXPECT_EQ(root->FindPaneById({0, 40}), explicitIndex);
    EXPECT_EQ(root->FindPaneById({0, 41}), nullptr);
    EXPECT_EQ(root->FindPaneById({}), root);
    EXPECT_EQ(root->FindById<FullScreenPane>({0, 40}), nullptr);
    EXPECT_EQ(root->FindPaneByID(CPaneID::Make({0, 40})), explicitIndex);
}

TEST_F(PaneTest, DoubleClicksAreSynthesisedWithin250ms)
{
    Add(pm->GetRoot(), "a", {10, 10, 110, 110});
    struct Case {
        int gap;
        bool moved;
        bool dbl;
    } cases[] = {{249, false, true}, {250, false, false}, {100, true, false}};
    for (auto const& c : cases) {
        g_now += 5000;
        Take();
        Send(WM_LBUTTONDOWN, 50, 50);
        Send(WM_LBUTTONUP, 50, 50);
        g_now += c.gap;
        int x = c.moved ? 60 : 50;
        Send(WM_MOUSEMOVE, x, 50);
        Send(WM_LBUTTONDOWN, x, 50);
        Send(WM_LBUTTONUP, x, 50);
        std::vector<std::string> want {"a:down", "a:up", "a:down", "a:up"};
        if (c.dbl)
            want.push_back("a:dbl");
        std::vector<std::string> got;
        for (auto const& s : TakeOf("a"))
            if (s.find("enter") == std::string::npos)
                got.push_back(s);
        EXPECT_EQ(got, want) << c.gap;
    }
    // The native double-click message arrives as a plain press.
    Send(WM_LBUTTONDBLCLK, 50, 50);
    EXPECT_EQ(TakeOf("a"), (std::vector<std::string> {"a:down"}));
}

namespace {
CPaneMan* g_windowPanes = nullptr;
LRESULT PaneWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (g_windowPanes && m >= WM_MOUSEMOVE && m <= WM_LBUTTONUP)
        return g_windowPanes->OnWindowMessage(m, wp, lp);
    return DefWindowProcW(w, m, wp, lp);
}
} // namespace

// Presses that came through the window's queue are timed as they were
// posted: a slow frame between handling the two presses of a double click
// (a loaded machine) keeps it one; presses posted apart stay apart.
TEST_F(PaneTest, QueuedPressesAreTimedWhenPosted)
{
    Add(pm->GetRoot(), "a", {10, 10, 110, 110});
    pm->SetClock(nullptr);
    g_windowPanes = pm;
    HWND w = CreateWindowExW(0, u"panes", WS_POPUP, 0, 0, 64, 48, nullptr, PaneWindowProc, nullptr);
    ASSERT_TRUE(IsWindow(w));
    platform::FreezeTickCountForTesting(true);
    ULONGLONG offset = 1000000;
    platform::SetTickCountOffsetForTesting(offset);
    auto dispatchAll = [] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    };
    auto press = [w] {
        PostMessageW(w, WM_LBUTTONDOWN, 1, MAKELPARAM(50, 50));
        PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    };
    for (bool postedApart : {false, true}) {
        offset += 5000;
        platform::SetTickCountOffsetForTesting(offset);
        dispatchAll();
        Take();
        press();
        if (!postedApart)
            press();
        // The first press is handled, then 400 ms go by before the second.
        MSG m;
        for (int i = 0; i < 2 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageW(&m);
        offset += 400;
        platform::SetTickCountOffsetForTesting(offset);
        if (postedApart)
            press();
        dispatchAll();
        const auto got = TakeOf("a");
        EXPECT_EQ(std::count(got.begin(), got.end(), "a:dbl"), postedApart ? 0 : 1) << postedApart;
    }
    // Called directly, outside a dispatch, the handler reads the clock.
    DWORD t = 0;
    EXPECT_FALSE(GetDispatchedMessageTime(&t));
    platform::FreezeTickCountForTesting(false);
    platform::SetTickCountOffsetForTesting(0);
    g_windowPanes = nullptr;
    DestroyWindow(w);
}

TEST_F(PaneTest, EnterIsDebouncedAndKeysSkipNonFocusPanes)
{
    Add(pm->GetRoot(), "a", {0, 0, 10, 10});
    Probe* nofocus = Add(pm->GetRoot(), "nofocus", {0, 0, 10, 10}, 0, -1, PANE_NO_FOCUS);
    Probe* inner = Add(nofocus, "inner", {0, 0, 5, 5});
    inner->SetFocus();
    for (int t : {0, 100, 299, 300, 350, 601})
        g_now = 10000 + t, Key(WM_KEYDOWN, VK_RETURN);
    Key(WM_KEYDOWN, 'A');
    Key(WM_KEYDOWN, 'A');
    // Accepted Enters at 0, 300 and 601; the pane with flag 0x08 and its
    // subtree see nothing although one of them has the focus.
    EXPECT_EQ(Take(), (std::vector<std::string> {"a:key13", "root:key13", "a:key13", "root:key13", "a:key13",
                                                 "root:key13", "a:key65", "root:key65", "a:key65", "root:key65"}));
}

TEST_F(PaneTest, DefaultButtonTakesEnterButNotCtrlEnter)
{
    Probe* dialog = Add(pm->GetRoot(), "dialog", {0, 0, 100, 100});
    Add(dialog, "ok", {0, 0, 10, 10}, 0, -1, PANE_DEFAULT_BUTTON);
    Add(dialog, "cancel", {20, 0, 30, 10}, 0, -1, PANE_CANCEL_BUTTON);
    dialog->handleClicks = 1;
    struct Case {
        int vk;
        LPARAM lp;
        bool ctrl;
        std::string clicked;
    } cases[] = {
        {VK_RETURN, 0, false, "dialog:clicked(0)"},
        {VK_RETURN, LPARAM(1) << 24, false, "dialog:clicked(0)"},  // the keypad Enter
        {VK_RETURN, 0, true, ""},
        {VK_ESCAPE, 0, false, "dialog:clicked(1)"},
    };
    for (auto const& c : cases) {
        g_now += 1000;
        keysDown.clear();
        if (c.ctrl)
            keysDown.insert(VK_CONTROL);
        Take();
        Key(WM_KEYDOWN, c.vk, c.lp);
        std::vector<std::string> got = Take();
        bool found = false;
        for (auto const& s : got)
            found = found || s.find("clicked") != std::string::npos;
        if (c.clicked.empty())
            EXPECT_FALSE(found);
        else
            EXPECT_NE(std::find(got.begin(), got.end(), c.clicked), got.end()) << c.vk;
    }
}

TEST_F(PaneTest, MouseLeaveComesBeforeEnter)
{
    Probe* parent = Add(pm->GetRoot(), "parent", {0, 0, 200, 100});
    Add(parent, "a", {0, 0, 100, 100});
    Add(parent, "b", {100, 0, 200, 100});
    Send(WM_MOUSEMOVE, 50, 50);
    Take();
    Send(WM_MOUSEMOVE, 150, 50);
    std::vector<std::string> got = Take();
    auto leave = std::find(got.begin(), got.end(), "parent:leave(0)");
    auto enter = std::find(got.begin(), got.end(), "parent:enter(1)");
    ASSERT_NE(leave, got.end());
    ASSERT_NE(enter, got.end());
    EXPECT_LT(leave - got.begin(), enter - got.begin());
    // A child reports leave/enter of itself with a null relative identifier.
    EXPECT_NE(std::find(got.begin(), got.end(), "a:leave()"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "b:enter()"), got.end());
}

TEST_F(PaneTest, MessagesSkipHiddenFullScreensAndReachChildrenFirst)
{
    auto* shown = new FullScreenPane();
    auto* hidden = new FullScreenPane();
    ASSERT_TRUE(shown->Create(pm->GetRoot(), {0, 0, 1024, 708}, 0, -1, 0));
    ASSERT_TRUE(hidden->Create(pm->GetRoot(), {0, 0, 1024, 708}, 0, -1, 0));
    Add(shown, "shownchild", {0, 0, 10, 10});
    Add(hidden, "hiddenchild", {0, 0, 10, 10});
    hidden->Show(0, 1);
    CSendPacket sp(300);
    sp.WriteU32(7);
    CInPacket in(sp);
    pm->DispatchPacket(300, in, nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string> {"shownchild:packet", "root:packet"}));
}

TEST_F(PaneTest, NotificationsClimbToTheNearestLivingAncestor)
{
    Probe* a = Add(pm->GetRoot(), "a", {0, 0, 100, 100});
    Probe* b = Add(a, "b", {0, 0, 50, 50});
    Probe* c = Add(b, "c", {0, 0, 10, 10});
    ZRef<CPaneID> cid = CPaneID::Copy(c->GetPaneID());
    c->Enable(0);
    EXPECT_EQ(Take(), (std::vector<std::string> {"c:enabled()", "b:enabled(0)", "a:enabled(0,0)", "root:enabled(0,0,0)"}));
    ZRef<CPane> keepB(b);
    b->Close();
    pm->RouteNotify(cid, NK_ENABLED, nullptr, 0);
    EXPECT_EQ(Take(), (std::vector<std::string> {"a:enabled(0,0)", "root:enabled(0,0,0)"}));
    EXPECT_EQ(pm->RouteNotify(nullptr, NK_ENABLED, nullptr, 0), 0);
}

TEST_F(PaneTest, AwaitedRepliesBlockInputUntilReplyOrTimeOut)
{
    Probe* a = Add(pm->GetRoot(), "a", {0, 0, 100, 100});
    a->SendPacket(CSendPacket(100), 101, 5000);
    a->SendPacket(CSendPacket(102), 103, 0);
    EXPECT_FALSE(a->IsInputActive());
    EXPECT_EQ(a->GetLastSentMessage(), 102);
    Send(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:down"), 0);
    CSendPacket reply(103);
    CInPacket in(reply);
    pm->DispatchPacket(103, in, nullptr);
    EXPECT_FALSE(a->IsInputActive());
    g_now += 5000;
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(a->IsInputActive());
    Take();
    Send(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(TakeOf("a"), (std::vector<std::string> {"a:down"}));
}

// Each timed request runs out on its own deadline, counted from when it was
// sent: neither an answered request nor an earlier pending one shortens or
// removes a later one's.
TEST_F(PaneTest, EveryTimedRequestHasItsOwnDeadline)
{
    Probe* a = Add(pm->GetRoot(), "a", {0, 0, 100, 100});
    auto at = [&](int t) {
        g_now = t;
        CTimerMan::GetInstance()->Tick();
    };
    auto reply = [&](std::uint16_t id) {
        CSendPacket r(id);
        CInPacket in(r);
        pm->DispatchPacket(id, in, nullptr);
    };
    // Asked, answered, asked again: the second waits its full 5 s.
    a->SendPacket(CSendPacket(200), 201, 5000);
    at(2000);
    reply(201);
    at(4000);
    a->SendPacket(CSendPacket(200), 201, 5000);
    at(6000);
    EXPECT_TRUE(a->IsAwaiting(201)) << "cut short by the first request's timer";
    at(8999);
    EXPECT_TRUE(a->IsAwaiting(201));
    at(9000);
    EXPECT_FALSE(a->IsAwaiting(201));
    // Two different replies pending: each runs out at its own time.
    a->SendPacket(CSendPacket(300), 301, 5000);
    at(10000);
    a->SendPacket(CSendPacket(302), 303, 3000);
    at(13000);
    EXPECT_FALSE(a->IsAwaiting(303));
    EXPECT_TRUE(a->IsAwaiting(301));
    at(14000);
    EXPECT_FALSE(a->IsAwaiting(301));
    // The same reply asked twice before either came: awaited until the later
    // deadline; one reply answers both.
    a->SendPacket(CSendPacket(400), 401, 5000);
    at(15000);
    a->SendPacket(CSendPacket(400), 401, 5000);
    at(19000);
    EXPECT_TRUE(a->IsAwaiting(401));
    at(20000);
    EXPECT_FALSE(a->IsAwaiting(401));
    a->SendPacket(CSendPacket(400), 401, 5000);
    a->SendPacket(CSendPacket(400), 401, 5000);
    reply(401);
    EXPECT_TRUE(a->IsInputActive());
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(a, kTimerReply)) << "no timer left behind";
}

TEST_F(PaneTest, PaneTimersBlinkZoomAndDieWithThePane)
{
    Probe* a = Add(pm->GetRoot(), "a", {0, 0, 100, 100});
    a->SetTimer(7, 100, 0);
    a->StartFlashFor(300);
    EXPECT_EQ(a->GetBlinkState(), 1);
    a->SetFlash(1, 5, 5);  // the state it has: nothing changes
    a->Zoom(1.0f, 200, 0);
    EXPECT_TRUE(a->IsZooming());
    for (int t : {100, 200, 300})
        g_now = 1000 + t, CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(a->GetBlinkState(), 0);
    EXPECT_FALSE(a->IsZooming());
    EXPECT_EQ(Take(), (std::vector<std::string> {"a:timer7@1100", "a:timer7@1200", "a:timer7@1300"}));
    a->Close();
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(nullptr, 7));
}

// The screenshot goes to the documents folder, here one of the test's own.
TEST_F(PaneTest, PrintScreenReportsTheScreenshot)
{
    namespace fs = std::filesystem;
    fs::path docs = fs::temp_directory_path() / ("ob2panes.docs." + std::to_string(GetCurrentProcessId()));
    fs::remove_all(docs);
    char const* before = std::getenv("OB2_DOCUMENTS_DIR");
    std::string saved = before ? before : "";
    ::setenv("OB2_DOCUMENTS_DIR", docs.c_str(), 1);
    std::vector<std::u16string> shown;
    pm->SetMessageBoxHook([&](std::u16string const& t) { shown.push_back(t); });
    pm->SetLocalizer([](std::u16string const& s) { return s; });
    Key(WM_KEYUP, VK_SNAPSHOT);
    if (before)
        ::setenv("OB2_DOCUMENTS_DIR", saved.c_str(), 1);
    else
        ::unsetenv("OB2_DOCUMENTS_DIR");
    std::size_t files = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(docs, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        files += it->is_regular_file() ? 1 : 0;
    fs::remove_all(docs);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].find(u"스크린샷") != std::u16string::npos);
    // Saved: the report names the file, which is inside the folder given.
    EXPECT_NE(shown[0].find(u"저장</font>되었습니다"), std::u16string::npos);
    EXPECT_EQ(files, 1u);
    EXPECT_NE(shown[0].find(platform::Utf8ToUtf16(docs.string())), std::u16string::npos);
}

TEST_F(PaneTest, BroadcastsAndDescendantWalks)
{
    struct ItemPane : Probe {
        using Probe::Probe;
        int stopAt = 0;
        int OnUseItem(int a, int) override { return Rec("use" + std::to_string(a), stopAt); }
    };
    CPane* root = pm->GetRoot();
    auto* a = new ItemPane("a", &log);
    auto* b = new ItemPane("b", &log);
    auto* a1 = new ItemPane("a1", &log);
    ASSERT_TRUE(a->Create(root, {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_TRUE(b->Create(root, {0, 0, 10, 10}, 0, -1, 0));
    ASSERT_TRUE(a1->Create(a, {0, 0, 10, 10}, 0, -1, 0));
    // Children before their parent, the topmost (last) child first.
    pm->BroadcastUseItem(7, 0);
    EXPECT_EQ(Take(), (std::vector<std::string> {"b:use7", "a1:use7", "a:use7"}));
    a1->stopAt = 1;
    EXPECT_EQ(pm->BroadcastUseItem(8, 0), 1);
    EXPECT_EQ(Take(), (std::vector<std::string> {"b:use8", "a1:use8"}));
    EXPECT_EQ(root->CountDescendants<ItemPane>(false), 3);
    EXPECT_EQ(root->GetNthDescendant<ItemPane>(1, false), a1);
    a->Show(0, 0);
    EXPECT_EQ(root->CountDescendants<ItemPane>(true), 1);
    EXPECT_EQ(root->GetNthDescendant<ItemPane>(0, true), b);
    EXPECT_EQ(root->GetNthDescendant<ItemPane>(1, true), nullptr);
}

TEST_F(PaneTest, CaptureRedirectsInputAndBlackFillsCountAsModal)
{
    auto* host = new CCaptureParentPane();
    ASSERT_TRUE(host->Create(pm->GetRoot(), {100, 100, 400, 400}, 0, -1, 0));
    Probe* under = Add(host, "under", {0, 0, 300, 300});
    Probe* capturer = Add(host, "capturer", {200, 200, 250, 250});
    capturer->SetCapture();
    // A press far from the capturing pane still reaches it, in its own
    // coordinates.
    Send(WM_LBUTTONDOWN, 110, 120);
    EXPECT_EQ(TakeOf("capturer"), (std::vector<std::string> {"capturer:down"}));
    EXPECT_EQ(capturer->LeftDownX(), 110 - 100 - 200);
    EXPECT_TRUE(TakeOf("under").empty());
    capturer->ReleaseCapture(1);
    Send(WM_LBUTTONDOWN, 110, 120);
    EXPECT_EQ(TakeOf("under"), (std::vector<std::string> {"under:down"}));

    under->SetColorFill(1, 0xFF000000u);
    capturer->SetColorFill(1, 0x80FF0000u);
    EXPECT_EQ(pm->GetModalCount(), 1);
    EXPECT_NE(under->GetLayer()->GetCanvas(), nullptr);
    EXPECT_EQ(under->GetRect(), (PANERECT {0, 0, 300, 300}));
    under->Close();
    EXPECT_EQ(pm->GetModalCount(), 0);
    EXPECT_FLOAT_EQ(capturer->GetScale(3), 1.0f);
    capturer->SetScale(3, 1.5f);
    EXPECT_FLOAT_EQ(capturer->GetScale(3), 1.5f);
}

TEST_F(PaneTest, AClosedPaneKeepsNothingAndASecondCloseOnlyStopsItsTimers)
{
    std::size_t const before = pm->GetRoot()->Children().size();
    Probe* p = Add(pm->GetRoot(), "p", {0, 0, 100, 100}, 0, -1, PANE_OPAQUE | PANE_NO_FOCUS);
    Probe* child = Add(p, "child", {0, 0, 10, 10});
    ZRef<CPane> keepP(p), keepChild(child);  // the tree lets them go
    p->SetTooltipText(u"tip");
    p->SetColorFill(1, 0xFF000000u);
    ASSERT_EQ(pm->GetModalCount(), 1);
    EXPECT_EQ(p->Close(), 1);
    EXPECT_EQ(p->GetFlags(), 0u);
    EXPECT_EQ(p->GetTooltipText(), u"");
    EXPECT_EQ(p->GetLayer(), nullptr);
    EXPECT_EQ(p->GetPaneID(), nullptr);
    EXPECT_EQ(child->GetPaneID(), nullptr);
    EXPECT_EQ(pm->GetRoot()->Children().size(), before);
    EXPECT_EQ(pm->GetModalCount(), 0);
    // Closed before: its timers go, nothing else is undone a second time.
    p->SetTimer(7, 10, 0);
    p->SetFlags(PANE_NO_FOCUS);
    EXPECT_EQ(p->Close(), 1);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(p, 7));
    EXPECT_EQ(p->GetFlags(), PANE_NO_FOCUS);
    EXPECT_EQ(pm->GetModalCount(), 0);
}

TEST_F(PaneTest, CursorFollowsTheMouseAndCarriesTheRolloverPane)
{
    // The cursor's pictures come from the packs (none here: a bare cursor).
    TestProgramFolder folder("cursor");
    folder.Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
    CPaneCursorHost host;
    std::vector<std::u16string> boxes;
    host.SetBoxBuilder([&](std::u16string const& t, std::u16string const&, IOBPaneLayer*) {
        boxes.push_back(t);
        return ZRef<IOBPaneLayer>();
    });
    auto* cursor = new CCursor(&host);
    Probe* a = Add(pm->GetRoot(), "a", {0, 0, 200, 200});
    Probe* tip = Add(pm->GetRoot(), "tip", {0, 0, 50, 20});
    tip->Show(0, 0);
    a->SetTooltipText(u"hello");
    a->SetRolloverPane(tip);
    Send(WM_MOUSEMOVE, 100, 120);
    EXPECT_EQ(cursor->GetX(), 100);
    EXPECT_EQ(cursor->GetY(), 120);
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"hello"}));
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetRect(), (PANERECT {116, 129, 166, 149}));
    Send(WM_MOUSEMOVE, 500, 500);  // nothing with a tooltip there
    EXPECT_FALSE(tip->IsVisible());
    // A rollover pane alone, with no tooltip texts, shows as well.
    a->SetTooltipText(u"");
    Send(WM_MOUSEMOVE, 60, 40);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetRect(), (PANERECT {76, 49, 126, 69}));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"hello"}));
    Send(WM_MOUSEMOVE, 500, 500);
    EXPECT_FALSE(tip->IsVisible());
    // Closing the pane whose rollover pane is shown takes it off the cursor
    // (the cursor would otherwise hold a pane nobody keeps); the same for a
    // shown rollover pane closed itself.
    Send(WM_MOUSEMOVE, 60, 40);
    ASSERT_EQ(cursor->TooltipPane(), tip);
    a->Close();
    EXPECT_EQ(cursor->TooltipPane(), nullptr);
    Probe* b = Add(pm->GetRoot(), "b", {0, 0, 200, 200});
    b->SetRolloverPane(tip);
    Send(WM_MOUSEMOVE, 60, 40);
    ASSERT_EQ(cursor->TooltipPane(), tip);
    tip->Close();
    EXPECT_EQ(cursor->TooltipPane(), nullptr);
    delete cursor;
    delete CCanvasLib::Published();
}

TEST_F(PaneTest, OpaquePanesRiseOnPressAndSwallowTheirMouse)
{
    CPane* root = pm->GetRoot();
    Probe* low = Add(root, "low", {0, 0, 100, 100}, 0, -1, PANE_OPAQUE);
    Add(root, "high", {50, 50, 150, 150});
    Send(WM_LBUTTONDOWN, 20, 20);
    // Raised above its sibling with a new last index; the root never saw
    // the press because the opaque pane reported it handled.
    EXPECT_EQ(root->Children().back().get(), low);
    EXPECT_EQ(CPaneID::GetIndex(low->GetPaneID(), -1), 2);
    EXPECT_EQ(Take(), (std::vector<std::string> {"low:down"}));
    EXPECT_EQ(low->GetLayer()->GetPosVec()->GetX(), -512);
}

// The translation of window messages into the event record: the wheel's
// steps, the left/right modifier codes (the left key first, the bare code
// when neither side reads down) and the keypad's Enter.
TEST_F(PaneTest, WindowMessagesTranslateIntoEventRecords)
{
    constexpr int kLShift = 0xA0, kRShift = 0xA1, kLAlt = 0xA4, kRAlt = 0xA5;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::set<int> down;
        int type, key, wheel;
    } cases[] = {
        {WM_MOUSEWHEEL, WPARAM(std::uint32_t(std::uint16_t(-240)) << 16), MAKELPARAM(7, 9), {}, IE_MOUSEWHEEL, 7, -2},
        {WM_MOUSEWHEEL, WPARAM(60u << 16), MAKELPARAM(7, 9), {}, IE_MOUSEWHEEL, 7, 0},
        {WM_MOUSEWHEEL, 0, 0, {}, IE_MOUSEWHEEL, 0, 0},
        {WM_KEYDOWN, VK_SHIFT, 0, {VK_SHIFT, kRShift}, IE_KEYDOWN, kRShift, 0},
        {WM_KEYUP, VK_SHIFT, 0, {VK_SHIFT, kRShift}, IE_KEYUP, VK_SHIFT, 0},
        {WM_KEYDOWN, VK_SHIFT, 0, {VK_SHIFT, kLShift, kRShift}, IE_KEYDOWN, kLShift, 0},
        {WM_KEYDOWN, VK_SHIFT, 0, {}, IE_KEYDOWN, VK_SHIFT, 0},
        {WM_SYSKEYDOWN, VK_MENU, 0, {kLAlt, kRAlt}, IE_KEYDOWN, kLAlt, 0},
        {WM_SYSKEYDOWN, VK_MENU, 0, {kRAlt}, IE_KEYDOWN, kRAlt, 0},
        {WM_SYSKEYDOWN, VK_MENU, 0, {}, IE_KEYDOWN, VK_MENU, 0},
        {WM_KEYDOWN, VK_MENU, 0, {kLAlt}, IE_KEYDOWN, VK_MENU, 0},
        {WM_KEYDOWN, VK_RETURN, LPARAM(1) << 24, {}, IE_KEYDOWN, VK_SEPARATOR, 0},
        {WM_KEYDOWN, VK_RETURN, 0, {}, IE_KEYDOWN, VK_RETURN, 0},
        {WM_KEYUP, VK_RETURN, LPARAM(1) << 24, {}, IE_KEYUP, VK_RETURN, 0},
        // Outside the table the type stays 0 (WM_CHAR's number is a
        // left-button release's).
        {WM_CHAR, 'a', 0, {}, 0, 0, 0},
    };
    for (Case const& c : cases) {
        keysDown = c.down;
        const SInputEvent e = pm->BuildInputEvent(c.message, c.wParam, c.lParam);
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.x, c.key);
        EXPECT_EQ(e.wheelNotches, c.wheel);
        EXPECT_EQ(e.wParam, std::uint32_t(c.wParam));
        EXPECT_EQ(!!(e.modifiers & IEM_SHIFT), c.down.count(VK_SHIFT) == 1);
    }
}

// The left button held during a move: from the key state, or from the
// move's own flags when it was posted without the input layer's state (a
// replayed drag); the flags of other messages are not read as held.
TEST_F(PaneTest, AMoveWithTheLeftButtonFlagIsADrag)
{
    constexpr int kVkLButton = 0x01;
    struct Case {
        UINT message;
        WPARAM wParam;
        bool keyDown, held;
    } cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, false, true},
        {WM_MOUSEMOVE, 0, true, true},
        {WM_MOUSEMOVE, 0, false, false},
        {WM_MOUSEMOVE, MK_RBUTTON, false, false},
        {WM_LBUTTONUP, MK_LBUTTON, false, false},
    };
    for (Case const& c : cases) {
        keysDown = c.keyDown ? std::set<int> {kVkLButton} : std::set<int> {};
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam << " key " << c.keyDown);
        EXPECT_EQ(!!(pm->BuildInputEvent(c.message, c.wParam, MAKELPARAM(5, 5)).modifiers & IEM_LBUTTON), c.held);
    }
}
