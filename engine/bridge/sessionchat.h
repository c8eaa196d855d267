#pragma once
// The peer play session's chat face: the chat manager's link to the match
// (screen size, the game window, text measuring and drawing), to the peers
// ("chat" packets through the session's network core) and to the client
// (the word check, whose approval comes back as window message 1124). It
// owns the chat manager for the length of an online match, reads the peers'
// packets each frame and keeps the users' quick-chat phrases.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/hud/elements/chatmanager.h"

namespace SoccerNet {
class Interface;
}
namespace Tarn {
struct CParMatch;
}

namespace MPPS {

class DakMppsImpl;

class SessionChat final : public ChatSystem::IChatInterface, public ChatSystem::ChatNotifications {
 public:
  // What the face draws and measures with and whom it asks; every null
  // member is the engine's own.
  struct Services {
    std::function<float()> displayWidth, displayHeight;
    std::function<HWND()> window;
    // Width and height of a text in a font at a point size.
    std::function<void(std::int32_t, const char16_t*, std::int32_t, std::int32_t*, std::int32_t*)> measure;
    std::function<void(std::uint32_t, float, float, float, float)> fillRect;
    // The client's word check with its completion routine; false when it
    // could not be asked.
    std::function<bool(const char16_t*, void (*)(bool, const char16_t*))> wordCheck;
    std::function<void()> drawHud;
    // The online input fetcher's distribution flag.
    std::function<void(bool)> distribution;
    // Where an approved line is posted (the game window's queue).
    std::function<void(UINT, WPARAM, LPARAM)> post;
  };

  explicit SessionChat(DakMppsImpl& session);
  SessionChat(DakMppsImpl& session, Services services);
  ~SessionChat() override;
  // The session's hooks: the manager made at the online match's start,
  // polled each frame, hidden by a peer's pause, gone at the end.
  void Install();

  void CreateChat();
  void ReceiveChat();
  void DestroyChat();
  // A peer's pause and event 177 hide the window, event 178 and the
  // pause's end show it again.
  void ShowChat(bool on);
  void SetQuickChatText(std::int32_t userIndex, std::int32_t phraseIndex, const char* text);
  // The match's quick-chat phrases, before its loop: each phrase of the
  // record's users 0 to 3 that is well-formed UTF-8, shortened from its end
  // until it fits a chat line beside the local user's name (the chat font
  // at the line size of the screen's height). Other phrases are left out.
  void PrepareQuickChatTexts(Tarn::CParMatch& record);
  // A line under the local user's side (the factory's PostChatMessage).
  void AddChatLine(const char* text, std::int32_t colour);
  // A quick-chat key (phrase 1 to 10) of the local user.
  void SendQuickChat(std::uint16_t phrase);
  bool QuickChatReady(std::int32_t phrase) const;
  bool ChatEnabled() const { return m_chatEnabled; }

  ChatSystem::ChatManager* Manager() { return m_manager.get(); }
  const ChatSystem::QuickChatTable& QuickTexts() const { return m_quick; }

  // IChatInterface
  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  bool TeamChatMode() override;
  HWND GameWindow() override;
  bool LineFits(const char16_t* text) override;
  void MeasureText(std::int32_t font, const char16_t* text, float size, ChatSystem::ChatRect* rect,
                   bool scale) override;
  void DrawRect(std::uint32_t colour, float x, float y, float width, float height) override;
  void DrawImage(GWLAB::TexturedSprite* image, std::uint32_t colour, const ChatSystem::ChatRect& rect) override;
  bool AdvancedChat() override;
  bool SendPacket(const char* tag, const void* data, std::int32_t length, std::int32_t target) override;
  bool ReceivePacket(const char* tag, void* buffer, std::int32_t capacity, std::int32_t source) override;
  void SubmitLine(const char16_t* line) override;
  void DrawChatHud() override;
  // ChatNotifications
  void InputBegins() override;
  void InputEnds() override;

 private:
  SoccerNet::Interface& Core();
  void StoreQuickChatText(std::int32_t userIndex, std::int32_t phraseIndex, std::u16string wide);
  std::string LocalName() const;

  DakMppsImpl& m_session;
  Services m_services;
  std::unique_ptr<ChatSystem::ChatManager> m_manager;
  ChatSystem::QuickChatTable m_quick;
  bool m_chatEnabled = false;
};

// The factory's one chat face on the process's session.
SessionChat& TheSessionChat();

}  // namespace MPPS
