#pragma once
// The input record and the input package of one user's tick, their compact
// wire form (packing, word-wise XOR against the previous package, zero-run
// compression), the package ring and the four user stores in which packages
// wait, numbered by tick, until the lockstep reaches them.
#include <cstddef>
#include <cstdint>

#include "engine/platform/input/devicestate.h"

namespace OrbaInput {

constexpr int kUsers = 4;
constexpr std::size_t kPackageBytes = 628;
constexpr std::uint32_t kTickMask = 0x00FFFFFFu;
// Flag of the tick word: a made-up package for a user whose input ended.
constexpr std::uint32_t kMadeUpFlag = 0x01000000u;
// Flag byte of a message.
constexpr std::uint8_t kMessageXor = 0x10, kMessageZeroRun = 0x20, kMessageUserMask = 0x0F;
// Mouse positions travel in a 1024 x 1024 space.
constexpr std::int32_t kMouseSpace = 1024;

#pragma pack(push, 1)
struct InputContainer {
  DeviceState state;
  std::int32_t slot;
  std::int32_t user;
  std::int32_t cameraCode;
  std::uint32_t syncWord;
  std::uint32_t syncTick;
};
static_assert(sizeof(InputContainer) == 104);

struct InputPackage {
  InputContainer records[kDeviceSlots];
  std::uint32_t tickWord;  // low 24 bits the tick, high 8 bits flags

  std::uint32_t Tick() const { return tickWord & kTickMask; }
  void SetTick(std::uint32_t tick) { tickWord = (tickWord & ~kTickMask) | (tick & kTickMask); }
};
static_assert(sizeof(InputPackage) == kPackageBytes);
#pragma pack(pop)

// A record whose state type is -1.
InputContainer EmptyRecord();
// The camera angle code of a yaw in radians.
std::int32_t CameraAngleCode(float yawRadians);

// The back buffer the mouse positions are scaled against.
struct BackBuffer {
  std::int32_t width = 1024, height = 768;
};

// The packed package: the first record's three words, then each record's
// state by its type; the length is rounded up to a multiple of 4.
std::size_t PackInputPackage(const InputPackage& package, std::uint8_t (&out)[kPackageBytes], BackBuffer screen);
// Reads `length` packed bytes (shorter input reads as zeros): slot 0 a
// keyboard, slot 1 a mouse, slots 2 to 5 pads; every record of `user`.
void UnpackInputPackage(const std::uint8_t* packed, std::size_t length, InputContainer (&out)[kDeviceSlots],
                        std::int32_t user, BackBuffer screen);

// The message of a package: flag byte, then the transformed body. `flags`
// asks for kMessageXor (against `previous`) and kMessageZeroRun; `previous`
// (may be null) receives the packed package. 0 when it would not fit.
std::size_t EncodeInputMessage(const InputPackage& package, std::uint8_t (&out)[kPackageBytes], std::uint8_t flags,
                               std::uint8_t (*previous)[kPackageBytes], BackBuffer screen);
// False for a message that is empty or whose body is over 628 bytes once
// expanded; then nothing is written. `user` receives the flag byte's index.
bool DecodeInputMessage(std::size_t length, const std::uint8_t* message, InputContainer (&records)[kDeviceSlots],
                        std::uint8_t (*previous)[kPackageBytes], BackBuffer screen, std::int32_t* user = nullptr);

// Zero runs: a run of n zero bytes (1 to 256) is a zero byte and n - 1.
// The encoded length, or 0 when the result would not be shorter.
std::size_t ZeroRunEncode(const std::uint8_t* data, std::size_t length, std::uint8_t* out);
// The decoded length, or -1 when the output would pass `capacity` or the
// input ends inside a run.
std::ptrdiff_t ZeroRunDecode(const std::uint8_t* data, std::size_t length, std::uint8_t* out, std::size_t capacity);

// 40 packages; pushing into a full ring overwrites the oldest, so that it
// holds at most 39.
struct PackageRing {
  static constexpr int kSize = 40;
  InputPackage packages[kSize];
  std::int32_t tail = 0, head = 0;

  void Init();
  void Push(const InputPackage& package);
  int Count() const { return (head - tail + kSize) % kSize; }
};

enum class StoreAnswer { Unset, NotYetKnown, Available, AlreadyPast };

struct UserStore {
  PackageRing ring;
  InputPackage filler;  // six empty pad records of this user
  std::uint32_t storedCount = 0;
  std::uint32_t nextTick = 0;
  std::uint32_t endTick = 0;  // 0xFFFFFFFF: real packages with no end
  std::uint8_t departing = 0;

  // Stamps the package with the stored count and keeps it.
  void PushNumbered(InputPackage package);
  const InputPackage* FindByTick(std::uint32_t tick) const;
  // The package for a tick, or null; `answer` says why. A package due but
  // gone from the ring answers not yet known.
  const InputPackage* GetPackageForTick(std::uint32_t tick, StoreAnswer& answer);

 private:
  InputPackage made_;  // the filler stamped for the tick asked
};

constexpr std::uint32_t kNoEnd = 0xFFFFFFFFu;

// What the stores ask of the game when a departed user's input ends.
class DepartureHooks {
 public:
  virtual ~DepartureHooks() = default;
  virtual void ResetUserControllers(std::int32_t /*user*/) {}
  virtual std::uint32_t MatchFlags() { return 0; }
  virtual std::int32_t FollowedUserIndex() { return 0; }
  virtual void QueuePresentationMessage(std::int32_t /*message*/, std::int32_t /*channel*/) {}
};

// The online fetcher's four stores and its tick.
struct UserStores {
  UserStore stores[kUsers];
  std::uint32_t tick = 0;  // the next tick to commit
  DepartureHooks* hooks = nullptr;

  void Init();
  void Reset();
  void ApplyDepartures(std::uint32_t tick);
};

}  // namespace OrbaInput
