// The lobby chat's server side.
#include "tools/testserver/chat/chatroad.h"

#include "platform/base/utf.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/pushmessages.h"

#include <algorithm>
#include <memory>

namespace ob2test {

bool ReadChatLine(const Bytes& fields, std::size_t at, ChatLine& out)
{
    if (at > fields.size())
        return false;
    // The reader keeps a reference: the record's bytes live here.
    const Bytes record(fields.begin() + static_cast<std::ptrdiff_t>(at), fields.end());
    Reader r(record);
    return r.U32(out.usn) && r.U32(out.csn) && r.U32(out.reserved1) && r.U32(out.reserved2) && r.Str(out.nickname) &&
           r.Str(out.text) && r.U32(out.itemCode) && r.U8(out.kind) && r.AtEnd();
}

Bytes WriteChatLine(const ChatLine& line)
{
    Writer w;
    w.U32(line.usn).U32(line.csn).U32(line.reserved1).U32(line.reserved2);
    w.Str(line.nickname).Str(line.text).U32(line.itemCode).U8(line.kind);
    return w.bytes();
}

Responder WithChatRoad(Responder inner, std::vector<std::uint32_t> operators)
{
    auto clubLine = std::make_shared<bool>(false);
    return [inner = std::move(inner), operators, clubLine](const InMessage& m,
                                                           const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        auto isOperator = [&](std::uint32_t usn) {
            return std::find(operators.begin(), operators.end(), usn) != operators.end();
        };
        const auto name = [](std::uint16_t id) { return "[chat] message " + std::to_string(id) + ": "; };
        ChatLine line;
        switch (m.id) {
        case 41:
            if (!ReadChatLine(m.fields, 0, line)) {
                log(name(m.id) + "malformed");
                break;
            }
            out.push_back({OutMessage::Make(34, WriteChatLine(line))});
            {
                ChatLine second;
                second.usn = second.csn = kChatSecondUser;
                second.nickname = kChatSecondName;
                second.text = kChatSecondText;
                out.push_back({OutMessage::Make(34, WriteChatLine(second))});
            }
            log(name(m.id) + "channel line \"" + platform::Utf16ToUtf8(line.text) + "\" echoed (34) with a line of " +
                platform::Utf16ToUtf8(kChatSecondName));
            break;
        case 37:
        case 38:
        case 40:
            log(name(m.id) + (ReadChatLine(m.fields, 0, line)
                                  ? (m.id == 37 ? "friend" : m.id == 38 ? "club" : "auction") + std::string(" line \"") +
                                        platform::Utf16ToUtf8(line.text) + "\""
                                  : std::string("malformed")));
            // Meanwhile a club member says something in the club (37 in).
            if (m.id == 37 && !*clubLine) {
                *clubLine = true;
                out.push_back({ClubChatLineMessage(kChatClubMember, kChatClubMember, kChatClubMemberName, kChatClubLine, 0)});
                log(name(m.id) + "a club line of " + platform::Utf16ToUtf8(kChatClubMemberName) + " pushed (37)");
            }
            break;
        case 156: {
            Reader r(m.fields);
            std::uint32_t fellowship = 0;
            std::uint8_t sub = 0;
            if (!r.U32(fellowship) || !r.U8(sub))
                log(name(m.id) + "malformed");
            // Other sub-codes are the fellowship's commands, not chat.
            if (sub != 13)
                break;
            if (!ReadChatLine(m.fields, 5, line)) {
                log(name(m.id) + "malformed");
                break;
            }
            log(name(m.id) + "fellowship " + std::to_string(fellowship) + " line \"" +
                platform::Utf16ToUtf8(line.text) + "\"");
            break;
        }
        case 42:
            if (!ReadChatLine(m.fields, 0, line)) {
                log(name(m.id) + "malformed");
            } else if (!isOperator(line.usn)) {
                log(name(m.id) + "refused: user " + std::to_string(line.usn) + " is not an operator");
            } else {
                out.push_back({OutMessage::Make(34, WriteChatLine(line))});
                log(name(m.id) + "operator line sent to the channel (34)");
            }
            break;
        case 155: {
            Reader r(m.fields);
            std::uint32_t usn = 0, csn = 0, count = 0;
            std::uint8_t kind = 0, scope = 0;
            std::u16string target;
            if (!r.U32(usn) || !r.U32(csn) || !r.U8(kind) || !r.U8(scope) || !r.Str(target) || !r.U32(count) ||
                !r.AtEnd()) {
                log(name(m.id) + "malformed");
            } else if (!isOperator(usn)) {
                log(name(m.id) + "refused: user " + std::to_string(usn) + " is not an operator");
            } else {
                log(name(m.id) + "blessing " + std::to_string(kind) + " to " + platform::Utf16ToUtf8(target));
            }
            break;
        }
        default:
            break;
        }
        return out;
    };
}

Bytes SampleChannelList()
{
    struct Channel {
        std::uint8_t category;
        const char16_t* name;
        std::uint8_t load;
        std::uint32_t users;
    } const channels[kSampleChannels] = {
        {0, u"자유 1", 0, 120}, {0, u"자유 2", 1, 640},  {0, u"자유 3", 2, 1900}, {0, u"자유 4", 0, 40},
        {0, u"자유 5", 1, 700}, {0, u"자유 6", 0, 15},   {0, u"자유 7", 2, 1899}, {0, u"자유 8", 0, 3},
        {1, u"초보 1", 0, 80},  {2, u"중수 1", 1, 500},  {3, u"고수 1", 2, 1500}, {4, u"대회 1", 0, 60},
        {6, u"이벤트 1", 1, 900},
    };
    Writer w;
    w.U32(kSampleChannels);
    std::uint32_t id = kFirstSampleChannel;
    for (const Channel& c : channels) {
        w.U32(id++).U8(1).U8(c.category).Str(c.name).U8(c.load).U16(10).U32(c.users).U32(1);
        Bytes extra(188, 0);
        extra[0] = 10;
        w.Raw(extra);
    }
    return w.bytes();
}

Responder WithChannelList(Responder inner)
{
    return [inner = std::move(inner)](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id == 24 && m.fields.empty()) {
            out.push_back({OutMessage::Make(82, SampleChannelList())});
            log("[channel] message 24: channel list of " + std::to_string(kSampleChannels) + " channels sent (82)");
        }
        return out;
    };
}

}  // namespace ob2test
