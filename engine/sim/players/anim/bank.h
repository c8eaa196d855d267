#pragma once
// Animation banks: one binary image holding every sequence of the game,
// indexed by name hash, by handle (bank id << 16 | index) and by kind and
// category; the registry of loaded banks; the sequence base with its tags,
// transition records and variant groups.
//
// A bank image is outside bytes: every count, size, index and placement is
// checked while it is read; an image that does not check out leaves the bank
// empty (and is logged).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/instance.h"

namespace MOVERT {

class AnimBank;
class CannedSequence;
class MoveGroup;

enum SequenceKind : int {
  kKindBase = 0,
  kKindCanned = 1,
  kKindBall = 2,
  kKindComposite = 3,
  kKindBlendedContact = 4,
  kKindPhaseMatched = 5,
  kKindMoveGroup = 6,
  kKindList = 7,
  kKindCamera = 8,
};

// Tag records as they lie in the image: a 16-bit id, then the fields of the
// id's layout packed in order, padded to a multiple of 4 bytes.
struct SequenceTag {
  const std::uint8_t* bytes;
  std::uint16_t id() const;
  std::uint16_t U16(std::uint32_t offset) const;
  std::int32_t I32(std::uint32_t offset) const;
  float F32(std::uint32_t offset) const;
};
// The layout of a tag id (0..58), or -1.
int TagLayout(int id);
// Bytes of a tag record of a layout, padding included (0 for layout 12 and
// ids without a layout).
std::uint32_t TagRecordSize(int layout);

// Direction windows (tags 20 and 21).
struct DirectionWindow {
  float centre, below, above;
};

class SequenceInstanceData {
 public:
  virtual ~SequenceInstanceData() = default;
  virtual int TargetKind() const = 0;                        // 0
  virtual SeqInstPtrRet CreateInstance(bool mirror) = 0;     // 1
  std::uint16_t targetIndex = 0;
  AnimBank* bank = nullptr;
};

class CannedSequenceInstanceData : public SequenceInstanceData {
 public:
  int TargetKind() const override { return kKindCanned; }
  SeqInstPtrRet CreateInstance(bool mirror) override;
  std::uint16_t startTime = 0;
};

class MoveGroupInstanceData : public SequenceInstanceData {
 public:
  int TargetKind() const override { return kKindMoveGroup; }
  // With the mirror flag the stored phase is first advanced by a quarter and
  // stays advanced.
  SeqInstPtrRet CreateInstance(bool mirror) override;
  float speed = 0, phase = 0, directionOffset = 0;
};

struct TransitionRecord {
  std::int16_t reserved = 0;
  std::uint16_t targetIndex = 0;
  std::uint16_t dataKind = 0;
  std::uint16_t time = 0;
  std::uint16_t blendTime = 0;
  std::uint16_t curve = 0;
  float facingOffset = 0;
  SequenceInstanceData* data = nullptr;
};

struct SequenceGroupRecord {
  std::uint16_t member = 0xFFFF, next = 0xFFFF, head = 0;
  float endOffset[3] = {0, 0, 0};
  float endFacing = 0;
};

class Sequence {
 public:
  virtual ~Sequence() = default;                            // 0 (storage is the bank's)
  virtual SequenceInstanceData* GetFollowOnData() const;    // 1
  virtual int GetKind() const { return kKindBase; }         // 2

  static const char* GetName() { return "SequenceNameStriped"; }
  std::uint32_t Handle() const { return (std::uint32_t{bankId} << 16) | static_cast<std::uint16_t>(index); }
  AnimBank* Bank() const;

  const CannedSequence* GetFollowOnCanned() const;
  std::uint16_t GetBranchGroupCount() const { return branchGroupCount; }
  std::uint16_t GetBranchCount(std::uint32_t group) const;
  const TransitionRecord* GetBranch(std::uint32_t group, std::uint32_t n) const;
  const TransitionRecord* GetBankEntry() const;
  SequenceInstanceData* GetBankEntryData() const;
  COORD3 GetEndOffset() const;
  float GetEndFacing() const;
  float GetRelativeFacing(const Sequence* other) const;
  // False (nothing written) when either is null.
  bool GetRelativePlacement(const Sequence* other, float* distance, float* angle) const;
  std::uint32_t GetVariantCount() const;
  const CannedSequence* GetVariant(std::uint32_t n) const;
  const CannedSequence* GetGroupLeader() const;
  bool IsGroupLeader() const;
  // The follow-on record's start time when its data is canned, else 0.
  float GetFollowOnStartTime() const;

  // The first tag with that id, or null.
  const SequenceTag* FindTag(int id) const;
  const SequenceTag* FindSpeedTag() const { return FindTag(39); }
  const SequenceTag* FindDirectionTag() const { return FindTag(40); }
  const SequenceTag* FindContactTag() const { return FindTag(27); }
  const SequenceTag* FindWindowTag() const { return FindTag(21); }
  const SequenceTag* FindWindowTagFallback() const { return FindTag(20); }
  // Tag 21, else tag 20; false when neither.
  bool GetDirectionWindow(DirectionWindow* out) const;
  // Tag 39's speed (a whole number of world units per tick); false without it.
  bool GetTaggedSpeed(float* speed) const;
  // Tag 40's direction (whole degrees) in turns, unwrapped; false without it.
  bool GetTaggedDirection(float* turns) const;

  std::int16_t index = 0;
  std::uint8_t bankId = 0;
  std::uint32_t flags = 0;
  std::uint16_t category = 0;
  std::uint16_t branchGroupCount = 0;
  std::uint16_t* branchCounts = nullptr;
  std::uint16_t* firstBranch = nullptr;
  std::uint16_t bankEntry = 0;
  std::uint8_t tagCount = 0;
  SequenceTag* tags = nullptr;
  TransitionRecord followOn;
};

// Reads a bank image; a failed read sets `failed` and yields zeros, so a
// builder can read a whole record and test once.
class BankReader {
 public:
  BankReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint16_t Peek16();
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32();
  const std::uint8_t* Bytes(std::size_t n);
  void Skip(std::size_t n) { Bytes(n); }
  // Pads to a multiple of 4 counted from `recordStart`.
  void Align(std::size_t recordStart);
  std::size_t Pos() const { return pos_; }
  std::size_t Left() const { return failed ? 0 : size_ - pos_; }
  void Fail() { failed = true; }
  bool failed = false;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The bank's storage: one zero-filled block in which everything a load
// builds is placed in order; a placement past its end fails the load.
class BankStorage {
 public:
  void* Place(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
  template <typename T>
  T* PlaceArray(std::size_t n) {
    return static_cast<T*>(Place(sizeof(T) * n, alignof(T)));
  }
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
  std::size_t used = 0;
  bool failed = false;
};

// What a kind's builder gets while a sequence is read.
struct SequenceBuild;
bool ReadSequenceBase(SequenceBuild& b, Sequence* s);
// Places a T in the build's storage (null when the storage is exhausted).
template <typename T>
T* PlaceSequence(SequenceBuild& b);
struct SequenceBuild {
  BankReader& in;
  BankStorage& storage;
  AnimBank* bank;
  std::size_t recordStart;  // image offset of the sequence's kind word
  std::uint32_t handle;
  void* animContext;
};

template <typename T>
T* PlaceSequence(SequenceBuild& b) {
  void* at = b.storage.Place(sizeof(T), alignof(T));
  return at ? new (at) T : nullptr;
}

class AnimBank {
 public:
  // Loads the image (size bytes; the bank keeps no pointer into it).
  AnimBank(const void* image, std::size_t size, void* animContext);
  ~AnimBank();
  AnimBank(const AnimBank&) = delete;
  AnimBank& operator=(const AnimBank&) = delete;

  // Reads the image. With reload the bank keeps its id, storage and name
  // index and is not registered again. False when the image was refused
  // (the bank is then empty).
  bool Load(const void* image, std::size_t size, void* animContext, bool reload);

  const Sequence* FindSequence(std::string_view name) const;
  // Stores the look-up's result (null when absent); says whether one was found.
  bool TryFindSequence(const Sequence** out, const char* name) const;
  const Sequence* FindFirst(int kind, int category, std::int32_t flags, bool requireAll);
  const Sequence* FindNext();
  const CannedSequence* GetCanned(std::int32_t index) const;
  const MoveGroup* GetMoveGroup(std::int32_t index) const;
  // The sequence at an index, or null.
  const Sequence* At(std::int32_t index) const;
  const TransitionRecord* Record(std::uint32_t index) const;
  std::uint32_t GetVariantCount(const Sequence* s) const;
  std::uint32_t GetVariantHandle(const Sequence* s, std::uint32_t n) const;
  std::uint32_t GetGroupLeaderHandle(const Sequence* s) const;
  const SequenceGroupRecord* Group(std::int32_t index) const;

  std::uint8_t Id() const { return id_; }
  std::int32_t SequenceCount() const { return sequenceCount_; }
  std::int32_t CategoryCount() const { return categoryCount_; }
  std::int32_t RecordCount() const { return recordCount_; }
  const std::uint8_t* RawBlock() const { return raw_; }
  std::uint32_t RawSize() const { return rawSize_; }
  // Storage bytes in use after the load.
  std::size_t StorageUsed() const { return storage_.used; }

  // The name hash: bytes taken as signed, terminating zero not included.
  static std::uint32_t NameHash(std::string_view name);
  // The storage size the header's sizes give: X + 36 C + 4 N + Y.
  static bool StorageSizeOf(const void* image, std::size_t size, std::size_t* bytes);
  // The animation context of the latest load.
  static void* CurrentAnimContext();
  // The bank-owner tag: a small object whose address, given as a load's
  // animation context, marks a bank as the engine's own (the presentation
  // scripts' shot banks). The runtime's start makes it and its stop frees
  // it; null while the runtime is stopped.
  static void CreateOwnerTag();
  static void DestroyOwnerTag();
  static void* OwnerTag();
  // The context this bank was loaded with, and whether it is the owner tag.
  const void* Owner() const { return owner_; }
  bool OwnedByEngine() const { return owner_ && owner_ == OwnerTag(); }

 private:
  friend class BankRegistry;
  void Clear(bool keepStorage = false);
  bool Read(const std::uint8_t* image, std::size_t size, bool reload);

  std::uint8_t id_ = 0;
  bool registered_ = false;
  const void* owner_ = nullptr;
  std::int32_t sequenceCount_ = 0, categoryCount_ = 0, recordCount_ = 0;
  BankStorage storage_;
  std::uint8_t* raw_ = nullptr;
  std::uint32_t rawSize_ = 0;
  std::int32_t* categoryIndex_ = nullptr;  // 9 rows of categoryCount_
  TransitionRecord* records_ = nullptr;
  SequenceGroupRecord* groups_ = nullptr;
  Sequence** sequences_ = nullptr;
  std::uint32_t* nameHashes_ = nullptr;
  std::uint16_t* nameIndex_ = nullptr;
  std::int32_t nameCount_ = 0;
  struct Search {
    int kind = 0, category = 0;
    std::int32_t flags = 0;
    bool requireAll = false;
    const Sequence* last = nullptr;
  } search_;
};

class BankRegistry {
 public:
  static constexpr int kMaxBanks = 5;
  // False when the registry is full (the bank stays unregistered).
  static bool Register(AnimBank* bank);
  static void Unregister(AnimBank* bank);
  static AnimBank* FindBank(std::uint32_t id);
  static const Sequence* GetSequence(std::uint32_t handle);
  // The id the next bank will take.
  static std::uint8_t NextId();
  static int Count();
};

}  // namespace MOVERT
