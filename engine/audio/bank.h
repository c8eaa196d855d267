#pragma once
// Sample banks: blocks of sound definitions and sample data registered in
// the engine's bank slots, each sound a list of layers in the tag stream;
// playing a sound starts every layer whose key and velocity ranges match
// and links them into one voice group.
#include <cstddef>
#include <cstdint>

#include "engine/audio/banktags.h"

struct SndPlayParams;

// Layer tags (the value's meaning in the comment).
enum : int {
  BTAG_VEL_LOW = 1, BTAG_VEL_HIGH = 2, BTAG_KEY_LOW = 3, BTAG_KEY_HIGH = 4,
  BTAG_PRIORITY = 6, BTAG_ROOT_KEY = 7, BTAG_LOOP_MODE = 8, BTAG_ENV_COUNT = 9, BTAG_BEND_RANGE = 10,
  BTAG_PAN = 12, BTAG_PAN_RANGE = 13, BTAG_VOLUME = 14, BTAG_VOLUME_RANGE = 15,
  BTAG_FINE_TUNE = 16, BTAG_TUNE_RANGE = 17, BTAG_VOLUME_CURVE = 18, BTAG_STORED19 = 19,
  BTAG_PIECE = 20, BTAG_BEND_CURVE = 23, BTAG_ENVELOPE = 25, BTAG_SECOND_OFFSET0 = 26,
  BTAG_ENV_START = 28, BTAG_VOLUME_TABLE = 29, BTAG_VOLUME_TABLE_LENGTH = 30, BTAG_VOLUME_TABLE_RANDOM = 31,
  BTAG_PITCH_TABLE = 32, BTAG_PITCH_TABLE_LENGTH = 33, BTAG_PITCH_DEPTH = 34, BTAG_PITCH_RANDOM = 35,
  BTAG_SOUND_PITCH_RANDOM = 36, BTAG_STORED37 = 37,
  BTAG_OPTION = 128, BTAG_CHANNELS = 130, BTAG_RATE = 132, BTAG_LENGTH = 133, BTAG_LOOP_START = 134,
  BTAG_LOOP_END = 135, BTAG_DATA_OFFSET0 = 136, BTAG_STORED138 = 138, BTAG_CLASS = 140,
  BTAG_TEMPO0 = 152, BTAG_ANGLE0 = 156, BTAG_FORMAT = 160,
};
// Per-channel tags of channels 0..5.
extern const int kBankDataOffsetTags[6];
extern const int kBankSecondOffsetTags[6];
extern const int kBankTempoTags[6];
extern const int kBankAngleTags[6];

constexpr int kBankMaxPieces = 4;
constexpr std::size_t kBankHeaderBytes = 0x14;

struct BankLayer {
  int velLow = 0, velHigh = 127, keyLow = 0, keyHigh = 127;
  int priority = 0, rootKey = 60, loopMode = -1, envelopeCount = 1, bendRange = 0;
  int pan = 64, panRange = 0, volume = 127, volumeRange = 0, fineTune = 0, tuneRange = 0;
  const std::uint8_t* volumeCurve = nullptr;
  std::int32_t stored19 = 0, stored37 = 1;
  struct Piece {
    const std::uint8_t* data;
    std::uint32_t length;
  } pieces[kBankMaxPieces] = {};
  int pieceCount = 0;
  const std::uint8_t* bendCurve = nullptr;
  const std::uint8_t* envelope = nullptr;  // null: the built-in one point {0x7FFFFFFF, 127}
  std::uint32_t envelopeBytes = 0;
  std::int32_t secondOffset[6] = {};
  int envelopeStart = 127;
  const std::uint8_t* volumeTable = nullptr;
  std::uint32_t volumeTableBytes = 0;
  int volumeTableLength = 0, volumeTableRandom = 0;
  const std::uint8_t* pitchTable = nullptr;
  std::uint32_t pitchTableBytes = 0;
  int pitchTableLength = 0, pitchDepth = 0, pitchRandom = 0;
  int soundPitchRandom = 0;
  int option = 0, channels = 1;
  std::int32_t rate = 22050, length = 0, loopStart = -1, loopEnd = -1;
  std::int32_t dataOffset[6] = {};
  const std::uint8_t* stored138 = nullptr;
  int classFlags = 0;
  struct Tempo {
    const std::uint8_t* data;
    std::uint32_t length;
  } tempo[6] = {};
  int angle[6] = {};
  int format = 10;
  std::uint32_t volumeCurveBytes = 0, bendCurveBytes = 0;
};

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
