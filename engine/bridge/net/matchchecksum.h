#pragma once
// The match record's digest: before kick-off every engine of an online match
// condenses its copy of the record into 63 one-byte sums (the match level,
// each team and each of a team's 30 player slots) and sends them to its
// peers, so that a difference names what part of the set-up differs. Only
// the 8-bit sums travel; two different records may give the same digest.
#include "engine/interface/parmatch.h"

#include <cstdint>
#include <ostream>

namespace MPPS {

// One running sum: each byte is encoded with a 16-bit key schedule and the
// encoded byte added to the sum.
struct ChecksumAccumulator {
    std::uint16_t key = 55665;
    std::uint16_t multiplier = 52845;
    std::uint16_t increment = 22719;
    std::uint8_t sum = 0;

    void Reset();
    void FoldByte(std::uint8_t x);
    // Nothing for a length of 0 or less.
    void FoldBytes(std::int32_t length, void const* bytes);
    // The four bytes, least significant first.
    void FoldInt(std::int32_t value);
};

constexpr int kChecksumPlayerSlots = 30;

struct TeamChecksum {
    ChecksumAccumulator team;
    ChecksumAccumulator players[kChecksumPlayerSlots];
};

// What a comparison found; the match session keeps it and the client reads
// it as text by its index.
struct ChecksumMismatchReport {
    std::int32_t peerIndex = -1;
    std::uint8_t matchDiffers = 0;
    struct Team {
        std::uint8_t teamDiffers = 0;
        std::uint8_t playerDiffers[kChecksumPlayerSlots] = {};
    } team[2];
};

class MatchChecksum {
public:
    static constexpr int kWireBytes = 63;
    // The record version folded first.
    static constexpr std::int32_t kRecordVersion = 10;

    // One step of the walk: a field of the record by its byte offset.
    struct Step;

    explicit MatchChecksum(Tarn::CParMatch const* record = nullptr) : m_record(record) {}

    void Attach(Tarn::CParMatch const* record) { m_record = record; }
    // Each labelled field then writes "label: value" on its own line.
    void SetLog(std::ostream* log) { m_log = log; }
    // Every accumulator at its initial values.
    void Reset();
    // Resets, then walks the whole record once (nothing without a record).
    void Compute();

    // The 63 sums: match, team 0 and its slots, team 1 and its slots.
    // 63, or 0 when the capacity cannot take them.
    int Serialize(std::uint8_t* buffer, int capacity) const;
    // Sets the sums only; 63, or 0 when fewer than 63 bytes came.
    int Parse(std::uint8_t const* bytes, int length);
    // The sums compared one by one; every flag of the report is written
    // (its peer index is left at -1 for the caller). True when all agree.
    bool Compare(MatchChecksum const& other, ChecksumMismatchReport* report) const;

    ChecksumAccumulator const& Match() const { return m_match; }
    TeamChecksum const& Team(int t) const { return m_teams[t & 1]; }

private:
    void Walk(ChecksumAccumulator& acc, std::uint8_t const* base, Step const* steps, std::size_t count);
    void FoldStep(ChecksumAccumulator& acc, std::uint8_t const* base, Step const& s);
    void Log(char const* label, std::int64_t value);
    void WalkTeams();
    void WalkPlayers(int t, std::uint8_t const* team);

    Tarn::CParMatch const* m_record = nullptr;
    std::ostream* m_log = nullptr;
    ChecksumAccumulator m_match;
    TeamChecksum m_teams[2];
};

} // namespace MPPS
