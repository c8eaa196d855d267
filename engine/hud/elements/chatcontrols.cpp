// The chat control defaults, the input-method fallbacks and the input
// languages.
#include "engine/hud/elements/chatcontrols.h"

#include <cctype>
#include <cstring>

namespace ChatSystem {

void ChatLines_init(ChatLineSlot (&slots)[kChatPoolSlots]) {
  for (ChatLineSlot& s : slots) s = ChatLineSlot();
}

void ChatLine_copy(ChatLineSlot& to, const ChatLineSlot& from) {
  to.kind = from.kind;
  to.text = from.text;
  to.values[0] = from.values[0];
  to.values[1] = from.values[1];
}

void ChatLine_free(ChatLineSlot& slot) { slot.text = InlineWString(); }

}  // namespace ChatSystem

namespace {

ImeFunctions g_ime;
bool g_imeBound = false;
InputLocale g_locales[kInputLocalesMax];
int g_localeCount = 0;

[[maybe_unused]] const bool g_imeFallbacksSet = (IME_setFallbacks(), true);

}  // namespace

ImeFunctions& IME_functions() { return g_ime; }
bool IME_bound() { return g_imeBound; }

void IME_setFallbacks() {
  ImeFunctions& f = g_ime;
  f.ImmGetContext = [](HWND) -> HIMC { return 0; };
  f.ImmReleaseContext = [](HWND, HIMC) -> BOOL { return 0; };
  f.ImmAssociateContext = [](HWND, HIMC) -> HIMC { return 0; };
  f.ImmGetCompositionStringW = [](HIMC, DWORD, void*, DWORD) -> LONG { return -2; };
  f.ImmGetCandidateListW = [](HIMC, DWORD, void*, DWORD) -> DWORD { return 0; };
  f.ImmNotifyIME = [](HIMC, DWORD, DWORD, DWORD) -> BOOL { return 0; };
  f.ImmGetOpenStatus = [](HIMC) -> BOOL { return 0; };
  f.ImmSetOpenStatus = [](HIMC, BOOL) -> BOOL { return 0; };
  f.ImmGetConversionStatus = [](HIMC, DWORD*, DWORD*) -> BOOL { return 0; };
  f.ImmSetConversionStatus = [](HIMC, DWORD, DWORD) -> BOOL { return 0; };
  f.ImmIsIME = [](HKL) -> BOOL { return 0; };
  f.GetReadingString = [](HIMC, char16_t*, UINT, BOOL*) -> UINT { return 0; };
  f.ImmLockIMC = [](HIMC) -> void* { return nullptr; };
  f.ImmUnlockIMC = [](HIMC) -> BOOL { return 0; };
  f.ImmLockIMCC = [](void*) -> void* { return nullptr; };
  f.ImmUnlockIMCC = [](void*) -> BOOL { return 0; };
  f.ImmGetDefaultIMEWnd = [](HWND) -> HWND { return nullptr; };
  f.ImmGetVirtualKey = [](HWND) -> UINT { return 0; };
  f.ImmDisableTextFrameService = [](DWORD) -> BOOL { return 1; };
  f.ImmGetIMEFileNameA = [](HKL, char*, UINT) -> UINT { return 0; };
  f.ImmSimulateHotKey = [](HWND, DWORD) -> BOOL { return 0; };
  f.ShowReadingWindow = [](HIMC, BOOL) -> BOOL { return 0; };
  f.VerQueryValueA = [](const void*, const char*, void**, UINT*) -> BOOL { return 0; };
  f.GetFileVersionInfoA = [](const char*, DWORD, DWORD, void*) -> BOOL { return 0; };
  f.GetFileVersionInfoSizeA = [](const char*, DWORD*) -> DWORD { return 0; };
}

void IME_bind() {
  ImeFunctions& f = g_ime;
  f.ImmGetContext = &ImmGetContext;
  f.ImmReleaseContext = &ImmReleaseContext;
  f.ImmAssociateContext = &ImmAssociateContext;
  f.ImmGetCompositionStringW = &ImmGetCompositionStringW;
  f.ImmGetCandidateListW = &ImmGetCandidateListW;
  f.ImmNotifyIME = &ImmNotifyIME;
  f.ImmGetOpenStatus = &ImmGetOpenStatus;
  f.ImmGetConversionStatus = &ImmGetConversionStatus;
  f.ImmSetConversionStatus = &ImmSetConversionStatus;
  f.ImmIsIME = &ImmIsIME;
  f.GetReadingString = &ImmGetReadingString;
  g_imeBound = true;
}

void IME_unbind() {
  IME_setFallbacks();
  g_imeBound = false;
}

bool InputLocales_add(const InputLocale& locale) {
  if (g_localeCount >= kInputLocalesMax) return false;
  g_locales[g_localeCount++] = locale;
  return true;
}

int InputLocales_count() { return g_localeCount; }
const InputLocale& InputLocales_at(int i) { return g_locales[i < 0 ? 0 : i >= kInputLocalesMax ? kInputLocalesMax - 1 : i]; }
void InputLocales_clear() { g_localeCount = 0; }

void InputLocales_fill(const char* localeName) {
  InputLocale l;
  l.layout = GetKeyboardLayout(0);
  for (int i = 0; i < g_localeCount; ++i)
    if (g_locales[i].layout == l.layout) return;
  const char* name = localeName && *localeName ? localeName : "C";
  std::strncpy(l.name, name, sizeof l.name - 1);
  for (int i = 0; i < 2 && std::isalpha(static_cast<unsigned char>(name[i])); ++i)
    l.indicator[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
  InputLocales_add(l);
}
