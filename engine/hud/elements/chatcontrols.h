#pragma once
// The in-match chat's control classes with their default operations, the
// input-method binding's function table with the fixed results it holds
// while no input method is bound, the list of installed input languages and
// the records of the chat message pool.
#include <cstdint>

#include "engine/hud/elements/chatinterface.h"
#include "engine/platform/util/strings.h"
#include "engine/render/textures/sprites.h"
#include "platform/imm/imm.h"

namespace ChatSystem {

class Control {
 public:
  Control() = default;
  explicit Control(IPresentation* o) : owner(o) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual bool QueryReady() { return true; }
  virtual void Render() {}
  virtual void GainFocus() { focus = true; }
  virtual void LoseFocus() { focus = false; }
  virtual bool HandleWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return false; }
  virtual bool HandleKey(std::uint32_t, std::uintptr_t, std::intptr_t) { return false; }
  virtual bool HandlePointer(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return false; }
  virtual void PointerEnter() { hot = true; }
  virtual void PointerLeave() { hot = false; }
  virtual void SetEnabled(bool on) { enabled = on; }
  virtual bool IsEnabled() const { return enabled; }
  virtual void SetVisible(bool on) { visible = on; }
  virtual bool IsVisible() const { return visible; }
  // The base keeps the colour where the derived controls draw with it.
  virtual void SetTextColour(std::uint32_t colour) { textColour = colour; }
  virtual void UpdateLayout() { rect = ChatRect{x, y, x + width, y + height}; }

  bool visible = true, hot = false, spare = false;
  float x = 0, y = 0, width = 0, height = 0;
  std::uint32_t textColour = 0;
  ChatRect rect;
  // The session's chat interface: measures text and gives the screen size.
  IPresentation* owner = nullptr;
  GWLAB::GouraudSprite background;
  GWLAB::StringSprite text;
  bool enabled = true, focus = false;
};

// EditBox and IMEEditBox: chateditbox.h and chatimebox.h.

// One slot of a side's chat message pool.
struct ChatLineSlot {
  InlineWString text;
  std::int32_t kind = 0;
  std::int32_t values[2] = {};
};
constexpr int kChatPoolSlots = 5;
void ChatLines_init(ChatLineSlot (&slots)[kChatPoolSlots]);
void ChatLine_copy(ChatLineSlot& to, const ChatLineSlot& from);
void ChatLine_free(ChatLineSlot& slot);

}  // namespace ChatSystem

// The input-method binding's functions: the input method of the platform
// layer once bound, the fixed fallbacks before and after.
struct ImeFunctions {
  HIMC (*ImmGetContext)(HWND) = nullptr;
  BOOL (*ImmReleaseContext)(HWND, HIMC) = nullptr;
  HIMC (*ImmAssociateContext)(HWND, HIMC) = nullptr;
  LONG (*ImmGetCompositionStringW)(HIMC, DWORD, void*, DWORD) = nullptr;
  DWORD (*ImmGetCandidateListW)(HIMC, DWORD, void*, DWORD) = nullptr;
  BOOL (*ImmNotifyIME)(HIMC, DWORD, DWORD, DWORD) = nullptr;
  BOOL (*ImmGetOpenStatus)(HIMC) = nullptr;
  BOOL (*ImmSetOpenStatus)(HIMC, BOOL) = nullptr;
  BOOL (*ImmGetConversionStatus)(HIMC, DWORD*, DWORD*) = nullptr;
  BOOL (*ImmSetConversionStatus)(HIMC, DWORD, DWORD) = nullptr;
  BOOL (*ImmIsIME)(HKL) = nullptr;
  UINT (*GetReadingString)(HIMC, char16_t*, UINT, BOOL*) = nullptr;
  // No counterpart on this platform: always the fallback.
  void* (*ImmLockIMC)(HIMC) = nullptr;
  BOOL (*ImmUnlockIMC)(HIMC) = nullptr;
  void* (*ImmLockIMCC)(void*) = nullptr;
  BOOL (*ImmUnlockIMCC)(void*) = nullptr;
  HWND (*ImmGetDefaultIMEWnd)(HWND) = nullptr;
  UINT (*ImmGetVirtualKey)(HWND) = nullptr;
  BOOL (*ImmDisableTextFrameService)(DWORD) = nullptr;
  UINT (*ImmGetIMEFileNameA)(HKL, char*, UINT) = nullptr;
  BOOL (*ImmSimulateHotKey)(HWND, DWORD) = nullptr;
  BOOL (*ShowReadingWindow)(HIMC, BOOL) = nullptr;
  BOOL (*VerQueryValueA)(const void*, const char*, void**, UINT*) = nullptr;
  BOOL (*GetFileVersionInfoA)(const char*, DWORD, DWORD, void*) = nullptr;
  DWORD (*GetFileVersionInfoSizeA)(const char*, DWORD*) = nullptr;
};
ImeFunctions& IME_functions();
void IME_setFallbacks();
// Binds the platform's input method; unbinding puts the fallbacks back.
void IME_bind();
void IME_unbind();
bool IME_bound();

struct InputLocale {
  HKL layout = 0;
  char indicator[4] = {};
  char name[64] = {};
};
constexpr int kInputLocalesMax = 15;
bool InputLocales_add(const InputLocale& locale);
int InputLocales_count();
const InputLocale& InputLocales_at(int i);
void InputLocales_clear();
// The one entry this platform has: the process's keyboard layout under the
// name of the current locale (its language code in upper case as the
// indicator); not added twice.
void InputLocales_fill(const char* localeName);
