/*
 * Carries messages between endpoints within one process, so session code can run without a real
 * network. A core's Send goes through the net, which copies the bytes into the inbox of each
 * addressed member, where they wait until that member's Receive asks for their kind. The net keeps
 * plain pointers to its cores and each core a reference to the net, so both must stay alive while
 * they are used. Constructing a core does not register it: Join must come before it can be reached
 * by Send.
 */
#pragma once
// Tests: an in-memory match network of several session endpoints, with one
// queue of pending messages per endpoint that Receive takes from by kind
// and sender; sends can be refused and traffic marked congested.
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "engine/main/soccernet.h"

class MemoryNet;

class MemoryCore : public SoccerNet::Session {
 public:
  MemoryCore(MemoryNet& net, std::int32_t id, std::int32_t localIndex) : net_(net), id_(id), local_(localIndex) {}
  std::int32_t GetLocalIndex() override { return local_; }
  bool Send(std::uint32_t kind, const void* data, std::size_t length, std::int32_t to) override;
  std::size_t Receive(std::uint32_t kind, void* buffer, std::size_t capacity, std::int32_t peer,
                      std::int32_t* from) override;
  bool IsCongested() override { return congested; }

  std::int32_t Id() const { return id_; }
  bool congested = false;
  bool refuseSends = false;
  std::map<std::uint32_t, int> sent;  // messages sent, by kind

 private:
  MemoryNet& net_;
  std::int32_t id_;
  std::int32_t local_;
};

class MemoryNet {
 public:
  struct Message {
    std::uint32_t kind;
    std::int32_t from;
    std::vector<std::uint8_t> bytes;
  };
  void Join(MemoryCore* core) { members_[core->Id()] = core; }
  void Leave(std::int32_t id) {
    members_.erase(id);
    inbox_.erase(id);
  }
  // Queues for an id whether or not it has joined. The bytes are copied, so the caller may reuse
  // its buffer at once; null data gives an empty message whatever the length.
  void Deliver(std::int32_t from, std::int32_t to, std::uint32_t kind, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    inbox_[to].push_back(Message{kind, from, p ? std::vector<std::uint8_t>(p, p + length) : std::vector<std::uint8_t>()});
  }
  // True means accepted, not delivered: an id that no member holds still gives true. The sender is
  // skipped even when it addresses itself.
  bool Send(std::int32_t from, std::uint32_t kind, const void* data, std::size_t length, std::int32_t to) {
    if ((kind >> 24) == 0x7E) return false;
    for (auto& [id, core] : members_)
      if (id != from && (to == SoccerNet::kAllPeers || to == id)) Deliver(from, id, kind, data, length);
    return true;
  }
  std::size_t Receive(std::int32_t at, std::uint32_t kind, void* buffer, std::size_t capacity, std::int32_t peer,
                      std::int32_t* from) {
    auto& q = inbox_[at];
    for (auto it = q.begin(); it != q.end(); ++it) {
      if (it->kind != kind || (peer != SoccerNet::kAnyPeer && it->from != peer)) continue;
      // The full size is returned even if the buffer is smaller: 10 bytes into a capacity of 4
      // copies 4, returns 10 and drops the rest with the message. An empty message returns 0, as
      // no match does, but still sets the sender.
      const std::size_t n = it->bytes.size();
      if (n > 0) std::memcpy(buffer, it->bytes.data(), n < capacity ? n : capacity);
      if (from) *from = it->from;
      q.erase(it);
      return n;
    }
    return 0;
  }
  std::size_t Pending(std::int32_t at, std::uint32_t kind) {
    std::size_t n = 0;
    for (const Message& m : inbox_[at]) n += m.kind == kind;
    return n;
  }

 private:
  std::map<std::int32_t, MemoryCore*> members_;
  std::map<std::int32_t, std::deque<Message>> inbox_;
};

inline bool MemoryCore::Send(std::uint32_t kind, const void* data, std::size_t length, std::int32_t to) {
  if (refuseSends) return false;
  if (!net_.Send(id_, kind, data, length, to)) return false;
  // Counts accepted calls, not recipients: a broadcast to three peers adds one.
  ++sent[kind];
  return true;
}

inline std::size_t MemoryCore::Receive(std::uint32_t kind, void* buffer, std::size_t capacity, std::int32_t peer,
                                       std::int32_t* from) {
  return net_.Receive(id_, kind, buffer, capacity, peer, from);
}
