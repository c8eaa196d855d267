// Modal dialogs and message boxes driven by window input inside a scripted
// modal loop that keeps the application loop's contract: each run pumps
// until its own end or "Quit"; an end ends only the innermost run.
#include "client/ui/common/obdialog.h"
#include "client/ui/common/repurchasehost.h"

#include "client/ui/common/screens.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/inputscript.h"
#include "client/core/app/nation.h"
#include "client/ui/controls/editctrl.h"
#include "platform/base/codepage.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/capture.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int g_now = 0;
int FakeNow() { return g_now; }

// The wider box: the same children on a 500-pixel background.
constexpr char kPopupEx[] = "<pane x=0 y=0 width=500 height=200 visible=1>"
                            "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                            "<txt x=10 y=10 width=480 height=100 visible=1/>"
                            "<btn x=40 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=180 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "</pane>";

// The input dialogs: prompt 1, field 2, OK 3, Cancel 4; and image 0, texts
// 1-3, fields 4 and 5, OK 6, Cancel 7.
constexpr char kEditDlg[] = "<pane x=0 y=0 width=300 height=200 visible=1>"
                            "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                            "<txt x=10 y=10 width=280 height=60 visible=1/>"
                            "<edt x=10 y=80 width=280 height=20 visible=1 font_size=12/>"
                            "<btn x=40 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=180 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "</pane>";
constexpr char kEditDlg2[] = "<pane x=0 y=0 width=300 height=200 visible=1>"
                             "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                             "<txt x=10 y=10 width=280 height=40 visible=1/>"
                             "<txt x=10 y=100 width=60 height=20 visible=1/>"
                             "<txt x=250 y=100 width=40 height=20 visible=1/>"
                             "<edt x=10 y=60 width=280 height=20 visible=1 font_size=12/>"
                             "<edt x=80 y=100 width=160 height=20 visible=1 font_size=12/>"
                             "<btn x=40 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                             "<btn x=180 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                             "</pane>";
// The item box: message 1, buttons 2 and 3, check box 4 and label 5,
// buttons 6 and 7.
constexpr char kUseItem[] = "<pane x=0 y=0 width=360 height=200 visible=1>"
                            "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                            "<txt x=10 y=10 width=280 height=100 visible=1/>"
                            "<btn x=10 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=270 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=10 y=120 width=16 height=16 visible=1 imgpath='b\\0.tga' checkbox=1/>"
                            "<txt x=30 y=120 width=200 height=16 visible=1/>"
                            "<btn x=100 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=190 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "</pane>";
// The renewal box: message 1, buttons 2 and 3, grade image 4, amounts 6-8.
constexpr char kRenewal[] = "<pane x=0 y=0 width=300 height=200 visible=1>"
                            "<img x=0 y=0 width=300 height=200 visible=1 imgpath='b\\bg.tga'/>"
                            "<txt x=10 y=10 width=280 height=40 visible=1/>"
                            "<btn x=40 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<btn x=180 y=150 width=80 height=20 visible=1 imgpath='b\\0.tga'/>"
                            "<img x=10 y=60 width=8 height=8 visible=1/>"
                            "<txt x=40 y=60 width=80 height=20 visible=1/>"
                            "<txt x=140 y=60 width=150 height=20 visible=1/>"
                            "<txt x=140 y=85 width=150 height=20 visible=1/>"
                            "<txt x=140 y=110 width=150 height=20 visible=1/>"
                            "</pane>";

std::map<std::string, std::string> Files()
{
    std::map<std::string, std::string> f = TestDialogFiles();
    f["xml/_messagepopupex.xml"] = kPopupEx;
    f["xml/_editdlg.xml"] = kEditDlg;
    f["xml/_editdlg2.xml"] = kEditDlg2;
    f["xml/_useitempopup.xml"] = kUseItem;
    f["xml/_messagepopuprenewal.xml"] = kRenewal;
    // Grades told apart by their sizes.
    f["img/teammanagement/premium_gold.tga"] = Image(10, 10, 0xffd0a000);
    f["img/teammanagement/premium_silver.tga"] = Image(12, 12, 0xffc0c0c0);
    f["img/teammanagement/premium_bronze.tga"] = Image(14, 14, 0xffa06030);
    return f;
}

class Dialogs : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", Files());
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetModalLoop({[this] { return Run(); }, [this](int r) { End(r); }});
        SetHeadlessBoxAnswering(false);
    }
    void TearDown() override
    {
        SetModalLoop({});
        SetHeadlessBoxAnswering(IsHeadless());
        SetMessageBoxResponder(nullptr);
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        region.reset();
        SetMainBarDialogOpen(false);
    }

public:
    struct Frame {
        bool ended = false;
        int result = 0;
    };
    int Run()
    {
        frames.push_back(std::make_unique<Frame>());
        Frame* f = frames.back().get();
        ++runs;
        int result = 0;
        while (!quit) {
            if (f->ended) {
                result = f->result;
                break;
            }
            if (script.empty()) {
                ADD_FAILURE() << "a modal loop waits with nothing left to do";
                f->ended = true;
                f->result = -99;
                continue;
            }
            auto step = std::move(script.front());
            script.pop_front();
            step();
        }
        frames.pop_back();
        return result;
    }
    void End(int r)
    {
        ASSERT_FALSE(frames.empty());
        frames.back()->ended = true;
        frames.back()->result = r;
    }
    void Then(std::function<void()> step) { script.push_back(std::move(step)); }
    void Key(int vk)
    {
        Then([this, vk] { pm->OnWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); });
    }
    void Click(std::function<CPane*()> target)
    {
        Then([this, target] {
            PANERECT r = target()->GetRectOnRoot();
            int x = r.left + 2, y = r.top + 2;
            pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            g_now += 1000;
        });
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::deque<std::function<void()>> script;
    std::vector<std::unique_ptr<Frame>> frames;
    int runs = 0;
    bool quit = false;
};

} // namespace

TEST_F(Dialogs, KindsAnswerEnterEscAndClose)
{
    struct Case {
        char const* name;
        int kind;
        std::function<void(Dialogs*, ZRef<COBMessageBox>*)> act;
        bool want;
    };
    auto key = [](int vk) { return [vk](Dialogs* d, ZRef<COBMessageBox>*) { d->Key(vk); }; };
    std::vector<Case> cases = {
        {"kind 3 Enter", 3, key(VK_RETURN), true},
        {"kind 3 Esc", 3, key(VK_ESCAPE), false},
        {"kind 3 closed", 3, [](Dialogs* d, ZRef<COBMessageBox>* box) { d->Then([box] { (*box)->Close(); }); }, false},
        {"kind 1 Esc", 1, key(VK_ESCAPE), true},
        {"kind 1 Enter", 1, key(VK_RETURN), true},
        {"kind 2 Enter", 2, key(VK_RETURN), false},
    };
    for (Case const& c : cases) {
        ZRef<COBMessageBox> box;
        c.act(this, &box);
        EXPECT_EQ(ShowMessageBox(u"question", c.kind, nullptr, nullptr, nullptr, nullptr, &box), c.want) << c.name;
        EXPECT_EQ(box, nullptr) << c.name;
        EXPECT_TRUE(script.empty()) << c.name;
        EXPECT_EQ(static_cast<int>(pm->GetRoot()->Children().size()), 0) << c.name << ": the box closes itself";
        EXPECT_FALSE(IsMainBarDialogOpen()) << c.name;
        g_now += 1000;
    }
}

TEST_F(Dialogs, SingleButtonIsCentredAndIsDefaultAndCancel)
{
    ZRef<COBMessageBox> box;
    Then([&] {
        EXPECT_TRUE(IsMainBarDialogOpen());
        // Centred on 1024 x 768.
        EXPECT_EQ(box->GetRect(), (PANERECT {362, 284, 662, 484}));
        CPane* ok = box->GetChildByIndex(2);
        EXPECT_TRUE(ok->IsVisible());
        EXPECT_FALSE(box->GetChildByIndex(3)->IsVisible());
        EXPECT_EQ(ok->GetRect(), (PANERECT {107, 150, 187, 170}));  // (300 - 80) / 2 - 3
        EXPECT_EQ(ok->GetFlags() & (PANE_DEFAULT_BUTTON | PANE_CANCEL_BUTTON), PANE_DEFAULT_BUTTON | PANE_CANCEL_BUTTON);
        EXPECT_FALSE(box->GetChildByIndex(4)->IsVisible()) << "no check box asked for";
        EXPECT_EQ(box->GetChild<CTxtCtrl>(1)->GetText(), u"hello");
    });
    Key(VK_ESCAPE);
    EXPECT_TRUE(ShowMessageBox(u"hello", 1, nullptr, nullptr, nullptr, nullptr, &box));
}

TEST_F(Dialogs, ButtonsOfEachKind)
{
    struct Case {
        int kind;
        bool show2, show3;
        std::uint32_t flags2, flags3;
    };
    constexpr std::uint32_t D = PANE_DEFAULT_BUTTON, C = PANE_CANCEL_BUTTON;
    for (Case c : {Case {0, false, false, 0, 0}, Case {1, true, false, D | C, 0}, Case {2, false, true, 0, D | C},
                   Case {3, true, true, D, C}, Case {4, true, false, D | C, 0}}) {
        ZRef<COBMessageBox> box = new COBMessageBox();
        ASSERT_TRUE(OpenPaneFromLayout(box.get(), kMessagePopupLayout, pm->GetRoot(), 2, 1));
        box->SetButtons(c.kind);
        CPane* b2 = box->GetChildByIndex(2);
        CPane* b3 = box->GetChildByIndex(3);
        EXPECT_EQ(b2->IsVisible(), c.show2) << c.kind;
        EXPECT_EQ(b3->IsVisible(), c.show3) << c.kind;
        EXPECT_EQ(b2->GetFlags() & (D | C), c.flags2) << c.kind;
        EXPECT_EQ(b3->GetFlags() & (D | C), c.flags3) << c.kind;
        int x2 = b2->GetRect().left, x3 = b3->GetRect().left;
        EXPECT_EQ(x2, c.kind == 1 || c.kind == 4 ? 107 : 40) << c.kind;
        EXPECT_EQ(x3, c.kind == 2 ? 107 : 180) << c.kind;
        box->Close();
    }
}

TEST_F(Dialogs, InnerBoxReturnsFirstAndTheOuterRunsOn)
{
    std::vector<std::string> order;
    ZRef<COBMessageBox> outer;
    Then([&] {
        ZRef<COBMessageBox> inner;
        Then([&] { EXPECT_EQ(frames.size(), 2u); });
        Key(VK_RETURN);  // the inner box has the focus
        bool answer = ShowMessageBox(u"inner", 3, nullptr, nullptr, nullptr, nullptr, &inner);
        order.push_back(answer ? "inner yes" : "inner no");
        EXPECT_TRUE(outer->IsVisible()) << "the outer box still runs";
        EXPECT_EQ(frames.size(), 1u);
        Then([&] { order.push_back("outer still running"); });
        Then([&] { outer->EndDialog(3); });
    });
    bool answer = ShowMessageBox(u"outer", 3, nullptr, nullptr, nullptr, nullptr, &outer);
    order.push_back(answer ? "outer yes" : "outer no");
    EXPECT_EQ(order, (std::vector<std::string> {"inner yes", "outer still running", "outer no"}));
    EXPECT_EQ(runs, 2);
}

TEST_F(Dialogs, QuitDuringABoxReturnsZero)
{
    bool completed = false;
    ZRef<COBMessageBox> box;
    ZRef<COBMessageBox> open;  // the box stays open past the call
    Then([&] {
        open = box;
        box->SetCloseOnEnd(0);
        box->SetCompletion([&] { completed = true; });
        quit = true;
    });
    EXPECT_FALSE(ShowMessageBox(u"q", 3, nullptr, nullptr, nullptr, nullptr, &box));
    EXPECT_FALSE(completed) << "nothing ended the dialog";
    // The box is still open, its loop gone: it closes here, while what its
    // completion names still lives, with no loop left to end (closing it
    // with the pane tree after the test wrote into this finished frame).
    ASSERT_TRUE(open);
    open->SetCompletion(nullptr);
    SetModalLoop({});
    open->Close();
}

TEST_F(Dialogs, EndingCallsTheCompletionOnceAndClosesUnlessAskedNot)
{
    for (int closeOnEnd : {1, 0}) {
        ZRef<COBMessageBox> box = new COBMessageBox();
        ASSERT_TRUE(OpenPaneFromLayout(box.get(), kMessagePopupLayout, pm->GetRoot(), 2, 1));
        int calls = 0;
        box->SetCloseOnEnd(closeOnEnd);
        box->SetCompletion([&] { ++calls; });
        Then([&] { box->EndDialog(7); });
        EXPECT_EQ(box->DoModal(), 7);
        EXPECT_FALSE(box->IsInModalLoop());
        box->EndDialog(8);  // outside the loop: no result, no second call
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(box->IsVisible(), closeOnEnd == 0) << closeOnEnd;
        if (!closeOnEnd)
            box->Close();
        EXPECT_EQ(static_cast<int>(pm->GetRoot()->Children().size()), 0);
    }
}

TEST_F(Dialogs, CloseButtonOfTheBoxEndsWithMinusOne)
{
    ZRef<COBMessageBox> box = new COBMessageBox();
    ASSERT_TRUE(OpenPaneFromLayout(box.get(), kMessagePopupLayout, pm->GetRoot(), 2, 1));
    Click([&]() -> CPane* { return box->CloseButton(); });
    EXPECT_EQ(box->DoModal(), -1);
    EXPECT_EQ(static_cast<int>(pm->GetRoot()->Children().size()), 0);
}

TEST_F(Dialogs, TickingTheCheckBoxShowsItsNoticeOncePerTick)
{
    ZRef<COBMessageBox> box;
    std::u16string notice = u"you will not be asked again";
    // Notices shown so far; each is then closed, as by its button, since a
    // shown notice takes the mouse.
    int shown = 0;
    auto notices = [&] {
        for (auto const& c : std::vector<ZRef<CPane>>(pm->GetRoot()->Children()))
            if (auto* b = dynamic_cast<TOBMessageBox<COBMsgModelessDlg>*>(c.get())) {
                EXPECT_EQ(b->GetChild<CTxtCtrl>(1)->GetText(), notice);
                ++shown;
                b->Close();
            }
        return shown;
    };
    auto check = [&]() -> CPane* { return box->GetChildByIndex(4); };
    Then([&] { EXPECT_TRUE(check()->IsVisible()); });
    Click(check);
    Then([&] { EXPECT_EQ(notices(), 1); });
    Click(check);  // unticked: nothing new
    Then([&] { EXPECT_EQ(notices(), 1); });
    Click(check);
    Then([&] { EXPECT_EQ(notices(), 2); });
    Then([&] { box->EndDialog(2); });
    int checked = -1;
    EXPECT_TRUE(ShowMessageBox(u"q", 3, &checked, nullptr, nullptr, &notice, &box));
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(LastMessageBoxCheck(), 1);
    // A new box starts unchecked.
    Then([&] { EXPECT_EQ(LastMessageBoxCheck(), 0); });
    Key(VK_ESCAPE);
    EXPECT_FALSE(ShowMessageBox(u"q", 3, &checked, nullptr, nullptr, &notice, &box));
    EXPECT_EQ(checked, 0);
}

TEST_F(Dialogs, ASecretBoxNeverWritesItsTextToTheLog)
{
    SetHeadlessBoxAnswering(true);
    std::u16string asked;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        asked = text;
        return IDOK;
    });
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ShowSecretMessageBox(u"password 48213"));
    ShowMessageBox(u"plain 7", 1);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked, u"plain 7");
    EXPECT_EQ(log.find("48213"), std::string::npos) << log;
    EXPECT_NE(log.find("(14 characters withheld)"), std::string::npos) << log;
    EXPECT_NE(log.find("plain 7"), std::string::npos) << log;
}

TEST_F(Dialogs, HeadlessRunsAnswerBoxesWithoutWaiting)
{
    SetHeadlessBoxAnswering(true);
    struct Case {
        int kind;
        int answer;
        UINT wantType;
        bool want;
    };
    for (Case c : {Case {3, IDOK, MB_OKCANCEL, true}, Case {3, IDCANCEL, MB_OKCANCEL, false},
                   Case {1, IDOK, MB_OK, true}, Case {2, IDOK, MB_OK, false}}) {
        std::vector<std::u16string> asked;
        UINT type = 99;
        SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT t) {
            asked.emplace_back(text);
            type = t;
            return c.answer;
        });
        EXPECT_EQ(ShowMessageBox(u"headless?", c.kind), c.want) << c.kind << " " << c.answer;
        EXPECT_EQ(asked, (std::vector<std::u16string> {u"headless?"}));
        EXPECT_EQ(type, c.wantType);
        EXPECT_EQ(runs, 0) << "no loop was run";
        EXPECT_TRUE(pm->GetRoot()->Children().empty());
    }
}

TEST_F(Dialogs, BoxWithoutDimmerAndWaitingBox)
{
    PopupServices().showModalDimmer = [](CPane* p, int ms) { ShowModalDimmer(p, ms); };
    Then([&] {
        EXPECT_EQ(pm->GetModalCount(), 0) << "no dimmer";
        CPane* box = pm->GetRoot()->Children().back().get();
        EXPECT_EQ(box->GetRect(), (PANERECT {362, 284, 662, 484}));
        EXPECT_FALSE(box->GetChildByIndex(kMsgCheck)->IsVisible());
        EXPECT_FALSE(box->GetChildByIndex(kMsgCheckLabel)->IsVisible());
        EXPECT_TRUE(box->GetChildByIndex(kMsgButton2)->IsVisible());
    });
    Key(VK_RETURN);
    EXPECT_TRUE(ShowMessageBoxNoDimmer(u"plain"));
    int before = runs;
    ZRef<COBMessageBox> waiting = ShowMessageBoxWaiting(u"wait");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(runs, before) << "a waiting box does not wait";
    EXPECT_EQ(pm->GetModalCount(), 1) << "on the dimmer";
    EXPECT_FALSE(waiting->GetChildByIndex(kMsgButton2)->IsVisible());
    EXPECT_FALSE(waiting->GetChildByIndex(kMsgButton3)->IsVisible());
    EXPECT_EQ(waiting->GetChild<CTxtCtrl>(kMsgText)->GetText(), u"wait");
    waiting->Close();
    PopupServices() = {};
}

TEST_F(Dialogs, WideBoxComesFromItsOwnLayout)
{
    Then([&] {
        CPane* box = pm->GetRoot()->Children().back().get();
        EXPECT_EQ(box->GetRect(), (PANERECT {262, 284, 762, 484})) << "500 wide, centred";
        EXPECT_EQ(box->GetChild<CTxtCtrl>(kMsgText)->GetText(), u"wide");
        EXPECT_FALSE(box->GetChildByIndex(kMsgButton3)->IsVisible()) << "kind 1";
    });
    Key(VK_ESCAPE);
    EXPECT_TRUE(ShowMessageBoxEx(u"wide"));
}

namespace {

// The dialog on top of the root while a script step runs.
template <class T>
T* TopBox(CPaneMan* pm)
{
    return dynamic_cast<T*>(pm->GetRoot()->Children().back().get());
}

} // namespace

TEST_F(Dialogs, EditDialogEnablesOkExactlyWithinTheByteRange)
{
    platform::SetAnsiCodePage(949);
    struct Case {
        char const* name;
        std::u16string text;
        bool ok;
    } cases[] = {
        {"three letters", u"abc", false},
        {"four letters", u"abcd", true},
        {"twelve bytes", u"abcdefghijkl", true},
        {"thirteen bytes", u"abcdefghijklm", false},
        {"one syllable is two bytes", u"가", false},
        {"two syllables are four", u"가나", true},
        {"a syllable and a letter are three", u"가a", false},
        {"six syllables are twelve", u"가나다라마바", true},
        {"and one letter more thirteen", u"가나다라마바a", false},
        {"empty", u"", false},
    };
    std::u16string text = u"ab";
    Then([&] {
        auto* dlg = TopBox<COBEditDlg>(pm);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GetChildByIndex(kEditDlgOk)->IsEnabled()) << "the initial two letters";
        auto* edit = dlg->GetChild<CEditCtrl>(kEditDlgEdit);
        EXPECT_EQ(edit->GetText(), u"ab");
        EXPECT_EQ(edit->MaxText(), 12);
        EXPECT_EQ(dlg->GetChild<CTxtCtrl>(kEditDlgPrompt)->GetText(), u"name?");
        for (Case const& c : cases) {
            edit->SetText(c.text, 0);
            EXPECT_EQ(dlg->GetChildByIndex(kEditDlgOk)->IsEnabled() != 0, c.ok) << c.name;
            EXPECT_EQ(text, c.text) << c.name << ": every change reaches the caller's text";
        }
    });
    // Typed into the focused field: the fourth letter enables OK.
    Click([&]() -> CPane* { return TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgEdit); });
    for (char16_t ch : std::u16string(u"abc"))
        Then([this, ch] { pm->OnWindowMessage(WM_CHAR, ch, 0); });
    Then([&] { EXPECT_FALSE(TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgOk)->IsEnabled()); });
    Then([this] { pm->OnWindowMessage(WM_CHAR, u'd', 0); });
    Then([&] {
        EXPECT_TRUE(TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgOk)->IsEnabled());
        // A second edit dialog is refused while this one's field has the focus.
        std::u16string other;
        EXPECT_FALSE(ShowEditDialog(u"again?", other, 1, 5, 0xFF000000u, 0));
        std::u16string a, b;
        EXPECT_FALSE(ShowEditDialog2(u"again?", u"", a, b));
        EXPECT_EQ(frames.size(), 1u);
    });
    Click([&]() -> CPane* { return TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgOk); });
    EXPECT_TRUE(ShowEditDialog(u"name?", text, 4, 12, 0xFF000000u, 0));
    EXPECT_EQ(text, u"abcd");
    EXPECT_TRUE(pm->GetRoot()->Children().empty());
    // Cancel answers false.
    Click([&]() -> CPane* { return TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgCancel); });
    EXPECT_FALSE(ShowEditDialog(u"name?", text, 4, 12, 0xFF000000u, 0));
}

// Outside Korea the limits count the bytes of the edition's own code page
// (set from the nation), as iconv counts them.
TEST_F(Dialogs, EditDialogLimitsCountTheEditionsCodePageAsIconvDoes)
{
    struct Case {
        int nation;
        const char* iconvName;
        std::u16string text;
    } const cases[] = {
        {3, "CP932", u"あいう"},       {3, "CP932", u"あいうえおか"}, {3, "CP932", u"あいうえおかa"},
        {3, "CP932", u"ｱｲｳｴ"},          {1, "CP936", u"中文名"},       {1, "CP936", u"中文名字球队a"},
        {5, "CP874", u"ทีมฟุตบอลไทยดี"}, {5, "CP874", u"ทีมฟุตบอลไทย"}, {6, "CP1258", u"Đội bóng"},
        {0, "CP949", u"가나다라마바a"}, {4, "CP1252", u"Équipe"},
    };
    const UINT saved = GetACP();
    for (Case const& c : cases) {
        ASSERT_TRUE(platform::SetAnsiCodePage(AnsiCodePageOfNation(c.nation))) << c.nation;
        const std::string utf8 = platform::Utf16ToUtf8(c.text);
        int status = -1;
        const std::string count = CommandOutput(
            "printf '%s' '" + utf8 + "' | iconv -f UTF-8 -t " + c.iconvName + " | wc -c", &status);
        ASSERT_EQ(status, 0) << c.iconvName;
        const int bytes = std::stoi(count);
        EXPECT_EQ(AnsiByteLength(c.text), bytes) << utf8 << " in " << c.iconvName;
        bool enabled = false;
        std::u16string text = u"ab";
        Then([&] {
            auto* dlg = TopBox<COBEditDlg>(pm);
            ASSERT_NE(dlg, nullptr);
            dlg->GetChild<CEditCtrl>(kEditDlgEdit)->SetText(c.text, 0);
            enabled = dlg->GetChildByIndex(kEditDlgOk)->IsEnabled() != 0;
        });
        Click([&]() -> CPane* { return TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgCancel); });
        ShowEditDialog(u"name?", text, 4, 12, 0xFF000000u, 0);
        EXPECT_EQ(enabled, bytes >= 4 && bytes <= 12) << utf8 << ": " << bytes << " bytes in " << c.iconvName;
    }
    platform::SetAnsiCodePage(saved);
}

TEST_F(Dialogs, TwoFieldDialogNeedsBothFieldsInTheirRanges)
{
    platform::SetAnsiCodePage(949);
    struct Case {
        char const* name;
        std::u16string first, second;
        bool ok;
    } cases[] = {
        {"shortest of both", u"abc", u"1", true},
        {"name too short", u"ab", u"1", false},
        {"amount empty", u"abc", u"", false},
        {"longest of both", u"abcdefghijklmn", u"123456789", true},
        {"name of fifteen bytes", u"abcdefghijklmno", u"1", false},
        {"amount of ten bytes", u"abc", u"1234567890", false},
        {"seven syllables are fourteen bytes", u"가나다라마바사", u"5", true},
        {"a syllable and a letter are three", u"가a", u"5", true},
    };
    std::u16string name = u"kim", amount;
    Then([&] {
        auto* dlg = TopBox<COBEditDlg2>(pm);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GetChildByIndex(kEditDlg2Ok)->IsEnabled()) << "no amount yet";
        auto* first = dlg->GetChild<CEditCtrl>(kEditDlg2First);
        auto* second = dlg->GetChild<CEditCtrl>(kEditDlg2Second);
        EXPECT_EQ(first->MaxText(), kEditDlg2FirstMax);
        EXPECT_EQ(second->MaxText(), kEditDlg2SecondMax);
        EXPECT_EQ(dlg->GetChild<CTxtCtrl>(kEditDlg2Unit)->GetText(), u"LP");
        EXPECT_EQ(dlg->GetChild<CTxtCtrl>(kEditDlg2Label)->GetText(), u"amount");
        for (Case const& c : cases) {
            first->SetText(c.first, 0);
            second->SetText(c.second, 0);
            EXPECT_EQ(dlg->GetChildByIndex(kEditDlg2Ok)->IsEnabled() != 0, c.ok) << c.name;
            EXPECT_EQ(name, c.first) << c.name;
            EXPECT_EQ(amount, c.second) << c.name;
        }
    });
    Click([&]() -> CPane* { return TopBox<COBEditDlg2>(pm)->GetChildByIndex(kEditDlg2Ok); });
    EXPECT_TRUE(ShowEditDialog2(u"send?", u"amount", name, amount));
    EXPECT_EQ(name, u"가a");
    EXPECT_EQ(amount, u"5");
}

TEST_F(Dialogs, ChineseInstallationsHoldTheFieldsHalfWidth)
{
    for (char const* nation : {"korea", "china"}) {
        region.reset();
        ResetNationCodeCache();
        region = std::make_unique<TextTestRegion>(nation, Files());
        bool china = std::string(nation) == "china";
        std::u16string text, a, b;
        Then([&] {
            EXPECT_EQ(TopBox<COBEditDlg>(pm)->GetChild<CEditCtrl>(kEditDlgEdit)->IsHalfWidth(), china) << nation;
            TopBox<COBEditDlg>(pm)->EndDialog(-1);
        });
        EXPECT_FALSE(ShowEditDialog(u"?", text, 1, 4, 0xFF000000u, 1));
        Then([&] {
            auto* dlg = TopBox<COBEditDlg2>(pm);
            for (int field : {kEditDlg2First, kEditDlg2Second})
                EXPECT_EQ(dlg->GetChild<CEditCtrl>(field)->IsHalfWidth(), china) << nation << " " << field;
            dlg->EndDialog(-1);
        });
        EXPECT_FALSE(ShowEditDialog2(u"?", u"", a, b));
    }
    ResetNationCodeCache();
}

TEST_F(Dialogs, HeadlessEditDialogsPressOkOnlyWhenTheFieldsAllowIt)
{
    SetHeadlessBoxAnswering(true);
    std::vector<std::u16string> asked;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        asked.emplace_back(text);
        return IDOK;
    });
    std::u16string ok = u"abcd", tooShort = u"abc";
    EXPECT_TRUE(ShowEditDialog(u"name?", ok, 4, 12, 0xFF000000u, 0));
    EXPECT_FALSE(ShowEditDialog(u"name?", tooShort, 4, 12, 0xFF000000u, 0));
    std::u16string name = u"kim", amount = u"10", empty;
    EXPECT_TRUE(ShowEditDialog2(u"send?", u"", name, amount));
    EXPECT_FALSE(ShowEditDialog2(u"send?", u"", name, empty));
    EXPECT_EQ(asked, (std::vector<std::u16string> {u"name?", u"name?", u"send?", u"send?"}));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(pm->GetRoot()->Children().empty());
}

// An input script's fill: the next headless edit dialog takes the text in
// its field (the limits checked as for typing), once.
TEST_F(Dialogs, AFillStepGivesTheNextHeadlessEditDialogItsText)
{
    SetHeadlessBoxAnswering(true);
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    std::string error;
    auto steps = ParseInputScript("fill  정감독\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    script.Step(0);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(DescribeInputStep((*steps)[0]), "fill (3 characters)") << "the text itself is not logged";
    std::u16string text;
    EXPECT_TRUE(ShowEditDialog(u"name?", text, 1, 14, 0xFF000000u, 0));
    EXPECT_EQ(text, u"정감독");
    std::u16string again;
    EXPECT_FALSE(ShowEditDialog(u"name?", again, 1, 14, 0xFF000000u, 0)) << "the fill is spent";
    EXPECT_EQ(again, u"");
    SetHeadlessEditText(u"abcdefgh");
    std::u16string longer;
    EXPECT_FALSE(ShowEditDialog(u"name?", longer, 1, 4, 0xFF000000u, 0)) << "too long for the field's limit";
    EXPECT_FALSE(ParseInputScript("fill\n", error));
    EXPECT_TRUE(pm->GetRoot()->Children().empty());
}

TEST_F(Dialogs, UseItemBoxSwapsItsSecondButtonForTheFourth)
{
    struct Case {
        char const* name;
        bool fourth;
        int press;
    } cases[] = {{"three buttons, the third pressed", false, kMsgButton6},
                 {"the fourth instead of the second", true, kMsgButton7}};
    std::u16string l2 = u"use", l3 = u"cancel", l6 = u"buy", l7 = u"gift";
    for (Case const& c : cases) {
        Then([&] {
            auto* box = TopBox<COBMessageBoxUseItem>(pm);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetChild<CTxtCtrl>(kMsgText)->GetText(), u"item?");
            EXPECT_EQ(box->GetChild<CBtnCtrl>(kMsgButton2)->GetText(), l2) << c.name;
            EXPECT_EQ(box->GetChild<CBtnCtrl>(kMsgButton6)->GetText(), l6) << c.name;
            EXPECT_EQ(box->GetChildByIndex(kMsgButton3)->IsVisible() != 0, !c.fourth) << c.name;
            EXPECT_EQ(box->GetChildByIndex(kMsgButton7)->IsVisible() != 0, c.fourth) << c.name;
            if (c.fourth) {
                EXPECT_EQ(box->GetChild<CBtnCtrl>(kMsgButton7)->GetText(), l7) << c.name;
            }
        });
        Click([&]() -> CPane* { return TopBox<COBMessageBoxUseItem>(pm)->GetChildByIndex(c.press); });
        EXPECT_EQ(ShowUseItemBox(u"item?", &l2, &l3, &l6, c.fourth ? &l7 : nullptr), c.press) << c.name;
        EXPECT_TRUE(pm->GetRoot()->Children().empty()) << c.name;
    }
}

TEST_F(Dialogs, UseItemBoxCheckBoxShowsItsNotice)
{
    int shown = 0;
    Then([&] { TopBox<COBMessageBoxUseItem>(pm)->SetNotice(u"noted"); });
    Click([&]() -> CPane* { return TopBox<COBMessageBoxUseItem>(pm)->GetChildByIndex(kMsgCheck); });
    Then([&] {
        for (auto const& c : std::vector<ZRef<CPane>>(pm->GetRoot()->Children()))
            if (auto* b = dynamic_cast<TOBMessageBox<COBMsgModelessDlg>*>(c.get())) {
                EXPECT_EQ(b->GetChild<CTxtCtrl>(kMsgText)->GetText(), u"noted");
                ++shown;
                b->Close();
            }
        EXPECT_EQ(LastMessageBoxCheck(), 1);
    });
    Then([&] { TopBox<COBMessageBoxUseItem>(pm)->EndDialog(3); });
    EXPECT_EQ(ShowUseItemBox(u"item?"), 3);
    EXPECT_EQ(shown, 1);
}

TEST_F(Dialogs, RenewalBoxShowsTheGradeAndTheAmounts)
{
    struct Case {
        int grade;
        int amount1, amount2;
        int imageSize;
        std::u16string a, b, total;
    } cases[] = {
        {0, 1234500, -123450, 10, u"1,234,500 LP", u"-123450 LP", u"1,111,050 LP"},
        {1, 999, 1, 12, u"999 LP", u"1 LP", u"1,000 LP"},
        {2, 2000000000, 2000000000, 14, u"2,000,000,000 LP", u"2,000,000,000 LP", u"2,147,483,647 LP"},
        {7, 0, 5, 14, u"0 LP", u"5 LP", u"5 LP"},
    };
    for (Case const& c : cases) {
        Then([&] {
            auto* box = TopBox<COBMessageBox>(pm);
            ASSERT_NE(box, nullptr);
            IOBPaneLayer* l = box->GetChildByIndex(kRenewalGrade)->GetLayer();
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->GetWidth(), c.imageSize) << c.grade << ": the image fits its picture";
            EXPECT_EQ(box->GetChild<CTxtCtrl>(kRenewalAmount1)->GetText(), c.a) << c.grade;
            EXPECT_EQ(box->GetChild<CTxtCtrl>(kRenewalAmount2)->GetText(), c.b) << c.grade;
            EXPECT_EQ(box->GetChild<CTxtCtrl>(kRenewalTotal)->GetText(), c.total) << c.grade;
        });
        Then([&] { TopBox<COBMessageBox>(pm)->EndDialog(c.grade == 1 ? 3 : 2); });
        EXPECT_EQ(ShowRenewalMessageBox(u"renew?", c.grade, c.amount1, c.amount2), c.grade != 1) << c.grade;
    }
}

// The owned-item pool's repurchase offer waits behind a message box on top
// and runs, after the box's own completion, once the box closes.
TEST_F(Dialogs, TheRepurchaseHostDefersBehindAMessageBox)
{
    CRepurchaseHost host;
    std::vector<std::string> order;
    EXPECT_FALSE(host.DeferBehindMessageBox([&] { order.push_back("deferred"); }));
    ZRef<COBMessageBox> box;
    Then([&] {
        box->SetCompletion([&] { order.push_back("box"); });
        EXPECT_TRUE(host.DeferBehindMessageBox([&] { order.push_back("deferred"); }));
        EXPECT_TRUE(order.empty());
    });
    Key(VK_ESCAPE);
    ShowMessageBox(u"hello", 1, nullptr, nullptr, nullptr, nullptr, &box);
    EXPECT_EQ(order, (std::vector<std::string> {"box", "deferred"}));
}

// A masked field (a room's password) draws asterisks and still hands the
// typed text to its caller; an unmasked one draws the text.
TEST_F(Dialogs, AMaskedEditDialogDrawsAsterisks)
{
    for (bool masked : {true, false}) {
        std::u16string text;
        Then([&] {
            auto* dlg = TopBox<COBEditDlg>(pm);
            ASSERT_NE(dlg, nullptr);
            auto* edit = dlg->GetChild<CEditCtrl>(kEditDlgEdit);
            ASSERT_NE(edit, nullptr);
            edit->SetText(u"1234", 0);
            EXPECT_EQ(edit->IsPassword(), masked);
            const std::u16string shown(edit->DisplayText().c_str());
            EXPECT_EQ(shown, masked ? u"****" : u"1234");
        });
        Click([&]() -> CPane* { return TopBox<COBEditDlg>(pm)->GetChildByIndex(kEditDlgOk); });
        EXPECT_TRUE(ShowEditDialog(u"password?", text, 0, 8, 0xFF000000u, 1, masked));
        EXPECT_EQ(text, u"1234");
    }
}
