// The pushed messages' writers.
#include "tools/testserver/core/pushmessages.h"

namespace ob2test {

OutMessage OfflineDefinitionMessage(const std::u16string& definition)
{
    // The string gets a writer of its own because the section is compressed as a whole, length
    // prefix included, before it joins the message.
    Writer text;
    text.Str(definition);
    OutMessage m = OutMessage::Make(184);
    m.AppendCompressed(text.bytes());
    return m;
}

OutMessage LeagueNewsMessage(const std::vector<NewsItem>& items) { return OutMessage::Make(213, LeagueNewsBody(items)); }

OutMessage ServerClockMessage(const std::array<std::uint16_t, 8>& time)
{
    Writer w;
    for (std::uint16_t v : time) w.U16(v);
    return OutMessage::Make(338, w.bytes());
}

namespace {
// The one clock that the three functions below share. It is handed out by reference, so what
// SetServerClock assigns is what later reads see.
std::array<std::uint16_t, 8>& Clock()
{
    static std::array<std::uint16_t, 8> clock {};
    return clock;
}
}  // namespace

void SetServerClock(const std::array<std::uint16_t, 8>& time) { Clock() = time; }
const std::array<std::uint16_t, 8>& ServerClock() { return Clock(); }
// Writes the same eight u16 in the same order as ServerClockMessage, but into a body the caller is
// building, where the stamp takes 16 bytes.
void PutServerClock(Writer& w)
{
    for (std::uint16_t v : Clock()) w.U16(v);
}

OutMessage BingoBoardsMessage(const std::vector<BingoBoard>& boards)
{
    Writer w;
    PutBingoBoards(w, boards);
    return OutMessage::Make(248, w.bytes());
}

OutMessage BingoCardOfferMessage() { return OutMessage::Make(250); }

OutMessage ClubChatStateMessage(std::uint32_t on)
{
    Writer w;
    w.U32(on);
    return OutMessage::Make(322, w.bytes());
}

OutMessage ClubChatLineMessage(std::uint32_t usn, std::uint32_t csn, const std::u16string& nickname,
                               const std::u16string& text, std::uint32_t itemCode)
{
    Writer w;
    w.U32(usn);
    w.U32(csn);
    // These two u32 are sent as 0 but must be written, since the fields carry no tags and are told
    // apart by position alone.
    w.U32(0);
    w.U32(0);
    w.Str(nickname);
    w.Str(text);
    w.U32(itemCode);
    w.U8(0);
    return OutMessage::Make(37, w.bytes());
}

OutMessage MatchNoticeMessage(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return OutMessage::Make(12, w.bytes());
}

OutMessage ServerTextMessage(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return OutMessage::Make(79, w.bytes());
}

}  // namespace ob2test
