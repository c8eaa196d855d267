#pragma once
// The engine's one door to the match networking core: made at start-up,
// reached by the match loop, the simulation and the scripts through plain
// routines that do nothing (or answer 0) while there is no core, and the
// set-up exchanges that make two machines agree on seeds, teams, names,
// options and controllers before an online match.
#include <cstdint>
#include <functional>

#include "engine/bridge/net/core.h"
#include "engine/bridge/net/peerconnector.h"

class Settings;

namespace ORBA::Dazuri {

constexpr int kUdpPort = 3658;
constexpr int kPacketWidth = 512;
constexpr int kConnections = 5;
constexpr int kMaxMachines = 6;
constexpr std::uint32_t kBarrierMs = 60000;
constexpr std::uint32_t kBarrierPauseMs = 50;

constexpr std::uint32_t kTypeSeed = SoccerNet::FourCC("seed");
constexpr std::uint32_t kTypeInt = SoccerNet::FourCC("vint");
constexpr std::uint32_t kTypeText = SoccerNet::FourCC("vstr");
constexpr std::uint32_t kTypeController = SoccerNet::FourCC("ctrl");
constexpr int kTextBytes = 128;

// The module's own state; the six mode flags and the status bytes the
// scripts see live with the front end's online flags (GuiDazuri).
struct State {
  bool matchActive = false;
  bool display = false;
  std::uint32_t frameValue = 0;
  std::uint32_t frameSets = 0;
  // The front end's online selection words; 2 and 3 take the controller
  // pair both machines agree on.
  std::int32_t selection[7] = {};
};
State& Module();

void Init();
// Hands the network library the addresses of the settings store (the
// probes and the LAN broadcast); Init runs it.
void ApplyNetworkSettings();
void Shutdown();
SoccerNet::Interface* GetCore();
void Reset();
void ResetAll();
void Update();
// Direct-IP play's two-machine connection: while the front end's direct-IP
// flag is set and "DAZURI/DIRECT_IP_ADDR" holds the other machine's dotted
// address, the module's connector is started once for that address
// ("DAZURI/DIRECT_IP_HOST" non-zero: this machine listens; port
// "DAZURI/DIRECT_IP_PORT", 0 for the game port; traversal session
// "DAZURI/DIRECT_IP_SESSION", empty for the game feature id;
// "DAZURI/DIRECT_IP_CONFIRM" non-zero: the confirmation exchange). A new
// address starts it again once the previous attempt has come to rest.
// Update runs this, then the connector's step, every frame; answers
// whether a start was made.
bool StartDirectConnect();
void SyncBarrier(std::uint32_t value);
// The barrier on a given core: a checkpoint, the input distribution
// stopped (stopInput), the frame value cleared, a short pause, a second
// checkpoint.
void SyncBarrierOn(SoccerNet::Interface& core, std::uint32_t value, const std::function<void()>& stopInput);
// Seeds every random generator of the match with one value: the
// simulation's, the engine's, the presentation's and the scripts'.
void SeedGenerators(std::uint32_t seed);
std::uint32_t GetLocalMachineId();
int HasClientService();
int HasPeerService();
int IsHost();
void SuspendTimeouts();
void ResumeTimeouts();
inline bool IsSupported() { return true; }
bool UseUdpRelay();
const char* GetCrossgateServerAddress();
// The traversal service's port ("CROSSGATE_SERVER_PORT"); 0 when unusable.
int GetCrossgateServerPort();
const char* GetGameFeatureId();
void SetFrameValue(std::uint32_t value);
std::uint32_t GetFrameValue();

// Memory of the networking classes.
void* SoccerNetAlloc(std::size_t size, const char* name);
void SoccerNetFree(void* memory);

// The engine's start-up step "online play" and the frame step, installed
// with the factory.
void InstallSteps();

// The two-machine set-up. The host listens and decides every exchange's
// direction; a packet that does not come within the busy receive's 20 s
// leaves the waiting machine's own value.
//
// It is the one peer connector (its host flag makes it the host of the
// exchanges too): its timeouts are 10 s direct, 30 s to the
// address the traversal service found, 15 s for that service's answer; the
// traversal service and voice are used unless "TEST_DIRECT_CONNECT" is set.
class P2PConnect : public SoccerNet::PeerConnector {
 public:
  std::uint32_t GetDirectTimeout() override { return 10000; }
  std::uint32_t GetTraversalConnectTimeout() override { return 30000; }
  std::uint32_t GetConfirmTimeout() override { return 5000; }
  std::uint32_t GetCrossgateTimeout() override { return 15000; }
  bool UsesCrossgate() override;
  bool UsesVoice() override;
  bool IsAvailable() override { return true; }

  struct Hooks {
    // The core to talk through (null: the module's) and the settings store.
    SoccerNet::Interface* core = nullptr;
    Settings* settings = nullptr;
    // The barrier (default: the module's sync barrier on this core).
    std::function<void()> barrier;
    // Seeds every random generator (default: simulation, engine, scripts).
    std::function<void(std::uint32_t)> seed;
    // Draws the machine's own seed (default: the simulation's generator).
    std::function<std::uint32_t()> draw;
    // The front end's option profile written into the store (null: the
    // front end's restore text, when it holds one).
    std::function<void()> writeOptions;
    // User 0's controller id, and the pair both machines end with (after
    // the selection words have taken it); null: the engine's input tables
    // (ApplyControllerPair).
    std::function<std::int32_t()> localController;
    std::function<void(std::int32_t host, std::int32_t client)> applyControllers;
  };

  bool host = false;
  Hooks hooks;

  void SynchronizeMachines() override;
  void SynchronizeSettings() override;

  // One exchange: sent by the host when hostSends, else by the client.
  void Exchange(std::uint32_t type, void* buffer, int size, bool hostSends);
  void ExchangeInt(const char* key, bool hostSends);
  void ExchangeText(const char* key, bool hostSends);

 private:
  SoccerNet::Interface* Core();
  Settings& Store();
  void Barrier();
};

P2PConnect& TheP2PConnect();
// The controller pair both machines agree on ({host's, client's}): the
// controller ids of users 0 and 1; the controller assignment tables start
// afresh, and without a computer player ("CPU_DAZURI" 0) user 0's first
// controller takes configuration 0 and, with two players ("1P_DAZURI" 0),
// user 1's configuration 1.
void ApplyControllerPair(Settings& settings, std::int32_t host, std::int32_t client);

}  // namespace ORBA::Dazuri
