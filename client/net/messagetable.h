#pragma once
// The message tables of the two dispatchers: which ids have a handling case
// and what happens after it. The handlers themselves are slots on
// CClientSocket that the subsystems owning their effects fill in.
#include <cstddef>
#include <cstdint>

// Ids 0-353 go through the lobby table; 354 has no entry; inside a match
// ids above 354 are an error.
constexpr std::uint16_t kLobbyTableSize = 354;
constexpr std::uint16_t kLastMatchId = 354;

enum class EAfter : std::uint8_t {
    Offered,         // handled, then offered to the panes
    ConsumedResult,  // handled and consumed; the dispatcher returns the handler's result
    ConsumedOne,     // handled and consumed; the dispatcher returns 1
};

struct SLobbyEntry {
    std::uint16_t id;
    const char* handler;  // the operation that handles the id ("inline ..." when the dispatcher does)
    EAfter after;
};

enum class EMatchResult : std::uint8_t {
    Zero,           // the handler runs; the dispatcher returns 0
    HandlerResult,  // the dispatcher returns the handler's result
    One,            // nothing is read; the dispatcher returns 1
};

struct SMatchEntry {
    std::uint16_t id;
    const char* handler;
    EMatchResult result;
};

// Sorted by id.
extern const SLobbyEntry kLobbyTable[];
extern const std::size_t kLobbyTableRows;
extern const SMatchEntry kMatchTable[];
extern const std::size_t kMatchTableRows;

// The row of an id, or null when the id has no entry.
const SLobbyEntry* FindLobbyEntry(std::uint16_t id);
const SMatchEntry* FindMatchEntry(std::uint16_t id);

// Ids that go to the server-move handlers before the table.
constexpr std::uint16_t kMsgLoginResult = 5;   // CChannelMigration::OnLoginResult
constexpr std::uint16_t kMsgMoveResult = 6;    // CChannelMigration::OnMoveResult
constexpr std::uint16_t kMsgChannelList = 11;  // CChannelMigration::OnChannelList
