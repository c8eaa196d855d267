// The instant messenger's server side.
#include "tools/testserver/chat/messengerroad.h"

#include "platform/base/utf.h"
#include "tools/testserver/chat/chatroad.h"
#include "tools/testserver/core/fieldreader.h"

#include <memory>

namespace ob2test {

namespace {

struct MessengerState {
    std::uint32_t nextConversation = kFirstConversation;
    std::uint32_t serial = 0;
    std::uint32_t clientUsn = 0, clientCsn = 0;
    std::u16string clientName;
};

Bytes MemberSet(std::uint32_t conversation, MessengerState const& s)
{
    Writer w;
    w.U32(conversation).U32(s.serial).U32(2);
    w.U32(s.clientUsn).U32(s.clientCsn).Str(s.clientName);
    w.U32(kChatSecondUser).U32(kChatSecondUser).Str(kChatSecondName);
    return w.bytes();
}

Bytes Line(std::uint32_t conversation, std::uint32_t sender, std::u16string const& text)
{
    Writer w;
    w.U32(conversation).U32(sender).Str(text);
    return w.bytes();
}

} // namespace

Responder WithMessengerRoad(Responder inner)
{
    auto state = std::make_shared<MessengerState>();
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        const auto name = [](std::uint16_t id) { return "[messenger] message " + std::to_string(id) + ": "; };
        MessengerState& s = *state;
        Reader r(m.fields);
        std::uint32_t conversation = 0;
        switch (m.id) {
        case 41: {
            ChatLine line;
            if (ReadChatLine(m.fields, 0, line)) {
                s.clientUsn = line.usn;
                s.clientCsn = line.csn;
                s.clientName = line.nickname;
            }
            break;
        }
        case 37: {
            // The partner answers a friend line that asks for a talk with an
            // invitation.
            ChatLine line;
            if (!ReadChatLine(m.fields, 0, line) || line.text.rfind(kTalkRequest, 0) != 0)
                break;
            const std::uint32_t id = s.nextConversation++;
            Writer w;
            w.U32(id).U32(kChatSecondUser).Str(kChatSecondName).U32(kChatSecondUser);
            out.push_back({OutMessage::Make(29, w.bytes())});
            log(name(m.id) + "conversation " + std::to_string(id) + " offered by " +
                platform::Utf16ToUtf8(kChatSecondName) + " (29)");
            break;
        }
        case 27: {
            const std::uint32_t id = s.nextConversation++;
            Writer w;
            w.U32(id);
            out.push_back({OutMessage::Make(27, w.bytes())});
            log(name(m.id) + "conversation " + std::to_string(id) + " made");
            break;
        }
        case 28: {
            if (!r.U32(conversation) || !r.AtEnd()) {
                log(name(m.id) + "malformed");
                break;
            }
            Writer result;
            result.U32(conversation).U8(1);
            out.push_back({OutMessage::Make(28, result.bytes())});
            ++s.serial;
            out.push_back({OutMessage::Make(30, MemberSet(conversation, s))});
            out.push_back({OutMessage::Make(31, Line(conversation, kChatSecondUser, kPartnerFirstLine))});
            log(name(m.id) + "joined " + std::to_string(conversation) + ": members (30) and a line (31) sent");
            break;
        }
        case 25: {
            std::uint32_t usn = 0, csn = 0;
            if (!r.U32(conversation) || !r.U32(usn) || !r.U32(csn) || !r.AtEnd()) {
                log(name(m.id) + "malformed");
                break;
            }
            log(name(m.id) + "user " + std::to_string(usn) + " invited to " + std::to_string(conversation));
            break;
        }
        case 26: {
            // The id, the sender's member set, the text.
            std::uint32_t serial = 0, count = 0;
            bool ok = r.U32(conversation) && r.U32(serial) && r.U32(count) && count <= 10;
            for (std::uint32_t i = 0; ok && i < count; ++i) {
                std::uint32_t usn = 0, csn = 0;
                std::u16string nick;
                ok = r.U32(usn) && r.U32(csn) && r.Str(nick);
            }
            std::u16string text;
            if (!ok || !r.Str(text) || !r.AtEnd()) {
                log(name(m.id) + "malformed");
                break;
            }
            out.push_back({OutMessage::Make(31, Line(conversation, s.clientUsn, text))});
            out.push_back({OutMessage::Make(31, Line(conversation, kChatSecondUser, kPartnerAnswer))});
            log(name(m.id) + "line \"" + platform::Utf16ToUtf8(text) + "\" in " + std::to_string(conversation) +
                " to " + std::to_string(count) + " members, echoed (31) with an answer");
            break;
        }
        case 29:
            if (r.U32(conversation) && r.AtEnd())
                log(name(m.id) + "left " + std::to_string(conversation));
            break;
        case 214: {
            std::uint32_t a = 0, b = 0, c = 0;
            std::u16string text;
            if (r.U32(a) && r.U32(b) && r.U32(c) && r.Str(text) && r.AtEnd())
                log(name(m.id) + "line to the game master: \"" + platform::Utf16ToUtf8(text) + "\"");
            break;
        }
        default:
            break;
        }
        return out;
    };
}

}  // namespace ob2test
