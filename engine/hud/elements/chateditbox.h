#pragma once
// The chat's text entry line: its growing text buffer, the plain edit box
// (caret and blink, selection, insert and overwrite, clipboard, the Thai
// key rule, placement on the chat box picture, drawing), the list of window
// message handlers with the input-method hook in front, and the record of
// the input-method thread.
//
// The input-method thread of the other platform (a hidden "IME Proc" window
// holding the keyboard focus and reposting its messages shifted by 1124) has
// no counterpart here: SDL delivers composition and commits to the game
// window. Its record keeps the flags (focus, pause, running) and the frame
// drain keeps the shift, so the chat manager sees the messages it expects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/hud/elements/chatcontrols.h"
#include "engine/hud/elements/chatinterface.h"
#include "engine/render/textures/sprites.h"

namespace ChatSystem {

// A wide text that grows by doubling its capacity (256 first); a growth
// that cannot be had leaves the text as it was and the change fails.
class EditText {
 public:
  static constexpr std::int32_t kFirstCapacity = 256;
  const char16_t* c_str() const { return buffer_ ? buffer_.get() : u""; }
  std::int32_t Length() const { return length_; }
  std::int32_t Capacity() const { return capacity_; }
  bool Dirty() const { return dirty_; }
  void ClearDirty() { dirty_ = false; }
  char16_t At(std::int32_t i) const { return i >= 0 && i < length_ ? buffer_[std::size_t(i)] : u'\0'; }
  std::u16string Str() const { return std::u16string(c_str(), std::size_t(length_)); }

  bool Insert(std::int32_t at, const char16_t* text, std::int32_t count);
  bool InsertChar(std::int32_t at, char16_t c) { return Insert(at, &c, 1); }
  void Remove(std::int32_t at, std::int32_t count);
  bool SetChar(std::int32_t at, char16_t c);
  bool Assign(const char16_t* text, std::int32_t count);
  void Clear();

  // The allocator growth asks (tests make it fail); null: new (nothrow).
  using Allocator = char16_t* (*)(std::size_t characters);
  static void SetAllocator(Allocator allocator);

  // Measuring: font and text height, and the x of each character's start
  // (filled when the text changed).
  std::int32_t font = 1;
  float height = 16;
  std::vector<float> advances;

 private:
  bool Reserve(std::int32_t characters);
  std::unique_ptr<char16_t[]> buffer_;
  std::int32_t capacity_ = 0, length_ = 0;
  bool dirty_ = true;
};

// Where the edit box reads time, the keys held and the character a key
// gives; the engine's by default, tests set their own.
struct EditBoxInput {
  std::uint32_t (*now)() = nullptr;
  bool (*keyDown)(int virtualKey) = nullptr;
  // The character of a key-down in the current keyboard layout; 0 none.
  char16_t (*keyChar)(WPARAM key, LPARAM lParam) = nullptr;
  std::uint32_t (*layout)() = nullptr;
  // The clipboard's Unicode text: false when it holds none.
  bool (*getClipboard)(std::u16string* text) = nullptr;
  void (*setClipboard)(const std::u16string& text) = nullptr;
};
EditBoxInput& ChatInput();
// The caret blink period: the setting CHAT_CARET_BLINK_MS, 530 unset.
std::uint32_t CaretBlinkTime();

class EditBox : public Control {
 public:
  static constexpr std::int32_t kBorder = 2, kSpacing = 2;
  static constexpr std::int32_t kMaxElements = 15;
  static constexpr std::int32_t kPasteMax = 255;
  static constexpr float kBoxWidth = 433, kBoxHeight = 39;
  static constexpr const char* kBoxShape = "data2/gui/hud/chatting/chatting_box.fsh";

  explicit EditBox(IPresentation* owner = nullptr);
  ~EditBox() override = default;

  bool QueryReady() override { return true; }
  void Render() override;
  void GainFocus() override;
  bool HandleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  bool HandleKey(std::uint32_t message, std::uintptr_t key, std::intptr_t lParam) override;
  bool HandlePointer(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
  void SetTextColour(std::uint32_t colour) override { textColour = colour; }
  void UpdateLayout() override;
  virtual bool CanTakeFocus() { return visible && enabled; }

  // The chat manager's placement on the chat box picture.
  void Place(float px, float py);
  void SetText(const char16_t* text);
  // Empty text, caret and selection at 0.
  void ClearText();
  void SetCaret(std::int32_t index);
  void SetTextHeights(float h);

  const EditText& Text() const { return text_; }
  std::int32_t Caret() const { return caret_; }
  std::int32_t SelectionStart() const { return selStart_; }
  std::int32_t FirstVisible() const { return firstVisible_; }
  bool InsertMode() const { return insert_; }
  bool CaretOn() const { return caretOn_; }
  std::int32_t ElementCount() const { return elementCount_; }

  ChatRect textArea;
  float scaleX = 1, scaleY = 1;
  GWLAB::ImageSprite boxImage;

 protected:
  void InsertCharacter(char16_t c);
  void DeleteSelection();
  void Copy();
  void Paste();
  void RestartBlink();
  float CharX(std::int32_t index);
  void PlaceCaret(std::int32_t index);
  void Measure();

  EditText text_;
  std::int32_t caret_ = 0, selStart_ = 0, firstVisible_ = 0;
  bool insert_ = true;
  bool caretOn_ = true;
  std::uint32_t lastBlink_ = 0, blinkPeriod_ = 530;
  bool thaiPending_ = false;
  struct Element {
    std::int32_t kind;
    float textHeight;
    std::uint32_t colour;
  } elements_[kMaxElements] = {};
  std::int32_t elementCount_ = 0;
  GWLAB::StringSprite textSprite_;
};

// The window message handlers, at most 20 in registration order.
class WinMsgHandler {
 public:
  static constexpr int kMaxHandlers = 20;
  WinMsgHandler();
  virtual ~WinMsgHandler();
  WinMsgHandler(const WinMsgHandler&) = delete;
  WinMsgHandler& operator=(const WinMsgHandler&) = delete;
  virtual void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) = 0;
};
int WinMsgHandlerCount();
using ImeHook = bool (*)(UINT message, WPARAM wParam, LPARAM lParam);
void SetImeMessageHook(ImeHook hook);
// The hook first (handled stops it); otherwise every handler in order, and
// handled when any of them was.
bool DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The input-method thread's record.
struct ImeThread {
  DWORD imeThreadId = 0, ownerThreadId = 0;
  HWND hidden = nullptr;
  bool focus = false, stop = false, pause = false, running = false;
};
// Nothing when one exists.
void ImeThreadStart(DWORD ownerThreadId);
void ImeThreadStop();
ImeThread* ImeThreadRecord();

// The message shift of the input-method thread's reposts.
constexpr UINT kImeMessageShift = 1124;
// The render frame's message drain during an online match while the
// input-method thread's record exists; false (nothing taken) otherwise.
bool DrainFrameMessages();
// One message of the drain (tests feed it): true when it was taken by the
// chat's rules, false when it goes on to translation and dispatch.
bool DrainMessage(const MSG& msg);

}  // namespace ChatSystem
