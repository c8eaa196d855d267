#pragma once
// The server's texts: plain server messages, notices inside a running
// match, the broadcast megaphone, chat events, memo notifications, the
// manager introduction and the option record the server keeps. Message 79
// is consumed; the others are offered to the panes afterwards.
#include <cstdint>
#include <string>
#include <string_view>

class CClientSocket;
class CInPacket;

constexpr std::uint16_t kMatchNoticeMessage = 12;
constexpr std::uint16_t kMatchNoticeMessage2 = 13;
constexpr std::uint16_t kMatchNoticeMessage3 = 253;
constexpr std::uint16_t kServerMessageMessage = 79;
constexpr std::uint16_t kBigSpeakerMessage = 106;
constexpr std::uint16_t kDynamicOptionsMessage = 158;
constexpr std::uint16_t kManagerIntroMessage = 182;
constexpr std::uint16_t kChatEventMessage = 187;

// The match notices' colour (yellow) and wrapping: pieces of 20
// characters, at most five whole ones, then the remainder.
constexpr std::uint32_t kMatchNoticeColor = 0xFFFFFF00;
constexpr std::size_t kMatchNoticePiece = 20;
constexpr std::size_t kMatchNoticeWholePieces = 5;
// The chat event scope that counts for the user even with the filter on.
constexpr std::uint8_t kOwnEventScope = 2;

class INoticeMessageUi
{
public:
    virtual ~INoticeMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // The running match's notice line and chat (the bridge converts the
    // texts to the engine's 8-bit form: 256 bytes, 20 and 600 bytes).
    virtual void ShowMatchText(const std::u16string& text, std::uint32_t argb);
    virtual void ShowMatchChatLine(const std::u16string& name, const std::u16string& text);
    virtual void RefreshMainBar();
    // The megaphone result dialog with its text; the topmost megaphone
    // input window closed; a broadcast line on the main bar.
    virtual void ShowBigSpeakerResult(const std::u16string& text);
    virtual void CloseTopBigSpeaker();
    virtual void ShowBigSpeakerLine(const std::u16string& line);
    virtual std::uint32_t OwnUserNumber();
    virtual std::uint32_t OwnAccountId();
};
// Null restores the default.
void SetNoticeMessageUi(INoticeMessageUi* ui);

// The match screen's wrapping of a notice.
std::u16string WrapMatchNotice(std::u16string_view text);
// The broadcast line "(name) text" with the sender's name and text escaped.
std::u16string FormatBigSpeakerLine(const std::u16string& name, const std::u16string& text);

int OnMatchNotice(CInPacket& in);
int OnServerMessage(CInPacket& in);
int OnBigSpeaker(CInPacket& in);
int OnBigSpeakerInMatch(CInPacket& in);
int OnDynamicOptions(CInPacket& in);
int OnManagerIntro(CInPacket& in);
int OnChatEvent(CInPacket& in);

void RegisterNoticeMessageHandlers(CClientSocket& socket);
