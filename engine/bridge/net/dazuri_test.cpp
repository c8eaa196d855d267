// The online module: its start-up step, its answers without a core, the
// debug values, the feature id, and the two-machine set-up between cores
// on real UDP sockets.
#include "engine/bridge/net/dazuri.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/bridge/netproto/protoupnp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/net/discotesters.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/netlib/commserial.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/main/feinput.h"
#include "engine/main/soccernet.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/serial/serialport.h"

namespace {

namespace Dazuri = ORBA::Dazuri;

// Shutdown has to come first, because the core belongs to the process and the answers without one
// can only be checked while GetCore() is null. InstallSteps then registers the "online play" step
// and the seam call runs it. From there on the same queries are asked with a core that exists but
// has no service open.
TEST(Dazuri, WithoutACoreEveryOperationAnswersNothingAndTheStartUpStepMakesIt) {
  TestSettingsStore store;
  Dazuri::Shutdown();  // the module forgets its core (which lives on) and the session
  ASSERT_EQ(Dazuri::GetCore(), nullptr);
  EXPECT_FALSE(SoccerNet::Session::Installed());
  EXPECT_EQ(Dazuri::IsHost(), 0);
  EXPECT_EQ(Dazuri::HasPeerService(), 0);
  EXPECT_EQ(Dazuri::GetLocalMachineId(), 0u);
  Dazuri::SyncBarrier(3);  // no core: no wait
  Dazuri::Update();
  // The tray is static and keeps its state between tests. Starting it at kDisconnected means that
  // the kClear found below can only come from the start-up step.
  SoccerNet::TheDiscoTray().SetState(SoccerNet::DiscoTester::kDisconnected);
  Dazuri::InstallSteps();
  // The output is captured around the seam call alone, so the search for "not present" judges what
  // this one call prints.
  testing::internal::CaptureStdout();
  MAIN_callSeam("online play");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("not present"), std::string::npos) << out;
  ASSERT_NE(Dazuri::GetCore(), nullptr);
  EXPECT_EQ(SoccerNet::TheDiscoTray().State(), SoccerNet::DiscoTester::kClear);
  EXPECT_FALSE(Dazuri::GetCore()->IsActive()) << "no service until a session opens one";
  EXPECT_EQ(Dazuri::IsHost(), 0);
  // The engine's session is the core now: the machine name is the core's.
  ASSERT_TRUE(SoccerNet::Session::Installed());
  SoccerNet::Session::Current().SetMachineName("Box");
  EXPECT_STREQ(Dazuri::GetCore()->GetLocalName(), "Box");
  EXPECT_FALSE(SoccerNet::Session::Current().IsHost());
  EXPECT_EQ(SoccerNet::Session::Current().GetLocalIndex(), 0);
}

// The library's addresses come from the settings; unset, the broadcast
// stays on this machine.
TEST(Dazuri, TheNetworkAddressesComeFromTheSettings) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  Dazuri::ApplyNetworkSettings();
  EXPECT_EQ(NetSockBroadcastAddress(), 0x7F000001u) << "unset: 127.0.0.1";
  EXPECT_EQ(NetSockBroadcastPort(), 9999);
  // The settings have no effect on the socket library until ApplyNetworkSettings copies them over,
  // so each change below is followed by another call before the library is asked.
  s.SetString("NET/LAN_BROADCAST_ADDR", "255.255.255.255");
  s.SetInt("NET/LAN_BROADCAST_PORT", 9998);
  s.SetString("NET/PUBLIC_PROBE_ADDR", "203.0.113.9");
  Dazuri::ApplyNetworkSettings();
  EXPECT_EQ(NetSockBroadcastAddress(), 0xFFFFFFFFu);
  EXPECT_EQ(NetSockBroadcastPort(), 9998);
  EXPECT_EQ(NetSockPublicProbe(), 0xCB007109u);
  // The applied addresses sit in the library, not in the store, and would outlive this test. They
  // are put back and applied again, otherwise later tests in the process would broadcast to
  // 255.255.255.255.
  s.SetString("NET/LAN_BROADCAST_ADDR", "");
  s.SetInt("NET/LAN_BROADCAST_PORT", 0);
  s.SetString("NET/PUBLIC_PROBE_ADDR", "198.51.100.1");
  Dazuri::ApplyNetworkSettings();
  EXPECT_EQ(NetSockBroadcastAddress(), 0x7F000001u);
}

// UPnP discovery stays on this machine until a target is set.
TEST(Dazuri, TheSsdpTargetComesFromTheSettings) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  std::uint32_t address = 0;
  int port = 0;
  Dazuri::ApplyNetworkSettings();
  ProtoUpnpSsdpTarget(&address, &port);
  EXPECT_EQ(address, 0x7F000001u);
  EXPECT_EQ(port, 1900);
  s.SetString("NET/SSDP_ADDR", "239.255.255.250");
  s.SetInt("NET/SSDP_PORT", 1900);
  Dazuri::ApplyNetworkSettings();
  ProtoUpnpSsdpTarget(&address, &port);
  EXPECT_EQ(address, 0xEFFFFFFAu);
  s.SetString("NET/SSDP_ADDR", "");
  s.SetInt("NET/SSDP_PORT", 0);
  Dazuri::ApplyNetworkSettings();
  ProtoUpnpSsdpTarget(&address, &port);
  EXPECT_EQ(address, 0x7F000001u);
  // A port has 16 bits, so 70000 is out of range. It must answer 0 and not the truncated 70000 -
  // 65536 = 4464, which would look like a usable port. The answer follows the setting directly,
  // with no ApplyNetworkSettings in between.
  s.SetInt("CROSSGATE_SERVER_PORT", 70000);
  EXPECT_EQ(Dazuri::GetCrossgateServerPort(), 0);
  s.SetInt("CROSSGATE_SERVER_PORT", 3658);
  EXPECT_EQ(Dazuri::GetCrossgateServerPort(), 3658);
}

// The serial ports and modems the transports may open.
TEST(Dazuri, SerialPortsAndModemsComeFromTheSettings) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  Dazuri::ApplyNetworkSettings();
  EXPECT_EQ(CommModemConstruct(64, 4, 4), nullptr);  // none by default
  // A pseudo-terminal pair stands in for real hardware: its path is a device name that exists on
  // the machine running the test. The master end stays open until both transports are destroyed.
  int master = -1;
  char path[128];
  ASSERT_TRUE(SerialOpenPtyPair(&master, path, int(sizeof path)));
  // An entry has the form name=path. Lookup on "localhost" writes the name part alone, so the
  // checks expect "LINK" and "Desk modem" and never the terminal's path.
  s.SetString("NET/SERIAL_PORTS", (std::string("LINK=") + path).c_str());
  s.SetString("NET/MODEM_DEVICES", (std::string("Desk modem=") + path).c_str());
  Dazuri::ApplyNetworkSettings();
  CommTransport* serial = CommSerialConstruct(64, 4, 4);
  char out[64];
  ASSERT_EQ(serial->Lookup(serial, "localhost", out, 64, ','), 1);
  EXPECT_STREQ(out, "LINK");
  serial->Destroy(serial);
  CommTransport* modem = CommModemConstruct(64, 4, 4);
  ASSERT_NE(modem, nullptr);
  ASSERT_EQ(modem->Lookup(modem, "localhost", out, 64, ','), 1);
  EXPECT_STREQ(out, "Desk modem");
  modem->Destroy(modem);
  ::close(master);
  s.SetString("NET/SERIAL_PORTS", "");
  s.SetString("NET/MODEM_DEVICES", "");
  Dazuri::ApplyNetworkSettings();
}

// The front end's routing asks the network core which service it has
// open: a peer service spreads the slot codes by four.
TEST(Dazuri, TheFrontEndsModeQueriesAreTheCoresServices) {
  TestSettingsStore store;
  Dazuri::Init();
  // GetCore() hands out a more general type, and Connections() and the core's Reset need the
  // concrete one. Reset then closes whatever service an earlier test left open, so the first frame
  // starts with none.
  auto* core = static_cast<SoccerNet::Core*>(Dazuri::GetCore());
  core->Reset();
  // The engine's own source; only the pad (user 0, slot 3, on side 0,
  // pressing button 0) is the test's.
  struct Source : MAIN_FeInputSource {
    std::int32_t CurrentUser() override { return 4; }
    std::int32_t FirstNewKey(std::int32_t) override { return kFeNoKey; }
    std::int32_t SlotDeviceKind(std::int32_t) override { return 0; }
    void ReadPads(std::int32_t, std::int32_t) override {}
    bool ButtonPressed(std::int32_t slot, std::int32_t user, std::int32_t button) override {
      return slot == 3 && user == 0 && button == 0;
    }
    bool ButtonReleased(std::int32_t, std::int32_t, std::int32_t) override { return false; }
    std::int32_t Side(std::int32_t user, std::int32_t slot) override { return user == 0 && slot == 3 ? 0 : 2; }
    std::int32_t RecordKind(std::int32_t, std::int32_t) override { return 0; }
  } source;
  struct Sink : FeInputSink {
    std::vector<std::int32_t> sources;
    void Key(std::int32_t, bool, std::int32_t from) override { sources.push_back(from); }
    void Pointer(std::int32_t, std::int32_t) override {}
  } sink;
  FEINPUT_setSource(&source);
  FEINPUT_setSink(&sink);
  // The input state is reset before each routed frame, so the pad's press counts as new every
  // time. The frames then differ only by the service that is open.
  auto frame = [&] {
    sink.sources.clear();
    FEINPUT_reset();
    FEINPUT_routeFrame();
    return sink.sources;
  };
  // Source overrides neither of the two mode queries, so these answers come from the engine's own
  // base class looking at the core.
  EXPECT_FALSE(source.ModeQuery7());
  EXPECT_FALSE(source.ModeQuery8());
  EXPECT_EQ(frame(), (std::vector<std::int32_t>{106, 103, 3})) << "no service: slot code (3 - 2) * 1 + 0 + 2";
  // The routing is not told about the new service. It asks again in each frame, which is why the
  // last code moves from 3 to 6 here and back to 3 after the core's Reset.
  ASSERT_TRUE(core->Connections().OpenService(3));
  EXPECT_TRUE(source.ModeQuery7());
  EXPECT_FALSE(source.ModeQuery8());
  EXPECT_EQ(frame(), (std::vector<std::int32_t>{106, 103, 6})) << "peer service: (3 - 2) * 4 + 0 + 2";
  core->Reset();
  EXPECT_FALSE(source.ModeQuery7()) << "a closed service";
  EXPECT_EQ(frame(), (std::vector<std::int32_t>{106, 103, 3}));
  // A client service counts only once connected to its host: a client of
  // nobody answers as no service.
  ASSERT_TRUE(core->Connections().OpenService(2));
  EXPECT_FALSE(source.ModeQuery8());
  core->Reset();
  // source and sink are locals of this test. They must be taken out of the router before they go
  // out of scope, or the next routed frame would call through dangling pointers.
  FEINPUT_setSource(nullptr);
  FEINPUT_setSink(nullptr);
  FEINPUT_reset();
}

TEST(Dazuri, DebugValuesOnlyWhileSwitchedOn) {
  TestSettingsStore store;
  Dazuri::Init();
  Dazuri::Reset();  // an empty machine list: the local address is not known yet
  Settings& s = Settings::Instance();
  s.SetInt("DAZURI/DEBUG_ON", 0);
  Dazuri::Update();
  // With the switch at 0 the keys must not even be created, so the test asks whether they exist
  // and not what they hold.
  EXPECT_FALSE(s.Exists("DAZURI/DEBUG_MY_IP"));
  EXPECT_FALSE(s.Exists("DAZURI/DEBUG_THEIR_IP"));
  s.SetInt("DAZURI/DEBUG_ON", 1);
  Dazuri::Update();
  const char* mine = s.GetString("DAZURI/DEBUG_MY_IP");
  ASSERT_NE(mine, nullptr);
  // The text is turned back into an address by the core itself and compared as a number, so the
  // check does not depend on how the text is formatted.
  EXPECT_EQ(Dazuri::GetCore()->TextToAddress(mine), Dazuri::GetCore()->GetLocalAddress());
  // The local record is machine 0, the only one present; its address was
  // still unknown when the machines were walked, before the local address.
  EXPECT_STREQ(s.GetString("DAZURI/DEBUG_THEIR_IP"), "0.0.0.0");
  Dazuri::Update();
  // The first step has stored the local address in machine 0's record by now. The second walk
  // finds it there, and as machine 0 is still the only one present, both texts name the same
  // address.
  EXPECT_STREQ(s.GetString("DAZURI/DEBUG_THEIR_IP"), s.GetString("DAZURI/DEBUG_MY_IP"));
}

TEST(Dazuri, ResetClearsTheStatusBytesAndTheEndOfGameSetting) {
  TestSettingsStore store;
  Dazuri::Init();
  // f refers to the process's own flags, not to a copy, so what the resets clear shows through it
  // and what they keep is still set when the test ends.
  GuiDazuriFlags& f = GuiDazuri();
  f.disconnected = f.outOfSync = f.duplicateLogin = f.blameOther = true;
  f.pcOnline = true;
  Dazuri::SetFrameValue(9);
  Dazuri::Module().matchActive = true;
  Settings::Instance().SetInt("GUI/DAZURI_END_GAME", 1);
  Dazuri::Reset();
  EXPECT_FALSE(f.disconnected || f.outOfSync || f.duplicateLogin || f.blameOther);
  EXPECT_TRUE(f.pcOnline) << "the mode stays";
  EXPECT_EQ(Dazuri::GetFrameValue(), 0u);
  EXPECT_EQ(Dazuri::Module().frameSets, 0u);
  EXPECT_TRUE(Dazuri::Module().matchActive) << "only the full reset ends the match flag";
  EXPECT_EQ(Settings::Instance().GetInt("GUI/DAZURI_END_GAME"), 0);
  // The console modes are set only now, after Reset, so that the checks below show the work of
  // ResetAll alone.
  f.xboxOnline = f.ps2Dazuri = f.pcFakeLan = true;
  Dazuri::ResetAll();
  EXPECT_FALSE(Dazuri::Module().matchActive);
  for (std::int32_t w : Dazuri::Module().selection) EXPECT_EQ(w, -1);
  EXPECT_FALSE(f.xboxOnline || f.ps2Dazuri) << "the console modes end with the full reset";
  EXPECT_TRUE(f.pcFakeLan) << "the other modes stay";
  // Neither reset clears these modes, so the test does it by hand. A pcOnline left on would change
  // which options the two-machine tests further down exchange.
  f.pcOnline = f.pcFakeLan = false;
}

TEST(Dazuri, GameFeatureIdByRegionFirstMatchWins) {
  struct Case {
    const char* iso;
    int langUi;
    const char* id;
  } const cases[] = {
      {"chi", 0, "DA2-CN"}, {"na", 0, "DA2-EN"}, {"na", 2, "DA2-EN"}, {"jpn", 0, "DA2-JP"},
      {"ind", 0, "DA2-ID"}, {"kor", 0, "orba-online"}, {nullptr, 0, "orba-online"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh store. An ISO_TYPE written by the case before would otherwise still
    // be there for the nullptr case, which is meant to run with none.
    TestSettingsStore store;
    if (c.iso) Settings::Instance().SetString("ISO_TYPE", c.iso);
    Settings::Instance().SetInt("LANG_UI", c.langUi);
    // The region answers are forgotten after the settings are written and before the id is asked
    // for, so each case is judged by its own ISO_TYPE and LANG_UI.
    GuiForgetRegionTests();
    EXPECT_STREQ(Dazuri::GetGameFeatureId(), c.id) << (c.iso ? c.iso : "(none)");
    EXPECT_FALSE(Dazuri::UseUdpRelay());
    Settings::Instance().SetInt("COMM_USE_UDPRELAY", 1);
    EXPECT_TRUE(Dazuri::UseUdpRelay());
  }
  GuiForgetRegionTests();
}

// A settings store of its own for each machine.
struct Store {
  // The memory is made of 64-bit words to give it 8-byte alignment, and the + 1 makes up for the
  // division rounding down: 100 bytes would take 100 / 8 + 1 = 13 words, or 104 bytes. block is
  // declared before settings and so is destroyed after it. Init must be given the same two sizes
  // as here.
  std::vector<std::uint64_t> block = std::vector<std::uint64_t>(Settings::BlockSize(256, 16384) / 8 + 1);
  Settings settings;
  Store() { settings.Init(256, block.data(), Settings::BlockSize(256, 16384), nullptr); }
  ~Store() { settings.Shutdown(); }
};

// Two machines in one process: each side has a core, a settings store and a connector of its own,
// and the hooks tie the three together. The hooks that record results capture this, so a Pair must
// stay where it was built and not be copied or moved.
struct Pair {
  SoccerNet::Core hostCore, clientCore;
  Store hostStore, clientStore;
  Dazuri::P2PConnect host, client;
  std::uint32_t hostSeed = 0, clientSeed = 0;
  std::int32_t hostIds[2] = {-1, -1}, clientIds[2] = {-1, -1};
  Pair() {
    int h, c;
    EXPECT_TRUE(nettest::ConnectPair(hostCore.Connections(), clientCore.Connections(), &h, &c));
    hostCore.Connections().OpenService(1);
    clientCore.Connections().OpenService(1);
    host.host = true;
    host.hooks.core = &hostCore;
    host.hooks.settings = &hostStore.settings;
    // The two sides draw different seeds, 111 and 222, and report different controllers, 3 and 6.
    // A test can therefore tell from a value alone which machine it came from.
    host.hooks.draw = [] { return 111u; };
    host.hooks.seed = [this](std::uint32_t s) { hostSeed = s; };
    host.hooks.localController = [] { return 3; };
    host.hooks.applyControllers = [this](std::int32_t a, std::int32_t b) { hostIds[0] = a, hostIds[1] = b; };
    client.hooks.core = &clientCore;
    client.hooks.settings = &clientStore.settings;
    client.hooks.draw = [] { return 222u; };
    client.hooks.seed = [this](std::uint32_t s) { clientSeed = s; };
    client.hooks.localController = [] { return 6; };
    client.hooks.applyControllers = [this](std::int32_t a, std::int32_t b) { clientIds[0] = a, clientIds[1] = b; };
  }
  void Run() {
    // The client runs on a second thread because each side needs the other's messages to finish;
    // one after the other, the first would wait for a peer that has not started. Both sides must
    // make the two calls in the same order. The join comes before any test reads the results, so
    // the recorded seeds and ids need no lock.
    std::thread other([this] {
      client.SynchronizeMachines();
      client.SynchronizeSettings();
    });
    host.SynchronizeMachines();
    host.SynchronizeSettings();
    other.join();
  }
};

TEST(DazuriP2P, BothMachinesEndWithTheHostsSeedTeamsNamesOptionsAndBothControllers) {
  Pair p;
  Settings& hs = p.hostStore.settings;
  Settings& cs = p.clientStore.settings;
  hs.SetInt("OPTIONS/MYTEAM", 5);
  hs.SetInt("OPTIONS/MYLEAGUE", 2);
  hs.SetString("HOME_PLAYER_NAME", "Hosty");
  hs.SetInt("OPTIONS/HALF_LENGTH", 7);
  hs.SetInt("OPTIONS/WEATHER", 3);
  // Each machine knows its choice as MYTEAM and MYLEAGUE. The host's 5 and 2 become the home pair
  // on both machines, and the client's 0 and 4 become the away pair, with the 0 raised to 1.
  cs.SetInt("OPTIONS/MYTEAM", 0);
  cs.SetInt("OPTIONS/MYLEAGUE", 4);
  cs.SetString("AWAY_PLAYER_NAME", "Guest");
  cs.SetInt("OPTIONS/HALF_LENGTH", 2);
  // This option belongs to the away side and travels from client to host, against the direction of
  // the half length, where the host's 7 replaces the client's 2.
  cs.SetInt("OPTIONS/AWAY_AUTO_SWITCH_LEVEL", 9);
  p.Run();
  EXPECT_EQ(p.hostSeed, 111u);
  EXPECT_EQ(p.clientSeed, 111u) << "the client takes the host's seed";
  for (Settings* s : {&hs, &cs}) {
    EXPECT_EQ(s->GetInt("DAZURI/HOMETEAM"), 5);
    EXPECT_EQ(s->GetInt("DAZURI/HOMELEAGUE"), 2);
    EXPECT_EQ(s->GetInt("DAZURI/AWAYTEAM"), 1) << "a team below 1 is sent as 1";
    EXPECT_EQ(s->GetInt("DAZURI/AWAYLEAGUE"), 4);
    EXPECT_STREQ(s->GetString("HOME_PLAYER_NAME"), "Hosty");
    EXPECT_STREQ(s->GetString("AWAY_PLAYER_NAME"), "Guest");
    EXPECT_EQ(s->GetInt("OPTIONS/HALF_LENGTH"), 7);
    EXPECT_EQ(s->GetInt("OPTIONS/WEATHER"), 3);
    EXPECT_EQ(s->GetInt("OPTIONS/AWAY_AUTO_SWITCH_LEVEL"), 9);
  }
  EXPECT_EQ(p.hostIds[0], 3);
  EXPECT_EQ(p.hostIds[1], 6);
  EXPECT_EQ(p.clientIds[0], 3);
  EXPECT_EQ(p.clientIds[1], 6);
  // Module() is one object for the process, so both connectors share this array. Entry 2 holds the
  // home controller and entry 3 the away one, and both sides agree on the pair, so it does not
  // matter which thread was last.
  EXPECT_EQ(Dazuri::Module().selection[2], 3);
  EXPECT_EQ(Dazuri::Module().selection[3], 6);
  EXPECT_TRUE(p.hostCore.Connections().IsConnected(0));
}

// The front end's restore text goes into the engine's settings before the
// options are exchanged: the host's restored options reach the client.
TEST(DazuriP2P, TheFrontEndsRestoreTextIsAppliedBeforeTheOptionsGoOut) {
  TestSettingsStore store;
  for (const char* restore : {"", "options/half_length=6&OPTIONS/WEATHER=2"}) {
    SCOPED_TRACE(restore);
    Pair p;
    // The restore text is applied to the engine's settings, so the host has to send from that
    // store. With its own store from the Pair, the restored values would never reach the client.
    p.host.hooks.settings = &Settings::Instance();
    // The starting values are written again in each pass, since the store outlives the Pair. With
    // the text applied, the 4 becomes 6 and the 1 becomes 2 on the host, and the client receives
    // those. The key in lower case has to find the same setting as the one in capitals.
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 4);
    Settings::Instance().SetInt("OPTIONS/WEATHER", 1);
    OptionsSnapshot().restore = InlineString(restore);
    p.Run();
    const bool restored = restore[0] != 0;
    EXPECT_EQ(p.clientStore.settings.GetInt("OPTIONS/HALF_LENGTH"), restored ? 6 : 4);
    EXPECT_EQ(p.clientStore.settings.GetInt("OPTIONS/WEATHER"), restored ? 2 : 1);
    EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/HALF_LENGTH"), restored ? 6 : 4);
  }
  // The snapshot belongs to the process, so the text is taken out again; otherwise the next
  // exchange would apply it too.
  OptionsSnapshot().restore = InlineString("");
}

// Without hooks the exchange reads user 0's controller id from the engine's
// input tables and writes the pair back there: one machine here (the
// tables are the process's), its peer answering with hooks of its own.
TEST(DazuriP2P, TheControllerExchangeGoesThroughTheEnginesInputTables) {
  for (const int oneP : {0, 1}) {
    SCOPED_TRACE(oneP);
    Pair p;
    p.host.hooks.localController = nullptr;
    p.host.hooks.applyControllers = nullptr;
    p.hostStore.settings.SetInt("1P_DAZURI", oneP);
    OrbaInput::SetUserControllerId(0, 4);
    // These entries are given values that fresh tables do not hold, so the checks after the run
    // can tell a real restart of the tables from entries nobody touched.
    OrbaInput::g_controllerSlots.side[2][5] = 0;
    OrbaInput::g_controllerSlots.configNumber[0][0] = OrbaInput::g_controllerSlots.configNumber[1][0] = 7;
    p.Run();
    EXPECT_EQ(p.clientIds[0], 4) << "the host sent its user 0's controller";
    EXPECT_EQ(OrbaInput::UserControllerId(0), 4);
    EXPECT_EQ(OrbaInput::UserControllerId(1), 6) << "the client's controller for user 1";
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[2][5], OrbaInput::kNoSide) << "the tables start afresh";
    EXPECT_EQ(OrbaInput::g_controllerSlots.configNumber[0][0], 0);
    // User 1's entry is the one that depends on 1P_DAZURI: 1 when the setting is off, 0 when it is
    // on. User 0's entry is 0 in both passes.
    EXPECT_EQ(OrbaInput::g_controllerSlots.configNumber[1][0], oneP ? 0 : 1);
  }
  // The tables and both controller ids belong to the process and are put back for the tests that
  // follow.
  OrbaInput::InitControllerSlotTables();
  OrbaInput::SetUserControllerId(0, 0);
  OrbaInput::SetUserControllerId(1, 0);
}

TEST(DazuriP2P, OnlinePlayKeepsEachMachinesOwnMatchRules) {
  Pair p;
  p.hostStore.settings.SetInt("OPTIONS/HALF_LENGTH", 7);
  p.hostStore.settings.SetInt("OPTIONS/OFFSIDE", 1);
  p.clientStore.settings.SetInt("OPTIONS/HALF_LENGTH", 2);
  p.hostStore.settings.SetInt("LIGHTING", 4);
  // The flag is shared by both machines. It is set before Run starts the client's thread and
  // cleared after the join, so neither side sees it change in the middle of an exchange.
  GuiDazuri().pcOnline = true;
  p.Run();
  GuiDazuri().pcOnline = false;
  EXPECT_EQ(p.clientStore.settings.GetInt("OPTIONS/HALF_LENGTH"), 2);
  // The client never set OFFSIDE, so the 0 is the answer for a missing setting and shows that the
  // host's 1 did not arrive.
  EXPECT_EQ(p.clientStore.settings.GetInt("OPTIONS/OFFSIDE"), 0);
  EXPECT_EQ(p.clientStore.settings.GetInt("LIGHTING"), 4) << "lighting is exchanged in every mode";
}

// The match connector's own walk: direct connection ("TEST_DIRECT_CONNECT"
// on: no traversal service, no voice), the synchronisations with the side
// that listened as the host, and the final check, on two cores.
TEST(DazuriP2P, TheMatchConnectorConnectsDirectlyAndSynchronises) {
  SoccerNet::Core hostCore, clientCore;
  Store hostStore, clientStore;
  Dazuri::P2PConnect host, client;
  std::uint32_t seeds[2] = {};
  Dazuri::P2PConnect* sides[2] = {&host, &client};
  SoccerNet::Core* cores[2] = {&hostCore, &clientCore};
  Store* stores[2] = {&hostStore, &clientStore};
  const int ports[2] = {nettest::FreeUdpPort(), nettest::FreeUdpPort()};
  for (int i = 0; i < 2; ++i) {
    Dazuri::P2PConnect& p = *sides[i];
    stores[i]->settings.SetInt("TEST_DIRECT_CONNECT", 1);
    cores[i]->Connections().SetLocalPort(ports[i]);
    p.hooks.core = cores[i];
    p.hooks.settings = &stores[i]->settings;
    p.hooks.draw = [i] { return i == 0 ? 111u : 222u; };
    // i is captured by value because the hooks are called from Update long after this loop has
    // ended, while seeds lives until the end of the test and can be held by reference.
    p.hooks.seed = [&seeds, i](std::uint32_t v) { seeds[i] = v; };
    p.hooks.localController = [i] { return i == 0 ? 3 : 6; };
    p.hooks.applyControllers = [](std::int32_t, std::int32_t) {};
    // Each connector is given its own core's connections; without this the two could not be told
    // apart inside one process.
    p.connectionsOverride = &cores[i]->Connections();
    p.hostFlag = i == 0;  // the connector's flag alone makes it the host
    p.peerAddress = nettest::kLoopback;
    // The ports are crossed: side 0 listens on ports[0] and calls ports[1], side 1 the other way
    // round.
    p.peerPort = ports[1 - i];
    p.state = 1;
    ASSERT_TRUE(p.AttemptConnection());
  }
  std::thread other([&] {
    // The walk ends in state 13 when it succeeds and 14 when it fails. The count is a limit for a
    // walk that gets stuck: 20000 steps of at least 1 ms are 20 s or more, after which the state
    // check fails instead of the test hanging.
    for (int k = 0; k < 20000 && client.state != 13 && client.state != 14; ++k) {
      client.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int k = 0; k < 20000 && host.state != 13 && host.state != 14; ++k) {
    host.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  other.join();
  EXPECT_EQ(host.state, 13);
  EXPECT_EQ(client.state, 13);
  EXPECT_EQ(seeds[0], 111u);
  EXPECT_EQ(seeds[1], 111u) << "the client took the seed of the side that listened";
}

// Direct-IP play: the frame step starts the module's connector once for the
// address the settings name, and again only for another address once the
// attempt has come to rest.
TEST(DazuriP2P, DirectIpPlayStartsTheModulesConnectorFromTheFrameStep) {
  // The clock is replaced before the connector starts, so the wait for the peer can be run out by
  // Advance without real time passing.
  nettest::FakeClock clock;
  TestSettingsStore store;
  Dazuri::Init();
  Settings& s = Settings::Instance();
  Dazuri::P2PConnect& p = Dazuri::TheP2PConnect();
  p.state = 0;
  const int port = nettest::FreeUdpPort();
  auto* core = static_cast<SoccerNet::Core*>(Dazuri::GetCore());
  // Another test's core, gone now, took the handover from the process's.
  SoccerNet::PeerConnectorSetConnections(&core->Connections());
  core->Connections().SetLocalPort(nettest::FreeUdpPort());
  s.SetInt("TEST_DIRECT_CONNECT", 1);
  s.SetString("DAZURI/DIRECT_IP_ADDR", "127.0.0.1");
  s.SetInt("DAZURI/DIRECT_IP_PORT", port);
  s.SetInt("DAZURI/DIRECT_IP_HOST", 1);
  // The address, port and host flag are all set already, so the unchanged state 0 after the first
  // Update is due to the mode flag alone.
  GuiDazuri().pcDirectIp = false;
  Dazuri::Update();
  EXPECT_EQ(p.state, 0) << "only in direct-IP play";
  GuiDazuri().pcDirectIp = true;
  Dazuri::Update();
  EXPECT_EQ(p.state, 1);
  EXPECT_EQ(p.peerAddress, 0x7F000001u);
  EXPECT_EQ(p.peerPort, port);
  EXPECT_TRUE(p.hostFlag);
  EXPECT_TRUE(p.host);
  EXPECT_GE(p.connection, 0) << "listening";
  EXPECT_STREQ(p.session, Dazuri::GetGameFeatureId());
  // This goes just past ten seconds with nobody answering, and a single frame step is enough to
  // bring the attempt to rest in state 14.
  clock.Advance(10001);
  Dazuri::Update();
  EXPECT_EQ(p.state, 14) << "timed out, and no traversal service with TEST_DIRECT_CONNECT";
  Dazuri::Update();
  EXPECT_EQ(p.state, 14) << "not started again for the same address";
  s.SetString("DAZURI/DIRECT_IP_ADDR", "127.0.0.2");
  // With the port at 0 the connector falls back to kUdpPort. The new address alone would already
  // allow another start, as the attempt is at rest.
  s.SetInt("DAZURI/DIRECT_IP_PORT", 0);
  Dazuri::Update();
  EXPECT_EQ(p.state, 1);
  EXPECT_EQ(p.peerPort, Dazuri::kUdpPort);
  s.SetString("DAZURI/DIRECT_IP_ADDR", "no address");
  // The state is set to rest by hand, since a running attempt would block a new start anyway. Only
  // the unreadable address can now be the reason that nothing begins.
  p.state = 14;
  Dazuri::Update();
  EXPECT_EQ(p.state, 14) << "a text that is no address starts nothing";
  GuiDazuri().pcDirectIp = false;
  // The connector and the core are the process's own, so the listening connection is dropped and
  // the state returned to 0 for the tests that follow.
  core->Connections().DisconnectAll();
  p.state = 0;
}

}  // namespace
