#pragma once
// The input-method calls of the game window, after IMM32: one system input
// method per process whose composition, clause marks, candidates, reading,
// open status and conversion mode the client reads through input contexts.
// Two sources fill it: SDL's text-editing events (platform/window/input.cpp,
// composition and commits only) and the scripted source that tests drive,
// which supplies everything else too.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

using HIMC = std::int32_t; // 0: no context
using HKL = std::uint32_t;

constexpr UINT WM_INPUTLANGCHANGE = 0x0051;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_IME_SETCONTEXT = 0x0281;
constexpr UINT WM_IME_NOTIFY = 0x0282;

constexpr DWORD GCS_COMPSTR = 0x0008, GCS_COMPATTR = 0x0010, GCS_COMPCLAUSE = 0x0020, GCS_CURSORPOS = 0x0080,
                GCS_RESULTSTR = 0x0800;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015, NI_SETCANDIDATE_PAGESTART = 0x0016, CPS_CANCEL = 0x0004;
constexpr DWORD IGP_PROPERTY = 0x0004, IME_PROP_AT_CARET = 0x00010000, IME_PROP_SPECIAL_UI = 0x00020000;
constexpr DWORD IME_CMODE_NATIVE = 0x0001, IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IMN_CHANGECANDIDATE = 3, IMN_CLOSECANDIDATE = 4, IMN_OPENCANDIDATE = 5,
                IMN_SETCONVERSIONMODE = 6, IMN_SETOPENSTATUS = 8, IMN_PRIVATE = 14;
constexpr DWORD CFS_DEFAULT = 0, CFS_POINT = 2, CFS_CANDIDATEPOS = 0x40;

struct IMEPOINT {
    LONG x, y;
};
struct COMPOSITIONFORM {
    DWORD dwStyle;
    IMEPOINT ptCurrentPos;
};
struct CANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    IMEPOINT ptCurrentPos;
};
// The head of a candidate list; dwCount offsets follow, each the byte
// offset of a zero-terminated UTF-16 string from the list's start.
struct CANDIDATELIST {
    DWORD dwSize, dwStyle, dwCount, dwSelection, dwPageStart, dwPageSize;
};

HIMC ImmCreateContext();
BOOL ImmDestroyContext(HIMC context);
// Makes context the window's; answers the one it replaced.
HIMC ImmAssociateContext(HWND window, HIMC context);
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// Bytes of the item (index GCS_*) when bytes is 0, else the bytes copied
// (at most `bytes`); the cursor position as the answer for GCS_CURSORPOS;
// negative for an unknown context. Reading GCS_RESULTSTR takes the oldest
// commit not yet read.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* out, DWORD bytes);
// The candidate list in the layout above: its size when bytes is 0, else
// the bytes copied when they fit; 0 without a list.
DWORD ImmGetCandidateListW(HIMC context, DWORD index, void* out, DWORD bytes);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM const* form);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM const* form);
DWORD ImmGetProperty(HKL layout, DWORD index);
BOOL ImmIsIME(HKL layout);
HKL GetKeyboardLayout(DWORD thread);
// The input method's reading (the export GetReadingString of Chinese input
// methods): its length, the text copied when out has room for it.
UINT ImmGetReadingString(HIMC context, char16_t* out, UINT room, BOOL* vertical);

namespace platform {

// The keyboard layout of the process (the client sets it from its nation).
void ImeSetKeyboardLayout(HKL layout);
// An edit takes typing: SDL's text input runs (and the system input method
// with it) while on; off also drops a pending composition.
void ImeEnableTextInput(bool on);
// Where the system input method may place its own candidate window, in
// the 1024 x 768 client space.
void ImeSetCaretRect(int x, int y, int width, int height);

// SDL's composition events: the composition with its cursor (UTF-16
// units), or a commit. They answer the window messages to post.
struct SImeMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<SImeMessage> ImeFromEditing(std::u16string_view text, int cursor);
std::vector<SImeMessage> ImeFromCommit(std::u16string_view text);
// An editing event as SDL gives it: UTF-8 with the cursor in code points.
std::vector<SImeMessage> ImeFromSdlEditing(char const* utf8, int start);
// One batch of SDL's events in the order the input method meant them. An
// engine that ends its composition on a key (Hangul on a space) answers
// the key at once, and SDL turns it into text before it reads the engine's
// commit of the same key; typed text that arrives while a composition is
// open moves behind the batch's event that ends the composition, so the
// edit gets the commit first. Without such an event it stays where it is.
void ImeOrderTextEvents(SDL_Event* events, size_t count);

// The scripted source.
struct SImeScript {
    std::u16string composition;
    std::vector<std::uint8_t> attributes;
    std::vector<std::uint32_t> clauses;
    int cursor = -1;
    std::u16string reading;
    bool readingVertical = false;
    // A raw candidate list (the layout of CANDIDATELIST); empty for none.
    std::vector<std::uint8_t> candidates;
    int open = 0;
    DWORD conversion = 0, sentence = 0;
    DWORD property = 0;
};
void ImeScriptSet(SImeScript const& script);
void ImeScriptCommit(std::u16string_view text);
SImeScript ImeScriptState();
std::vector<std::uint8_t> MakeCandidateList(std::vector<std::u16string> const& rows, DWORD selection, DWORD pageStart,
                                            DWORD pageSize);
// What the client asked of the input method, for tests.
struct SImeRecord {
    int cancels = 0;
    int contextsCreated = 0;
    int contextsDestroyed = 0;
    DWORD lastPageStart = 0xFFFFFFFFu;
    bool textInput = false;
    int caretX = 0, caretY = 0;
};
SImeRecord ImeRecord();
// Back to no composition, no commits, layout English, records cleared.
void ImeResetForTesting();

} // namespace platform
