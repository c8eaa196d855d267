#pragma once
// What the input exchange asks of the match networking session: messages of
// a 32-bit kind to one peer or to all, received by kind from one peer or
// any, the local user index and whether outgoing traffic must pause. The
// session installs itself; until then a stand-in with no connection answers.
#include <cstddef>
#include <cstdint>

namespace SoccerNet {

constexpr std::int32_t kAllPeers = -1;
constexpr std::int32_t kAnyPeer = -1;

class Session {
 public:
  virtual ~Session() = default;
  // The local user index 0 to 3.
  virtual std::int32_t GetLocalIndex() { return 0; }
  // `to` is a session peer id or kAllPeers; kinds whose top byte is 0x7E
  // are refused.
  virtual bool Send(std::uint32_t /*kind*/, const void* /*data*/, std::size_t /*length*/, std::int32_t /*to*/) {
    return false;
  }
  // The length of the next pending message of that kind from that peer
  // (kAnyPeer: any), taken into `buffer` (at most `capacity` bytes); 0 when
  // none or not connected. `from` (may be null) receives the sender.
  virtual std::size_t Receive(std::uint32_t /*kind*/, void* /*buffer*/, std::size_t /*capacity*/, std::int32_t /*peer*/,
                              std::int32_t* /*from*/ = nullptr) {
    return 0;
  }
  virtual bool IsCongested() { return false; }
  // The services the network core has open: a peer service (peer-to-peer
  // play) or a client service (a client of another machine's host). The
  // front end's routing spreads its slot codes and marks user 0's side
  // codes by them.
  virtual bool HasPeerService() { return false; }
  virtual bool HasClientService() { return false; }
  // Whether this machine hosts the session, and its name as the session
  // shows it to the others.
  virtual bool IsHost() { return false; }
  virtual const char* MachineName() { return ""; }
  virtual void SetMachineName(const char* /*name*/) {}

  // The session the engine uses; null restores the stand-in.
  static Session& Current();
  static void Install(Session* core);
  // Whether a session installed itself (the stand-in is no network core).
  static bool Installed();
};

}  // namespace SoccerNet
