#pragma once
// The server's side of room creation and of the match's reports: readers of
// the create-room request (52), the after-match report (82, its match record
// inflated and measured) and the tutorial match report (81, its summary and
// result block walked field by field), each decoded apart from the client's
// packet code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

// The size of the match record the client sends compressed in 82.
constexpr std::size_t kMatchRecordBytes = 175752;

// 52: title, password, four u8, u32 address, u8, u16, u8.
struct CreateRoom {
    std::u16string title, password;
    std::uint8_t a = 0, b = 0, c = 0, d = 0;
    std::uint32_t address = 0;
    std::uint8_t e = 0;
    std::uint16_t f = 0;
    std::uint8_t g = 0;
};
std::optional<CreateRoom> ReadCreateRoom(const Bytes& fields);

// 82: u8 kind, u32 status, u32 error code, u32 packed size and the zlib
// bytes of the record, two u32 memory values.
struct AfterGameReport {
    std::uint8_t kind = 0;
    std::uint32_t status = 0, errorCode = 0;
    std::size_t recordBytes = 0; // inflated
    Bytes record;
    // The reporting machine's physical memory, MiB.
    std::uint32_t totalMemoryMb = 0, availableMemoryMb = 0;
};
std::optional<AfterGameReport> ReadAfterGameReport(const Bytes& fields);

// 81: the stage, the match summary (two team blocks, the local team first)
// and the result block.
struct TutorialTeam {
    std::uint32_t values[3] = {};
    Bytes stats; // 100 bytes
    std::vector<Bytes> players; // 224 bytes each
    std::vector<std::uint32_t> extra;
};
struct TutorialReport {
    std::uint32_t stage = 0;
    std::uint32_t matchValues[2] = {};
    std::uint8_t home = 0, nonZero = 0, summaryByte = 0;
    TutorialTeam teams[2];
    std::size_t listCounts[4] = {};
    std::uint8_t localSide = 0, otherSide = 0, result = 0;
    std::uint32_t goalsFor = 0, goalsAgainst = 0, shotsFor = 0, shotsAgainst = 0, moreFor = 0, moreAgainst = 0;
    std::uint8_t exitReason = 0, flag = 0;
};
std::optional<TutorialReport> ReadTutorialReport(const Bytes& fields);

// 80: u8 end state, u8 0, the match result record and, after an online
// match, the series block (the result block of 81); `report.stage` unused.
struct MatchReport {
    std::uint8_t endState = 0, zero = 0;
    bool series = false;
    TutorialReport report;
};
std::optional<MatchReport> ReadMatchReport(const Bytes& fields);

}  // namespace ob2test
