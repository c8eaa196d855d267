// Buttons, star grades, lists and the pane templates, built from layouts in
// real pack files and driven by window messages through the pane manager.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/starctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/controls/templates.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Runs real panes through a fake clock and fake input: the fixture tests build controls from
// layout text, send window messages or call handlers, then compare looks, rectangles and pixels
// with worked values. Notifications climb from a control to a recording screen, which turns them
// into short strings, while effect numbers land in a separate vector. This one variable is the
// time for both the timers and the pane manager, so time stands still until a test moves it. The
// SortKeys and Pager tests need no fixture and call the helpers directly.
int g_now = 0;
// Given to the timer manager as its clock. The pane manager gets a lambda over the same variable,
// so a press stamped by one and a timer run by the other agree on the time.
int FakeNow() { return g_now; }

// The screen: records the notifications that reach it.
class Screen : public CPane {
public:
    // Notifications in order of arrival, as text, so a whole exchange can be compared with one
    // vector.
    std::vector<std::string> log;
    // Walks the id from the screen's own child inwards and adds one index per step. A click on
    // child 0 of row 2 of list 0 becomes "click/0/2/0=0"; a null id would leave just the kind and
    // the value. The text after "=" is the notification's parameter in decimal, so packed values
    // have to be written in decimal too.
    std::string Rec(char const* kind, CPaneID* id, std::intptr_t p)
    {
        std::string s = kind;
        for (CPaneID* i = id; i; i = i->Next())
            s += "/" + std::to_string(i->Index());
        s += "=" + std::to_string(p);
        log.push_back(s);
        return s;
    }
    // The comma operator drops the recorded string and answers 0, here and in the four handlers
    // below.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t p) override { return Rec("click", id, p), 0; }
    int OnChildRClicked(CPaneID* id, std::intptr_t p) override { return Rec("rclick", id, p), 0; }
    int OnChildCheckChanged(CPaneID* id, std::intptr_t p) override { return Rec("check", id, p), 0; }
    int OnChildSelChanged(CPaneID* id, std::intptr_t p) override { return Rec("sel", id, p), 0; }
    int OnChildListUpdated(CPaneID* id, std::intptr_t p) override { return Rec("list", id, p), 0; }
    // Swapping empties the log, so a second call returns just what came in between. Tests also
    // call it for its side effect, to throw away notices caused by their own setting up.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

// The order fixes the child indexes that LoadButtons and the expected strings rely on: 0 has all
// seven pictures and is a check box, 1 has checkbox=2 and answers Esc, 2 has its own click sound
// and answers Enter. Buttons 1 and 2 have a normal picture and no others, so their other looks
// have an empty path.
constexpr char kButtons[] =
    "<pane>"
    "<btn x=100 y=100 width=40 height=20 visible=1 imgpath='b\\0.tga' imgpath_rollover='b\\1.tga' "
    "imgpath_checkover='b\\2.tga' imgpath_pressed='b\\3.tga' imgpath_checkpressed='b\\4.tga' "
    "imgpath_checked='b\\5.tga' imgpath_disabled='b\\6.tga' font_color=4278190335 font_color_pressed=4294901760 "
    "font_color_checked=4278255360 checkbox=1 text='OK' padding_left=3 padding_top=2 padding_right=5 "
    "padding_bottom=4 tooltip='tip'/>"
    "<btn x=200 y=100 width=40 height=20 visible=1 imgpath='b\\0.tga' checkbox=2 cancel=1/>"
    "<btn x=300 y=100 width=40 height=20 visible=1 imgpath='b\\0.tga' wav_click='snd' default=1/>"
    "</pane>";

// Rows are 20 pixels apart and start at y = 0, so row 2 covers 40 to 59 and a click at y = 45
// lands on it. The tests that click rows depend on this spacing.
std::string Row(int i)
{
    return "<inr sel=0 pane=_row x=0 y=" + std::to_string(i * 20) + " visible=1/>";
}

// The contents of the pack files, by path. Image sizes matter as much as the names: expected
// rectangles, tracks and star columns below are computed from them.
std::map<std::string, std::string> Files()
{
    std::map<std::string, std::string> f;
    // One picture per look. The low byte grows by 30 per look and ends at 6 * 30 = 180, so it
    // never spills into the next colour byte and the seven pictures stay different.
    for (int s = 0; s < 7; ++s)
        f["img/b/" + std::to_string(s) + ".tga"] = Image(40, 20, 0xff000000u | static_cast<std::uint32_t>(s * 30));
    // A full star is 10 wide and a half star 5, both 8 high; the mark is 6 by 6. The star test's
    // columns and rows follow from these sizes.
    f["img/waitingroom/_star.tga"] = Image(10, 8, 0xffffff00);
    f["img/waitingroom/_star_r.tga"] = Image(5, 8, 0xffffff00);
    f["img/common/pcroom_star.tga"] = Image(6, 6, 0xff00ffff);
    // The arrows are 16 wide and 10 high. The scroll bar test gets its width of 16, its track top
    // of 10 and its track length of 100 - 10 - 10 = 80 from them.
    for (char const* sb : {"_bt_sb_up", "_bt_sb_up_rollover", "_bt_sb_down", "_bt_sb_down_rollover"})
        f[std::string("img/common/") + sb + ".tga"] = Image(16, 10, 0xff808080);
    f["img/common/_sb_vbg.tga"] = Image(16, 4, 0xff202020);
    f["img/common/_sb_vbar.tga"] = Image(16, 4, 0xffe0e0e0);
    f["img/p/bar.tga"] = Image(10, 8, 0xff00ff00);
    // The 12 by 12 size is what the close button's expected rectangle is computed from.
    for (char const* c : {"_bt_close", "_bt_close_r", "_bt_close_c"})
        f[std::string("img/career_lobby/") + c + ".tga"] = Image(12, 12, 0xffc02020);
    f["xml/_buttons.xml"] = kButtons;
    // Two buttons, then a text just 4 pixels wide: too narrow for "1/3", so the pager has to widen
    // it. The pager tests fetch these children by index, 0 and 1 for the buttons and 2 for the
    // text.
    f["xml/_pager.xml"] = "<pane><btn x=0 y=0 width=40 height=20 visible=1 imgpath='b\\0.tga'/>"
                          "<btn x=50 y=0 width=40 height=20 visible=1 imgpath='b\\0.tga'/>"
                          "<txt x=100 y=0 width=4 height=20 visible=1/></pane>";
    // A row is one check button, 30 by 20, in its top-left corner, so a click at x = 5 hits it in
    // whichever row it is.
    f["xml/_row.xml"] = "<pane><btn x=0 y=0 width=30 height=20 visible=1 imgpath='b\\0.tga' checkbox=1/></pane>";
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += Row(i);
    f["xml/_rows10.xml"] = "<pane>" + rows + "</pane>";
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += Row(i);
    f["xml/_rows5.xml"] = "<pane>" + five + "</pane>";
    // Rows of text only: no button to check.
    std::string plain;
    for (int i = 0; i < 3; ++i)
        plain += "<inr sel=0 pane=_textrow x=0 y=" + std::to_string(i * 20) + " visible=1/>";
    f["xml/_textrow.xml"] = "<pane><txt x=0 y=0 width=30 height=20 visible=1/></pane>";
    f["xml/_plainrows3.xml"] = "<pane>" + plain + "</pane>";
    return f;
}

// Sets up a text region with the pack files, the pane manager with a root, and a recording screen
// that covers the root. Helpers load elements into the screen, send messages and run the clock.
class Controls : public GraphSuite {
protected:
    void SetUp() override
    {
        // A start other than zero, set anew for each test so that times don't carry over from the
        // one before.
        g_now = 1000;
        // The clock is replaced before the region and the panes are made, so timers they start are
        // measured in fake time from the beginning.
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", Files());
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        // Answers like the Windows key state call: the high bit set means held. Key 1 is the left
        // mouse button; other keys, Ctrl among them, read as up until a test puts in its own
        // query.
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return vk == 1 && lbutton ? SHORT(0x8000) : SHORT(0); });
        // The root has to be of this type, because tests cast it back to read its list of mouse
        // captures.
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        screen = new Screen();
        // The screen covers the root from (0, 0), so its coordinates and those in the window
        // messages are the same numbers. Its size of 1024 by 768 also enters the centring,
        // dragging and layer position sums.
        ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        screen->Show(1, 0);
        SetCtrlEffectPlayer([this](int n) { effects.push_back(n); });
    }
    void TearDown() override
    {
        // Roughly the reverse of SetUp. The effect player goes first because its lambda holds this
        // fixture; the screen reference is dropped before the singletons are deleted; the region
        // with the files goes last, after the panes that were loaded from it.
        SetCtrlEffectPlayer(nullptr);
        screen = nullptr;
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }
    // Adds one element to the screen and returns what the loader answered, 1 when it worked.
    // Children are numbered in the order of the calls, so the first Load of a test gives child 0.
    // The parser has to be moved onto the element before it's handed over.
    int Load(std::u16string const& text)
    {
        CMarkup m(text);
        EXPECT_TRUE(m.FindElem());
        return AddFromElement(screen, m);
    }
    // The left button reads as held while a message's flags say so.
    void Send(UINT m, int x, int y, WPARAM wp = 0)
    {
        // Set before the message goes out, since the key state may be asked for while it is being
        // handled. A move in the middle of a drag therefore has to carry MK_LBUTTON, or the button
        // reads as already released.
        lbutton = (wp & MK_LBUTTON) != 0;
        pm->OnWindowMessage(m, wp, MAKELPARAM(x, y));
    }
    // Moves time in steps of 10 ms and ticks the timers after each step, so that repeated timers
    // get to fire at their own times instead of once at the end. A length that isn't a multiple of
    // 10 is rounded up: Run(15) advances 20 ms.
    void Run(int ms)
    {
        for (int end = g_now + ms; g_now < end;) {
            g_now += 10;
            CTimerMan::GetInstance()->Tick();
        }
    }
    // Loads the three buttons as children 0 to 2 of the screen and stores pointers to them. The
    // test must call it before it touches check, plain or named, which are null until then.
    void LoadButtons()
    {
        ASSERT_EQ(LoadLayout(screen, u"xml\\_buttons.xml", nullptr, 0, -1, 0), 1);
        check = screen->GetChild<CBtnCtrl>(0);
        plain = screen->GetChild<CBtnCtrl>(1);
        named = screen->GetChild<CBtnCtrl>(2);
        ASSERT_TRUE(check && plain && named);
    }

    // Declared as a pointer so that TearDown can choose the moment it dies, after the panes.
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<Screen> screen;
    std::vector<int> effects;
    bool lbutton = false;
    // Plain pointers to children of the screen. They hold no reference, so they are usable as long
    // as the screen keeps its children.
    CBtnCtrl* check = nullptr;
    CBtnCtrl* plain = nullptr;
    CBtnCtrl* named = nullptr;
};

} // namespace

TEST_F(Controls, ButtonLooksFollowMouseAndCheckMark)
{
    LoadButtons();
    // Mouse actions on a button at (100, 100) of size 40 x 20.
    enum Act { Hover, Away, LDown, RDown, Disable, HideScreen, ShowScreen };
    // One case is the check mark to begin with, the mouse actions in order, and the look and
    // picture they must lead to. The last case expects an empty path because button 1 has no
    // rollover picture: the look changes even where there is nothing to show for it.
    struct Case {
        char const* name;
        CBtnCtrl* const* button;
        bool checked;
        std::vector<Act> acts;
        BTN_STATE state;
        std::u16string image;
    } cases[] = {
        {"normal", &check, false, {}, BTN_STATE_NORMAL, u"b\\0.tga"},
        {"hovered", &check, false, {Hover}, BTN_STATE_ROLLOVER, u"b\\1.tga"},
        {"checked hovered", &check, true, {Hover}, BTN_STATE_CHECKOVER, u"b\\2.tga"},
        {"pressed", &check, false, {Hover, LDown}, BTN_STATE_PRESSED, u"b\\3.tga"},
        {"checked pressed", &check, true, {Hover, LDown}, BTN_STATE_CHECKPRESSED, u"b\\4.tga"},
        {"checked away", &check, true, {Hover, Away}, BTN_STATE_CHECKED, u"b\\5.tga"},
        {"disabled", &check, false, {Hover, Disable}, BTN_STATE_DISABLED, u"b\\6.tga"},
        {"disabled hovered again", &check, false, {Disable, Hover, LDown}, BTN_STATE_DISABLED,
         u"b\\6.tga"},
        {"disabled while its screen was hidden", &check, false, {HideScreen, Disable, ShowScreen},
         BTN_STATE_DISABLED, u"b\\6.tga"},
        {"checkbox 1 right press", &check, false, {Hover, RDown}, BTN_STATE_PRESSED, u"b\\3.tga"},
        {"checkbox 2 right press", &plain, false, {Hover, RDown}, BTN_STATE_ROLLOVER, u""},
    };
    for (Case const& c : cases) {
        CBtnCtrl* b = *c.button;
        PANERECT r = b->GetRectOnRoot();
        // The cases share the same buttons, so each begins by undoing what the last one left:
        // enabled, mouse off the button, then the check mark. The mouse has to leave before
        // SetCheck, so that the starting look is the plain or checked one and not a hovered one.
        b->Enable(1);
        Send(WM_MOUSEMOVE, 5, 5);
        // Notify is 0: the mark is part of the starting position and not something the screen
        // should hear about.
        b->SetCheck(c.checked ? 1 : 0, 0);
        for (Act a : c.acts) {
            switch (a) {
            // Five pixels inside the corner, taken from the button's rectangle on the root, so the
            // same action works for both buttons in the table.
            case Hover: Send(WM_MOUSEMOVE, r.left + 5, r.top + 5); break;
            case Away: Send(WM_MOUSEMOVE, 5, 5); break;
            case LDown: Send(WM_LBUTTONDOWN, r.left + 5, r.top + 5, MK_LBUTTON); break;
            case RDown: Send(WM_RBUTTONDOWN, r.left + 5, r.top + 5, MK_RBUTTON); break;
            case Disable: b->Enable(0); break;
            // Hiding the screen while the button is disabled checks that the disabled look isn't
            // lost when the parent is shown again.
            case HideScreen: screen->Show(0, 1); break;
            case ShowScreen: screen->Show(1, 1); break;
            }
        }
        EXPECT_EQ(b->GetBtnState(), c.state) << c.name;
        EXPECT_EQ(b->GetBkImagePath(), c.image) << c.name;
        // Both buttons are released away from the control, after cases with and without a press,
        // so that a press ends without a click and no capture or held look reaches the next case.
        Send(WM_LBUTTONUP, 5, 5);
        Send(WM_RBUTTONUP, 5, 5);
    }
}

TEST_F(Controls, CaptionIsInsetAndTakesTheColourOfTheLook)
{
    LoadButtons();
    auto* caption = check->GetChild<CTxtCtrl>(0);
    ASSERT_NE(caption, nullptr);
    // The button is 40 by 20 with paddings 3, 2, 5 and 4: left 3, top 2, right 40 - 5 = 35, bottom
    // 20 - 4 = 16. The rectangle is relative to the button, not to the screen.
    EXPECT_EQ(caption->GetRect(), (PANERECT {3, 2, 35, 16}));
    EXPECT_EQ(caption->GetText(), u"OK");
    // Masking and comparing with the same two flags demands both of them. The caption lies over
    // the button, so without them it could take the mouse or the focus in the button's place.
    EXPECT_EQ(caption->GetFlags() & (PANE_NO_MOUSE | PANE_NO_FOCUS), PANE_NO_MOUSE | PANE_NO_FOCUS);
    // The tooltip belongs to the button; the caption, made from the same element, must not get a
    // copy.
    EXPECT_EQ(caption->GetTooltipText(), u"");
    EXPECT_EQ(caption->m_caption, 1);
    EXPECT_EQ(check->GetTooltipText(), u"tip");
    // The layout gives colours in decimal: 4278190335 is 0xFF0000FF, 4294901760 is 0xFFFF0000 and
    // 4278255360 is 0xFF00FF00.
    EXPECT_EQ(caption->m_fontColor, 4278190335u);
    // No "font_color_rollover": a hovered caption is black.
    Send(WM_MOUSEMOVE, 105, 105);
    EXPECT_EQ(caption->m_fontColor, 0xFF000000u);
    Send(WM_LBUTTONDOWN, 105, 105, MK_LBUTTON);
    EXPECT_EQ(caption->m_fontColor, 4294901760u);
    // The left button is still down here, yet the caption takes the colour of the checked look and
    // not of the pressed one: setting the mark from code picks the look afresh.
    check->SetCheck(1, 0);
    EXPECT_EQ(caption->m_fontColor, 4278255360u);
}

TEST_F(Controls, ClicksCheckChangesAndSounds)
{
    LoadButtons();
    // The cases build on each other: the second click finds the mark set by the first and takes it
    // off, hence "check/0=0". In every click on a check box the check change is reported before
    // the click, so a handler of the click already sees the new mark. Effect 3 is SOUND_BTN_CLICK.
    struct Case {
        char const* name;
        int button;
        int downX, upX;
        std::vector<std::string> sent;
        std::vector<int> effects;
    } cases[] = {
        {"checkbox click", 0, 105, 105, {"check/0=1", "click/0=0"}, {3}},
        {"checkbox click again", 0, 105, 105, {"check/0=0", "click/0=0"}, {3}},
        {"press inside, release outside", 0, 105, 500, {}, {}},
        {"checkbox 2 click", 1, 205, 205, {"check/1=1", "click/1=0"}, {3}},
        {"named click sound plays nothing", 2, 305, 305, {"click/2=0"}, {}},
    };
    for (Case const& c : cases) {
        screen->Take();
        effects.clear();
        Send(WM_MOUSEMOVE, c.downX, 105);
        Send(WM_LBUTTONDOWN, c.downX, 105, MK_LBUTTON);
        // Moves with the button held before letting go. For the third case this takes the mouse to
        // x = 500, beyond the button's 100 to 140, and the release must then report nothing and
        // play nothing.
        Send(WM_MOUSEMOVE, c.upX, 105, MK_LBUTTON);
        Send(WM_LBUTTONUP, c.upX, 105);
        EXPECT_EQ(screen->Take(), c.sent) << c.name;
        EXPECT_EQ(effects, c.effects) << c.name;
    }
    // The pressed button held the capture and let go of it.
    auto* root = static_cast<CCaptureParentPane*>(pm->GetRoot());
    EXPECT_TRUE(root->Captures().empty());
    // Two toggles cancel out and the press that ended outside changed nothing, so the check box is
    // back to its normal look.
    EXPECT_EQ(check->GetBtnState(), BTN_STATE_NORMAL);
    // Right click: kind 2.
    Send(WM_MOUSEMOVE, 205, 105);
    // Button 1 has checkbox=2, but a right click reports just that: its mark isn't toggled and no
    // left click is sent.
    Send(WM_RBUTTONDOWN, 205, 105, MK_RBUTTON);
    Send(WM_RBUTTONUP, 205, 105);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"rclick/1=0"}));
}

TEST_F(Controls, EnterAndEscShowThePressedLookFor300ms)
{
    LoadButtons();
    // Key messages go to the focused pane, so the screen must have the focus for its default and
    // cancel buttons to be found.
    screen->SetFocus();
    pm->OnWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"click/2=0"}));
    EXPECT_EQ(named->GetBtnState(), BTN_STATE_PRESSED);
    // The pressed look lasts kPressForMs = 300. After 280 ms it must still be there; 30 ms more
    // make 310, past the end. The margins on both sides are wider than Run's step of 10 ms.
    Run(280);
    EXPECT_EQ(named->GetBtnState(), BTN_STATE_PRESSED);
    Run(30);
    EXPECT_EQ(named->GetBtnState(), BTN_STATE_NORMAL);
    // Esc presses the cancel button, a check box: the click toggles it.
    pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"check/1=1", "click/1=0"}));
    // Ctrl+Enter presses nothing.
    g_now += 1000;
    // Replaces the fixture's key query for the rest of the test: Ctrl reads as held and everything
    // else as up, so Send could no longer report a held mouse button from here on.
    pm->SetKeyStateQuery([](int vk) -> SHORT { return vk == VK_CONTROL ? SHORT(0x8000) : SHORT(0); });
    pm->OnWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(screen->Take().empty());
}

TEST_F(Controls, BlinkAlternatesTheNormalAndHoveredPictures)
{
    LoadButtons();
    // The first change comes one full period after the start, not at once. With kBtnBlinkMs = 300
    // the pictures change at 300, 600 and 900 ms, which are the moments the loop samples.
    check->SetBlink(1);
    std::vector<std::u16string> seen;
    for (int k = 0; k < 3; ++k) {
        Run(300);
        seen.push_back(check->GetBkImagePath());
    }
    EXPECT_EQ(seen, (std::vector<std::u16string> {u"b\\1.tga", u"b\\0.tga", u"b\\1.tga"}));
    // Stopped while the hovered picture is up, so the normal one has to be put back straight away.
    // The 600 ms that follow would be two more changes if the timer were still running.
    check->SetBlink(0);
    EXPECT_EQ(check->GetBkImagePath(), u"b\\0.tga");
    Run(600);
    EXPECT_EQ(check->GetBkImagePath(), u"b\\0.tga");
}

TEST_F(Controls, FollowUpStylingRecoloursTextAndStarsUnderTheButton)
{
    // Loaded before the button so that they are its siblings and get indexes 0 to 2. The first
    // text and the stars overlap the button's rectangle from 100 to 140; the second text at x =
    // 400 does not and serves as the control.
    ASSERT_EQ(Load(u"<txt x=100 y=100 width=50 height=20 visible=1 text='under'/>"), 1);
    ASSERT_EQ(Load(u"<txt x=400 y=100 width=50 height=20 visible=1 text='apart'/>"), 1);
    ASSERT_EQ(Load(u"<str x=110 y=100 width=40 height=10 visible=1/>"), 1);
    ASSERT_EQ(Load(u"<btn x=100 y=100 width=40 height=20 visible=1 imgpath='b\\0.tga' checkbox=1 "
                   u"font_color_rollover=4294901760 font_color_checked=4278255360/>"),
              1);
    auto* under = screen->GetChild<CTxtCtrl>(0);
    auto* apart = screen->GetChild<CTxtCtrl>(1);
    auto* stars = screen->GetChild<CStarCtrl>(2);
    auto* b = screen->GetChild<CBtnCtrl>(3);
    ASSERT_TRUE(under && apart && stars && b);
    // Off until asked for; without this call the button recolours its own caption and leaves its
    // siblings alone.
    b->SetFollowUpStyling(1);
    Send(WM_MOUSEMOVE, 105, 105);
    // The text takes the button's hover colour as an override, with 0 meaning none. The stars stay
    // normal here: they change with the check mark, not with hovering.
    EXPECT_EQ(under->m_overrideColor, 4294901760u);
    EXPECT_EQ(apart->m_overrideColor, 0u);
    EXPECT_EQ(stars->GetState(), STAR_STATE_NORMAL);
    b->SetCheck(1, 0);
    EXPECT_EQ(under->m_overrideColor, 4278255360u);
    EXPECT_EQ(stars->GetState(), STAR_STATE_HIGHLIGHT);
    EXPECT_EQ(b->GetChild<CTxtCtrl>(0)->m_overrideColor, 0u) << "its own caption is not restyled";
    // The mouse leaves before the mark is taken off, so the button ends in its normal look, and
    // that look has to clear the override instead of leaving the last colour behind.
    Send(WM_MOUSEMOVE, 5, 5);
    b->SetCheck(0, 0);
    EXPECT_EQ(under->m_overrideColor, 0u);
    EXPECT_EQ(stars->GetState(), STAR_STATE_NORMAL);
}

TEST_F(Controls, StarsAreDrawnRightAlignedInHalfSteps)
{
    ASSERT_EQ(Load(u"<str x=0 y=0 width=40 height=10 visible=1/>"), 1);
    auto* stars = screen->GetChild<CStarCtrl>(0);
    ASSERT_NE(stars, nullptr);
    // The first argument counts half stars: 5 is two full stars and one half. The second turns the
    // PC-room mark on.
    stars->SetStars(5, 0);
    COBGraphCanvas* c = stars->GetLayer()->GetCanvas();
    ASSERT_NE(c, nullptr);
    // Two full stars of 10 and a half star of 5, ending at the right edge:
    // columns 15 to 39 are drawn, rows 1 to 8 (centred in 10).
    auto alpha = [&](int x, int y) {
        int pitch = 0;
        COBGraphRawCanvas* tile = c->GetTile(x, y);
        std::uint8_t* px = tile->Lock(&pitch);
        std::uint8_t a = px[(y % c->GetTileHeight()) * pitch + (x % c->GetTileWidth()) * 4 + 3];
        tile->Unlock(nullptr);
        return a;
    };
    EXPECT_EQ(alpha(14, 5), 0);
    EXPECT_EQ(alpha(15, 5), 255);
    EXPECT_EQ(alpha(39, 5), 255);
    EXPECT_EQ(alpha(20, 0), 0);
    EXPECT_EQ(alpha(20, 1), 255);
    EXPECT_EQ(alpha(20, 8), 255);
    EXPECT_EQ(alpha(20, 9), 0);
    // The PC-room mark left of the stars, centred on them.
    stars->SetStars(5, 1);
    // Fetched again because setting the stars may give the layer a new canvas. The mark is 6 wide
    // and ends where the stars begin, so it covers columns 15 - 6 = 9 to 14, and centred in 10 it
    // covers rows (10 - 6) / 2 = 2 to 7.
    c = stars->GetLayer()->GetCanvas();
    EXPECT_EQ(alpha(9, 5), 255);
    EXPECT_EQ(alpha(8, 5), 0);
    EXPECT_EQ(alpha(10, 1), 0);
    EXPECT_EQ(alpha(10, 2), 255);
}

// ------------------------------------------------------------------ lists

namespace {

// Adds the making of filled lists and ways to look at their rows.
class ListScreen : public Controls {
protected:
    // Loads a list as the newest child of the screen, fills it with records "item 0", "item 1" and
    // so on, and returns it, or null if the child isn't a list. Callers have to check the result.
    // Notices caused by loading and filling are thrown away, so a test that wants to see those
    // must load the list itself.
    CSelCtrl* MakeList(char const* rows, int items, char const* sel = "1")
    {
        std::string e = std::string("<inr pane=") + rows + " sel=" + sel + " x=0 y=0 visible=1/>";
        // The range constructor widens char by char, which is correct for the ASCII used here and
        // nothing beyond it.
        EXPECT_EQ(Load(std::u16string(e.begin(), e.end())), 1);
        auto* list = screen->GetChild<CSelCtrl>(screen->GetNextChildIndex() - 1);
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        for (int i = 0; i < items; ++i) {
            ZRef<CTRLDATA> r = new CTRLDATA();
            std::string t = "item " + std::to_string(i);
            r->text = std::u16string(t.begin(), t.end());
            list->Items().Add(r);
        }
        // Adding records changes just the data; the refresh is what puts them into the rows and
        // sets the number of pages.
        list->RefreshItems(1);
        screen->Take();
        return list;
    }
    // One number per row, 1 for visible, so the whole page can be compared with a vector. Rows
    // beyond the last record are hidden, not removed, which is why Rows() stays the same on a
    // short page.
    static std::vector<int> Shown(CSelCtrl* list)
    {
        std::vector<int> v;
        for (int i = 0; i < list->Rows(); ++i)
            v.push_back(list->GetChildByIndex(i)->IsVisible() ? 1 : 0);
        return v;
    }
    // Reads the record attached to a row, so the row must be one that currently shows a record.
    static std::u16string RowText(CSelCtrlBase* list, int i) { return GetItemData(list->GetChildByIndex(i))->text; }
};

} // namespace

TEST_F(ListScreen, PagesOfRows)
{
    CSelCtrl* empty = MakeList("_rows10", 0);
    ASSERT_NE(empty, nullptr);
    // A list with no records still counts as one page, so page numbers start from a valid page 0
    // and there is nowhere to turn to.
    EXPECT_EQ(empty->GetPageCount(), 1);
    EXPECT_FALSE(empty->HasNextPage());
    EXPECT_FALSE(empty->HasPrevPage());
    empty->RefreshItems(1);
    EXPECT_EQ(Shown(empty), std::vector<int>(10, 0));
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"list/0=0"}));

    CSelCtrl* list = MakeList("_rows10", 25);
    ASSERT_NE(list, nullptr);
    // 25 records in 10 rows: two full pages and one of 5, so the pages are 0 to 2.
    EXPECT_EQ(list->GetPageCount(), 3);
    // The cases run in order on the same list, each starting from the page the one before left.
    // SetPage limits its argument to the pages there are, 7 to 2 and -3 to 0, and is silent;
    // turning a page with NextPage or PrevPage plays effect 1, SOUND_PAGE_TURN.
    struct Case {
        char const* name;
        std::function<void()> act;
        int page;
        int shown;
        std::vector<int> effects;
    } cases[] = {
        {"next", [&] { list->NextPage(); }, 1, 10, {1}},
        {"next to the last", [&] { list->NextPage(); }, 2, 5, {1}},
        {"set page beyond", [&] { list->SetPage(7); }, 2, 5, {}},
        {"previous", [&] { list->PrevPage(); }, 1, 10, {1}},
        {"set page below", [&] { list->SetPage(-3); }, 0, 10, {}},
    };
    for (auto const& c : cases) {
        effects.clear();
        c.act();
        EXPECT_EQ(list->GetPage(), c.page) << c.name;
        std::vector<int> want(10, 0);
        std::fill(want.begin(), want.begin() + c.shown, 1);
        EXPECT_EQ(Shown(list), want) << c.name;
        EXPECT_EQ(effects, c.effects) << c.name;
        // The first row must show the record at page * 10, so page 2 begins with "item 20". This
        // catches a page number that changes without the rows being filled again.
        std::string first = "item " + std::to_string(c.page * 10);
        EXPECT_EQ(RowText(list, 0), std::u16string(first.begin(), first.end())) << c.name;
    }
    // Three notches in one wheel event turn one page.
    Send(WM_MOUSEMOVE, 5, 5);
    // The wheel distance is a signed 16-bit number in the high word, 120 per notch. Going through
    // uint16_t turns -360 into 0xFE98, so the sign doesn't run into the bits above. Turning down
    // goes to the next page and turning up to the previous one.
    pm->OnWindowMessage(WM_MOUSEWHEEL, WPARAM(std::uint16_t(-360)) << 16, MAKELPARAM(5, 5));
    EXPECT_EQ(list->GetPage(), 1);
    pm->OnWindowMessage(WM_MOUSEWHEEL, WPARAM(360) << 16, MAKELPARAM(5, 5));
    EXPECT_EQ(list->GetPage(), 0);
}

TEST_F(ListScreen, SelectionByRowButtons)
{
    CSelCtrl* list = MakeList("_rows5", 5);
    ASSERT_NE(list, nullptr);
    // A whole click on the button of a row: the move comes first so that the button is hovered
    // before it is pressed.
    auto click = [&](int row) {
        Send(WM_MOUSEMOVE, 5, row * 20 + 5);
        Send(WM_LBUTTONDOWN, 5, row * 20 + 5, MK_LBUTTON);
        Send(WM_LBUTTONUP, 5, row * 20 + 5);
    };
    auto button = [&](int row) { return FindFirstButton(list->GetChildByIndex(row), true); };
    click(1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->Current().text, u"item 1");
    effects.clear();
    screen->Take();
    click(3);
    EXPECT_EQ(list->GetCurSel(), 3);
    // Selecting row 3 has to take the mark off row 1, so that exactly the selected row's button is
    // checked.
    EXPECT_EQ(button(1)->GetCheck(), 0);
    EXPECT_EQ(button(3)->GetCheck(), 1);
    std::vector<std::string> got = screen->Take();
    // The value packs both selections: the former row in the second byte, the new one in the
    // lowest. From row 1 to row 3 that is 1 * 256 + 3 = 0x103. It is searched for because the same
    // click also sends other notices.
    EXPECT_NE(std::find(got.begin(), got.end(), "sel/0=" + std::to_string(0x103)), got.end());
    // Order matters: the row's selection sound, 5, comes before the button's own click sound, 3.
    EXPECT_EQ(effects, (std::vector<int> {5, 3}));
    EXPECT_EQ(list->Previous().text, u"item 1");
    // The selected row's own button does not unselect it.
    click(3);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(button(3)->GetCheck(), 1);
    // Depths: rows - |selected - i|.
    list->SelectItem(2, 0, 0);
    // With 5 rows and row 2 selected: 5 - 2 = 3 at both ends, 4 next to the selection and 5 on it,
    // so the selected row lies on top of its neighbours.
    std::vector<int> depths;
    for (int i = 0; i < 5; ++i)
        depths.push_back(list->GetChildByIndex(i)->GetLayer()->GetDepth());
    EXPECT_EQ(depths, (std::vector<int> {3, 4, 5, 4, 3}));
    // -1 clears; a refill comes back with nothing selected.
    EXPECT_EQ(list->SelectItem(-1, 1, 0), 1);
    EXPECT_EQ(list->GetCurSel(), -1);
    // With nothing selected, Current() still gives a record, an empty one, so callers can read its
    // text without asking first.
    EXPECT_EQ(list->Current().text, u"");
    // Row 9 of 5 doesn't exist: the call answers 0, unlike -1, which is a valid request to clear
    // and answers 1.
    EXPECT_EQ(list->SelectItem(9, 1, 0), 0);
    list->SelectItem(1, 0, 0);
    list->RefreshItems(0);
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ListScreen, RowsWithoutButtonsAreSelectedAndAnnounced)
{
    CSelCtrl* list = MakeList("_plainrows3", 3);
    ASSERT_NE(list, nullptr);
    effects.clear();
    // There is no button to press or check here, so the list has to change the selection, play the
    // sound and tell the screen by itself.
    EXPECT_EQ(list->SelectItem(1, 1, 1), 1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->Current().text, u"item 1");
    // With no former row the second byte stays 0 and the value is simply the new row. The next
    // selection, from 1 to 2, gives 1 * 256 + 2 = 0x102.
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"sel/0=1"}));
    EXPECT_EQ(effects, (std::vector<int> {5}));
    list->SelectItem(2, 1, 0);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"sel/0=" + std::to_string(0x102)}));
    EXPECT_EQ(list->Previous().text, u"item 1");
    EXPECT_EQ(list->Current().text, u"item 2");
    // The same row again: no sound, no notice.
    effects.clear();
    list->SelectItem(2, 1, 1);
    EXPECT_TRUE(screen->Take().empty());
    EXPECT_TRUE(effects.empty());
}

TEST_F(ListScreen, Sel3LeavesCheckButtonsToTheScreen)
{
    CSelCtrl* list = MakeList("_rows5", 5, "3");
    ASSERT_NE(list, nullptr);
    // With sel=3 a row's check button no longer selects its row. The click at y = 45 toggles the
    // button of row 2, and both notices arrive at the screen with the full path: list 0, row 2,
    // button 0.
    EXPECT_EQ(list->SelFlags(), CSelCtrlBase::SEL_NO_CHECK_SELECT);
    Send(WM_MOUSEMOVE, 5, 45);
    Send(WM_LBUTTONDOWN, 5, 45, MK_LBUTTON);
    Send(WM_LBUTTONUP, 5, 45);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"check/0/2/0=1", "click/0/2/0=0"}));
}

TEST_F(ListScreen, Sel2SelectsTheFirstButtonsRow)
{
    // Loaded without MakeList, which would throw away the very notice this test is about: with
    // sel=2 the selection happens during loading, before there are any records.
    ASSERT_EQ(Load(u"<inr pane=_rows5 sel=2 x=0 y=0 visible=1/>"), 1);
    auto* list = screen->GetChild<CSelCtrl>(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(FindFirstButton(list->GetChildByIndex(0), true)->GetCheck(), 1);
    EXPECT_EQ(screen->Take(), (std::vector<std::string> {"sel/0=0"}));
}

TEST_F(ListScreen, ColumnSortIsLargestFirstThenSmallestFirst)
{
    CSelCtrl* list = MakeList("_rows5", 0);
    ASSERT_NE(list, nullptr);
    // Two records have the same text "b", at positions 0 and 3, so the test can tell how equal
    // keys are ordered. One text is empty, to see at which end it goes.
    for (char const* t : {"b", "", "a", "b", "c"}) {
        ZRef<CTRLDATA> r = new CTRLDATA();
        r->text = std::u16string(t, t + std::strlen(t));
        list->Items().Add(r);
    }
    // Plain pointers used to recognise the two records after sorting; the list's own references
    // keep them alive.
    CTRLDATA* firstB = list->Items()[0].get();
    CTRLDATA* secondB = list->Items()[3].get();
    // Writes the texts one after another, with "_" in place of an empty one, which would otherwise
    // not be seen in the result.
    auto order = [&] {
        std::u16string s;
        for (auto const& r : list->Items())
            s += r->text.empty() ? u"_" : r->text;
        return s;
    };
    // Largest first reverses the order of equal keys ...
    list->SortByColumn(1);
    EXPECT_EQ(order(), u"cbba_");
    EXPECT_EQ(list->Items()[1].get(), secondB);
    EXPECT_EQ(list->Items()[2].get(), firstB);
    // ... smallest first keeps it.
    list->SortByColumn(1);
    EXPECT_EQ(order(), u"_abbc");
    EXPECT_EQ(list->Items()[2].get(), secondB);
    EXPECT_EQ(list->Items()[3].get(), firstB);
    // The second click on column 1 turned its direction round and did not add another entry.
    ASSERT_EQ(list->Comparators().size(), 1u);
    EXPECT_FALSE(list->Comparators()[0].largestFirst);
    // Another column joins the list: both apply, the newest last.
    list->SortByColumn(2);
    // Column 2 is new, so it starts with the largest first, and as the latest entry it decides the
    // order over column 1, which still asks for the smallest first.
    EXPECT_EQ(order(), u"cbba_");
    ASSERT_EQ(list->Comparators().size(), 2u);
    EXPECT_EQ(list->Comparators()[0].column, 1);
    EXPECT_EQ(list->Comparators()[1].column, 2);
}

// A key is made from a text or from a number. The two empty texts and the two equal numbers check
// that neither is less than the other, which a sort needs in order to work at all.
TEST(SortKeys, EmptyTextsFirstNumbersSigned)
{
    struct Case {
        char const* name;
        SSortKey a, b;
        bool less;
    } cases[] = {
        {"empty before text", SSortKey(ZXStringW(u"")), SSortKey(ZXStringW(u"a")), true},
        {"two empties", SSortKey(ZXStringW(u"")), SSortKey(ZXStringW(u"")), false},
        {"text after empty", SSortKey(ZXStringW(u"a")), SSortKey(ZXStringW(u"")), false},
        {"texts", SSortKey(ZXStringW(u"ab")), SSortKey(ZXStringW(u"b")), true},
        {"texts reversed", SSortKey(ZXStringW(u"b")), SSortKey(ZXStringW(u"ab")), false},
        {"numbers signed", SSortKey(-5), SSortKey(3), true},
        {"numbers equal", SSortKey(3), SSortKey(3), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.name;
    // A key whose kind is neither of the known ones isn't less than a number, although 1 < 2: the
    // comparison answers false and doesn't read the value.
    SSortKey odd(1);
    odd.kind = 7;
    EXPECT_FALSE(odd < SSortKey(2));
}

TEST(SortKeys, ArrayPositionsWalkToNull)
{
    ZArray<int> a;
    for (int v : {4, 5, 6})
        a.Add(v);
    std::vector<int> seen;
    // NextArrayPosition gives the element at the position and moves the position on, to null after
    // the last one. The loop therefore tests the position itself and never compares it with an
    // end.
    for (int* pos = a.begin(); pos;)
        seen.push_back(*NextArrayPosition(a, pos));
    EXPECT_EQ(seen, (std::vector<int> {4, 5, 6}));
}

TEST(Pager, TextIsEmptyForOnePageElseRedPageOverCount)
{
    // The page counts from 0 and is shown from 1. Emptiness depends on the page too: page 0 of 1
    // gives no text, while page 1 of 1 gives "2/1", since the page isn't limited to the count.
    EXPECT_EQ(PagerMarkup(0, 1), u"");
    EXPECT_EQ(PagerMarkup(1, 5), u"<font color='red'>2</font>/5");
    EXPECT_EQ(PagerMarkup(1, 1), u"<font color='red'>2</font>/1");
}

// -------------------------------------------------------------- templates

namespace {
// With 1 the pane follows the mouse sideways; with 3, below, in both directions.
class Dragged1 : public TMovingPane<CPane, 1> {
};
class Dragged3 : public TMovingPane<CPane, 3> {
};
} // namespace

TEST_F(Controls, DraggingStaysInsideTheParent)
{
    // The pane is 200 by 100 at (100, 100) and moves by the mouse's distance from the press.
    // Sideways, 110 to 160 is 50, so the left edge goes to 150 and the top stays. Up and left
    // would give (-10, -10) and stops at (0, 0); far right stops at 1024 - 200 = 824.
    struct Case {
        char const* name;
        bool horizontalOnly;
        int pressX, pressY;  // on the screen
        int toX, toY;
        PANERECT end;
    } cases[] = {
        {"past the right edge", false, 110, 110, 2000, 110, {1024 - 200, 100, 1024, 200}},
        {"up and left", false, 110, 110, 0, 0, {0, 0, 200, 100}},
        {"horizontal only", true, 110, 110, 160, 400, {150, 100, 350, 200}},
        {"press outside the pane", false, 90, 90, 500, 500, {100, 100, 300, 200}},
    };
    for (auto const& c : cases) {
        ZRef<CPane> p = c.horizontalOnly ? static_cast<CPane*>(new Dragged1()) : new Dragged3();
        ASSERT_TRUE(p->Create(screen, {100, 100, 300, 200}, 0, -1, 0));
        p->Show(1, 0);
        // The press reaches the pane directly, as from a child that sticks out.
        SInputEvent down;
        down.type = IE_LBUTTONDOWN;
        // A press is given relative to the pane: 110 becomes 10, inside, and 90 becomes -10,
        // outside, which must not start a drag.
        down.x = c.pressX - 100;
        down.y = c.pressY - 100;
        p->OnLButtonDown(down);
        // Unlike the press, the move goes through the pane manager. It may lie far outside the
        // pane, so it arrives there just because the press took the mouse capture.
        Send(WM_MOUSEMOVE, c.toX, c.toY, MK_LBUTTON);
        Send(WM_LBUTTONUP, c.toX, c.toY);
        EXPECT_EQ(p->GetRect(), c.end) << c.name;
        EXPECT_TRUE(static_cast<CCaptureParentPane*>(pm->GetRoot())->Captures().empty()) << c.name;
        // Takes the pane off the screen, so that it can't get the mouse messages of the next case.
        p->Close();
    }
}

// ------------------------------------------------- progress and scrolling

TEST_F(Controls, ProgressFillsTowardsThePositionCappedAtTheMaximum)
{
    ASSERT_EQ(Load(u"<prg x=10 y=10 width=120 height=20 visible=1 bar_left=10 bar_top=6 bar_width=100 "
                   u"bar_height=8 imgpath_bar='p\\bar.tga' max=200 show_text=1/>"),
              1);
    auto* bar = screen->GetChild<CPrgCtrl>(0);
    ASSERT_NE(bar, nullptr);
    // The bar lies at (10, 6) with size 100 by 8, so it ends at 110 and 14. A width of 100 lets
    // the fills below be read as percentages.
    EXPECT_EQ(bar->GetChildByIndex(1)->GetRect(), (PANERECT {10, 6, 110, 14}));
    ASSERT_NE(bar->GetChild<CTxtCtrl>(2), nullptr);
    // The fill is the position's share of the bar width: 100 of 200 is 50 of 100 pixels. A
    // position above the maximum is cut to it, -1 stands for the maximum, and a maximum of 0 gives
    // an empty bar, a case that has to be kept away from the division.
    struct Case {
        char const* name;
        int max, pos;
        int shownPos, fill;
    } cases[] = {
        {"half", 200, 100, 100, 50},
        {"above the maximum", 200, 300, 200, 100},
        {"-1 is full", 200, -1, 200, 100},
        {"empty", 200, 0, 0, 0},
        {"no maximum", 0, 5, 0, 0},
    };
    for (auto const& c : cases) {
        // The range goes first because the position is limited by it.
        bar->SetRange(c.max);
        bar->SetPos(c.pos, 0, 0);
        EXPECT_EQ(bar->GetPos(), c.shownPos) << c.name;
        EXPECT_EQ(bar->Fill(), c.fill) << c.name;
        ASSERT_NE(bar->BarLayer(), nullptr) << c.name;
        // With a duration of 0 the layer has its final width straight after the call, without a
        // timer tick.
        EXPECT_EQ(bar->BarLayer()->GetSizeVec()->GetLocalX(), c.fill) << c.name;
    }
}

TEST_F(Controls, ProgressNumberCountsAfterLongAnimations)
{
    ASSERT_EQ(Load(u"<prg x=10 y=10 width=120 height=20 visible=1 bar_left=10 bar_top=6 bar_width=100 "
                   u"bar_height=8 imgpath_bar='p\\bar.tga' max=100 show_text=1/>"),
              1);
    auto* bar = screen->GetChild<CPrgCtrl>(0);
    ASSERT_NE(bar, nullptr);
    auto* number = bar->GetChild<CTxtCtrl>(2);
    ASSERT_NE(number, nullptr);
    bar->SetPos(0, 0, 0);
    // Gives the number time to settle on 0, so that the next steps start from a known text.
    Run(1000);
    EXPECT_EQ(number->GetText(), u"0");
    // For the 800 ms move the number waits until the bar has arrived: at 780 ms it still reads 0
    // and then counts up to 90. For the 500 ms move further down it starts counting with the bar,
    // so 60 ms are enough to see it leave 90.
    bar->SetPos(90, 800, 0);
    Run(780);
    EXPECT_EQ(number->GetText(), u"0") << "the number waits for the bar";
    Run(2000);
    EXPECT_EQ(number->GetText(), u"90");
    bar->SetPos(40, 500, 0);
    Run(60);
    EXPECT_NE(number->GetText(), u"90") << "counts at once";
}

TEST_F(Controls, ScrollBarThumbAndMoves)
{
    ZRef<CSbCtrlImpl> sb = new CSbCtrlImpl();
    CMarkup m(u"<sb x=100 y=50 width=40 height=100 visible=1 vertical=1/>");
    ASSERT_TRUE(m.FindElem());
    ASSERT_EQ(sb->LoadFromXml(m, screen), 1);
    // The layout asks for 100 to 140, but the images are 16 wide: the right edge stays at 140 and
    // the left one moves to 140 - 16 = 124.
    EXPECT_EQ(sb->GetRect(), (PANERECT {124, 50, 140, 150})) << "moved to the right edge, as wide as its images";
    EXPECT_EQ(sb->TrackTop(), 10);
    EXPECT_EQ(sb->TrackLength(), 80);
    // The bar ends at y = 150 and its lower arrow is 10 high, so y = 145 is on that arrow.
    auto clickDown = [&] {
        Send(WM_MOUSEMOVE, 130, 145);
        Send(WM_LBUTTONDOWN, 130, 145, MK_LBUTTON);
        Send(WM_LBUTTONUP, 130, 145);
    };
    // Ten of ten: the thumb fills the track and never moves.
    sb->SetScrollInfo(10, 0, 10);
    EXPECT_EQ(sb->ThumbHeight(), 80);
    EXPECT_EQ(sb->ThumbTop(), 10);
    screen->Take();
    clickDown();
    // Above the bar, which starts at y = 50: takes the mouse off the arrow before the thumb is
    // pressed at y = 80.
    Send(WM_MOUSEMOVE, 130, 40);
    Send(WM_LBUTTONDOWN, 130, 80, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 130, 120, MK_LBUTTON);
    Send(WM_LBUTTONUP, 130, 120);
    EXPECT_EQ(sb->GetPosition(), 0);
    EXPECT_EQ(sb->ThumbTop(), 10);
    // Searching backwards from position 0 tests whether the text begins with "sel". The arrow may
    // still report its own clicks, but the bar must not report a change of position.
    for (auto const& s : screen->Take())
        EXPECT_EQ(s.rfind("sel", 0), std::string::npos) << s;
    // 300 to 301: the low bytes of each.
    sb->SetScrollInfo(1000, 300, 10);
    clickDown();
    EXPECT_EQ(sb->GetPosition(), 301);
    std::vector<std::string> got = screen->Take();
    // The old position goes into the second byte and the new one into the lowest. 300 and 301
    // leave 44 and 45, so the value is 44 * 256 + 45 = 11309: it can't carry whole positions above
    // 255, and the position itself is read from GetPosition.
    std::string want = "sel/" + std::to_string(CPaneID::GetIndex(sb->GetPaneID(), -1)) + "=" +
                       std::to_string((300 & 0xFF) << 8 | (301 & 0xFF));
    EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want;
    // The last position puts the thumb at the end of the track.
    sb->SetScrollInfo(20, 15, 5);
    // 5 of 20 are visible, so the thumb is 80 * 5 / 20 = 20 high. That leaves 60 pixels to move in
    // and 20 - 5 = 15 as the last position, which puts the thumb at 10 + 60 = 70.
    EXPECT_EQ(sb->ThumbHeight(), 20);
    EXPECT_EQ(sb->ThumbTop(), 10 + 60);
    // Dragging the thumb to the top.
    Send(WM_MOUSEMOVE, 130, 75);
    // On the screen the thumb now covers y = 50 + 70 = 120 to 140, so 125 takes hold of it. The
    // drag ends above the bar and has to stop at position 0.
    Send(WM_LBUTTONDOWN, 130, 125, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 130, 20, MK_LBUTTON);
    Send(WM_LBUTTONUP, 130, 20);
    EXPECT_EQ(sb->GetPosition(), 0);
    EXPECT_EQ(sb->ThumbTop(), 10);
}

// ------------------------------------------------------ popups and scrolling

namespace {
class Popup : public TClosePane<CPane> {
public:
    int closed = 0;
    // Counts first and then closes as usual, so the test can tell one closing from two.
    int OnClose() override { return ++closed, TClosePane<CPane>::OnClose(); }
};

// Tells the scroll pane which child plays which part, by index. The elements therefore have to be
// loaded in the order up, down, thumb, text.
class Scroller : public TScrollPane<CPane> {
public:
    CPane* GetUpButton() override { return GetChildByIndex(0); }
    CPane* GetDownButton() override { return GetChildByIndex(1); }
    CPane* GetThumb() override { return GetChildByIndex(2); }
    CTxtCtrl* GetContent() override { return GetChild<CTxtCtrl>(3); }
    bool IsHorizontal() override { return false; }
};
CPane* MakeThumb()
{
    return new TScrollThumb<2>();
}
} // namespace

TEST_F(Controls, CloseButtonSitsInItsAnchorAndCloses)
{
    // -1 anchors the close button to the popup itself, 2 to the child with that index.
    for (int anchor : {-1, 2}) {
        ZRef<Popup> popup = new Popup();
        ASSERT_TRUE(popup->Create(screen, {100, 100, 400, 300}, 0, -1, 0));
        // Gives the popup children 0 to 2, so that anchor 2 exists; the last one lies at (20, 40)
        // and is 100 by 50.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE((new CPane())->Create(popup, {10 * i, 20 * i, 10 * i + 100, 20 * i + 50}, 0, -1, 0));
        // The anchor has to be set before OnInitialUpdate, after which the button is there and in
        // place.
        popup->SetCloseAnchor(anchor);
        popup->OnInitialUpdate();
        CBtnCtrl* close = popup->CloseButton();
        ASSERT_NE(close, nullptr);
        // Four pixels inside the top-right corner: of the popup, or of its
        // third child (20, 40, 120, 90).
        PANERECT want = anchor < 0 ? PANERECT {300 - 12 - 4, 4, 300 - 4, 16} : PANERECT {120 - 16, 44, 120 - 4, 56};
        EXPECT_EQ(close->GetRect(), want) << anchor;
        EXPECT_EQ(CPaneID::GetIndex(close->GetPaneID(), -1), 198);
        EXPECT_EQ(close->GetBkImagePath(), kCloseImage);
        PANERECT on = close->GetRectOnRoot();
        Send(WM_MOUSEMOVE, on.left + 2, on.top + 2);
        EXPECT_EQ(close->GetBkImagePath(), kCloseImageOver);
        Send(WM_LBUTTONDOWN, on.left + 2, on.top + 2, MK_LBUTTON);
        Send(WM_LBUTTONUP, on.left + 2, on.top + 2);
        EXPECT_EQ(popup->closed, 1) << anchor;
        EXPECT_FALSE(popup->IsVisible());
    }
}

TEST_F(Controls, PopupsAreCentredOnTheScreen)
{
    ZRef<TPopupPane<CPane>> popup = new TPopupPane<CPane>();
    ASSERT_TRUE(popup->Create(screen, {0, 0, 301, 200}, 0, -1, 0));
    popup->OnInitialUpdate();
    // (1024 - 301) / 2 is 361.5 and becomes 361; (768 - 200) / 2 is 284. The odd width is there to
    // fix the rounding.
    EXPECT_EQ(popup->GetRect(), (PANERECT {361, 284, 662, 484}));
    EXPECT_TRUE(popup->HasFocus());
}

TEST_F(Controls, ScrollPaneStepsDragsAndWheels)
{
    ZRef<Scroller> pane = new Scroller();
    // Has to be registered before the elements are added: the third one is an ordinary button in
    // the layout, and child 2 becomes a thumb because of this creator.
    pane->RegisterChildCreator(&MakeThumb, SStaticID {2});
    ASSERT_TRUE(pane->Create(screen, {0, 0, 300, 200}, 0, -1, 0));
    std::u16string text;
    for (int i = 0; i < 12; ++i)
        text += u"line\n";
    for (std::u16string e : std::vector<std::u16string> {u"<btn x=280 y=0 width=20 height=20 visible=1/>",
                             u"<btn x=280 y=180 width=20 height=20 visible=1/>",
                             u"<btn x=280 y=20 width=20 height=40 visible=1/>",
                             u"<txt x=0 y=0 width=270 height=48 visible=1 lineheight=12/>"}) {
        CMarkup m(e);
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(AddFromElement(pane, m), 1);
    }
    pane->OnInitialUpdate();
    CTxtCtrl* content = pane->GetContent();
    ASSERT_NE(content, nullptr);
    // Twelve lines of 12 pixels need about 144 of height where 48 are visible, so there is
    // something to scroll.
    content->SetText(text, 1);
    EXPECT_EQ(content->m_scrollHosted, 1);
    int max = content->GetScrollRange().second;
    // Makes sure that two steps down don't already reach the end, which would make the later
    // checks meaningless.
    ASSERT_GT(max, 4);
    // The arrows and the thumb share the column from x = 280 to 300. y = 5 is on the upper arrow
    // and y = 185 on the lower one.
    auto click = [&](int y) {
        Send(WM_MOUSEMOVE, 290, y);
        Send(WM_LBUTTONDOWN, 290, y, MK_LBUTTON);
        Send(WM_LBUTTONUP, 290, y);
    };
    click(5);  // up at the top: stays
    EXPECT_EQ(content->m_scroll.second, 0);
    click(185);
    click(185);
    EXPECT_EQ(content->m_scroll.second, 2);
    // The thumb follows: 2 of max over the free track (160 - 40).
    EXPECT_EQ(pane->GetThumb()->GetRect().top, 20 + 2 * 120 / max);
    // Three notches up: three clicks of the up button (one too many).
    Send(WM_MOUSEMOVE, 100, 100);
    pm->OnWindowMessage(WM_MOUSEWHEEL, WPARAM(360) << 16, MAKELPARAM(100, 100));
    EXPECT_EQ(content->m_scroll.second, 0);
    // Dragging the thumb to the end of the track scrolls to the last line,
    // and no further than the track.
    Send(WM_MOUSEMOVE, 290, 30);
    // The thumb is back at y = 20 and 40 high, so 30 grabs it 10 pixels below its top. Dragging to
    // 400 stops at 180 - 40 = 140, just above the lower arrow.
    Send(WM_LBUTTONDOWN, 290, 30, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 290, 400, MK_LBUTTON);
    Send(WM_LBUTTONUP, 290, 400);
    EXPECT_EQ(pane->GetThumb()->GetRect().top, 180 - 40);
    EXPECT_EQ(content->m_scroll.second, max);
}

namespace {
// Child 1 is made as a pager instead of a plain inner pane. The creator is registered in the
// constructor, so it is in place before any element is added.
class Pagers : public TAutoPrevNextCtrl<CSelCtrl, CPane> {
public:
    Pagers()
    {
        RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {1});
    }
};

class Scrolled : public TScrollableSelCtrl<CTRLDATA> {
};
} // namespace

TEST_F(ListScreen, PagerTurnsItsListAndShowsThePage)
{
    ZRef<Pagers> box = new Pagers();
    ASSERT_TRUE(box->Create(screen, {0, 0, 400, 400}, 0, -1, 0));
    // The order gives the list index 0 and the pager index 1, the index the creator was registered
    // for.
    for (std::u16string e : {u"<inr pane=_rows10 x=0 y=0 visible=1/>", u"<inr sel=0 pane=_pager x=0 y=300 visible=1/>"}) {
        CMarkup m(e);
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(AddFromElement(box, m), 1);
    }
    auto* list = box->GetChild<CSelCtrl>(0);
    auto* pager = box->GetChild<PPrevNext>(1);
    ASSERT_TRUE(list && pager);
    ASSERT_NE(pager->GetChild<CPrevBtn>(0), nullptr);
    ASSERT_NE(pager->GetChild<CNextBtn>(1), nullptr);
    for (int i = 0; i < 25; ++i)
        list->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    // Refreshing the list is enough to bring the pager up to date; the test doesn't call the box.
    list->RefreshItems(1);
    auto* text = pager->GetChild<CTxtCtrl>(2);
    EXPECT_EQ(text->GetText(), u"1/3");
    // The text was 4 pixels wide. Its new width is twice that of the page count's digits, one
    // share for the page and one for the count, plus 5.
    EXPECT_EQ(text->GetRect().right - text->GetRect().left, 2 * MeasureInFont(*text, u"3") + 5) << "widened";
    EXPECT_FALSE(pager->GetChild<CPrevBtn>(0)->IsEnabled());
    EXPECT_TRUE(pager->GetChild<CNextBtn>(1)->IsEnabled());
    // The pager is at y = 300. x = 10 is on its first button, 0 to 40, and x = 60 on the second,
    // 50 to 90.
    auto click = [&](int x) {
        Send(WM_MOUSEMOVE, x, 305);
        Send(WM_LBUTTONDOWN, x, 305, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, 305);
    };
    click(60);
    click(60);
    EXPECT_EQ(list->GetPage(), 2);
    EXPECT_EQ(text->GetText(), u"3/3");
    EXPECT_FALSE(pager->GetChild<CNextBtn>(1)->IsEnabled());
    click(10);
    EXPECT_EQ(list->GetPage(), 1);
    EXPECT_EQ(text->GetText(), u"2/3");
}

namespace {
// A sort pane with one column button (3), given as the last of the eleven
// column arguments, that counts its own updates.
constexpr int kNo = kNoSortButton;
class CountedSorter : public TAutoSortCtrl<CSelCtrl, CPane, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, 3> {
public:
    // Doesn't call the base, so an update here is counted and nothing more.
    void OnUpdate() override { ++updates; }
    int updates = 0;
};
} // namespace

// A column click updates the pane whether or not a list is shown; a click
// from deeper than the pane's own children is no column click.
TEST_F(ListScreen, ASortClickUpdatesThePaneAlsoWithoutAShownList)
{
    ZRef<CountedSorter> box = new CountedSorter();
    ASSERT_TRUE(box->Create(screen, {0, 0, 400, 400}, 0, -1, 0));
    CMarkup m(u"<inr pane=_rows10 x=0 y=0 visible=0/>");
    ASSERT_TRUE(m.FindElem());
    ASSERT_EQ(AddFromElement(box, m), 1);
    auto* list = box->GetChild<CSelCtrl>(0);
    ASSERT_NE(list, nullptr);
    for (char16_t c : {u'b', u'c', u'a'}) {
        ZRef<CTRLDATA> r = new CTRLDATA();
        r->text = std::u16string(1, c);
        list->Items().Add(r);
    }
    auto texts = [list] {
        std::u16string t;
        for (auto const& r : list->Items()) t += r->text;
        return t;
    };
    // The box has no child 3 at all: the click is given as an id. {3} means the pane's own child
    // 3, {3, 0} the first child of that child.
    ZRef<CPaneID> column = CPaneID::Make({3});
    ZRef<CPaneID> deeper = CPaneID::Make({3, 0});
    // Making the box and its list may already have updated it, so counting starts here.
    box->updates = 0;
    box->OnChildBtnClicked(column.get(), 0);
    EXPECT_EQ(box->updates, 1) << "no list shown: the pane still updates";
    EXPECT_EQ(texts(), u"bca") << "a hidden list is not sorted";
    list->Show(1, 0);
    box->OnChildBtnClicked(deeper.get(), 0);
    EXPECT_EQ(box->updates, 1);
    EXPECT_EQ(texts(), u"bca");
    box->OnChildBtnClicked(column.get(), 0);
    EXPECT_EQ(box->updates, 2);
    // This is the first click that reaches a shown list. Had the one on the hidden list been
    // remembered as a sort, this one would have turned the direction round and given "abc".
    EXPECT_EQ(texts(), u"cba") << "the first click sorts descending";
}

namespace {
class TwoPagers : public TAutoPrevNextCtrl<CSelCtrl, CPane> {
public:
    TwoPagers()
    {
        for (int i : {1, 3})
            RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {i});
    }
    // Gets the pager's child index, 1 or 3, and not its ordinal. With refused at -1, which no
    // pager has, paging is allowed for both.
    int IsPagingAllowed(int pagerIndex) override { return pagerIndex != refused; }
    int refused = -1;
};
} // namespace

TEST_F(ListScreen, EachPagerPagesTheListOfItsOrdinal)
{
    ZRef<TwoPagers> box = new TwoPagers();
    ASSERT_TRUE(box->Create(screen, {0, 0, 400, 400}, 0, -1, 0));
    // Lists at 0 and 2, pagers at 1 and 3: the first pager belongs to the first list and the
    // second to the second.
    for (std::u16string e : {u"<inr pane=_rows10 x=0 y=0 visible=1/>", u"<inr sel=0 pane=_pager x=0 y=300 visible=1/>",
                             u"<inr pane=_rows10 x=200 y=0 visible=1/>", u"<inr sel=0 pane=_pager x=200 y=300 visible=1/>"}) {
        CMarkup m(e);
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(AddFromElement(box, m), 1);
    }
    auto* first = box->GetChild<CSelCtrl>(0);
    auto* second = box->GetChild<CSelCtrl>(2);
    auto* pager1 = box->GetChild<PPrevNext>(1);
    auto* pager3 = box->GetChild<PPrevNext>(3);
    ASSERT_TRUE(first && second && pager1 && pager3);
    auto click = [&](int x) {
        Send(WM_MOUSEMOVE, x, 305);
        Send(WM_LBUTTONDOWN, x, 305, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, 305);
    };
    // One page: no counter and both buttons off.
    for (int i = 0; i < 10; ++i)
        first->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    for (int i = 0; i < 25; ++i)
        second->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    // A counter wider than it needs keeps its width.
    PANERECT wide = pager3->GetChild<CTxtCtrl>(2)->GetRect();
    // 90 pixels are more than "1/3" needs, so the width check below shows that the counter is
    // widened when needed but not made narrower.
    pager3->GetChild<CTxtCtrl>(2)->SetRect(0, wide.left, wide.top, wide.left + 90, wide.bottom);
    box->refused = 3;
    // The records were added without a refresh, so the lists and pagers have to be told; refused
    // is set first because the update asks for it.
    box->UpdateAll();
    EXPECT_EQ(pager1->GetChild<CTxtCtrl>(2)->GetText(), u"");
    EXPECT_FALSE(pager1->GetChild<CPrevBtn>(0)->IsEnabled());
    EXPECT_FALSE(pager1->GetChild<CNextBtn>(1)->IsEnabled());
    PANERECT r = pager3->GetChild<CTxtCtrl>(2)->GetRect();
    EXPECT_EQ(r.right - r.left, 90);
    // The refused pager's counter follows its list; its buttons keep their
    // state (the previous one stays on on the first page) and turn nothing.
    EXPECT_EQ(pager3->GetChild<CTxtCtrl>(2)->GetText(), u"1/3");
    EXPECT_TRUE(pager3->GetChild<CPrevBtn>(0)->IsEnabled());
    // x = 260 is on the second pager's next button, which covers 250 to 290.
    click(260);
    EXPECT_EQ(second->GetPage(), 0);
    // Hiding the first pair makes the second one ordinal 0.
    box->refused = -1;
    // Both the list and its pager are hidden. Ordinals count what is shown, so hiding just one of
    // them would pair the second pager with the wrong list.
    first->Show(0, 0);
    pager1->Show(0, 0);
    click(260);
    EXPECT_EQ(second->GetPage(), 1);
    EXPECT_EQ(first->GetPage(), 0);
    EXPECT_EQ(pager3->GetChild<CTxtCtrl>(2)->GetText(), u"2/3");
    EXPECT_TRUE(pager3->GetChild<CPrevBtn>(0)->IsEnabled());
    EXPECT_TRUE(pager3->GetChild<CNextBtn>(1)->IsEnabled());
}

TEST_F(ListScreen, ScrollableListsShowFromTheOffsetAndAnnounceTheirRange)
{
    // Registered before loading, so the screen's child 0 becomes the scrollable list and not the
    // usual one.
    screen->RegisterChildCreator([]() -> CPane* { return new Scrolled(); }, SStaticID {0});
    ASSERT_EQ(Load(u"<inr pane=_rows5 x=0 y=0 visible=1/>"), 1);
    auto* list = screen->GetChild<Scrolled>(0);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 8; ++i) {
        ZRef<CTRLDATA> r = new CTRLDATA();
        r->text = std::u16string(1, static_cast<char16_t>(u'a' + i));
        list->Items().Add(r);
    }
    // Scrolling moves by records, not pages: with offset 2 the five rows show records 2 to 6, "c"
    // to "g".
    list->SetScrollOffset(2);
    list->RefreshItems(1);
    EXPECT_EQ(RowText(list, 0), u"c");
    EXPECT_EQ(RowText(list, 4), u"g");
    list->OnChildListUpdated(nullptr, 0);
    // 8 records in 5 rows can be scrolled by 8 - 5 = 3, so the offsets run from 0 to 3.
    EXPECT_EQ(list->AnnouncedRange(), (std::pair<int, int> {0, 3}));
}

TEST_F(Controls, CentreWeightedZoomKeepsTheMiddleInPlace)
{
    ZRef<TCenterWeightPane<CPane>> pane = new TCenterWeightPane<CPane>();
    ASSERT_TRUE(pane->Create(screen, {100, 100, 300, 200}, 0, -1, 0));
    pane->SetPosition(120, 110, 0);
    ASSERT_NE(pane->CentreVector(), nullptr);
    int x, y;
    pane->GetPosition(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 110);
    // Layer positions count from the middle of the 1024 wide screen, so 120 becomes -392, while
    // GetPosition still answers in the parent's coordinates.
    EXPECT_EQ(pane->GetLayer()->GetPosVec()->GetX(), -512 + 120) << "the layer's corner on the screen";
    // Sets the scale of zoom level 1; nothing changes until that level is chosen. The pane is 200
    // by 100, so doubling moves its corner by half of that, 100 left and 50 up.
    pane->SetScale(1, 2.0f);
    pane->SetZoomLevel(1, 0);
    Run(20);
    pane->GetPosition(x, y);
    // Twice the size about the centre (220, 160): the corner at (20, 60).
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 60);
}

// The layer is drawn where the pane stands after a zoom that came before
// any move (a window minimised where it opened), and after the layer is
// attached again (re-activated, or relinked when a sibling is raised):
// drawn at the parent's corner, or half its size up and left, the pane
// would show where its clicks do not go.
TEST_F(Controls, CentreWeightedPanesStayInPlaceOverZoomsAndReattachment)
{
    const int screenX = screen->GetLayer()->GetPosVec()->GetX(), screenY = screen->GetLayer()->GetPosVec()->GetY();
    // Takes the screen layer's own position off, so the results can be compared with pane
    // coordinates.
    auto corner = [&](CPane* p) {
        COBGraphVector* v = p->GetLayer()->GetPosVec();
        return std::pair<int, int> {v->GetX() - screenX, v->GetY() - screenY};
    };
    ZRef<TCenterWeightPane<CPane>> zoomed = new TCenterWeightPane<CPane>();
    ASSERT_TRUE(zoomed->Create(screen, {100, 100, 300, 200}, 0, -1, 0));
    zoomed->SetScale(1, 0.5f);
    zoomed->SetZoomLevel(1, 0);
    Run(20);
    EXPECT_EQ(corner(zoomed.get()), (std::pair<int, int> {150, 125})) << "half the size about the centre (200, 150)";
    // Level 0 is the pane's own size again, and the corner must come back exactly, without
    // drifting by the half size.
    zoomed->SetZoomLevel(0, 0);
    Run(20);
    EXPECT_EQ(corner(zoomed.get()), (std::pair<int, int> {100, 100}));

    ZRef<TCenterWeightPane<CPane>> moved = new TCenterWeightPane<CPane>();
    ASSERT_TRUE(moved->Create(screen, {100, 100, 300, 200}, 0, -1, 0));
    moved->SetPosition(120, 110, 0);
    moved->SetActive(1);
    EXPECT_EQ(corner(moved.get()), (std::pair<int, int> {120, 110})) << "re-activated";
    // Links the screen's child layers again, for the moved pane and the zoomed one at once, so
    // both ways of getting a position are checked.
    screen->RelinkChildLayers();
    EXPECT_EQ(corner(moved.get()), (std::pair<int, int> {120, 110})) << "relinked";
    EXPECT_EQ(corner(zoomed.get()), (std::pair<int, int> {100, 100})) << "relinked";
}

TEST_F(Controls, InitPanesOpenTheirLayoutAgainAfterClosing)
{
    ZRef<TPartedInitPane<Screen>> pane = new TPartedInitPane<Screen>(u"xml\\_buttons.xml", 0);
    // The second round shows that closing leaves the pane fit to be created again. The reference
    // held by the test keeps the object alive in between, and the count of 3 shows that the old
    // buttons aren't kept beside the new ones.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(pane->Create(), 1) << round;
        EXPECT_EQ(pane->GetParent(), pm->GetRoot());
        EXPECT_EQ(pane->CountDescendants<CBtnCtrl>(false), 3) << round;
        pane->Close();
        EXPECT_EQ(pane->GetParent(), nullptr);
    }
    ZRef<TInitPane<Screen>> missing = new TInitPane<Screen>(u"xml\\_absent.xml", screen, 0);
    // A layout that isn't in the pack makes Create answer 0.
    EXPECT_EQ(missing->Create(), 0);
}

TEST_F(Controls, AWrappedLinkLightsUpOnEveryLine)
{
    screen->RegisterChildCreator([]() -> CPane* { return new TTxtElemContainer<CTxtCtrl>(); }, SStaticID {0});
    ASSERT_EQ(Load(u"<txt x=10 y=10 width=70 height=80 visible=1 "
                   u"text=\"&lt;account aid='5'&gt;kim lee park choi&lt;/account&gt; and &lt;account aid='6'&gt;"
                   u"han&lt;/account&gt;\"/>"),
              1);
    auto* text = screen->GetChild<TTxtElemContainer<CTxtCtrl>>(0);
    ASSERT_NE(text, nullptr);
    // A link that wraps has one entry per line, all with the same aid, so the entries are sorted
    // by it into the hovered name and the rest.
    std::vector<STxtElemAccount> five, other;
    for (STxtElemAccount const& l : text->Links())
        (l.aid == 5 ? five : other).push_back(l);
    ASSERT_GE(five.size(), 2u) << "the name wraps over lines";
    ASSERT_FALSE(other.empty());
    STxtElemAccount const& first = five.front();
    // Link rectangles are relative to the text, which stands at (10, 10), hence the 10 added to
    // both. The mouse goes to the first line's part alone.
    Send(WM_MOUSEMOVE, 10 + (first.left + first.right) / 2, 10 + (first.top + first.bottom) / 2);
    COBGraphCanvas* hover = text->HighlightLayer()->GetCanvas();
    COBGraphCanvas* drawn = text->GetLayer()->GetCanvas();
    ASSERT_NE(hover, nullptr);
    // Counts the pixels that aren't fully transparent, by their top byte. Comparing this count for
    // the hover and the drawn text shows whether a whole line was lit.
    auto inked = [&](COBGraphCanvas* c, STxtElemAccount const& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += CanvasPixel(c, x, y) >> 24 ? 1 : 0;
        return n;
    };
    for (STxtElemAccount const& part : five) {
        EXPECT_GT(inked(drawn, part), 0);
        EXPECT_EQ(inked(hover, part), inked(drawn, part)) << "every line of the hovered name";
    }
    EXPECT_EQ(inked(hover, other.front()), 0) << "another link stays dark";
}

// A layout's text element, made by the control factory, is a link
// container.
TEST_F(Controls, RichTextLinksHighlightAndOpenTheUserMenu)
{
    ASSERT_EQ(Load(u"<txt x=10 y=10 width=200 height=20 visible=1 "
                   u"text=\"say &lt;account aid='5' cid='6'&gt;kim&lt;/account&gt; hi\"/>"),
              1);
    auto* text = screen->GetChild<TTxtElemContainer<CTxtCtrl>>(0);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Links().size(), 1u);
    // A copy, so the coordinates stay usable whatever happens to the list of links during the
    // hovering.
    STxtElemAccount link = text->Links().front();
    ASSERT_NE(text->HighlightLayer(), nullptr);
    std::vector<std::pair<int, std::u16string>> opened;
    std::vector<std::tuple<CPane*, int, int>> placed;
    // Takes the place of the real user menu and notes who was asked for and where. It refers to
    // locals of this test, so it has to be taken out again before the test ends.
    SetUserMenuOpener([&](STxtElemAccount const& l, int x, int y) {
        opened.emplace_back(l.aid, l.name);
        placed.emplace_back(l.owner, x, y);
    });
    int lx = 10 + (link.left + link.right) / 2, ly = 10 + (link.top + link.bottom) / 2;
    Send(WM_MOUSEMOVE, lx, ly);
    EXPECT_EQ(text->HighlightLayer()->GetWidth(), 200) << "shown over the text";
    // The hover holds the name's own pixels, drawn in blend mode 3, and
    // nothing outside the hovered rectangle.
    auto* hoverLayer = dynamic_cast<COBGraphLayer*>(text->HighlightLayer());
    ASSERT_NE(hoverLayer, nullptr);
    EXPECT_EQ(hoverLayer->GetMode(), kLinkHoverMode);
    {
        COBGraphCanvas* hover = text->HighlightLayer()->GetCanvas();
        COBGraphCanvas* drawn = text->GetLayer()->GetCanvas();
        ASSERT_NE(hover, nullptr);
        ASSERT_NE(drawn, nullptr);
        int inked = 0;
        for (int y = link.top; y < link.bottom; ++y)
            for (int x = link.left; x < link.right; ++x) {
                // Compared pixel by pixel: the hover is a copy of the name as drawn, not a filled
                // rectangle.
                EXPECT_EQ(CanvasPixel(hover, x, y), CanvasPixel(drawn, x, y)) << x << "," << y;
                inked += CanvasPixel(drawn, x, y) >> 24 ? 1 : 0;
            }
        EXPECT_GT(inked, 0) << "the name is drawn there";
        EXPECT_EQ(CanvasPixel(hover, link.right + 1, link.top) >> 24, 0u);
    }
    // (12, 12) is inside the text but over the plain word before the link.
    Send(WM_MOUSEMOVE, 12, 12);
    EXPECT_EQ(text->HighlightLayer()->GetWidth(), 0) << "hidden off the link";
    Send(WM_MOUSEMOVE, lx, ly);
    // The right press on the link opens the menu once. The left click that follows is off the link
    // and must add nothing, so one entry is expected in both vectors.
    Send(WM_RBUTTONDOWN, lx, ly, 0);
    Send(WM_RBUTTONUP, lx, ly, 0);
    Send(WM_LBUTTONDOWN, 12, 12, MK_LBUTTON);
    Send(WM_LBUTTONUP, 12, 12);
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::u16string>> {{5, link.name}}));
    // Opened from the text at the press's own point, not the link's corner.
    EXPECT_EQ(placed, (std::vector<std::tuple<CPane*, int, int>> {{text, lx - 10, ly - 10}}));
    Send(WM_MOUSEMOVE, 500, 500);
    EXPECT_EQ(text->HighlightLayer()->GetWidth(), 0) << "hidden when the mouse leaves";
    SetUserMenuOpener(nullptr);
}
