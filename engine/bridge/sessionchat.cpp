// The peer play session's chat face.
#include "engine/bridge/sessionchat.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/net/core.h"
#include "engine/bridge/net/packets.h"
#include "engine/bridge/net/peersession.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/interface/parmatch.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/sys/print.h"
#include "engine/main/inputfetcher.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/platform/shell/shell.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

namespace MPPS {

namespace {

// Both directions use this one packet type; the tag the manager passes to SendPacket and
// ReceivePacket is ignored.
constexpr std::uint32_t kTypeChat = SoccerNet::FourCC("chat");
constexpr std::int32_t kLineFitPixels = 200;
// Counted in UTF-16 code units, so a character outside the basic plane uses two of them.
constexpr std::size_t kQuickChatChars = 63;
// The quick-chat phrases are fitted in the chat font at the screen's height
// / 640 x 10 points, within height / 640 x 200 pixels less the local name's
// width and a 16-pixel gap.
constexpr std::int32_t kChatFont = 1;
constexpr float kPhrasePoints = 10.0f, kPhraseFitPixels = 200.0f, kPhraseReferenceHeight = 640.0f;
constexpr std::int32_t kPhraseNameGap = 16;

// Where the word check's routine posts an approved line: it runs on the
// callbacks wrapper's worker and has no context of its own.
std::mutex g_postLock;
// Guarded by g_postLock. CreateChat sets it and DestroyChat empties it; while it is empty an
// approved line has nowhere to go and is freed.
std::function<void(UINT, WPARAM, LPARAM)> g_post;

// A refused line is dropped without notice. An approved one is copied, at most 63 units into a
// zeroed buffer of 64, so the copy is terminated whatever the length. The copy's ownership travels
// with the message as its WPARAM.
void LineChecked(bool allowed, const char16_t* text) {
  if (!allowed || !text) return;
  auto* line = new char16_t[64]();
  for (int i = 0; i < 63 && text[i]; ++i) line[i] = text[i];
  // The lock is held across the call, not just the test, so once DestroyChat has emptied g_post no
  // further line can be posted.
  std::lock_guard<std::mutex> hold(g_postLock);
  if (g_post) g_post(ChatSystem::kApprovedLineMessage, WPARAM(line), 0);
  else delete[] line;
}

// Builds the default for each service. The distribution lambda keeps a reference to the session,
// so the session must outlive the chat that holds these services.
SessionChat::Services EngineServices(DakMppsImpl& session) {
  SessionChat::Services s;
  s.displayWidth = [] { return HUD_screenBox().rightEdge2; };
  s.displayHeight = [] { return HUD_screenBox().bottomEdge2; };
  s.window = [] { return SHELL_mainWindow(); };
  // Without font services the outputs stay untouched, which is why the callers here start width
  // and height at 0.
  s.measure = [](std::int32_t font, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h) {
    const GWLAB::FontServices* f = GWLAB::GetFontServices();
    if (f && f->measure) f->measure(font, text, size, w, h, 0, 0, false, 0, 0);
  };
  s.fillRect = [](std::uint32_t colour, float x, float y, float w, float h) {
    GWLAB::GouraudSprite q;
    q.SetColour(colour);
    q.SetPosition(x, y);
    q.SetSize(w, h);
    q.Draw();
  };
  // The cast yields null when the installed callbacks are of another class; the result is then
  // false and the routine is not called from here.
  s.wordCheck = [](const char16_t* text, void (*routine)(bool, const char16_t*)) {
    auto* callbacks = dynamic_cast<DakCallbacksImpl*>(GWC::DakFactory::Instance().GetCallbacks());
    return callbacks && callbacks->PostChatWordCheck(text, routine);
  };
  s.drawHud = [] { RMHUD::RenderChatOverlay(); };
  s.distribution = [&session](bool on) { session.InputFetcher().SetLocalInputMasked(on); };
  s.post = [](UINT m, WPARAM w, LPARAM l) { PostMessageW(SHELL_mainWindow(), m, w, l); };
  return s;
}

}  // namespace

SessionChat::SessionChat(DakMppsImpl& session) : SessionChat(session, Services()) {}

// An empty std::function tests false, so just the members the caller left out are taken from the
// engine. The lambda is generic because the members differ in type.
SessionChat::SessionChat(DakMppsImpl& session, Services services) : m_session(session) {
  Services e = EngineServices(session);
  auto fill = [](auto& mine, auto& engine) {
    if (!mine) mine = std::move(engine);
  };
  fill(services.displayWidth, e.displayWidth);
  fill(services.displayHeight, e.displayHeight);
  fill(services.window, e.window);
  fill(services.measure, e.measure);
  fill(services.fillRect, e.fillRect);
  fill(services.wordCheck, e.wordCheck);
  fill(services.drawHud, e.drawHud);
  fill(services.distribution, e.distribution);
  fill(services.post, e.post);
  m_services = std::move(services);
}

// DestroyChat returns early when there is no manager, so g_post is emptied here once more for that
// case.
SessionChat::~SessionChat() {
  DestroyChat();
  std::lock_guard<std::mutex> hold(g_postLock);
  g_post = nullptr;
}

// The hooks capture this object's address, so it must stay alive for as long as the session may
// call them.
void SessionChat::Install() {
  DakMppsImpl::ChatHooks h;
  h.create = [this] { CreateChat(); };
  h.receive = [this] { ReceiveChat(); };
  h.show = [this](bool on) { ShowChat(on); };
  h.destroy = [this] { DestroyChat(); };
  m_session.SetChatHooks(std::move(h));
}

SoccerNet::Interface& SessionChat::Core() { return m_session.NetworkCore(); }

// Gives an empty name while the local index is outside the peer list. strnlen bounds the read
// because a name may fill its whole array with no terminator.
std::string SessionChat::LocalName() const {
  const std::int32_t i = m_session.LocalIndex();
  if (i < 0 || i >= m_session.PeerCount()) return std::string();
  const Tarn::SUser& u = m_session.Peer(i).user;
  return std::string(u.name, strnlen(u.name, sizeof u.name));
}

// Does nothing without a match record; m_manager then stays null, which the other methods test
// for. The phrases are not filled here: PrepareQuickChatTexts must run after the previous
// DestroyChat, which empties them.
void SessionChat::CreateChat() {
  Tarn::CParMatch* record = m_session.Record();
  if (!record) return;
  {
    std::lock_guard<std::mutex> hold(g_postLock);
    g_post = m_services.post;
  }
  // The Chinese configuration keeps the input-method thread's record (the
  // frame's message drain acts on it); it lasts until the factory's end.
  // The region is read here, once the client's settings are in.
  if (gIsChinese()) ChatSystem::ImeThreadStart(GetCurrentThreadId());
  m_manager = std::make_unique<ChatSystem::ChatManager>(this);
  const std::int32_t local = m_session.LocalIndex();
  const std::int32_t localSide = local >= 0 && local < m_session.PeerCount() ? m_session.Peer(local).user.sideAssignment : 0;
  m_manager->Setup(LocalName().c_str(), localSide);
  m_manager->SetNotifications(this);
  // The table is passed by address. It is a member of this object, and DestroyChat releases the
  // manager before the table goes away.
  m_manager->SetQuickChatTable(&m_quick);
  // Advanced chat (the team-only toggle) only where chat itself is on for
  // a playing user of an online match.
  const bool player = record->mGameSetup.mode == 1 && !m_session.IsLocalSpectator();
  m_manager->SetTeamToggleAllowed(player && record->mGameSetup.enableChatSystem != 0 &&
                                  record->mGameSetup.enableAdvChat != 0);
  for (std::int32_t i = 0; i < m_session.PeerCount(); ++i) {
    const PeerSlot& p = m_session.Peer(i);
    if (p.isLocal || !p.present || p.user.sideAssignment == kSideSpectator) continue;
    const std::string name(p.user.name, strnlen(p.user.name, sizeof p.user.name));
    m_manager->AddRecipient(name.c_str(), p.connectionId, p.user.sideAssignment);
  }
  // Fixed for the match: ShowChat combines it with its argument, so the end of a pause cannot
  // enable a chat that the match has off. The manager is made even then, so that incoming lines
  // are still polled.
  m_chatEnabled = record->mGameSetup.enableChatSystem != 0 && !m_session.IsLocalSpectator();
  m_manager->SetChatEnabled(m_chatEnabled);
  PRINT_printf(PRINT_SYSTEM, "CHAT: made with %d recipients, %s\n", int(m_manager->RecipientCount()),
               m_chatEnabled ? "enabled" : "disabled");
  if (record->existTutorialGoalMsg) {
    const std::string text(record->tutorialGoalMsg, strnlen(record->tutorialGoalMsg, sizeof record->tutorialGoalMsg));
    std::size_t from = 0;
    // Splits at each newline and skips empty parts. "Score first\nThen defend" has its newline at
    // 11, giving the part 0 to 10, then the rest from 12. A trailing newline leaves from equal to
    // the size, which substr accepts and returns as empty.
    while (from <= text.size()) {
      const std::size_t end = text.find('\n', from);
      const std::string part = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
      if (!part.empty()) m_manager->AddLine(platform::Utf8ToUtf16(part), ChatSystem::kChatColourTeam, true);
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
}

void SessionChat::ReceiveChat() {
  if (m_manager) m_manager->PollIncoming();
}

// Can be called repeatedly: the phrases are emptied each time, the rest runs just while a manager
// exists. Shutdown comes before the reset because it needs the live manager.
void SessionChat::DestroyChat() {
  // The match's phrases end with it.
  m_quick = ChatSystem::QuickChatTable{};
  if (!m_manager) return;
  m_manager->Shutdown();
  m_manager.reset();
  std::lock_guard<std::mutex> hold(g_postLock);
  g_post = nullptr;
}

void SessionChat::ShowChat(bool on) {
  if (m_manager) m_manager->SetChatEnabled(on && m_chatEnabled);
  // While the match is not played the frame's drain lets Enter through to
  // the pause menu and leaves the mouse cursor shown.
  if (ChatSystem::ImeThread* t = ChatSystem::ImeThreadRecord()) t->pause = !on;
}

// A null text is stored as an empty phrase, which QuickChatReady reports as not ready.
void SessionChat::SetQuickChatText(std::int32_t userIndex, std::int32_t phraseIndex, const char* text) {
  StoreQuickChatText(userIndex, phraseIndex, platform::Utf8ToUtf16(text ? text : ""));
}

void SessionChat::StoreQuickChatText(std::int32_t userIndex, std::int32_t phraseIndex, std::u16string wide) {
  if (userIndex < 0 || userIndex > 3 || phraseIndex < 0 || phraseIndex > 9) return;
  if (wide.size() > kQuickChatChars) {
    std::size_t n = kQuickChatChars;
    // If unit 63 is the first half of a surrogate pair, its second half is about to be cut off, so
    // 62 units are kept instead of a broken character.
    if (wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
    wide.resize(n);
  }
  m_quick.text[userIndex][phraseIndex] = wide;
}

void SessionChat::PrepareQuickChatTexts(Tarn::CParMatch& record) {
  // Before the HUD's first frame its screen box is unset; its height is
  // always the virtual screen's.
  float height = float(ScreenHeight());
  if (height <= 0.0f) height = HudVirtualHeight;
  // At a height of 1080 the scale is 1.6875, so the size is 16.875 points, truncated to 16, and
  // the line has 337.5 pixels before the name and gap are taken off.
  const float scale = height / kPhraseReferenceHeight;
  const std::int32_t points = std::int32_t(scale * kPhrasePoints);
  auto width = [&](const std::u16string& text) {
    std::int32_t w = 0, h = 0;
    if (!text.empty()) m_services.measure(kChatFont, text.c_str(), points, &w, &h);
    return w;
  };
  std::int32_t nameWidth = kPhraseNameGap;
  const std::int32_t local = record.mGameSetup.localUserIndex;
  if (local >= 0 && local < 6) {
    const char* name = record.users[local].name;
    nameWidth += width(platform::Utf8ToUtf16(std::string(name, strnlen(name, sizeof record.users[local].name))));
  }
  // With a very long name this can be negative; the loop below then shortens each phrase to
  // nothing and stops on the empty string.
  const float fit = scale * kPhraseFitPixels - float(nameWidth);
  for (std::int32_t u = 0; u < 4; ++u)
    for (std::int32_t n = 0; n < 10; ++n) {
      char* macro = record.users[u].chatMacros[n];
      // Writes into the caller's record: the last byte must be 0 before the string_view below
      // looks for the end.
      macro[sizeof record.users[u].chatMacros[n] - 1] = '\0';
      const std::string_view text(macro);
      if (platform::FirstIllFormedUtf8(text) != std::string_view::npos) continue;
      std::u16string wide = platform::Utf8ToUtf16(text);
      while (!wide.empty() && float(width(wide)) > fit) {
        // A character at a time: a surrogate pair goes whole.
        const bool pair = wide.size() >= 2 && wide.back() >= 0xDC00 && wide.back() <= 0xDFFF &&
                          wide[wide.size() - 2] >= 0xD800 && wide[wide.size() - 2] <= 0xDBFF;
        wide.resize(wide.size() - (pair ? 2 : 1));
      }
      // The limit of 63 units is applied after the pixel fit, so the shorter of the two wins.
      StoreQuickChatText(u, n, std::move(wide));
    }
}

// Reads at most 256 bytes of the text. With no manager the line goes straight to list 0 instead of
// being lost.
void SessionChat::AddChatLine(const char* text, std::int32_t colour) {
  if (!text) return;
  const std::u16string wide = platform::Utf8ToUtf16(std::string(text, strnlen(text, 256)));
  if (m_manager) m_manager->AddLine(wide, std::uint32_t(colour), false);
  else ChatLists::Get().Post(0, wide, std::uint32_t(colour));
}

// The phrase counts from 0 here but from 1 in SendQuickChat: QuickChatReady(1) answers for
// SendQuickChat(2). The local index must be below 4, as the table holds four users.
bool SessionChat::QuickChatReady(std::int32_t phrase) const {
  const std::int32_t local = m_session.LocalIndex();
  return m_manager && local >= 0 && local < 4 && phrase >= 0 && phrase < 10 && !m_quick.text[local][phrase].empty();
}

void SessionChat::SendQuickChat(std::uint16_t phrase) {
  if (!m_manager) return;
  // Packs a phrase reference as a terminated string, not the phrase's text. User index 1 sending
  // phrase 1 gives the kind, 1, 2, 0. Adding 1 to the index keeps user 0 from ending the string
  // early.
  const char16_t line[4] = {ChatSystem::kQuickLineKind, char16_t(phrase),
                            char16_t(m_session.LocalIndex() + 1), 0};
  m_manager->PostLine(line);
}

std::int32_t SessionChat::ScreenWidth() { return std::int32_t(m_services.displayWidth()); }
std::int32_t SessionChat::ScreenHeight() { return std::int32_t(m_services.displayHeight()); }
bool SessionChat::TeamChatMode() { return m_manager && m_manager->TeamOnly(); }
HWND SessionChat::GameWindow() { return m_services.window(); }
bool SessionChat::AdvancedChat() { return m_manager && m_manager->TeamToggleAllowed(); }

// Measures name, separator and text together, capped at 199 units, at a fixed size of 10 whatever
// the screen. A width of exactly 200 no longer fits.
bool SessionChat::LineFits(const char16_t* text) {
  if (!text) return true;
  std::u16string line = platform::Utf8ToUtf16(LocalName()) + u": " + text;
  if (line.size() > 199) line.resize(199);
  std::int32_t w = 0, h = 0;
  m_services.measure(1, line.c_str(), 10, &w, &h);
  return w < kLineFitPixels;
}

// Left and top are the anchor and are not changed; empty text collapses the rectangle onto them.
// With scale set, size 12 on a screen 1920 wide becomes 19.2 and is measured at 19.
void SessionChat::MeasureText(std::int32_t font, const char16_t* text, float size, ChatSystem::ChatRect* rect,
                              bool scale) {
  if (!text || !rect) return;
  std::int32_t w = 0, h = 0;
  if (text[0]) {
    const float factor = scale ? float(ScreenWidth()) / 1200.0f : 1.0f;
    m_services.measure(font, text, std::int32_t(size * factor), &w, &h);
  }
  rect->right = rect->left + float(w);
  rect->bottom = rect->top + float(h);
}

void SessionChat::DrawRect(std::uint32_t colour, float x, float y, float width, float height) {
  m_services.fillRect(colour, x, y, width, height);
}

void SessionChat::DrawImage(GWLAB::TexturedSprite* image, std::uint32_t colour, const ChatSystem::ChatRect& rect) {
  if (!image) return;
  const float iw = image->GetWidth(), ih = image->GetHeight();
  const float w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Just the colour's top byte counts: 0x80 there gives 128 / 255, about 0.5.
  image->SetAlpha(float((colour | 0xffffffu) >> 24) / 255.0f);
  // The width is stretched to the rectangle, but the height is only ever reduced. An image 40 high
  // in a rectangle of 30 is scaled by 0.75; one 20 high keeps its height and is centred 5 below
  // the top.
  image->SetScale(iw > 0 ? w / iw : 1, ih > 0 && ih >= h ? h / ih : 1);
  image->SetPosition(rect.left, ih > 0 && ih < h ? rect.top + (h - ih) / 2 : rect.top);
  image->Draw();
}

bool SessionChat::SendPacket(const char*, const void* data, std::int32_t length, std::int32_t target) {
  return Core().Send(kTypeChat, data, length, target);
}

// Zero and negative results both count as no packet, and the received length is not passed on.
bool SessionChat::ReceivePacket(const char*, void* buffer, std::int32_t capacity, std::int32_t source) {
  return Core().Receive(kTypeChat, buffer, capacity, source) > 0;
}

// Nothing is added to the chat here. An approved line returns through LineChecked and g_post as a
// window message.
void SessionChat::SubmitLine(const char16_t* line) { m_services.wordCheck(line, &LineChecked); }

void SessionChat::DrawChatHud() {
  // The HUD's chat pass draws the lines and the open entry line (a
  // spectator's chat is never enabled, so never open).
  m_services.drawHud();
}

// Local match input is masked while a line is being typed, and InputEnds must follow to release
// it.
void SessionChat::InputBegins() { m_services.distribution(true); }
void SessionChat::InputEnds() { m_services.distribution(false); }

SessionChat& TheSessionChat() {
  // Built on the first call and kept until the process ends, so the hooks that Install hands out
  // keep a valid address.
  static SessionChat chat(DakMppsImpl::Instance());
  return chat;
}

}  // namespace MPPS
