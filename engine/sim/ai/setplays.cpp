// The set-play catalogue and its definition reader: the index's entries
// grouped by type, the member name, the archive and member unpacking, the
// stream parsed into the reused buffer with every count checked against
// the bytes and the buffer, and the positions converted for the pitch.
#include "engine/sim/ai/setplays.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/platform/sys/print.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/datablocks.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"

namespace {

// Turns a restart type, routine and location into a tree of records placed for the pitch in use.
// Load checks the index and notes where each type's run of entries begins; Find scans that run,
// and Read unpacks the matching member again on every lookup. The parser draws bytes from a
// bounded stream and records from a budgeted arena, and a failure in either ends it with null. All
// lookups share one buffer, so a new parse overwrites the tree returned before it. Nothing can be
// found until SETPLAY_setupDefinitions has loaded the catalogue.
constexpr const char* kSpWords[kSetPlayTypes] = {"CRNR", "DFK", "IFK", "DeepFK"};
// The stored layout's record sizes, which the buffer budget counts.
constexpr std::size_t kSpStoredPlay = 32, kSpStoredPlayer = 32, kSpStoredStep = 20, kSpStoredPoint = 24,
                      kSpStoredPointer = 4;
// The arena holds the records with this machine's pointers: at most twice
// the stored size.
constexpr std::size_t kSpArenaBytes = 2 * kSetPlayBufferBytes + 64;
// The stream's fixed sizes: the set play's head with its 32 skipped bytes,
// a player's head, a step's head and a point.
constexpr std::size_t kSpStreamPlay = 24 + 32, kSpStreamPlayer = 24, kSpStreamStep = 20, kSpStreamPoint = 20;

SetPlayCatalogue g_catalogue;

float SpClamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// A forward cursor over borrowed bytes. Each advance is preceded by a check of the bytes left, so
// at_ never passes n_ and Left cannot wrap below zero.
class SpStream {
 public:
  SpStream(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  std::size_t Left() const { return n_ - at_; }
  bool Word(std::uint32_t* out) {
    if (Left() < 4) return false;
    // Assembled byte by byte, lowest first, so the result does not depend on the machine's byte
    // order or on alignment: 01 02 00 00 gives 513.
    const std::uint8_t* p = d_ + at_;
    *out = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    at_ += 4;
    return true;
  }
  bool Int(std::int32_t* out) {
    std::uint32_t w = 0;
    if (!Word(&w)) return false;
    *out = std::int32_t(w);
    return true;
  }
  // A finite float only.
  bool Float(float* out) {
    std::uint32_t w = 0;
    if (!Word(&w)) return false;
    std::memcpy(out, &w, 4);
    // Infinity or NaN minus itself is NaN, which fails the comparison. By then the output is
    // written and the cursor has moved, so a caller must give up on false.
    return *out - *out == 0.0f;
  }
  bool Skip(std::size_t n) {
    if (Left() < n) return false;
    at_ += n;
    return true;
  }

 private:
  const std::uint8_t* d_;
  std::size_t n_;
  std::size_t at_ = 0;
};

// Bump allocation in the arena, with the stored layout's budget.
class SpArena {
 public:
  explicit SpArena(std::vector<unsigned char>* a) : a_(a) {}
  template <typename T>
  T* Take(std::size_t n, std::size_t storedEach) {
    // The budget is charged in stored sizes, so whether a definition fits does not depend on this
    // machine's pointer size. A player with two steps and no points costs 32 + 2 x 4 + 2 x 20 =
    // 80.
    stored_ += storedEach * n;
    if (stored_ > kSetPlayBufferBytes) return nullptr;
    const std::size_t align = alignof(T);
    // Rounds the offset up to the type's alignment: 13 used bytes with alignment 8 place the next
    // record at 16.
    std::size_t at = (used_ + align - 1) / align * align;
    if (at + sizeof(T) * n > a_->size()) return nullptr;
    used_ = at + sizeof(T) * n;
    T* out = reinterpret_cast<T*>(a_->data() + at);
    // Each record starts zeroed with null pointers, even in a reused buffer. No destructor runs
    // for them, so the record types must not own anything.
    for (std::size_t i = 0; i < n; ++i) new (out + i) T{};
    return out;
  }
  // n records, or an empty non-null list for n = 0.
  template <typename T>
  bool List(std::size_t n, std::size_t storedEach, T** out) {
    *out = n ? Take<T>(n, storedEach) : nullptr;
    // An empty list succeeds with a null pointer, so readers must go by the count and not by the
    // pointer.
    return n == 0 || *out;
  }

 private:
  std::vector<unsigned char>* a_;
  std::size_t used_ = 0;
  std::size_t stored_ = 0;
};

// A count that is non-negative and whose records can still be in the
// stream.
bool SpCountFits(std::int32_t n, std::size_t each, const SpStream& s) {
  // Dividing the bytes left avoids a product that could overflow: with 100 left and 20 each, 5
  // fits and 6 does not. This also bounds the sizes Take multiplies later.
  return n >= 0 && std::size_t(n) <= s.Left() / each;
}

}  // namespace

bool SetPlayFileName(const SetPlayEntry& e, char* out, std::size_t size) {
  if (!out || size == 0) return false;
  out[0] = 0;
  if (e.type < 0 || e.type >= kSetPlayTypes) return false;
  char name[kSetPlayNameMax + 1];
  // Type 1, location 4 and routine 12 give "DFKL4I12.FKS".
  const int n = std::snprintf(name, sizeof name, "%sL%dI%d.FKS", kSpWords[e.type], e.location, e.routine);
  // snprintf returns the full length even when it had to cut the text, so a length above the limit
  // reveals truncation. The last test leaves room in out for the terminator.
  if (n < 0 || std::size_t(n) > kSetPlayNameMax || std::size_t(n) >= size) return false;
  std::memcpy(out, name, std::size_t(n) + 1);
  return true;
}

COORD3 SETPLAY_convertPosition(float x, float z, bool plainScale) {
  const PitchConstants& k = PITCH_constants();
  const float L = k.length, H = k.halfLength;
  // Both axes scale by the ratio of the lengths: on a pitch 6000 long, 1075 becomes 1000.
  const float sx = x * L / kSetPlayStoredLength, sz = z * L / kSetPlayStoredLength;
  if (plainScale) return COORD3{sx, 0, sz};
  const float s = z < 0 ? -1.0f : (z > 0 ? 1.0f : 0.0f);
  // Shifts z by the difference between the half lengths, away from or toward the middle. A stored
  // z of 3025 is 200 short of the stored line at 3225; with a half length of 3000 it becomes 2800,
  // again 200 short.
  const float gz = z + s * (H - kSetPlayStoredLength / 2);
  const float ax = MATH_abs(sx), az = MATH_abs(sz);
  const float boxLine = H - k.boxDepth;
  // Which region applies is decided by the scaled position, but a point inside the box keeps its
  // stored x.
  if (ax < k.boxHalfWidth && az > boxLine) return COORD3{x, 0, gz};
  if (ax < k.boxHalfWidth + 160 && az > boxLine - 160) {
    // Each axis blends on its own: 40 beyond the side of the box gives fx 0.25, so x lies a
    // quarter of the way from its stored to its scaled value.
    const float fx = SpClamp01((ax - k.boxHalfWidth) / 160);
    const float fz = SpClamp01((boxLine - az) / 160);
    return COORD3{x + (sx - x) * fx, 0, gz + (sz - gz) * fz};
  }
  return COORD3{sx, 0, sz};
}

// The reference is written to out before p is read, so the two must be different objects.
COORD3* SetPlay::ResolvePoint(COORD3* out, const COORD3* p) const {
  *out = reference;
  if (kind == 3) {
    *out = *p;
    PITCH_clampInside(&out->x, &out->z, 96);
  } else {
    // Only a negative restart coordinate flips its axis: reference (800, 2900) with a restart at
    // (-500, 1200) gives (-800, 2900).
    if (p->x < 0) out->x = -out->x;
    if (p->z < 0) out->z = -out->z;
  }
  out->y = 0;
  return out;
}

const SetPlay* SETPLAY_parseDefinition(const std::uint8_t* data, std::size_t size, std::vector<unsigned char>* arena) {
  if (!data || !arena) return nullptr;
  // A buffer already large enough is reused as it is. The returned tree points into it, so
  // resizing or freeing the vector invalidates the tree.
  if (arena->size() < kSpArenaBytes) arena->assign(kSpArenaBytes, 0);
  SpStream s(data, size);
  SpArena a(arena);
  SetPlay* play = a.Take<SetPlay>(1, kSpStoredPlay);
  float rx = 0, rz = 0;
  // The calls stand in the order of the stream's fields, and the first failure stops the chain;
  // reordering them would misread the format.
  if (!play || !s.Int(&play->kind) || !s.Int(&play->word1) || !s.Int(&play->word2) || !s.Float(&rx) ||
      !s.Float(&rz) || !s.Int(&play->playerCount) || !s.Skip(32))
    return nullptr;
  if (!SpCountFits(play->playerCount, kSpStreamPlayer, s)) return nullptr;
  play->reference = SETPLAY_convertPosition(rx, rz, false);
  // The pointer list is reserved before the players, and each slot is filled only once its player
  // has been read completely.
  if (!a.List(std::size_t(play->playerCount), kSpStoredPointer, &play->players)) return nullptr;
  for (std::int32_t i = 0; i < play->playerCount; ++i) {
    SetPlayPlayer* pl = a.Take<SetPlayPlayer>(1, kSpStoredPlayer);
    std::int32_t flag = 0;
    float x = 0, z = 0;
    if (!pl || !s.Int(&pl->kind) || !s.Int(&flag) || !s.Float(&pl->value) || !s.Float(&x) || !s.Float(&z) ||
        !s.Int(&pl->stepCount))
      return nullptr;
    pl->flag = flag > 0;
    pl->position = SETPLAY_convertPosition(x, z, pl->kind == 1);
    if (!SpCountFits(pl->stepCount, kSpStreamStep, s)) return nullptr;
    if (!a.List(std::size_t(pl->stepCount), kSpStoredPointer, &pl->steps)) return nullptr;
    for (std::int32_t j = 0; j < pl->stepCount; ++j) {
      SetPlayStep* st = a.Take<SetPlayStep>(1, kSpStoredStep);
      if (!st || !s.Int(&st->word0) || !s.Int(&st->word1) || !s.Int(&st->word2) || !s.Int(&st->pointCount) ||
          !s.Int(&st->word4))
        return nullptr;
      if (!SpCountFits(st->pointCount, kSpStreamPoint, s)) return nullptr;
      // Points lie side by side in one array, whereas players and steps are reached through lists
      // of pointers.
      if (!a.List(std::size_t(st->pointCount), kSpStoredPoint, &st->points)) return nullptr;
      for (std::int32_t k = 0; k < st->pointCount; ++k) {
        SetPlayPoint& pt = st->points[k];
        float px = 0, pz = 0;
        if (!s.Float(&px) || !s.Float(&pz) || !s.Int(&pt.word0) || !s.Float(&pt.value) || !s.Int(&pt.word1))
          return nullptr;
        pt.position = SETPLAY_convertPosition(px, pz, false);
      }
      pl->steps[j] = st;
    }
    play->players[i] = pl;
  }
  // Bytes left over after the last player are not examined.
  return play;
}

bool SetPlayCatalogue::Load(const void* index, std::size_t indexSize, const void* archiveBlock,
                            std::size_t archiveBytes) {
  // Emptying first means that each early return below leaves no entries from a previous load.
  Free();
  archive = archiveBlock;
  archiveSize = archiveBlock ? archiveBytes : 0;
  ownsArchive = false;
  if (!index) return false;
  SpStream s(static_cast<const std::uint8_t*>(index), indexSize);
  std::int32_t n = 0;
  if (!s.Int(&n) || !SpCountFits(n, 12, s)) {
    PRINT_printf(PRINT_SYSTEM, "Set plays: the index's count %d does not fit its %zu bytes\n", n, indexSize);
    return false;
  }
  // Entries are collected in a local list and moved in only after the whole index has passed, so a
  // bad entry halfway leaves the catalogue empty.
  std::vector<SetPlayEntry> read(static_cast<std::size_t>(n));
  bool seen[kSetPlayTypes] = {};
  for (std::int32_t i = 0; i < n; ++i) {
    SetPlayEntry& e = read[std::size_t(i)];
    // These reads need no check of their own, because the count was already tested against 12
    // bytes an entry.
    s.Int(&e.type);
    s.Int(&e.routine);
    s.Int(&e.location);
    const bool newGroup = i == 0 || read[std::size_t(i - 1)].type != e.type;
    // The range test comes first because it guards the seen index. Groups may come in any order:
    // 0, 0, 2, 1 passes, while 0, 1, 0 fails at its third entry.
    if (e.type < 0 || e.type >= kSetPlayTypes || (newGroup && seen[e.type])) {
      PRINT_printf(PRINT_SYSTEM, "Set plays: index entry %d has type %d out of its group\n", i, e.type);
      return false;
    }
    seen[e.type] = true;
  }
  buffer.assign(kSpArenaBytes, 0);
  entries = std::move(read);
  count = n;
  for (std::int32_t t = 0; t < kSetPlayTypes; ++t) {
    firstIndex[t] = -1;
    for (std::int32_t i = 0; i < count; ++i)
      if (entries[std::size_t(i)].type == t) {
        firstIndex[t] = i;
        break;
      }
  }
  return true;
}

const SetPlay* SetPlayCatalogue::Find(std::int32_t key, std::int32_t location) {
  // Key 131077 is 2 x 65536 + 5, so type 2, routine 5.
  const std::int32_t type = key / 65536, routine = key % 65536;
  if (type < 0 || type >= kSetPlayTypes) return nullptr;
  const std::int32_t first = firstIndex[type];
  if (first < 0 || first >= count) return nullptr;
  // The scan can stop at the first entry of another type because Load admits only grouped types.
  // Of duplicate entries the first is used, even if reading it fails.
  for (std::int32_t i = first; i < count && entries[std::size_t(i)].type == type; ++i) {
    const SetPlayEntry& e = entries[std::size_t(i)];
    if (e.location == location && e.routine == routine) return Read(e);
  }
  return nullptr;
}

const SetPlay* SetPlayCatalogue::Read(const SetPlayEntry& e) {
  char name[kSetPlayNameMax + 1];
  if (!archive || !SetPlayFileName(e, name, sizeof name)) return nullptr;
  const void* dir = archive;
  std::size_t dirSize = archiveSize;
  std::vector<std::uint8_t> whole;
  // The archive may itself be packed; it is then unpacked for this lookup only. The member pointer
  // leads into that copy, so whole must live until the member has been unpacked.
  if (PACK_unpackedSize(archive, archiveSize) > 0) {
    if (!PACK_sizeIsPlausible(archive, archiveSize)) return nullptr;
    whole.resize(PACK_unpackedSize(archive, archiveSize));
    if (PACK_unpack(archive, archiveSize, whole.data(), whole.size()) != whole.size()) return nullptr;
    dir = whole.data();
    dirSize = whole.size();
  }
  std::uint64_t memberSize = 0;
  const std::uint8_t* member = ARCHIVE_memberByName(dir, dirSize, name, &memberSize);
  if (!member) return nullptr;
  const std::size_t packedSize = std::size_t(memberSize);
  const std::uint32_t unpacked = PACK_unpackedSize(member, packedSize);
  // A member must be packed, since an unpacked size of 0 is refused. The size is tested for
  // plausibility before memory is reserved for it.
  if (unpacked == 0 || !PACK_sizeIsPlausible(member, packedSize)) return nullptr;
  std::vector<std::uint8_t> stream(unpacked);
  if (PACK_unpack(member, packedSize, stream.data(), stream.size()) != unpacked) return nullptr;
  // The parser copies values out of the stream, so the tree outlives it. A parse that fails also
  // overwrites the previous tree.
  const SetPlay* play = SETPLAY_parseDefinition(stream.data(), stream.size(), &buffer);
  if (!play) PRINT_printf(PRINT_SYSTEM, "Set plays: %s is damaged or does not fit the %zu-byte buffer\n", name,
                          kSetPlayBufferBytes);
  return play;
}

// Returns to the empty state and can be called repeatedly. Trees handed out earlier become
// invalid, and the archive pointer is dropped without freeing its block.
void SetPlayCatalogue::Free() {
  entries.clear();
  entries.shrink_to_fit();
  buffer.clear();
  buffer.shrink_to_fit();
  count = 0;
  for (std::int32_t& f : firstIndex) f = -1;
  // A loaded archive is never owned.
  ownsArchive = false;
  archive = nullptr;
  archiveSize = 0;
}

SetPlayCatalogue& SETPLAY_catalogue() { return g_catalogue; }

void SETPLAY_setupDefinitions() {
  const void *index = nullptr, *archiveBlock = nullptr;
  std::size_t indexSize = 0, archiveSize = 0;
  // The blocks belong to start-up, which frees them at engine shutdown.
  STARTUP_getDataBlock("setplays_index", &index, &indexSize);
  STARTUP_getDataBlock("setplays_big", &archiveBlock, &archiveSize);
  // The result is not needed: after a failed load the catalogue is empty and lookups answer null.
  g_catalogue.Load(index, indexSize, archiveBlock, archiveSize);
}

void SETPLAY_restoreDefinitions() {
  // A count of 0 follows a Free, a failed load or an empty index, so in each case the load is
  // tried again; a filled catalogue is left alone.
  if (g_catalogue.Count() == 0) SETPLAY_setupDefinitions();
}

void SETPLAY_freeDefinitions() { g_catalogue.Free(); }
