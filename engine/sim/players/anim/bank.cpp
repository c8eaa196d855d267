// Reading bank images, the three indexes, the registry and the sequence
// base's queries.
#include "engine/sim/players/anim/bank.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {
namespace {

// Field lists of the 20 tag layouts: H a 16-bit field, i a 32-bit one,
// x a reserved byte. The id is the first H.
const char* const kTagFields[20] = {
    "HH",          "HHiHHiii",    "HHiHH",  "HHi",  "HHi",    "HHi",           "HHiii",
    "HHiiii",      "HHH",         "HHHii",  "HHHiiii", "HHHii", "",          "HHiiiHHi",
    "HHiiii",      "HHH",         "HHHiii", "HHiHHxxiiiiiiiiiii", "HHiiiiiii", "HHHiiiiii",
};

// Indexed by tag id; the value is an index into kTagFields. A new id needs an entry here and a
// higher limit in TagLayout.
const signed char kTagLayout[59] = {
    1, 1, 1, 5, 5, 5, 3, 8, 8, 0,   // 0-9
    0, 0, 0, 0, 0, 0, 3, 0, 0, 0,   // 10-19
    6, 6, 7, 6, 2, 2, 2, 2, 13, 3,  // 20-29
    0, 0, 0, 11, 14, 3, 9, 10, 3, 3,  // 30-39
    3, 3, 4, 3, 3, 8, 3, 19, 2, 3,  // 40-49
    11, 18, 4, 13, 8, 17, 17, 9, 9,  // 50-58
};

// Set by Load for whichever bank loaded last; it is shared by all banks.
void* g_currentAnimContext = nullptr;
struct OwnerTagObject {
  std::uint32_t unused = 0;
};
OwnerTagObject* g_ownerTag = nullptr;

// The first count entries are in use, packed in registration order. Ids are separate from
// positions, so removing a bank does not renumber the others.
struct Registry {
  struct Entry {
    std::uint32_t id;
    AnimBank* bank;
  };
  Entry entries[BankRegistry::kMaxBanks];
  int count = 0;
  std::uint8_t nextId = 0;
};
Registry g_registry;

// Bank storage beyond what any image can sensibly need is refused before
// it is allocated.
constexpr std::size_t kMaxStorage = 256u << 20;

}  // namespace

int TagLayout(int id) { return id >= 0 && id <= 58 ? kTagLayout[id] : -1; }

// Adds up the field widths and rounds up to a multiple of 4. Layout "HHi" gives 2 + 2 + 4 = 8, and
// "HHH" gives 6, rounded to 8. Zero means there is no such record.
std::uint32_t TagRecordSize(int layout) {
  if (layout < 0 || layout >= 20 || layout == 12) return 0;
  std::uint32_t n = 0;
  for (const char* f = kTagFields[layout]; *f; ++f) n += *f == 'H' ? 2 : *f == 'i' ? 4 : 1;
  return (n + 3) & ~3u;
}

std::uint16_t SequenceTag::id() const { return U16(0); }
// Offsets count from the start of the record, id included, and are not checked here: the caller
// must know the tag's layout.
std::uint16_t SequenceTag::U16(std::uint32_t offset) const {
  std::uint16_t v;
  std::memcpy(&v, bytes + offset, 2);
  return v;
}
std::int32_t SequenceTag::I32(std::uint32_t offset) const {
  std::int32_t v;
  std::memcpy(&v, bytes + offset, 4);
  return v;
}
float SequenceTag::F32(std::uint32_t offset) const {
  float v;
  std::memcpy(&v, bytes + offset, 4);
  return v;
}

// --- reader and storage -------------------------------------------------------

const std::uint8_t* BankReader::Bytes(std::size_t n) {
  // Comparing with what is left, rather than adding n to pos_, cannot overflow. Failure is sticky:
  // the position stays put, and every later read yields null or zero, so callers may read several
  // fields and test failed once.
  if (failed || n > size_ - pos_) {
    failed = true;
    return nullptr;
  }
  const std::uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}
std::uint8_t BankReader::U8() {
  const std::uint8_t* p = Bytes(1);
  return p ? *p : 0;
}
std::uint16_t BankReader::U16() {
  const std::uint8_t* p = Bytes(2);
  std::uint16_t v = 0;
  if (p) std::memcpy(&v, p, 2);
  return v;
}
// Looks at the next 16 bits without moving on, yet running short still marks the reader as failed.
std::uint16_t BankReader::Peek16() {
  if (failed || size_ - pos_ < 2) {
    failed = true;
    return 0;
  }
  std::uint16_t v;
  std::memcpy(&v, data_ + pos_, 2);
  return v;
}
std::uint32_t BankReader::U32() {
  const std::uint8_t* p = Bytes(4);
  std::uint32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}
float BankReader::F32() {
  std::uint32_t u = U32();
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
// Padding is measured from the start of the record, not of the image. A record starting at 10 with
// the reader at 16 has used 6 bytes, so 2 are skipped and reading goes on at 18.
void BankReader::Align(std::size_t recordStart) {
  std::size_t used = (pos_ - recordStart) & 3;
  if (used) Skip(4 - used);
}

// Hands out consecutive pieces of one block; nothing is freed singly. The rounding needs align to
// be a power of two: with used at 5 and align 4 the piece starts at 8. After one failure every
// later call returns null.
void* BankStorage::Place(std::size_t bytes, std::size_t align) {
  std::size_t at = (used + align - 1) & ~(align - 1);
  if (failed || at > size || bytes > size - at) {
    failed = true;
    return nullptr;
  }
  used = at + bytes;
  return base + at;
}

// --- transition records and instance data -------------------------------------

namespace {

// The fixed part takes 16 bytes. Kind 1 adds a 16-bit start time padded to 20 bytes in all, and
// kind 6 adds three floats for 28. Other kinds carry no instance data, and data stays null.
bool ReadTransition(BankReader& in, BankStorage& storage, AnimBank* bank, TransitionRecord* r) {
  std::size_t start = in.Pos();
  r->facingOffset = in.F32();
  r->dataKind = in.U16();
  r->blendTime = in.U16();
  r->curve = in.U16();
  r->time = in.U16();
  r->targetIndex = in.U16();
  r->reserved = in.I16();
  r->data = nullptr;
  if (r->dataKind == 1) {
    std::uint16_t startTime = in.U16();
    in.Align(start);
    void* at = storage.Place(sizeof(CannedSequenceInstanceData), alignof(CannedSequenceInstanceData));
    if (!at) return false;
    // Built in place in the bank's block, so it must never be deleted; for the transition table,
    // Clear runs the destructor.
    auto* d = new (at) CannedSequenceInstanceData;
    d->targetIndex = r->targetIndex;
    d->bank = bank;
    d->startTime = startTime;
    r->data = d;
  } else if (r->dataKind == 6) {
    float speed = in.F32(), phase = in.F32(), offset = in.F32();
    void* at = storage.Place(sizeof(MoveGroupInstanceData), alignof(MoveGroupInstanceData));
    if (!at) return false;
    auto* d = new (at) MoveGroupInstanceData;
    d->targetIndex = r->targetIndex;
    d->bank = bank;
    d->speed = speed;
    d->phase = phase;
    d->directionOffset = offset;
    r->data = d;
  }
  return !in.failed;
}

}  // namespace

SeqInstPtrRet CannedSequenceInstanceData::CreateInstance(bool) {
  if (!bank) return {};
  const CannedSequence* target = bank->GetCanned(targetIndex);
  // A target that is absent or of another kind falls back to sequence 0. If that is not canned
  // either, the result is empty.
  if (!target) target = bank->GetCanned(0);
  if (!target) return {};
  return MakeInstance<CannedSequenceInstance>(target, 1.0f, static_cast<float>(startTime), false);
}

SeqInstPtrRet MoveGroupInstanceData::CreateInstance(bool mirror) {
  // Mirroring moves the phase on by a quarter cycle and wraps it: 0.9 becomes 1.15 and then 0.15.
  // The test for a negative value covers a conversion that rounds up: 0.75 less 1 is -0.25, which
  // returns to 0.75.
  if (mirror) {
    phase += 0.25f;
    phase -= static_cast<float>(SIM_floatToInt(phase));
    if (phase < 0) phase += 1.0f;
  }
  const MoveGroup* group = bank ? bank->GetMoveGroup(targetIndex) : nullptr;
  if (!group) return {};
  return MakeInstance<MoveGroupInstance>(group, directionOffset, speed, phase);
}

// --- the base part ------------------------------------------------------------

// Reads the base part of a sequence into s; tags are placed in storage.
bool ReadSequenceBase(SequenceBuild& b, Sequence* s) {
  BankReader& in = b.in;
  // The handle holds the bank id above bit 16 and the index below: 0x00030012 is sequence 18 of
  // bank 3.
  s->index = static_cast<std::int16_t>(b.handle & 0xFFFF);
  s->bankId = static_cast<std::uint8_t>(b.handle >> 16);
  in.U32();  // not used
  s->flags = in.U32();
  s->category = in.U16();
  s->branchGroupCount = in.U16();
  s->tagCount = in.U8();
  in.Align(b.recordStart);
  std::uint16_t g = s->branchGroupCount;
  // Each group has two 16-bit values, so 100 groups need 400 bytes. Testing this first keeps a
  // damaged count from claiming storage the image cannot fill.
  if (in.failed || std::size_t{g} * 4 > in.Left()) return false;
  s->branchCounts = b.storage.PlaceArray<std::uint16_t>(g);
  s->firstBranch = b.storage.PlaceArray<std::uint16_t>(g);
  if (g && (!s->branchCounts || !s->firstBranch)) return false;
  // The image holds all the counts first and then all the first-record indexes, not pairs, so the
  // two loops cannot be merged.
  for (std::uint16_t i = 0; i < g; ++i) s->branchCounts[i] = in.U16();
  for (std::uint16_t i = 0; i < g; ++i) s->firstBranch[i] = in.U16();
  s->bankEntry = in.U16();
  in.Align(b.recordStart);
  if (!ReadTransition(in, b.storage, b.bank, &s->followOn)) return false;
  s->tags = b.storage.PlaceArray<SequenceTag>(s->tagCount);
  if (s->tagCount && !s->tags) return false;
  for (int t = 0; t < s->tagCount; ++t) {
    // The id fixes the size of the record, so it has to be known before the record is consumed.
    std::uint16_t id = in.Peek16();
    int layout = TagLayout(id);
    if (in.failed || layout < 0) {
      PRINT_printf(PRINT_GENERAL, "Animation bank: tag id %u has no layout\n", id);
      return false;
    }
    // The id is read again as the record's first field.
    std::uint32_t size = TagRecordSize(layout);
    const std::uint8_t* record = in.Bytes(size);
    // The tag is copied, so it does not depend on the image buffer after loading. Alignment 4
    // suits its 32-bit fields.
    auto* bytes = static_cast<std::uint8_t*>(b.storage.Place(size, 4));
    if (!record || !bytes) return false;
    std::memcpy(bytes, record, size);
    s->tags[t].bytes = bytes;
  }
  return !in.failed;
}

// --- the bank -----------------------------------------------------------------

AnimBank::AnimBank(const void* image, std::size_t size, void* animContext) { Load(image, size, animContext, false); }

AnimBank::~AnimBank() {
  // Clear comes first, while the bank can still be found by its id; the registry entry goes last.
  Clear();
  if (registered_) BankRegistry::Unregister(this);
}

void AnimBank::Clear(bool keepStorage) {
  // Objects live inside storage_, so their destructors must run before the block is wiped or
  // freed. The null tests let this work on a bank whose load stopped halfway.
  for (std::int32_t i = 0; sequences_ && i < sequenceCount_; ++i)
    if (sequences_[i]) sequences_[i]->~Sequence();
  for (std::int32_t i = 0; records_ && i < recordCount_; ++i)
    if (records_[i].data) records_[i].data->~SequenceInstanceData();
  if (keepStorage) {
    // The block must be zero again, as after calloc: a sequence slot not yet built has to read as
    // null if the next load fails.
    std::memset(storage_.base, 0, storage_.size);
    storage_.used = 0;
    storage_.failed = false;
  } else {
    std::free(storage_.base);
    // Resetting the whole struct drops the freed pointer, so a second Clear does no harm.
    storage_ = BankStorage{};
  }
  std::free(nameHashes_);
  std::free(nameIndex_);
  nameHashes_ = nullptr;
  nameIndex_ = nullptr;
  nameCount_ = 0;
  raw_ = nullptr;
  rawSize_ = 0;
  categoryIndex_ = nullptr;
  records_ = nullptr;
  groups_ = nullptr;
  sequences_ = nullptr;
  sequenceCount_ = categoryCount_ = recordCount_ = 0;
  search_ = Search{};
}

bool AnimBank::StorageSizeOf(const void* image, std::size_t size, std::size_t* bytes) {
  // The header is seven 32-bit words, 28 bytes. Word 0 is not examined here; the other six are
  // counts or sizes and may not be negative.
  if (!image || size < 28) return false;
  std::int32_t h[7];
  std::memcpy(h, image, 28);
  for (int i = 1; i < 7; ++i)
    if (h[i] < 0) return false;
  // Word 6 covers what the other terms do not: 36 bytes go to each category (nine 32-bit starts),
  // 4 to each sequence pointer, and word 5 is the raw block. With 10 sequences, 2 categories, 100
  // raw bytes and 1000 in word 6 the total is 1000 + 72 + 40 + 100 = 1212. The sum is 64-bit, so
  // large counts cannot wrap.
  std::uint64_t n = static_cast<std::uint64_t>(h[6]) + 36ull * static_cast<std::uint32_t>(h[2]) +
                    4ull * static_cast<std::uint32_t>(h[1]) + static_cast<std::uint32_t>(h[5]);
  if (n > kMaxStorage) return false;
  *bytes = static_cast<std::size_t>(n);
  return true;
}

void* AnimBank::CurrentAnimContext() { return g_currentAnimContext; }

void AnimBank::CreateOwnerTag() {
  // Repeated calls keep the existing object, so its address stays the same until DestroyOwnerTag.
  if (!g_ownerTag) g_ownerTag = new OwnerTagObject;
}
void AnimBank::DestroyOwnerTag() {
  delete g_ownerTag;
  g_ownerTag = nullptr;
}
void* AnimBank::OwnerTag() { return g_ownerTag; }

bool AnimBank::Load(const void* image, std::size_t size, void* animContext, bool reload) {
  // Registration must come before Read, which puts id_ into every sequence handle. It happens once
  // per bank, so a reload keeps the id and old handles still name this bank.
  if (!registered_) {
    if (!BankRegistry::Register(this)) {
      PRINT_printf(PRINT_GENERAL, "Animation bank refused: the registry holds %d banks already\n",
                   BankRegistry::kMaxBanks);
      Clear();
      return false;
    }
    registered_ = true;
  }
  // A null image is passed on with size 0, which Read refuses through StorageSizeOf.
  bool ok = Read(static_cast<const std::uint8_t*>(image), image ? size : 0, reload);
  if (!ok) {
    PRINT_printf(PRINT_GENERAL, "Animation bank image refused (%zu bytes): the bank is empty\n", size);
    // A refused image leaves the bank registered but empty, so its id still resolves and lookups
    // by index return null.
    Clear();
  }
  g_currentAnimContext = animContext;
  owner_ = animContext;
  return ok;
}

bool AnimBank::Read(const std::uint8_t* image, std::size_t size, bool reload) {
  std::size_t need = 0;
  // Refusing here leaves the bank's present contents untouched; it is Load that then clears them.
  if (!StorageSizeOf(image, size, &need)) return false;
  BankReader in(image, size);
  in.U32();
  // The initializers run left to right, which is the header's order: sequences, categories,
  // transitions, skipped bytes, raw bytes and the size used by StorageSizeOf. The sections follow
  // as skipped bytes, raw bytes, category starts, transitions, groups, sequences and names.
  std::int32_t n = in.I32(), c = in.I32(), r = in.I32(), s = in.I32(), y = in.I32(), x = in.I32();
  (void)x;
  // Everything the header counts must fit in the image before storage is made.
  std::uint64_t least = 28ull + static_cast<std::uint32_t>(s) + static_cast<std::uint32_t>(y) +
                        36ull * static_cast<std::uint32_t>(c) + 16ull * static_cast<std::uint32_t>(r) +
                        (24ull + 20ull + 8ull) * static_cast<std::uint32_t>(n);
  // Each sequence needs at least 24 bytes of group record, 20 of its own and 8 for its name hash
  // and index, so 10 sequences alone demand 28 + 520 bytes. The limit on n also keeps every index
  // below 0xFFFF, which group records use for none.
  if (least > size || n > 0xFFFF) return false;

  // Reloading keeps the name index; everything else is rebuilt.
  std::uint32_t* keptHashes = nullptr;
  std::uint16_t* keptIndex = nullptr;
  std::int32_t keptNames = 0;
  if (reload) {
    // Taken out of the members because Clear frees both arrays; from here on this function must
    // either hand them back or free them.
    keptHashes = nameHashes_;
    keptIndex = nameIndex_;
    keptNames = nameCount_;
    nameHashes_ = nullptr;
    nameIndex_ = nullptr;
  }
  // A reload rebuilds every sequence in place, in the storage it had, when
  // the new image needs no more of it.
  bool keep = reload && storage_.base && need <= storage_.size;
  Clear(keep);
  if (!keep) {
    // Zeroed memory makes unbuilt sequence slots null. Asking for at least one byte means a null
    // result can only be a failure.
    storage_.base = static_cast<std::uint8_t*>(std::calloc(need ? need : 1, 1));
    if (!storage_.base) {
      std::free(keptHashes);
      std::free(keptIndex);
      return false;
    }
    storage_.size = need;
  }

  in.Skip(static_cast<std::uint32_t>(s));
  raw_ = storage_.PlaceArray<std::uint8_t>(static_cast<std::uint32_t>(y));
  const std::uint8_t* rawBytes = in.Bytes(static_cast<std::uint32_t>(y));
  if (raw_ && rawBytes && y) std::memcpy(raw_, rawBytes, static_cast<std::uint32_t>(y));
  // The size is set only when both the copy's target and its source exist, so a nonzero rawSize_
  // always comes with filled bytes.
  rawSize_ = raw_ && rawBytes ? static_cast<std::uint32_t>(y) : 0;

  categoryCount_ = c;
  // Nine kinds times the number of categories, laid out kind by kind; FindFirst computes its index
  // from the same layout.
  categoryIndex_ = storage_.PlaceArray<std::int32_t>(9ull * static_cast<std::uint32_t>(c));
  for (std::uint32_t i = 0; categoryIndex_ && i < 9u * static_cast<std::uint32_t>(c); ++i)
    categoryIndex_[i] = in.I32();

  records_ = storage_.PlaceArray<TransitionRecord>(static_cast<std::uint32_t>(r));
  if (r && !records_) goto fail;
  for (std::int32_t i = 0; i < r; ++i) {
    new (&records_[i]) TransitionRecord;
    // Raised before the record is read, so Clear visits every record constructed so far and none
    // beyond them.
    recordCount_ = i + 1;
    if (!ReadTransition(in, storage_, this, &records_[i])) goto fail;
  }
  recordCount_ = r;

  groups_ = storage_.PlaceArray<SequenceGroupRecord>(static_cast<std::uint32_t>(n));
  if (n && !groups_) goto fail;
  for (std::int32_t i = 0; i < n; ++i) {
    SequenceGroupRecord& g = groups_[i];
    g.member = in.U16();
    g.next = in.U16();
    g.head = in.U16();
    for (float& v : g.endOffset) v = in.F32();
    g.endFacing = in.F32();
    // The fields take 6 + 12 + 4 = 22 bytes, and two more fill the record to 24.
    in.Skip(2);
  }
  if (in.failed) goto fail;

  sequences_ = storage_.PlaceArray<Sequence*>(static_cast<std::uint32_t>(n));
  if (n && !sequences_) goto fail;
  // Set before any sequence is built: on failure Clear walks all n slots, destroys those built and
  // skips the null ones.
  sequenceCount_ = n;
  for (std::int32_t i = 0; i < n; ++i) {
    // The start is taken before the kind word, because the padding inside the sequence is counted
    // from there.
    std::size_t start = in.Pos();
    std::uint32_t kind = in.U32();
    if (in.failed) goto fail;
    SequenceBuild b{in, storage_, this, start, (std::uint32_t{id_} << 16) | static_cast<std::uint32_t>(i),
                    g_currentAnimContext};
    Sequence* built = nullptr;
    switch (kind) {
      case kKindCanned: built = CannedSequence::Build(b); break;
      case kKindBall: built = BallSequence::Build(b); break;
      case kKindComposite: built = CompositeSequence::Build(b); break;
      case kKindBlendedContact: built = BlendedContact::Build(b); break;
      case kKindPhaseMatched: built = PhaseMatchedGroup::Build(b); break;
      case kKindMoveGroup: built = MoveGroup::Build(b); break;
      case kKindList: built = SequenceList::Build(b); break;
      case kKindCamera: built = CameraSequence::Build(b); break;
      default:
        // Not a kind: nothing is built and the pointer stays null.
        continue;
    }
    // A builder can return null, run past the image or run out of storage; any of these ends the
    // load.
    if (!built || in.failed || storage_.failed) goto fail;
    sequences_[i] = built;
  }

  // A reload does not read the name section at all: names keep the indexes they had after the
  // first load.
  if (reload) {
    nameHashes_ = keptHashes;
    nameIndex_ = keptIndex;
    nameCount_ = keptNames;
  } else {
    nameHashes_ = static_cast<std::uint32_t*>(std::calloc(n ? n : 1, 4));
    nameIndex_ = static_cast<std::uint16_t*>(std::calloc(n ? n : 1, 2));
    if (!nameHashes_ || !nameIndex_) goto fail;
    for (std::int32_t i = 0; i < n; ++i) nameHashes_[i] = in.U32();
    for (std::int32_t i = 0; i < n; ++i) {
      std::uint32_t v = in.U32();
      // Marks the reader as failed rather than leaving at once; the test after the loop catches
      // it.
      if (v >= static_cast<std::uint32_t>(n)) in.Fail();
      nameIndex_[i] = static_cast<std::uint16_t>(v);
    }
    if (in.failed) goto fail;
    nameCount_ = n;
  }
  // Targets of transitions and groups must name sequences of this bank.
  for (std::int32_t i = 0; i < recordCount_; ++i)
    if (records_[i].targetIndex >= n && records_[i].dataKind != 0) goto fail;
  for (std::int32_t i = 0; i < n; ++i) {
    const SequenceGroupRecord& g = groups_[i];
    // Unlike member and next, head may not be 0xFFFF: each record belongs to a chain with a real
    // start, if only itself.
    if (g.head >= n || (g.member != 0xFFFF && g.member >= n) || (g.next != 0xFFFF && g.next >= n)) goto fail;
  }
  return !in.failed && !storage_.failed;

fail:
  // With nameHashes_ still null the kept arrays were not handed back, so they are freed here. Once
  // they are members again, the Clear in Load frees them; doing both would free them twice.
  if (reload && !nameHashes_) {
    std::free(keptHashes);
    std::free(keptIndex);
  }
  return false;
}

std::uint32_t AnimBank::NameHash(std::string_view name) {
  // Must match the hashes stored in the image, so neither the constants nor the sign extension may
  // change. "A" gives 5381 * 33 + 65 = 177638; a byte of 0xE9 adds -23, and the sum wraps at 32
  // bits.
  std::uint32_t h = 5381;
  for (char ch : name) h = h * 33 + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
  return h;
}

const Sequence* AnimBank::FindSequence(std::string_view name) const {
  std::uint32_t h = NameHash(name);
  std::int32_t n = nameCount_;
  // The hashes must be in descending order, so a smaller hash lies to the right. With 90, 50, 10
  // and a search for 10, mid is 1, lo becomes 2 and the next step finds it. As hi starts one past
  // the end, mid may equal n, which the test below turns into not found; this also covers an empty
  // index.
  std::int32_t lo = 0, hi = n;
  // Bounded: the range halves each step.
  for (int guard = 0; guard < 40; ++guard) {
    std::int32_t mid = lo + (hi - lo) / 2;
    if (mid >= n || mid < 0) return nullptr;
    if (nameHashes_[mid] == h) {
      std::uint16_t i = nameIndex_[mid];
      // The index is checked again because a reload keeps the old names while the new image may
      // hold fewer sequences. Only hashes are compared, never the text.
      return i < sequenceCount_ ? sequences_[i] : nullptr;
    }
    if (lo >= hi) return nullptr;
    if (h < nameHashes_[mid]) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

bool AnimBank::TryFindSequence(const Sequence** out, const char* name) const {
  *out = FindSequence(name ? name : "");
  return *out != nullptr;
}

const Sequence* AnimBank::At(std::int32_t index) const {
  // Null has two meanings here: the index is out of range, or that slot held no known kind.
  return index >= 0 && index < sequenceCount_ ? sequences_[index] : nullptr;
}

const TransitionRecord* AnimBank::Record(std::uint32_t index) const {
  return index < static_cast<std::uint32_t>(recordCount_) ? &records_[index] : nullptr;
}

const SequenceGroupRecord* AnimBank::Group(std::int32_t index) const {
  return index >= 0 && index < sequenceCount_ ? &groups_[index] : nullptr;
}

const CannedSequence* AnimBank::GetCanned(std::int32_t index) const {
  const Sequence* s = At(index);
  // The kind is tested before the cast, so an index naming another kind gives null rather than a
  // wrongly typed pointer.
  return s && s->GetKind() == kKindCanned ? static_cast<const CannedSequence*>(s) : nullptr;
}

const MoveGroup* AnimBank::GetMoveGroup(std::int32_t index) const {
  const Sequence* s = At(index);
  return s && s->GetKind() == kKindMoveGroup ? static_cast<const MoveGroup*>(s) : nullptr;
}

const Sequence* AnimBank::FindFirst(int kind, int category, std::int32_t flags, bool requireAll) {
  // Each bank holds one search at a time; a new FindFirst replaces the one FindNext would
  // continue. Flags of -1 accept everything, so requireAll is dropped for them.
  search_ = Search{kind, category, flags, flags == -1 ? false : requireAll, nullptr};
  if (kind < 0 || kind > 8 || !categoryIndex_) return nullptr;
  std::int32_t start = 0;
  // With 10 categories, kind 5 and category 3 read entry 53. A negative start means there are
  // none. A category outside the table starts at sequence 0 instead.
  if (category >= 0 && category < categoryCount_) start = categoryIndex_[kind * categoryCount_ + category];
  if (start < 0) return nullptr;
  for (std::int32_t i = start; i < sequenceCount_; ++i) {
    const Sequence* s = sequences_[i];
    if (!s) break;
    int k = s->GetKind();
    // The first sequence of another category, or of another nonzero kind, ends the search, so
    // matches must lie side by side in the bank. Kind 0 does not break the run.
    if ((k != 0 && k != kind) || s->category != category) break;
    std::uint32_t f = static_cast<std::uint32_t>(flags);
    if (search_.requireAll && (s->flags & f) != f) continue;
    // Flags of 0 accept only sequences without flags, negative flags accept any, and positive ones
    // need a shared bit. For flags 6 a sequence with 2 passes, unless requireAll asked for both
    // bits.
    bool accept = flags == 0 ? s->flags == 0 : flags < 0 ? true : (s->flags & f) != 0;
    if (accept) return search_.last = s;
  }
  return search_.last = nullptr;
}

const Sequence* AnimBank::FindNext() {
  // Once a search has run out, last is null and further calls keep returning null until the next
  // FindFirst.
  if (!search_.last) return nullptr;
  std::uint32_t f = static_cast<std::uint32_t>(search_.flags);
  // Resumes just after the last match and applies the same tests as FindFirst; the two loops have
  // to be changed together.
  for (std::int32_t i = search_.last->index + 1; i < sequenceCount_; ++i) {
    const Sequence* s = sequences_[i];
    if (!s) break;
    int k = s->GetKind();
    if ((k != 0 && k != search_.kind) || s->category != search_.category) break;
    if (search_.requireAll && (s->flags & f) != f) continue;
    bool accept = search_.flags == 0 ? s->flags == 0 : search_.flags < 0 ? true : (s->flags & f) != 0;
    if (accept) return search_.last = s;
  }
  return search_.last = nullptr;
}

std::uint32_t AnimBank::GetVariantCount(const Sequence* s) const {
  const SequenceGroupRecord* g = s ? Group(s->index) : nullptr;
  if (!g) return 0;
  // Counting starts at the group's head, so every member gets the same answer. A chain 4, 7, 9
  // ending in 0xFFFF gives 3; the step limit ends a chain that loops.
  std::uint32_t count = 1;
  const SequenceGroupRecord* r = Group(g->head);
  // Each link is followed at most once per record.
  for (std::int32_t steps = 0; r && r->next != 0xFFFF && steps < sequenceCount_; ++steps) {
    ++count;
    r = Group(r->next);
  }
  return count;
}

std::uint32_t AnimBank::GetVariantHandle(const Sequence* s, std::uint32_t n) const {
  // A count above n also proves that the sequence has a group record, which the next line relies
  // on.
  if (!s || n >= GetVariantCount(s)) return 0xFFFF;
  const SequenceGroupRecord* r = Group(Group(s->index)->head);
  // Variant 0 is the head's own member and each step follows one link. In bank 2 a member of 7
  // gives the handle 0x00020007.
  for (std::uint32_t i = 0; i < n && r; ++i) r = Group(r->next);
  if (!r) return 0xFFFF;
  return (std::uint32_t{id_} << 16) | r->member;
}

std::uint32_t AnimBank::GetGroupLeaderHandle(const Sequence* s) const {
  // A sequence from another bank is refused, since its index would pick an unrelated group here.
  if (!s || s->bankId != id_ || !Group(s->index)) return 0xFFFF;
  return (std::uint32_t{id_} << 16) | Group(s->index)->head;
}

// --- registry -----------------------------------------------------------------

bool BankRegistry::Register(AnimBank* bank) {
  if (g_registry.count >= kMaxBanks) return false;
  std::uint8_t id = g_registry.nextId;
  g_registry.entries[g_registry.count++] = {id, bank};
  bank->id_ = id;
  // Finds the id for the next bank ahead of time, skipping those in use. Ids wrap from 255 to 0,
  // and 256 tries cover them all.
  for (int guard = 0; guard < 256; ++guard) {
    g_registry.nextId = static_cast<std::uint8_t>(g_registry.nextId + 1);
    bool used = false;
    for (int i = 0; i < g_registry.count; ++i) used |= g_registry.entries[i].id == g_registry.nextId;
    if (!used) break;
  }
  return true;
}

void BankRegistry::Unregister(AnimBank* bank) {
  for (int i = 0; i < g_registry.count; ++i) {
    if (g_registry.entries[i].bank != bank) continue;
    // Closing the gap keeps the used entries packed, which the lookups depend on. A bank that is
    // not listed changes nothing.
    for (int j = i + 1; j < g_registry.count; ++j) g_registry.entries[j - 1] = g_registry.entries[j];
    --g_registry.count;
    return;
  }
}

AnimBank* BankRegistry::FindBank(std::uint32_t id) {
  for (int i = 0; i < g_registry.count; ++i)
    if (g_registry.entries[i].id == id) return g_registry.entries[i].bank;
  return nullptr;
}

const Sequence* BankRegistry::GetSequence(std::uint32_t handle) {
  AnimBank* bank = FindBank(handle >> 16);
  if (!bank) return nullptr;
  // The failure value 0xFFFF reads as bank 0, index 65535, and At rejects it because no bank holds
  // that many sequences.
  return bank->At(static_cast<std::int32_t>(handle & 0xFFFF));
}

std::uint8_t BankRegistry::NextId() { return g_registry.nextId; }
int BankRegistry::Count() { return g_registry.count; }

// --- sequence base ------------------------------------------------------------

AnimBank* Sequence::Bank() const { return BankRegistry::FindBank(bankId); }

SequenceInstanceData* Sequence::GetFollowOnData() const { return followOn.data; }

const CannedSequence* Sequence::GetFollowOnCanned() const {
  AnimBank* bank = Bank();
  return bank ? bank->GetCanned(followOn.targetIndex) : nullptr;
}

std::uint16_t Sequence::GetBranchCount(std::uint32_t group) const {
  // An unknown group counts as empty, so a loop over its branches simply does not run.
  return group < branchGroupCount ? branchCounts[group] : 0;
}

const TransitionRecord* Sequence::GetBranch(std::uint32_t group, std::uint32_t n) const {
  AnimBank* bank = Bank();
  if (!bank || group >= branchGroupCount) return nullptr;
  // n counts from the group's first record: a first branch of 12 and n of 2 give record 14. Record
  // checks only against the whole table, so callers keep n below GetBranchCount.
  return bank->Record(std::uint32_t{firstBranch[group]} + n);
}

const TransitionRecord* Sequence::GetBankEntry() const {
  AnimBank* bank = Bank();
  return bank ? bank->Record(bankEntry) : nullptr;
}

SequenceInstanceData* Sequence::GetBankEntryData() const {
  const TransitionRecord* r = GetBankEntry();
  return r ? r->data : nullptr;
}

COORD3 Sequence::GetEndOffset() const {
  AnimBank* bank = Bank();
  const SequenceGroupRecord* g = bank ? bank->Group(index) : nullptr;
  return g ? COORD3{g->endOffset[0], g->endOffset[1], g->endOffset[2]} : COORD3{0, 0, 0};
}

float Sequence::GetEndFacing() const {
  AnimBank* bank = Bank();
  const SequenceGroupRecord* g = bank ? bank->Group(index) : nullptr;
  return g ? g->endFacing : 0.0f;
}

float Sequence::GetRelativeFacing(const Sequence* other) const {
  // Facings are in turns, and the difference is wrapped. Without another sequence the facing is
  // taken against zero.
  return ANIM_wrapTurns(GetEndFacing() - (other ? other->GetEndFacing() : 0.0f));
}

bool Sequence::GetRelativePlacement(const Sequence* other, float* distance, float* angle) const {
  if (!other) return false;
  COORD3 a = GetEndOffset(), b = other->GetEndOffset();
  // Only x and z count, so height is ignored: 3 and 4 give a distance of 5. The angle points from
  // the other end position to this one, relative to the other's end facing. Without another
  // sequence both outputs stay unwritten.
  float dx = a.x - b.x, dz = a.z - b.z;
  *distance = MATH_sqrt(dx * dx + dz * dz);
  *angle = ANIM_wrapTurns(MATH_atan2Turns(dx, dz) - other->GetEndFacing());
  return true;
}

std::uint32_t Sequence::GetVariantCount() const {
  AnimBank* bank = Bank();
  return bank ? bank->GetVariantCount(this) : 0;
}

const CannedSequence* Sequence::GetVariant(std::uint32_t n) const {
  AnimBank* bank = Bank();
  if (!bank) return nullptr;
  std::uint32_t h = bank->GetVariantHandle(this, n);
  if (h == 0xFFFF) return nullptr;
  // Variants may be of any kind, but only a canned one is returned; the others give null although
  // GetVariantCount includes them.
  return bank->GetCanned(static_cast<std::int32_t>(h & 0xFFFF));
}

const CannedSequence* Sequence::GetGroupLeader() const {
  AnimBank* bank = Bank();
  if (!bank) return nullptr;
  std::uint32_t h = bank->GetGroupLeaderHandle(this);
  return h == 0xFFFF ? nullptr : bank->GetCanned(static_cast<std::int32_t>(h & 0xFFFF));
}

bool Sequence::IsGroupLeader() const {
  AnimBank* bank = Bank();
  // True when the head of the sequence's group is the sequence itself, compared by full handle.
  return bank && bank->GetGroupLeaderHandle(this) == Handle();
}

float Sequence::GetFollowOnStartTime() const {
  // The kind is checked before the cast, as move group data has no start time; in that case, or
  // with no data, the result is 0.
  if (followOn.data && followOn.data->TargetKind() == kKindCanned)
    return static_cast<const CannedSequenceInstanceData*>(followOn.data)->startTime;
  return 0;
}

const SequenceTag* Sequence::FindTag(int id) const {
  // The first tag with the id wins, so the order in the image matters when an id occurs twice.
  for (int i = 0; i < tagCount; ++i)
    if (tags[i].bytes && tags[i].id() == id) return &tags[i];
  return nullptr;
}

bool Sequence::GetTaggedSpeed(float* speed) const {
  const SequenceTag* t = FindSpeedTag();
  if (!t) return false;
  *speed = static_cast<float>(t->I32(4));
  return true;
}

bool Sequence::GetTaggedDirection(float* turns) const {
  const SequenceTag* t = FindDirectionTag();
  // The tag stores whole degrees after its two 16-bit fields, and callers get turns: 90 becomes
  // 0.25.
  if (!t) return false;
  *turns = static_cast<float>(t->I32(4)) / 360.0f;
  return true;
}

bool Sequence::GetDirectionWindow(DirectionWindow* out) const {
  const SequenceTag* t = FindWindowTag();
  // The fallback is tried only when the preferred tag is absent. Either one must hold three floats
  // from offset 4, so at least 16 bytes; with neither, out is left unwritten.
  if (!t) t = FindWindowTagFallback();
  if (!t) return false;
  *out = {t->F32(4), t->F32(8), t->F32(12)};
  return true;
}

}  // namespace MOVERT
