/*
 * Plays two servers in one process and moves a client from the first listener to the second. A
 * seed is stepped for each message received on a connection, and the value reached at a move
 * request becomes the token that the client must present when it logs in again. An accepted token
 * is used up and, with relogin code 0, answered by a reply and a lobby entry. Both answer
 * functions hold one mutex, since they share the issued tokens. Messages the road does not handle
 * itself go to the responders in its options.
 */
#include "tools/testserver/login/channelroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/pushmessages.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ob2test {

namespace {
constexpr std::uint16_t kOfflineChecksumRequest = 154;
}  // namespace

Bytes MoveAddressBytes(std::uint16_t family, std::uint16_t port, std::array<std::uint8_t, 4> address)
{
    Bytes b(16, 0);
    b[0] = static_cast<std::uint8_t>(family & 0xFF);
    b[1] = static_cast<std::uint8_t>(family >> 8);
    b[2] = static_cast<std::uint8_t>(port >> 8);
    b[3] = static_cast<std::uint8_t>(port & 0xFF);
    for (std::size_t i = 0; i < 4; ++i) b[4 + i] = address[i];
    return b;
}

std::optional<MoveRequest> ReadMoveRequest(const Bytes& fields)
{
    Reader r(fields);
    MoveRequest m;
    std::uint16_t kind = 0;
    if (!r.U32(m.target) || !r.U32(m.region) || !r.U16(kind) || !r.Str(m.argument2) || !r.U8(m.flag) ||
        !r.AtEnd())
        return std::nullopt;
    // The field is read as unsigned and then turned signed: 0xFFFC becomes -4, the fellowship move
    // kind.
    m.kind = static_cast<std::int16_t>(kind);
    return m;
}

std::optional<ReloginRequest> ReadReloginRequest(const Bytes& fields)
{
    Reader r(fields);
    ReloginRequest q;
    if (!r.U32(q.userNumber) || !r.Str(q.argument2) || !r.U32(q.token)) return std::nullopt;
    // The short form ends after the token. Any further byte means a room block, which must then be
    // complete and end the message; a partial one refuses the whole request.
    if (r.AtEnd()) return q;
    ReloginRequest::Room room;
    if (!r.U32(room.room) || !r.Raw(room.bytes, 5) || !r.U32(room.address) || !r.U16(room.value16) ||
        !r.Str(room.password) || !r.U8(room.zero) || !r.U32(room.value) || !r.U32(room.record1) ||
        !r.U32(room.record2) || !r.AtEnd())
        return std::nullopt;
    q.room = room;
    return q;
}

std::optional<ChannelRoadOptions::TournamentChannel> ParseTournamentChannel(const std::string& text)
{
    const auto number = [](const std::string& t, std::uint16_t& out) {
        // Allowing five digits at most keeps stoul from throwing, and 70000 still fails the range
        // test below. So "7:3" gives kind 7 and grade 3, "7" gives grade 0, while "7:" and "1:2:3"
        // are turned down.
        if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        const unsigned long v = std::stoul(t);
        if (v > 0xFFFFu) return false;
        out = static_cast<std::uint16_t>(v);
        return true;
    };
    ChannelRoadOptions::TournamentChannel c;
    const std::size_t colon = text.find(':');
    if (!number(text.substr(0, colon), c.kind)) return std::nullopt;
    if (colon != std::string::npos && !number(text.substr(colon + 1), c.grade)) return std::nullopt;
    return c;
}

// The raw sections get no length or marker here, and a part whose switch is off leaves no bytes,
// so the reader has to apply the same order and the same three switches.
OutMessage LobbyEntryMessage(const LobbyEntry& e, bool feature21, bool feature26, bool feature36)
{
    Writer w;
    w.U32(e.value1).U32(e.value2).U16(e.value3).U16(e.value4).U8(e.value5);
    w.Raw(e.userData).Raw(e.worldCup).Raw(e.superTournament).Raw(e.newsBoard);
    w.U8(e.blockByte);
    for (std::uint32_t v : e.block) w.U32(v);
    if (feature21)
        for (const auto& t : e.texts21) w.Str(t);
    for (std::uint16_t v : e.recordTime) w.U16(v);
    for (std::uint32_t v : e.record) w.U32(v);
    w.Raw(e.dailyStamp);
    w.U32(e.offlineChecksum);
    for (std::uint16_t v : e.serverTime) w.U16(v);
    if (feature26)
        for (std::uint32_t v : e.club) w.U32(v);
    w.Raw(e.worldTour);
    if (feature36) {
        w.U32(static_cast<std::uint32_t>(e.formations.size()));
        for (const auto& f : e.formations) w.Raw(f.data(), f.size());
    }
    return OutMessage::Make(11, w.bytes());
}

// Both responders are set to ones that capture this, so the object must outlive the running
// listeners. The second listener takes port 0 in place of the first one's port and is asked for
// its real port when a move is answered.
ChannelRoad::ChannelRoad(ChannelRoadOptions options) : m_options(std::move(options))
{
    ServerOptions first = m_options.server;
    first.clientSendSeed = m_options.firstSendSeed;
    first.respond = [this](const InMessage& m, const std::function<void(const std::string&)>& log) {
        return AnswerFirst(m, log);
    };
    m_first.SetOptions(first);
    ServerOptions second = m_options.server;
    second.port = 0;
    second.clientSendSeed = m_options.secondSendSeed;
    second.clientRecvSeed = m_options.secondRecvSeed;
    second.respond = [this](const InMessage& m, const std::function<void(const std::string&)>& log) {
        return AnswerSecond(m, log);
    };
    m_second.SetOptions(second);
}

bool ChannelRoad::Start()
{
    // A loopback port that nothing listens on: bound, read, closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the system choose; getsockname then writes the chosen port over the address just
    // bound. The socket is closed on success and on failure alike.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    if (!bound) return false;
    m_unusedPort = ntohs(a.sin_port);
    return m_first.Start() && m_second.Start();
}

void ChannelRoad::Stop()
{
    m_first.Stop();
    m_second.Stop();
}

std::optional<std::uint32_t> ChannelRoad::ExpectedToken()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_expected;
}

std::optional<bool> ChannelRoad::TokenMatched()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_matched;
}

std::vector<Answer> ChannelRoad::AnswerFirst(const InMessage& m, const std::function<void(const std::string&)>& log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every message the client sent on a connection stepped that
    // connection's seed once; each connection starts from the hello's seed.
    auto seed = m_firstSeeds.try_emplace(m.connection, m_options.firstSendSeed).first;
    // Stepping comes before every return, so messages of other kinds count too: a move that is the
    // connection's third message gets the seed after three steps as its token.
    seed->second = StepSeed(seed->second);
    // Outside responders run with the mutex held, so they must not call ExpectedToken or
    // TokenMatched, which lock it again.
    if (m.id != 6) return m_options.firstRespond ? m_options.firstRespond(m, log) : std::vector<Answer> {};
    const std::optional<MoveRequest> move = ReadMoveRequest(m.fields);
    if (!move) {
        log("channel road: malformed move request");
        return {};
    }
    if (move->kind == kFellowshipMoveKind && m_options.fellowshipChannel) {
        m_options.fellowshipChannel->store(true);
        log("channel road: move to the fellowship channel");
    }
    m_expected = seed->second;
    // m_expected holds just the latest token, while this list keeps each one until it is used.
    // Tokens are stored before the fault is chosen, so a refused move leaves one too.
    m_issued.push_back(seed->second);
    // The fault meets the first request only: the request for a recommended
    // server that may follow is answered with the reachable listener.
    const MoveFault fault = m_movesAnswered++ == 0 ? m_options.fault : MoveFault::None;
    Writer w;
    switch (fault) {
    case MoveFault::None:
        w.U8(1).Raw(MoveAddressBytes(2, m_second.Port(), {127, 0, 0, 1}));
        break;
    case MoveFault::Unreachable:
        w.U8(1).Raw(MoveAddressBytes(2, m_unusedPort, {127, 0, 0, 1}));
        break;
    case MoveFault::Refused:
        w.U8(0).U8(0).Str(m_options.refusal);
        break;
    case MoveFault::RefusedRetry:
        w.U8(0).U8(1).Str(m_options.refusal);
        break;
    }
    log("channel road: move answered");
    return {Answer {OutMessage::Make(6, w.bytes())}};
}

std::vector<Answer> ChannelRoad::AnswerSecond(const InMessage& m, const std::function<void(const std::string&)>& log)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto seed = m_secondSeeds.try_emplace(m.connection, m_options.secondSendSeed).first;
    seed->second = StepSeed(seed->second);
    if (m.id == 6) {
        // A move from the channel server (to the fellowship channel, say):
        // the client comes back to this listener with the token it now
        // holds.
        const std::optional<MoveRequest> move = ReadMoveRequest(m.fields);
        if (!move) {
            log("channel road: malformed move request");
            return {};
        }
        if (move->kind == kFellowshipMoveKind && m_options.fellowshipChannel) {
            m_options.fellowshipChannel->store(true);
            log("channel road: move to the fellowship channel");
        }
        // The token comes from this connection's own seed, not the first listener's; moves asked
        // for here meet no fault and are not counted.
        m_expected = seed->second;
        m_issued.push_back(seed->second);
        Writer w;
        w.U8(1).Raw(MoveAddressBytes(2, m_second.Port(), {127, 0, 0, 1}));
        log("channel road: move from the channel server answered");
        return {Answer {OutMessage::Make(6, w.bytes())}};
    }
    if (m.id == kOfflineChecksumRequest && m_options.offlineDefinition) {
        log("channel road: offline checksum differs, definition sent");
        return {Answer {OfflineDefinitionMessage(*m_options.offlineDefinition)}};
    }
    if (m.id != 5) return m_options.secondRespond ? m_options.secondRespond(m, log) : std::vector<Answer> {};
    // A malformed request is treated like an unknown token and gets code 1. A match therefore
    // means that q holds a value, which the code after the reply relies on.
    const auto q = ReadReloginRequest(m.fields);
    const auto issued = q ? std::find(m_issued.begin(), m_issued.end(), q->token) : m_issued.end();
    const bool match = issued != m_issued.end();
    if (match)
        m_issued.erase(issued);
    m_matched = match;
    log(std::string("channel road: re-login token ") + (match ? "accepted" : "refused"));
    const std::uint8_t code = match ? m_options.reloginCode : 1;
    Writer reply;
    reply.U8(code);
    // Any code but 0 ends the exchange with the one-byte reply, even though a matching token has
    // been used up by then.
    if (code != 0) return {Answer {OutMessage::Make(5, reply.bytes())}};
    reply.U8(0);  // no squad player records
    const auto own = m_options.entries.find(q->userNumber);
    // This is a copy, because the channel words changed below belong to this login only and the
    // stored entries must stay as configured.
    LobbyEntry entry = own == m_options.entries.end() ? m_options.entry : own->second;
    // The fellowship flag wins over a configured tournament channel, and nothing in this class
    // clears it once it is set.
    if (m_options.fellowshipChannel && m_options.fellowshipChannel->load()) {
        // The arrival takes the channel's second word, the lobby its kind.
        entry.value2 = kFellowshipChannelKind;
        entry.value3 = kFellowshipChannelKind;
        log("channel road: the lobby entry names the fellowship channel (kind 7)");
    } else if (m_options.tournamentChannel) {
        entry.value3 = m_options.tournamentChannel->kind;
        entry.value4 = m_options.tournamentChannel->grade;
        log("channel road: the lobby entry names a tournament channel (kind " + std::to_string(entry.value3) +
            ", e-Sports grade " + std::to_string(entry.value4) + ")");
    }
    log("channel road: lobby entry (message 11) sent for user " + std::to_string(q->userNumber));
    // The list runs from the reply to the lobby entry; the outside responder is then given the
    // same login message, and its answers follow both.
    std::vector<Answer> out {Answer {OutMessage::Make(5, reply.bytes())},
                             Answer {LobbyEntryMessage(entry, m_options.feature21, m_options.feature26,
                                                       m_options.feature36)}};
    if (m_options.secondRespond) {
        std::vector<Answer> more = m_options.secondRespond(m, log);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

}  // namespace ob2test
