/*
 * Builds and reads message bodies whose fields carry no tags, so the order of the calls on Writer
 * and Reader is the format itself. The writers put their arguments, and fixed zeros or empty
 * strings between them, into a Writer that Msg turns into an OutMessage. The readers go the other
 * way and refuse a body that is too short or has bytes left over. ParseScript builds the same kind
 * of messages from text lines, using the small text helpers at the top. No state is kept between
 * calls.
 */
#include "tools/testserver/core/screenmessages.h"

#include "tools/testserver/core/fieldreader.h"

#include <cstdlib>
#include <sstream>

namespace ob2test {

namespace {

// The writers below chain their calls on a temporary Writer, which lives until the whole
// expression is done, so the reference stays valid while Make runs.
OutMessage Msg(std::uint16_t id, const Writer& w) { return OutMessage::Make(id, w.bytes()); }

// The lead byte gives the number of following bytes and the top bits of the code point; each
// following byte adds six bits. For EA B0 80, extra is 2 and cp goes 0xA, 0x2B0, 0xAC00. A
// sequence cut off by the end of the text gives what was gathered so far.
std::u16string FromUtf8(const std::string& s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 63);
        if (cp >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper part
            // 0x3D gives D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// "\n" and "\x1A" in script texts.
std::string Unescape(const std::string& s)
{
    // Other backslashes pass through unchanged. Near the end compare looks only at the characters
    // that remain, so a lone final backslash matches neither escape and is copied.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "\\n") == 0) {
            out += '\n';
            ++i;
        } else if (s.compare(i, 4, "\\x1A") == 0) {
            out += '\x1A';
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Takes decimal digits only, so the signs and blanks that strtoull would accept are refused. Ten
// digits are enough for the largest u32, 4294967295, and cannot overflow the 64-bit result. v is
// also written when the value exceeds max, so it counts only when true is returned.
bool Number(const std::string& s, std::uint64_t max, std::uint64_t& v)
{
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::strtoull(s.c_str(), nullptr, 10);
    return v <= max;
}

}  // namespace

OutMessage GuideTalk(const std::u16string& text) { return Msg(12, Writer().Str(text)); }
OutMessage ServerNotice(const std::u16string& text, std::uint8_t kind, std::uint32_t value)
{
    return Msg(13, Writer().Str(text).U8(kind).U32(value));
}
OutMessage RoomError(std::uint8_t code) { return Msg(14, Writer().U8(code)); }
OutMessage RoomError(std::uint8_t code, const std::u16string& text) { return Msg(14, Writer().U8(code).Str(text)); }
OutMessage ShutdownNotice(const std::u16string& text) { return Msg(18, Writer().Str(text)); }
OutMessage FriendAdded(bool added, std::uint32_t a, std::uint32_t b, const UserSummary& summary)
{
    return MakeUserPresence(true, added, a, b, summary);
}
OutMessage FriendFailed(const std::u16string& text) { return Msg(19, Writer().U8(0).Str(text)); }
OutMessage InstantAsk(std::uint32_t sender, std::uint32_t key, const std::u16string& name, std::uint32_t keyPart)
{
    return Msg(29, Writer().U32(sender).U32(key).Str(name).U32(keyPart));
}
OutMessage Invite(std::uint8_t kind, std::uint32_t inviter, std::uint32_t key, const std::u16string& name,
                  std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint8_t q1, std::uint8_t q2,
                  std::uint8_t q3)
{
    return Msg(59, Writer().U8(kind).U32(inviter).U32(key).Str(name).U32(0).U32(0).Str(u"").U32(p1).U32(p2).U32(p3)
                       .U8(q1).U8(q2).U8(q3));
}
OutMessage InviteResult(std::uint8_t kind, bool success, const std::u16string& text)
{
    return Msg(60, Writer().U8(kind).U8(success ? 1 : 0).Str(text));
}
OutMessage MatchCancelled(std::uint8_t kind, const std::u16string& name)
{
    return Msg(61, Writer().U8(kind).U32(0).U32(0).Str(name));
}
// The u8 after the kind tells the two forms of 73 apart: 1 here, with the room's fields behind it,
// and 0 in both AutoMatchFailed writers.
OutMessage AutoMatchReady(std::uint8_t kind, std::uint32_t server, const AutoRoom& r)
{
    return Msg(73, Writer().U8(kind).U8(1).U32(server).U32(r.roomKey).U8(r.option1).U8(r.option2).U8(r.flag)
                       .U32(r.number1).U32(r.number2).U8(r.roomType).U32(r.last));
}
OutMessage AutoMatchFailed(std::uint8_t kind, const std::u16string& text)
{
    return Msg(73, Writer().U8(kind).U8(0).Str(text));
}
OutMessage AutoMatchFailed(std::uint8_t kind) { return Msg(73, Writer().U8(kind).U8(0)); }
OutMessage MatchInvite(std::uint32_t inviter, std::uint32_t key, const std::u16string& name)
{
    return Msg(74, Writer().U32(inviter).U32(key).Str(name).U8(0));
}
OutMessage HelperInvite(std::uint32_t inviter, const std::u16string& name, std::uint32_t region)
{
    return Msg(75, Writer().U32(inviter).Str(name).U32(region));
}
OutMessage InviteAccepted(std::uint32_t server, std::uint32_t port, std::uint32_t room, std::uint8_t m1,
                          std::uint8_t m2)
{
    return Msg(76, Writer().U8(0).U32(0).U32(0).Str(u"").U32(server).U32(port).U32(room).U8(m1).U8(m2).U8(0));
}
// The body of InviteAccepted with one more u32, always 0, at the end.
OutMessage EventRoomAccepted(std::uint32_t server, std::uint32_t port, std::uint32_t room, std::uint8_t m1,
                             std::uint8_t m2)
{
    return Msg(285,
               Writer().U8(0).U32(0).U32(0).Str(u"").U32(server).U32(port).U32(room).U8(m1).U8(m2).U8(0).U32(0));
}
OutMessage Announcement(const std::u16string& text) { return Msg(83, Writer().Str(u"").Str(u"").Str(text)); }
OutMessage ExpiredItems(const std::vector<std::uint32_t>& items)
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(items.size()));
    for (std::uint32_t i : items) w.U32(i);
    return Msg(102, w);
}
OutMessage PortalNotice(const std::u16string& text) { return Msg(253, Writer().Str(text)); }
OutMessage GMMessage(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::u16string& text)
{
    return Msg(263, Writer().U32(a).U32(b).U32(c).Str(text));
}
OutMessage ClubLeagueInvite(std::uint32_t a, std::uint32_t b, const std::u16string& s1, std::uint32_t mode,
                            std::uint32_t d, std::uint32_t e, const std::u16string& name)
{
    return Msg(282, Writer().U32(a).U32(b).Str(s1).U32(mode).U32(d).U32(e).Str(name));
}
OutMessage NoticeResult(std::uint32_t result, const std::u16string& text)
{
    return Msg(284, Writer().U32(0).U32(result).Str(text));
}

std::optional<InviteAnswer> ReadInviteAnswer(const Bytes& f)
{
    Reader r(f);
    InviteAnswer a{};
    if (!r.U8(a.kind) || !r.U32(a.inviter) || !r.U32(a.key) || !r.U8(a.answer))
        return std::nullopt;
    // Whether a status was sent shows only in whether bytes remain. An empty status still has its
    // length prefix, so it sets hasStatus, while an absent one does not.
    a.hasStatus = !r.AtEnd();
    if (a.hasStatus && (!r.Str(a.status) || !r.AtEnd()))
        return std::nullopt;
    return a;
}

std::optional<ChatRefusal> ReadChatRefusal(const Bytes& f)
{
    Reader r(f);
    ChatRefusal c{};
    if (!r.U32(c.key) || !r.U32(c.sender) || !r.U8(c.flag) || !r.AtEnd()) return std::nullopt;
    return c;
}

// The || chain runs left to right and stops at the first failed read, so its order is the order of
// the fields on the wire; note that sideSecond comes before sideFirst. With an empty password a
// request is exactly 30 bytes.
std::optional<RoomRequest> ReadRoomRequest(const Bytes& f)
{
    Reader r(f);
    RoomRequest q{};
    if (!r.U32(q.room) || !r.U8(q.automatic) || !r.U8(q.kind) || !r.U8(q.option1) || !r.U8(q.option2) ||
        !r.U8(q.roomType) || !r.U32(q.address) || !r.U16(q.port) || !r.Str(q.password) || !r.U8(q.zero) ||
        !r.U32(q.number) || !r.U32(q.sideSecond) || !r.U32(q.sideFirst) || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<HelperAnswer> ReadHelperAnswer(const Bytes& f)
{
    Reader r(f);
    HelperAnswer h{};
    if (!r.U32(h.inviter)) return std::nullopt;
    std::uint8_t b = 0;
    // The inviter alone is a valid answer of its own: both flags stay false, which sets it apart
    // from an acceptance and from a refusal with a reason.
    if (r.AtEnd()) return h;
    if (!r.U8(b)) return std::nullopt;
    // One answer: accepted (1) alone, or refused (0) with its reason.
    if (b == 1) {
        h.accepted = true;
        return r.AtEnd() ? std::optional<HelperAnswer>(h) : std::nullopt;
    }
    if (b != 0 || !r.Str(h.reason) || !r.AtEnd()) return std::nullopt;
    h.hasReason = true;
    return h;
}

std::optional<ClubLeagueAnswer> ReadClubLeagueAnswer(const Bytes& f)
{
    Reader r(f);
    ClubLeagueAnswer c{};
    if (!r.U32(c.a) || !r.U32(c.b) || !r.Str(c.s1) || !r.U32(c.mode) || !r.U32(c.acceptance) || !r.Str(c.reason) ||
        !r.U32(c.d) || !r.U32(c.e) || !r.Str(c.name) || !r.AtEnd())
        return std::nullopt;
    return c;
}

// Reads line by line and gives up at the first bad line, dropping the steps gathered before it. A
// script of nothing but comments and blank lines succeeds with an empty list. error is written
// only on failure.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error)
{
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are skipped, so the number in an error matches
        // the line in the script.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        std::uint64_t v = 0;
        if (line.rfind("sleep ", 0) == 0) {
            if (!Number(line.substr(6), 600000, v)) return fail("sleep wants milliseconds up to 600000");
            ScriptStep s;
            s.sleepMs = static_cast<std::uint32_t>(v);
            steps.push_back(std::move(s));
            continue;
        }
        std::vector<std::string> parts;
        std::size_t at = 0;
        // Splits at every bar before any escape is resolved, so a text cannot contain one. A line
        // without a bar yields just the id, and so a message with an empty body.
        for (;;) {
            std::size_t bar = line.find('|', at);
            parts.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        if (!Number(parts[0], 0xFFFF, v)) return fail("a message id from 0 to 65535 comes first");
        Writer w;
        for (std::size_t k = 1; k < parts.size(); ++k) {
            const std::string& p = parts[k];
            // Only the first colon separates, so "s:12:30" is the text "12:30".
            std::size_t colon = p.find(':');
            if (colon == std::string::npos) return fail("a field is <type>:<value>");
            std::string type = p.substr(0, colon), value = p.substr(colon + 1);
            if (type == "s") {
                std::u16string s = FromUtf8(Unescape(value));
                // Checked after decoding, because the string's u16 length prefix counts UTF-16
                // units: a character beyond U+FFFF takes two.
                if (s.size() > 0xFFFF) return fail("a text holds at most 65535 characters");
                w.Str(s);
            } else if (type == "u8" && Number(value, 0xFF, v)) {
                w.U8(static_cast<std::uint8_t>(v));
            } else if (type == "u16" && Number(value, 0xFFFF, v)) {
                w.U16(static_cast<std::uint16_t>(v));
            } else if (type == "u32" && Number(value, 0xFFFFFFFFu, v)) {
                w.U32(static_cast<std::uint32_t>(v));
            } else if (type == "zeros" && Number(value, 0xFFFF, v)) {
                w.Raw(Bytes(static_cast<std::size_t>(v), 0));
            } else {
                // A number out of range also ends up here, because Number is part of each branch's
                // condition: "u8:256" fails the u8 test and matches no later type.
                return fail("unknown field type or value out of range: " + p);
            }
        }
        ScriptStep s;
        // The id is parsed again from its text because the numeric fields have reused v: after
        // "13|u8:5" it holds 5. The check above already limited it to 16 bits.
        s.message = OutMessage::Make(static_cast<std::uint16_t>(std::strtoul(parts[0].c_str(), nullptr, 10)), w.bytes());
        steps.push_back(std::move(s));
    }
    return steps;
}

}  // namespace ob2test
