// The input-method manager: the Korean composition inline, the composition,
// candidate, reading and indicator panes of the other languages, the
// characters of WM_CHAR, context resets and detaching.
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// Fixture for the manager tests: one edit at (100, 200), 300 wide, inside a host pane, driven by
// the scripted input method instead of a real one. Tests set the script, send the message that
// makes the manager read it, then look at the panes and at the counters in ImeRecord.
class ImeTest : public GraphSuite {
protected:
    void SetUp() override
    {
        // The sample faces, with the unified ideographs drawn directly (the
        // sample reaches them through a GB2312 table these tests lack).
        std::ifstream in(TestSourceDir() / "data/sample/cfg/fontconfig.xml", std::ios::binary);
        std::string config(std::istreambuf_iterator<char>(in), {});
        // If the config had no closing fontset tag, find would return npos and insert would throw,
        // so the setup stops there rather than running on without the ideographs. The range 19968
        // to 40959 is U+4E00 to U+9FFF.
        config.insert(config.find("</fontset>"), "<range begin=\"19968\" end=\"40959\" name=\"Noto Sans CJK SC\"/>");
        region = std::make_unique<TextTestRegion>("china", std::map<std::string, std::string> {{"cfg/fontconfig.xml", config}});
        platform::ImeResetForTesting();
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        host = new CPane();
        ASSERT_TRUE(host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        edit = new CEditCtrl();
        CMarkup m(u"<edt x='100' y='200' visible='1' width='300' height='20' max_text='40'/>");
        ASSERT_TRUE(m.FindElem());
        ASSERT_EQ(edit->LoadFromXml(m, host.get()), 1);
        ime = CImeManager::GetInstance();
    }
    // The order matters: the manager goes first, while the edit and the pane singletons still
    // exist, then the host pane, then the singletons. The text region made first in SetUp is
    // released last.
    void TearDown() override
    {
        delete CImeManager::Published();
        host = nullptr;
        DeletePaneSingletons();
        platform::ImeResetForTesting();
        region.reset();
    }
    // Focus after the nation is chosen: attaching reads the layout.
    void Focus(int nation)
    {
        ime->SetNation(nation);
        edit->SetFocus();
        // A fatal assertion in a helper leaves only the helper, so after a failed attach the
        // calling test still runs on.
        ASSERT_EQ(ime->Edit(), edit);
    }
    // Calls the edit's handler directly, past the pane manager, so that tests can check the return
    // value: 1 for a consumed message, 0 otherwise.
    int Send(UINT message, WPARAM wParam, LPARAM lParam) { return edit->OnImeMessage(message, wParam, lParam); }
    void Compose(platform::SImeScript const& s, DWORD flags)
    {
        // The script has to be in place before the message goes out, because the message carries
        // only flags saying which parts changed; the text itself is read from the script.
        platform::ImeScriptSet(s);
        Send(WM_IME_COMPOSITION, 0, static_cast<LPARAM>(flags));
    }
    static platform::SImeScript Composition(std::u16string text)
    {
        platform::SImeScript s;
        s.composition = text;
        // One attribute per UTF-16 unit. The lengths have to agree because the manager checks
        // clause offsets against the attribute array.
        s.attributes.assign(text.size(), 0);
        return s;
    }
    // Measures with the default face at size 12. The pane width checks hold only while the sign
    // and the reading are drawn with the same font.
    static int Width(std::u16string const& text)
    {
        ZRef<CAutoFont> f = new CAutoFont();
        f->SetFont(u"", 12, 0xFFFFFFFFu, 0);
        return f->GetTextWidth(text);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CPane> host;
    CEditCtrl* edit = nullptr;
    CImeManager* ime = nullptr;
};

// Clauses are left out on purpose: a test that wants the clause array read adds GCS_COMPCLAUSE
// itself.
constexpr DWORD kComp = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;

TEST_F(ImeTest, KoreanComposesInsideTheEditAndListsHanjaBelowTheCaretUnhighlighted)
{
    Focus(0);
    // SDL's composition events, as the system input method sends them.
    for (auto const& m : platform::ImeFromEditing(u"\u314E", 1))
        pm->OnWindowMessage(m.message, m.wParam, m.lParam);
    for (auto const& m : platform::ImeFromEditing(u"\uD55C", 1))
        pm->OnWindowMessage(m.message, m.wParam, m.lParam);
    // The syllable replaced the lone consonant instead of following it, so the text is one
    // character long and that character still counts as composition.
    EXPECT_EQ(edit->GetText(), u"\uD55C");
    EXPECT_EQ(edit->CompositionLength(), 1);
    EXPECT_EQ(ime->CompPane(), nullptr);

    // Starts from the current script state, so that adding the list does not wipe the running
    // composition.
    platform::SImeScript s = platform::ImeScriptState();
    s.candidates = platform::MakeCandidateList({u"\u97D3", u"\u6F22", u"\u5BD2"}, 1, 0, 9);
    platform::ImeScriptSet(s);
    EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0), 1);
    ASSERT_NE(ime->CandPane(), nullptr);
    // The list was built with selection 1, yet no row is marked for nation 0.
    EXPECT_EQ(ime->Highlighted(), -1);
    EXPECT_EQ(ime->CandidateRows().size(), 3u);
    PANERECT er = edit->GetRectOnRoot();
    EXPECT_EQ(ime->CandPosX(), er.left + edit->CaretBar().X());
    EXPECT_EQ(ime->CandPosY(), er.top + edit->CaretBar().Y() + edit->CaretBar().m_height);
    EXPECT_EQ(ime->CandPane()->GetRectOnRoot().top, ime->CandPosY());

    // The pick commits and closes the list; the composition is gone.
    for (auto const& m : platform::ImeFromCommit(u"\u97D3"))
        pm->OnWindowMessage(m.message, m.wParam, m.lParam);
    // The picked character takes the place of the composed syllable; had the composition been
    // kept, the text would hold two characters.
    EXPECT_EQ(edit->GetText(), u"\u97D3");
    EXPECT_EQ(edit->CompositionLength(), 0);
    EXPECT_EQ(ime->CandPane(), nullptr);
}

TEST_F(ImeTest, CommitsQueuedBeforeTheyAreReadAllArriveInOrder)
{
    Focus(0);
    // All messages are made before the first is delivered, so a handler that read just the newest
    // state would lose the earlier commits. Two commits and one open consonant must give three
    // characters, the last still in composition.
    std::vector<platform::SImeMessage> all;
    for (char16_t const* t : {u"\uD55C", u"\uAE00"})
        for (auto const& m : platform::ImeFromCommit(t))
            all.push_back(m);
    for (auto const& m : platform::ImeFromEditing(u"\u3131", 1))
        all.push_back(m);
    for (auto const& m : all)
        pm->OnWindowMessage(m.message, m.wParam, m.lParam);
    EXPECT_EQ(edit->GetText(), u"\uD55C\uAE00\u3131");
    EXPECT_EQ(edit->CompositionLength(), 1);
}

TEST_F(ImeTest, ChineseDropsLongCompositionsAndShowsTheModeAtTheEditsRightEnd)
{
    Focus(1);
    EXPECT_EQ(ime->IndicatorText(), u"\u4E2D") << "no conversion status: the sentence bit is clear";
    EXPECT_NE(ime->IndicatorPane(), nullptr);
    // Counters are compared with a value taken here, so whatever attaching did to them does not
    // matter.
    int destroyed = platform::ImeRecord().contextsDestroyed;
    std::u16string limit(10, u'a');
    Compose(Composition(limit), kComp);
    ASSERT_NE(ime->CompPane(), nullptr) << "a composition at the limit stays";
    // Eleven characters, one over the limit of ten: the pane closes and the context is replaced
    // once.
    Compose(Composition(limit + u"a"), kComp);
    EXPECT_EQ(ime->CompPane(), nullptr);
    EXPECT_EQ(platform::ImeRecord().contextsDestroyed, destroyed + 1);
    EXPECT_EQ(edit->GetText(), u"") << "other languages never compose inside the edit";

    // The alphanumeric sign needs the native bit clear and the sentence bit set; with sentence 0
    // the native sign is shown whatever the conversion says. From the second case on, each expects
    // a different sign than the one before, so a sign that failed to update would be caught.
    struct Case {
        char const* name;
        DWORD conversion, sentence;
        char16_t const* sign;
    } cases[] = {
        {"native", IME_CMODE_NATIVE, 1, u"\u4E2D"},
        {"alphanumeric", 0, 1, u"\u82F1"},
        {"sentence bit clear", 0, 0, u"\u4E2D"},
        {"alphanumeric again", 0, 1, u"\u82F1"},
    };
    PANERECT er = edit->GetRectOnRoot();
    for (Case const& c : cases) {
        platform::SImeScript s;
        s.conversion = c.conversion;
        s.sentence = c.sentence;
        platform::ImeScriptSet(s);
        EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0), 0) << c.name;
        EXPECT_EQ(ime->IndicatorText(), c.sign) << c.name;
        ASSERT_NE(ime->IndicatorPane(), nullptr) << c.name;
        PANERECT r = ime->IndicatorPane()->GetRectOnRoot();
        EXPECT_EQ(r.right, er.right - 4) << c.name;
        EXPECT_EQ(r.right - r.left, Width(c.sign)) << c.name;
        EXPECT_EQ((r.top + r.bottom) / 2, (er.top + er.bottom) / 2) << c.name;
    }
    // Korean nations show no sign.
    edit->KillFocus(1);
    // The nation is still 1 here; it is the lost focus that takes the sign down.
    EXPECT_EQ(ime->IndicatorPane(), nullptr);
}

TEST_F(ImeTest, TheModeSignShortensTheEditsVisibleWidth)
{
    Focus(1);
    ASSERT_NE(ime->IndicatorPane(), nullptr);
    int visible = 300 - ime->IndicatorPane()->m_width;
    ASSERT_LT(visible, 300);
    // Type until the caret passes the edge left by the sign, still inside
    // the edit's own width.
    int typed = 0;
    // The caret counts as one pixel wide, hence the + 1. The bound of 40 matches max_text and ends
    // the loop should the caret stop advancing.
    while (edit->CaretX() + 1 <= visible && typed++ < 40)
        Send(WM_CHAR, 'a', 0);
    ASSERT_GT(edit->CaretX() + 1, visible);
    ASSERT_LE(edit->CaretX() + 1, 300);
    // Had the sign been 12 wide, 288 would stay visible; a caret at 290 then scrolls the text by
    // 290 + 1 - 288 = 3 and its bar is drawn at 287, the last visible pixel.
    EXPECT_EQ(edit->Scroll(), edit->CaretX() + 1 - visible) << "the sign's width is not the text's";
    EXPECT_EQ(edit->CaretBar().X(), visible - 1);
}

TEST_F(ImeTest, ASelectionPastThePageMovesThePageStart)
{
    Focus(3);
    std::vector<std::u16string> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back(std::u16string(1, static_cast<char16_t>(u'A' + i)));
    // A selection outside the page moves the start to the page holding it: selection 12 with size
    // 9 gives start 9, first row 'A' + 9 = 'J', and highlight 12 - 9 = 3, counted from the page
    // start.
    struct Case {
        char const* name;
        DWORD selection, pageStart, pageSize;
        DWORD newStart; // 0xFFFFFFFF: not moved
        char16_t firstRow;
        int highlighted;
    } cases[] = {
        {"inside the page", 4, 0, 9, 0xFFFFFFFFu, u'A', 4},
        {"past the end", 12, 0, 9, 9, u'J', 3},
        {"before the start", 2, 18, 9, 0, u'A', 2},
        {"page size 0 moves nothing and lists nothing", 12, 0, 0, 0xFFFFFFFFu, 0, 0},
    };
    for (Case const& c : cases) {
        // Clears the recorded page start; otherwise the last case, which expects no move, would
        // still see the 0 recorded by the case before it.
        platform::ImeResetForTesting();
        platform::SImeScript s = Composition(u"ka");
        s.candidates = platform::MakeCandidateList(rows, c.selection, c.pageStart, c.pageSize);
        // The composition comes first because the candidate pane is placed against the bottom of
        // its pane.
        Compose(s, kComp);
        EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 0), 1) << c.name;
        EXPECT_EQ(platform::ImeRecord().lastPageStart, c.newStart) << c.name;
        // A first row of 0 marks the case without rows; its highlight value is not checked.
        if (c.firstRow) {
            EXPECT_EQ(ime->Highlighted(), c.highlighted) << c.name;
            ASSERT_FALSE(ime->CandidateRows().empty()) << c.name;
            EXPECT_EQ(ime->CandidateRows().front(), std::u16string(1, c.firstRow)) << c.name;
            ASSERT_NE(ime->CandPane(), nullptr) << c.name;
            // Below the composition pane.
            EXPECT_EQ(ime->CandPane()->GetRectOnRoot().top, ime->CompPane()->GetRectOnRoot().bottom) << c.name;
        } else {
            EXPECT_TRUE(ime->CandidateRows().empty()) << c.name;
        }
    }
}

TEST(ImeCandidates, TheTenthRowIsNumberedZero)
{
    struct Case {
        int row;
        char16_t const* shown;
    } cases[] = {{1, u"1. x"}, {9, u"9. x"}, {10, u"0. x"}};
    for (Case const& c : cases)
        EXPECT_EQ(CandidateLine(c.row, u"x"), c.shown) << c.row;
}

TEST_F(ImeTest, AReadingIsShownWithAnUnderscoreBelowTheComposition)
{
    Focus(1);
    platform::SImeScript s = Composition(u"ni");
    s.reading = u"ab";
    Compose(s, kComp);
    Send(WM_IME_NOTIFY, IMN_PRIVATE, 0);
    ASSERT_NE(ime->CompPane(), nullptr);
    ASSERT_NE(ime->ReadingPane(), nullptr);
    PANERECT r = ime->ReadingPane()->GetRectOnRoot();
    EXPECT_EQ(r.right - r.left, Width(u"ab_"));
    EXPECT_EQ(r.top, ime->CompPane()->GetRectOnRoot().bottom);
    // An empty reading closes it.
    s.reading.clear();
    // Only the script changes here. No composition message follows, so the notification alone must
    // close the reading pane and leave the composition pane open.
    platform::ImeScriptSet(s);
    Send(WM_IME_NOTIFY, IMN_PRIVATE, 0);
    EXPECT_EQ(ime->ReadingPane(), nullptr);
    EXPECT_NE(ime->CompPane(), nullptr);
}

TEST_F(ImeTest, ClauseOffsetsBeyondTheAttributesResetTheContext)
{
    Focus(3);
    // An offset equal to the attribute count is the valid end: with four attributes 4 passes and 5
    // resets. The case after the reset also shows that a new composition opens in the fresh
    // context.
    struct Case {
        char const* name;
        std::vector<std::uint32_t> clauses;
        bool reset;
    } cases[] = {
        {"consistent", {0, 2, 4}, false},
        {"last clause past the end", {0, 2, 5}, true},
        {"no clauses", {}, false},
    };
    for (Case const& c : cases) {
        int destroyed = platform::ImeRecord().contextsDestroyed;
        platform::SImeScript s = Composition(u"abcd");
        s.attributes = {1, 1, 2, 2};
        s.clauses = c.clauses;
        Compose(s, kComp | GCS_COMPCLAUSE);
        EXPECT_EQ(platform::ImeRecord().contextsDestroyed, destroyed + (c.reset ? 1 : 0)) << c.name;
        EXPECT_EQ(ime->CompPane() == nullptr, c.reset) << c.name;
    }
}

TEST_F(ImeTest, CharactersOutsidePrintableAsciiAreConsumedUnlessThai)
{
    // For nation 5 the codes 0xA1 to 0xFA map in order from U+0E01: 0xFA - 0xA1 = 0x59, which
    // gives U+0E5A. Dropped characters still return 1, so nothing else handles them.
    struct Case {
        char const* name;
        int nation;
        WPARAM code;
        char16_t const* inserted;
    } cases[] = {
        {"space", 0, 0x20, u" "},
        {"tilde", 0, 0x7E, u"~"},
        {"control", 0, 0x1F, u""},
        {"delete", 0, 0x7F, u""},
        {"latin-1 in Korea", 0, 0xA1, u""},
        {"hangul as a character", 0, 0xD55C, u""},
        {"Thai ko kai", 5, 0xA1, u"\u0E01"},
        {"Thai last code", 5, 0xFA, u"\u0E5A"},
        {"past the Thai codes", 5, 0xFB, u""},
        {"Thai nation keeps ascii", 5, 0x41, u"A"},
    };
    for (Case const& c : cases) {
        edit->SetText(u"", 0);
        Focus(c.nation);
        EXPECT_EQ(Send(WM_CHAR, c.code, 0), 1) << c.name;
        EXPECT_EQ(edit->GetText(), c.inserted) << c.name;
        // Detaching after each case makes the next Focus attach anew under its own nation.
        edit->KillFocus(1);
    }
}

TEST_F(ImeTest, DetachCancelsTheComposition)
{
    Focus(3);
    Compose(Composition(u"kana"), kComp);
    ASSERT_NE(ime->CompPane(), nullptr);
    // Losing the focus must cancel exactly once, empty the input method's own composition and
    // switch text input off, not just close the pane.
    int cancels = platform::ImeRecord().cancels;
    EXPECT_TRUE(platform::ImeRecord().textInput);
    edit->KillFocus(1);
    EXPECT_FALSE(ime->IsAttached());
    EXPECT_EQ(ime->CompPane(), nullptr);
    EXPECT_EQ(platform::ImeRecord().cancels, cancels + 1);
    EXPECT_TRUE(platform::ImeScriptState().composition.empty());
    EXPECT_FALSE(platform::ImeRecord().textInput);
    // Without an edit nothing is consumed.
    EXPECT_EQ(ime->OnMessage(WM_CHAR, 0, 'a'), 0);
}

} // namespace
