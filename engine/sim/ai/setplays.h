#pragma once
// The set-play catalogue: the corner and free-kick routines of the
// set-play index and archive, looked up by restart type, routine number
// and location, each read from its packed archive member into one reused
// buffer as a tree of records with its positions converted for the pitch
// in use; reference points mirrored into the restart's quadrant.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/util/engmath.h"

struct SetPlayPoint {
  COORD3 position;
  std::int32_t word0;
  float value;
  std::int32_t word1;
};

struct SetPlayStep {
  std::int32_t word0, word1, word2;
  std::int32_t pointCount;
  std::int32_t word4;
  SetPlayPoint* points;
};

struct SetPlayPlayer {
  std::int32_t kind;  // 1: start position by plain scaling
  COORD3 position;
  float value;
  bool flag;
  std::int32_t stepCount;
  SetPlayStep** steps;
};

struct SetPlay {
  std::int32_t kind;  // 3: the reference point is the actual restart point
  std::int32_t word1, word2;
  COORD3 reference;
  std::int32_t playerCount;
  SetPlayPlayer** players;

  // The reference point placed for a restart at the point: the restart
  // point itself, 96 inside the lines, for kind 3; else the reference
  // mirrored into the restart's quadrant.
  COORD3* ResolvePoint(COORD3* out, const COORD3* restartPoint) const;
};

struct SetPlayEntry {
  std::int32_t type;  // 0 corner, 1 direct, 2 indirect, 3 deep free kick
  std::int32_t routine;
  std::int32_t location;
};

inline constexpr std::int32_t kSetPlayTypes = 4;
// The budget of a definition: its records as the stored layout counts them
// (4-byte words and pointers).
inline constexpr std::size_t kSetPlayBufferBytes = 3200;
inline constexpr std::size_t kSetPlayNameMax = 32;
// Stored positions are laid out for a pitch this long.
inline constexpr float kSetPlayStoredLength = 6450;

// The member name "<word>L<location>I<routine>.FKS"; false (and an empty
// name) for a type outside 0..3 or a name longer than the 32 characters a
// name may have.
bool SetPlayFileName(const SetPlayEntry& entry, char* out, std::size_t size);

// Stored position to pitch position: plainScale is the plain scaling of a
// player's start position; otherwise points in the penalty-box region keep
// their distance from the nearer goal line, blended out over 160 around it.
COORD3 SETPLAY_convertPosition(float x, float z, bool plainScale);

class SetPlayCatalogue {
 public:
  SetPlayCatalogue() = default;
  SetPlayCatalogue(const SetPlayCatalogue&) = delete;
  SetPlayCatalogue& operator=(const SetPlayCatalogue&) = delete;
  ~SetPlayCatalogue() { Free(); }

  // (Re)builds the catalogue. A damaged index (a negative count, a count
  // beyond its block, a type outside 0..3, types not grouped) leaves it
  // empty and answers false. The archive is kept, not copied: it must
  // outlive the catalogue's lookups.
  bool Load(const void* index, std::size_t indexSize, const void* archive, std::size_t archiveSize);
  // key = type x 65536 + routine. Null for no entry, a missing or damaged
  // member, or a definition beyond the buffer. The answer stays valid until
  // the next read.
  const SetPlay* Find(std::int32_t key, std::int32_t location);
  void Free();

  std::int32_t Count() const { return count; }
  std::int32_t FirstIndex(std::int32_t type) const { return type >= 0 && type < kSetPlayTypes ? firstIndex[type] : -1; }

 private:
  const SetPlay* Read(const SetPlayEntry& e);

  const void* archive = nullptr;
  std::size_t archiveSize = 0;
  bool ownsArchive = false;
  std::vector<unsigned char> buffer;
  std::int32_t count = 0;
  std::vector<SetPlayEntry> entries;
  std::int32_t firstIndex[kSetPlayTypes] = {-1, -1, -1, -1};
};

// Parses a definition stream (unpacked member bytes) into the arena; null
// for a truncated stream, counts past it or past the budget, or a float
// that is not finite.
const SetPlay* SETPLAY_parseDefinition(const std::uint8_t* data, std::size_t size, std::vector<unsigned char>* arena);

SetPlayCatalogue& SETPLAY_catalogue();

// Match shutdown.
void SETPLAY_freeDefinitions();
