// The speech rule engine: image checks, the bank registry, the request
// queue, phrase and sample choice, and play records.
#include "engine/audio/spch.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/audio/qorm.h"

namespace {

// ---- little helpers over the images --------------------------------------

std::uint16_t SpchLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
// The bytes are read one at a time, so p needs no alignment and the result does not depend on the
// byte order of the machine.
std::uint32_t SpchLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Writes the form SpchLe32 reads back, lowest byte first. The phrases' locals are stored in the
// image this way.
void SpchPut32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
// Rounds up to a multiple of four, so 5 gives 8 and 8 stays 8. The blocks of the images are padded
// by this rule.
constexpr std::size_t SpchR4(std::size_t x) { return (x + 3) & ~std::size_t(3); }

// The blocks of one event record, as offsets from its start.
struct SpchEventLayout {
  std::size_t phrases, conditions, rows, maskTests, variant, followups, end;
};
// Adds up the padded blocks after the 12-byte head. With 3 phrases, 2 conditions and 1 mask test,
// conditions start at 20, rows at 28, mask tests at 36 and the variant block at 40. If the variant
// flag is set, that block takes 4 + 8 bytes and the follow-ups start at 52; otherwise they start
// at 40.
SpchEventLayout SpchEventBlocks(const std::uint8_t* e) {
  const std::size_t np = e[6], nc = e[7], nm = e[8] >> 4, cb = (nc + 7) / 8;
  SpchEventLayout l{};
  l.phrases = 12;
  l.conditions = 12 + SpchR4(2 * np);
  l.rows = l.conditions + SpchR4(3 * nc);
  l.maskTests = l.rows + SpchR4(2 * np * cb);
  l.variant = l.maskTests + SpchR4(3 * nm);
  l.followups = l.variant + ((e[10] & SPCH_EV_VARIANT) ? 4 + SpchR4(2 * np) : 0);
  // The length of a follow-up list depends on its own count byte, so it is not part of end.
  // SPCH_checkEvents adds it after checking that the count can be read.
  l.end = l.followups;
  return l;
}

// A bank header's blocks.
struct SpchBankView {
  // Offsets are from the start of the header. A row count of 65535 means there is no row map, and
  // the partition and history offsets mean something only when partitioned is set or nh is above
  // 0.
  std::uint16_t major, minor;
  bool partitioned;
  int nt, ns, nh;
  std::uint32_t unit, end;
  std::uint32_t rows;
  std::size_t table, masks, partition, history, rowMap, size;
};
// Walks the blocks in stored order and fails if they run past size. With 3 samples, 1 tag column,
// a history of 2, no partition and no rows, the table takes 9 bytes padded to 12, the masks start
// at 24, the history at 28, and the size is 31.
bool SpchViewBank(const std::uint8_t* h, std::size_t size, SpchBankView* v) {
  if (!h || size < 12) return false;
  v->major = SpchLe16(h);
  v->minor = SpchLe16(h + 2);
  v->partitioned = (h[4] & 0x80) != 0;
  v->nt = h[4] & 0x7f;
  v->ns = h[5];
  v->nh = h[6];
  // Sample positions count in these units: a stored 0 means 256 bytes and a stored 255 means
  // 65536.
  v->unit = 256u * (std::uint32_t(h[7]) + 1);
  v->end = SpchLe16(h + 8);
  v->rows = SpchLe16(h + 10);
  v->table = 12;
  std::size_t at = 12 + SpchR4(std::size_t(v->ns) * (2 + v->nt));
  v->masks = at;
  at += 4 * std::size_t(v->nt);
  v->partition = at;
  // One byte for the number of parts, then one bit per sample.
  if (v->partitioned) at += 1 + (std::size_t(v->ns) + 7) / 8;
  v->history = at;
  // One byte for the next write position, then nh sample indexes.
  if (v->nh > 0) at += 1 + std::size_t(v->nh);
  v->rowMap = at;
  // The rows follow each other bit by bit without padding between them: 3 rows of 10 samples are
  // 30 bits, held in 4 bytes.
  if (v->rows != 65535) at += (std::size_t(v->rows) * std::size_t(v->ns) + 7) / 8;
  v->size = at;
  return at <= size;
}
// Starts are stored high byte first, unlike the 16-bit fields of the header. The result is in
// units of v.unit, not in bytes.
std::uint16_t SpchStart(const std::uint8_t* h, const SpchBankView& v, int s) {
  const std::uint8_t* p = h + v.table + std::size_t(s) * (2 + v.nt);
  return std::uint16_t(p[0] << 8 | p[1]);
}
std::uint8_t SpchTag(const std::uint8_t* h, const SpchBankView& v, int s, int column) {
  return h[v.table + std::size_t(s) * (2 + v.nt) + 2 + column];
}
// Whether sample s has a byte range: its start lies below the next start
// (or the end, for the last).
bool SpchSampleValid(const std::uint8_t* h, const SpchBankView& v, int s) {
  const std::uint32_t start = SpchStart(h, v, s);
  const std::uint32_t next = s + 1 < v.ns ? SpchStart(h, v, s + 1) : v.end;
  return next > start;
}
// Bits count from the lowest bit of the first byte, so index 10 is bit 2 of byte 1.
bool SpchBit(const std::uint8_t* bits, std::size_t i) { return (bits[i / 8] >> (i % 8)) & 1; }

// ---- state ----------------------------------------------------------------

struct SpchBinding {
  // The listener node is given the address of this element as its user pointer, so a binding must
  // not move in memory while it is subscribed.
  QormHandle handle;
  QormListener node;
  std::uint32_t eventWord;
};

struct SpchFile {
  // Belongs to the caller and is not freed here. It must stay writable while registered, because
  // file variables, phrase locals and the bound mark are written into it.
  std::uint8_t* image = nullptr;
  std::size_t size = 0;
  int channel = 0;
  // Owned by this entry and null when nothing was bound. SPCH_unregisterEvents removes the
  // listeners before deleting it.
  std::vector<SpchBinding>* bindings = nullptr;
};

struct SpchEvent {
  // A file of -1 with a null record means not found. The record points into a registered image, so
  // it must be dropped when that image is unregistered.
  int file = -1;
  const std::uint8_t* record = nullptr;
};

struct SpchQueueEntry {
  std::uint32_t time;
  // Tells apart requests queued at the same clock reading; a higher number was queued later.
  std::uint16_t sequence;
  std::uint8_t inUse;
  std::uint8_t channel;
  SpchEvent event;
  // Owned by the entry while inUse is set and released by SpchDropEntry. It holds the event word,
  // then the arguments.
  std::uint32_t* request;
};

struct SpchSegment {
  // The handle identifies the bank. The index is only its last known table position, which shifts
  // when other banks are registered or removed.
  std::int32_t handle;
  std::int16_t index;
  std::int16_t row;
  std::uint16_t sample;
};

struct SpchChannel {
  int pending;
  // The queue slot of the newest request, or -1 once that entry has been dropped. SpchImmediate
  // plays from this slot.
  int latest;
  std::uint32_t lastWord;
  // How many times in a row the event of lastWord was played. Zero means nothing has been played
  // since the start or a flush, and then lastWord does not count.
  int repeats;
  SpchEvent event;
  const std::uint8_t* phrase;
  int phraseIndex;
  bool prepared;
  int segments;
  // The prepared phrase's own copy of its request, owned by the channel. The queued original is
  // released before the phrase plays.
  std::uint32_t* copy;
  SpchSegment segment[SPCH_MAX_SEGMENTS];
};

struct SpchState {
  SpchAllocFn allocate = nullptr;
  SpchFreeFn release = nullptr;
  SpchHostServices host{};
  SpchPlayFn play = nullptr;
  // Equals SPCH_INITIALISED between SPCH_init and SPCH_shutdown; the entries that queue, prepare
  // or play test it first.
  std::uint32_t marker = 0;
  std::int32_t bytesPer100ms = 0;
  std::uint32_t seed = 0;
  // The caller's storage, kept sorted by major and then minor key without duplicates, since the
  // lookups are binary searches.
  SpchBankEntry* banks = nullptr;
  std::int32_t capacity = 0, count = 0, nextHandle = 0;
  SpchFile files[SPCH_FILES];
  SpchQueueEntry queue[SPCH_QUEUE];
  SpchChannel channels[SPCH_CHANNELS];
  std::uint32_t lastTime = 0;
  std::uint16_t lastSequence = 0;
  std::uint32_t s[6];
  // The last 32 keyed draws of all keys together, with ringPos the next slot to be written.
  std::int16_t ringValue[32], ringKey[32];
  int ringPos = 0;
  // Guards against re-entry: the play callback runs inside these functions and may call back into
  // the engine.
  bool enqueueing = false, updating = false;
  // The candidate sample indexes of the phrase being prepared.
  std::uint8_t candidates[SPCH_MAX_CANDIDATES];
  // Segments share the one candidates array. Each segment owns a run of it, given by first and
  // count in SpchPrep.
  int candidateCount = 0;
};
SpchState g_spch;

// Without a host clock the time stays 0. Requests then never grow old, and the sequence number
// alone orders them.
std::uint32_t SpchClock() { return g_spch.host.clock ? g_spch.host.clock() : 0; }

// ---- random generator -----------------------------------------------------

std::uint32_t SpchNext() {
  // The state is treated as one long number with s[5] as its lowest word. Each step adds every
  // word to the one above it with carry, then adds one to the whole number. That increment also
  // moves an all-zero state on.
  std::uint32_t* s = g_spch.s;
  const std::uint32_t old4 = s[4];
  s[4] = s[4] + s[5];
  // An unsigned sum that wrapped is smaller than either operand: 0xffffffff + 2 gives 1, so a
  // carry of 1 goes into the next word.
  std::uint32_t c = (s[4] < s[5] || s[4] < old4) ? 1 : 0;
  for (int i = 3; i >= 1; --i) {
    const std::uint32_t old = s[i];
    s[i] = s[i] + s[i + 1] + c;
    c = s[i] < old ? 1 : 0;
  }
  s[0] = s[0] + s[1] + c;
  // A word that wraps to zero passes the increment to the word above it; the first word that does
  // not wrap ends the chain.
  if (++s[5] == 0) {
    for (int i = 4; i >= 0; --i)
      if (++s[i] != 0) break;
  }
  return s[0];
}

void SpchSeed(std::uint32_t x) {
  // Draws from a positive count are not negative, so a cleared slot cannot be mistaken for a value
  // drawn earlier.
  for (int i = 0; i < 32; ++i) g_spch.ringValue[i] = g_spch.ringKey[i] = -1;
  g_spch.ringPos = 0;
  // Adds the seed to itself shifted up by 16 bits, so a small seed reaches both halves of the
  // word: 5 becomes 0x00050005.
  const std::uint32_t y = x * 65537u;
  std::uint32_t* s = g_spch.s;
  s[0] = y - 231928234u;
  s[1] = y - 2010044695u;
  s[2] = y - 970662609u;
  s[3] = y + 117621916u;
  s[4] = y - 1640677507u;
  s[5] = y + 1876900708u;
  // The remainder is signed, so between 1 and 63 results are thrown away. Seed 5 gives y = 327685
  // with remainder 5, hence 27; a remainder of -1 would give 33.
  const int discard = 32 - std::int32_t(y) % 32;
  for (int i = 0; i < discard; ++i) SpchNext();
}

// Scales the upper 16 bits of one generator step to 0..n-1: an upper half of 32768 with n = 100
// gives 50. n = 0 gives 0 but still advances the generator. Above 65536 some values cannot come
// up, as there are only 65536 inputs.
std::uint32_t SpchPlainDraw(std::uint32_t n) { return std::uint32_t((std::uint64_t(SpchNext() >> 16) * n) >> 16); }

std::int32_t SpchKeyed(std::int32_t n, std::int16_t key) {
  // The number of recent draws of this key to avoid: half the choices, at most 10. For n = 6 it is
  // 3; for n = 1 it is 0, so the single value is accepted at once and can repeat.
  const int window = n / 2 < 10 ? n / 2 : 10;
  // Returns how many draws of the same key came after the one that gave this value, 0 for the
  // latest, or -1 if the value is not within the window. Draws of other keys are skipped without
  // using up the window.
  auto age = [&](std::int32_t value) {
    int seen = 0;
    for (int back = 1; back <= 32 && seen < window; ++back) {
      // ringPos is the next slot to write, so one step back is the newest draw. Adding 64 keeps
      // the dividend positive for all 32 steps.
      const int at = (g_spch.ringPos - back + 64) % 32;
      if (g_spch.ringKey[at] != key) continue;
      if (g_spch.ringValue[at] == value) return seen;
      ++seen;
    }
    return -1;
  };
  std::int32_t chosen = 0;
  int chosenAge = -2;
  for (int tries = 0; tries < 32; ++tries) {
    const std::int32_t v = std::int32_t(SpchPlainDraw(std::uint32_t(n)));
    const int a = age(v);
    if (a < 0) {
      chosen = v;
      break;
    }
    // While the draws keep hitting recent values, remember the one used longest ago, so that a
    // choice exists if all 32 tries fail.
    if (a > chosenAge) {
      chosen = v;
      chosenAge = a;
    }
  }
  // The choice is recorded even when it is a repeat, as later ages are counted from it.
  g_spch.ringValue[g_spch.ringPos] = std::int16_t(chosen);
  g_spch.ringKey[g_spch.ringPos] = key;
  g_spch.ringPos = (g_spch.ringPos + 1) % 32;
  return chosen;
}

// ---- events ---------------------------------------------------------------

std::uint16_t SpchEventCount(const std::uint8_t* image) { return SpchLe16(image + 16); }
// The table after the 24-byte head holds 16-bit offsets in units of four bytes, so a record can
// start at most 262140 bytes into the image.
const std::uint8_t* SpchEventRecord(const std::uint8_t* image, int i) {
  return image + 4 * std::size_t(SpchLe16(image + 24 + 2 * i));
}
// One byte per variable, image[18] of them, after the padded offset table. They are part of the
// image, so their values last from one phrase to the next.
std::uint8_t* SpchFileVariables(std::uint8_t* image) { return image + 24 + SpchR4(2 * SpchEventCount(image)); }

// The top two bytes of the word pick the file by its two id bytes and the low 16 bits pick the
// event in it. Both searches are linear.
SpchEvent SpchFindEvent(std::uint32_t word) {
  for (int f = 0; f < SPCH_FILES; ++f) {
    const std::uint8_t* img = g_spch.files[f].image;
    if (!img || img[8] != (word >> 24 & 0xff) || img[9] != (word >> 16 & 0xff)) continue;
    const int n = SpchEventCount(img);
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* e = SpchEventRecord(img, i);
      if (SpchLe16(e) == (word & 0xffff)) return SpchEvent{f, e};
    }
    // Registration refuses a second image with the same ids, so no other file needs to be
    // searched.
    return SpchEvent{};
  }
  return SpchEvent{};
}

std::uint16_t SpchLifetime(const std::uint8_t* e) { return SpchLe16(e + 2); }
std::uint16_t SpchPriority(const std::uint8_t* e) { return SpchLe16(e + 4); }
// The count is a signed byte. It is clamped so that sizes and indexes built from it stay between 0
// and SPCH_MAX_ARGS.
int SpchArgCount(const std::uint8_t* e) {
  const int na = std::int8_t(e[11]);
  return na < 0 ? 0 : (na > SPCH_MAX_ARGS ? SPCH_MAX_ARGS : na);
}

// A request word by argument index; indexes past the request read 0.
std::uint32_t SpchArg(const std::uint32_t* request, const std::uint8_t* e, int index) {
  // A request has one word more than it has arguments: index 0 is the event word and the arguments
  // start at 1.
  return index >= 0 && index <= SpchArgCount(e) ? request[index] : 0;
}

// A lifetime of 0 does not run out. With a lifetime of 50, a request queued at 100 is still good
// at 150 and expired at 151. The unsigned difference stays right when the clock wraps. The entry
// must have an event record.
bool SpchExpired(const SpchQueueEntry& q, std::uint32_t now) {
  const std::uint16_t life = SpchLifetime(q.event.record);
  return life != 0 && now - q.time > life;
}

// Releases the request and takes the entry out of its channel's count. A free entry is left alone,
// so dropping a slot twice does nothing the second time.
void SpchDropEntry(int i) {
  SpchQueueEntry& q = g_spch.queue[i];
  if (!q.inUse) return;
  if (q.request) g_spch.release(q.request);
  q.request = nullptr;
  q.inUse = 0;
  if (q.channel < SPCH_CHANNELS && g_spch.channels[q.channel].pending > 0) --g_spch.channels[q.channel].pending;
  if (q.channel < SPCH_CHANNELS && g_spch.channels[q.channel].latest == i) g_spch.channels[q.channel].latest = -1;
  // No channel has number 255, so a free slot cannot match a search by channel.
  q.channel = 255;
}

// Call this before SpchEvaluate, which overwrites the copy pointer without releasing the old one.
// The play history in lastWord and repeats is left as it is, since follow-ups and the repeat limit
// need it.
void SpchClearPrepared(SpchChannel& c) {
  if (c.copy) g_spch.release(c.copy);
  c.copy = nullptr;
  c.prepared = false;
  c.segments = 0;
  c.phrase = nullptr;
  c.event = SpchEvent{};
}

// ---- banks ----------------------------------------------------------------

std::uint32_t SpchKeys(const std::uint8_t* h) { return std::uint32_t(SpchLe16(h)) << 16 | SpchLe16(h + 2); }
// The first position whose keys are not below `keys`.
int SpchLowerBound(std::uint32_t keys) {
  int lo = 0, hi = g_spch.count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (SpchKeys(g_spch.banks[mid].header) < keys) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
// The first bank of a major key (the lowest minor key).
int SpchFindMajor(std::uint16_t major) {
  // A minor key of 0 sorts below the rest, so the search lands on the first bank of this major
  // key, if there is one.
  const int at = SpchLowerBound(std::uint32_t(major) << 16);
  return at < g_spch.count && SpchLe16(g_spch.banks[at].header) == major ? at : -1;
}
int SpchFindKeys(std::uint16_t major, std::uint16_t minor) {
  const std::uint32_t keys = std::uint32_t(major) << 16 | minor;
  const int at = SpchLowerBound(keys);
  return at < g_spch.count && SpchKeys(g_spch.banks[at].header) == keys ? at : -1;
}
// The table is sorted by keys, not handles, so this has to look at the entries one by one.
int SpchFindHandle(std::int32_t handle) {
  for (int i = 0; i < g_spch.count; ++i)
    if (g_spch.banks[i].handle == handle) return i;
  return -1;
}

// Splits the samples into P nearly equal slices and sets the bits of the slice picked by the seed.
// With 10 samples, 3 parts and seed 4, the slices are 0-3, 4-6 and 7-9, and 4 % 3 picks samples 4
// to 6.
void SpchEnablePartition(SpchBankEntry& b) {
  SpchBankView v;
  if (!SpchViewBank(b.header, b.size, &v) || !v.partitioned) return;
  std::uint8_t* p = b.header + v.partition;
  const std::uint32_t P = p[0];
  // With no parts or no samples there is nothing to split, and the bits stay as the header has
  // them.
  if (P == 0 || v.ns == 0) return;
  std::memset(p + 1, 0, (std::size_t(v.ns) + 7) / 8);
  const std::uint32_t ns = std::uint32_t(v.ns), base = ns / P, extra = ns % P, d = g_spch.seed % P;
  // The first `extra` slices hold one sample more than the others, so slices up to that point are
  // counted with base + 1 and later ones with base.
  const std::uint32_t from = d <= extra ? d * (base + 1) : extra + d * base;
  const std::uint32_t to = d < extra ? (d + 1) * (base + 1) : extra + (d + 1) * base;
  for (std::uint32_t s = from; s < to && s < ns; ++s) p[1 + s / 8] |= std::uint8_t(1u << (s % 8));
}

// ---- phrase preparation ---------------------------------------------------

struct SpchPhraseView {
  const std::uint8_t* phrase;
  int ns, nl, nmask;
  std::uint8_t* locals;
};
SpchPhraseView SpchViewPhrase(const std::uint8_t* ph) {
  SpchPhraseView v{};
  v.phrase = ph;
  v.ns = ph[2] >> 2;
  v.nl = ph[3];
  v.nmask = ph[4];
  // The locals follow the padded slot offsets and the 4-byte masks: with 3 segments and 2 masks
  // they start at 8 + 4 + 8 = 20. The cast is needed because they are written in place, inside the
  // registered image.
  v.locals = const_cast<std::uint8_t*>(ph) + 8 + SpchR4(std::size_t(v.ns)) + 4 * std::size_t(v.nmask);
  return v;
}
// The byte is an offset from the start of the phrase in units of four, so several segments may
// share one slot.
const std::uint8_t* SpchSlot(const SpchPhraseView& p, int segment) { return p.phrase + 4 * std::size_t(p.phrase[8 + segment]); }
int SpchSlotTests(const std::uint8_t* slot) { return std::int8_t(slot[4]) < 0 ? 0 : slot[4]; }
// A test takes 8 bytes: a mask of accepted tags in bytes 0 to 3, its source in byte 4 and a
// variable number in byte 6.
const std::uint8_t* SpchTest(const std::uint8_t* slot, int i) { return slot + 8 + 8 * std::size_t(i); }

// A local is a set of tags with one bit per tag; zero means nothing has been captured yet. An
// index past the phrase's locals reads as that empty set.
std::uint32_t SpchLocal(const SpchPhraseView& p, int index) {
  return index < p.nl ? SpchLe32(p.locals + 4 * std::size_t(index)) : 0;
}
void SpchSetLocal(const SpchPhraseView& p, int index, std::uint32_t value) {
  if (index < p.nl) SpchPut32(p.locals + 4 * std::size_t(index), value);
}

struct SpchPrep {
  const SpchFile* file;
  const std::uint8_t* event;
  const std::uint32_t* request;
  SpchPhraseView phrase;
  // The run of this segment in g_spch.candidates, and below it the bank's table position and the
  // row, which is -1 when no row map applies.
  int first[SPCH_MAX_SEGMENTS];
  int count[SPCH_MAX_SEGMENTS];
  int bank[SPCH_MAX_SEGMENTS];
  int row[SPCH_MAX_SEGMENTS];
};

// A slot must wait while one of its tests reads a local that no other segment has filled. Source
// 255 reads a variable, and the high bit of byte 6 marks it as a local rather than a file
// variable.
bool SpchSlotReady(const SpchPrep& pr, const std::uint8_t* slot) {
  for (int i = 0, n = SpchSlotTests(slot); i < n; ++i) {
    const std::uint8_t* t = SpchTest(slot, i);
    if (t[4] == 255 && t[6] != 255 && (t[6] & 0x80) && SpchLocal(pr.phrase, t[6] & 0x7f) == 0) return false;
  }
  return true;
}

// Byte 3 of the slot says how the bank is found: 0 by major key alone, 1 with the argument as
// minor key, 2 with the argument as a row in the first bank of the major key. Byte 2 is the index
// of that argument.
bool SpchResolveBank(SpchPrep& pr, const std::uint8_t* slot, int seg) {
  const std::uint16_t major = SpchLe16(slot);
  const std::uint32_t arg = SpchArg(pr.request, pr.event, slot[2]);
  int at = -1;
  pr.row[seg] = -1;
  switch (slot[3]) {
    case 0: at = SpchFindMajor(major); break;
    case 1: at = SpchFindKeys(major, std::uint16_t(arg)); break;
    case 2: {
      at = SpchFindMajor(major);
      if (at < 0) return false;
      const std::uint32_t rows = SpchLe16(g_spch.banks[at].header + 10);
      // Fails if the bank has no row map or the argument is not one of its rows; the row is later
      // used as a bit offset into that map.
      if (rows == 65535 || arg >= rows) return false;
      pr.row[seg] = int(arg & 0xffff);
      break;
    }
    default: return false;
  }
  if (at < 0) return false;
  pr.bank[seg] = at;
  return true;
}

// Whether sample s of the bank matches the slot's tests for this request.
bool SpchMatches(const SpchPrep& pr, const std::uint8_t* slot, const std::uint8_t* h, const SpchBankView& v, int s,
                 int row) {
  if (!SpchSampleValid(h, v, s)) return false;
  // Tests and tag columns pair up by position, so tests beyond the bank's columns are ignored.
  const int tests = SpchSlotTests(slot) < v.nt ? SpchSlotTests(slot) : v.nt;
  const std::uint8_t* fileVars = SpchFileVariables(pr.file->image);
  const int nv = pr.file->image[18];
  for (int i = 0; i < tests; ++i) {
    const std::uint8_t* t = SpchTest(slot, i);
    const std::uint8_t value = SpchTag(h, v, s, i);
    // The mask has one bit per tag, so a tag of 5 needs bit 5 (0x20). Tags of 32 and above have no
    // bit and match nothing.
    if (value >= 32 || !((SpchLe32(t) >> value) & 1)) return false;
    const std::uint8_t source = t[4];
    // Sources 1 to 253 name an argument that is itself a mask of tags. An argument the event does
    // not have reads as 0 and rejects the sample.
    if (source >= 1 && source <= 253 && !((SpchArg(pr.request, pr.event, source) >> value) & 1)) return false;
    if (source == 255) {
      const std::uint8_t var = t[6];
      if (var == 255) return false;
      if (var & 0x80) {
        // A local holds a set, so the tag must be in it. A file variable, tested below, holds a
        // single tag and must be equal.
        if ((var & 0x7f) >= pr.phrase.nl || !((SpchLocal(pr.phrase, var & 0x7f) >> value) & 1)) return false;
      } else if (var >= nv || fileVars[var] != value) {
        return false;
      }
    }
  }
  // With 10 samples per row, sample 3 of row 2 is bit 23 of the map.
  if (row >= 0 && !SpchBit(h + v.rowMap, std::size_t(row) * std::size_t(v.ns) + std::size_t(s))) return false;
  // Samples outside the active slice, and those already played from it, have their bit cleared.
  if (v.partitioned && !SpchBit(h + v.partition + 1, std::size_t(s))) return false;
  return true;
}

// Source 254 captures. While candidates are collected, the local gathers the tags of all matching
// samples, so a waiting segment can be filtered by what is possible. SpchCombinationAgrees later
// narrows it to one tag per combination.
void SpchCapture(const SpchPrep& pr, const std::uint8_t* slot, const std::uint8_t* h, const SpchBankView& v, int s) {
  const int tests = SpchSlotTests(slot) < v.nt ? SpchSlotTests(slot) : v.nt;
  for (int i = 0; i < tests; ++i) {
    const std::uint8_t* t = SpchTest(slot, i);
    // File variables are skipped here. They are written in SpchPrepare, once the samples have been
    // picked.
    if (t[4] != 254 || t[6] == 255 || !(t[6] & 0x80)) continue;
    const std::uint8_t value = SpchTag(h, v, s, i);
    const int local = t[6] & 0x7f;
    if (value < 32) SpchSetLocal(pr.phrase, local, SpchLocal(pr.phrase, local) | (1u << value));
  }
}

// The quick test before a bank is scanned: a tag column tested against an
// argument whose mask shares no tag with the bank's column mask leaves no
// sample.
bool SpchSlotCanMatch(const SpchPrep& pr, const std::uint8_t* slot, int seg) {
  const SpchBankEntry& b = g_spch.banks[pr.bank[seg]];
  SpchBankView v;
  SpchViewBank(b.header, b.size, &v);
  const int tests = SpchSlotTests(slot) < v.nt ? SpchSlotTests(slot) : v.nt;
  for (int i = 0; i < tests; ++i) {
    const std::uint8_t* t = SpchTest(slot, i);
    if (t[4] < 1 || t[4] > 253) continue;
    if ((SpchLe32(b.header + v.masks + 4 * std::size_t(i)) & SpchArg(pr.request, pr.event, t[4])) == 0) return false;
  }
  return true;
}

// Appends the matching samples that are not in the bank's play history. If all matches are in the
// history, it falls back to the one played longest ago, so a small bank can still answer.
bool SpchCollect(SpchPrep& pr, const std::uint8_t* slot, int seg) {
  const SpchBankEntry& b = g_spch.banks[pr.bank[seg]];
  SpchBankView v;
  SpchViewBank(b.header, b.size, &v);
  if (!SpchSlotCanMatch(pr, slot, seg)) return false;
  const std::uint8_t* hist = b.header + v.history;
  int remembered = -1, rememberedAge = 0;
  int found = 0;
  for (int s = 0; s < v.ns; ++s) {
    if (!SpchMatches(pr, slot, b.header, v, s, pr.row[seg])) continue;
    int ageOf = 0;
    for (int k = 1; k <= v.nh; ++k) {
      // hist[0] is the next write position, so k = 1 is the newest entry and k = nh the oldest.
      // With a history of 4 and position 1, the steps visit entries 0, 3, 2 and 1.
      const int at = (int(hist[0]) - k % v.nh + 2 * v.nh) % v.nh;
      if (hist[1 + at] == s) {
        ageOf = k;
        break;
      }
    }
    if (ageOf == 0) {
      if (g_spch.candidateCount < SPCH_MAX_CANDIDATES) {
        // A bank has at most 255 samples, as their count is one byte, so the index fits.
        g_spch.candidates[g_spch.candidateCount++] = std::uint8_t(s);
        ++found;
      }
      SpchCapture(pr, slot, b.header, v, s);
    } else if (ageOf > rememberedAge) {
      remembered = s;
      rememberedAge = ageOf;
    }
  }
  if (found == 0 && remembered >= 0 && g_spch.candidateCount < SPCH_MAX_CANDIDATES) {
    g_spch.candidates[g_spch.candidateCount++] = std::uint8_t(remembered);
    SpchCapture(pr, slot, b.header, v, remembered);
    found = 1;
  }
  pr.count[seg] = found;
  return found > 0;
}

// Whether one combination of samples agrees on the phrase's locals.
bool SpchCombinationAgrees(SpchPrep& pr, const int* pick) {
  // Runs the segments again with one picked sample each: captures set a local to that sample's
  // single tag, and reads must find their own tag there. So a read passes only if both samples
  // carry the same tag.
  const SpchPhraseView& p = pr.phrase;
  // The locals still hold what was collected or what the last combination set; left in place, a
  // reader would not wait for its capture.
  for (int l = 0; l < p.nl; ++l) SpchSetLocal(p, l, 0);
  bool done[SPCH_MAX_SEGMENTS] = {};
  int left = p.ns;
  // A segment that has to wait is retried in the next pass. If each pass settles only one, ns
  // passes are enough, so the bound also ends combinations in which segments wait on each other.
  for (int pass = 0; pass <= p.ns && left > 0; ++pass) {
    for (int seg = 0; seg < p.ns; ++seg) {
      if (done[seg]) continue;
      const std::uint8_t* slot = SpchSlot(p, seg);
      const SpchBankEntry& b = g_spch.banks[pr.bank[seg]];
      SpchBankView v;
      SpchViewBank(b.header, b.size, &v);
      const int s = g_spch.candidates[pr.first[seg] + pick[seg]];
      const int tests = SpchSlotTests(slot) < v.nt ? SpchSlotTests(slot) : v.nt;
      bool deferred = false;
      for (int i = 0; i < tests && !deferred; ++i) {
        const std::uint8_t* t = SpchTest(slot, i);
        if (t[4] == 255 && t[6] != 255 && (t[6] & 0x80) && SpchLocal(p, t[6] & 0x7f) == 0) deferred = true;
      }
      if (deferred) continue;
      for (int i = 0; i < tests; ++i) {
        const std::uint8_t* t = SpchTest(slot, i);
        if (t[6] == 255 || !(t[6] & 0x80)) continue;
        const std::uint8_t value = SpchTag(b.header, v, s, i);
        const int local = t[6] & 0x7f;
        // Replaces the set instead of adding to it, as only the picked sample counts now: tag 3
        // stores 8.
        if (t[4] == 254) SpchSetLocal(p, local, value < 32 ? 1u << value : 0);
        else if (t[4] == 255 && (value >= 32 || !((SpchLocal(p, local) >> value) & 1))) return false;
      }
      done[seg] = true;
      --left;
    }
  }
  // Segments still waiting read a local that nothing filled, so the combination does not hold.
  return left == 0;
}

// Collects candidates for each segment, picks one sample per segment and stores the picks in the
// channel. The caller fills in the event, phrase and request copy only when this succeeds.
bool SpchPrepare(SpchChannel& c, SpchPrep& pr) {
  SpchPhraseView& p = pr.phrase;
  const int mode = p.phrase[2] & 3;
  if (p.ns > SPCH_MAX_SEGMENTS || mode == 1 || mode == 3) return false;
  for (int l = 0; l < p.nl; ++l) SpchSetLocal(p, l, 0);
  g_spch.candidateCount = 0;
  bool done[SPCH_MAX_SEGMENTS] = {};
  int left = p.ns;
  for (int pass = 0; left > 0; ++pass) {
    // Segments that wait on each other would never become ready; the pass limit turns that into a
    // failed phrase.
    if (pass + 1 >= SPCH_PREPARE_PASSES) return false;
    for (int seg = 0; seg < p.ns; ++seg) {
      if (done[seg]) continue;
      const std::uint8_t* slot = SpchSlot(p, seg);
      if (!SpchSlotReady(pr, slot)) continue;
      // Segments are collected in the order they become ready, not by number, so each run has to
      // record where it starts.
      pr.first[seg] = g_spch.candidateCount;
      if (!SpchResolveBank(pr, slot, seg) || !SpchCollect(pr, slot, seg)) return false;
      done[seg] = true;
      --left;
    }
  }
  int pick[SPCH_MAX_SEGMENTS] = {};
  bool chosen = true;
  if (p.nl == 0) {
    // Without locals the segments do not depend on each other, and each draws by itself. The
    // bank's position is the key, which avoids samples recently drawn for that position.
    for (int seg = 0; seg < p.ns; ++seg) pick[seg] = SpchKeyed(pr.count[seg], std::int16_t(pr.bank[seg]));
  } else {
    for (int seg = 0; seg < p.ns; ++seg) {
      std::uint8_t* list = g_spch.candidates + pr.first[seg];
      // Shuffles the run by swapping a random entry into the last open place. The search below
      // goes through combinations in a fixed order, so its variety comes from this.
      for (int j = pr.count[seg]; j >= 2; --j) {
        const int k = int(SpchPlainDraw(std::uint32_t(j)));
        const std::uint8_t t = list[j - 1];
        list[j - 1] = list[k];
        list[k] = t;
      }
    }
    bool agreed = false;
    for (int tries = 0; tries < SPCH_MAX_COMBINATIONS && !agreed; ++tries) {
      if (SpchCombinationAgrees(pr, pick)) {
        agreed = true;
        break;
      }
      // Counts like an odometer with the last segment fastest. With 2 and 3 candidates the picks
      // go 00, 01, 02, 10, 11, 12; after that the first place overflows and seg drops below 0.
      int seg = p.ns - 1;
      while (seg >= 0 && ++pick[seg] >= pr.count[seg]) pick[seg--] = 0;
      if (seg < 0) break;
    }
    // A search that finds no agreeing combination fails the phrase, but the
    // file-variable captures below still happen, from every segment's first
    // candidate (where the odometer wrapped to).
    if (!agreed) {
      // The search can also stop at the combination limit with the picks somewhere in the middle,
      // so they are reset here.
      for (int seg = 0; seg < p.ns; ++seg) pick[seg] = 0;
      chosen = false;
    }
  }
  // File-variable captures from the chosen samples.
  std::uint8_t* fileVars = SpchFileVariables(pr.file->image);
  const int nv = pr.file->image[18];
  for (int seg = 0; seg < p.ns; ++seg) {
    const std::uint8_t* slot = SpchSlot(p, seg);
    const SpchBankEntry& b = g_spch.banks[pr.bank[seg]];
    SpchBankView v;
    SpchViewBank(b.header, b.size, &v);
    const int s = g_spch.candidates[pr.first[seg] + pick[seg]];
    const int tests = SpchSlotTests(slot) < v.nt ? SpchSlotTests(slot) : v.nt;
    for (int i = 0; i < tests; ++i) {
      const std::uint8_t* t = SpchTest(slot, i);
      if (t[4] == 254 && t[6] != 255 && !(t[6] & 0x80) && t[6] < nv) fileVars[t[6]] = SpchTag(b.header, v, s, i);
    }
    // Keeps the handle beside the position, because the bank table may change between preparing
    // and playing.
    c.segment[seg] = SpchSegment{b.handle, std::int16_t(pr.bank[seg]), std::int16_t(pr.row[seg]), std::uint16_t(s)};
  }
  c.segments = chosen ? p.ns : 0;
  return chosen;
}

// The variant key of a request.
std::uint16_t SpchVariantKey(std::uint32_t rule, const std::uint32_t* request, const std::uint8_t* e) {
  // Each argument has a two-bit code in the rule: 1 sets its key bit if the argument is not 0, 2
  // if it is not all ones; other codes leave it clear. Rule 9 gives code 1 to the first argument
  // and 2 to the second, so arguments 7 and -1 make key 1.
  std::uint16_t key = 0;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t code = rule >> (2 * i) & 3, arg = SpchArg(request, e, i + 1);
    if ((code == 1 && arg != 0) || (code == 2 && arg != 0xffffffffu)) key |= std::uint16_t(1u << i);
  }
  return key;
}

// The low five bits are scaled by a power of four from the top three: 0x43 is 3 times 16, or 48.
// The largest weight is 31 << 14, so 255 of them still add up within 32 bits.
std::uint32_t SpchEffectiveWeight(std::uint8_t w) { return std::uint32_t(w & 31) << (2 * (w >> 5)); }

// Puts the event's phrases in a weighted random order and keeps the first that passes its chance,
// masks, variant key and sample choice. The queue entry is only read; dropping it is left to the
// caller.
bool SpchEvaluate(int channel, const SpchQueueEntry& q) {
  SpchChannel& c = g_spch.channels[channel];
  const SpchEvent ev = SpchFindEvent(q.request[0]);
  if (!ev.record) return false;
  const std::uint8_t* e = ev.record;
  const int limit = e[8] & 15;
  // A limit of 0 means none. The event is compared by its low 16 bits, without the file ids.
  if ((c.lastWord & 0xffff) == SpchLe16(e) && limit != 0 && c.repeats >= limit) return false;
  const int np = e[6];
  if (np == 0) return false;
  int order[255];
  std::uint32_t weight[255];
  std::uint32_t sum = 0;
  for (int i = 0; i < np; ++i) {
    weight[i] = SpchEffectiveWeight(e[4 * SpchLe16(e + 12 + 2 * i)]);
    sum += weight[i];
  }
  int n = 0;
  while (sum > 0) {
    // Draws without replacement: each turn picks a phrase in proportion to its weight and removes
    // that weight. With weights 3 and 1, draws 0 to 2 pick the first phrase and 3 the second.
    std::int64_t d = SpchPlainDraw(sum);
    for (int i = 0; i < np; ++i) {
      if (weight[i] == 0) continue;
      d -= weight[i];
      if (d < 0) {
        order[n++] = i;
        sum -= weight[i];
        weight[i] = 0;
        break;
      }
    }
  }
  // Phrases of weight 0 cannot be drawn, so they go last in file order, as a fallback when the
  // weighted ones fail.
  for (int i = 0; i < np; ++i)
    if (SpchEffectiveWeight(e[4 * SpchLe16(e + 12 + 2 * i)]) == 0) order[n++] = i;
  const SpchEventLayout l = SpchEventBlocks(e);
  const int nm = e[8] >> 4;
  const bool variant = (e[10] & SPCH_EV_VARIANT) != 0;
  const std::uint16_t key = variant ? SpchVariantKey(SpchLe32(e + l.variant), q.request, e) : 0;
  for (int k = 0; k < n; ++k) {
    const int i = order[k];
    const std::uint8_t* ph = e + 4 * std::size_t(SpchLe16(e + 12 + 2 * i));
    // Byte 1 is the chance in percent: the draw is 0 to 99, so 100 always passes and 0 never does.
    if (SpchPlainDraw(100) >= ph[1]) continue;
    SpchPhraseView pv = SpchViewPhrase(ph);
    bool pass = true;
    for (int t = 0; t < nm && pass; ++t) {
      if (t >= pv.nmask) break;
      const std::uint32_t m = SpchLe32(ph + 8 + SpchR4(std::size_t(pv.ns)) + 4 * std::size_t(t));
      // A zero mask accepts any argument. Otherwise the argument, whose index is the second byte
      // of the 3-byte test, must share a bit with the phrase's mask.
      if (m != 0 && (SpchArg(q.request, e, e[l.maskTests + 3 * t + 1]) & m) == 0) pass = false;
    }
    if (!pass) continue;
    // The variant block has the 4-byte rule first, then one 16-bit key per phrase, which must
    // equal the key of this request.
    if (variant && SpchLe16(e + l.variant + 4 + 2 * i) != key) continue;
    SpchPrep pr{};
    pr.file = &g_spch.files[ev.file];
    pr.event = e;
    pr.request = q.request;
    pr.phrase = pv;
    if (!SpchPrepare(c, pr)) continue;
    const int na = SpchArgCount(e);
    // The queue entry and its request are released before the phrase plays, so the channel needs a
    // copy of its own.
    c.copy = static_cast<std::uint32_t*>(g_spch.allocate(sizeof(std::uint32_t) * std::size_t(na + 1)));
    if (!c.copy) return false;
    std::memcpy(c.copy, q.request, sizeof(std::uint32_t) * std::size_t(na + 1));
    c.event = ev;
    c.phrase = ph;
    c.phraseIndex = i;
    c.prepared = true;
    return true;
  }
  return false;
}

// Sends one play record per segment, updates the banks and the repeat count, and clears the
// prepared phrase. The channel must hold a prepared phrase, as its event and copy are read without
// a check.
int SpchPlayPrepared(int channel) {
  SpchChannel& c = g_spch.channels[channel];
  bool silent = false;
  for (int i = 0; i < c.segments && !silent; ++i) {
    SpchSegment& s = c.segment[i];
    // The stored position is good only while it still holds the same handle; otherwise the bank is
    // looked up again.
    if (s.index < 0 || s.index >= g_spch.count || g_spch.banks[s.index].handle != s.handle) {
      s.index = std::int16_t(SpchFindHandle(s.handle));
      // One missing bank silences the whole phrase, so that it is not heard with a gap.
      if (s.index < 0) silent = true;
    }
  }
  // Taken now because SpchClearPrepared sets the count to zero.
  const int segments = c.segments;
  const std::uint8_t* e = c.event.record;
  const SpchFile& file = g_spch.files[c.event.file];
  if (!silent) {
    for (int i = 0; i < c.segments; ++i) {
      const SpchSegment& s = c.segment[i];
      SpchBankEntry& b = g_spch.banks[s.index];
      SpchBankView v;
      SpchViewBank(b.header, b.size, &v);
      if (s.sample >= v.ns) continue;
      // Takes the sample out of the active slice; it cannot match again until SpchEnablePartition
      // rebuilds the bits.
      if (v.partitioned) b.header[v.partition + 1 + s.sample / 8] &= std::uint8_t(~(1u << (s.sample % 8)));
      const std::uint32_t start = SpchStart(b.header, v, s.sample);
      const std::uint32_t stop = s.sample + 1 < v.ns ? SpchStart(b.header, v, s.sample + 1) : v.end;
      SpchPlayRecord r{};
      r.bankHandle = b.handle;
      // Each row covers v.end units, a full set of the samples. With 256-byte units, an end of 40,
      // row 2 and start 5, the offset is (80 + 5) * 256 = 21760.
      r.byteOffset = start * v.unit + (s.row >= 0 ? std::uint32_t(s.row) * v.end * v.unit : 0);
      r.byteSize = (stop - start) * v.unit;
      r.eventWord = c.copy[0];
      r.channel = std::uint32_t(file.channel);
      r.minorKey = v.minor;
      r.fileIdLow = file.image[9];
      r.lead = (i == 0 && (e[10] & SPCH_EV_IMMEDIATE)) ? 1 : 0;
      // The record is a local variable, so a callback has to copy what it wants to keep.
      if (g_spch.play) g_spch.play(&r);
      if (v.nh > 0) {
        std::uint8_t* hist = b.header + v.history;
        // Overwrites the oldest entry and moves on. Registration brought hist[0] below nh, and the
        // remainder keeps it there.
        hist[1 + hist[0]] = std::uint8_t(s.sample);
        hist[0] = std::uint8_t((hist[0] + 1) % v.nh);
      }
    }
  }
  // Counts the same event played again, by its low 16 bits. A phrase silenced by a missing bank
  // counts too.
  if ((c.lastWord & 0xffff) == (c.copy[0] & 0xffff) && c.repeats > 0) {
    ++c.repeats;
  } else {
    c.lastWord = c.copy[0];
    c.repeats = 1;
  }
  SpchClearPrepared(c);
  // The phrase's segment count, whether or not a bank was still there to
  // play them.
  return segments;
}

// The follow-up list of the channel's last played event, or null.
const std::uint8_t* SpchFollowups(const SpchChannel& c, int* count) {
  *count = 0;
  if (c.repeats == 0) return nullptr;
  // Looked up again by its word, as the file may have been unregistered since the event was
  // played.
  const SpchEvent ev = SpchFindEvent(c.lastWord);
  if (!ev.record || !(ev.record[10] & SPCH_EV_FOLLOWUPS)) return nullptr;
  const std::uint8_t* list = ev.record + SpchEventBlocks(ev.record).followups;
  *count = list[0];
  // The list has a two-byte head with the count first; the 16-bit event numbers come after it.
  return list + 2;
}

// Returns the channel's best queued entry, or -1. A list, if given, limits the choice to its event
// numbers. Expired entries met on the way are dropped, so the pending count can fall during the
// call.
int SpchChoose(int channel, const std::uint8_t* list, int listCount) {
  const std::uint32_t now = SpchClock();
  int best = -1;
  for (int i = 0; i < SPCH_QUEUE; ++i) {
    SpchQueueEntry& q = g_spch.queue[i];
    if (!q.inUse || q.channel != channel) continue;
    if (SpchExpired(q, now)) {
      SpchDropEntry(i);
      continue;
    }
    if (list) {
      bool in = false;
      for (int k = 0; k < listCount && !in; ++k) in = SpchLe16(list + 2 * k) == SpchLe16(q.event.record);
      if (!in) continue;
    }
    if (best < 0) {
      best = i;
      continue;
    }
    const SpchQueueEntry& b = g_spch.queue[best];
    const std::uint16_t pq = SpchPriority(q.event.record), pb = SpchPriority(b.event.record);
    const std::uint32_t aq = now - q.time, ab = now - b.time;
    // Higher priority wins, then the younger request, then the later one at the same clock
    // reading. Of two equals queued at 100 and 120, the one from 120 is chosen.
    if (pq > pb || (pq == pb && (aq < ab || (aq == ab && q.sequence > b.sequence)))) best = i;
  }
  return best;
}

bool SpchSelect(int channel) {
  SpchChannel& c = g_spch.channels[channel];
  // Each turn either returns or drops the request it tried, so the loop ends when none can be
  // prepared. Follow-ups of the last played event come first, then any request of the channel.
  while (c.pending > 0) {
    int listCount = 0;
    const std::uint8_t* list = SpchFollowups(c, &listCount);
    int chosen = list ? SpchChoose(channel, list, listCount) : -1;
    if (chosen < 0) chosen = SpchChoose(channel, nullptr, 0);
    if (chosen < 0) return false;
    SpchClearPrepared(c);
    // This copies the entry but not the request behind it, which the queue still owns. The entry
    // must therefore stay until SpchEvaluate is done with it.
    const SpchQueueEntry q = g_spch.queue[chosen];
    if (SpchEvaluate(channel, q)) {
      for (int i = 0; i < SPCH_QUEUE; ++i) {
        const SpchQueueEntry& o = g_spch.queue[i];
        if (i == chosen || !o.inUse || o.channel != channel) continue;
        // Once a request is taken, those queued before it are out of date and go, unless their
        // event is marked to be kept. Requests queued later stay.
        const bool earlier = o.time < q.time || (o.time == q.time && o.sequence < q.sequence);
        if (earlier && !(o.event.record[10] & SPCH_EV_KEEP)) SpchDropEntry(i);
      }
      SpchDropEntry(chosen);
      return true;
    }
    SpchDropEntry(chosen);
  }
  return false;
}

void SpchImmediate(int channel) {
  // If an update is already running, the request simply stays queued for a later one.
  if (channel >= SPCH_CHANNELS || g_spch.updating) return;
  g_spch.updating = true;
  SpchChannel& c = g_spch.channels[channel];
  const int at = c.latest;
  if (at >= 0 && g_spch.queue[at].inUse && g_spch.queue[at].channel == channel) {
    // The immediate request replaces a phrase that was prepared but not yet played.
    SpchClearPrepared(c);
    const bool ok = SpchEvaluate(channel, g_spch.queue[at]);
    // Dropped whether or not a phrase was found; playing needs only the channel's own copy.
    SpchDropEntry(at);
    if (ok) SpchPlayPrepared(channel);
  }
  g_spch.updating = false;
}

// Takes the request; frees it when refused.
int SpchEnqueue(std::uint32_t* request) {
  if (g_spch.marker != SPCH_INITIALISED || g_spch.enqueueing) {
    g_spch.release(request);
    return 0;
  }
  g_spch.enqueueing = true;
  int result = 0;
  const SpchEvent ev = SpchFindEvent(request[0]);
  // The draw is 0 to 99 and the chance byte is signed: 99 always accepts, 0 accepts one value in a
  // hundred, and a negative byte refuses.
  if (ev.record && std::int32_t(SpchPlainDraw(100)) <= std::int8_t(ev.record[9])) {
    const int channel = g_spch.files[ev.file].channel;
    const std::uint16_t priority = SpchPriority(ev.record);
    const std::uint32_t now = SpchClock();
    // Looks for a free slot first, then an expired one, then the first of the same channel whose
    // priority is not above the new one. If all three fail, the request is refused.
    int at = -1;
    for (int i = 0; i < SPCH_QUEUE && at < 0; ++i)
      if (!g_spch.queue[i].inUse) at = i;
    // Reached without a slot only if no entry is free, so the entries tested here have the event
    // record SpchExpired reads.
    for (int i = 0; i < SPCH_QUEUE && at < 0; ++i)
      if (SpchExpired(g_spch.queue[i], now)) at = i;
    for (int i = 0; i < SPCH_QUEUE && at < 0; ++i)
      if (g_spch.queue[i].channel == channel && SpchPriority(g_spch.queue[i].event.record) <= priority) at = i;
    if (at >= 0) {
      // Releases the request being replaced and corrects its channel's count; on a free slot it
      // does nothing.
      SpchDropEntry(at);
      if (now == g_spch.lastTime) ++g_spch.lastSequence;
      else g_spch.lastSequence = 0;
      g_spch.lastTime = now;
      SpchQueueEntry& q = g_spch.queue[at];
      q.time = now;
      q.sequence = g_spch.lastSequence;
      q.event = ev;
      q.channel = std::uint8_t(channel);
      q.request = request;
      q.inUse = 1;
      // The queue owns the request from here on; clearing the pointer keeps the release at the end
      // from freeing it.
      request = nullptr;
      ++g_spch.channels[channel].pending;
      g_spch.channels[channel].latest = at;
      result = 1;
      // The enqueue guard stays up while the phrase plays: a play callback
      // that asks for another line is refused, not queued inside this one.
      if (ev.record[10] & SPCH_EV_IMMEDIATE) SpchImmediate(channel);
    }
  }
  if (request) g_spch.release(request);
  g_spch.enqueueing = false;
  return result;
}

// Allocates a request sized by the event's own argument count, not the caller's. Arguments past
// count become 0, unless padded says that args holds a word for each argument the event declares.
std::uint32_t* SpchNewRequest(std::uint32_t word, int count, const std::int32_t* args, bool padded) {
  const SpchEvent ev = SpchFindEvent(word);
  if (!ev.record) return nullptr;
  const int na = SpchArgCount(ev.record);
  auto* r = static_cast<std::uint32_t*>(g_spch.allocate(sizeof(std::uint32_t) * std::size_t(na + 1)));
  if (!r) return nullptr;
  r[0] = word;
  for (int i = 0; i < na; ++i) r[1 + i] = (args && (padded || i < count)) ? std::uint32_t(args[i]) : 0;
  return r;
}

// Whether no written interval overlaps a read one.
bool SpchDisjoint(std::vector<std::pair<std::size_t, std::size_t>>* reads,
                  const std::vector<std::pair<std::size_t, std::size_t>>& writes) {
  // Intervals include their start but not their end. Sorting the reads by start lets one binary
  // search per write replace a comparison with each read.
  std::sort(reads->begin(), reads->end());
  // The furthest end of the reads up to each position.
  std::vector<std::size_t> reach(reads->size());
  std::size_t far = 0;
  // A long early read may reach past later ones, so the end of the nearest read is not enough.
  // Reads 0-10 and 2-4 both get reach 10, which shows that a write to 5-6 overlaps.
  for (std::size_t i = 0; i < reads->size(); ++i) reach[i] = far = std::max(far, (*reads)[i].second);
  for (const auto& [from, to] : writes) {
    if (from == to) continue;
    // Reads that start before the write ends, and of those whether any ends
    // after it starts.
    const auto it = std::lower_bound(reads->begin(), reads->end(), std::make_pair(to, std::size_t(0)));
    // The first k reads start before the write ends; one of them overlaps exactly when their
    // furthest end lies beyond the write's start.
    const std::size_t k = std::size_t(it - reads->begin());
    if (k > 0 && reach[k - 1] > from) return false;
  }
  return true;
}

}  // namespace

// ---- public entries -------------------------------------------------------

const char* SPCH_banner() { return "SPCH speech rule engine 3.18.01"; }

// Must be set before SPCH_init, which fails without both. Changing them while requests are held
// would release memory through a function that did not allocate it.
void SPCH_setMemFuncs(SpchAllocFn allocate, SpchFreeFn release) {
  g_spch.allocate = allocate;
  g_spch.release = release;
}
SpchHostServices* SPCH_getHostServices() { return &g_spch.host; }
// Bits per second divided by 8 and by 10: 22050 at 16 bits gives 4410. Kinds other than 1 give 0.
std::int32_t SPCH_bytesPer100ms(std::int32_t rate, std::int32_t bits, std::int32_t kind) {
  return kind == 1 ? rate * bits / 80 : 0;
}

int SPCH_init(SpchPlayFn play, std::uint32_t seed, std::int32_t bytesPer100ms) {
  if (!g_spch.allocate || !g_spch.release) return 0;
  // A running engine is shut down first, which releases its requests and removes its listeners
  // before the tables below are reset.
  SPCH_shutdown();
  g_spch.play = play;
  g_spch.seed = seed;
  g_spch.bytesPer100ms = bytesPer100ms;
  SpchSeed(seed);
  for (SpchChannel& c : g_spch.channels) {
    c = SpchChannel{};
    c.latest = -1;
    c.lastWord = 0xffff;
  }
  for (SpchFile& f : g_spch.files) {
    delete f.bindings;
    f = SpchFile{};
  }
  // The bank table is forgotten here, so SPCH_setBankTable and the registrations have to come
  // after SPCH_init.
  g_spch.banks = nullptr;
  g_spch.capacity = g_spch.count = g_spch.nextHandle = 0;
  for (SpchQueueEntry& q : g_spch.queue) q = SpchQueueEntry{0, 0, 0, 255, SpchEvent{}, nullptr};
  g_spch.lastTime = 0;
  g_spch.lastSequence = 0;
  g_spch.enqueueing = g_spch.updating = false;
  g_spch.marker = SPCH_INITIALISED;
  return 1;
}

void SPCH_shutdown() {
  if (g_spch.marker != SPCH_INITIALISED) return;
  // Queued requests and prepared copies go back through the release function first, then the files
  // are unregistered. The images and the bank storage belong to the caller and are not freed.
  SPCH_flush();
  for (SpchChannel& c : g_spch.channels) SpchClearPrepared(c);
  for (int f = 0; f < SPCH_FILES; ++f)
    if (g_spch.files[f].image) SPCH_unregisterEvents(g_spch.files[f].image, g_spch.files[f].channel);
  g_spch.marker = 0;
  g_spch.play = nullptr;
  g_spch.banks = nullptr;
  g_spch.capacity = g_spch.count = 0;
}

// Checks every offset and count before following it, as the engine later reads the image without
// bounds checks. Each block is tested against size before the next count is read from it.
bool SPCH_checkEvents(const std::uint8_t* img, std::size_t size) {
  if (!img || size < 24 || img[0] != SPCH_VERSION_MAJOR || img[1] != SPCH_VERSION_MINOR) return false;
  const std::size_t n = SpchLe16(img + 16), nv = img[18];
  if (24 + SpchR4(2 * n) + nv > size) return false;
  // What the engine reads, and what it writes while it runs (the file
  // variables and the phrases' locals): the two must not overlap, or a
  // write would change a count that was checked here.
  std::vector<std::pair<std::size_t, std::size_t>> reads, writes;
  reads.emplace_back(0, 24 + 2 * n);
  writes.emplace_back(24 + SpchR4(2 * n), 24 + SpchR4(2 * n) + nv);
  const std::int32_t binding = std::int32_t(SpchLe32(img + 4));
  if (binding < 0) return false;
  if (binding != 0) {
    // A nonzero offset leads to one 32-byte record per event, followed by the names they point to.
    const std::size_t table = std::size_t(binding), names = table + 32 * n;
    if (names > size) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = names + SpchLe32(img + table + 32 * i);
      // The name must start inside the image and have its ending zero there too, since it is later
      // passed on as a C string.
      if (at < names || at >= size || !std::memchr(img + at, 0, size - at)) return false;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t eo = 4 * std::size_t(SpchLe16(img + 24 + 2 * i));
    if (eo + 12 > size) return false;
    const std::uint8_t* e = img + eo;
    const int na = std::int8_t(e[11]);
    if (na < 0 || na > SPCH_MAX_ARGS) return false;
    const SpchEventLayout l = SpchEventBlocks(e);
    if (eo + l.variant > size) return false;
    std::size_t end = l.followups;
    if (e[10] & SPCH_EV_FOLLOWUPS) {
      // The count byte of the follow-up list has to lie inside the image before it is used to work
      // out the list's length.
      if (eo + end + 2 > size) return false;
      end += 2 + 2 * std::size_t(e[l.followups]);
    }
    if (eo + end > size) return false;
    reads.emplace_back(eo, eo + end);
    for (std::size_t p = 0; p < e[6]; ++p) {
      const std::size_t po = eo + 4 * std::size_t(SpchLe16(e + 12 + 2 * p));
      if (po + 8 > size) return false;
      const std::uint8_t* ph = img + po;
      const std::size_t ns = ph[2] >> 2;
      if (ns > SPCH_MAX_SEGMENTS) return false;
      const std::size_t locals = po + 8 + SpchR4(ns) + 4 * std::size_t(ph[4]);
      if (locals + 4 * std::size_t(ph[3]) > size) return false;
      reads.emplace_back(po, locals);
      // The locals are the part of a phrase that changes at run time, so they are listed as writes
      // and the rest of the phrase, above, as reads.
      writes.emplace_back(locals, locals + 4 * std::size_t(ph[3]));
      for (std::size_t s = 0; s < ns; ++s) {
        const std::size_t so = po + 4 * std::size_t(ph[8 + s]);
        if (so + 8 > size) return false;
        const int nt = std::int8_t(img[so + 4]) < 0 ? 0 : img[so + 4];
        if (so + 8 + 8 * std::size_t(nt) > size) return false;
        reads.emplace_back(so, so + 8 + 8 * std::size_t(nt));
      }
    }
  }
  return SpchDisjoint(&reads, writes);
}

bool SPCH_checkBank(const std::uint8_t* h, std::size_t size) {
  SpchBankView v;
  if (!SpchViewBank(h, size, &v)) return false;
  if (v.nh > 0) {
    const std::uint8_t* hist = h + v.history;
    // History entries are compared with sample indexes, so they must name samples of this bank.
    // The position byte is not refused here; registration reduces it.
    for (int i = 0; i < v.nh; ++i)
      if (hist[1 + i] >= v.ns) return false;
  }
  return true;
}

std::size_t SPCH_bankTableBytes(std::int32_t entries) {
  return entries > 0 ? sizeof(SpchBankEntry) * std::size_t(entries) : 0;
}
// The storage must have room for capacity entries, as SPCH_bankTableBytes gives it, and stay valid
// while in use. Banks registered in an earlier table are forgotten.
void SPCH_setBankTable(std::int32_t capacity, void* storage) {
  g_spch.banks = static_cast<SpchBankEntry*>(storage);
  g_spch.capacity = storage ? capacity : 0;
  g_spch.count = 0;
  for (std::int32_t i = 0; i < g_spch.capacity; ++i) g_spch.banks[i] = SpchBankEntry{0, 0, nullptr};
}

// Keeps the header pointer and later writes history and partition bits through it, so the header
// must stay in place and writable. Returns a handle, or -1 for a bad header, a full table or keys
// already present.
std::int32_t SPCH_registerBank(std::uint8_t* header, std::size_t size) {
  if (!g_spch.banks || !SPCH_checkBank(header, size)) return -1;
  SpchBankView v;
  SpchViewBank(header, size, &v);
  // Brings the write position into range: 7 with a history of 3 becomes 1. It is used as an index
  // without a further check.
  if (v.nh > 0) header[v.history] = std::uint8_t(header[v.history] % v.nh);
  const std::uint32_t keys = SpchKeys(header);
  const int at = SpchLowerBound(keys);
  if (at < g_spch.count && SpchKeys(g_spch.banks[at].header) == keys) return -1;
  if (at >= g_spch.capacity || g_spch.count >= g_spch.capacity) return -1;
  // Moves the later banks up one place, starting from the end so that none is overwritten, which
  // keeps the table sorted.
  for (int i = g_spch.count; i > at; --i) g_spch.banks[i] = g_spch.banks[i - 1];
  // Handles count up and are not reused before the next SPCH_init, so an old handle does not find
  // a newer bank.
  g_spch.banks[at] = SpchBankEntry{g_spch.nextHandle++, std::uint32_t(size), header};
  ++g_spch.count;
  SpchEnablePartition(g_spch.banks[at]);
  return g_spch.banks[at].handle;
}

void SPCH_unregisterBank(std::int32_t handle) {
  const int at = SpchFindHandle(handle);
  if (at < 0) return;
  for (int i = at; i + 1 < g_spch.count; ++i) g_spch.banks[i] = g_spch.banks[i + 1];
  --g_spch.count;
  g_spch.banks[g_spch.count] = SpchBankEntry{0, 0, nullptr};
}
std::int32_t SPCH_bankCount() { return g_spch.count; }

int SPCH_registerEvents(std::uint8_t* image, std::size_t size, int channel) {
  if (channel < 0 || channel >= SPCH_CHANNELS || !SPCH_checkEvents(image, size)) return 0;
  int slot = -1;
  for (int f = 0; f < SPCH_FILES; ++f) {
    const SpchFile& file = g_spch.files[f];
    // Two files with the same ids could not be told apart by an event word.
    if (file.image && file.image[8] == image[8] && file.image[9] == image[9]) return 0;
    if (!file.image && slot < 0) slot = f;
  }
  if (slot >= 0) {
    SpchFile& file = g_spch.files[slot];
    file.image = image;
    file.size = size;
    file.channel = channel;
  }
  // Sets the variables of all files on this channel to 255. No matching tag has that value, so
  // tests against a file variable fail until a phrase captures one.
  for (const SpchFile& f : g_spch.files)
    if (f.image && f.channel == channel) std::memset(SpchFileVariables(f.image), 255, f.image[18]);
  if (slot < 0) return 0;
  // The bindings live here rather than in the image: their handles and
  // listener links are pointers wider than the stored fields.
  const std::int32_t binding = std::int32_t(SpchLe32(image + 4));
  // Byte 11 marks an image that is already bound, so its events are not subscribed twice.
  if (binding != 0 && image[11] == 0 && QORM_isInitialised()) {
    const std::size_t n = SpchEventCount(image), table = std::size_t(binding), names = table + 32 * n;
    auto* list = new std::vector<SpchBinding>();
    // Listeners keep pointers into this vector, so it must not grow past the reserved size and
    // move its elements.
    list->reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* rec = image + table + 32 * i;
      QormName name{reinterpret_cast<const char*>(image + names + SpchLe32(rec)), SpchLe16(rec + 4), SpchLe16(rec + 6)};
      SpchBinding b{};
      if (QORM_resolveEvent(&b.handle, name) != QORM_OK) continue;
      b.eventWord = SPCH_eventWord(image[8], image[9], SpchLe16(SpchEventRecord(image, int(i))));
      list->push_back(b);
      // The listener must point at the element inside the vector, not at the local b, which is
      // gone after this turn.
      SpchBinding& kept = list->back();
      kept.node = QormListener{nullptr, nullptr, QORM_callback(&SPCH_onMessageEvent), &kept};
      if (QORM_subscribeEvent(&kept.handle, &kept.node) != QORM_OK) list->pop_back();
    }
    g_spch.files[slot].bindings = list;
    image[11] = 1;
  }
  return 1;
}

int SPCH_unregisterEvents(const std::uint8_t* image, int channel) {
  for (SpchFile& f : g_spch.files) {
    if (f.image != image || f.channel != channel) continue;
    if (f.bindings) {
      // The nodes live inside the vector, so they must be unlinked before it is deleted.
      for (SpchBinding& b : *f.bindings) QORM_removeListener(&b.handle, &b.node);
      delete f.bindings;
      f.image[11] = 0;
    }
    // Queued requests of this file would point into the image.
    for (int i = 0; i < SPCH_QUEUE; ++i)
      if (g_spch.queue[i].inUse && g_spch.queue[i].event.file == int(&f - g_spch.files)) SpchDropEntry(i);
    // A prepared phrase also points into the image, so it is dropped like the queued requests.
    for (SpchChannel& c : g_spch.channels)
      if (c.prepared && c.event.file == int(&f - g_spch.files)) SpchClearPrepared(c);
    f = SpchFile{};
    return 1;
  }
  return 0;
}

std::uint16_t SPCH_fileIds(const std::uint8_t* image) { return std::uint16_t(image[8] << 8 | image[9]); }
// Ids 1 and 2 with event 3 give 0x01020003, the form SpchFindEvent takes apart.
std::uint32_t SPCH_eventWord(std::uint8_t high, std::uint8_t low, std::uint16_t event) {
  return std::uint32_t(high) << 24 | std::uint32_t(low) << 16 | event;
}

int SPCH_request(std::uint32_t eventWord, int count, const std::int32_t* arguments) {
  // A call from a play callback during an immediate phrase is turned away here, before anything is
  // allocated.
  if (g_spch.marker != SPCH_INITIALISED || g_spch.enqueueing) return 0;
  std::uint32_t* r = SpchNewRequest(eventWord, count < 0 ? 0 : count, arguments, false);
  return r ? SpchEnqueue(r) : 0;
}

void SPCH_onMessageEvent(void* payload, void* user) {
  if (g_spch.marker != SPCH_INITIALISED || !user || g_spch.enqueueing) return;
  const auto* b = static_cast<const SpchBinding*>(user);
  // The payload must hold as many 32-bit words as the event declares arguments; its length cannot
  // be checked here. A null payload gives zeros.
  std::uint32_t* r = SpchNewRequest(b->eventWord, SPCH_MAX_ARGS, static_cast<const std::int32_t*>(payload), true);
  if (r) SpchEnqueue(r);
}

// Plays at most one phrase per call: the one already prepared, or else one chosen from the queue
// now. Returns its segment count, or 0 if nothing was ready.
int SPCH_update(int channel) {
  if (g_spch.marker != SPCH_INITIALISED || channel < 0 || channel >= SPCH_CHANNELS || g_spch.updating) return 0;
  g_spch.updating = true;
  SpchChannel& c = g_spch.channels[channel];
  int played = 0;
  if (c.prepared || SpchSelect(channel)) played = c.prepared ? SpchPlayPrepared(channel) : 0;
  g_spch.updating = false;
  return played;
}

// Does the choosing ahead of time and leaves the phrase for SPCH_update. Calling it again returns
// 1 without choosing anew.
int SPCH_prepare(int channel) {
  if (g_spch.marker != SPCH_INITIALISED || channel < 0 || channel >= SPCH_CHANNELS || g_spch.updating) return 0;
  g_spch.updating = true;
  const bool ready = g_spch.channels[channel].prepared || SpchSelect(channel);
  g_spch.updating = false;
  return ready ? 1 : 0;
}

// Empties the queue and forgets what was last played, so no follow-up list or repeat limit applies
// next. Prepared phrases are left alone, which is why SPCH_shutdown clears them itself.
void SPCH_flush() {
  for (int i = 0; i < SPCH_QUEUE; ++i) SpchDropEntry(i);
  for (SpchChannel& c : g_spch.channels) {
    c.pending = 0;
    c.latest = -1;
    c.lastWord = 0xffff;
    c.repeats = 0;
  }
}

void SPCH_setPartitionSeed(std::uint32_t seed) {
  if (g_spch.marker != SPCH_INITIALISED) return;
  g_spch.seed = seed;
  // Rebuilding the bits also brings back samples that were taken out when they played.
  for (int i = 0; i < g_spch.count; ++i) SpchEnablePartition(g_spch.banks[i]);
}

// Counts queued requests, not a phrase already prepared. Expired ones are included until a choice
// or a new request drops them.
int SPCH_pending(int channel) {
  return channel >= 0 && channel < SPCH_CHANNELS ? g_spch.channels[channel].pending : 0;
}
int SPCH_queuedRequests() {
  int n = 0;
  for (const SpchQueueEntry& q : g_spch.queue) n += q.inUse;
  return n;
}
// Returns only the event number, without the file ids, and 65535 for a bad channel or when nothing
// was played. For a bad channel repeats is not written.
std::uint16_t SPCH_lastPlayed(int channel, int* repeats) {
  if (channel < 0 || channel >= SPCH_CHANNELS) return 65535;
  if (repeats) *repeats = g_spch.channels[channel].repeats;
  return g_spch.channels[channel].repeats ? std::uint16_t(g_spch.channels[channel].lastWord) : 65535;
}
// Also clears the memory of keyed draws, so the same seed and the same calls give the same
// results.
void SPCH_seedRandom(std::uint32_t seed) { SpchSeed(seed); }
// Advances the generator the engine itself draws from, so each call changes the phrase and sample
// choices that follow.
std::uint32_t SPCH_nextRandom() { return SpchNext(); }
std::uint32_t SPCH_draw(std::uint32_t n) { return SpchPlainDraw(n); }
// Shares its memory with the sample choice, where the keys are bank positions; an equal key here
// affects the draws for that bank.
std::int32_t SPCH_keyedDraw(std::int32_t n, std::int16_t key) { return SpchKeyed(n, key); }
