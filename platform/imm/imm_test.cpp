// SDL's text-editing and text-input events as input-method messages, and
// the contexts and candidate lists behind the IMM-shaped calls.
#include "platform/imm/imm.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The call also moves the process-wide composition on, so tests use it for that effect even when
// they drop the messages.
std::vector<SInputMessage> Translate(SDL_Event const& e)
{
    SInputMessage out[16];
    int n = TranslateInputEvent(&e, out, 16);
    return std::vector<SInputMessage>(out, out + n);
}

// start counts code points, as SDL does, not bytes or UTF-16 units. Text beyond 31 bytes is cut,
// which is room for ten Hangul syllables of three bytes.
SDL_Event Editing(char const* utf8, int start)
{
    SDL_Event e {};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    e.edit.start = start;
    e.edit.length = 0;
    return e;
}

SDL_Event Input(char const* utf8)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// Asks for the size in bytes first, then copies, halving both counts to get UTF-16 units. With
// nothing to read, n is 0 and the second call is just another size query, so the string stays
// empty. For GCS_RESULTSTR the copy takes the commit, so a second Read gives the next one. The
// context must be live, since a negative answer is not handled.
std::u16string Read(HIMC c, DWORD index)
{
    LONG n = ImmGetCompositionStringW(c, index, nullptr, 0);
    std::u16string s(n / 2, u'\0');
    s.resize(ImmGetCompositionStringW(c, index, s.data(), n) / 2);
    return s;
}

// Composition, commits and records belong to the process, not to a context, so each test resets
// them on both sides and cannot pass its state to the next.
class Imm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the context is made, so the records start from zero and count this context.
        platform::ImeResetForTesting();
        context = ImmCreateContext();
        ImmAssociateContext(nullptr, context);
    }
    void TearDown() override
    {
        ImmDestroyContext(context);
        platform::ImeResetForTesting();
    }
    HIMC context = 0;
};

TEST_F(Imm, EditingEventsBecomeACompositionWithItsCursorInUtf16Units)
{
    // "𝄞한": a surrogate pair before the cursor that SDL counts as one.
    auto m = Translate(Editing("\xF0\x9D\x84\x9E\xED\x95\x9C", 1));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(m[1].message, WM_IME_COMPOSITION);
    // Masked, because the message may carry further GCS flags beside the two that matter here.
    EXPECT_EQ(static_cast<DWORD>(m[1].lParam) & (GCS_COMPSTR | GCS_CURSORPOS), GCS_COMPSTR | GCS_CURSORPOS);
    EXPECT_EQ(Read(context, GCS_COMPSTR), u"\U0001D11E\uD55C");
    // The cursor stood after one code point, which takes two UTF-16 units, so 1 becomes 2 of the 3
    // units.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 2);
    // The next step of the same composition starts nothing new.
    m = Translate(Editing("\xED\x95\x9C", 1));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_IME_COMPOSITION);
    // An emptied composition ends it.
    m = Translate(Editing("", 0));
    ASSERT_EQ(m.size(), 2u);
    // No flags are set, as there is neither text nor a result to fetch; the message only tells the
    // edit to clear its composition.
    EXPECT_EQ(m[0].lParam, 0);
    EXPECT_EQ(m[1].message, WM_IME_ENDCOMPOSITION);
    EXPECT_TRUE(Read(context, GCS_COMPSTR).empty());
}

// ASCII text arrives as one WM_CHAR per character. One character outside ASCII is enough to send
// the whole text as a result, so the "mixed" case delivers its a inside the result and not as a
// WM_CHAR.
TEST_F(Imm, CommitsOfOtherScriptsArriveAsResultsAndAsciiAsCharacters)
{
    struct Case {
        char const* name;
        char const* utf8;
        std::vector<UINT> messages;
        std::u16string result;
    } cases[] = {
        {"ascii", "ab", {WM_CHAR, WM_CHAR}, u""},
        {"hangul", "\xED\x95\x9C", {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}, u"\uD55C"},
        {"thai", "\xE0\xB8\x81", {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}, u"\u0E01"},
        {"mixed", "a\xE4\xB8\xAD", {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}, u"a\u4E2D"},
    };
    for (Case const& c : cases) {
        auto m = Translate(Input(c.utf8));
        ASSERT_EQ(m.size(), c.messages.size()) << c.name;
        for (size_t i = 0; i < m.size(); ++i)
            EXPECT_EQ(m[i].message, c.messages[i]) << c.name << " " << i;
        // An empty result marks the case that arrives as characters, where there is no commit to
        // read.
        if (c.result.empty()) {
            EXPECT_EQ(m[0].wParam, WPARAM('a')) << c.name;
            continue;
        }
        EXPECT_EQ(static_cast<DWORD>(m[1].lParam), GCS_RESULTSTR) << c.name;
        // This read also removes the commit. Left in place, it would be the oldest one and the
        // next case would read it instead of its own.
        EXPECT_EQ(Read(context, GCS_RESULTSTR), c.result) << c.name;
    }
}

// The cancel has to close the composition as well as empty it: only then does the same keystroke
// answer with a start message again.
TEST_F(Imm, CancelDropsTheCompositionAndDestroyedContextsAnswerNothing)
{
    Translate(Editing("\xE3\x84\xB1", 1));
    EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    EXPECT_TRUE(Read(context, GCS_COMPSTR).empty());
    EXPECT_EQ(platform::ImeRecord().cancels, 1);
    // The next keystroke starts a new composition.
    auto m = Translate(Editing("\xE3\x84\xB1", 1));
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0].message, WM_IME_STARTCOMPOSITION);

    // A handle that was destroyed counts as unknown, and each call reports that in its own way: a
    // negative length, a size of 0, or false.
    HIMC other = ImmCreateContext();
    ImmDestroyContext(other);
    EXPECT_LT(ImmGetCompositionStringW(other, GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_EQ(ImmGetCandidateListW(other, 0, nullptr, 0), 0u);
    EXPECT_FALSE(ImmNotifyIME(other, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
}

TEST_F(Imm, CandidateListsKeepTheirLayoutAndRefuseShortBuffers)
{
    platform::SImeScript s;
    s.candidates = platform::MakeCandidateList({u"\u4E00", u"\u4E8C"}, 1, 0, 9);
    platform::ImeScriptSet(s);
    DWORD n = ImmGetCandidateListW(context, 0, nullptr, 0);
    ASSERT_EQ(n, s.candidates.size());
    std::vector<std::uint8_t> b(n);
    // One byte too few copies nothing and answers 0; the list is not cut to fit.
    EXPECT_EQ(ImmGetCandidateListW(context, 0, b.data(), n - 1), 0u);
    ASSERT_EQ(ImmGetCandidateListW(context, 0, b.data(), n), n);
    CANDIDATELIST h;
    // Copied out instead of cast, as the bytes are a plain buffer and not a CANDIDATELIST object.
    std::memcpy(&h, b.data(), sizeof h);
    EXPECT_EQ(h.dwSize, n);
    EXPECT_EQ(h.dwCount, 2u);
    EXPECT_EQ(h.dwSelection, 1u);
    DWORD second = 0;
    // The head is six DWORDs, 24 bytes, and the first row's offset takes 4 more, so the second
    // row's offset is read at byte 28.
    std::memcpy(&second, b.data() + sizeof h + 4, 4);
    // UTF-16 units lie low byte first: 0x8C and 0x4E give 0x4E8C.
    EXPECT_EQ(b[second] | (b[second + 1] << 8), 0x4E8C);
    // The page start goes into the stored list and shows in the next read. The value comes back as
    // given, although 7 lies past the two rows.
    ImmNotifyIME(context, NI_SETCANDIDATE_PAGESTART, 0, 7);
    ImmGetCandidateListW(context, 0, b.data(), n);
    std::memcpy(&h, b.data(), sizeof h);
    EXPECT_EQ(h.dwPageStart, 7u);
}

// An engine that commits on a key: SDL turns the key into text before it
// reads the commit; the batch puts typed text behind the end of the
// composition it arrived in, and nothing else moves.
TEST_F(Imm, TypedTextMovesBehindTheEndOfItsComposition)
{
    // Events written as E:<editing>, I:<input>.
    auto make = [](std::string const& spec) {
        // The first two characters are the kind and the colon; the rest is the event's text as
        // UTF-8.
        SDL_Event e = spec[0] == 'E' ? Editing(spec.c_str() + 2, 0) : Input(spec.c_str() + 2);
        return e;
    };
    // Turns an event back into the notation of make, so a failed case prints readable rows.
    auto name = [](SDL_Event const& e) {
        return std::string(e.type == SDL_TEXTEDITING ? "E:" : "I:") +
               (e.type == SDL_TEXTEDITING ? e.edit.text : e.text.text);
    };
    // In the first case the space was typed while 한 was open, so it moves behind the commit and
    // the emptied event after it. The commit itself stays where it is. Several typed texts move
    // together and keep their order, and text outside a composition does not move.
    struct Case {
        char const* name;
        std::vector<std::string> in, out;
    } cases[] = {
        {"space ends the syllable", {"E:한", "I: ", "I:한", "E:"}, {"E:한", "I:한", "E:", "I: "}},
        {"an emptied composition ends it", {"E:한", "I: ", "E:"}, {"E:한", "E:", "I: "}},
        {"emptied, then committed", {"E:한", "I: ", "E:", "I:한"}, {"E:한", "E:", "I:한", "I: "}},
        {"two keys keep their order", {"E:한", "I: ", "I:a", "E:"}, {"E:한", "E:", "I: ", "I:a"}},
        {"no end in the batch", {"E:한", "I: "}, {"E:한", "I: "}},
        {"text before any composition", {"I:a", "E:ㄱ", "E:"}, {"I:a", "E:ㄱ", "E:"}},
        {"text after the end", {"E:ㄱ", "E:", "I:a"}, {"E:ㄱ", "E:", "I:a"}},
    };
    for (Case const& c : cases) {
        std::vector<SDL_Event> batch;
        for (auto const& spec : c.in)
            batch.push_back(make(spec));
        platform::ImeOrderTextEvents(batch.data(), batch.size());
        std::vector<std::string> got;
        for (auto const& e : batch)
            got.push_back(name(e));
        EXPECT_EQ(got, c.out) << c.name;
    }
}

namespace {
// The window procedure is a plain function and cannot capture, so it hands its messages to the
// test through this list.
std::vector<MSG> g_messages;
LRESULT Collect(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Start, end and composition have consecutive values, 0x010D to 0x010F, so one range covers
    // all three.
    if (m == WM_CHAR || (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_COMPOSITION))
        g_messages.push_back(MSG {w, m, wp, lp, 0, {}});
    return DefWindowProcW(w, m, wp, lp);
}
} // namespace

// Real SDL events through SDL's queue and the window layer: a commit on a
// space reaches the window before the space, and a composition longer
// than SDL's 32-byte editing event comes whole in the extended event.
TEST_F(Imm, SdlQueueDeliversCommitsInOrderAndLongCompositionsWhole)
{
    HWND w = CreateWindowExW(0, u"ime", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, Collect, nullptr);
    ASSERT_TRUE(IsWindow(w));
    // The window just made is SDL's newest.
    Uint32 id = 0;
    // SDL numbers its windows upwards from 1, so the highest id that still resolves is the newest.
    // 0 stays when none is found.
    for (Uint32 k = 1; k < 256; ++k)
        if (SDL_GetWindowFromID(k))
            id = k;
    ASSERT_NE(id, 0u);
    // Clears the list first, so afterwards it holds only what this round delivered.
    auto pump = [&] {
        g_messages.clear();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    };
    // Takes out what creating the window left in the queue before the events under test go in.
    pump();
    platform::ImeEnableTextInput(true);
    // All four events are queued before the pump runs, so they can be ordered as one batch. Pumped
    // one at a time, the space would find no end of the composition to move behind.
    for (char const* spec : {"E:한", "I: ", "I:한", "E:"}) {
        SDL_Event e = spec[0] == 'E' ? Editing(spec + 2, 1) : Input(spec + 2);
        (spec[0] == 'E' ? e.edit.windowID : e.text.windowID) = id;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    pump();
    std::vector<UINT> got;
    for (auto const& m : g_messages)
        got.push_back(m.message);
    // The space was pushed second but arrives last, after the commit's composition message and the
    // end. Only the first editing event starts a composition.
    EXPECT_EQ(got, (std::vector<UINT> {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                       WM_IME_ENDCOMPOSITION, WM_CHAR}));
    EXPECT_EQ(Read(context, GCS_RESULTSTR), u"한");
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back().wParam, WPARAM(' '));

    // Twenty syllables: 60 bytes, cursor after the last.
    std::string longText;
    for (int k = 0; k < 20; ++k)
        longText += "한";
    SDL_Event e {};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = id;
    // By SDL's rule the receiver of an extended event frees its text, so it gets a copy from SDL's
    // own allocator.
    e.editExt.text = SDL_strdup(longText.c_str());
    e.editExt.start = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    pump();
    EXPECT_EQ(Read(context, GCS_COMPSTR), std::u16string(20, u'한'));
    // Each syllable is one code point and one UTF-16 unit, so the cursor stays 20.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0), 20);
    // SDL sends extended events of its own only with this hint set. The test pushed its event by
    // hand, so the hint needs its own check.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, SDL_FALSE));
    platform::ImeEnableTextInput(false);
    DestroyWindow(w);
}

} // namespace
