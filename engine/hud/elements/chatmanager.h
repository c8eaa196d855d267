#pragma once
// The in-match chat manager: opens and closes the entry line, turns a typed
// line into a "chat" packet (after the client's word check), shows it,
// sends it to the other players, reads theirs, runs the chat's slash
// commands and shows its notices in the two sides' message lists.
//
// Chat packet, 127 bytes: audience (1 everyone, 0 own side), kind "ii" (a
// line: UTF-8 text, NUL-terminated when shorter than 124 bytes) or "pp" (a
// quick-chat line: text number 1 to 10 and user slot 1 to 4, 16 bits each).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/hud/elements/chatimebox.h"
#include "engine/render/periphery/chatcommands.h"

namespace ChatSystem {

constexpr std::int32_t kChatPacketSize = 127;
constexpr std::int32_t kChatPacketText = 124;
constexpr std::int32_t kOwnLineChars = 62;
constexpr char16_t kOwnLineKind = 0x6969, kQuickLineKind = 0x7070;
constexpr std::uint32_t kChatColourAll = 0xffeeeeeeu, kChatColourTeam = 0x80ffdc00u;
constexpr std::int32_t kChatEventHelp = 8, kChatEventNotice1 = 195, kChatEventNotice2 = 196;
// Notice texts of the language database.
constexpr std::int32_t kChatTextHelp1 = 5000004, kChatTextHelp2 = 5000005, kChatTextEvent195 = 5000055,
                       kChatTextEvent196 = 5000056;

// The users' quick-chat phrases: ten per user slot 0 to 3.
struct QuickChatTable {
  std::u16string text[4][10];
};

// The UTF-8 form of a line cut to at most `bytes` bytes at a character
// boundary.
std::string CutUtf8(const std::string& text, std::size_t bytes);

class ChatManager : public WinMsgHandler {
 public:
  struct Recipient {
    char name[32] = {};
    std::int32_t peerId = -1;
    std::int32_t side = 0;
  };
  // What the manager reads of the match around it; the engine's by default.
  struct Services {
    bool (*pauseMenuShown)() = nullptr;
    double (*seconds)() = nullptr;
  };

  explicit ChatManager(IChatInterface* chat);
  ~ChatManager() override;

  void Setup(const char* localName, std::int32_t localSide);
  void AddRecipient(const char* name, std::int32_t peerId, std::int32_t side);
  void SetNotifications(ChatNotifications* n) { notifications_ = n; }
  void SetQuickChatTable(const QuickChatTable* table) { quick_ = table; }
  void SetTeamToggleAllowed(bool on) { teamToggle_ = on; }
  // The telemetry the "/telelog" and "/rtti" commands switch (W4-07's).
  void SetTelemetry(SoccerNet::ChatCommandTarget* telemetry) { telemetry_ = telemetry; }

  void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) override;
  void Open();
  void Close(bool submit);
  void SetChatEnabled(bool on);
  void Layout(std::int32_t side);
  void PollIncoming();
  void Shutdown();
  // An own line ("ii" or "pp") that the client accepted.
  void PostLine(const char16_t* line);
  // A line under the local side (the session's tutorial text and lines).
  void AddLine(const std::u16string& text, std::uint32_t colour, bool permanent);

  bool IsOpen() const { return open_; }
  bool Enabled() const { return enabled_; }
  bool TeamOnly() const { return teamOnly_; }
  bool TeamToggleAllowed() const { return teamToggle_; }
  bool Receiving() const { return receiving_; }
  std::int32_t RecipientCount() const { return recipientCount_; }
  const Recipient& RecipientAt(int i) const { return recipients_[i]; }
  std::int32_t LocalSide() const { return localSide_; }
  IMEEditBox* Box() { return box_.get(); }
  static Services& Engine();
  // The match's chat manager (null outside an online match).
  static ChatManager* Current();
  // The last event the listener stored (0 none).
  static std::int32_t& StoredEvent();

 private:
  class Commands : public SoccerNet::ChatCommandTarget {
   public:
    explicit Commands(ChatManager& m) : m_(m) {}
    bool ChatEnabled() const override { return m_.receiving_; }
    void SetChatEnabled(bool on) override { m_.receiving_ = on; }
    void ShowSystemText(std::int32_t textId, std::uint32_t colour) override { m_.ShowNotice(textId, colour); }
    bool TelemetryExists() const override { return m_.telemetry_ && m_.telemetry_->TelemetryExists(); }
    bool TelemetryPermitted() const override { return m_.telemetry_ && m_.telemetry_->TelemetryPermitted(); }
    void SetTelemetryLogging(bool on) override { m_.telemetry_->SetTelemetryLogging(on); }
    void SetTelemetrySaveFile(bool on) override { m_.telemetry_->SetTelemetrySaveFile(on); }
    void SetTelemetryTypeInfo(bool on) override { m_.telemetry_->SetTelemetryTypeInfo(on); }

   private:
    ChatManager& m_;
  };

  void Place(std::int32_t side);
  void ShowNotice(std::int32_t textId, std::uint32_t colour);
  void ShowEventNotices(std::int32_t event);
  void ForwardLine(const std::uint8_t* packet, const char16_t* text);
  std::u16string LocalName() const;

  Recipient recipients_[3];
  char localName_[32] = {};
  std::int32_t localPeer_ = -1;
  std::int32_t localSide_ = 0;
  std::int32_t recipientCount_ = 0;
  IChatInterface* chat_ = nullptr;
  std::unique_ptr<IMEEditBox> box_;
  bool open_ = false, enabled_ = true, teamToggle_ = false;
  std::int32_t placedSide_ = 2;
  std::int32_t placedWidth_ = 0, placedHeight_ = 0;  // the screen the box was placed on
  ChatNotifications* notifications_ = nullptr;
  bool teamOnly_ = false, receiving_ = true;
  std::int32_t helpEvents_ = 0;
  const QuickChatTable* quick_ = nullptr;
  SoccerNet::ChatCommandTarget* telemetry_ = nullptr;
  double lastQuick_ = -1;
  Commands commands_{*this};
};

}  // namespace ChatSystem
