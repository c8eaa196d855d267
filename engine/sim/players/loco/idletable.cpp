// The idle table built from the bank's idle category.
#include "engine/sim/players/loco/idletable.h"

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"

namespace {

std::vector<IdleEntry> g_idles;
std::int32_t g_idlesPlayed = 0;
const MOVERT::AnimBank* g_source = nullptr;

}  // namespace

void IDLES_buildTable(const MOVERT::AnimBank* bank) {
  g_idles.clear();
  g_idlesPlayed = 0;
  g_source = bank;
  if (!bank) return;
  // The category search keeps its state on the bank; the table is built
  // where the bank is loaded, before anything else searches it.
  auto* b = const_cast<MOVERT::AnimBank*>(bank);
  for (const MOVERT::Sequence* s = b->FindFirst(MOVERT::kKindCanned, kIdleCategory, -1, false); s; s = b->FindNext()) {
    IdleEntry e{};
    e.anySide = std::uint8_t(s->flags & 1);
    e.kinds = s->flags & ~1u;
    const MOVERT::SequenceTag* tag = s->FindTag(38);
    // Tag 38: the id, a 16-bit time, the 32-bit weight.
    e.weight = tag ? tag->I32(4) : 0;
    e.baseWeight = e.weight;
    e.sequence = static_cast<const MOVERT::CannedSequence*>(s);
    g_idles.push_back(e);
  }
}

void IDLES_forgetBank(const MOVERT::AnimBank* bank) {
  if (bank && bank == g_source) IDLES_buildTable(nullptr);
}

void IDLES_resetWeights() {
  for (IdleEntry& e : g_idles) e.weight = e.baseWeight;
}

std::int32_t IDLES_count() { return std::int32_t(g_idles.size()); }
IdleEntry* IDLES_entry(std::int32_t i) {
  return (i >= 0 && i < IDLES_count()) ? &g_idles[std::size_t(i)] : nullptr;
}
std::vector<IdleEntry>& IDLES_entries() { return g_idles; }
std::int32_t IDLES_played() { return g_idlesPlayed; }
void IDLES_notePlayed() { ++g_idlesPlayed; }
