// The chat's text entry line, the message handler list and the frame drain.
#include "engine/hud/elements/chateditbox.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/hud/elements/chatimebox.h"
#include "engine/hud/elements/chatmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "platform/base/clocks.h"
#include "platform/imm/imm.h"
#include "platform/window/clipboard.h"
#include "platform/window/keylayout.h"
#include "platform/window/window.h"

namespace ChatSystem {

namespace {

// Edits and draws one line of text, and passes window messages to the handlers registered for
// them. Typed characters arrive in HandleWindowMessage and caret keys in HandleKey; both change
// the text buffer and move the caret with PlaceCaret, which scrolls the line to keep it in view.
// Time, keys, layout and clipboard are read through the replaceable table g_input. Separately,
// DrainFrameMessages empties the message queue, and DrainMessage decides from the input-method
// record's flags which messages go to DispatchWindowMessage and which go on to the window. Without
// that record the drain takes nothing.
EditText::Allocator g_allocator = nullptr;

char16_t* Allocate(std::size_t n) {
  if (g_allocator) return g_allocator(n);
  return new (std::nothrow) char16_t[n];
}

std::uint32_t EngineNow() { return GetTickCount(); }
bool EngineKeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
std::uint32_t EngineLayout() { return GetKeyboardLayout(0); }

// The scan code sits in bits 16 to 23 of lParam. Only a result of exactly one character counts: a
// dead key or a key giving several characters yields 0.
char16_t EngineKeyChar(WPARAM key, LPARAM lParam) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  WCHAR out[4] = {};
  const int n = ToUnicode(UINT(key), UINT((lParam >> 16) & 0xff), state, out, 4, 0);
  return n == 1 ? char16_t(out[0]) : u'\0';
}

bool EngineGetClipboard(std::u16string* text) {
  if (!platform::HasClipboardText()) return false;
  *text = platform::GetClipboardUtf16();
  return true;
}
void EngineSetClipboard(const std::u16string& text) { platform::SetClipboardUtf16(text); }

// The entries follow the field order of EditBoxInput; a new field there needs its function at the
// same place here.
EditBoxInput g_input{&EngineNow, &EngineKeyDown, &EngineKeyChar, &EngineLayout, &EngineGetClipboard, &EngineSetClipboard};

constexpr std::uint32_t kThaiLanguage = 0x1e;

// The low ten bits of a layout are its primary language, so 0x041e041e gives 0x1e whatever the
// sublanguage.
bool ThaiLayout() { return (ChatInput().layout() & 0x3ff) == kThaiLanguage; }

// The keys whose Thai character is typed only after another one.
bool ThaiFollowKey(WPARAM key) { return std::strchr("67BEHJNUY", int(key)) != nullptr && key != 0; }

}  // namespace

EditBoxInput& ChatInput() { return g_input; }

// A zero or negative setting also falls back to 530, so the period is never 0.
std::uint32_t CaretBlinkTime() {
  const std::int32_t ms = Settings::Instance().GetIntOr("CHAT_CARET_BLINK_MS", 530);
  return ms > 0 ? std::uint32_t(ms) : 530u;
}

// ---- EditText

void EditText::SetAllocator(Allocator allocator) { g_allocator = allocator; }

// Makes room for the given characters plus the terminator, which callers don't count. With 256
// held, a request for 300 needs 301 and doubles once to 512.
bool EditText::Reserve(std::int32_t characters) {
  if (characters + 1 <= capacity_) return true;
  std::int32_t cap = capacity_ ? capacity_ : kFirstCapacity;
  while (cap < characters + 1) cap *= 2;
  char16_t* grown = Allocate(std::size_t(cap));
  // The old buffer is still in place here, so returning leaves text, length and capacity as they
  // were.
  if (!grown) return false;
  if (length_) std::memcpy(grown, buffer_.get(), std::size_t(length_) * sizeof(char16_t));
  grown[length_] = u'\0';
  buffer_.reset(grown);
  capacity_ = cap;
  return true;
}

// An index equal to the length appends. The text must not point into this buffer, since Reserve
// may free the old one before the copy.
bool EditText::Insert(std::int32_t at, const char16_t* text, std::int32_t count) {
  if (at < 0 || at > length_ || count < 0 || !text) return false;
  if (!Reserve(length_ + count)) return false;
  char16_t* b = buffer_.get();
  // The + 1 carries the terminator along with the tail. On an empty text that is all there is to
  // move, and Reserve has just written it.
  std::memmove(b + at + count, b + at, std::size_t(length_ - at + 1) * sizeof(char16_t));
  std::memcpy(b + at, text, std::size_t(count) * sizeof(char16_t));
  length_ += count;
  dirty_ = true;
  return true;
}

// A count past the end is cut to what is left, and an index at the end does nothing, so Delete at
// the end of the line is harmless.
void EditText::Remove(std::int32_t at, std::int32_t count) {
  if (at < 0 || at >= length_ || count <= 0) return;
  count = std::min(count, length_ - at);
  char16_t* b = buffer_.get();
  std::memmove(b + at, b + at + count, std::size_t(length_ - at - count + 1) * sizeof(char16_t));
  length_ -= count;
  dirty_ = true;
}

bool EditText::SetChar(std::int32_t at, char16_t c) {
  if (at < 0 || at >= length_) return false;
  buffer_[std::size_t(at)] = c;
  dirty_ = true;
  return true;
}

// Even an empty text reserves one character, because the terminator is written through the buffer
// below.
bool EditText::Assign(const char16_t* text, std::int32_t count) {
  if (!Reserve(count)) return false;
  if (count) std::memcpy(buffer_.get(), text, std::size_t(count) * sizeof(char16_t));
  length_ = count;
  buffer_[std::size_t(count)] = u'\0';
  dirty_ = true;
  return true;
}

// Keeps the capacity, so typing again needs no new allocation. A text that never had a buffer
// stays without one.
void EditText::Clear() {
  if (buffer_) buffer_[0] = u'\0';
  length_ = 0;
  dirty_ = true;
}

// ---- EditBox

EditBox::EditBox(IPresentation* o) : Control(o), blinkPeriod_(CaretBlinkTime()) { textColour = 0xffc0c0c0u; }

void EditBox::GainFocus() {
  focus = true;
  caretOn_ = true;
  RestartBlink();
}

// Only the time stamp moves; whether the caret is showing stays as it was. GainFocus turns it on
// itself.
void EditBox::RestartBlink() { lastBlink_ = ChatInput().now(); }

void EditBox::UpdateLayout() {
  Control::UpdateLayout();
  // Computed from the rectangle the base class has just refreshed. A box 433 wide leaves 433 - 110
  // = 323 for text.
  textArea = ChatRect{rect.left + 55, rect.top + 10, rect.right - 55, rect.bottom - 10};
}

void EditBox::Place(float px, float py) {
  if (elementCount_ < kMaxElements) elements_[elementCount_++] = Element{1, 20, 0xc8808080u};
  boxImage.ReleaseTexture();
  boxImage.SetImage(kBoxShape, nullptr);
  const float tw = boxImage.GetImageWidth(), th = boxImage.GetImageHeight();
  // The picture is stretched to the fixed box size: one 866 wide gets a scale of 0.5. A width or
  // height of 0 gives 1 rather than a division by zero.
  scaleX = tw > 0 ? kBoxWidth / tw : 1;
  scaleY = th > 0 ? kBoxHeight / th : 1;
  boxImage.SetScale(scaleX, scaleY);
  x = px;
  y = py;
  width = kBoxWidth;
  height = kBoxHeight;
  UpdateLayout();
}

void EditBox::SetTextHeights(float h) {
  for (std::int32_t i = 0; i < elementCount_; ++i) elements_[i].textHeight = h;
}

void EditBox::SetText(const char16_t* t) {
  std::int32_t n = 0;
  while (t && t[n]) ++n;
  // On a failed assignment the old text stays, so caret and selection must stay with it.
  if (!text_.Assign(t ? t : u"", n)) return;
  PlaceCaret(n);
  selStart_ = caret_;
}

void EditBox::ClearText() {
  text_.Clear();
  caret_ = selStart_ = firstVisible_ = 0;
}

void EditBox::SetCaret(std::int32_t index) {
  PlaceCaret(std::clamp(index, 0, text_.Length()));
  selStart_ = caret_;
}

// Fills advances with the width of the first i characters at index i, one entry more than the text
// has characters. Whole prefixes are measured, not single characters added up. The result is kept
// until the text changes; without an owner all widths are 0 and nothing scrolls.
void EditBox::Measure() {
  if (!text_.Dirty() && std::int32_t(text_.advances.size()) == text_.Length() + 1) return;
  text_.advances.assign(std::size_t(text_.Length()) + 1, 0.0f);
  if (owner) {
    std::u16string prefix;
    for (std::int32_t i = 1; i <= text_.Length(); ++i) {
      prefix.push_back(text_.At(i - 1));
      ChatRect r;
      owner->MeasureText(text_.font, prefix.c_str(), text_.height, &r, true);
      text_.advances[std::size_t(i)] = r.right - r.left;
    }
  }
  text_.ClearDirty();
}

float EditBox::CharX(std::int32_t index) {
  Measure();
  index = std::clamp(index, 0, text_.Length());
  return text_.advances[std::size_t(index)];
}

// Moves the caret but not selStart_, so each caller chooses between extending a selection and
// dropping it. Going left of the view makes the caret's character the first visible; going right
// advances the first visible one until the distance fits the text area.
void EditBox::PlaceCaret(std::int32_t index) {
  caret_ = index;
  const float cx = CharX(index);
  if (cx < CharX(firstVisible_)) firstVisible_ = index;
  const float room = textArea.right - textArea.left;
  while (firstVisible_ < index && cx - CharX(firstVisible_) > room) ++firstVisible_;
}

// Works with the caret on either side of the selection's start and leaves both at the lower index.
// With nothing selected it does nothing, so callers need not check.
void EditBox::DeleteSelection() {
  if (selStart_ == caret_) return;
  const std::int32_t from = std::min(selStart_, caret_), to = std::max(selStart_, caret_);
  text_.Remove(from, to - from);
  PlaceCaret(from);
  selStart_ = caret_;
}

void EditBox::InsertCharacter(char16_t c) {
  DeleteSelection();
  if (insert_ || caret_ >= text_.Length()) {
    if (!text_.InsertChar(caret_, c)) return;
    // LineFits judges a whole line, so the character goes in first and is taken out again if
    // refused. The caret hasn't moved yet and needs no repair.
    if (owner && !owner->LineFits(text_.c_str())) {
      text_.Remove(caret_, 1);
      return;
    }
  } else {
    text_.SetChar(caret_, c);
  }
  PlaceCaret(caret_ + 1);
  selStart_ = caret_;
  RestartBlink();
}

void EditBox::Copy() {
  // Returning early keeps the clipboard's old content when nothing is selected.
  if (selStart_ == caret_) return;
  const std::int32_t from = std::min(selStart_, caret_), to = std::max(selStart_, caret_);
  ChatInput().setClipboard(std::u16string(text_.c_str() + from, std::size_t(to - from)));
}

void EditBox::Paste() {
  DeleteSelection();
  std::u16string clip;
  if (!ChatInput().getClipboard(&clip)) return;
  // All or nothing: the limit covers the existing text plus the clip. With 2 characters present,
  // 253 more make 255 and pass, while 254 are refused. The selection is already gone and doesn't
  // count.
  const std::u16string whole = text_.Str() + clip;
  if (whole.size() > std::size_t(kPasteMax)) return;
  if (owner && !owner->LineFits(whole.c_str())) return;
  if (!text_.Insert(caret_, clip.data(), std::int32_t(clip.size()))) return;
  PlaceCaret(caret_ + std::int32_t(clip.size()));
  selStart_ = caret_;
}

bool EditBox::HandleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!visible || !enabled) return false;
  // Under a Thai layout the character is typed from the key-down itself, and thaiPending_ makes
  // the WM_CHAR that follows be swallowed. Characters below 128 set no flag and take the usual
  // WM_CHAR path.
  if (message == WM_KEYDOWN && ThaiLayout()) {
    const char16_t c = ChatInput().keyChar(wParam, lParam);
    if (c >= 128) {
      thaiPending_ = true;
      // A follow key in an empty line types nothing, yet the flag above is set, so its WM_CHAR
      // can't slip the character in.
      if (!ThaiFollowKey(wParam) || text_.Length() > 0) InsertCharacter(c);
    }
    return false;
  }
  if (message != WM_CHAR) return false;
  if (thaiPending_) {
    thaiPending_ = false;
    return false;
  }
  const std::uintptr_t code = wParam;
  if (code < 1 || code > 29) {
    InsertCharacter(char16_t(code));
    return true;
  }
  // Control characters: 1 is Ctrl+A, 3 Ctrl+C, 8 Backspace, 22 Ctrl+V and 24 Ctrl+X. The rest,
  // such as Tab (9) and Enter (13), are reported as handled without typing anything.
  switch (code) {
    case 1:
      // An existing selection is left as it is; only an empty one grows to the whole text.
      if (selStart_ == caret_) {
        selStart_ = 0;
        PlaceCaret(text_.Length());
      }
      break;
    case 3: Copy(); break;
    case 24:
      Copy();
      DeleteSelection();
      break;
    case 8:
      if (selStart_ != caret_) {
        DeleteSelection();
      } else if (caret_ > 0) {
        text_.Remove(caret_ - 1, 1);
        // Remove doesn't touch caret_, so it still holds the old index here.
        PlaceCaret(caret_ - 1);
        selStart_ = caret_;
      }
      RestartBlink();
      break;
    case 22: Paste(); break;
    default: break;
  }
  return true;
}

bool EditBox::HandleKey(std::uint32_t message, std::uintptr_t key, std::intptr_t) {
  if (!visible || !enabled || message != WM_KEYDOWN) return false;
  const bool shift = ChatInput().keyDown(VK_SHIFT), ctrl = ChatInput().keyDown(VK_CONTROL);
  // The moving keys only choose a target; the shared end of the method places the caret and
  // settles the selection.
  std::int32_t to = caret_;
  switch (int(key)) {
    case VK_TAB:
    case VK_ESCAPE: return false;
    case VK_END: to = text_.Length(); break;
    case VK_HOME: to = 0; break;
    case VK_LEFT:
      if (!ctrl && to > 0) --to;
      break;
    case VK_RIGHT:
      if (!ctrl && to < text_.Length()) ++to;
      break;
    case VK_INSERT:
      if (ctrl) Copy();
      else if (shift) Paste();
      else insert_ = !insert_;
      return false;
    case VK_DELETE:
      if (selStart_ != caret_) DeleteSelection();
      else text_.Remove(caret_, 1);
      RestartBlink();
      return true;
    default: return true;
  }
  PlaceCaret(to);
  // With Shift held the start stays put: from 5, two Shift+Left leave the caret at 3 and the start
  // at 5.
  if (!shift) selStart_ = caret_;
  RestartBlink();
  return true;
}

void EditBox::Render() {
  if (!visible) return;
  boxImage.SetPosition(x, y);
  RMHUD::HUD_drawAt(boxImage, "chatBox", x, y);
  // Deleting a long scrolled text can leave firstVisible_ beyond the new end, and substr throws
  // for a start past the end, hence the minimum.
  const std::u16string shown = text_.Str().substr(std::size_t(std::min(firstVisible_, text_.Length())));
  textSprite_.Set(1, shown.c_str(), 0xffffffu, 16, false, 0, 0, 0, 0, 0);
  textSprite_.SetAlpha(0.7f);
  RMHUD::HUD_drawAt(textSprite_, "chatText", textArea.left, textArea.top);
  const std::uint32_t now = ChatInput().now();
  // The blink advances only while drawing. Unsigned subtraction keeps the elapsed time right when
  // the millisecond counter wraps round to 0.
  if (now - lastBlink_ >= blinkPeriod_) {
    caretOn_ = !caretOn_;
    lastBlink_ = now;
  }
  if (focus && caretOn_ && owner)
    owner->DrawRect(0xffffffffu, textArea.left + CharX(caret_) - CharX(firstVisible_), textArea.top, 2,
                    textArea.bottom - textArea.top);
}

// ---- handler list

namespace {

// Holds plain pointers and owns none of them; the first g_handlerCount entries are in use, without
// gaps.
WinMsgHandler* g_handlers[WinMsgHandler::kMaxHandlers] = {};
int g_handlerCount = 0;
ImeHook g_hook = nullptr;
std::unique_ptr<ImeThread> g_imeThread;

}  // namespace

WinMsgHandler::WinMsgHandler() {
  // When the table is full the object still exists but is not listed and gets no messages.
  if (g_handlerCount < kMaxHandlers) g_handlers[g_handlerCount++] = this;
}

// Closes the gap while keeping the order of the others. A handler that was never listed matches
// nothing, so the list stays the same.
WinMsgHandler::~WinMsgHandler() {
  int kept = 0;
  for (int i = 0; i < g_handlerCount; ++i)
    if (g_handlers[i] != this) g_handlers[kept++] = g_handlers[i];
  for (int i = kept; i < g_handlerCount; ++i) g_handlers[i] = nullptr;
  g_handlerCount = kept;
}

int WinMsgHandlerCount() { return g_handlerCount; }
void SetImeMessageHook(ImeHook hook) { g_hook = hook; }

bool DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_hook && g_hook(message, wParam, lParam)) return true;
  bool handled = false;
  // A handler may leave the list while it runs: walk a copy.
  WinMsgHandler* list[WinMsgHandler::kMaxHandlers];
  const int n = g_handlerCount;
  std::copy(g_handlers, g_handlers + n, list);
  for (int i = 0; i < n; ++i) {
    // Each handler gets a fresh flag, so a later one answering false can't undo an earlier true.
    bool h = false;
    list[i]->HandleMessage(message, wParam, lParam, &h);
    handled = handled || h;
  }
  return handled;
}

// ---- input-method thread record and the frame drain

void ImeThreadStart(DWORD ownerThreadId) {
  if (g_imeThread) return;
  g_imeThread = std::make_unique<ImeThread>();
  g_imeThread->ownerThreadId = ownerThreadId;
  g_imeThread->running = true;
}

// Frees the record, so a pointer obtained from ImeThreadRecord must not be used after this.
void ImeThreadStop() {
  if (!g_imeThread) return;
  g_imeThread->stop = true;
  g_imeThread->running = false;
  g_imeThread.reset();
}

ImeThread* ImeThreadRecord() { return g_imeThread.get(); }

namespace {

bool KeyboardOrIme(UINT m) {
  // The range runs from WM_KEYDOWN through WM_SYSCHAR, one above WM_SYSKEYUP, and so includes
  // WM_CHAR.
  return (m >= WM_KEYDOWN && m <= WM_SYSKEYUP + 1) || m == WM_UNICHAR || m == WM_IME_STARTCOMPOSITION ||
         m == WM_IME_ENDCOMPOSITION || m == WM_IME_COMPOSITION || m == WM_IME_NOTIFY;
}

}  // namespace

bool DrainMessage(const MSG& msg) {
  ImeThread* t = g_imeThread.get();
  if (!t) return false;
  const UINT m = msg.message;
  // Shifted messages are tested first, whatever the focus: 256 + 1124 = 1380 reaches the handlers
  // as 256, WM_KEYDOWN. The answer is still false, so the message also goes on with its shifted
  // number.
  if (m > kImeMessageShift) {
    DispatchWindowMessage(m - kImeMessageShift, msg.wParam, msg.lParam);
    return false;
  }
  if (m == WM_INPUTLANGCHANGEREQUEST) {
    RequestInputLanguage(HKL(msg.lParam));
    return true;
  }
  if (t->focus && KeyboardOrIme(m)) {
    // The keys the hidden window would have held: a character without its
    // scan code (lParam below 65536) was made up by the system, not typed.
    if (m == WM_CHAR && msg.lParam < 65536) return true;
    DispatchWindowMessage(m, msg.wParam, msg.lParam);
    return true;
  }
  // Reached only without the chat's focus. Key-downs other than Enter are taken and dropped; Enter
  // goes to the handlers, or the usual way during a pause.
  if (m == WM_KEYDOWN) {
    if (msg.wParam != WPARAM(VK_RETURN)) return true;
    if (t->pause) return false;
    DispatchWindowMessage(WM_KEYDOWN, VK_RETURN, msg.lParam);
    return true;
  }
  return false;
}

bool DrainFrameMessages() {
  ImeThread* t = g_imeThread.get();
  if (!t || !ChatManager::Current()) return false;
  // ShowCursor(0) lowers a display counter and returns it, so the loop repeats until it is
  // negative and the cursor is hidden. During a pause the counter is left alone.
  if (!t->pause)
    while (ShowCursor(0) >= 0) {
    }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (DrainMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

}  // namespace ChatSystem
