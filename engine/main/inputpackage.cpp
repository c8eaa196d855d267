// Input records and packages, their wire form and the user stores.
#include "engine/main/inputpackage.h"

#include <algorithm>
#include <cstring>

#include "engine/sim/players/simfloat.h"

namespace OrbaInput {

namespace {

constexpr std::size_t kWordsBytes = 12;
constexpr std::size_t kKeyboardBytes = sizeof(KeyboardState);
constexpr std::size_t kMouseBytes = 16;  // the state and the byte after it
constexpr std::size_t kPadBytes = sizeof(PadState);

// Adding 3 and clearing the two low bits takes 413 to 416; a multiple of 4 stays as it is.
std::size_t RoundUp4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Works in whole words, so length must be a multiple of 4; both callers pass lengths that went
// through RoundUp4. XOR with the same reference twice gives the data back, so encoder and decoder
// share this.
void XorWords(std::uint8_t* data, const std::uint8_t* with, std::size_t length) {
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t a, b;
    std::memcpy(&a, data + i, 4);
    std::memcpy(&b, with + i, 4);
    a ^= b;
    std::memcpy(data + i, &a, 4);
  }
}

// Integer scaling with a guard against a zero or negative size.
std::uint16_t Scale(std::uint16_t v, std::int32_t mul, std::int32_t div) {
  // When packing, the screen size is the divisor and a zero size leaves the position unscaled;
  // when unpacking it is the multiplier and a zero size gives 0.
  if (div <= 0) return v;
  return static_cast<std::uint16_t>(std::int64_t{v} * mul / div);
}

std::int32_t StateTypeOfSlot(int slot) {
  return slot == kSlotKeyboard ? kStateKeyboard : slot == kSlotMouse ? kStateMouse : kStatePad;
}

}  // namespace

InputContainer EmptyRecord() {
  InputContainer r{};
  r.state.type = kStateEmpty;
  return r;
}

std::int32_t CameraAngleCode(float yawRadians) {
  const float pi = 3.14159265358979f;
  // Half a turn is 32768 before the shift and 512 after it, so a full turn has 1024 steps and yaw
  // 0 sits at 256. The result is not wrapped: a yaw of -pi gives -256.
  return (SIM_floatToInt(yawRadians / pi * 32768.0f) >> 6) + 256;
}

std::size_t PackInputPackage(const InputPackage& package, std::uint8_t (&out)[kPackageBytes], BackBuffer screen) {
  // The bytes that rounding adds at the end are sent, XORed and kept as reference, so they must be
  // zero and not leftovers.
  std::memset(out, 0, sizeof out);
  // Only record 0's camera and sync words travel; the unpacker copies them into every record of
  // the package.
  const InputContainer& first = package.records[0];
  std::memcpy(out + 0, &first.cameraCode, 4);
  std::memcpy(out + 4, &first.syncWord, 4);
  std::memcpy(out + 8, &first.syncTick, 4);
  std::size_t at = kWordsBytes;
  for (const InputContainer& r : package.records) {
    // The state type is not sent, and a record of any other type adds no bytes, which moves the
    // later ones forward. The unpacker goes by slot, so a package survives the trip only with a
    // keyboard in slot 0, a mouse in slot 1 and pads in the rest.
    switch (r.state.type) {
      case kStatePad:
        std::memcpy(out + at, r.state.body, kPadBytes);
        at += kPadBytes;
        break;
      case kStateKeyboard:
        std::memcpy(out + at, r.state.body, kKeyboardBytes);
        at += kKeyboardBytes;
        break;
      case kStateMouse: {
        std::uint8_t m[kMouseBytes];
        std::memcpy(m, r.state.body, kMouseBytes);
        std::uint16_t x, y;
        std::memcpy(&x, m + 0, 2);
        std::memcpy(&y, m + 2, 2);
        x = Scale(x, kMouseSpace, screen.width);
        y = Scale(y, kMouseSpace, screen.height);
        std::memcpy(m + 0, &x, 2);
        std::memcpy(m + 2, &y, 2);
        std::memcpy(out + at, m, kMouseBytes);
        at += kMouseBytes;
        break;
      }
      default: break;
    }
  }
  return RoundUp4(at);
}

void UnpackInputPackage(const std::uint8_t* packed, std::size_t length, InputContainer (&out)[kDeviceSlots],
                        std::int32_t user, BackBuffer screen) {
  // The reads below run to byte 12 + 67 + 16 + 4 x 80 = 415 whatever length says. The zeroed
  // full-size copy keeps them in bounds, and input beyond 628 bytes is cut off.
  std::uint8_t in[kPackageBytes] = {};
  std::memcpy(in, packed, std::min(length, sizeof in));
  std::int32_t camera;
  std::uint32_t syncWord, syncTick;
  std::memcpy(&camera, in + 0, 4);
  std::memcpy(&syncWord, in + 4, 4);
  std::memcpy(&syncTick, in + 8, 4);
  std::size_t at = kWordsBytes;
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    InputContainer& r = out[slot];
    // Clears the body bytes that a keyboard or mouse does not fill, so records unpacked from the
    // same bytes are equal byte for byte.
    r = InputContainer{};
    r.state.type = StateTypeOfSlot(slot);
    if (slot == kSlotKeyboard) {
      std::memcpy(r.state.body, in + at, kKeyboardBytes);
      at += kKeyboardBytes;
    } else if (slot == kSlotMouse) {
      std::memcpy(r.state.body, in + at, kMouseBytes);
      at += kMouseBytes;
      std::uint16_t x, y;
      std::memcpy(&x, r.state.body + 0, 2);
      std::memcpy(&y, r.state.body + 2, 2);
      x = Scale(x, screen.width, kMouseSpace);
      y = Scale(y, screen.height, kMouseSpace);
      std::memcpy(r.state.body + 0, &x, 2);
      std::memcpy(r.state.body + 2, &y, 2);
    } else {
      std::memcpy(r.state.body, in + at, kPadBytes);
      at += kPadBytes;
    }
    r.slot = slot;
    r.user = user;
    r.cameraCode = camera;
    r.syncWord = syncWord;
    r.syncTick = syncTick;
  }
}

std::size_t ZeroRunEncode(const std::uint8_t* data, std::size_t length, std::uint8_t* out) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < length;) {
    if (data[i] != 0) {
      // Gives up as soon as the output would reach the input's length, so at most length - 1 bytes
      // are written and a buffer of the input's size is enough.
      if (o + 1 >= length) return 0;
      out[o++] = data[i++];
      continue;
    }
    std::size_t run = 1;
    while (run < 256 && i + run < length && data[i + run] == 0) ++run;
    if (o + 2 >= length) return 0;
    out[o++] = 0;
    out[o++] = static_cast<std::uint8_t>(run - 1);
    i += run;
  }
  return o;
}

std::ptrdiff_t ZeroRunDecode(const std::uint8_t* data, std::size_t length, std::uint8_t* out, std::size_t capacity) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < length;) {
    if (data[i] != 0) {
      if (o >= capacity) return -1;
      out[o++] = data[i++];
      continue;
    }
    // A zero byte must be followed by its count; a zero at the very end has none and is refused.
    if (i + 1 >= length) return -1;
    const std::size_t run = std::size_t{data[i + 1]} + 1;
    // o never passes capacity, so the subtraction cannot wrap. On refusal, out may already hold
    // the bytes decoded before this run.
    if (run > capacity - o) return -1;
    std::memset(out + o, 0, run);
    o += run;
    i += 2;
  }
  return static_cast<std::ptrdiff_t>(o);
}

std::size_t EncodeInputMessage(const InputPackage& package, std::uint8_t (&out)[kPackageBytes], std::uint8_t flags,
                               std::uint8_t (*previous)[kPackageBytes], BackBuffer screen) {
  std::uint8_t packed[kPackageBytes];
  const std::size_t length = PackInputPackage(package, packed, screen);
  std::uint8_t body[kPackageBytes];
  std::memcpy(body, packed, length);
  std::size_t bodyLength = length;
  std::uint8_t set = 0;
  // XOR comes before the run coding because bytes unchanged since the last package turn into the
  // zeros it shortens. The bits in set record only the transforms really applied, so the receiver
  // undoes just those.
  if ((flags & kMessageXor) && previous) {
    XorWords(body, *previous, length);
    set |= kMessageXor;
  }
  if (flags & kMessageZeroRun) {
    std::uint8_t encoded[kPackageBytes];
    // A result of 0 leaves body as it was, and the message goes out with the zero-run flag clear.
    if (const std::size_t n = ZeroRunEncode(body, bodyLength, encoded)) {
      std::memcpy(body, encoded, n);
      bodyLength = n;
      set |= kMessageZeroRun;
    }
  }
  if (bodyLength + 1 > kPackageBytes) return 0;
  // User 2 with both transforms applied gives 0x32.
  out[0] = static_cast<std::uint8_t>(set | (package.records[0].user & kMessageUserMask));
  std::memcpy(out + 1, body, bodyLength);
  // The reference takes the packed bytes from before XOR and compression, and only after the size
  // check, so a refused message leaves it unchanged. A receiver of deltas ends up with the same
  // bytes, so it must decode each message once and in order.
  if (previous) std::memcpy(*previous, packed, length);
  return bodyLength + 1;
}

bool DecodeInputMessage(std::size_t length, const std::uint8_t* message, InputContainer (&records)[kDeviceSlots],
                        std::uint8_t (*previous)[kPackageBytes], BackBuffer screen, std::int32_t* user) {
  if (length == 0 || !message) return false;
  const std::uint8_t flags = message[0];
  const std::uint8_t* body = message + 1;
  const std::size_t bodyLength = length - 1;
  // Expansion goes into this local buffer, and every refusal comes before the first write to
  // previous, user or records. A new check has to keep that order.
  std::uint8_t plain[kPackageBytes] = {};
  std::size_t d;
  if (flags & kMessageZeroRun) {
    const std::ptrdiff_t n = ZeroRunDecode(body, bodyLength, plain, sizeof plain);
    if (n < 0) return false;
    d = static_cast<std::size_t>(n);
  } else {
    if (bodyLength > kPackageBytes) return false;
    std::memcpy(plain, body, bodyLength);
    d = RoundUp4(bodyLength);
  }
  // Run decoding can end at any length while XorWords needs whole words; the bytes added here are
  // still zero from the initialisation.
  d = RoundUp4(d);
  if (d > kPackageBytes) return false;
  if (flags & kMessageXor) {
    if (!previous) return false;
    XorWords(plain, *previous, d);
    std::memcpy(*previous, plain, d);
  }
  const std::int32_t from = flags & kMessageUserMask;
  if (user) *user = from;
  UnpackInputPackage(plain, d, records, from, screen);
  return true;
}

// ---- ring and stores ----------------------------------------------------------

void PackageRing::Init() {
  for (InputPackage& p : packages) p = InputPackage{};
  tail = head = 0;
}

void PackageRing::Push(const InputPackage& package) {
  packages[head] = package;
  head = (head + 1) % kSize;
  // Equal indices mean empty, so a full ring must give up its oldest package. With tail 0 and head
  // 39, the next push wraps head to 0 and moves tail to 1.
  if (head == tail) tail = (tail + 1) % kSize;
}

// Only the copy is stamped, and its flag bits stay. storedCount keeps rising when the ring drops
// old packages, so it is the next number to give and not the number held.
void UserStore::PushNumbered(InputPackage package) {
  package.SetTick(storedCount);
  ++storedCount;
  ring.Push(package);
}

// Only the low 24 bits are compared. The pointer leads into the ring, so later pushes can
// overwrite what it shows.
const InputPackage* UserStore::FindByTick(std::uint32_t tick) const {
  for (int i = ring.tail; i != ring.head; i = (i + 1) % PackageRing::kSize)
    if (ring.packages[i].Tick() == (tick & kTickMask)) return &ring.packages[i];
  return nullptr;
}

const InputPackage* UserStore::GetPackageForTick(std::uint32_t tick, StoreAnswer& answer) {
  // Tested before nextTick: with 3 packages stored, no end and nextTick 2, tick 3 answers
  // NotYetKnown although it is not the next tick either.
  if (tick < endTick && tick >= storedCount) {
    answer = StoreAnswer::NotYetKnown;
    return nullptr;
  }
  if (tick != nextTick) {
    // For a tick ahead of nextTick the answer is left untouched, so the caller must set it
    // beforehand to tell this case apart.
    if (tick < nextTick) answer = StoreAnswer::AlreadyPast;
    return nullptr;
  }
  if (tick < endTick) {
    const InputPackage* p = FindByTick(tick);
    answer = p ? StoreAnswer::Available : StoreAnswer::NotYetKnown;
    return p;
  }
  // From endTick on, the filler stands in for the user; an endTick of 0 does so for every tick.
  // The stamp goes on a copy that the next made-up package overwrites. nextTick is not advanced
  // here; that is left to the caller.
  made_ = filler;
  made_.SetTick(tick);
  made_.tickWord |= kMadeUpFlag;
  answer = StoreAnswer::Available;
  return &made_;
}

// Every store starts closed, with endTick 0, and so answers with its filler. The hooks pointer is
// left as it was.
void UserStores::Init() {
  for (int u = 0; u < kUsers; ++u) {
    UserStore& s = stores[u];
    s.ring.Init();
    s.storedCount = s.nextTick = s.endTick = 0;
    s.departing = 0;
    s.filler = InputPackage{};
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      InputContainer& r = s.filler.records[slot];
      r.state.type = kStatePad;
      r.slot = slot;
      r.user = u;
    }
  }
  tick = 0;
}

void UserStores::ApplyDepartures(std::uint32_t at) {
  for (int u = 0; u < kUsers; ++u) {
    UserStore& s = stores[u];
    // With endTick 104 the store is passed over at 103 and handled at 104. Clearing departing
    // below makes the hooks run once per departure.
    if (!s.departing || s.endTick > at) continue;
    if (hooks) hooks->ResetUserControllers(u);
    s.endTick = 0;
    s.departing = 0;
    if (hooks && (hooks->MatchFlags() & 0x10) && u == hooks->FollowedUserIndex())
      hooks->QueuePresentationMessage(64, 0);
  }
}

void UserStores::Reset() {
  // kNoEnd is the largest tick, so every pending departure is finished here, before the counters
  // it refers to are cleared.
  ApplyDepartures(kNoEnd);
  for (UserStore& s : stores) {
    s.storedCount = s.nextTick = 0;
    s.ring.tail = s.ring.head = 0;
    // Stores without an end stay open for the next run; the others answer with filler from tick 0.
    if (s.endTick != kNoEnd) s.endTick = 0;
  }
  tick = 0;
}

}  // namespace OrbaInput
