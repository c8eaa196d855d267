#pragma once
// The test server's channel road: a second listener in the same process
// stands for the channel server. Message 6 on the first connection is
// answered with the second listener's 16-byte address; the second hello
// carries new seeds; message 5's token is checked against the seed of the
// first connection's client-to-server direction after message 6; reply 5
// and the lobby entry (message 11) follow; message 154 is recorded and,
// with a definition to give, answered with 184.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <array>
#include <atomic>
#include <memory>
#include <map>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// The 16-byte address as the move answer carries it: u16 family (LE), u16
// port (BE), four address bytes, eight zero bytes.
Bytes MoveAddressBytes(std::uint16_t family, std::uint16_t port, std::array<std::uint8_t, 4> address);

// Message 6 as the server reads it.
struct MoveRequest {
    std::uint32_t target = 0, region = 0;
    std::int16_t kind = 0;
    std::u16string argument2;
    std::uint8_t flag = 0;
};
std::optional<MoveRequest> ReadMoveRequest(const Bytes& fields);

// Message 5 as the server reads it, with the room block when there is one.
struct ReloginRequest {
    std::uint32_t userNumber = 0;
    std::u16string argument2;
    std::uint32_t token = 0;
    struct Room {
        std::uint32_t room = 0;
        std::uint8_t bytes[5] = {};
        std::uint32_t address = 0;
        std::uint16_t value16 = 0;
        std::u16string password;
        std::uint8_t zero = 0;
        std::uint32_t value = 0, record1 = 0, record2 = 0;
    };
    std::optional<Room> room;
};
std::optional<ReloginRequest> ReadReloginRequest(const Bytes& fields);

// The lobby entry's fields; the sections owned by other records are given
// as their bytes.
struct LobbyEntry {
    std::uint32_t value1 = 0, value2 = 0;
    std::uint16_t value3 = 0, value4 = 0;
    std::uint8_t value5 = 0;
    Bytes userData, worldCup, superTournament, newsBoard;
    std::uint8_t blockByte = 0;
    std::array<std::uint32_t, 5> block {};
    std::array<std::u16string, 9> texts21;  // switch 21
    std::array<std::uint16_t, 8> recordTime {};
    std::array<std::uint32_t, 4> record {};
    Bytes dailyStamp;  // u8, 8, 8, 16, 16, 14 bytes, u32
    std::uint32_t offlineChecksum = 0;
    std::array<std::uint16_t, 8> serverTime {2026, 12, 4, 17, 12, 0, 0, 0};
    std::array<std::uint32_t, 4> club {};  // switch 26
    Bytes worldTour;
    std::vector<std::array<std::uint8_t, 88>> formations;  // switch 36
};
OutMessage LobbyEntryMessage(const LobbyEntry& e, bool feature21, bool feature26, bool feature36);

enum class MoveFault {
    None,
    Refused,       // ok 0, retry 0, with the refusal text
    RefusedRetry,  // ok 0, retry 1
    Unreachable,   // ok 1 with a port nothing listens on
};
// The fault meets the first move request; later ones are answered with the
// second listener.

struct ChannelRoadOptions {
    MoveFault fault = MoveFault::None;
    std::u16string refusal = u"channel full";
    std::uint8_t reloginCode = 0;
    LobbyEntry entry;
    // The lobby entry of a re-login's user number, for servers with more
    // than one account; others get `entry`.
    std::map<std::uint32_t, LobbyEntry> entries;
    bool feature21 = false, feature26 = false, feature36 = false;
    std::uint32_t firstSendSeed = 0x1234ABCDu;
    std::uint32_t secondSendSeed = 0x0BADF00Du;
    std::uint32_t secondRecvSeed = 0x5EED5EEDu;
    // Answers message 154 with 184 holding this definition; none when unset.
    std::optional<std::u16string> offlineDefinition;
    // The first listener's answers to everything but message 6 (a login
    // road, say); none by default.
    Responder firstRespond;
    // The second listener's answers to everything but its own messages,
    // and to an accepted re-login (5) after the lobby entry; none by
    // default.
    Responder secondRespond;
    // Port, logging, keep-alive and recording of the first listener; the
    // second takes all but the port.
    ServerOptions server;
    // Set once a move to the fellowship channel (kind -4) was asked for:
    // the lobby entries after it name channel kind 7, and the roads that
    // play the fellowship channel's server read it. None by default.
    std::shared_ptr<std::atomic<bool>> fellowshipChannel;
    // A tournament channel: every lobby entry names this channel kind (1 to
    // 9 give the multi-play lobby its e-Sports menu) and e-Sports grade (1
    // to 9 show the room list's e-Sports button). None by default.
    struct TournamentChannel {
        std::uint16_t kind = 0, grade = 0;
    };
    std::optional<TournamentChannel> tournamentChannel;
};
// "KIND:GRADE" (or "KIND", grade 0), each 0 to 65535; nullopt otherwise.
std::optional<ChannelRoadOptions::TournamentChannel> ParseTournamentChannel(const std::string& text);
// The move kind of the fellowship channel and the channel kind it enters.
constexpr std::int16_t kFellowshipMoveKind = -4;
constexpr std::uint16_t kFellowshipChannelKind = 7;

class ChannelRoad {
public:
    explicit ChannelRoad(ChannelRoadOptions options);
    bool Start();
    void Stop();
    TestServer& First() { return m_first; }
    TestServer& Second() { return m_second; }
    // The token the second listener expects; set once message 6 arrived.
    std::optional<std::uint32_t> ExpectedToken();
    // Whether message 5's token matched (nullopt before message 5).
    std::optional<bool> TokenMatched();

private:
    std::vector<Answer> AnswerFirst(const InMessage& m, const std::function<void(const std::string&)>& log);
    std::vector<Answer> AnswerSecond(const InMessage& m, const std::function<void(const std::string&)>& log);

    ChannelRoadOptions m_options;
    TestServer m_first, m_second;
    std::mutex m_mutex;
    std::map<int, std::uint32_t> m_firstSeeds;  // by connection
    std::map<int, std::uint32_t> m_secondSeeds; // by connection of the second listener
    std::optional<std::uint32_t> m_expected;
    // Every move's token not yet used: two clients may both move before
    // either logs in again.
    std::vector<std::uint32_t> m_issued;
    std::optional<bool> m_matched;
    std::uint16_t m_unusedPort = 0;
    int m_movesAnswered = 0;
};

}  // namespace ob2test
