/*
 * Keeps one match's links, packets and list of machines together and lets match code use them
 * through an abstract interface. Core owns a ConnectionManager, a PacketManager working on those
 * same connections and a MachineList, and mostly forwards calls to them. Connections() and
 * Machines() give out the live parts, which the connection factory uses to open links and enter
 * the machines. Traffic moves in Update, so the owner keeps calling it; Handshake and Checkpoint
 * call it themselves while they block. Checkpoint numbers are compared between machines, so all of
 * them must make the same sequence of Checkpoint calls.
 */
#pragma once
// The one object through which the engine's match code talks to its peers:
// the connection manager (five connections), the packet manager on it and
// the list of machines in the match, behind the abstract interface. Its
// start handshake and numbered checkpoints make every machine wait for the
// others and drop the ones that do not answer.
#include <cstdint>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/net/packets.h"

namespace SoccerNet {

class DiscoTester;

// Five links and the local machine make a match of six.
constexpr int kCoreConnections = 5;
constexpr int kMaxMachines = 6;
constexpr int kPacketWidth = 512;
// Used for sending and receiving alike. IsLagging only reports; it disconnects nobody.
constexpr std::uint32_t kLaggingMs = 1500;
// The start handshake's bound (the checkpoints' usual limit).
constexpr std::uint32_t kHandshakeMs = 60000;
// 127.0.0.1 in host order: the local address when no interface routes out.
constexpr std::uint32_t kLoopbackAddress = 0x7F000001u;
// Handshake and Checkpoint take packets of these two types off the queue themselves, so match code
// using either type would mix its packets with theirs.
constexpr std::uint32_t kTypeInit = FourCC("init");
constexpr std::uint32_t kTypeCheckpoint = FourCC("chpt");

// A default Machine is an empty slot: address 0 stands for unknown and the name is an empty
// string.
struct Machine {
  std::uint32_t id = 0;       // the low byte counts
  std::uint32_t address = 0;  // host order
  char name[32] = {};
};
// 4 + 4 + 32 bytes, with no padding.
static_assert(sizeof(Machine) == 40);

// The local machine has its own slot and the others fill others_[0] to others_[count_ - 1] without
// gaps. Ids are compared by their low byte, so 0x105 and 0x05 mean the same machine here.
class MachineList {
 public:
  explicit MachineList(int capacity);
  void SetLocal(std::uint32_t id, const char* name, std::uint32_t address);
  bool Add(std::uint32_t id, const char* name, std::uint32_t address);
  bool RemoveById(std::uint32_t id);
  bool RemoveByName(const char* name);
  // Null when nothing matches. The pointer leads into the list itself, so it should not be kept
  // across a removal or Clear.
  const Machine* FindById(std::uint32_t id) const;
  const Machine* FindByName(const char* name) const;
  void Clear();
  // Writable on purpose: Core fills in the address and the name through it without touching the
  // id.
  Machine& Local() { return local_; }
  const Machine& Local() const { return local_; }
  // Leaves out the local machine; Core::GetMachineCount adds it.
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }

 private:
  Machine local_;
  Machine others_[kMaxMachines];
  // Between 0 and kMaxMachines once constructed.
  int capacity_;
  int count_ = 0;
};

// Copies a machine name (at most 30 characters).
bool SetMachineName(Machine& m, const char* name);

// Callers need only this type. The virtual destructor lets a core they own be deleted through it,
// which must not be done to the one from Core::Instance.
class Interface {
 public:
  virtual void Reset() = 0;
  virtual void Disconnect(int index) = 0;
  virtual void Update() = 0;
  virtual void ClearLossHistory() = 0;
  virtual void SuspendTimeouts() = 0;
  virtual void ResumeTimeouts() = 0;
  virtual bool IsActive() = 0;
  virtual bool HasPeerService() = 0;
  virtual bool HasClientService() = 0;
  virtual bool IsHostRole() = 0;
  virtual std::uint32_t GetLocalAddress() = 0;
  virtual std::uint32_t GetLocalMachineId() = 0;
  virtual std::int32_t ReservedQuery() = 0;
  virtual void SetLocalName(const char* name) = 0;
  virtual const char* GetLocalName() = 0;
  virtual const char* GetMachineName(std::uint32_t id) = 0;
  virtual std::uint32_t GetMachineAddress(std::uint32_t id) = 0;
  virtual int GetMachineCount() = 0;
  virtual bool HasMachine(std::uint32_t id) = 0;
  virtual void SetDisconnectionManager(DiscoTester* tester) = 0;
  virtual void RemoveDisconnectionManager(DiscoTester* tester) = 0;
  virtual bool QueryA() = 0;
  virtual bool QueryB() = 0;
  virtual void Nothing() = 0;
  virtual bool Send(std::uint32_t type, const void* data, int length, int destination) = 0;
  virtual void Handshake(std::uint32_t value) = 0;
  virtual int Receive(std::uint32_t type, void* buffer, int size, int source) = 0;
  virtual int BusyReceive(std::uint32_t type, void* buffer, int size, int source) = 0;
  virtual bool HasPacket(std::uint32_t type) = 0;
  virtual bool IsCongested() = 0;
  virtual const Statistics& GetStatistics() = 0;
  virtual void Checkpoint(std::uint32_t timeoutMs, std::uint32_t value) = 0;
  virtual bool Login(const char* user) = 0;
  virtual const char* AddressToText(std::uint32_t address) = 0;
  virtual std::uint32_t TextToAddress(const char* text) = 0;
  virtual void SetEventHandler(int kind, EventHandler handler) = 0;
  virtual bool IsLagging() = 0;
  virtual int GetOutgoingCount() = 0;
  virtual ~Interface() = default;
};

// The constructor gives the addresses of connections_ and machines_ to the peer connector and the
// factory, so a core has to stay where it was built while they work on it. A copy would not be
// registered with them.
class Core : public Interface {
 public:
  // kind: the connections' kind (0 real, 2 loopbacks).
  explicit Core(int kind = 0);
  ~Core() override;

  void Reset() override;
  void Disconnect(int index) override;
  void Update() override;
  void ClearLossHistory() override;
  void SuspendTimeouts() override;
  void ResumeTimeouts() override;
  bool IsActive() override { return connections_.IsActive(); }
  bool HasPeerService() override;
  bool HasClientService() override;
  // Role 1 is the host. Unlike the service queries, this does not ask whether the connections are
  // active.
  bool IsHostRole() override { return connections_.GetRole() == 1; }
  std::uint32_t GetLocalAddress() override;
  // Only the low byte is given out, matching how the list compares ids: a stored 0x12305 is
  // reported as 5.
  std::uint32_t GetLocalMachineId() override { return machines_.Local().id & 0xFF; }
  std::int32_t ReservedQuery() override { return 0; }
  void SetLocalName(const char* name) override { SetMachineName(machines_.Local(), name); }
  const char* GetLocalName() override { return machines_.Local().name; }
  const char* GetMachineName(std::uint32_t id) override;
  std::uint32_t GetMachineAddress(std::uint32_t id) override;
  // At least 1, even before a local name or id has been set; two others give 3.
  int GetMachineCount() override { return machines_.Count() + 1; }
  // Also true for the local machine's own id.
  bool HasMachine(std::uint32_t id) override { return machines_.FindById(id) != nullptr; }
  void SetDisconnectionManager(DiscoTester* tester) override;
  void RemoveDisconnectionManager(DiscoTester* tester) override;
  bool QueryA() override { return false; }
  bool QueryB() override { return false; }
  void Nothing() override {}
  bool Send(std::uint32_t type, const void* data, int length, int destination) override;
  void Handshake(std::uint32_t value) override;
  int Receive(std::uint32_t type, void* buffer, int size, int source) override;
  // As Receive, with the packet's source connection in `from`.
  int ReceiveFrom(std::uint32_t type, void* buffer, int size, int source, int* from);
  int BusyReceive(std::uint32_t type, void* buffer, int size, int source) override;
  bool HasPacket(std::uint32_t type) override { return packets_.HasPacket(type); }
  // False while inactive, so a closed core never reports congestion.
  bool IsCongested() override { return IsActive() && packets_.IsNearlyFull(); }
  const Statistics& GetStatistics() override { return connections_.GetStatistics(); }
  void Checkpoint(std::uint32_t timeoutMs, std::uint32_t value) override;
  bool Login(const char* user) override;
  const char* AddressToText(std::uint32_t address) override;
  std::uint32_t TextToAddress(const char* text) override;
  void SetEventHandler(int kind, EventHandler handler) override { connections_.SetEventHandler(kind, handler); }
  bool IsLagging() override;
  int GetOutgoingCount() override { return packets_.GetOutgoingCount(); }

  // The process's core, made on the first request.
  static bool Instance(Interface** out);

  ConnectionManager& Connections() { return connections_; }
  MachineList& Machines() { return machines_; }
  std::uint32_t CheckpointCounter() const { return checkpoint_; }
  bool TimeoutsSuspended() const { return suspended_; }
  int PacketWidth() const { return width_; }

 private:
  // Declared before packets_ because packets_ is constructed from it; members are destroyed in
  // reverse, so the packet manager also goes first. Keep this order.
  ConnectionManager connections_;
  PacketManager packets_;
  MachineList machines_;
  int width_ = kPacketWidth;
  // Number of the latest checkpoint; the first one after construction or Reset is 1.
  std::uint32_t checkpoint_ = 0;
  bool suspended_ = false;
};

}  // namespace SoccerNet
