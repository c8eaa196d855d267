// One system input method per process behind the IMM32-shaped calls; SDL's
// text input and the scripted source fill it.
#include "platform/imm/imm.h"

#include "platform/base/utf.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// A context holds nothing but its id and the window positions set through it. Composition,
// candidates and conversion mode live once in SState, so all contexts see the same input method;
// the id serves to check that a caller's context exists.
struct SContext {
    HIMC id;
    CANDIDATEFORM candForms[4];
    COMPOSITIONFORM compForm;
};

// The state shared by the IMM calls, the SDL side and the scripted source. Every function takes
// the lock itself, and the mutex is not recursive, so none may call another locking one while
// holding it.
struct SState {
    std::mutex lock;
    platform::SImeScript ime;
    // Commits not yet read: a commit followed at once by the next
    // composition must still reach the edit.
    std::deque<std::u16string> commits;
    std::u16string lastCommit;
    // True between a start message and its end message; it decides whether the next text has to
    // open a composition first.
    bool composing = false;
    // The top four bits are 0, so ImmIsIME answers false for this default.
    HKL layout = 0x04090409u;
    std::vector<SContext> contexts;
    // There is one association for the whole process, since the window arguments are ignored; 0
    // means none.
    HIMC windowContext = 0;
    // Starts at 1 so that 0 is never a context's id.
    HIMC nextId = 1;
    platform::SImeRecord record;
};

SState& State()
{
    // Never destroyed: the client's input-method manager lets go of its
    // contexts from its own exit handler, which may run after ours.
    static SState* s = new SState();
    return *s;
}

// The caller must hold the lock. The pointer is valid until a context is added or removed, as
// either can move the vector's elements.
SContext* FindLocked(SState& s, HIMC id)
{
    for (auto& c : s.contexts)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Sizes are in bytes. Without a buffer it returns the size needed, otherwise the number copied,
// cut to the room: 6 bytes into a room of 4 copies and returns 4.
LONG CopyOut(void const* data, size_t size, void* out, DWORD bytes)
{
    if (bytes == 0 || !out)
        return static_cast<LONG>(size);
    size_t n = std::min<size_t>(size, bytes);
    if (n)
        std::memcpy(out, data, n);
    return static_cast<LONG>(n);
}

// Without SDL's video part, as when only the scripted source runs, the callers skip their SDL
// calls and just keep the state.
bool SdlVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

HIMC ImmCreateContext()
{
    SState& s = State();
    std::lock_guard g(s.lock);
    SContext c {};
    c.id = s.nextId++;
    s.contexts.push_back(c);
    ++s.record.contextsCreated;
    return c.id;
}

BOOL ImmDestroyContext(HIMC context)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    auto it = std::find_if(s.contexts.begin(), s.contexts.end(), [&](SContext const& c) { return c.id == context; });
    if (it == s.contexts.end())
        return 0;
    s.contexts.erase(it);
    // A destroyed context must not stay associated, or ImmGetContext would hand out a dead id.
    if (s.windowContext == context)
        s.windowContext = 0;
    ++s.record.contextsDestroyed;
    // The composition lived in that context.
    s.ime.composition.clear();
    s.ime.attributes.clear();
    s.ime.clauses.clear();
    s.ime.cursor = -1;
    return 1;
}

HIMC ImmAssociateContext(HWND, HIMC context)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    HIMC old = s.windowContext;
    // Zero or an unknown id removes the association.
    s.windowContext = FindLocked(s, context) ? context : 0;
    return old;
}

HIMC ImmGetContext(HWND)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return s.windowContext;
}

// ImmGetContext counts no references, so there is nothing to give back.
BOOL ImmReleaseContext(HWND, HIMC)
{
    return 1;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* out, DWORD bytes)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    if (!FindLocked(s, context))
        return -1;
    switch (index) {
    // Lengths are in bytes, so UTF-16 units count double and clause entries four times. The cursor
    // is returned as a plain value instead, in UTF-16 units.
    case GCS_COMPSTR: return CopyOut(s.ime.composition.data(), s.ime.composition.size() * 2, out, bytes);
    case GCS_COMPATTR: return CopyOut(s.ime.attributes.data(), s.ime.attributes.size(), out, bytes);
    case GCS_COMPCLAUSE: return CopyOut(s.ime.clauses.data(), s.ime.clauses.size() * 4, out, bytes);
    case GCS_CURSORPOS: return s.ime.cursor;
    case GCS_RESULTSTR:
        // The size query and the read that follows see the same commit.
        if (bytes == 0 || !out)
            return static_cast<LONG>((s.commits.empty() ? 0 : s.commits.front().size()) * 2);
        if (s.commits.empty())
            return 0;
        // A read with a buffer consumes the commit even if the buffer is too short for all of it,
        // so callers ask for the size first.
        s.lastCommit = std::move(s.commits.front());
        s.commits.pop_front();
        return CopyOut(s.lastCommit.data(), s.lastCommit.size() * 2, out, bytes);
    default: return 0;
    }
}

DWORD ImmGetCandidateListW(HIMC context, DWORD index, void* out, DWORD bytes)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    if (!FindLocked(s, context) || index != 0 || s.ime.candidates.empty())
        return 0;
    if (bytes == 0 || !out)
        return static_cast<DWORD>(s.ime.candidates.size());
    // Unlike CopyOut this copies all or nothing: a shortened list would hold offsets pointing past
    // its end.
    if (bytes < s.ime.candidates.size())
        return 0;
    std::memcpy(out, s.ime.candidates.data(), s.ime.candidates.size());
    return static_cast<DWORD>(s.ime.candidates.size());
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value)
{
    SState& s = State();
    std::unique_lock g(s.lock);
    if (!FindLocked(s, context))
        return 0;
    if (action == NI_COMPOSITIONSTR && index == CPS_CANCEL) {
        ++s.record.cancels;
        s.ime.composition.clear();
        s.ime.attributes.clear();
        s.ime.clauses.clear();
        s.ime.cursor = -1;
        s.composing = false;
        // SDL is called without the lock; if it led back into one of these functions, that one
        // would wait on the mutex forever.
        g.unlock();
        if (SdlVideo())
            SDL_ClearComposition();
        return 1;
    }
    if (action == NI_SETCANDIDATE_PAGESTART) {
        s.record.lastPageStart = value;
        // The page start is patched inside the packed list, so the next ImmGetCandidateListW
        // returns it. A buffer shorter than the header has no such field and is left alone.
        if (s.ime.candidates.size() >= sizeof(CANDIDATELIST))
            std::memcpy(s.ime.candidates.data() + offsetof(CANDIDATELIST, dwPageStart), &value, 4);
        return 1;
    }
    return 0;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return FindLocked(s, context) ? s.ime.open : 0;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    if (!FindLocked(s, context))
        return 0;
    if (conversion)
        *conversion = s.ime.conversion;
    if (sentence)
        *sentence = s.ime.sentence;
    return 1;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    if (!FindLocked(s, context))
        return 0;
    s.ime.conversion = conversion;
    s.ime.sentence = sentence;
    return 1;
}

BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM const* form)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    SContext* c = FindLocked(s, context);
    if (!c || !form)
        return 0;
    c->compForm = *form;
    return 1;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    SContext* c = FindLocked(s, context);
    if (!c || !form || index > 3)
        return 0;
    *form = c->candForms[index];
    // A slot that was never set is all zero, so the index is stamped on the copy.
    form->dwIndex = index;
    return 1;
}

BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM const* form)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    SContext* c = FindLocked(s, context);
    // The form names its own slot, and there are four of them, 0 to 3.
    if (!c || !form || form->dwIndex > 3)
        return 0;
    c->candForms[form->dwIndex] = *form;
    return 1;
}

DWORD ImmGetProperty(HKL, DWORD index)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return index == IGP_PROPERTY ? s.ime.property : 0;
}

BOOL ImmIsIME(HKL layout)
{
    // The top four bits decide: 0xE0010412 masks to 0xE0000000 and counts as an input method.
    return (layout & 0xF0000000u) == 0xE0000000u;
}

HKL GetKeyboardLayout(DWORD)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return s.layout;
}

UINT ImmGetReadingString(HIMC context, char16_t* out, UINT room, BOOL* vertical)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    if (!FindLocked(s, context))
        return 0;
    if (vertical)
        *vertical = s.ime.readingVertical;
    UINT n = static_cast<UINT>(s.ime.reading.size());
    // Copies all or nothing and adds no terminator. With room for 3 and a reading of 4 units
    // nothing is written and 4 is returned, so the caller must compare the result with its room.
    if (out && room >= n)
        std::copy(s.ime.reading.begin(), s.ime.reading.end(), out);
    return n;
}

namespace platform {

void ImeSetKeyboardLayout(HKL layout)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    s.layout = layout;
}

// Switching off drops the composition without producing any messages. The inner block releases the
// lock before SDL is called.
void ImeEnableTextInput(bool on)
{
    {
        SState& s = State();
        std::lock_guard g(s.lock);
        s.record.textInput = on;
        if (!on) {
            s.ime.composition.clear();
            s.composing = false;
        }
    }
    if (!SdlVideo())
        return;
    // A composition longer than SDL's 32-byte event comes whole in one
    // extended event (its text freed by the window layer), not in pieces.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Starting again while running resets the window's input context,
    // which drops keys already under way.
    if (on && !SDL_IsTextInputActive())
        SDL_StartTextInput();
    else if (!on && SDL_IsTextInputActive())
        SDL_StopTextInput();
}

// Takes client coordinates on a 1024 by 768 surface; the record keeps them unscaled.
void ImeSetCaretRect(int x, int y, int width, int height)
{
    {
        SState& s = State();
        std::lock_guard g(s.lock);
        s.record.caretX = x;
        s.record.caretY = y;
    }
    if (!SdlVideo())
        return;
    // Client space to the focused window's pixels.
    SDL_Rect r {x, y, std::max(width, 1), std::max(height, 1)};
    // With no focused window the rectangle goes to SDL unscaled.
    if (SDL_Window* w = SDL_GetKeyboardFocus()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            // In a window 1280 by 960, x 512 becomes 640 and y 384 becomes 480. The width and
            // height are kept at 1 or more, since a 1-pixel caret in a smaller window would round
            // down to 0.
            r.x = x * ww / 1024;
            r.y = y * wh / 768;
            r.w = std::max(1, r.w * ww / 1024);
            r.h = std::max(1, r.h * wh / 768);
        }
    }
    SDL_SetTextInputRect(&r);
}

// Updates the state and returns the messages the caller has to deliver, in order. The state is
// changed first, so a handler that reads the composition finds the new text. An empty text closes
// an open composition and does nothing when none is open.
std::vector<SImeMessage> ImeFromEditing(std::u16string_view text, int cursor)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    std::vector<SImeMessage> out;
    if (text.empty()) {
        if (!s.composing)
            return out;
        s.composing = false;
        s.ime.composition.clear();
        s.ime.attributes.clear();
        s.ime.clauses.clear();
        s.ime.cursor = -1;
        out.push_back({WM_IME_COMPOSITION, 0, 0});
        out.push_back({WM_IME_ENDCOMPOSITION, 0, 0});
        return out;
    }
    if (!s.composing)
        out.push_back({WM_IME_STARTCOMPOSITION, 0, 0});
    s.composing = true;
    s.ime.composition.assign(text);
    // SDL gives no clauses: the whole composition is one input clause.
    s.ime.attributes.assign(text.size(), 0);
    s.ime.clauses.clear();
    // A cursor of 9 in a text of 3 units becomes 3, so readers never get a position outside the
    // text.
    s.ime.cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
    out.push_back({WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS)});
    return out;
}

namespace {

template <class Text>
bool PrintableAscii(Text const& text)
{
    // Control characters and every byte or unit outside ASCII fail the test, with char signed or
    // unsigned. An empty text passes.
    return std::all_of(std::begin(text), std::end(text), [](auto c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

std::vector<SImeMessage> ImeFromSdlEditing(char const* utf8, int start)
{
    // SDL counts the cursor in code points; the edit in UTF-16 units.
    std::string_view text(utf8);
    size_t head = 0;
    // Moves head over one whole code point per round. One emoji is 4 bytes of UTF-8 and two UTF-16
    // units, so a start of 1 behind it gives a cursor of 2. A start past the end stops at the end.
    for (int k = 0; k < start && head < text.size(); ++k) {
        ++head;
        // Bytes of the form 10xxxxxx continue the code point before them.
        while (head < text.size() && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80)
            ++head;
    }
    return ImeFromEditing(Utf8ToUtf16(text), static_cast<int>(Utf8ToUtf16(text.substr(0, head)).size()));
}

// Reorders a batch in place so that plain typed text arriving during a composition comes after the
// end of it. ImeFromCommit then finds no open composition and sends it as characters, instead of
// ending the composition with it. The shared flag is just read; a local copy follows the events.
void ImeOrderTextEvents(SDL_Event* events, size_t count)
{
    bool composing;
    {
        SState& s = State();
        std::lock_guard g(s.lock);
        composing = s.composing;
    }
    // Returns an editing event's text, or null for other events, so an empty composition and a
    // different kind of event stay distinct.
    auto editing = [](SDL_Event const& e) -> char const* {
        if (e.type == SDL_TEXTEDITING)
            return e.edit.text;
        if (e.type == SDL_TEXTEDITING_EXT)
            return e.editExt.text ? e.editExt.text : "";
        return nullptr;
    };
    // Ends the composition: an empty editing event or a commit that is not
    // typed text.
    auto ends = [&](SDL_Event const& e) {
        char const* t = editing(e);
        return t ? *t == 0 : e.type == SDL_TEXTINPUT && !PrintableAscii(std::string_view(e.text.text));
    };
    size_t i = 0;
    while (i < count) {
        SDL_Event const& e = events[i];
        if (char const* t = editing(e)) {
            composing = *t != 0;
        } else if (e.type == SDL_TEXTINPUT) {
            bool typed = PrintableAscii(std::string_view(e.text.text));
            if (typed && composing) {
                size_t j = i + 1;
                // Looks for the first event that ends the composition. If the batch has none, the
                // typed text stays where it is.
                while (j < count && !ends(events[j]))
                    ++j;
                // Engines clear the composition and commit it in either
                // order: the end runs over both.
                while (j < count && j + 1 < count && ends(events[j + 1]))
                    ++j;
                if (j < count) {
                    // Every typed text up to the end goes behind it, in
                    // the order typed.
                    std::stable_partition(events + i, events + j + 1, [](SDL_Event const& x) {
                        // Typed "a", empty editing, commit "가" becomes empty editing, commit "가",
                        // "a".
                        return x.type != SDL_TEXTINPUT || !PrintableAscii(std::string_view(x.text.text));
                    });
                    // Position i is looked at again because it now holds another event. The range
                    // contained its end event, which is never typed text, so one such event now
                    // stands first and the loop moves on.
                    continue;
                }
            }
            if (!typed)
                composing = false;
        }
        ++i;
    }
}

// Plain ASCII with no composition open becomes one WM_CHAR per character, so "ab" gives two. Other
// text, and any text during a composition, is queued as a result string and announced by
// composition messages.
std::vector<SImeMessage> ImeFromCommit(std::u16string_view text)
{
    std::vector<SImeMessage> out;
    if (text.empty())
        return out;
    bool ascii = PrintableAscii(text);
    SState& s = State();
    std::lock_guard g(s.lock);
    if (ascii && !s.composing) {
        for (char16_t c : text)
            out.push_back({WM_CHAR, c, 1});
        return out;
    }
    // Queued before the messages are returned, so the handler of GCS_RESULTSTR finds it.
    s.commits.emplace_back(text);
    // A commit without a composition still gets a start message, so each end message has its
    // start.
    if (!s.composing)
        out.push_back({WM_IME_STARTCOMPOSITION, 0, 0});
    s.composing = false;
    s.ime.composition.clear();
    s.ime.attributes.clear();
    s.ime.clauses.clear();
    s.ime.cursor = -1;
    out.push_back({WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR)});
    out.push_back({WM_IME_ENDCOMPOSITION, 0, 0});
    return out;
}

// Replaces the whole input-method state without producing messages; commits still waiting stay
// queued.
void ImeScriptSet(SImeScript const& script)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    s.ime = script;
    s.composing = !script.composition.empty();
}

void ImeScriptCommit(std::u16string_view text)
{
    SState& s = State();
    std::lock_guard g(s.lock);
    s.commits.emplace_back(text);
}

SImeScript ImeScriptState()
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return s.ime;
}

// Packs the header, one 4-byte offset per row, then the zero-terminated UTF-16 rows. With a header
// of H bytes, rows "ab" and "c" start at H + 8 and H + 14, and the list ends at H + 18.
std::vector<std::uint8_t> MakeCandidateList(std::vector<std::u16string> const& rows, DWORD selection,
                                            DWORD pageStart, DWORD pageSize)
{
    size_t head = sizeof(CANDIDATELIST) + rows.size() * 4;
    std::vector<std::uint8_t> b(head);
    DWORD at = static_cast<DWORD>(head);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Offsets count from the start of the list, not from the end of the header.
        std::memcpy(b.data() + sizeof(CANDIDATELIST) + i * 4, &at, 4);
        for (char16_t c : rows[i]) {
            b.push_back(static_cast<std::uint8_t>(c & 0xFF));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        b.push_back(0);
        b.push_back(0);
        at = static_cast<DWORD>(b.size());
    }
    // Written last, because the total size is known only once every row has been added.
    CANDIDATELIST h {static_cast<DWORD>(b.size()), 1, static_cast<DWORD>(rows.size()), selection, pageStart, pageSize};
    std::memcpy(b.data(), &h, sizeof h);
    return b;
}

SImeRecord ImeRecord()
{
    SState& s = State();
    std::lock_guard g(s.lock);
    return s.record;
}

// Contexts, their association and the id counter are kept, so contexts made before the reset still
// work after it.
void ImeResetForTesting()
{
    SState& s = State();
    std::lock_guard g(s.lock);
    s.ime = SImeScript {};
    s.commits.clear();
    s.composing = false;
    s.layout = 0x04090409u;
    s.record = SImeRecord {};
}

} // namespace platform
