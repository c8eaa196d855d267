#pragma once
// Typed packets between the engines of one online match. A packet is a
// four-character type (first character in the most significant byte), a
// data length and up to 1191 data bytes; the manager keeps them in a fixed
// pool of 256 slots and two rings of 128: outgoing packets wait for every
// recipient connection, incoming ones for a caller asking for their type.
#include <cstddef>
#include <cstdint>

namespace SoccerNet {

class ConnectionManager;

constexpr std::uint32_t FourCC(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
         std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}

constexpr int kPacketImage = 1200;
constexpr int kPacketHeader = 8;
constexpr int kPacketMaxData = 1191;
constexpr int kPacketPoolSize = 256;
constexpr int kQueueCapacity = 128;
// The busy receive's wait for a packet.
constexpr std::uint32_t kBusyReceiveMs = 20000;

// The net layer's millisecond tick; tests put a clock of their own here.
using TickFn = std::uint32_t (*)();
void SetTickSource(TickFn tick);  // null: the system tick
std::uint32_t Tick();
// Where the layer reports its assertions and traces (stdout by default).
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A set of connection indices. The walk only looks at indices 0 to 7.
class ConnectionSet {
 public:
  void Add(int i) { bits_ |= 1u << i; }
  void Remove(int i) { bits_ &= ~(1u << i); }
  bool Has(int i) const { return (bits_ >> i) & 1u; }
  void Clear() { bits_ = 0; }
  bool Empty() const { return bits_ == 0; }
  std::uint32_t Bits() const { return bits_; }
  int First();
  int Next();

 private:
  std::uint32_t bits_ = 0;
  int cursor_ = -1;
};

// A ring of pointers that grows only at its ends.
template <typename T, int N>
class Ring {
 public:
  bool InsertElementAt(T* element, int index);
  T* GetElementAt(int index) const;
  T* RemoveElementAt(int index);
  T* RemoveFirst() { return RemoveElementAt(0); }
  void Clear();
  int Count() const { return count_; }

 private:
  T* slots_[N] = {};
  int count_ = 0, head_ = 0, tail_ = 0;
};

struct PacketSlot {
  std::uint8_t image[kPacketImage];
  ConnectionSet recipients;  // outgoing: still to serve; incoming: the source
  int size = 0;
  bool free = true;
};
using Queue = Ring<PacketSlot, kQueueCapacity>;

// Builds a packet image: the type and the data (a body over 1191 bytes is
// refused and the packet leaves empty). Returns the bytes it occupies.
int BuildPacket(std::uint8_t* image, std::uint32_t type, const void* data, int length);

class PacketManager {
 public:
  // poolSize: the packet slots (at most the full pool).
  explicit PacketManager(ConnectionManager& connections, int poolSize = kPacketPoolSize);
  ~PacketManager();
  PacketManager(const PacketManager&) = delete;
  PacketManager& operator=(const PacketManager&) = delete;

  // Destination -1: every connection connected now.
  bool Send(std::uint32_t type, const void* data, int length, int destination);
  void Flush();
  void Pump();
  bool Update();
  // Bytes copied; 0 when nothing suitable is queued. Source -1: any; a size
  // of 0 or less sets no limit.
  // `from` (may be null) receives the packet's source connection.
  int Receive(std::uint32_t type, void* buffer, int size, int source, int* from = nullptr);
  bool HasPacket(std::uint32_t type) const;
  int BusyReceiveData(std::uint32_t type, void* buffer, int size, int source);
  bool Clear();
  bool IsNearlyFull() const;
  int GetOutgoingCount() const { return outgoing_.Count(); }
  int GetIncomingCount() const { return incoming_.Count(); }

 private:
  PacketSlot* TakeFreeSlot();

  int poolSize_ = kPacketPoolSize;
  PacketSlot* pool_;
  Queue outgoing_;
  Queue incoming_;
  ConnectionManager& connections_;
};

}  // namespace SoccerNet
