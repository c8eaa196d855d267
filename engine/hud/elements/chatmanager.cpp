// The in-match chat manager.
#include "engine/hud/elements/chatmanager.h"

#include <cstring>

#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

namespace ChatSystem {

namespace {

// A counter rate of zero gives 0.0 instead of a division by zero. Both values become doubles
// first, so the fraction of a second survives; PostLine uses only differences between readings.
double TimerSeconds() {
  LARGE_INTEGER count{}, rate{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&rate);
  return rate.QuadPart ? double(count.QuadPart) / double(rate.QuadPart) : 0.0;
}

ChatManager::Services g_services{&IsPauseMenuShown, &TimerSeconds};
// There is one slot, so a second event before the next PollIncoming replaces the first. 0 means
// nothing is waiting.
std::int32_t g_storedEvent = 0;
ChatManager* g_current = nullptr;

// It only records the id; the notices are posted later, from PollIncoming.
void StoreEvent(std::int32_t id, const void*) { g_storedEvent = id; }

// The low byte comes first, the order PostLine writes: bytes 3, 0 give 3.
std::uint16_t Read16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

std::size_t Length(const char16_t* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

// When the text is longer than the limit, text[bytes] exists and shows whether the cut splits a
// character. With three-byte characters, 186 bytes and a limit of 124, byte 124 is a continuation
// byte, so n steps back to 123 and 41 whole characters remain.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t n = bytes;
  // Back to the lead byte of the character the limit falls in.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

ChatManager::Services& ChatManager::Engine() { return g_services; }
ChatManager* ChatManager::Current() { return g_current; }
std::int32_t& ChatManager::StoredEvent() { return g_storedEvent; }

// The hook and the current pointer are shared by the process, so the manager constructed last
// becomes Current().
ChatManager::ChatManager(IChatInterface* chat) : chat_(chat) {
  SetImeMessageHook(&IMEEditBox::ImeMessageHook);
  g_current = this;
}

ChatManager::~ChatManager() {
  SetImeMessageHook(nullptr);
  // A manager made later has already replaced the pointer, and the older one must not clear it.
  if (g_current == this) g_current = nullptr;
  box_.reset();
}

void ChatManager::Setup(const char* localName, std::int32_t localSide) {
  for (Recipient& r : recipients_) r = Recipient();
  recipientCount_ = 0;
  // The cut at 31 bytes leaves the last byte of the zeroed array as the terminator.
  const std::string name = CutUtf8(localName ? localName : "", sizeof localName_ - 1);
  std::memset(localName_, 0, sizeof localName_);
  std::memcpy(localName_, name.data(), name.size());
  localSide_ = localSide == 1 ? 1 : 0;
  box_ = std::make_unique<IMEEditBox>(chat_);
  box_->SetVisible(false);
  Place(localSide_);
  g_storedEvent = 0;
  // StoreEvent is a plain function without a manager pointer, which is why the event goes into a
  // file-level slot.
  for (std::int32_t id : {kChatEventHelp, kChatEventNotice1, kChatEventNotice2})
    EVENTBUS_register(id, EVENTBUS_payloadSize(id), &StoreEvent);
}

// On a 1600 by 1200 screen, side 1 puts the box at x 1120 and other sides at 19, both at y 1054.
// The side and size used are remembered for Layout to compare.
void ChatManager::Place(std::int32_t side) {
  if (!box_ || !chat_) return;
  const float px = side == 1 ? float(chat_->ScreenWidth() - 480) : 19.0f;
  box_->Place(px, float(chat_->ScreenHeight() - 146));
  placedSide_ = side;
  placedWidth_ = chat_->ScreenWidth();
  placedHeight_ = chat_->ScreenHeight();
}

void ChatManager::AddRecipient(const char* name, std::int32_t peerId, std::int32_t side) {
  // The array has three entries; further recipients are ignored without a report.
  if (recipientCount_ >= 3) return;
  Recipient& r = recipients_[recipientCount_++];
  const std::string n = CutUtf8(name ? name : "", sizeof r.name - 1);
  std::memcpy(r.name, n.data(), n.size());
  r.name[n.size()] = 0;
  r.peerId = peerId;
  r.side = side == 1 ? 1 : 0;
}

void ChatManager::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = false;
  // This comes before the checks for the box and enabled_, so an accepted line is posted and its
  // memory released even after the chat was disabled or shut down.
  if (message == kApprovedLineMessage) {
    auto* line = reinterpret_cast<char16_t*>(wParam);
    if (line) PostLine(line);
    // The handler owns the line, so the sender must allocate it with new[] and not touch it
    // afterwards.
    delete[] line;
    *handled = true;
    return;
  }
  // The local player is not in the recipient list, hence the + 1: the toggle needs at least two
  // recipients. The message is not marked handled here and goes on to the checks below.
  if (message == WM_KEYDOWN && wParam == 84 && ChatInput().keyDown(VK_CONTROL) && teamToggle_ &&
      recipientCount_ + 1 > 2)
    teamOnly_ = !teamOnly_;
  if (!box_ || !enabled_) return;
  const bool paused = g_services.pauseMenuShown && g_services.pauseMenuShown();
  const bool enterOrTab = wParam == VK_RETURN || wParam == VK_TAB;
  if (!paused) {
    if (message == WM_KEYDOWN && enterOrTab) {
      if (open_) Close(true);
      else Open();
      *handled = true;
      return;
    }
    // Escape acts on release, and only while the line is open; otherwise the message stays
    // unhandled for others.
    if (message == WM_KEYUP && wParam == VK_ESCAPE && open_) {
      Close(false);
      *handled = true;
      return;
    }
  } else if (open_ && message == WM_KEYUP && (enterOrTab || wParam == VK_ESCAPE)) {
    // Under the pause menu an open line can be closed but a closed one cannot be opened. Enter and
    // Tab submit, Escape discards.
    Close(wParam != VK_ESCAPE);
    *handled = true;
    return;
  }
  if (!open_) return;
  if (box_->HandleWindowMessage(message, wParam, lParam)) {
    *handled = true;
  } else if (IsKey(message)) {
    *handled = box_->HandleKey(message, wParam, lParam);
  }
}

void ChatManager::Open() {
  if (!box_) return;
  box_->SetVisible(true);
  box_->GainFocus();
  open_ = true;
  if (notifications_) notifications_->InputBegins();
}

void ChatManager::Close(bool submit) {
  if (!box_) return;
  box_->LoseFocus();
  const EditText& t = box_->Text();
  if (submit && t.Length() > 0 && chat_) {
    // One kind character, up to 62 of text and the zero from the initialiser fill 64 at most.
    char16_t line[64] = {kOwnLineKind};
    std::int32_t n = std::min(t.Length(), kOwnLineChars);
    // Never half of a surrogate pair.
    if (n == kOwnLineChars && t.At(n - 1) >= 0xD800 && t.At(n - 1) <= 0xDBFF) --n;
    std::memcpy(line + 1, t.c_str(), std::size_t(n) * sizeof(char16_t));
    // Nothing is shown or sent yet. An accepted line returns through HandleMessage to PostLine; a
    // refused one simply never returns.
    chat_->SubmitLine(line);
  }
  // The text goes on cancel too, so the next Open starts empty.
  box_->ClearText();
  box_->SetVisible(false);
  open_ = false;
  if (notifications_) notifications_->InputEnds();
}

std::u16string ChatManager::LocalName() const { return platform::Utf8ToUtf16(localName_); }

void ChatManager::AddLine(const std::u16string& text, std::uint32_t colour, bool permanent) {
  ChatLists::Get().Post(localSide_, text, colour, permanent);
}

void ChatManager::PostLine(const char16_t* line) {
  if (!line) return;
  std::uint8_t packet[kChatPacketSize] = {};
  packet[0] = teamOnly_ ? 0 : 1;
  std::u16string text;
  bool built = false;
  if (line[0] == kQuickLineKind) {
    const double now = g_services.seconds ? g_services.seconds() : 0.0;
    // lastQuick_ starts at -1, so the first phrase passes. After one at 100.0, a try at 100.5 is
    // dropped and one at 101.1 passes. The time is stored only after the range check, so a
    // rejected number does not start the wait.
    if (lastQuick_ >= 0 && now - lastQuick_ <= 1.0) return;
    const std::uint16_t number = std::uint16_t(line[1]), slot = std::uint16_t(line[2]);
    if (number < 1 || number > 10 || slot < 1 || slot > 4 || !quick_) return;
    lastQuick_ = now;
    text = quick_->text[slot - 1][number - 1];
    packet[1] = 'p';
    packet[2] = 'p';
    packet[3] = std::uint8_t(number);
    packet[4] = std::uint8_t(number >> 8);
    packet[5] = std::uint8_t(slot);
    packet[6] = std::uint8_t(slot >> 8);
    built = true;
  } else if (line[0] == kOwnLineKind) {
    text.assign(line + 1, std::min<std::size_t>(Length(line + 1), std::size_t(kOwnLineChars)));
    packet[1] = 'i';
    packet[2] = 'i';
    // A slash line leaves built false: it is shown locally and run as a command below, but never
    // forwarded.
    if (text.empty() || text[0] != u'/') {
      // Only the packet copy is cut to 124 bytes; the local list gets the full text. The zeroed
      // packet terminates a shorter one.
      const std::string utf8 = CutUtf8(platform::Utf16ToUtf8(text), std::size_t(kChatPacketText));
      std::memcpy(packet + 3, utf8.data(), utf8.size());
      built = true;
    }
  } else {
    return;
  }
  // The line is listed before it is forwarded or run, so any notice those steps post appears
  // beneath it.
  if (!text.empty()) AddLine(LocalName() + u": " + text, teamOnly_ ? kChatColourTeam : kChatColourAll, false);
  if (built && !text.empty()) ForwardLine(packet, text.c_str());
  if (!text.empty() && text[0] == u'/') SoccerNet::HandleChatCommand(text.c_str(), commands_);
}

void ChatManager::ForwardLine(const std::uint8_t* packet, const char16_t* text) {
  if (!SoccerNet::ChatLineToSend(text, true, commands_)) return;
  int sent = 0;
  for (std::int32_t i = 0; i < recipientCount_; ++i) {
    const Recipient& r = recipients_[i];
    if (teamOnly_ && r.side != localSide_) continue;
    // A failed send is left out of the count and does not stop the remaining recipients.
    if (chat_ && chat_->SendPacket("chat", packet, kChatPacketSize, r.peerId)) ++sent;
  }
  PRINT_printf(PRINT_SYSTEM, "CHAT: own line sent to %d of %d recipients: %s\n", sent, int(recipientCount_),
               platform::Utf16ToUtf8(text).c_str());
}

// Each call reads at most one packet per recipient, so a backlog takes several calls. Name and
// side come from the recipient entry, not from the packet.
void ChatManager::PollIncoming() {
  for (std::int32_t i = 0; i < recipientCount_ && chat_; ++i) {
    const Recipient& r = recipients_[i];
    std::uint8_t packet[kChatPacketSize] = {};
    if (!chat_->ReceivePacket("chat", packet, kChatPacketSize, r.peerId)) continue;
    std::u16string text;
    if (packet[1] == 'p' && packet[2] == 'p') {
      const std::uint16_t number = Read16(packet + 3), slot = Read16(packet + 5);
      // These numbers come from the peer and index the table, so they are checked first.
      if (number < 1 || number > 10 || slot < 1 || slot > 4 || !quick_) continue;
      text = quick_->text[slot - 1][number - 1];
    } else if (packet[1] == 'i' && packet[2] == 'i') {
      const char* bytes = reinterpret_cast<const char*>(packet + 3);
      text = platform::Utf8ToUtf16(std::string(bytes, strnlen(bytes, std::size_t(kChatPacketText))));
    } else {
      continue;
    }
    // The packet has already been read here, so a line arriving while receiving is off is dropped,
    // not kept for later.
    if (text.empty() || !receiving_) continue;
    const std::string shown = CutUtf8(std::string(r.name) + ": " + platform::Utf16ToUtf8(text), 127);
    ChatLists::Get().Add(r.side, shown, packet[0] == 0 ? kChatColourTeam : kChatColourAll, false);
    PRINT_printf(PRINT_SYSTEM, "CHAT: a peer's line shown: %s\n", shown.c_str());
  }
  if (g_storedEvent) {
    // The slot is emptied before the notices are shown, so an event stored meanwhile would not be
    // erased.
    const std::int32_t e = g_storedEvent;
    g_storedEvent = 0;
    ShowEventNotices(e);
  }
}

void ChatManager::ShowNotice(std::int32_t textId, std::uint32_t colour) {
  const std::string text = RMHUD::HUD_languageText(textId);
  if (text.empty()) return;
  ChatLists::Get().Add(localSide_, text, colour, false);
}

void ChatManager::ShowEventNotices(std::int32_t event) {
  if (event == kChatEventHelp) {
    if (helpEvents_ == 0 && enabled_) {
      ShowNotice(kChatTextHelp1, kChatColourAll);
      ShowNotice(kChatTextHelp2, kChatColourAll);
    }
    // The count rises even when the chat is disabled, so help appears at the first such event or
    // not at all.
    ++helpEvents_;
  } else if (event == kChatEventNotice1) {
    ShowNotice(kChatTextEvent195, kChatColourAll);
  } else if (event == kChatEventNotice2) {
    ShowNotice(kChatTextEvent196, kChatColourAll);
  }
}

void ChatManager::Layout(std::int32_t side) {
  if (!box_) return;
  // The chat is made before the match's screen is set up (its size may
  // still be 0 then): the box follows the screen it is drawn on.
  if (side != placedSide_ || (chat_ && (chat_->ScreenWidth() != placedWidth_ || chat_->ScreenHeight() != placedHeight_))) {
    Place(side);
    box_->SetTextHeights(20);
  }
  box_->Render();
}

// This governs typing only; peers' lines depend on receiving_. A line still open is discarded, not
// submitted.
void ChatManager::SetChatEnabled(bool on) {
  if (!on && open_) Close(false);
  if (box_) box_->SetVisible(on);
  enabled_ = on;
}

// Without the box, Open, Close and Layout do nothing until Setup makes a new one.
void ChatManager::Shutdown() {
  ChatLists::Get().Clear();
  box_.reset();
  open_ = false;
  notifications_ = nullptr;
}

}  // namespace ChatSystem
