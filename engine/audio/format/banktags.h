#pragma once
// The tag stream that sample bank layers and stream headers are written in:
// a tag byte; 252 padding; 255 the end; 253 and 254 markers without data
// (254 ends a layer or header); any other tag a length byte and that many
// data bytes, a length byte of 255 giving a 4-byte big-endian length first.
// Also the layer tags and the layer record with its defaults.
#include <cstddef>
#include <cstdint>
#include <vector>

enum : int { TAG_PAD = 252, TAG_MARK = 253, TAG_END_LAYER = 254, TAG_END = 255 };

struct BankTag {
  int tag;
  const std::uint8_t* data;
  std::uint32_t length;
  // Data of 1 to 4 bytes read big-endian, sign-extended for 1, 2 and 3
  // bytes; 0 otherwise.
  std::int32_t value;
};

// Reads tags from [at, end). Every length is checked against `end`.
struct BankTagReader {
  const std::uint8_t* at;
  const std::uint8_t* end;
  // 1 with the next tag (markers included), 0 at the end tag (255),
  // -1 when a tag or its data would pass `end` (the reader stops there).
  int Next(BankTag& tag);
};

std::int32_t BankTagValue(const std::uint8_t* data, std::uint32_t length);

// Builds a tag stream (for the bank builder and tests).
class BankTagWriter {
 public:
  // A numeric tag in the fewest big-endian bytes that read back as `value`.
  void Value(int tag, std::int32_t value);
  // A numeric tag in exactly `bytes` bytes.
  void Value(int tag, std::int32_t value, int bytes);
  void Data(int tag, const void* data, std::uint32_t length);
  // Data that start at a multiple of `align` bytes from the stream's start
  // (padding tags go first), for data read in place as wider values.
  void AlignedData(int tag, const void* data, std::uint32_t length, std::uint32_t align);
  void Marker(int tag) { out_.push_back(std::uint8_t(tag)); }
  const std::vector<std::uint8_t>& Bytes() const { return out_; }
  std::vector<std::uint8_t>& Bytes() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// Format codes of a sound's data (tag 160).
enum : int {
  SND_FMT_PCM16 = 8,
  SND_FMT_PCM8 = 9,
  SND_FMT_ADPCM = 10,
  SND_FMT_SPEECH = 4,
  SND_FMT_SPEECH_WIDE = 22,
  SND_FMT_NONE16 = 16,
  SND_FMT_NONE23 = 23,
};

// Layer tags.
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

