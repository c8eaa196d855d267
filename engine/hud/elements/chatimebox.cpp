// The chat entry line's input-method editing.
#include "engine/hud/elements/chatimebox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/shell/shell.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/debug.h"
#include "platform/window/window.h"

namespace ChatSystem {

namespace {

// Turns input-method messages into chat text and into composition, candidate and reading windows
// that the engine draws. Language changes and the start of a composition arrive through the static
// ImeMessageHook, the rest through HandleWindowMessage; both write g_state, and Render later draws
// from it. The function table behind F() has to be bound by LoadImeLibrary first, which the
// constructor does before its other calls. Losing the focus drops an unfinished composition
// instead of committing it.
ImeState g_state;

// Posting queues the message, so a made-up key-up or language request is handled after the current
// message and not inside it.
void EnginePost(UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageW(SHELL_mainWindow(), message, wParam, lParam);
}

// Filled by position, so the order must follow ImeRegion's fields. The five region functions share
// one type, and a swapped pair would still compile.
ImeRegion g_region{&gIsKoreanOrROA, &gIsChinese, &gIsJapanese, &gIsThai, &gIsVietnamese, &EnginePost};

// Primary language identifiers, to be compared with Primary() and not with a whole layout.
constexpr std::uint32_t kLangChinese = 0x04, kLangEnglish = 0x09, kLangJapanese = 0x11, kLangKorean = 0x12,
                        kLangThai = 0x1e, kLangVietnamese = 0x2a;

// The low word of a layout is its language identifier: ten bits of primary language, then six of
// sublanguage. 0xE0010412 gives 0x12, Korean, whatever its high word holds.
std::uint32_t Primary(HKL layout) { return layout & 0x3ff; }
// The high word is masked off before the shift, so 0xE0010804 gives 2 (Simplified Chinese) and
// 0xE0010404 gives 1 (Traditional).
std::uint32_t SubLanguage(HKL layout) { return (layout & 0xffff) >> 10; }
std::uint16_t Language(HKL layout) { return std::uint16_t(layout & 0xffff); }

ImeFunctions& F() { return IME_functions(); }

// The three-letter names of the layouts' languages the indicator shows the
// first two letters of.
const char* AbbreviatedName(std::uint32_t primary) {
  // The cases are primary languages, so 0x07 covers German layouts of whatever sublanguage. Null
  // tells UpdateLanguageIndicator to keep its "En".
  switch (primary) {
    case 0x07: return "DEU";
    case 0x0a: return "ESP";
    case 0x0c: return "FRA";
    case 0x10: return "ITA";
    case 0x13: return "NLD";
    case 0x15: return "PLK";
    case 0x16: return "PTB";
    case 0x19: return "RUS";
    case 0x1f: return "TRK";
    case 0x21: return "IND";
    default: return nullptr;
  }
}

// The indicator texts, the widest of which sizes the indicator.
const char16_t* const kIndicators[7] = {u"繁", u"简", u"가", u"あ", u"ไท", u"Vi", u"En"};

// Refreshes s.layout on each call, which UpdateImeState relies on, but works out the text and the
// candidate direction only when the layout has changed. Thai, Vietnamese and the languages handled
// at the end leave verticalCandidates as an earlier layout set it.
void UpdateLanguageIndicator() {
  ImeState& s = g_state;
  s.layout = GetKeyboardLayout(0);
  // indicatorLayout starts at 0xffffffff, which is not a real layout, so the first call gets past
  // this check.
  if (s.layout == s.indicatorLayout) return;
  s.indicatorLayout = s.layout;
  const std::uint32_t p = Primary(s.layout);
  if (p == kLangChinese) {
    const std::uint32_t sub = SubLanguage(s.layout);
    if (sub == 1) {
      s.indicator = u"繁";
      s.verticalCandidates = true;
      return;
    }
    if (sub == 2) {
      s.indicator = u"简";
      s.verticalCandidates = s.chineseId[0] == 0;
      return;
    }
    // Other Chinese sublanguages, such as 0x0C04 with sublanguage 3, list vertically and go on to
    // the "En" text below.
    s.verticalCandidates = true;
  } else if (p == kLangKorean) {
    s.indicator = u"가";
    s.verticalCandidates = false;
    return;
  } else if (p == kLangJapanese) {
    s.indicator = u"あ";
    s.verticalCandidates = true;
    return;
  } else if (p == kLangThai) {
    s.indicator = u"ไท";
    return;
  } else if (p == kLangVietnamese) {
    s.indicator = u"Vi";
    return;
  }
  // Both letters are put back first, or a language without a name would keep those of the previous
  // layout.
  s.otherIndicator[0] = u'E';
  s.otherIndicator[1] = u'n';
  if (const char* name = AbbreviatedName(p)) {
    s.otherIndicator[0] = char16_t(name[0]);
    // Only the second letter is lowered: "DEU" gives "De".
    s.otherIndicator[1] = char16_t(name[1] >= 'A' && name[1] <= 'Z' ? name[1] + 32 : name[1]);
  }
  // The pointer leads into g_state's own array, so writing otherIndicator later changes the text
  // shown without setting the pointer again.
  s.indicator = s.otherIndicator;
}

// Zeroing the counts is enough to retire the attribute and clause bytes. The inline range is left
// alone, so text typed inline has to be taken out with RemoveInlineComposition.
void ResetComposition() {
  ImeState& s = g_state;
  s.composition.clear();
  s.compCursor = 0;
  s.attributeCount = 0;
  s.clauseBytes = 0;
  s.firstTargetClause = 0;
}

// No selection on the page for these input methods.
bool NoCandidateSelection() {
  // Uses the layout last recorded by UpdateImeState. Of the Chinese layouts only 0x0804 and 0x0404
  // are listed, so 0x0C04 still shows a selection.
  const HKL l = g_state.layout;
  if (Primary(l) == kLangKorean) return true;
  if (Language(l) == 0x0804 && g_state.chineseId[0] == 0) return true;
  return Language(l) == 0x0404 && g_state.chineseId[0] == 0;
}

}  // namespace

ImeRegion& ChatImeRegion() { return g_region; }
ImeState& ChatImeState() { return g_state; }

// The unload must come first: a fresh state has libraryLoaded false, and UnloadImeLibrary would
// then return without destroying the context or unbinding the table.
void ResetImeStateForTesting() {
  IMEEditBox::UnloadImeLibrary();
  g_state = ImeState();
}

// ---- library and state

void IMEEditBox::LoadImeLibrary(HWND window) {
  // Runs once until the library is unloaded, so a second box shares the first one's binding and
  // context. IME_bind must precede the first use of F().
  ImeState& s = g_state;
  if (s.libraryLoaded) return;
  s.libraryLoaded = true;
  IME_bind();
  s.defaultContext = F().ImmGetContext(window);
  // A window without a context, or no window at all, gets a new one, so that GainFocus has
  // something to associate.
  if (!s.defaultContext) s.defaultContext = ImmCreateContext();
}

// A second call returns at once. Clearing libraryLoaded lets a later LoadImeLibrary bind again.
void IMEEditBox::UnloadImeLibrary() {
  ImeState& s = g_state;
  if (!s.libraryLoaded) return;
  if (s.defaultContext) ImmDestroyContext(s.defaultContext);
  s.defaultContext = 0;
  s.libraryLoaded = false;
  IME_unbind();
}

// Sets s.state: 0 for no context, no input method or a closed one, 1 for native or open, 2 for a
// Chinese input method outside native mode. DrawIndicator only asks whether it is zero.
void IMEEditBox::UpdateImeState() {
  ImeState& s = g_state;
  // Must run first, since the checks below read the layout it stores.
  UpdateLanguageIndicator();
  const bool isIme = F().ImmIsIME(s.layout) != 0;
  s.chineseIme = Primary(s.layout) == kLangChinese && isIme;
  const HIMC c = F().ImmGetContext(nullptr);
  if (!c) {
    s.state = 0;
    return;
  }
  if (s.chineseIme) {
    DWORD conversion = 0, sentence = 0;
    F().ImmGetConversionStatus(c, &conversion, &sentence);
    s.state = (conversion & IME_CMODE_NATIVE) ? 1 : 2;
    // Simplified Chinese counts as native whatever the conversion mode says.
    if (s.indicator[0] == u'简') s.state = 1;
  } else if (isIme) {
    s.state = F().ImmGetOpenStatus(c) ? 1 : 0;
  } else {
    s.state = 0;
  }
  F().ImmReleaseContext(nullptr, c);
}

// ---- the box

IMEEditBox::IMEEditBox(IChatInterface* owner) : EditBox(owner), chat_(owner) {
  // The library is loaded before the next line, which already calls through the bound table.
  LoadImeLibrary(owner ? owner->GameWindow() : nullptr);
  // A thread identifier of -1 applies to all threads of the process.
  F().ImmDisableTextFrameService(DWORD(-1));
  g_state.supported = true;
  // The layout the process starts with counts as the first change of
  // input language.
  UpdateImeState();
  // Set here because the WM_INPUTLANGCHANGE branch touches the flag only when the primary language
  // differs from the recorded one. With Korean recorded at the start, that would not happen.
  g_state.koreanInline = Primary(g_state.layout) == kLangKorean;
}

// The library and g_state outlive the box, and the next box finds the library loaded.
IMEEditBox::~IMEEditBox() = default;

HWND IMEEditBox::Target() const { return chat_ ? chat_->GameWindow() : nullptr; }

// Returns true when the message is dealt with. For a language request true means refused, and
// RequestInputLanguage then leaves the layout alone.
bool IMEEditBox::ImeMessageHook(UINT message, WPARAM, LPARAM lParam) {
  ImeState& s = g_state;
  if (!s.supported) return false;
  if (message == WM_INPUTLANGCHANGEREQUEST) {
    const HKL wanted = HKL(lParam);
    const std::uint32_t p = Primary(wanted);
    const ImeRegion& r = g_region;
    // English passes in every region, the others only where their region function returns nonzero.
    // German, 0x0407, matches none and is refused.
    const bool allowed = p == kLangEnglish || (p == kLangKorean && r.koreanOrRoa()) ||
                         (p == kLangChinese && r.chinese()) || (p == kLangJapanese && r.japanese()) ||
                         (p == kLangThai && r.thai()) || (p == kLangVietnamese && r.vietnamese());
    if (allowed) return false;
    HKL replacement = 0x0409;
    // From English the replacement is the region's own language, the first match winning; from
    // another language it is English. A refused request in a Korean region thus yields 0x0412 from
    // English and 0x0409 from Korean.
    if (Primary(GetKeyboardLayout(0)) == kLangEnglish) {
      if (r.koreanOrRoa()) replacement = 0x0412;
      else if (r.chinese()) replacement = 0x0804;
      else if (r.japanese()) replacement = 0x0411;
    }
    // The replacement comes back as a new request. It passes the check above, being English or the
    // language of a region just found to be on, so the requests do not go round in a loop.
    r.post(WM_INPUTLANGCHANGEREQUEST, 0, LPARAM(replacement));
    return true;
  }
  if (message == WM_INPUTLANGCHANGE) {
    // Kept before UpdateImeState overwrites s.layout, or no change could be seen.
    const std::uint32_t before = Primary(s.layout);
    UpdateImeState();
    if (Primary(s.layout) != before) s.koreanInline = Primary(s.layout) == kLangKorean;
    if (const HIMC c = F().ImmGetContext(nullptr)) {
      // Hides the input method's own reading window, since DrawCandidates draws the reading.
      F().ShowReadingWindow(c, 0);
      F().ImmReleaseContext(nullptr, c);
    }
    return true;
  }
  if (message == WM_IME_STARTCOMPOSITION) {
    ResetComposition();
    s.composing = true;
    return true;
  }
  return false;
}

// Takes the inline composition out of the text except its first keep characters, and puts the
// caret where it began, so the next version is typed at the same spot. With nothing inline it does
// nothing, which lets callers use it freely.
void IMEEditBox::RemoveInlineComposition(std::int32_t keep) {
  ImeState& s = g_state;
  if (s.inlineLength <= 0) return;
  // The clamp keeps the removed length from going negative when a result is longer than the inline
  // text.
  keep = std::clamp(keep, 0, s.inlineLength);
  text_.Remove(s.inlineStart + keep, s.inlineLength - keep);
  PlaceCaret(std::min(s.inlineStart, text_.Length()));
  selStart_ = caret_;
  s.inlineLength = 0;
}

// Types the text through the base class, so it is handled like ordinary typing and skips this
// class's own switch.
void IMEEditBox::SendCompositionAsChars(const std::u16string& text, bool asInline) {
  ImeState& s = g_state;
  const std::int32_t start = caret_;
  for (char16_t c : text) EditBox::HandleWindowMessage(WM_CHAR, c, 0);
  if (asInline) {
    s.inlineStart = start;
    // Measured by how far the caret moved and not by the text's size, so characters the edit line
    // did not take are not removed later.
    s.inlineLength = caret_ - start;
  }
}

// One message can carry several parts. The result is typed before the new composition is read, so
// a finished syllable lands in the text and the next one starts behind it.
void IMEEditBox::OnComposition(LPARAM flags) {
  ImeState& s = g_state;
  const HIMC c = F().ImmGetContext(Target());
  if (flags & GCS_CURSORPOS) {
    const LONG cursor = F().ImmGetCompositionStringW(c, GCS_CURSORPOS, nullptr, 0);
    // A negative return is an error code and counts as position 0.
    s.compCursor = cursor < 0 ? 0 : std::int32_t(cursor);
  }
  char16_t buffer[ImeState::kCompositionMax];
  auto readString = [&](DWORD index) {
    const LONG bytes = F().ImmGetCompositionStringW(c, index, buffer, sizeof buffer);
    // The length comes in bytes, two to a character, and the buffer is not relied on to end in a
    // zero. Errors give an empty string; 300 characters are cut to 256.
    const std::int32_t n = bytes > 0 ? std::min<std::int32_t>(bytes / 2, ImeState::kCompositionMax) : 0;
    return std::u16string(buffer, std::size_t(n));
  };
  if (flags & GCS_RESULTSTR) {
    const std::u16string result = readString(GCS_RESULTSTR);
    // With insert_ off, as many characters as the result holds stay in the text with the caret
    // before them, and the result is then typed from there.
    if (s.koreanInline) RemoveInlineComposition(insert_ ? 0 : std::int32_t(result.size()));
    s.composition = result;
    SendCompositionAsChars(result, false);
    ResetComposition();
  }
  if (flags & GCS_COMPSTR) {
    const std::u16string comp = readString(GCS_COMPSTR);
    RemoveInlineComposition();
    s.composition = comp;
    // For Traditional Chinese the composition is really the reading. Up to four characters become
    // separate candidates, matching the reading page of 4 in DrawCandidates, and the composition
    // is emptied so that it is not drawn a second time.
    if (Language(s.layout) == 0x0404 && s.chineseId[0] == 0 && !comp.empty()) {
      s.candidateCount = 0;
      s.candidateLine.clear();
      for (std::size_t i = 0; i < comp.size() && i < 4; ++i) {
        s.candidates[s.candidateCount++] = comp.substr(i, 1);
        s.candidateLine += comp.substr(i, 1);
      }
      s.reading = s.candidateLine.substr(0, ImeState::kReadingMax);
      s.selected = -1;
      s.readingWindow = true;
      s.horizontalReading = true;
      s.composition.clear();
    }
    if (s.koreanInline && !s.composition.empty()) {
      SendCompositionAsChars(s.composition, true);
      // Steps the caret left to the input method's cursor: three characters with the cursor at 1
      // take two steps. This follows the typing, because inlineLength is measured from the caret.
      const std::int32_t back = std::int32_t(s.composition.size()) - std::min<std::int32_t>(s.compCursor, std::int32_t(s.composition.size()));
      for (std::int32_t i = 0; i < back && s.inlineLength > 0; ++i) HandleKey(WM_KEYDOWN, VK_LEFT, 0);
    }
    RestartBlink();
    // nearEdge was set by the last DrawComposition, so a composition that has grown close to the
    // indicator is completed on its next change.
    if (s.nearEdge) F().ImmNotifyIME(c, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  }
  // Attributes are read before the clauses, because the clause step searches them.
  if (flags & GCS_COMPATTR) {
    const LONG n = F().ImmGetCompositionStringW(c, GCS_COMPATTR, s.attributes, sizeof s.attributes);
    s.attributeCount = n > 0 ? std::min<std::int32_t>(n, ImeState::kAttributesMax) : 0;
  }
  if (flags & GCS_COMPCLAUSE) {
    // This is a byte count, not a number of clauses, and is capped at the 1024 bytes of the array.
    const LONG n = F().ImmGetCompositionStringW(c, GCS_COMPCLAUSE, s.clauses, sizeof s.clauses);
    s.clauseBytes = n > 0 ? std::min<std::int32_t>(n, ImeState::kClausesMax) : 0;
    // The first target clause: the first clause whose characters carry a
    // target attribute.
    s.firstTargetClause = 0;
    for (std::int32_t i = 0; i < s.attributeCount; ++i)
      if (s.attributes[i] == ATTR_TARGET_CONVERTED || s.attributes[i] == ATTR_TARGET_NOTCONVERTED) {
        s.firstTargetClause = i;
        break;
      }
  }
  F().ImmReleaseContext(Target(), c);
}

// Copies the current page of the input method's list into s.candidates. The list's sizes, offsets
// and indexes are checked against the bytes received before use. If the list cannot be read, the
// previous candidates stay.
void IMEEditBox::ReadCandidates(HIMC c) {
  ImeState& s = g_state;
  const DWORD size = F().ImmGetCandidateListW(c, 0, nullptr, 0);
  if (size < sizeof(CANDIDATELIST)) return;
  std::vector<std::uint8_t> raw(size);
  if (F().ImmGetCandidateListW(c, 0, raw.data(), size) < sizeof(CANDIDATELIST)) return;
  CANDIDATELIST head;
  std::memcpy(&head, raw.data(), sizeof head);
  // The list's own size field may claim more than was copied, so the smaller figure bounds the
  // reads below.
  const std::size_t bytes = std::min<std::size_t>(head.dwSize, raw.size());
  const std::size_t offsetsAt = sizeof(CANDIDATELIST);
  // Only the offsets that lie inside the list count.
  const std::size_t offsetRoom = bytes > offsetsAt ? (bytes - offsetsAt) / sizeof(DWORD) : 0;
  const DWORD count = DWORD(std::min<std::size_t>(head.dwCount, offsetRoom));
  std::int32_t page = std::int32_t(std::min<DWORD>(head.dwPageSize, ImeState::kCandidates));
  // A page size of 0 becomes 10, which also keeps the division below from dividing by zero.
  if (page <= 0) page = ImeState::kCandidates;
  const bool japanese = Primary(s.layout) == kLangJapanese;
  // For Japanese the page is the one holding the selection: with 10 to a page, selection 11 starts
  // at 10. The product never exceeds the selection, so it cannot overflow.
  const DWORD start = japanese ? DWORD(page) * (head.dwSelection / DWORD(page)) : head.dwPageStart;
  s.pageSize = page;
  // The page start and the selection are the input method's: a selection
  // off the page or past the list's end selects nothing, a page past the
  // list's end shows nothing, and neither is subtracted before it is known
  // to lie within.
  const bool onPage = head.dwSelection < count && head.dwSelection >= start && head.dwSelection - start < DWORD(page);
  s.selected = NoCandidateSelection() || !onPage ? -1 : std::int32_t(head.dwSelection - start);
  // With 12 candidates and a start of 10, two are shown.
  const std::int32_t shown = start < count ? std::int32_t(std::min<DWORD>(DWORD(page), count - start)) : 0;
  s.candidateCount = 0;
  s.candidateLine.clear();
  s.selectedStart = s.selectedLength = 0;
  for (std::int32_t i = 0; i < shown; ++i) {
    DWORD offset;
    // start + i stays below count, which was cut to the offsets that fit, so this read stays
    // inside the buffer.
    std::memcpy(&offset, raw.data() + offsetsAt + (start + DWORD(i)) * sizeof(DWORD), sizeof offset);
    if (offset < offsetsAt || offset >= bytes) continue;
    std::u16string text;
    std::size_t at = offset;
    bool ended = false;
    while (at + 1 < bytes) {
      char16_t ch;
      std::memcpy(&ch, raw.data() + at, 2);
      if (!ch) {
        ended = true;
        break;
      }
      // Longer text is cut to 253 characters, but the scan goes on, since an entry counts only if
      // its ending zero lies inside the list.
      if (text.size() < std::size_t(ImeState::kCandidateChars - 3)) text.push_back(ch);
      at += 2;
    }
    if (!ended) continue;
    // The number comes from the place on the page, so a skipped entry leaves a gap: 1, then 3. The
    // tenth entry shows 0.
    std::u16string entry(1, char16_t(u'0' + (i + 1) % 10));
    if (s.verticalCandidates) entry += u' ';
    entry += text;
    // On one line the blank follows the text and parts it from the next number, as in "1韓 2漢"; the
    // last blank is removed below.
    if (!s.verticalCandidates) entry += u' ';
    s.candidates[s.candidateCount++] = entry;
  }
  if (!s.verticalCandidates) {
    for (std::int32_t i = 0; i < s.candidateCount; ++i) {
      if (i == s.selected) {
        s.selectedStart = std::int32_t(s.candidateLine.size());
        s.selectedLength = std::int32_t(s.candidates[i].size());
      }
      s.candidateLine += s.candidates[i];
    }
    if (!s.candidateLine.empty() && s.candidateLine.back() == u' ') s.candidateLine.pop_back();
  }
}

// Asks for the length, then the text. The characters go into the same candidate array that
// ReadCandidates fills, so the two must not be live together.
void IMEEditBox::FetchReadingString(HIMC c) {
  ImeState& s = g_state;
  BOOL vertical = 0;
  const UINT n = F().GetReadingString(c, nullptr, 0, &vertical);
  s.reading.clear();
  s.candidateCount = 0;
  if (n > 0) {
    std::vector<char16_t> text(n + 1, u'\0');
    const UINT got = F().GetReadingString(c, text.data(), n, &vertical);
    s.horizontalReading = !vertical;
    // Takes the smaller count in case the second call reports another length than the first.
    const UINT m = std::min<UINT>(got, n);
    // Each character is its own row for a vertical window, ten at most, while a horizontal one
    // uses s.reading with up to 32.
    for (UINT i = 0; i < m && s.candidateCount < ImeState::kCandidates; ++i)
      s.candidates[s.candidateCount++] = std::u16string(1, text[i]);
    if (s.horizontalReading) s.reading.assign(text.data(), std::min<std::size_t>(m, ImeState::kReadingMax));
  }
  s.selected = s.candidateCount ? 0 : -1;
  s.readingCaret = 0;
  // An empty reading closes the window.
  s.readingWindow = s.candidateCount > 0;
  s.pageSize = ImeState::kCandidates;
}

bool IMEEditBox::HandleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  ImeState& s = g_state;
  // A hidden or disabled box takes nothing, not even the end of a composition.
  if (!visible || !enabled) return false;
  if (!s.supported) return EditBox::HandleWindowMessage(message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam == VK_SHIFT) s.lastShift = lParam;
      else if (wParam == VK_CONTROL) s.lastCtrl = lParam;
      else if (wParam == VK_MENU) s.lastAlt = lParam;
      return EditBox::HandleWindowMessage(message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // A modifier whose key-up never came (the focus moved while it was
      // held) gets one made up, so that it does not stay down.
      auto stuck = [&](LPARAM last, int vk) {
        // Bit 31 of a key message's lParam is set on release. A key is stuck if its last message
        // was a press, this key-up is not its own and the keyboard reports it up.
        return !(std::uint32_t(last) & 0x80000000u) && wParam != WPARAM(vk) && !ChatInput().keyDown(vk);
      };
      auto release = [&](LPARAM last, int vk) {
        // Keeps the scan code and sets a repeat count of 1 with the two release bits: 0x20380001
        // becomes 0xC0380001.
        g_region.post(WM_KEYUP, WPARAM(vk), LPARAM((std::uint32_t(last) & 0x00ff0000u) | 0xC0000001u));
      };
      // At most one key-up is posted per message, Alt first. The record still says pressed until a
      // key-up for that key reaches the lines below.
      if (stuck(s.lastAlt, VK_MENU)) release(s.lastAlt, VK_MENU);
      else if (stuck(s.lastCtrl, VK_CONTROL)) release(s.lastCtrl, VK_CONTROL);
      else if (stuck(s.lastShift, VK_SHIFT)) release(s.lastShift, VK_SHIFT);
      if (wParam == VK_SHIFT) s.lastShift = lParam;
      else if (wParam == VK_CONTROL) s.lastCtrl = lParam;
      else if (wParam == VK_MENU) s.lastAlt = lParam;
      return EditBox::HandleWindowMessage(message, wParam, lParam);
    }
    case WM_IME_ENDCOMPOSITION:
      // After a commit the inline length is already 0, so this removes only a composition that was
      // never committed.
      if (s.koreanInline) RemoveInlineComposition();
      ResetComposition();
      s.composing = false;
      s.readingWindow = false;
      return false;
    case WM_IME_COMPOSITION: OnComposition(lParam); return true;
    case WM_IME_NOTIFY: {
      const HIMC c = F().ImmGetContext(Target());
      bool handled = true;
      switch (DWORD(wParam)) {
        case IMN_OPENCANDIDATE:
        case IMN_CHANGECANDIDATE:
          s.candidateWindow = true;
          // Render looks at readingWindow first, so it must be off for the candidates to show.
          s.readingWindow = false;
          ReadCandidates(c);
          break;
        case IMN_CLOSECANDIDATE:
          s.candidateWindow = false;
          // An open reading window still uses the candidate array, so its rows are kept.
          if (!s.readingWindow) {
            s.candidateCount = 0;
            s.candidateLine.clear();
          }
          break;
        case IMN_SETCONVERSIONMODE:
        case IMN_SETOPENSTATUS:
          UpdateImeState();
          handled = false;
          break;
        case IMN_PRIVATE:
          // Fetching the reading overwrites the candidate array, so it waits until no candidate
          // window is open.
          if (!s.candidateWindow) FetchReadingString(c);
          handled = false;
          break;
        default: break;
      }
      F().ImmReleaseContext(Target(), c);
      return handled;
    }
    default: return EditBox::HandleWindowMessage(message, wParam, lParam);
  }
}

void IMEEditBox::GainFocus() {
  EditBox::GainFocus();
  ImeState& s = g_state;
  if (s.supported) {
    F().ImmAssociateContext(Target(), s.defaultContext);
    UpdateImeState();
  } else {
    F().ImmAssociateContext(Target(), 0);
  }
  platform::ImeEnableTextInput(true);
  if (ImeThread* t = ImeThreadRecord()) t->focus = true;
}

// The composition is cancelled before the context is taken off the window, because FinalizeString
// gets its context from that window.
void IMEEditBox::LoseFocus() {
  focus = false;
  FinalizeString();
  F().ImmAssociateContext(Target(), 0);
  platform::ImeEnableTextInput(false);
  if (ImeThread* t = ImeThreadRecord()) t->focus = false;
}

void IMEEditBox::FinalizeString() {
  ImeState& s = g_state;
  // Cancelling can lead back into this method. The inner call returns here, leaving the outer one
  // to finish and clear the flag.
  if (s.finalizing) {
    OutputDebugStringA("IMEEditBox::FinalizeString: Reentrant detected!\n");
    return;
  }
  s.finalizing = true;
  // Inline text is taken out before the cancel, so an abandoned syllable does not stay in the
  // line.
  RemoveInlineComposition();
  ResetComposition();
  s.composing = false;
  const HIMC c = F().ImmGetContext(Target());
  F().ImmNotifyIME(c, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  F().ImmNotifyIME(c, NI_CLOSECANDIDATE, 0, 0);
  F().ImmReleaseContext(Target(), c);
  s.candidateWindow = false;
  s.finalizing = false;
}

void IMEEditBox::UpdateLayout() {
  EditBox::UpdateLayout();
  // Narrows the text area that EditBox::UpdateLayout left; the indicator begins where the text now
  // ends.
  textArea.right -= float(2 * kBorder) + indicatorWidth_;
  indicatorRect_ = ChatRect{textArea.right, rect.top, rect.right, rect.bottom};
}

void IMEEditBox::Render() {
  if (!visible) return;
  // The width is measured at the first drawing, not in the constructor, and the layout is redone
  // once it is known.
  if (indicatorWidth_ == 0 && chat_) {
    for (const char16_t* t : kIndicators) {
      ChatRect r;
      chat_->MeasureText(1, t, 16, &r, false);
      indicatorWidth_ = std::max(indicatorWidth_, r.right - r.left);
    }
    UpdateLayout();
  }
  EditBox::Render();
  if (!focus) return;
  DrawIndicator();
  DrawAudienceLabel();
  DrawComposition();
  if (g_state.readingWindow) DrawCandidates(true);
  else if (g_state.candidateWindow) DrawCandidates(false);
}

void IMEEditBox::DrawIndicator() {
  ImeState& s = g_state;
  if (chat_)
    chat_->DrawRect(0x80808080u, indicatorRect_.left, indicatorRect_.top, indicatorRect_.right - indicatorRect_.left,
                    indicatorRect_.bottom - indicatorRect_.top);
  const char16_t* text = s.supported ? s.indicator : u"En";
  // White when state is 1 or 2, black when it is 0.
  indicatorSprite_.Set(1, text, s.state ? 0xffffffu : 0x000000u, 16, false, 0, 0, 0, 0, 0);
  RMHUD::HUD_drawAt(indicatorSprite_, "chatIndicator", x + 405, y + 10);
}

void IMEEditBox::DrawAudienceLabel() {
  if (!chat_ || !chat_->AdvancedChat()) return;
  const ImeState& s = g_state;
  labelSprite_.Set(1, chat_->TeamChatMode() ? s.teamLabel : s.allLabel, 0xffffffu, 16, false, 0, 0, 0, 0, 0);
  RMHUD::HUD_drawAt(labelSprite_, "chatAudience", x + 10, y + 10);
}

void IMEEditBox::DrawComposition() {
  ImeState& s = g_state;
  // Inline composition is already part of the edit text, so drawing it here would show it twice.
  if (s.composition.empty() || s.inlineLength > 0) return;
  s.compX = textArea.left + CharX(caret_) - CharX(firstVisible_);
  s.compY = textArea.top;
  compSprite_.Set(1, s.composition.c_str(), 0x8efffeu, 16, false, 0, 0, 0, 0, 0);
  RMHUD::HUD_drawAt(compSprite_, "chatComposition", s.compX, s.compY);
  if (!chat_) return;
  ChatRect whole;
  chat_->MeasureText(1, s.composition.c_str(), 16, &whole, true);
  // An average width places the marks: 60 units over three characters gives 20 each.
  const float per = s.composition.empty() ? 0 : (whole.right - whole.left) / float(s.composition.size());
  for (std::int32_t i = 0; i < s.attributeCount && i < std::int32_t(s.composition.size()); ++i) {
    if (s.attributes[i] == ATTR_TARGET_CONVERTED)
      chat_->DrawRect(0xff969696u, s.compX + per * float(i), s.compY, per, 16);
    else if (s.attributes[i] == ATTR_TARGET_NOTCONVERTED)
      chat_->DrawRect(0xff6372fau, s.compX + per * float(i), s.compY, per, 16);
  }
  // Looked at only for Japanese: with the indicator at 400, a composition ending past 360 sets the
  // flag that OnComposition reads.
  if (Primary(s.layout) == kLangJapanese) s.nearEdge = s.compX + (whole.right - whole.left) > indicatorRect_.left - 40;
}

void IMEEditBox::DrawCandidates(bool readingWindow) {
  ImeState& s = g_state;
  const std::int32_t page = readingWindow ? 4 : (s.pageSize ? s.pageSize : 10);
  const bool vertical = readingWindow ? !s.horizontalReading : s.verticalCandidates;
  const std::uint32_t textColour = readingWindow ? 0xbcffffffu : 0xffc8c8c8u;
  const std::uint32_t windowColour = 0x80000000u;
  const std::uint32_t selText = readingWindow ? 0xffff0000u : 0xffffffffu;
  const std::uint32_t selBack = readingWindow ? 0x80505050u : 0x809e9e9eu;
  float wide = 0, tall = 0;
  const std::int32_t n = std::min(s.candidateCount, page);
  std::vector<ChatRect> sizes(std::size_t(std::max(n, 1)));
  for (std::int32_t i = 0; i < n && chat_; ++i) {
    chat_->MeasureText(1, s.candidates[i].c_str(), 16, &sizes[std::size_t(i)], true);
    wide = std::max(wide, sizes[std::size_t(i)].right - sizes[std::size_t(i)].left);
    tall = std::max(tall, sizes[std::size_t(i)].bottom - sizes[std::size_t(i)].top);
  }
  ChatRect line;
  const std::u16string& one = readingWindow ? s.reading : s.candidateLine;
  if (chat_) chat_->MeasureText(1, one.c_str(), 16, &line, true);
  const float w = vertical ? wide : line.right - line.left;
  // A vertical window is as tall as a full page even when fewer rows are filled: ten rows of 16
  // take 160.
  const float h = vertical ? tall * float(page) : (tall > 0 ? tall : 16);
  float px = textArea.left + CharX(caret_) - CharX(firstVisible_);
  float py = y + height;
  // Widths are scaled to a screen 1200 units high, so 1920 by 1080 gives about 2133. The lower
  // bound of 1 avoids dividing by zero.
  const float screenRight = chat_ ? float(chat_->ScreenWidth()) * 1200.0f / float(std::max(chat_->ScreenHeight(), 1)) : 1600;
  if (px + w > screenRight) px = screenRight - w;
  // A window that would run past the bottom goes above the entry line instead, but never above the
  // top of the screen.
  if (py + h > 1200) {
    py = y - h;
    if (py < 0) py = 0;
  }
  if (chat_) chat_->DrawRect(windowColour, px, py, w, h);
  if (vertical) {
    for (std::int32_t i = 0; i < n; ++i) {
      const float ey = py + tall * float(i);
      if (i == s.selected && chat_) chat_->DrawRect(selBack, px, ey, w, tall);
      candidateSprite_.Set(1, s.candidates[i].c_str(), (i == s.selected ? selText : textColour) & 0xffffffu, 16, false,
                           0, 0, 0, 0, 0);
      RMHUD::HUD_drawAt(candidateSprite_, i == s.selected ? "chatCandidateSelected" : "chatCandidate", px, ey);
    }
  } else {
    if (!readingWindow && s.selected >= 0 && chat_) chat_->DrawRect(selBack, px, py, w, h);
    candidateSprite_.Set(1, one.c_str(), textColour & 0xffffffu, 16, false, 0, 0, 0, 0, 0);
    RMHUD::HUD_drawAt(candidateSprite_, "chatCandidateLine", px, py);
  }
}

void RequestInputLanguage(HKL layout) {
  if (DispatchWindowMessage(WM_INPUTLANGCHANGEREQUEST, 0, LPARAM(layout))) return;
  // The layout has to change before the message goes out, because UpdateImeState asks
  // GetKeyboardLayout and does not read lParam.
  platform::ImeSetKeyboardLayout(layout);
  DispatchWindowMessage(WM_INPUTLANGCHANGE, 0, LPARAM(layout));
}

}  // namespace ChatSystem
