#pragma once
// Sample banks: blocks of sound definitions and sample data registered in
// the engine's bank slots, each sound a list of layers in the tag stream;
// playing a sound starts every layer whose key and velocity ranges match
// and links them into one voice group.
#include <cstddef>
#include <cstdint>

#include "engine/audio/format/banktags.h"

struct SndPlayParams;

// Reads the next layer of a sound's tag stream into `layer` (defaults
// first). 1 with a layer, 0 at the sound's end, -1 when the stream is cut.
int BANK_readLayer(BankTagReader& reader, BankLayer& layer);
// Why a layer cannot be played from a bank of `bankBytes` bytes (its data,
// loop points, channels, rate, envelope and tables against their tags), or
// null when it can. The volume and pitch tables of length 0 mean none.
const char* BANK_layerFault(const BankLayer& layer, std::size_t bankBytes);

// The sound's tag stream (after its 4 unread bytes), or false when the
// index has no sound. Only for registered banks.
bool BANK_soundTags(int slot, int index, BankTagReader& reader);

// `bytes` is the size of the block the caller holds: the bank is checked
// against it once, before it is stored (-8 when it does not hold). 8 on
// success; -10 not running; -9 no free slot.
int BANK_add(int* slot, const void* bank, std::size_t bytes);
int BANK_remove(int slot);
std::uint32_t BANK_size(int slot);
int BANK_move(void* to, int slot);
int BANK_play(int slot, int index, const SndPlayParams* params);

// Uniform in [-r, r) from the engine's generator (r held to 0..65536).
int SND_randomRange(int r);

// The bank of a slot (null when free), its checked size, and whether an
// add or remove walk holds it.
bool BANK_busy(int slot);
const std::uint8_t* BANK_address(int slot);
std::size_t BANK_bytes(int slot);
// For tests: marks a slot busy, as the add and remove walks do.
void BANK_setBusyForTesting(int slot, bool busy);
