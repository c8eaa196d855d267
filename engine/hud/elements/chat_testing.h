#pragma once
// The chat tests' stand-ins: a session face that measures 10 pixels a
// character, records what is sent and submitted and hands out queued
// packets per source; the keys held, the clock, the keyboard layout and
// the clipboard the edit box reads.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/hud/elements/chateditbox.h"
#include "engine/hud/elements/chatimebox.h"

namespace chattest {

inline std::set<int>& Held() {
  static std::set<int> keys;
  return keys;
}
inline std::uint32_t& Now() {
  static std::uint32_t ms = 1000;
  return ms;
}
inline std::uint32_t& Layout() {
  static std::uint32_t layout = 0x04090409u;
  return layout;
}
inline std::u16string& Clipboard() {
  static std::u16string text;
  return text;
}
inline bool& ClipboardFull() {
  static bool full = false;
  return full;
}
inline std::vector<MSG>& Posted() {
  static std::vector<MSG> messages;
  return messages;
}

// Installs the stand-ins; Restore puts the engine's back.
struct ScopedInput {
  ChatSystem::EditBoxInput saved = ChatSystem::ChatInput();
  ChatSystem::ImeRegion savedRegion = ChatSystem::ChatImeRegion();
  ScopedInput() {
    Held().clear();
    Now() = 1000;
    Layout() = 0x04090409u;
    Clipboard().clear();
    ClipboardFull() = false;
    Posted().clear();
    ChatSystem::EditBoxInput& in = ChatSystem::ChatInput();
    in.now = [] { return Now(); };
    in.keyDown = [](int vk) { return Held().count(vk) != 0; };
    in.layout = [] { return Layout(); };
    in.getClipboard = [](std::u16string* t) {
      if (!ClipboardFull()) return false;
      *t = Clipboard();
      return true;
    };
    in.setClipboard = [](const std::u16string& t) {
      Clipboard() = t;
      ClipboardFull() = true;
    };
    ChatSystem::ImeRegion& r = ChatSystem::ChatImeRegion();
    r.post = [](UINT m, WPARAM w, LPARAM l) { Posted().push_back(MSG{nullptr, m, w, l, 0, {0, 0}}); };
  }
  ~ScopedInput() {
    ChatSystem::ChatInput() = saved;
    ChatSystem::ChatImeRegion() = savedRegion;
  }
};

struct FakeChat : ChatSystem::IChatInterface {
  std::int32_t width = 1600, height = 1200;
  bool team = false, advanced = false;
  std::size_t fitChars = 1000;
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> sent;
  std::map<std::int32_t, std::deque<std::vector<std::uint8_t>>> inbox;
  std::vector<std::u16string> submitted;
  std::vector<std::pair<std::uint32_t, ChatSystem::ChatRect>> rects;
  int hudDraws = 0;

  std::int32_t ScreenWidth() override { return width; }
  std::int32_t ScreenHeight() override { return height; }
  bool TeamChatMode() override { return team; }
  HWND GameWindow() override { return nullptr; }
  bool LineFits(const char16_t* text) override { return std::u16string(text).size() <= fitChars; }
  void MeasureText(std::int32_t, const char16_t* text, float, ChatSystem::ChatRect* r, bool) override {
    if (!text) return;
    const std::size_t n = std::u16string(text).size();
    r->right = r->left + 10.0f * float(n);
    r->bottom = r->top + (n ? 16.0f : 0.0f);
  }
  void DrawRect(std::uint32_t colour, float x, float y, float w, float h) override {
    rects.push_back({colour, ChatSystem::ChatRect{x, y, x + w, y + h}});
  }
  void DrawImage(GWLAB::TexturedSprite*, std::uint32_t, const ChatSystem::ChatRect&) override {}
  bool AdvancedChat() override { return advanced; }
  bool SendPacket(const char*, const void* data, std::int32_t length, std::int32_t target) override {
    auto* p = static_cast<const std::uint8_t*>(data);
    sent.push_back({target, std::vector<std::uint8_t>(p, p + length)});
    return true;
  }
  bool ReceivePacket(const char*, void* buffer, std::int32_t capacity, std::int32_t source) override {
    auto& q = inbox[source];
    if (q.empty()) return false;
    std::vector<std::uint8_t> p = q.front();
    q.pop_front();
    std::memcpy(buffer, p.data(), std::min<std::size_t>(p.size(), std::size_t(capacity)));
    return true;
  }
  void SubmitLine(const char16_t* line) override { submitted.push_back(line); }
  void DrawChatHud() override { ++hudDraws; }
};

}  // namespace chattest
