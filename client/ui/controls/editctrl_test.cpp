// The edit control: limits in system code-page bytes, typing, selection and
// the clipboard, number mode, scrolling, keys, focus and the chat line.
#include "client/core/app/clientapp.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/codepage.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Records the edit's notifications; a paste handler may refuse.
class Host : public CPane {
public:
    // Returning 0 here and in the other two handlers leaves the counting as the sole effect, so a
    // test sees how often the edit called its parent.
    int OnChildTextChanged(CPaneID*, std::intptr_t) override
    {
        ++changed;
        return 0;
    }
    int OnChildEditEnter(CPaneID*, std::intptr_t) override
    {
        ++enters;
        return 0;
    }
    // The param is the address of a 32-bit answer, not a value: the handler writes allowPaste
    // through it, so 0 refuses and 1 lets the paste go on. The call is counted whichever answer is
    // given, so a refused paste counts too.
    int OnChildPaste(CPaneID*, std::intptr_t param) override
    {
        ++pastes;
        *reinterpret_cast<std::int32_t*>(param) = allowPaste;
        return 0;
    }
    // SetUp makes a new Host, so the counts start at 0 for each test but run on within one. A test
    // that makes several steps or edits compares with an earlier count or sets the counter back
    // itself.
    int changed = 0, enters = 0, pastes = 0;
    std::int32_t allowPaste = 1;
};

// Gives each test a pane manager with a root pane and a Host that fills the screen as the parent
// of the edits. Text goes in through Type, which feeds the manager's input path, while Key calls
// the focused pane directly.
class EditTest : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        // The lambda reads the held set at the time of the call, so Key decides what counts as
        // pressed. 0x8000 is the high bit by which GetKeyState reports a key that is down.
        pm->SetKeyStateQuery([this](int vk) -> SHORT { return held.count(vk) ? SHORT(0x8000) : SHORT(0); });
        host = new Host();
        ASSERT_TRUE(host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        // The code page is process-wide state. Under 949 an ASCII letter takes one byte and a
        // Hangul syllable two, which the byte limits in these tests count on.
        platform::SetAnsiCodePage(949);
    }
    // Undoes SetUp in reverse: the Host reference goes before the pane singletons, and the text
    // region, made first, goes last. The code page is set again because the limits test leaves its
    // own choice behind.
    void TearDown() override
    {
        platform::SetAnsiCodePage(949);
        host = nullptr;
        delete CImeManager::Published();
        platform::ImeResetForTesting();
        DeletePaneSingletons();
        region.reset();
    }
    // Uses EXPECT and not ASSERT because the gtest ASSERT macros return without a value and so do
    // not compile in a function that returns one. After a failed load the test is marked failed
    // but still gets the pointer.
    template <class T = CEditCtrl>
    T* Make(std::u16string const& element)
    {
        T* e = new T();
        CMarkup m(element);
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(e->LoadFromXml(m, host.get()), 1);
        return e;
    }
    void Type(std::u16string const& s) { TypeThroughInput(pm, s); }
    // Sends a key-down and no character message, so Key('V') without modifiers types nothing;
    // characters have to come through Type. The result is 0 when no pane has the focus.
    int Key(int vk, std::set<int> mods = {})
    {
        // The modifiers are given in two ways, as flags in the event and through the key state
        // query, so that both agree. The set must be filled before OnKeyDown runs and emptied
        // after it, or the next key would still appear to be modified.
        held = mods;
        SInputEvent e;
        e.type = IE_KEYDOWN;
        e.x = vk;
        e.modifiers = (mods.count(VK_SHIFT) ? IEM_SHIFT : 0u) | (mods.count(VK_CONTROL) ? IEM_CTRL : 0u);
        int r = pm->GetFocus() ? pm->GetFocus()->OnKeyDown(e) : 0;
        held.clear();
        return r;
    }
    // Measures with a font of its own at height 12, the height the edits report by FontHeight, so
    // that expected pixel positions do not come from the edit under test.
    static int Width(std::u16string const& text)
    {
        ZRef<CAutoFont> f = new CAutoFont();
        f->SetFont(u"", 12, 0xFF000000u, OBFONT_SMOOTH);
        return f->GetTextWidth(text);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<Host> host;
    std::set<int> held;
};

// The byte count of a text in a code page, as the iconv program counts it.
int IconvBytes(std::u16string const& text, char const* codePage)
{
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's input.
    auto dir = std::filesystem::temp_directory_path() / ("ob2_edit_iconv_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    auto in = dir / "in.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // iconv opens the file.
    std::ofstream(in, std::ios::binary) << platform::Utf16ToUtf8(text);
    std::string cmd = std::string("iconv -f UTF-8 -t ") + codePage + " '" + in.string() + "'";
    int status = -1;
    const std::string out = CommandOutput(cmd, &status);
    std::filesystem::remove_all(dir);
    // No text has a length of -1, so a failed or absent iconv shows up as a mismatch in the
    // equality check against AnsiByteLength.
    return status == 0 ? static_cast<int>(out.size()) : -1;
}

} // namespace

TEST_F(EditTest, LimitsCountSystemCodePageBytesAsIconvDoes)
{
    struct Case {
        char const* name;
        UINT cp;
        char const* iconvName;
        std::u16string text;
        int maxText;
        // What fits from the front without splitting a character. For "a가나" with room for 4, a and
        // 가 take 1 + 2 = 3 bytes and 나 would make 5, so one byte stays unused.
        std::u16string kept;
    } cases[] = {
        {"ascii fits", 949, "CP949", u"abcd", 4, u"abcd"},
        {"ascii cut", 949, "CP949", u"abcdef", 4, u"abcd"},
        {"korean syllables count 2", 949, "CP949", u"가나다", 4, u"가나"},
        {"odd room keeps the ascii", 949, "CP949", u"a가나", 4, u"a가"},
        {"hanzi count 2", 936, "CP936", u"中文字", 5, u"中文"},
        {"mixed in 936", 936, "CP936", u"x中y", 4, u"x中y"},
        {"no limit admits nothing", 949, "CP949", u"a", 0, u""},
    };
    for (Case const& c : cases) {
        // Has to come before any text goes in, since the limit is counted in the code page that is
        // current then.
        platform::SetAnsiCodePage(c.cp);
        EXPECT_EQ(AnsiByteLength(c.kept), IconvBytes(c.kept, c.iconvName)) << c.name;
        EXPECT_LE(IconvBytes(c.kept, c.iconvName), c.maxText) << c.name;
        std::u16string el = u"<edt visible='1' width='300' height='20' max_text='" + DecimalText(c.maxText) + u"'/>";
        CEditCtrl* e = Make(el);
        e->SetFocus();
        Type(c.text);
        EXPECT_EQ(e->GetText(), c.kept) << c.name << " (typed)";
        // Empties the edit so that the second way in, one CommitText of the whole string, starts
        // with the full room and must be cut at the same place as typing.
        e->SetText(u"", 0);
        e->CommitText(c.text);
        EXPECT_EQ(e->GetText(), c.kept) << c.name << " (committed at once)";
        e->Close();
    }
}

TEST_F(EditTest, TypingOverASelectionCopiesItUnlessPasswordOrComposing)
{
    struct Case {
        char const* name;
        bool password;
        bool composing;
        // The clipboard is loaded with "before" ahead of each case, so finding that word again
        // proves that nothing was copied.
        std::u16string clipboard;
    } cases[] = {
        {"commit copies", false, false, u"hello"},
        {"password copies nothing", true, false, u"before"},
        {"composition copies nothing", false, true, u"before"},
    };
    for (Case const& c : cases) {
        CEditCtrl* e = Make(std::u16string(u"<edt visible='1' width='200' height='20' max_text='20' passwd='") +
                            (c.password ? u"1" : u"0") + u"'/>");
        e->SetText(u"hello", 0);
        CClientApp::CopyTextToClipboard(u"before");
        e->SetFocus();  // selects all
        ASSERT_TRUE(e->HasSelection()) << c.name;
        if (c.composing)
            e->SetComposition(u"가");
        else
            Type(u"x");
        EXPECT_EQ(CClientApp::GetClipboardText(), c.clipboard) << c.name;
        EXPECT_EQ(e->GetText(), c.composing ? u"가" : u"x") << c.name << ": the next character replaces all";
        // The length is in characters, not bytes: 가 counts as 1 here although it takes 2 bytes in
        // code page 949.
        EXPECT_EQ(e->CompositionLength(), c.composing ? 1 : 0) << c.name;
        e->Close();
    }
}

TEST_F(EditTest, NumberModeShowsGroupsAndRefusesValuesBeyondInt32)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='200' height='20' max_text='10'/>");
    e->SetNumberMode();
    e->SetFocus();
    EXPECT_EQ(e->DisplayText(), u"");
    // The commas exist only in the display. GetText gives plain digits, and the limit of 10
    // applies to those: 2147483647 is kept whole although it would show as 13 characters.
    Type(u"1234567");
    EXPECT_EQ(e->DisplayText(), u"1,234,567");
    e->SetText(u"0", 0);
    EXPECT_EQ(e->DisplayText(), u"") << "a value of 0 shows nothing";
    struct Case {
        char const* name;
        std::u16string typed;
        // Each digit is tested as it arrives. For 2147483648 the first nine digits give 214748364,
        // and the final 8 would pass 2147483647, so that digit alone is dropped and the rest
        // stays.
        std::u16string kept;
    } cases[] = {
        {"the largest value", u"2147483647", u"2147483647"},
        {"one above", u"2147483648", u"214748364"},
        {"an 11th digit", u"12345678901", u"1234567890"},
    };
    for (Case const& c : cases) {
        e->SetText(u"", 0);
        Type(c.typed);
        EXPECT_EQ(e->GetText(), c.kept) << c.name;
    }
    // Caret keys only collapse; copying copies the whole amount.
    e->SetText(u"5000", 1);
    // In number mode Left does not step: the caret stays at 4, behind the last digit. With nothing
    // selected, Ctrl+C then still takes the full "5000", without the comma of the display.
    Key(VK_LEFT);
    EXPECT_EQ(e->Caret(), 4);
    EXPECT_FALSE(e->HasSelection());
    Key('C', {VK_CONTROL});
    EXPECT_EQ(CClientApp::GetClipboardText(), u"5000");
}

TEST_F(EditTest, SingleLineScrollKeepsSlackAndHomeScrollsBack)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='60' height='20' max_text='200'/>");
    e->SetFocus();
    std::u16string text = u"abcdefghijklmnopqrstuvwxyz";
    Type(text);
    int total = Width(text);
    // Without a text wider than the edit there would be no scrolling to test.
    ASSERT_GT(total, 60);
    // The extra 1 is the width of the caret, which must stay visible behind the last letter. A
    // text 150 pixels wide would scroll by 150 + 1 - 60 = 91.
    EXPECT_EQ(e->Scroll(), total + 1 - 60) << "at the end no text follows: no slack";
    Key(VK_HOME);
    EXPECT_EQ(e->Caret(), 0);
    EXPECT_EQ(e->Scroll(), 0);
    // Stepping right: when the caret first passes the right edge while text
    // follows, four font heights of slack open up behind it.
    int steps = 0;
    // Stops at the first step that takes the caret past the edge, with one step per letter as the
    // upper bound. CaretX counts from the start of the text, not from the visible left edge, so
    // scrolling does not change it.
    while (e->CaretX() + 1 <= 60 && steps++ < 26)
        Key(VK_RIGHT);
    ASSERT_GT(e->CaretX() + 1, 60);
    // With the caret at 62, for example, the scroll is 62 + 1 - 60 + 48 = 51.
    EXPECT_EQ(e->Scroll(), e->CaretX() + 1 - 60 + 4 * e->FontHeight());
    EXPECT_EQ(e->FontHeight(), 12);
    Key(VK_END);
    Key(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(e->Caret(), static_cast<int>(text.size())) << "Ctrl+Home does not move the caret";
}

TEST_F(EditTest, CaretKeysStepWholeCharactersAndKeepTheSelectionWithShift)
{
    // The emoji is one character but two UTF-16 units, so "a", the pair and "b" make 4 units.
    // Caret positions 1 and 3 lie on either side of the pair, and 2 would split it.
    std::u16string pair = u"\U0001F600";
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    e->SetFocus();
    e->SetText(u"a" + pair + u"b", 0);
    struct Step {
        char const* name;
        int key;
        std::set<int> mods;
        int caret;
        // Without a selection the anchor equals the caret. The steps share one edit, each starting
        // where the last one ended: Shift+Home goes from 3 to 0 and leaves the anchor at 3.
        int anchor;
    } steps[] = {
        {"left over b", VK_LEFT, {}, 3, 3},
        {"left over the pair", VK_LEFT, {}, 1, 1},
        {"right over the pair", VK_RIGHT, {}, 3, 3},
        {"up in a single line is left", VK_UP, {}, 1, 1},
        {"down is right", VK_DOWN, {}, 3, 3},
        {"shift+home selects back", VK_HOME, {VK_SHIFT}, 0, 3},
        {"end collapses", VK_END, {}, 4, 4},
    };
    for (Step const& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(e->Caret(), s.caret) << s.name;
        EXPECT_EQ(e->Anchor(), s.anchor) << s.name;
    }
    // The caret goes from 4 to 3, between the pair and b, so that backspace meets the second half
    // of the pair first.
    Key(VK_LEFT);
    Key(VK_BACK);
    EXPECT_EQ(e->GetText(), u"ab") << "backspace removes the pair whole";
    // An unpaired surrogate is one step.
    e->SetText(u"x\xD800y", 0);
    Key(VK_LEFT);
    Key(VK_BACK);
    EXPECT_EQ(e->GetText(), u"xy");
}

TEST_F(EditTest, DeletingNotifiesEvenAtTheEdges)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    e->SetFocus();
    e->SetText(u"ab", 0);
    Key(VK_HOME);
    // Taken after SetText and Home, so that only the deletions below are counted.
    int before = host->changed;
    // The argument false deletes backwards, as backspace does. The caret is at 0, so there is
    // nothing to remove.
    EXPECT_EQ(e->DeleteChar(false), 0);
    EXPECT_EQ(host->changed, before + 1) << "backspace at the start still notifies";
    Key(VK_END);
    Key(VK_DELETE);
    EXPECT_EQ(host->changed, before + 2);
    // The caret is at 2, behind the text, so this selects all of "ab" for the cut.
    Key(VK_HOME, {VK_SHIFT});
    Key(VK_DELETE, {VK_SHIFT});
    EXPECT_EQ(e->GetText(), u"");
    EXPECT_EQ(CClientApp::GetClipboardText(), u"ab") << "shift+delete cuts";
}

// The wipe zeroes the characters where they were held, not just the length.
TEST_F(EditTest, WipeTextZeroesWhatWasTyped)
{
    // A subclass can reach the string's storage, which GetText does not promise to show. After the
    // wipe the length is 0, so the old characters can be checked only through a raw pointer.
    struct Peek : CEditCtrl {
        const char16_t* Buffer() const { return m_text.data(); }
    };
    Peek* e = Make<Peek>(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    e->SetFocus();
    const std::u16string secret = u"one-time code 493817";
    Type(secret);
    ASSERT_EQ(e->GetText(), secret);
    // Must be taken before the wipe and compared after it: had the string moved to another buffer,
    // this pointer could no longer be read. Within this test the name hides the fixture's set of
    // held keys.
    const char16_t* held = e->Buffer();
    const int before = host->changed;
    e->WipeText();
    EXPECT_EQ(e->GetText(), u"");
    EXPECT_EQ(host->changed, before + 1);
    ASSERT_EQ(e->Buffer(), held) << "the buffer is kept, so its old bytes can be checked";
    EXPECT_EQ(std::u16string(held, secret.size()), std::u16string(secret.size(), u'\0'));
}

// Every buffer the edit let go of while the text was typed, grown and
// wiped is zero where the text was: the general pool keeps freed pieces in
// its blocks, so a stale copy of the secret would still be found there.
TEST_F(EditTest, NoFreedBufferKeepsTypedText)
{
    if (!ZPoolOperatorNewActive())
        GTEST_SKIP() << "sanitizer build keeps the runtime's operator new";
    struct Peek : CEditCtrl {
        // Gives the size alone, so that the test can check its progress without making a copy of
        // the text that the scan would then find.
        size_t Length() const { return m_text.size(); }
    };
    Peek* e = Make<Peek>(u"<edt visible='1' width='300' height='20' max_text='50' passwd='1'/>");
    e->SetFocus();
    // Long enough to leave the string's inline buffer; the scan skips the
    // first four characters, which a freed piece's free-list link covers.
    // A view of the literal: a string of the test's own would sit in the pool.
    constexpr std::u16string_view secret = u"Zk4#Qw9-Ls2!Vx7@Pm5^";
    // One character at a time makes the string grow through several buffers, and no argument
    // passed to Type ever holds more than one character of the secret.
    for (char16_t c : secret)
        Type(std::u16string(1, c));
    ASSERT_EQ(e->Length(), secret.size());
    // With the caret at 19 of 20, the backward delete takes the 5 from inside the text and the
    // last character has to move down. This covers an edit in the middle as well as growing and
    // wiping.
    e->MoveCaret(CEditCtrl::kCaretLeft);
    e->DeleteChar(false);
    e->WipeText();
    ASSERT_EQ(e->Length(), 0u);
    // Closed before the scan, so that what the edit lets go of on closing is searched too.
    e->Close();

    const std::vector<std::string> found = PoolPiecesHolding(secret);
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(found.empty()) << found.size() << " freed pieces still hold the text, first: " << found.front();
}

TEST_F(EditTest, PasteKeysAndTheirRefusal)
{
    struct Case {
        char const* name;
        int key;
        std::set<int> mods;
        std::int32_t allow;
        // The edit's own switch, apart from the host's answer in allow. The two keys test them in
        // a different order: Ctrl+V asks the host even when the switch is off, while Shift+Insert
        // looks at the switch first and then does not ask.
        int pasteAllowed;
        std::u16string text;
        int notified;
    } cases[] = {
        {"ctrl+v", 'V', {VK_CONTROL}, 1, 1, u"ab[clip]", 1},
        {"shift+insert", VK_INSERT, {VK_SHIFT}, 1, 1, u"ab[clip]", 1},
        {"ctrl+insert does nothing", VK_INSERT, {VK_CONTROL}, 1, 1, u"ab", 0},
        {"handler refuses ctrl+v", 'V', {VK_CONTROL}, 0, 1, u"ab", 1},
        {"handler refuses shift+insert", VK_INSERT, {VK_SHIFT}, 0, 1, u"ab", 1},
        {"paste not allowed: ctrl+v asks but does not paste", 'V', {VK_CONTROL}, 1, 0, u"ab", 1},
        {"paste not allowed: shift+insert does not ask", VK_INSERT, {VK_SHIFT}, 1, 0, u"ab", 0},
        {"v alone is a character", 'V', {}, 1, 1, u"ab", 0},
    };
    for (Case const& c : cases) {
        CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
        e->SetText(u"ab", 0);
        e->SetFocus();
        // Taking the focus selected the whole text, and a paste would replace it. End collapses
        // the selection to position 2, so the clip lands behind "ab".
        Key(VK_END);
        e->SetPasteAllowed(c.pasteAllowed);
        host->allowPaste = c.allow;
        // One Host serves all the cases, so its count is set back before each.
        host->pastes = 0;
        CClientApp::CopyTextToClipboard(u"[clip]");
        Key(c.key, c.mods);
        EXPECT_EQ(e->GetText(), c.text) << c.name;
        EXPECT_EQ(host->pastes, c.notified) << c.name;
        e->Close();
    }
}

TEST_F(EditTest, FocusSelectsAllAndEnterNotifiesBeforeTheDefaultButton)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    e->SetText(u"name", 0);
    EXPECT_FALSE(e->CaretBar().IsShown());
    e->SetFocus();
    EXPECT_EQ(e->Anchor(), 0);
    EXPECT_EQ(e->Caret(), 4);
    EXPECT_TRUE(e->CaretBar().IsShown());
    // The blinking bar shows and hides through its layer's alpha: above 0 is visible, and 0 or
    // less is hidden, as checked after the focus is lost.
    EXPECT_GT(e->CaretBar().Layer()->GetAlphaVec()->GetX(), 0) << "the bar starts in its shown half";
    Type(u"z");
    // The focus had selected "name" from 0 to 4, so the typed letter replaces it.
    EXPECT_EQ(e->GetText(), u"z");
    Key(VK_RETURN);
    EXPECT_EQ(host->enters, 1);
    host->SetFocus();
    EXPECT_FALSE(e->CaretBar().IsShown()) << "losing the focus hides the caret";
    EXPECT_LE(e->CaretBar().Layer()->GetAlphaVec()->GetX(), 0);
    Type(u"q");
    EXPECT_EQ(e->GetText(), u"z") << "characters reach only the focused edit";
}

// An edit that took the focus while it could not take input (a popup still
// fading in, a reply awaited) gets the input method at its first character,
// even when the input method still serves an edit that lost the focus
// without being told (one made inactive).
TEST_F(EditTest, TheFocusedEditTakesTheInputMethodFromOneThatLostTheFocusSilently)
{
    CEditCtrl* a = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    CEditCtrl* b = Make(u"<edt visible='1' y='40' width='300' height='20' max_text='50'/>");
    a->SetFocus();
    Type(u"a");
    // Making the edit inactive takes the focus away without telling it, so the input method may
    // still point at this edit.
    a->SetActive(0);
    ASSERT_EQ(pm->GetFocus(), nullptr);
    b->Enable(0);
    // The order matters: b takes the focus while disabled and is enabled afterwards without a new
    // focus change, which leaves its first character as the moment to claim the input method.
    b->SetFocus();
    b->Enable(1);
    Type(u"b");
    EXPECT_EQ(a->GetText(), u"a") << "no character reaches an edit without the focus";
    EXPECT_EQ(b->GetText(), u"b");
}

TEST_F(EditTest, ReadOnlyRefusesEditingAndHidingMakesReadOnlyUntilShown)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50' read_only='1'/>");
    e->SetFocus();
    Type(u"x");
    EXPECT_EQ(e->GetText(), u"");
    EXPECT_FALSE(e->CaretBar().IsShown());
    e->Show(0, 1);
    e->Show(1, 1);
    // Read-only has two sources, the layout and being hidden, and showing lifts only the second.
    // Here e stays read-only after a hide and a show, while f below becomes editable again.
    EXPECT_TRUE(e->IsReadOnly()) << "showing does not undo the layout's read-only";
    CEditCtrl* f = Make(u"<edt visible='1' width='300' height='20' max_text='50'/>");
    f->Show(0, 1);
    EXPECT_TRUE(f->IsReadOnly());
    f->Show(1, 1);
    EXPECT_FALSE(f->IsReadOnly());
}

TEST_F(EditTest, MouseHitsCharactersAndDoubleClickSelectsAWord)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='50' valign='t'/>");
    e->SetText(u"one two", 0);
    // w4 has only to fall inside "two": the double click at w4 + 2 must select characters 4 to 7.
    int w3 = Width(u"one"), w4 = Width(u"one ") + e->Font(0)->SpaceAdvance();
    struct Case {
        char const* name;
        int x;
        // The caret goes to the nearest gap between characters: past the middle of the first o
        // gives 1, not 0. A point beyond the text gives its length, 7.
        int caret;
    } cases[] = {
        {"left of everything", 0, 0},
        {"just past the middle of o", Width(u"o") / 2 + 1, 1},
        {"end of one", w3, 3},
        {"past the end", 299, 7},
    };
    for (Case const& c : cases)
        EXPECT_EQ(e->HitTest(c.x, 5), c.caret) << c.name;
    SInputEvent dbl;
    dbl.type = IE_LBUTTONDBLCLK;
    dbl.x = w4 + 2;
    dbl.y = 5;
    e->OnLButtonDblClk(dbl);
    EXPECT_EQ(e->Anchor(), 4);
    EXPECT_EQ(e->Caret(), 7);
}

TEST_F(EditTest, MultiLineLimitsLinesAndCutsTheLastOne)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='40' height='40' max_text='200' max_line='2' line_height='16'/>");
    e->SetFocus();
    Type(u"abcdefghijklmnopqrstuvwxyz");
    std::u16string kept = e->GetText();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 26u) << "two lines of 40 pixels hold less than the alphabet";
    EXPECT_LT(e->MeasureTo(kept) / 40, 2);
    EXPECT_TRUE(e->Overflows(kept + u"m"));
    // Up from the second line lands on the first.
    Key(VK_END);
    int caret = e->Caret();
    Key(VK_UP);
    EXPECT_LT(e->Caret(), caret);
    Key(VK_DOWN);
    EXPECT_GT(e->Caret(), e->Anchor() - 1);
}

TEST_F(EditTest, ChatLineRefusesWideTextAndLineFeedsWhole)
{
    CChatEditCtrl* e = Make<CChatEditCtrl>(u"<edt visible='1' width='200' height='20' max_text='100'/>");
    e->SetFocus();
    Type(u"hi");
    CClientApp::CopyTextToClipboard(u"one\ntwo");
    Key('V', {VK_CONTROL});
    EXPECT_EQ(e->GetText(), u"hi") << "a paste with a line feed is refused whole";
    std::u16string wide(60, u'W');
    // Makes sure that the width is what refuses the text: "hi" and 60 letters are 62 bytes, well
    // under the limit of 100.
    ASSERT_GT(Width(u"hi" + wide), 200 - CChatEditCtrl::kLineMargin);
    e->CommitText(wide);
    EXPECT_EQ(e->GetText(), u"hi");
    // A refusal leaves the edit usable: a short text still goes in behind "hi".
    e->CommitText(u"!");
    EXPECT_EQ(e->GetText(), u"hi!");
}

TEST_F(EditTest, CompositionsReplaceEachOtherAndACaretMoveKeepsTheirText)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='300' height='20' max_text='6'/>");
    e->SetFocus();
    Type(u"ab");
    e->SetComposition(u"ㄱ");
    e->SetComposition(u"가");
    EXPECT_EQ(e->GetText(), u"ab가") << "a composition replaces the one before";
    // The caret stays at 2, where the composition starts, and not behind the composed character.
    EXPECT_EQ(e->Caret(), 2);
    EXPECT_EQ(e->CompositionLength(), 1);
    // Committing replaces the composition with the final text.
    e->CommitText(u"가");
    EXPECT_EQ(e->GetText(), u"ab가");
    EXPECT_EQ(e->CompositionLength(), 0);
    e->SetComposition(u"나");
    // In code page 949, ab takes 2 bytes and the two syllables 2 each, which fills the limit
    // exactly.
    EXPECT_EQ(e->GetText(), u"ab가나") << "6 of 6 bytes";
    e->SetComposition(u"나다");
    // The first character alone brings the text to 6 bytes and passes, so the whole composition
    // goes in and the text stands at 8 bytes, over the limit.
    EXPECT_EQ(e->GetText(), u"ab가나다") << "a composition is tested by its first character only";
    Key(VK_HOME);
    EXPECT_EQ(e->CompositionLength(), 0) << "the caret left: the composition is plain text";
    EXPECT_EQ(e->Caret(), 0);
    e->SetComposition(u"x");
    EXPECT_EQ(e->GetText(), u"ab가나다") << "over the limit: dropped";
}

TEST_F(EditTest, ChatLineKeepsThirtyThreePixelsFree)
{
    std::u16string text = u"hello there";
    int w = Width(text);
    struct Case {
        char const* name;
        // With w + 33 the room is exactly w and the text fits; with w + 32 it is w - 1 and the
        // whole text is refused, not cut. At 11 bytes the text is far from its byte limit, so the
        // width decides.
        int width;
        std::u16string kept;
    } cases[] = {
        {"exactly 33 pixels left", w + 33, text},
        {"one pixel short", w + 32, u""},
    };
    for (Case const& c : cases) {
        auto* e = Make<CChatEditCtrl>(u"<edt visible='1' width='" + DecimalText(c.width) +
                                      u"' height='20' max_text='100'/>");
        e->CommitText(text);
        EXPECT_EQ(e->GetText(), c.kept) << c.name;
        e->Close();
    }
}

TEST_F(EditTest, SelectionIsDrawnInItsBoxColour)
{
    CEditCtrl* e = Make(u"<edt visible='1' width='100' height='20' max_text='20' valign='t'/>");
    // Spaces draw no glyph pixels, so a sampled pixel shows the selection box or nothing.
    e->SetText(u"    ", 0);
    COBGraphCanvas* c = e->GetLayer()->GetCanvas();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CanvasPixel(c, 3, 5) >> 24, 0u) << "unselected: nothing under the text";
    e->SetFocus();
    // Fetched again because the redraw for the selection may have given the layer another canvas.
    c = e->GetLayer()->GetCanvas();
    std::uint32_t p = CanvasPixel(c, 3, 5);
    // The box colour 0xff00007f (allowing the canvas's colour depth).
    EXPECT_EQ(p >> 24, 0xffu);
    // The shift binds tighter than the mask, so this takes bits 8 to 23, the green and red
    // channels, which must both be 0.
    EXPECT_EQ(p >> 8 & 0xffff, 0u);
    // With five bits for blue, 0x7f comes back as about 0x7b, which the tolerance of 8 lets
    // through.
    EXPECT_NEAR(static_cast<int>(p & 0xff), 0x7f, 8);
    // The text is aligned to the top and the font is 12 high, so row 14 lies below the box.
    EXPECT_EQ(CanvasPixel(c, 3, 12 + 2) >> 24, 0u) << "the box is one font height tall";
}
