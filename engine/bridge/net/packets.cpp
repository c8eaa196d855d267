// Typed packets on the fixed pool, and the two rings.
#include "engine/bridge/net/packets.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/netlib/netsock.h"

namespace SoccerNet {

// One clock for the match networking and the network library beneath it.
void SetTickSource(TickFn tick) { NetSockSetTickSource(tick); }
std::uint32_t Tick() { return NetSockTick(); }

void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  // Flushed at once, so a line is out even if the process dies right after it.
  std::fflush(stdout);
}

// The cursor is part of the set itself, so a second walk over the same set, or a lone First,
// restarts one already under way.
int ConnectionSet::First() {
  cursor_ = -1;
  return Next();
}

int ConnectionSet::Next() {
  for (int i = cursor_ + 1; i < 8; ++i)
    if (Has(i)) return cursor_ = i;
  // Parked past the last index, so further calls keep returning -1 until First rewinds.
  cursor_ = 8;
  return -1;
}

// The ring stores pointers and owns none of them. count_ tells full from empty, because head_
// equals tail_ in both states. Only the two ends accept an insertion.
template <typename T, int N>
bool Ring<T, N>::InsertElementAt(T* element, int index) {
  if (index < 0 || index > count_) {
    Trace("Queue::InsertElementAt() - Invalid index!\n");
    return false;
  }
  if (count_ >= N) {
    Trace("Queue::InsertElementAt() - The queue is full!\n");
    return false;
  }
  // Appending to an empty ring also arrives here, since index and count are both 0. head_ steps
  // back and tail_ stays, which leaves the element between them as usual.
  if (index == 0) {
    // Adding N - 1 steps back by one without a negative operand: from slot 0 it reaches slot N -
    // 1.
    head_ = (head_ + N - 1) % N;
    slots_[head_] = element;
  } else if (index == count_) {
    slots_[tail_] = element;
    tail_ = (tail_ + 1) % N;
  } else {
    Trace("Random insertion not supported yet!\n");
    return false;
  }
  ++count_;
  return true;
}

// A peek: index 0 is the oldest element, and nothing is removed.
template <typename T, int N>
T* Ring<T, N>::GetElementAt(int index) const {
  if (index < 0 || index >= count_) {
    Trace("Queue::GetElementAt() - Invalid index!\n");
    return nullptr;
  }
  return slots_[(head_ + index) % N];
}

template <typename T, int N>
T* Ring<T, N>::RemoveElementAt(int index) {
  if (index < 0 || index >= count_) {
    Trace("Queue::RemoveElementAt() - Invalid index!\n");
    Trace("Queue::GetElementAt() - Invalid index!\n");
    return nullptr;
  }
  T* element = slots_[(head_ + index) % N];
  if (!element) return nullptr;
  if (index == 0) {
    slots_[head_] = nullptr;
    head_ = (head_ + 1) % N;
  } else {
    // Closes the gap and keeps the order: taking index 1 out of A B C D moves C and D down one
    // place, and tail_ steps back over the slot D left.
    for (int i = index; i < count_ - 1; ++i) slots_[(head_ + i) % N] = slots_[(head_ + i + 1) % N];
    tail_ = (tail_ + N - 1) % N;
    slots_[tail_] = nullptr;
  }
  --count_;
  return element;
}

// Forgets the pointers only; what they point at is left to the owner.
template <typename T, int N>
void Ring<T, N>::Clear() {
  for (auto& s : slots_) s = nullptr;
  count_ = head_ = tail_ = 0;
}

template class Ring<PacketSlot, kQueueCapacity>;
// The test connection's buffer rings are made here as well: elsewhere the
// members' definitions are out of sight (whatever files a unity build
// happens to put together).
template class Ring<TestConnection::Buffer, TestConnection::kBuffers>;

// The image holds the type at byte 0, the data length at byte 4 and the data after the header. The
// result is the number of bytes in use, so 5 bytes of data return 5 + kPacketHeader.
int BuildPacket(std::uint8_t* image, std::uint32_t type, const void* data, int length) {
  std::uint32_t n = 0;
  std::memcpy(image, &type, 4);
  // Oversized data is not cut to fit: the length stays 0 and the image is a bare header.
  if (length > kPacketMaxData) {
    Trace("Too much data being put into the packet!\n");
  } else if (length > 0 && data) {
    std::memcpy(image + kPacketHeader, data, std::size_t(length));
    n = std::uint32_t(length);
  }
  std::memcpy(image + 4, &n, 4);
  return int(n) + kPacketHeader;
}

namespace {
std::uint32_t TypeOf(const PacketSlot& s) {
  std::uint32_t t;
  std::memcpy(&t, s.image, 4);
  return t;
}
int LengthOf(const PacketSlot& s) {
  std::uint32_t n;
  std::memcpy(&n, s.image + 4, 4);
  return int(n);
}
}  // namespace

// A pool size out of range becomes the full size. The pool is allocated from the corrected member,
// so poolSize_ has to be declared before pool_.
PacketManager::PacketManager(ConnectionManager& connections, int poolSize)
    : poolSize_(poolSize < 1 || poolSize > kPacketPoolSize ? kPacketPoolSize : poolSize),
      pool_(new PacketSlot[std::size_t(poolSize_)]),
      connections_(connections) {}

PacketManager::~PacketManager() {
  Clear();
  delete[] pool_;
}

// The slot is only found here, not claimed. Callers clear its free flag after the ring has
// accepted it, so a refused insertion needs no undoing.
PacketSlot* PacketManager::TakeFreeSlot() {
  for (int i = 0; i < poolSize_; ++i)
    if (pool_[i].free) return &pool_[i];
  return nullptr;
}

// Queues the packet and sends nothing; true means queued, and Flush does the sending.
bool PacketManager::Send(std::uint32_t type, const void* data, int length, int destination) {
  std::uint8_t image[kPacketImage];
  BuildPacket(image, type, data, length);
  PacketSlot* slot = TakeFreeSlot();
  if (!slot) return false;
  std::memcpy(slot->image, image, kPacketImage);
  if (!outgoing_.InsertElementAt(slot, outgoing_.Count())) return false;
  slot->free = false;
  slot->size = LengthOf(*slot) + kPacketHeader;
  slot->recipients.Clear();
  // -1 addresses the connections that are up at this moment. One that connects later, before the
  // flush, does not get the packet.
  if (destination == -1)
    slot->recipients = connections_.ConnectedSet();
  else
    slot->recipients.Add(destination);
  return true;
}

// Sends strictly in queue order. A failed send stops everything with the packet still at the head,
// and recipients already served have been struck off, so the next call resumes without sending to
// them twice.
void PacketManager::Flush() {
  while (outgoing_.Count() > 0) {
    PacketSlot* p = outgoing_.GetElementAt(0);
    if (!p) {
      Trace("Queue should not return a null packet on a peek if it is not empty\n");
      return;
    }
    for (int i = 0; i < connections_.GetConnectionCount(); ++i) {
      if (!p->recipients.Has(i)) continue;
      // A recipient that has disconnected counts as served; otherwise its packet would hold up the
      // queue.
      if (connections_.IsConnected(i) && connections_.SendTo(i, p->image, p->size) != 0) {
        Trace("PacketManager: Error sending packet %s! \n", "");
        return;
      }
      p->recipients.Remove(i);
    }
    if (!p->recipients.Empty()) return;  // a recipient beyond the connections is never served
    outgoing_.RemoveFirst();
    p->free = true;
  }
}

void PacketManager::Pump() {
  std::uint8_t buffer[kPacketImage];
  for (int i = 0; i < connections_.GetConnectionCount(); ++i) {
    for (int n; (n = connections_.ReceiveFrom(i, buffer, kPacketImage)) > 0;) {
      // A length field the bytes that came do not hold is a packet no peer
      // of ours sends: it never reaches a caller.
      std::uint32_t length = ~0u;
      // Fewer bytes than a header leave the length at its maximum, so the first test below rejects
      // the packet before n - kPacketHeader can go negative and turn into a huge unsigned value.
      if (n >= kPacketHeader) std::memcpy(&length, buffer + 4, 4);
      if (length > std::uint32_t(kPacketMaxData) || length > std::uint32_t(n - kPacketHeader)) {
        Trace("Dropped a received packet whose length %u does not fit its %d bytes\n", length, n);
        continue;
      }
      PacketSlot* slot = TakeFreeSlot();
      if (!slot || !incoming_.InsertElementAt(slot, incoming_.Count())) {
        Trace("Could not add received packet to the queue!\n");
        return;
      }
      std::memcpy(slot->image, buffer, kPacketImage);
      slot->free = false;
      slot->recipients.Clear();
      // In the incoming ring the set has a different use: its single member is the connection the
      // packet came from, which Receive reads back with First.
      slot->recipients.Add(i);
    }
  }
}

bool PacketManager::Update() {
  Flush();
  Pump();
  return true;
}

// Takes the oldest packet of the type, from any connection when source is -1, and leaves the
// others in their order. Returns the bytes copied, or 0 if it delivered nothing. A size of 0 or
// less turns the size check off.
int PacketManager::Receive(std::uint32_t type, void* buffer, int size, int source, int* from) {
  for (int i = 0; i < incoming_.Count(); ++i) {
    PacketSlot* p = incoming_.GetElementAt(i);
    if (!p || TypeOf(*p) != type) continue;
    if (source != -1 && p->recipients.First() != source) continue;
    const int length = LengthOf(*p);
    // The packet stays queued, so a later call with a larger buffer can still fetch it.
    if (size > 0 && length > size) {
      Trace("The buffer is too small!\n");
      return 0;
    }
    if (length == 0) return 0;
    std::memcpy(buffer, p->image + kPacketHeader, std::size_t(length));
    if (from) *from = p->recipients.First();
    incoming_.RemoveElementAt(i);
    p->free = true;
    return length;
  }
  return 0;
}

bool PacketManager::HasPacket(std::uint32_t type) const {
  for (int i = 0; i < incoming_.Count(); ++i) {
    const PacketSlot* p = incoming_.GetElementAt(i);
    if (p && TypeOf(*p) == type) return true;
  }
  return false;
}

// Blocks the calling thread and spins without sleeping. It drives the connections and both queues
// itself, so packets can arrive while the caller waits.
int PacketManager::BusyReceiveData(std::uint32_t type, void* buffer, int size, int source) {
  const std::uint32_t deadline = Tick() + kBusyReceiveMs;
  for (;;) {
    int got = Receive(type, buffer, size, source);
    if (got == 0) {
      connections_.UpdateAll();
      Flush();
      Pump();
    }
    if (got) return got;
    const std::uint32_t now = Tick();
    if (deadline < now) {
      Trace("BusyReceiveData timed out! %d < %d \n", int(deadline), int(now));
      // One last look, for a packet the pump just above may have brought in.
      return Receive(type, buffer, size, source);
    }
  }
}

// Unsent and unread packets are both discarded, and each pool slot becomes free again.
bool PacketManager::Clear() {
  while (outgoing_.Count() > 0)
    if (PacketSlot* p = outgoing_.RemoveFirst()) p->free = true;
  while (incoming_.Count() > 0)
    if (PacketSlot* p = incoming_.RemoveFirst()) p->free = true;
  for (int i = 0; i < poolSize_; ++i) pool_[i].free = true;
  outgoing_.Clear();
  incoming_.Clear();
  return true;
}

bool PacketManager::IsNearlyFull() const {
  // Each ring is measured on its own, not their sum: with a pool of 100 the limit is 40, and the
  // 41st packet in either ring makes this true.
  const int limit = poolSize_ / 2 - 10;
  return outgoing_.Count() > limit || incoming_.Count() > limit;
}

}  // namespace SoccerNet
