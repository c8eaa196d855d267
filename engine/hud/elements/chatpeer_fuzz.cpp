// The chat's readers of outside bytes: a peer's "chat" packet (the first
// input byte even) or an input method's candidate list and composition
// (odd). The lists keep at most five lines of at most 127 UTF-8 bytes, the
// candidate page at most ten entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/hud/elements/chat_testing.h"
#include "engine/hud/elements/chatmanager.h"
#include "engine/platform/notice/chatlists.h"
#include "platform/base/utf.h"
#include "platform/imm/imm.h"
#include "platform/testing/fuzzreach.h"

// Inputs under two bytes are dropped, since the odd branch reads data[1] and takes everything from
// data + 2 as payload. A broken limit is reported by trapping, which ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  chattest::ScopedInput input;
  chattest::FakeChat chat;
  if ((data[0] & 1) == 0) {
    ChatSystem::QuickChatTable quick;
    quick.text[0][0] = u"phrase";
    ChatSystem::ChatManager m(&chat);
    m.Setup("host", 0);
    m.AddRecipient("guest", 3, 1);
    m.SetQuickChatTable(&quick);
    // The bytes after the first are cut into packets, and the last may be short: kChatPacketSize +
    // 4 bytes of input give one full packet and one of three bytes.
    for (std::size_t at = 1; at < size; at += ChatSystem::kChatPacketSize)
      chat.inbox[3].push_back(std::vector<std::uint8_t>(data + at, data + std::min(size, at + ChatSystem::kChatPacketSize)));
    FuzzReached();
    while (!chat.inbox[3].empty()) m.PollIncoming();
    ChatLists::View v = ChatLists::Get().Lock(1);
    if (v->count > kChatLinesPerSide) __builtin_trap();
    for (int i = 0; i < v->count; ++i)
      if (platform::Utf16ToUtf8(v->lines[i].text).size() > 127) __builtin_trap();
    // The view holds the list's lock, so it is given up before Shutdown.
    v.reset();
    m.Shutdown();
    return 0;
  }
  platform::ImeResetForTesting();
  ChatSystem::ResetImeStateForTesting();
  platform::ImeSetKeyboardLayout(data[1] & 1 ? 0xE0010411u : 0xE0010412u);
  {
    ChatSystem::IMEEditBox box(&chat);
    box.GainFocus();
    ChatSystem::IMEEditBox::ImeMessageHook(WM_INPUTLANGCHANGE, 0, 0);
    platform::SImeScript s;
    s.candidates.assign(data + 2, data + size);
    // Candidates, composition and attributes are all cut from the same bytes. With size 12, half
    // is 5, which gives two composition units but five attribute bytes, so their counts need not
    // agree.
    const std::size_t half = (size - 2) / 2;
    for (std::size_t i = 0; i + 1 < half; i += 2) s.composition.push_back(char16_t(data[2 + i] | data[3 + i] << 8));
    s.attributes.assign(data + 2, data + 2 + half);
    // The cursor runs from -8 to 247, so it can lie before the composition or past its end.
    s.cursor = int(data[1]) - 8;
    platform::ImeScriptSet(s);
    FuzzReached();
    box.HandleWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS);
    box.HandleWindowMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    const ChatSystem::ImeState& st = ChatSystem::ChatImeState();
    if (st.candidateCount > ChatSystem::ImeState::kCandidates) __builtin_trap();
    if (st.composition.size() > std::size_t(ChatSystem::ImeState::kCompositionMax)) __builtin_trap();
    box.LoseFocus();
  }
  // The edit box's scope has closed by now, so its destructor runs before the state is reset.
  ChatSystem::ResetImeStateForTesting();
  platform::ImeResetForTesting();
  return 0;
}
