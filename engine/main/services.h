#pragma once
// What the engine's loops ask of the subsystems around them, one interface
// per subsystem. Each base is that subsystem's stand-in until its owner
// installs its own: no peer, no telemetry, a device that is never lost.
#include <cstdint>

namespace Tarn {
struct CParMatch;
}

// Set by the match run while the peer play session runs its match: from a
// start that succeeded to the session's end.
extern std::uint8_t g_mainPeerMatch;

// The peer play session.
class MAIN_PeerSession {
 public:
  virtual ~MAIN_PeerSession() = default;
  // A peer match runs. Every match the client starts runs in the session,
  // the one against the computer too (without peers to connect).
  virtual bool PeerMatchRunning() { return g_mainPeerMatch != 0; }
  // An online match (the record's online mode) runs in the session, past
  // its start, with its number of peers; a match against the computer is
  // not one.
  virtual bool OnlineMatchRunning() { return false; }
  virtual std::int32_t OnlinePeerCount() { return 1; }
  // The presentation ends an online match at a period's end (an online
  // match has no extra time): the peers' links go, the record's end word
  // says whether a second peer was there, and the loop stops.
  virtual void EndOnlineMatch() {}
  // The online play set-up's step, with each frame's housekeeping.
  virtual void PeerFrameStep() {}
  // The session's own per-frame call, once a frame (MAIN_peerPlayFrame).
  virtual void PeerPlayFrame() {}
  virtual bool PeerWaiting() { return false; }
  virtual std::uint32_t PeerWaitStamp() { return 0; }  // GetTickCount at the start of the wait
  virtual void PeerEnd() {}
  virtual std::int32_t PeerCheckPeriod() { return 60; }
  virtual void PeerSendSyncCheck() {}
  virtual void PeerService() {}
  virtual bool PeerStart() { return true; }
  virtual std::int32_t PeerQuitRequestsLeft() { return 0; }
  virtual void PeerSendRequest(std::int32_t /*request*/) {}
  virtual void ToggleNetworkOverlay() {}
  // The overlay image shown over the match: its selection (0 to 2, -1 none)
  // and its flag; the toggle answers the new flag and selects none when it
  // turns the flag off.
  virtual std::int32_t OverlaySelection() { return -1; }
  virtual void SetOverlaySelection(std::int32_t /*image*/) {}
  virtual bool ToggleOverlay() { return false; }
  // This machine may change its side's tactics; chat is allowed; the
  // network object lets this machine chat.
  virtual bool PeerMayChangeTactics(std::int32_t /*machine*/) { return true; }
  virtual bool PeerChatAllowed() { return false; }
  virtual bool NetworkChatAllowed() { return false; }
  // The local machine's peer only watches (its state is 2).
  virtual bool LocalPeerSpectating() { return false; }
  // The sync words of a user's packages parted from the others' (or, for
  // a local user that only watches, from the engine's own): the session
  // ends or drops that user. Without a session it is printed.
  virtual void PeerReportDesync(std::int32_t user);
  // 0 none, 1 direct, 2 relay.
  virtual std::int32_t ConnectionType() { return 0; }
  // The quick-chat message n (0 to 9) of the current set: its text is not
  // empty and its count is at least 1.
  virtual bool QuickChatReady(std::int32_t /*message*/) { return false; }
  virtual void SendChat(std::uint16_t /*type*/, std::uint16_t /*value*/) {}
  // A file access of the match (a presentation pack's read) begins and
  // ends.
  virtual void PeerFileAccessBegins() {}
  virtual void PeerFileAccessEnds() {}
};

// The match flow, beyond the simulation's own seam.
class MAIN_MatchFlow {
 public:
  virtual ~MAIN_MatchFlow() = default;
  virtual std::uint32_t MatchFlags() { return 0; }
  virtual std::int32_t MatchState() { return 0; }
  // The phase of play the controls read: 1 to 7 a restart, 9 in play,
  // 10 to 13 stopped.
  virtual std::int32_t RestartKind() { return 0; }
  virtual void PostTeamUpdate(std::int32_t /*code*/, std::int32_t /*team*/) {}
  virtual void CountEngineTick() {}
  // The sync word of the tick just simulated: the integer parts of the
  // ball's coordinates and one integer of the match state, summed.
  virtual std::int32_t SyncWord() { return 0; }
  virtual void ToggleHudHidden() {}
  // One bit of the match's seeded generator, drawn under tag.
  virtual std::int32_t RandomBit(const char* /*tag*/) { return 0; }
  // Quick-tactic slot (0 to 3) of a side (0, 1, 2): armed, and applying it.
  virtual bool QuickTacticArmed(std::int32_t /*side*/, std::int32_t /*slot*/) { return false; }
  virtual void ApplyQuickTactic(std::int32_t /*side*/, std::int32_t /*slot*/) {}
  // An event to the match's event bus, with one argument or none (-1).
  virtual void SendEvent(std::int32_t /*event*/, std::int32_t /*argument*/) {}
  // The tutorial's skip request (the tutorial's own by default).
  virtual void TutorialSkip();
  // Forces the match's scores (soak runs).
  virtual void ForceScores(std::int32_t /*home*/, std::int32_t /*away*/) {}
  // The team a demo follows; negative when none.
  virtual std::int32_t DemoTeamIndex() { return 0; }
};

// The presentation: highlights, replays, cameras and cut-scenes.
class MAIN_Presentation {
 public:
  virtual ~MAIN_Presentation() = default;
  virtual bool HighlightPlaying() { return false; }
  virtual void SwitchCamera() {}
  virtual bool ReplaySequenceRunning() { return false; }
  // The guard against quitting mid-sequence; set when none.
  virtual bool QuitGuard() { return true; }
  // The third position coordinate of the designated player.
  virtual float DesignatedPlayerDepth() { return 0.0f; }
  // The highlight's play speed (negative: backwards).
  virtual float HighlightSpeed() { return 1.0f; }
  virtual bool CutSceneShowing() { return false; }
  // The replay camera: its kind, its position and target steps.
  virtual std::int32_t ReplayCameraKind() { return 0; }
  virtual void StepReplayPosition(std::int32_t /*by*/, std::int32_t /*from*/) {}
  virtual void StepReplayTarget(std::int32_t /*by*/, std::int32_t /*from*/) {}
  // Saves the recorded highlights to a file; false when there were none.
  virtual bool SaveHighlights(const char* /*path*/) { return false; }
  // The replay-screen flag: set while the highlight viewer shows (from
  // event 182 to event 183), cleared when a match loads.
  virtual bool ReplayScreen() { return false; }
  // A saved-highlights pass: the loaded highlights go to the highlight
  // buffer and its player; false when there are none to play.
  virtual bool StartSavedHighlights() { return false; }
  // A saved-highlights run starts no match, and with it no presentation:
  // the loading sets up the reel's choreography and highlight buffer.
  virtual void SetUpSavedHighlights() {}
  // One step of the choreography where no match frame runs it.
  virtual void UpdateChoreography() {}
};

// The vector-UI flow and its screens.
class MAIN_VectorUi {
 public:
  virtual ~MAIN_VectorUi() = default;
  // The flow's step, once per match step. The stand-in ends the match (loop
  // state 4) on the pass after the one that saw "match over", as the
  // post-match screens do once they are through (not while saved
  // highlights play: no match runs then).
  virtual void UpdateFlow();
  virtual bool OverlayOpen() { return false; }
  // The pause menu is shown over the match (from its pause event to its
  // resume event); the match flow holds its frames meanwhile.
  virtual bool PauseMenuShown() { return false; }
  // The GUI draw's screen offset in stage units, which the pointer loses on
  // its way to the stage; none without a GUI.
  virtual void ScreenOffset(std::int32_t* x, std::int32_t* y) { *x = *y = 0; }
  // The highlight viewer's frame, once per match step while the replay
  // screen shows (unless a highlights movie is recorded).
  virtual void ReplayScreenStep() {}
  // One front-end frame of the tick loop while a replay screen shows; posted
  // is the number of input events the loop's front-end poll posted.
  virtual void FrontEndTick(std::int32_t /*posted*/) {}
};

// The render device and the window.
class MAIN_RenderHost {
 public:
  virtual ~MAIN_RenderHost() = default;
  virtual void DrawScene() {}
  // The renderer's per-frame counters: VERT, POLY, PRIM, VS, PS, STRM.
  virtual void RendererCounters(std::uint32_t* /*six*/) {}
  virtual void DebugText(std::int32_t /*x*/, std::int32_t /*y*/, const char* /*text*/) {}
  virtual std::int32_t ScreenWidth() { return 800; }
  virtual std::int32_t ScreenHeight() { return 600; }
  virtual std::int32_t DebugTextColumn() { return 10; }
  virtual bool DeviceLost() { return false; }
  virtual bool MovieRecording() { return false; }
  virtual void RaiseWindow() {}
};

// The timing telemetry.
class MAIN_Telemetry {
 public:
  virtual ~MAIN_Telemetry() = default;
  virtual bool TelemetryRecording() { return false; }
  // A sample of one of the loop's types alone: 5 a rendered frame, 6 and 7
  // around its rendering, 8 and 9 around a tick's update.
  virtual void TelemetryMarker(std::int32_t /*marker*/) {}
  // A phase marker of the match: 5 to 14 around the back end's passes.
  virtual void TelemetryPhase(std::int32_t /*code*/) {}
  virtual void TelemetryFrameSample() {}
  virtual void TelemetryEndFrame() {}
  virtual void TelemetryTickTime(std::uint32_t /*counts*/) {}
  // The display switches: timing overlay, frame graph, text panel.
  virtual void ToggleTimingOverlay() {}
  virtual void ToggleFrameGraph() {}
  virtual void ToggleTextPanel() {}
};

// The heads-up display.
class MAIN_Hud {
 public:
  virtual ~MAIN_Hud() = default;
  virtual void ToggleWatermark() {}
};

// The game database.
class MAIN_GameDatabase {
 public:
  virtual ~MAIN_GameDatabase() = default;
  // The rows of "stadiums" for a stadium id, with its overcast and sunset
  // variants.
  virtual std::int32_t StadiumRows(std::int32_t /*stadium*/, bool* /*overcast*/, bool* /*sunset*/) { return 0; }
};

// One device of a tick's input frame (4 machines x 6 device slots).
struct MAIN_TickDevice {
  bool active = false;
  std::int32_t kind = 0;  // MAIN_DEVICE_KEYBOARD, _PAD or _MOUSE
  // Keyboard: the key slots pressed this tick and those held. Pad: the 31
  // actions pressed this tick (pressed) and their value bytes (state).
  // Mouse: its state (state).
  const std::uint8_t* pressed = nullptr;
  const std::uint8_t* held = nullptr;
  const std::uint8_t* state = nullptr;
};
enum : std::int32_t { MAIN_DEVICE_KEYBOARD = 0, MAIN_DEVICE_PAD = 1, MAIN_DEVICE_MOUSE = 2 };
constexpr int MAIN_PAD_ACTIONS = 31;

// The tick's input frame as the input pass reads it. The stand-in has no
// active device.
class MAIN_InputFrame {
 public:
  virtual ~MAIN_InputFrame() = default;
  virtual MAIN_TickDevice Device(std::int32_t /*machine*/, std::int32_t /*slot*/) { return {}; }
  // In game type 13 a player's device must be marked in its side's
  // participation table.
  virtual bool Participates(std::int32_t /*machine*/, std::int32_t /*slot*/) { return true; }
  // The local machine's mouse has its left button down.
  virtual bool LocalMouseLeftDown() { return false; }
};

// Every stand-in in one object: a test double overrides what it watches
// and installs the whole with MAIN_setLoopServices.
class MAIN_LoopServices : public MAIN_PeerSession,
                          public MAIN_MatchFlow,
                          public MAIN_Presentation,
                          public MAIN_VectorUi,
                          public MAIN_RenderHost,
                          public MAIN_Telemetry,
                          public MAIN_Hud,
                          public MAIN_GameDatabase,
                          public MAIN_InputFrame {};
// Installs services as every one of the interfaces; null restores the
// stand-ins.
void MAIN_setLoopServices(MAIN_LoopServices* services);

// One subsystem's interface; null restores its stand-in.
void MAIN_setPeerSession(MAIN_PeerSession* peer);
void MAIN_setMatchFlow(MAIN_MatchFlow* flow);
void MAIN_setPresentation(MAIN_Presentation* presentation);
void MAIN_setVectorUi(MAIN_VectorUi* ui);
void MAIN_setRenderHost(MAIN_RenderHost* render);
void MAIN_setTelemetry(MAIN_Telemetry* telemetry);
void MAIN_setHud(MAIN_Hud* hud);
void MAIN_setGameDatabase(MAIN_GameDatabase* database);
void MAIN_setInputFrame(MAIN_InputFrame* frame);

MAIN_PeerSession& MAIN_peerSession();
MAIN_MatchFlow& MAIN_matchFlow();
MAIN_Presentation& MAIN_presentation();
MAIN_VectorUi& MAIN_vectorUi();
MAIN_RenderHost& MAIN_renderHost();
MAIN_Telemetry& MAIN_telemetry();
MAIN_Hud& MAIN_hud();
MAIN_GameDatabase& MAIN_gameDatabase();
MAIN_InputFrame& MAIN_inputFrame();
