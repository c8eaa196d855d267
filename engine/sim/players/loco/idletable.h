#pragma once
// The idle table: one entry per canned sequence of the bank's idle category,
// filled whenever the animation bank is loaded and emptied when it goes.
#include <cstdint>
#include <vector>

namespace MOVERT {
class AnimBank;
class CannedSequence;
}  // namespace MOVERT

struct IdleEntry {
  std::uint8_t anySide;
  std::uint32_t kinds;
  std::int32_t weight;
  std::int32_t baseWeight;
  const MOVERT::CannedSequence* sequence;
};

// The idle category of the bank.
constexpr int kIdleCategory = 16;

// Refills the table from the bank (empties it for null) and clears the
// count of idles played.
void IDLES_buildTable(const MOVERT::AnimBank* bank);
// Empties the table when it was built from this bank (which is going).
void IDLES_forgetBank(const MOVERT::AnimBank* bank);
void IDLES_resetWeights();
std::int32_t IDLES_count();
IdleEntry* IDLES_entry(std::int32_t i);
std::vector<IdleEntry>& IDLES_entries();
// The number of idles played since the table was filled.
std::int32_t IDLES_played();
void IDLES_notePlayed();
