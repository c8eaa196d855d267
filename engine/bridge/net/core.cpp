// The match networking core.
#include "engine/bridge/net/core.h"

#include <cstdio>
#include <cstring>

#include "engine/bridge/net/connfactory.h"
#include "engine/bridge/net/peerconnector.h"
#include "engine/bridge/netlib/netsock.h"

namespace SoccerNet {

// ---- machines ---------------------------------------------------------------

bool SetMachineName(Machine& m, const char* name) {
  // A null name is stored as an empty one, so the length test and the copy below never see a null
  // pointer.
  if (!name) name = "";
  if (std::strlen(name) > 30) Trace("The machine name is too long!\n");
  // Clearing all 32 bytes first matters because strncpy adds no terminator when it stops at its
  // limit. At most bytes 0 to 29 are written, so bytes 30 and 31 stay zero and the name always
  // ends inside the field.
  std::memset(m.name, 0, sizeof m.name);
  std::strncpy(m.name, name, 30);
  return true;
}

MachineList::MachineList(int capacity) : capacity_(capacity) {
  if (capacity < 0) {
    Trace("Cannot have negative machines!\n");
    capacity_ = 0;
  }
  // others_ has room for kMaxMachines entries and Add checks only capacity_, so this cap is what
  // keeps Add inside the array.
  if (capacity_ > kMaxMachines) capacity_ = kMaxMachines;
}

void MachineList::SetLocal(std::uint32_t id, const char* name, std::uint32_t address) {
  local_.id = id;
  local_.address = address;
  SetMachineName(local_, name);
}

// Ids and names are not checked for duplicates; the lookups return the first match. A full list
// answers false and stays as it was.
bool MachineList::Add(std::uint32_t id, const char* name, std::uint32_t address) {
  if (count_ >= capacity_) return false;
  Machine& m = others_[count_++];
  m.id = id;
  m.address = address;
  SetMachineName(m, name);
  return true;
}

// Only the other machines are searched; the local one cannot be removed here. Later entries move
// down one place, so the order of adding is kept: removing B from A, B, C leaves A, C and an
// emptied third slot. Pointers got earlier from FindById or FindByName may then show a different
// machine.
bool MachineList::RemoveById(std::uint32_t id) {
  for (int i = 0; i < count_; ++i) {
    if ((others_[i].id & 0xFF) != (id & 0xFF)) continue;
    for (int j = i; j + 1 < count_; ++j) others_[j] = others_[j + 1];
    others_[--count_] = Machine{};
    return true;
  }
  return false;
}

bool MachineList::RemoveByName(const char* name) {
  const Machine* m = FindByName(name);
  // The id is passed by value, so moving the entries inside RemoveById does not disturb it.
  // Removal goes by the low id byte, not by the name: the local machine's name gives false unless
  // another entry shares that byte.
  return m && RemoveById(m->id);
}

// The local machine is tried first and wins if another entry has the same low byte.
const Machine* MachineList::FindById(std::uint32_t id) const {
  if ((local_.id & 0xFF) == (id & 0xFF)) return &local_;
  for (int i = 0; i < count_; ++i)
    if ((others_[i].id & 0xFF) == (id & 0xFF)) return &others_[i];
  return nullptr;
}

const Machine* MachineList::FindByName(const char* name) const {
  if (!name) return nullptr;
  if (std::strcmp(local_.name, name) == 0) return &local_;
  for (int i = 0; i < count_; ++i)
    if (std::strcmp(others_[i].name, name) == 0) return &others_[i];
  return nullptr;
}

void MachineList::Clear() {
  local_ = Machine{};
  for (auto& m : others_) m = Machine{};
  count_ = 0;
}

// ---- core -------------------------------------------------------------------

Core::Core(int kind) : connections_(kCoreConnections, kind), packets_(connections_), machines_(kMaxMachines) {
  // The peer connector and the connection factory work on this core's
  // connections and machines.
  PeerConnectorSetConnections(&connections_);
  // Both registrations hold plain pointers into this object, and a core built later replaces them
  // with its own. The destructor has to take them back.
  FactorySetCoreParts(&connections_, &machines_);
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  NetSockRunIdle();
}

Core::~Core() {
  packets_.Clear();
  // Cleared only if it still points here; a newer core's registration must survive the end of an
  // older one.
  if (PeerConnectorConnections() == &connections_) PeerConnectorSetConnections(nullptr);
  FactoryForgetCoreParts(&connections_);
}

// The checkpoint number starts again from 0, so the peers have to reset as well. Otherwise this
// side's next checkpoint is 1 while a peer may send 4, and Checkpoint drops that peer.
void Core::Reset() {
  connections_.DisconnectAll();
  packets_.Clear();
  machines_.Clear();
  checkpoint_ = 0;
  suspended_ = false;
}

void Core::Disconnect(int index) { connections_.Disconnect(index, false); }

void Core::Update() {
  if (!IsActive()) return;
  packets_.Update();
  connections_.UpdateAll();
}

void Core::ClearLossHistory() {
  if (IsActive()) connections_.ClearLossHistoryAll();
}

void Core::SuspendTimeouts() {
  connections_.SuspendTimeoutsAll();
  suspended_ = true;
}

void Core::ResumeTimeouts() {
  connections_.ResumeTimeoutsAll();
  suspended_ = false;
}

// Services 1 and 3 count as peer services and 2 as the client one, so a given service never
// satisfies both queries.
bool Core::HasPeerService() {
  const int s = connections_.GetService();
  return IsActive() && (s == 1 || s == 3);
}

bool Core::HasClientService() { return IsActive() && connections_.GetService() == 2; }

std::uint32_t Core::GetLocalAddress() {
  // Address 0 means not known yet. The result is stored, loopback included, so the probe runs once
  // until Clear or SetLocal puts a 0 back.
  if (machines_.Local().address == 0) {
    const std::uint32_t address = ProbeLocalAddress();
    machines_.Local().address = address ? address : kLoopbackAddress;
    Trace("Local IP Address: %08x \n", machines_.Local().address);
  }
  return machines_.Local().address;
}

const char* Core::GetMachineName(std::uint32_t id) {
  const Machine* m = machines_.FindById(id);
  return m ? m->name : "";
}

std::uint32_t Core::GetMachineAddress(std::uint32_t id) {
  const Machine* m = machines_.FindById(id);
  return m ? m->address : 0;
}

void Core::SetDisconnectionManager(DiscoTester*) {
  Trace("Disconnection manager has been removed for MPPS implementation\n");
}
void Core::RemoveDisconnectionManager(DiscoTester*) {
  Trace("Disconnection manager has been removed for MPPS implementation\n");
}

bool Core::Send(std::uint32_t type, const void* data, int length, int destination) {
  // The top byte of the type is tested before anything is queued. Handshake and Checkpoint send
  // through packets_ directly and do not pass this test.
  if ((type >> 24) == '~') {
    Trace("Cannot send packets starting with a '~'!\n");
    return false;
  }
  return packets_.Send(type, data, length, destination);
}

int Core::Receive(std::uint32_t type, void* buffer, int size, int source) {
  return ReceiveFrom(type, buffer, size, source, nullptr);
}

int Core::ReceiveFrom(std::uint32_t type, void* buffer, int size, int source, int* from) {
  return IsActive() ? packets_.Receive(type, buffer, size, source, from) : 0;
}

int Core::BusyReceive(std::uint32_t type, void* buffer, int size, int source) {
  // With no connected peer there is nobody to wait for, so the call returns 0 at once instead of
  // entering the packet manager's wait.
  if (!IsActive() || connections_.ConnectedSet().Empty()) return 0;
  return packets_.BusyReceiveData(type, buffer, size, source);
}

// Blocks until each peer connected at the start has sent its init packet or is gone. The received
// value only serves as a sign of life: it is neither compared nor handed to the caller.
void Core::Handshake(std::uint32_t value) {
  if (!IsActive()) return;
  ConnectionSet pending = connections_.ConnectedSet();
  if (pending.Empty()) return;
  for (int i = 0; i < connections_.GetConnectionCount(); ++i)
    if (pending.Has(i)) packets_.Send(kTypeInit, &value, 4, i);
  // The connections' own time-outs are suspended during set-up, so the
  // wait has a bound of its own: a silent peer is dropped at the deadline.
  const std::uint32_t deadline = Tick() + kHandshakeMs;
  for (;;) {
    Update();
    for (int i = 0; i < connections_.GetConnectionCount(); ++i) {
      if (!pending.Has(i)) continue;
      if (connections_.IsConnected(i)) {
        std::uint32_t theirs = 0;
        if (packets_.Receive(kTypeInit, &theirs, 4, i) > 0) pending.Remove(i);
      } else {
        Trace("Removing the Disconnected Guy : %d \n", i);
        pending.Remove(i);
      }
    }
    // Having heard from everyone is not enough: this side's own init packets must also have left
    // the queue, or a peer could still be waiting for one when the caller stops updating.
    if (pending.Empty() && packets_.GetOutgoingCount() == 0) return;
    const std::uint32_t now = Tick();
    // If only the outgoing queue is still busy at the deadline, pending is empty and nobody is
    // dropped.
    if (deadline < now) {
      for (int i = 0; i < connections_.GetConnectionCount(); ++i) {
        if (!pending.Has(i)) continue;
        Trace("Handshake timed out waiting for : %d \n", i);
        connections_.Disconnect(i, true);
      }
      return;
    }
  }
}

// Works like Handshake, but the packets carry a number that has to match. The peer's value in
// got[1] is not examined. A timeout of 0 still gives at least one full pass.
void Core::Checkpoint(std::uint32_t timeoutMs, std::uint32_t value) {
  if (!IsActive()) return;
  const std::uint32_t deadline = Tick() + timeoutMs;
  // Counted before the test for peers, so a call with nobody connected also uses up a number. The
  // count follows the calls made while active, not the checkpoints that succeeded.
  ++checkpoint_;
  ConnectionSet pending = connections_.ConnectedSet();
  if (pending.Empty()) return;
  const std::uint32_t packet[2] = {checkpoint_, value};
  for (int i = 0; i < connections_.GetConnectionCount(); ++i)
    if (pending.Has(i)) packets_.Send(kTypeCheckpoint, packet, 8, i);
  for (;;) {
    Update();
    for (int i = 0; i < connections_.GetConnectionCount(); ++i) {
      if (!pending.Has(i)) continue;
      if (!connections_.IsConnected(i)) {
        Trace("Removing the Disconnected Guy : %d \n", i);
        pending.Remove(i);
        continue;
      }
      std::uint32_t got[2] = {};
      if (packets_.Receive(kTypeCheckpoint, got, 8, i) <= 0) continue;
      Trace("Received checkpoint %d from %d\n", int(got[0]), i);
      // Both sides must be at the same call: if this machine is at 3 and the peer sends 2, they
      // have run a different number of checkpoints and the peer is dropped.
      if (got[0] == checkpoint_) {
        pending.Remove(i);
      } else {
        // Left pending: the next pass finds it disconnected.
        Trace("Checkpoints don't match!\n");
        connections_.Disconnect(i, true);
        // Leaves only the loop over the connections. The remaining ones are looked at in the next
        // pass, after another Update.
        break;
      }
    }
    const std::uint32_t now = Tick();
    // Tested before the normal exit, so a pass that ends past the deadline logs a time-out even
    // when all peers have answered; pending is then empty and no one is disconnected.
    if (deadline < now) {
      for (int i = 0; i < connections_.GetConnectionCount(); ++i)
        if (pending.Has(i)) Trace("Did not receive Checkpoint from : %d \n", i);
      Trace("Checkpoint timed out! %d < %d \n", int(deadline), int(now));
      for (int i = 0; i < connections_.GetConnectionCount(); ++i)
        if (pending.Has(i)) connections_.Disconnect(i, true);
      return;
    }
    if (pending.Empty() && packets_.GetOutgoingCount() == 0) return;
  }
}

bool Core::Login(const char*) {
  // The login record goes idle -> logged in at once; nothing can refuse it.
  return true;
}

const char* Core::AddressToText(std::uint32_t address) { return NetInetText(address); }

std::uint32_t Core::TextToAddress(const char* text) { return NetInetParse(text); }

bool Core::IsLagging() {
  if (!IsActive()) return false;
  const Statistics& s = GetStatistics();
  if (s.w[0] == 0) return false;
  const std::uint32_t limit = Tick() - kLaggingMs;
  // Silence in either direction is enough. At tick 10000 the limit is 8500: a last receive at 8400
  // counts as lagging, one at 8500 does not.
  return s.w[kStatLastSend] < limit || s.w[kStatLastReceive] < limit;
}

bool Core::Instance(Interface** out) {
  // Built on the first call and kept until the process ends, so callers must not delete it. Its
  // constructor registers its connections like any other core's, and a core made later takes that
  // registration over.
  static Core core;
  *out = &core;
  return true;
}

}  // namespace SoccerNet
