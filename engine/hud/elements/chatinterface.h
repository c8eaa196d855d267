#pragma once
// What the in-match chat asks of the match session: the presentation side
// (screen size, the game window, text measuring and drawing) and the chat
// side (state, the "chat" packets through the network core, the client's
// word check, the chat pass of the HUD), in the session's slot order, and
// the notifications of text entry beginning and ending.
#include <cstdint>

#include "platform/window/winmsg.h"

namespace GWLAB {
class TexturedSprite;
}

namespace ChatSystem {

struct ChatRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class IPresentation {
 public:
  virtual ~IPresentation() = default;
  virtual std::int32_t ScreenWidth() = 0;
  virtual std::int32_t ScreenHeight() = 0;
  virtual bool TeamChatMode() = 0;
  virtual HWND GameWindow() = 0;
  // The local user's name, ": " and the text measure less than 200 pixels.
  virtual bool LineFits(const char16_t* text) = 0;
  // The text's extent from rect's left and top (nothing for a null text).
  virtual void MeasureText(std::int32_t font, const char16_t* text, float size, ChatRect* rect, bool scale) = 0;
  virtual void DrawRect(std::uint32_t colour, float x, float y, float width, float height) = 0;
  virtual void DrawImage(GWLAB::TexturedSprite* image, std::uint32_t colour, const ChatRect& rect) = 0;
};

class IChatInterface : public IPresentation {
 public:
  virtual bool AdvancedChat() = 0;
  // target -1: every peer.
  virtual bool SendPacket(const char* tag, const void* data, std::int32_t length, std::int32_t target) = 0;
  virtual bool ReceivePacket(const char* tag, void* buffer, std::int32_t capacity, std::int32_t source) = 0;
  // The client checks the own line; an accepted one comes back as message
  // kApprovedLineMessage to the game window, the line in wParam.
  virtual void SubmitLine(const char16_t* line) = 0;
  virtual void DrawChatHud() = 0;
};

class ChatNotifications {
 public:
  virtual ~ChatNotifications() = default;
  virtual void InputBegins() = 0;
  virtual void InputEnds() = 0;
};

// The window message that carries a line the client accepted.
constexpr UINT kApprovedLineMessage = 1124;

}  // namespace ChatSystem
