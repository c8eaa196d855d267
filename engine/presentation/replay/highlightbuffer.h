#pragma once
// The highlight buffer: a full snapshot of the visible match every tick,
// delta-coded into a ring of frames that can be sought, stepped and
// interpolated for replays; and up to 10 saved highlights (stretches of the
// ring with the facts of their moment) kept in the block store and written
// to and read from a byte stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/presentation/camera/basiccamera.h"
#include "engine/presentation/replay/framecodec.h"
#include "engine/presentation/replay/memorymanager.h"

inline constexpr int REPLAY_snapshotWords = 1030;
inline constexpr int REPLAY_actors = 25;
inline constexpr int REPLAY_poseWords = 37;
inline constexpr int REPLAY_maxHighlights = 10;
inline constexpr int REPLAY_slotBytes = 1772;
inline constexpr int REPLAY_chunkHeaderBytes = 12 + REPLAY_snapshotWords * 4;  // 4132
inline constexpr int REPLAY_eventHistoryBytes = 812;
inline constexpr int REPLAY_playerCopyBytes = 200;

// Word layout of a snapshot.
struct ReplaySnapshot {
  static constexpr int kTick = 0, kState = 1, kPoses = 2, kPositions = 927, kBall = 1002, kBallQuat = 1005,
                       kCamera = 1009, kCameraCut = 1021, kExtra = 1022, kNetTick = 1028, kNetKind = 1029;
  std::uint32_t w[REPLAY_snapshotWords];

  float F(int i) const;
  void SetF(int i, float v);
};

// The 977-word form frames encode: positions in 16-bit fixed point, the
// pose words as they stand, the camera left out.
void REPLAY_packSnapshot(const ReplaySnapshot& s, std::uint32_t* packed);

// What a capture reads of the match. The back end installs the live one;
// tests script their own.
struct HighlightSource {
  virtual ~HighlightSource() = default;
  virtual std::uint32_t Tick() const = 0;
  virtual int OnPitch(int team) const = 0;  // 0..11
  virtual void BallStates(int* a, int* b) const {
    *a = 0;
    *b = 0;
  }
  // The possessor's 16-bit slot value; false when nobody has the ball.
  virtual bool Possessor(std::uint16_t* slotValue, bool* firstTeam) const {
    (void)slotValue, (void)firstTeam;
    return false;
  }
  // Actor 0..24: root position; false when the actor is not there.
  virtual bool ActorPosition(int actor, float out[3]) const = 0;
  // The animation runtime's 37 words of the actor's state.
  virtual void ActorPose(int actor, std::uint32_t out[REPLAY_poseWords]) const { (void)actor, (void)out; }
  virtual void Ball(float position[3], float quaternion[4]) const = 0;
  virtual BasicCamera Camera() const = 0;
  virtual void GoalNet(std::uint32_t* tick, std::uint32_t* kind) const {
    *tick = 0;
    *kind = 0;
  }
};

// The rendered people as a saved highlight dresses them: each actor's eight
// appearance words, the live players' identifiers and a 200-byte copy of a
// player's look (its first word his identifier). The match installs the
// renderer's; without one highlights keep and show no appearance.
struct HighlightActors {
  virtual ~HighlightActors() = default;
  virtual void Appearance(int actor, std::uint32_t out[8]) const = 0;
  virtual void SetAppearance(int actor, const std::uint32_t in[8]) = 0;
  // The identifier of the player in live slot 0..21; -1 when none.
  virtual std::int32_t LivePlayer(int slot) const = 0;
  // The look of the team's player with the identifier; false when he has
  // no render descriptor.
  virtual bool CopyPlayer(int team, std::int32_t playerId, std::uint8_t out[REPLAY_playerCopyBytes]) const = 0;
  // The look of live slot 0..21, and a look put on it.
  virtual void CopySlot(int slot, std::uint8_t out[REPLAY_playerCopyBytes]) const = 0;
  virtual void RestoreSlot(int slot, const std::uint8_t in[REPLAY_playerCopyBytes]) = 0;
};

struct InterpolatedFrame {
  float players[22][3];
  float officials[3][3];
  float ball[3];
  float ballQuat[4];
  int ballStateA, ballStateB;
  bool inPossession;
  bool possessorSecondTeam;
  std::uint32_t extra[8];
  BasicCamera camera;
  float fraction;
};

// The facts of a highlight the match supplies when one is saved.
struct HighlightFacts {
  int phase = 0;  // the match-flow phase; above 10 refuses
  int kind = 0, team = 0, direction = 0;
  int clockSeconds = 0, scoreFirst = 0, scoreSecond = 0;
  std::uint8_t keyPlayerWord[4] = {};
  std::uint8_t nearFlags[22] = {};
  std::int32_t playerIds[22];
  std::uint8_t events[REPLAY_eventHistoryBytes] = {};
  int eventCount = 1;  // the filtered history's entries; 0 refuses
  std::uint32_t appearance[REPLAY_actors][8] = {};
  HighlightFacts();
};

struct HighlightSlot {
  std::uint16_t endTick = 0, startTick = 0;
  std::int32_t clockSeconds = 0;
  std::uint8_t kind = 0, scoreFirst = 0, scoreSecond = 0, direction = 0;
  std::uint8_t keyPlayerWord[4] = {};
  std::uint8_t team = 0;
  std::uint8_t nearFlags[22] = {};
  std::int32_t playerIds[22];
  std::uint8_t events[REPLAY_eventHistoryBytes] = {};
  std::uint8_t viewed = 0, importance = 0;
  std::int32_t chunk = -1;
  std::uint32_t appearance[REPLAY_actors][8] = {};
  HighlightSlot();

  void Write(std::uint8_t* out) const;  // REPLAY_slotBytes
  void Read(const std::uint8_t* in);
};

class HighlightBuffer {
 public:
  static constexpr int kMemoryBytes = 389120;
  static constexpr int kRingBegin = 16480;
  static constexpr int kRingLimit = 384601;
  static constexpr int kFrameReserve = REPLAY_maxFrameBytes;
  // Ticks are 16 bits wide in the slots; closeness tests wrap.
  static constexpr int kRecentTicks = 180;

  HighlightBuffer();
  ~HighlightBuffer();
  HighlightBuffer(const HighlightBuffer&) = delete;
  HighlightBuffer& operator=(const HighlightBuffer&) = delete;

  void SetSource(const HighlightSource* source) { source_ = source; }
  void SetActors(HighlightActors* actors) { actors_ = actors; }
  void Reset();

  // Recording.
  void Record();
  void Tick();
  void SetFrozen(bool frozen);
  bool IsRecording() const { return !frozen_ && !playing_; }
  bool Frozen() const { return frozen_; }
  void MarkCameraCut() { cameraCut_ = true; }
  void MarkDiscontinuity() { discontinuity_ = true; }
  // Clears the per-tick marks (the loop does this after each Record).
  void EndTick();
  // The sub-tick fraction outside playback.
  void SetSubTickFraction(float f) { subTick_ = f; }

  // Playback.
  int StartPlayback();
  void EndPlayback();
  bool Seek(float tick);
  bool Step(float frames);
  bool Playing() const { return playing_; }
  float Clock() const { return clock_; }
  int LastTick() const { return lastTick_; }
  int FrameCount() const { return frameCount_; }
  const InterpolatedFrame& Frame();
  const ReplaySnapshot& Older() const;
  const ReplaySnapshot& Newer() const;
  // The pair a drawn actor's pose is blended from and its fraction: a saved
  // highlight's pair while one is active and highlights exist, the frozen
  // pair while recording is frozen and no replay plays, else the live pair.
  // False when that pair has not been filled by a capture or a load.
  bool CurrentPair(const ReplaySnapshot** older, const ReplaySnapshot** newer, float* fraction) const;
  // The blend threshold the poses drawn from the pairs are evaluated with.
  float PoseBlendThreshold() const { return poseBlendThreshold_; }

  // Highlights.
  bool SaveHighlight(int frames, unsigned importance, const HighlightFacts& facts);
  void DeleteHighlight(int index);
  void DeleteAll();
  // Loads the current slot and starts its playback; false when its chunk
  // cannot be read back.
  bool LoadHighlight();
  int Count() const { return slotCount_; }
  int CurrentIndex() const { return currentSlot_; }
  void ResetCurrent() { currentSlot_ = 0; }
  void NextCurrent() { currentSlot_ = slotCount_ ? (currentSlot_ + 1) % slotCount_ : 0; }
  const HighlightSlot* Slot(int index) const;
  bool HighlightActive() const { return highlightActive_ && slotCount_ > 0; }
  bool ShowsPlayer(int team, std::int32_t playerId) const;
  // Keeps a copy of the team's player's look when he has a render
  // descriptor and no copy is kept yet (a substituted player whom a
  // highlight still shows).
  void KeepPlayer(int team, std::int32_t playerId);
  // A 200-byte copy of a substituted player's render descriptor.
  void KeepPlayerCopy(const std::uint8_t* copy);
  // Live slot -> the actor read from the snapshot.
  int MappedActor(int slot) const { return slot >= 0 && slot < 22 ? playerMap_[slot] : -1; }
  int KeptPlayers() const { return int(savedPlayers_.size() / REPLAY_playerCopyBytes); }

  int SerializedSize() const;
  void Serialize(std::vector<std::uint8_t>* out) const;
  // Appends the block's highlights and player copies. A block that is
  // inconsistent in any way is refused whole and nothing changes.
  bool Deserialize(const std::uint8_t* data, std::size_t size);

  // For tests and the benchmark: the ring bytes in use.
  int RingBytes() const;
  const MemoryManager& Store() const { return *store_; }

 private:
  struct Pair {
    ReplaySnapshot* older;
    ReplaySnapshot* newer;
    std::uint32_t* olderPacked;
    std::uint32_t* newerPacked;
  };
  void Capture(ReplaySnapshot* s);
  void AppendFrame();
  int NextFrame(int p) const;
  int PrevFrame(int p) const;
  int NewestFrame() const;
  int FrameLength(int p) const;
  Pair Current() const;
  bool MoveBack(Pair& pair);
  bool MoveForward(Pair& pair);
  float CurrentFraction() const;
  float PairFraction(const ReplaySnapshot& older, const ReplaySnapshot& newer) const;
  int RangeBytes(int frames, int* start, int* count) const;
  int ChunkBlocks(int chunkBytes) const;
  void RestoreLiveRing();
  void DressForHighlight(const HighlightSlot& slot);
  void UndressHighlight();
  const std::uint8_t* KeptCopy(std::int32_t playerId) const;

  const HighlightSource* source_ = nullptr;
  HighlightActors* actors_ = nullptr;
  // The live actors' appearance while a highlight shows its own, and the
  // live looks of the slots a kept copy stands in for.
  std::uint32_t savedAppearance_[REPLAY_actors][8] = {};
  bool dressed_ = false;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> restoredLooks_;
  std::vector<std::uint8_t> memory_;
  std::vector<std::uint8_t> storeMemory_;
  std::unique_ptr<MemoryManager> store_;
  // Snapshots 0/1: live previous/current; 2/3: the frozen pair; 4/5: a
  // loaded highlight's pair. Each has its packed form beside it.
  ReplaySnapshot snaps_[6];
  std::uint32_t packed_[6][REPLAY_packedWords];
  int previous_ = 0, current_ = 1, frozenPrevious_ = 2, frozenCurrent_ = 3;
  bool frozen_ = false, discontinuity_ = true, cameraCut_ = true;
  // Whether a capture has gone into the live and the frozen pair since the
  // last reset (a pair of cleared snapshots holds no pose to draw).
  bool liveFilled_ = false, frozenFilled_ = false;
  float poseBlendThreshold_ = 0.02f;

  // The ring, as offsets into ring_ (the live memory, or a loaded
  // highlight's bytes).
  std::uint8_t* ring_ = nullptr;
  std::size_t ringSize_ = 0;
  int ringBegin_ = 0, oldest_ = 0, writeHead_ = 0, ringLimit_ = 0, lastBeforeWrap_ = 0, frameCount_ = 0;
  int lastTick_ = -1;

  bool playing_ = false;
  float clock_ = 0.0f;
  float advancePerTick_ = 0.0f;
  int playFrame_ = 0;
  float subTick_ = 0.0f;
  int playerMap_[22];

  bool cacheValid_ = false;
  float cachedFraction_ = -1.0f;
  InterpolatedFrame frame_ = {};

  HighlightSlot slots_[REPLAY_maxHighlights];
  int slotCount_ = 0, currentSlot_ = 0;
  bool highlightActive_ = false;
  std::vector<std::uint8_t> highlightMemory_;
  struct LiveRing {
    int begin, oldest, writeHead, limit, lastBeforeWrap, frameCount;
  } live_ = {};
  std::vector<std::uint8_t> savedPlayers_;
};

// The match's buffer: null outside a match.
HighlightBuffer* HIGHLIGHTS_buffer();
void HIGHLIGHTS_create();
void HIGHLIGHTS_destroy();
bool HIGHLIGHTS_isPlaying();
bool HIGHLIGHTS_isRecording();
void HIGHLIGHTS_markCameraCut();
void HIGHLIGHTS_markDiscontinuity();
void HIGHLIGHTS_setFrozen(bool frozen);
void HIGHLIGHTS_reset();
// Null without a buffer.
const InterpolatedFrame* HIGHLIGHTS_getFrame();
