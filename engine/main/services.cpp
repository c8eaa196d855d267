// The installed subsystem interfaces and their stand-ins.
#include "engine/main/services.h"

#include "engine/platform/sys/print.h"
#include "engine/sim/practice/tutorial.h"

std::uint8_t g_mainPeerMatch = 0;

namespace {

MAIN_LoopServices g_standIns;

template <class Interface>
struct Slot {
  Interface* current = &g_standIns;
  void Set(Interface* installed) { current = installed ? installed : static_cast<Interface*>(&g_standIns); }
};

Slot<MAIN_PeerSession> g_peer;
Slot<MAIN_MatchFlow> g_flow;
Slot<MAIN_Presentation> g_presentation;
Slot<MAIN_VectorUi> g_ui;
Slot<MAIN_RenderHost> g_render;
Slot<MAIN_Telemetry> g_telemetry;
Slot<MAIN_Hud> g_hud;
Slot<MAIN_GameDatabase> g_database;
Slot<MAIN_InputFrame> g_input;

}  // namespace

void MAIN_MatchFlow::TutorialSkip() { ::TutorialSkip(); }

void MAIN_PeerSession::PeerReportDesync(std::int32_t user) {
  PRINT_printf(PRINT_INPUT, "Input: user %d is out of step with this engine\n", user);
}

void MAIN_setLoopServices(MAIN_LoopServices* services) {
  g_peer.Set(services);
  g_flow.Set(services);
  g_presentation.Set(services);
  g_ui.Set(services);
  g_render.Set(services);
  g_telemetry.Set(services);
  g_hud.Set(services);
  g_database.Set(services);
  g_input.Set(services);
}

void MAIN_setPeerSession(MAIN_PeerSession* peer) { g_peer.Set(peer); }
void MAIN_setMatchFlow(MAIN_MatchFlow* flow) { g_flow.Set(flow); }
void MAIN_setPresentation(MAIN_Presentation* presentation) { g_presentation.Set(presentation); }
void MAIN_setVectorUi(MAIN_VectorUi* ui) { g_ui.Set(ui); }
void MAIN_setRenderHost(MAIN_RenderHost* render) { g_render.Set(render); }
void MAIN_setTelemetry(MAIN_Telemetry* telemetry) { g_telemetry.Set(telemetry); }
void MAIN_setHud(MAIN_Hud* hud) { g_hud.Set(hud); }
void MAIN_setGameDatabase(MAIN_GameDatabase* database) { g_database.Set(database); }
void MAIN_setInputFrame(MAIN_InputFrame* frame) { g_input.Set(frame); }

MAIN_PeerSession& MAIN_peerSession() { return *g_peer.current; }
MAIN_MatchFlow& MAIN_matchFlow() { return *g_flow.current; }
MAIN_Presentation& MAIN_presentation() { return *g_presentation.current; }
MAIN_VectorUi& MAIN_vectorUi() { return *g_ui.current; }
MAIN_RenderHost& MAIN_renderHost() { return *g_render.current; }
MAIN_Telemetry& MAIN_telemetry() { return *g_telemetry.current; }
MAIN_Hud& MAIN_hud() { return *g_hud.current; }
MAIN_GameDatabase& MAIN_gameDatabase() { return *g_database.current; }
MAIN_InputFrame& MAIN_inputFrame() { return *g_input.current; }
