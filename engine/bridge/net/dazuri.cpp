// The engine's online module and the two-machine set-up exchanges.
#include "engine/bridge/net/dazuri.h"

#include <cstdlib>
#include <cstring>

#include "engine/bridge/net/discotesters.h"
#include "engine/bridge/netlib/commserial.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protosecure.h"
#include "engine/bridge/netproto/protoupnp.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/soccernet.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/ssrand.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/runtime/operators.h"
#include "platform/base/threads.h"

namespace ORBA::Dazuri {

namespace {
// Holds the single pointer to the match networking core and puts plain functions in front of it
// that do nothing, or answer 0, while the pointer is null. Init fills the pointer and installs a
// session adapter, so engine code that talks to a session reaches the same core. Update then
// drives direct-IP start, the connector and the core each frame. The second half is the
// connector's set-up work: two machines run the same list of exchanges between barriers, and in
// each exchange one side's value replaces the other's. Both must therefore make the same calls in
// the same order.
SoccerNet::Interface* g_core = nullptr;
State g_state;

// The engine's input exchange and the scripts reach the core as the match
// networking session; session peer ids are the core's connection indices.
class CoreSession final : public SoccerNet::Session {
 public:
  std::int32_t GetLocalIndex() override { return std::int32_t(GetLocalMachineId()); }
  // The length is compared as size_t before it is narrowed to int, so a huge length is refused
  // rather than turned into a small or negative one.
  bool Send(std::uint32_t kind, const void* data, std::size_t length, std::int32_t to) override {
    return g_core && length <= std::size_t(SoccerNet::kPacketMaxData) && g_core->Send(kind, data, int(length), to);
  }
  // The sender's index comes from ReceiveFrom, which is called on the concrete core, hence the
  // cast. The caller's from is written only when bytes arrived; with no packet it keeps its old
  // value and the answer is 0.
  std::size_t Receive(std::uint32_t kind, void* buffer, std::size_t capacity, std::int32_t peer,
                      std::int32_t* from) override {
    auto* core = static_cast<SoccerNet::Core*>(g_core);
    if (!core) return 0;
    int source = -1;
    const int n = core->ReceiveFrom(kind, buffer, int(capacity), peer, &source);
    if (n > 0 && from) *from = source;
    return n > 0 ? std::size_t(n) : 0;
  }
  bool IsCongested() override { return g_core && g_core->IsCongested(); }
  // The namespace is spelled out here and in the next two methods because the member name hides
  // the free function; an unqualified call would be the method calling itself.
  bool HasPeerService() override { return ORBA::Dazuri::HasPeerService() != 0; }
  bool HasClientService() override { return ORBA::Dazuri::HasClientService() != 0; }
  bool IsHost() override { return ORBA::Dazuri::IsHost() != 0; }
  const char* MachineName() override { return g_core ? g_core->GetLocalName() : ""; }
  void SetMachineName(const char* name) override {
    if (g_core) g_core->SetLocalName(name);
  }
};
CoreSession g_session;
// The service host asked when the setting names none. No default service
// is known to this build: an empty host makes the lookup fail at once
// instead of reaching somebody else's machine.
constexpr const char* kBuiltInCrossgateHost = "";
// The direct-IP address the connector was last started for.
char g_directStarted[64] = {};
}  // namespace

State& Module() { return g_state; }

// The network library's addresses from the settings (see
// engine/main/onlinedefaults.h); an address that is not a dotted text
// keeps the library's own value.
void ApplyNetworkSettings() {
  Settings& s = Settings::Instance();
  // A setting that is absent gives 0, the same value StartDirectConnect takes to mean that a text
  // is no address.
  auto address = [&](const char* key) {
    const char* text = s.GetString(key);
    return text ? NetInetParse(text) : 0u;
  };
  NetSockSetProbeAddresses(address("NET/LOCAL_PROBE_ADDR"), address("NET/PUBLIC_PROBE_ADDR"));
  NetSockSetBroadcast(address("NET/LAN_BROADCAST_ADDR"), int(s.GetInt("NET/LAN_BROADCAST_PORT")));
  ProtoUpnpSetSsdpTarget(address("NET/SSDP_ADDR"), int(s.GetInt("NET/SSDP_PORT")));
  const char* ca = s.GetString("NET/SSL_CA_FILE");
  ProtoSecureSetCaFile(ca ? ca : "");
  CommSerialSetPorts(s.GetString("NET/SERIAL_PORTS"));
  CommModemSetDevices(s.GetString("NET/MODEM_DEVICES"));
}

void Init() {
  ApplyNetworkSettings();
  // The settings have been handed to the network library by now, so the core is obtained with them
  // already in place.
  SoccerNet::Core::Instance(&g_core);
  SoccerNet::Session::Install(&g_session);
  // The tester table is the core's static four; the tray starts clear.
  SoccerNet::TheDiscoTray().SetState(SoccerNet::DiscoTester::kClear);
  SoccerNet::TheDiscoTray().TakeDisconnected();
  PRINT_printf(PRINT_SYSTEM, "BE: online play: network core ready, %d connections, no service open\n",
               kConnections);
}

void Shutdown() {
  // The session is uninstalled before the pointer goes, so callers stop finding it first. The core
  // itself is not destroyed here; the module only lets go of it.
  SoccerNet::Session::Install(nullptr);
  g_core = nullptr;
}
SoccerNet::Interface* GetCore() { return g_core; }

// Clears what belongs to one match and works without a core too. The selection words and
// matchActive survive it; ResetAll clears those as well. The remembered direct-IP address also
// stays, so a reset does not by itself start the connector again.
void Reset() {
  if (g_core) g_core->Reset();
  g_state.display = false;
  g_state.frameValue = 0;
  g_state.frameSets = 0;
  GuiDazuriFlags& f = GuiDazuri();
  f.disconnected = f.outOfSync = f.duplicateLogin = f.blameOther = false;
  Settings::Instance().SetInt("GUI/DAZURI_END_GAME", 0);
}

void ResetAll() {
  Reset();
  GuiDazuri().xboxOnline = GuiDazuri().ps2Dazuri = false;
  g_state.matchActive = false;
  for (std::int32_t& w : g_state.selection) w = -1;
}

void Update() {
  if (!g_core) return;
  Settings& s = Settings::Instance();
  if (s.GetInt("DAZURI/DEBUG_ON")) {
    const SoccerNet::Statistics& st = g_core->GetStatistics();
    // Ping and latency are copied only while the refresh word is non-zero; otherwise the settings
    // keep the last figures.
    if (st.w[SoccerNet::kStatRefresh] != 0) {
      s.SetInt("DAZURI/DEBUG_PING", std::int32_t(st.w[SoccerNet::kStatSlotAverage]));
      s.SetInt("DAZURI/DEBUG_LATENCY", std::int32_t(st.w[SoccerNet::kStatPeerLatency]));
    }
    // Each machine present overwrites the same setting, so with several the one with the highest
    // id, 5 at most, is what remains.
    for (std::uint32_t id = 0; id < std::uint32_t(kMaxMachines); ++id)
      if (g_core->HasMachine(id))
        s.SetString("DAZURI/DEBUG_THEIR_IP", g_core->AddressToText(g_core->GetMachineAddress(id)));
    s.SetString("DAZURI/DEBUG_MY_IP", g_core->AddressToText(g_core->GetLocalAddress()));
  }
  // The connector is started and stepped before the core, so whatever it does this frame is in
  // place when the core updates.
  StartDirectConnect();
  TheP2PConnect().Update();
  g_core->Update();
}

bool StartDirectConnect() {
  Settings& s = Settings::Instance();
  const char* text = GuiDazuri().pcDirectIp ? s.GetString("DAZURI/DIRECT_IP_ADDR") : nullptr;
  if (!text || !*text) {
    // Forgetting the address here lets the same one be started again after the flag or the text
    // has been cleared for a frame.
    g_directStarted[0] = 0;
    return false;
  }
  P2PConnect& p = TheP2PConnect();
  // An address already tried is not tried again every frame. If the text changes from A to B while
  // A's attempt runs, nothing is recorded, so a later frame still sees B as new and starts it once
  // the connector is idle.
  if (std::strncmp(text, g_directStarted, sizeof g_directStarted) == 0 || p.Running()) return false;
  // Recorded before parsing, so a text that is no address prints its message once and not on every
  // frame.
  NetStrCopy(g_directStarted, text, int(sizeof g_directStarted));
  const std::uint32_t address = NetInetParse(text);
  if (address == 0) {
    PRINT_printf(PRINT_SYSTEM, "BE: direct-IP play: \"%s\" is no address\n", text);
    return false;
  }
  const int port = int(s.GetInt("DAZURI/DIRECT_IP_PORT"));
  const char* session = s.GetString("DAZURI/DIRECT_IP_SESSION");
  // Exchange reads this flag to choose who sends, so it is set before the connector starts.
  p.host = s.GetInt("DAZURI/DIRECT_IP_HOST") != 0;
  // Only ports 1 to 65535 are taken from the setting; 0, -1 or 70000 all become 3658.
  p.Start(address, port > 0 && port <= 65535 ? port : kUdpPort, p.host, s.GetInt("DAZURI/DIRECT_IP_CONFIRM") != 0,
          session ? session : "");
  return true;
}

void SyncBarrier(std::uint32_t value) {
  if (!g_core) return;
  SyncBarrierOn(*g_core, value, [] {
    OrbaInput::TheFetcher().Stop();
    OrbaInput::TheFetcher().Reset();
  });
}

// The value travels with the first checkpoint only; the second carries 0. Input is stopped and the
// frame value cleared between the two, once the machines have met and before either goes on. The
// core numbers its checkpoints and drops a peer that answers with an earlier number, so each
// machine must pass both: one call here moves the counter by 2.
void SyncBarrierOn(SoccerNet::Interface& core, std::uint32_t value, const std::function<void()>& stopInput) {
  core.Checkpoint(kBarrierMs, value);
  if (stopInput) stopInput();
  g_state.frameValue = 0;
  Sleep(kBarrierPauseMs);
  core.Checkpoint(kBarrierMs, 0);
}

void SeedGenerators(std::uint32_t seed) {
  SSRand::Seed(std::int32_t(seed));
  RAND_seed(seed);
  PRES_seed(seed);
  KelRandomSeed(seed);
}

// Machine 0 is a real id as well, so an answer of 0 does not tell whether there is a core.
std::uint32_t GetLocalMachineId() { return g_core ? g_core->GetLocalMachineId() : 0; }
int HasClientService() { return g_core && g_core->HasClientService() ? 1 : 0; }
int HasPeerService() { return g_core && g_core->HasPeerService() ? 1 : 0; }
int IsHost() { return g_core && g_core->IsHostRole() ? 1 : 0; }
void SuspendTimeouts() {
  if (g_core) g_core->SuspendTimeouts();
}
void ResumeTimeouts() {
  if (g_core) g_core->ResumeTimeouts();
}

bool UseUdpRelay() { return Settings::Instance().GetInt("COMM_USE_UDPRELAY") != 0; }

// The built-in host stands in only when the store returns null; a text that is present is passed
// on as it is.
const char* GetCrossgateServerAddress() {
  const char* a = Settings::Instance().GetString("CROSSGATE_SERVER_ADDR");
  return a ? a : kBuiltInCrossgateHost;
}

int GetCrossgateServerPort() {
  const int port = int(Settings::Instance().GetInt("CROSSGATE_SERVER_PORT"));
  return port > 0 && port <= 65535 ? port : 0;
}

const char* GetGameFeatureId() {
  if (gIsChinese()) return "DA2-CN";
  if (gIsEnglish()) return "DA2-EN";
  if (gIsJapanese()) return "DA2-JP";
  if (gIsVietnamese()) return "DA2-VN";
  if (gIsThai()) return "DA2-TH";
  if (gIsIndonesian()) return "DA2-ID";
  return "orba-online";
}

// The counter goes up on every call, even when the value is unchanged. The barrier clears the
// value directly and so is not counted.
void SetFrameValue(std::uint32_t value) {
  g_state.frameValue = value;
  ++g_state.frameSets;
}
std::uint32_t GetFrameValue() { return g_state.frameValue; }

void* SoccerNetAlloc(std::size_t size, const char*) { return std::malloc(size); }
void SoccerNetFree(void* memory) { std::free(memory); }

void InstallSteps() { MAIN_setSeam("online play", &Init); }

// ---- two-machine set-up -----------------------------------------------------

SoccerNet::Interface* P2PConnect::Core() { return hooks.core ? hooks.core : g_core; }
Settings& P2PConnect::Store() { return hooks.settings ? *hooks.settings : Settings::Instance(); }

bool P2PConnect::UsesCrossgate() { return Store().GetInt("TEST_DIRECT_CONNECT") == 0; }
bool P2PConnect::UsesVoice() { return Store().GetInt("TEST_DIRECT_CONNECT") == 0; }

// A hooked core gets one checkpoint, with no input stop and no pause, while the module's own path
// makes two. Both machines must take the same branch, or their checkpoint numbers drift apart.
void P2PConnect::Barrier() {
  if (hooks.barrier)
    hooks.barrier();
  else if (hooks.core)
    hooks.core->Checkpoint(kBarrierMs, 0);
  else
    SyncBarrier(0);
}

void P2PConnect::Exchange(std::uint32_t type, void* buffer, int size, bool hostSends) {
  SoccerNet::Interface* core = Core();
  if (!core) return;
  // The connector's host flag counts as well: it listened, so it leads.
  if ((host || hostFlag) == hostSends)
    core->Send(type, buffer, size, -1);
  else
    core->BusyReceive(type, buffer, size, -1);
}

// The key is not sent: the packet holds just the four bytes of the value, and every integer
// setting shares one packet type. Values are matched by order alone, so adding, removing or moving
// a call on one machine shifts all later ones.
void P2PConnect::ExchangeInt(const char* key, bool hostSends) {
  std::int32_t v = Store().GetInt(key);
  Exchange(kTypeInt, &v, 4, hostSends);
  Store().SetInt(key, v);
}

void P2PConnect::ExchangeText(const char* key, bool hostSends) {
  char text[kTextBytes] = {};
  // At most 127 characters are copied into the zeroed buffer, so the text sent ends in a zero; all
  // 128 bytes travel whatever its length.
  if (const char* t = Store().GetString(key)) std::strncpy(text, t, kTextBytes - 1);
  Exchange(kTypeText, text, kTextBytes, hostSends);
  // A received packet replaces the whole buffer, its last byte included, so the end is set again
  // before the text is read.
  text[kTextBytes - 1] = 0;
  Store().SetString(key, text);
}

void P2PConnect::SynchronizeMachines() {
  Barrier();
  // Both machines draw, but the client's number is only a starting value that the host's
  // overwrites in the exchange.
  std::uint32_t seed = hooks.draw ? hooks.draw() : SSRand::Next("SynchronizeMachines", __LINE__);
  Exchange(kTypeSeed, &seed, 4, true);
  if (hooks.seed)
    hooks.seed(seed);
  else
    SeedGenerators(seed);
  // Neither machine goes on to use its generators until the other has had its chance to seed.
  Barrier();
}

void P2PConnect::SynchronizeSettings() {
  Settings& s = Store();
  // Teams: each machine offers its own team on both sides; the host's home
  // and the client's away side win.
  const std::int32_t team = s.GetInt("OPTIONS/MYTEAM"), league = s.GetInt("OPTIONS/MYLEAGUE");
  // With team 5 on the host and 9 on the client, the host starts at home 5, away 5 and the client
  // at 9, 9; after the exchanges both hold home 5, away 9. A team below 1 is offered as 1, while
  // the league goes unchanged.
  s.SetInt("DAZURI/HOMETEAM", team < 1 ? 1 : team);
  s.SetInt("DAZURI/HOMELEAGUE", league);
  s.SetInt("DAZURI/AWAYTEAM", team < 1 ? 1 : team);
  s.SetInt("DAZURI/AWAYLEAGUE", league);
  ExchangeInt("DAZURI/HOMETEAM", true);
  ExchangeInt("DAZURI/HOMELEAGUE", true);
  ExchangeInt("DAZURI/AWAYTEAM", false);
  ExchangeInt("DAZURI/AWAYLEAGUE", false);
  ExchangeText("HOME_PLAYER_NAME", true);
  ExchangeText("AWAY_PLAYER_NAME", false);
  // The profile is written before the options are exchanged; written afterwards, it could replace
  // agreed values with this machine's own.
  if (hooks.writeOptions)
    hooks.writeOptions();
  else
    RestoreOptions(OptionsSnapshot());
  ExchangeInt("OPTIONS/HOME_AUTO_SWITCH_LEVEL", true);
  ExchangeInt("OPTIONS/AWAY_AUTO_SWITCH_LEVEL", false);
  ExchangeInt("OPTIONS/WEATHER", true);
  ExchangeInt("OPTIONS/WEATHER_RAW", true);
  ExchangeInt("LIGHTING", true);
  // The flag must be the same on both machines, since it decides whether six more integers are
  // exchanged. When it is set, each machine keeps its own values for these.
  if (!GuiDazuri().pcOnline)
    for (const char* key : {"OPTIONS/HALF_LENGTH", "OPTIONS/DIFFICULTY_LEVEL", "OPTIONS/GAME_SPEED", "OPTIONS/INJURIES",
                            "OPTIONS/OFFSIDE", "OPTIONS/BOOKINGS"})
      ExchangeInt(key, true);
  // The activity tester (second of the core's four).
  if (SoccerNet::Interface* core = Core()) core->SetDisconnectionManager(SoccerNet::DiscoTesters()[1]);
  // Controllers: {host's id, client's id} on both machines.
  Barrier();
  const std::int32_t own = hooks.localController ? hooks.localController() : OrbaInput::UserControllerId(0);
  // Both places start with the own id, and each exchange replaces one of them on the receiving
  // side: host id 3 and client id 4 go from {3,3} and {4,4} to {3,4} on both.
  std::int32_t ids[2] = {own, own};
  Exchange(kTypeController, &ids[0], 4, true);
  Exchange(kTypeController, &ids[1], 4, false);
  g_state.selection[2] = ids[0];
  g_state.selection[3] = ids[1];
  if (hooks.applyControllers)
    hooks.applyControllers(ids[0], ids[1]);
  else
    ApplyControllerPair(Store(), ids[0], ids[1]);
  Barrier();
  // Each barrier is counted, so the pair must stay a pair on both machines.
  Barrier();
}

void ApplyControllerPair(Settings& s, std::int32_t host, std::int32_t client) {
  OrbaInput::SetUserControllerId(0, host);
  OrbaInput::SetUserControllerId(1, client);
  OrbaInput::InitControllerSlotTables();
  // Entries 0 and 6 of the controller configuration table: the first
  // controller of user 0 and of user 1.
  if (s.GetInt("CPU_DAZURI") == 0) {
    OrbaInput::g_controllerSlots.configNumber[0][0] = 0;
    if (s.GetInt("1P_DAZURI") == 0) OrbaInput::g_controllerSlots.configNumber[1][0] = 1;
  }
}

P2PConnect& TheP2PConnect() {
  // Built on the first call and shared from then on, so the frame update and the direct-IP start
  // act on the same connector.
  static P2PConnect p;
  return p;
}

}  // namespace ORBA::Dazuri
