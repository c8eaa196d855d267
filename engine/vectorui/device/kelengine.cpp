// The vector-UI GUI in the engine's loops.
#include "engine/vectorui/device/kelengine.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/bank.h"
#include "engine/audio/voice.h"
#include "engine/data/db/langdb.h"
#include "engine/hud/font/fonthost.h"
#include "engine/hud/overlay/transitions.h"
#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/feinput.h"
#include "engine/main/framestats.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputsetup.h"
#include "engine/main/matchstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/services.h"
#include "engine/main/soccernet.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/devinput.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/practice/tutorial.h"
#include "engine/vectorui/device/kelrender.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/flow/teamfns.h"
#include "engine/vectorui/host/drawhost.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "platform/base/utf.h"

namespace {

bool g_kelEngineRunning = false;

std::string KelEngineText(std::int32_t id) { return Tabrin::Database::LangDB::Instance().GetString(id).c_str(); }

// Movie sound banks go into the audio engine's bank slots while their
// movies are open; their samples play at the menu effects' volume.
int KelEngineRegisterBank(const void* bank, std::size_t size) {
  int slot = -1;
  return BANK_add(&slot, bank, size) == 8 ? slot : -1;
}

void KelEngineUnregisterBank(int bank) {
  if (bank >= 0) BANK_remove(bank);
}

void KelEnginePlaySample(int bank, int sample, int volume) {
  if (bank < 0) return;
  // The bank's play takes the audio engine's lock itself.
  SndPlayParams p;
  SND_initPlayParams(&p);
  p.volume = static_cast<std::uint8_t>(volume * 127 / 100);
  BANK_play(bank, sample, &p);
}

// The match facts of the running match's record: the teams' names and
// database ids and their statistics counters (corners first, possession
// last, in the record's order).
const GuiMatchFactsView* KelEngineMatchFacts() {
  static GuiMatchFactsView facts;
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (!record) return nullptr;
  facts = GuiMatchFactsView();
  for (int side = 0; side < 2; ++side) {
    const Tarn::STeam& t = record->teams[side];
    const Tarn::STeamStats& st = t.teamStats;
    const std::int32_t counters[kGuiStatCount] = {
        st.numCorners,     st.numOffsides,      st.numShotAttempts, st.numShotsOnGoal, st.numGoals,
        st.numPassAttempts, st.numPasses,       st.numFouls,        st.numYellowCards, st.numRedCards,
        st.numTackleAttempts, st.numTackles,    st.numPenaltyGoals, st.numSaves,       st.numGoalsConceded,
        st.numGoalKick,    st.shootOutScore,    st.possessionPercentage};
    std::copy(counters, counters + kGuiStatCount, facts.stats[side]);
    facts.passing[side] = st.numPassAttempts > 0 ? st.numPasses * 100 / st.numPassAttempts : 0;
    facts.computedPossession[side] = st.possessionPercentage;
    const char* name = t.displayName[0] ? t.displayName : t.teamName;
    facts.teamName[side].assign(name, strnlen(name, sizeof t.teamName));
    facts.teamId[side] = t.dbId;
  }
  return &facts;
}

// The substitutions waiting for the next stoppage, in queue order (the
// queue keeps free entries between the taken ones).
int KelEngineSubstitutions(GuiSubstitution* out, int max) {
  int n = 0;
  for (const SubsQueueEntry& e : SUBS_state().pending) {
    if (n >= max) break;
    if (!e.active) continue;
    out[n++] = GuiSubstitution{true, e.team, e.keyOff, e.keyOn};
  }
  return n;
}

// A player of a side's team data by id; the side's first player when no
// player has the id, as the team data's own look-up answers.
std::string KelEnginePlayerName(std::int32_t side, std::int32_t id) {
  if (side != 0 && side != 1) return std::string();
  return TEAM_findPlayerData(&TEAM_getData(side), id)->names[0].c_str();
}

// The flow's view of the match's highlight buffer. The pause freezes the
// view and sets its changed flag, the resume thaws it likewise; a change
// reaches the buffer at the next look or the next GUI frame, and until it
// has the view keeps its own frozen flag.
GuiHighlightBuffer g_highlightView;

// The highlight viewer of the running pass (its state; the clock is the
// back end's scrubber).
GuiHighlightViewer g_highlightViewer;

void ApplyHighlightView(HighlightBuffer& buffer) {
  if (!g_highlightView.changed) return;
  buffer.SetFrozen(g_highlightView.frozen);
  g_highlightView.changed = false;
}

GuiHighlightBuffer* KelEngineHighlights() {
  HighlightBuffer* buffer = HIGHLIGHTS_buffer();
  if (!buffer) {
    g_highlightView = GuiHighlightBuffer();
    return nullptr;
  }
  ApplyHighlightView(*buffer);
  g_highlightView.frozen = buffer->Frozen();
  g_highlightView.playing = buffer->Playing();
  g_highlightView.count = buffer->Count();
  return &g_highlightView;
}

// Whether any of the machine's six device slots drives a side.
bool KelEngineMachineHasPad(std::int32_t machine) {
  for (std::int32_t slot = 0; slot < OrbaInput::kDeviceSlots; ++slot)
    if (MAIN_sideEntry(machine, slot) != OrbaInput::kNoSide) return true;
  return false;
}

// The side (0, 1, or 2 for none) the front end's controller plays for: the
// first of the local user's six device slots that drives a side, as the
// tactic keys read it.
std::int32_t KelEngineControllerMachine() {
  const std::int32_t user = MAIN_localMachine();
  if (user < 0 || user >= OrbaInput::kUsers) return OrbaInput::kNoSide;
  for (std::int32_t slot = 0; slot < OrbaInput::kDeviceSlots; ++slot)
    if (const std::int32_t side = MAIN_sideEntry(user, slot); side != OrbaInput::kNoSide) return side;
  return OrbaInput::kNoSide;
}

// Stops the running cut-scene script and parks its actors off the pitch,
// standing, before the practice restarts.
void KelEngineStopCutScene() {
  ScriptEngine* script = ScriptEngine::Get();
  if (!script) return;
  script->Stop();
  script->ResetActors(true);
}

// The reel's screens take the mouse: the GUI owns the cursor, shown when
// the user plays with it on the client.
void KelEngineReelTakesMouse() {
  KelGuiOnlineMouse() = true;
  const GuiFlowServices& flow = GuiGetFlowServices();
  if (flow.showCursor) flow.showCursor(Settings::Instance().GetIntOr("DAZURI_SHOW_MOUSE_ON_CLIENT", 0) != 0);
}

// The engine's loaded fonts are the GUI's, in face order (a font's slot in
// the host's table is its face index, which the text sprites take): each
// under its family name with its slot as the value. Without them no text
// field of an in-match movie shows anything. The start-up loads the fonts
// after the GUI has started, so a change of the table registers them anew.
void RegisterEngineFonts() {
  if (!MAIN_fontEntry(0)) return;
  g_mainFontTableChanged = 0;
  KelGuiResetFonts();
  for (std::int32_t face = 0; face < FONT_TABLE_SLOTS; ++face) {
    if (!MAIN_fontEntry(face)) break;
    std::string name = platform::Utf16ToUtf8(FontHostFamilyName(face));
    if (name.empty()) name = "font " + std::to_string(face);
    KelGuiAddFont(name.c_str(), face);
  }
}

void RefreshEngineFonts() {
  if (!g_mainFontTableChanged || !FontHostRunning()) return;
  RegisterEngineFonts();
  KelGuiRegisterFonts();
}

void KelEngineStart() {
  if (g_kelEngineRunning) return;
  KelEngineFillFlowServices();
  KelRenderInstall();
  KelGetDrawServices().languageText = [](int id) { return KelEngineText(id); };
  KelGetGuiServices().pollInput = [] { return static_cast<int>(FEINPUT_routeFrame()); };
  KelHostServices& h = KelGetHostServices();
  h.registerBank = KelEngineRegisterBank;
  h.unregisterBank = KelEngineUnregisterBank;
  h.playSample = KelEnginePlaySample;
  // A missing pause screen or an archive that fails its CRC ends the match.
  h.endMatch = [](int reason) { MAIN_endMatch(reason); };
  KelGuiPreload();
  RegisterEngineFonts();
  KelGuiInitialize(0);
  // The pause, soak and highlight-viewer listeners are a match's: the bus
  // is cleared at every match's end, and each match start registers them.
  EVENTBUS_addMatchSetUp(&GuiRegisterMatchListeners);
  Choreo::ReelFrontEnd& reel = Choreo::ReelFrontEndHooks();
  reel.takeMouse = KelEngineReelTakesMouse;
  reel.loadMovie = GuiGetFlowServices().loadMovie;
  g_kelEngineRunning = true;
}

void KelEngineStop() {
  if (!g_kelEngineRunning) return;
  EVENTBUS_removeMatchSetUp(&GuiRegisterMatchListeners);
  Choreo::ReelFrontEndHooks() = Choreo::ReelFrontEnd();
  KelGuiShutdown();
  KelRenderRemove();
  KelGetGuiServices().pollInput = nullptr;
  KelHostServices& h = KelGetHostServices();
  h.registerBank = nullptr;
  h.unregisterBank = nullptr;
  h.playSample = nullptr;
  h.endMatch = nullptr;
  g_kelEngineRunning = false;
}

// The loop's view of the GUI: the match tick runs a GUI frame, and while a
// saved highlight plays the front-end ticks run the front end's frame
// steps (the loop has routed the input already).
class KelEngineUi : public MAIN_VectorUi {
 public:
  void UpdateFlow() override {
    if (g_kelEngineRunning) {
      KelEngineApplyHighlights();
      RefreshEngineFonts();
      KelGuiFrame(-1);
    }
    MAIN_VectorUi::UpdateFlow();
  }
  bool OverlayOpen() override { return g_kelEngineRunning && KelGuiLayerShown(); }
  bool PauseMenuShown() override { return g_kelEngineRunning && IsPauseMenuShown(); }
  void ScreenOffset(std::int32_t* x, std::int32_t* y) override {
    float fx = 0, fy = 0;
    KelGuiScreenOffset(&fx, &fy);
    *x = std::int32_t(fx);
    *y = std::int32_t(fy);
  }
  // The viewer's step, then the GUI frame that runs its screen: the match
  // step that would run the GUI stands while the viewer shows.
  void ReplayScreenStep() override {
    if (!g_kelEngineRunning) return;
    MAIN_RenderHost& screen = MAIN_renderHost();
    const auto* keys = static_cast<const std::uint8_t*>(KEYBOARD_getstate(0));
    constexpr int kEscapeScanCode = 1;
    const bool escape = keys && (keys[kEscapeScanCode] & 0x80) != 0;
    HighlightViewerUpdate(g_highlightViewer, escape,
                          GuiReadFreeCameraInput(screen.ScreenWidth(), screen.ScreenHeight()));
    RefreshEngineFonts();
    KelGuiFrame(-1);
  }
  void FrontEndTick(std::int32_t posted) override {
    if (!g_kelEngineRunning) return;
    RefreshEngineFonts();
    KelGuiFrameAfterInput(posted, 32);
  }
};

KelEngineUi g_kelEngineUi;

}  // namespace

void KelEngineFillFlowServices() {
  GuiFlowServices& s = GuiGetFlowServices();
  s.cameraExists = [] { return CAMERA_system() != nullptr; };
  s.cameraMode = [] { return std::int32_t(CAMERA_mode()); };
  s.setCamera = [](std::int32_t mode, std::int32_t height, std::int32_t zoom) {
    CameraSystem* c = CAMERA_system();
    if (!c) return;
    c->SetMode(mode, 0);
    if (height >= 0) c->SetHeight(height);
    if (zoom >= 0) c->SetZoom(zoom);
  };
  s.moveFreeCamera = [](std::int32_t yaw, std::int32_t pitch, std::int32_t zoom) {
    if (CameraSystem* c = CAMERA_system()) c->AdjustOrbit(yaw, pitch, zoom);
  };
  s.updateCamera = [](float seconds) {
    if (CameraSystem* c = CAMERA_system()) c->Update(seconds);
  };
  // The audio layer answers for itself whether it runs; the flow asks only
  // whether sound is switched on.
  s.audioState = [] { return std::int32_t(Settings::Instance().GetIntOr("AUDIO", 1) != 0 ? 1 : 0); };
  s.setVolumeGroup = [](int group, std::int32_t value) { AUDIO_setVolume(group, value); };
  s.playFrontEndSound = [](int sound) { AUDIO_playMenuSound(sound); };
  s.playMatchSound = [](int sound) { AUDIO_playMenuSound(sound); };
  s.fadeOutMusic = [](int) { AUDIO_fadeOutMusicAndChants(); };
  s.languageText = [](std::int32_t id) { return KelEngineText(id); };
  s.ticksPerSecond = [] { return GAME_getTicksPerSecond(); };
  s.tickRate = [] { return &g_backEnd.matchRate; };
  s.frontEndActive = [] { return g_mainFrontEnd != 0; };
  s.matchFacts = KelEngineMatchFacts;
  // Only the local machine opens a pause menu here (no peer reports whose
  // menu is open), so the local machine owns it.
  // The network core is the networking session once one installed itself.
  s.networkCore = SoccerNet::Session::Installed;
  s.isHost = [] { return SoccerNet::Session::Current().IsHost(); };
  s.machineName = [] { return std::string(SoccerNet::Session::Current().MachineName()); };
  s.setMachineName = [](const char* name) { SoccerNet::Session::Current().SetMachineName(name); };
  s.localMachineIndex = MAIN_localMachine;
  s.pauseOwnerMachine = MAIN_localMachine;
  s.coreMachineId = [] { return SoccerNet::Session::Current().GetLocalIndex(); };
  s.machineHasPad = KelEngineMachineHasPad;
  s.highlights = KelEngineHighlights;
  s.substitutions = KelEngineSubstitutions;
  s.playerName = KelEnginePlayerName;
  s.languageShortCode = [] { return std::string(Tabrin::Database::LangDB::GetShortCode(Tabrin::Database::LangDB::GetCode().c_str())); };
  s.isFriendly = [] {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    return record && record->isFriendlyGame != 0;
  };
  s.practiceModeValue = [] { return GAME_flow().practiceMode; };
  s.resetTutorial = TutorialReset;
  s.gameMode = [] {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    return record ? record->mGameSetup.gameMode : 0;
  };
  s.gameSetupMode = [] {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    return record ? record->mGameSetup.mode : 0;
  };
  s.useInGameAdvertisement = [] {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    return std::uint8_t(record ? record->useIngameAd : 0);
  };
  s.matchName = [] {
    const Tarn::CParMatch* record = MAIN_matchRecord();
    if (!record) return std::string();
    return std::string(record->matchName, strnlen(record->matchName, sizeof record->matchName));
  };
  s.demoBuild = [] {
    const std::int32_t* demo = MAIN_boundInt("DEMO_VAR");
    return demo && *demo != 0;
  };
  // The loading phases are the start-up's stopwatch marks: the title screen
  // ends the boot, the main menu the way back from a match.
  s.stopStopwatch = [](int mark) { LOADPHASE_stop(mark); };
  s.applyButtonSet = [](int set) { MAIN_applyMappingTable(unsigned(set)); };
  s.controllerMachine = KelEngineControllerMachine;
  // The online match's other peers are the input exchange's.
  s.singlePlayerMatch = [] { return OrbaInput::TheFetcher().Exchange().PeerCount() == 0; };
  s.stopCutScene = KelEngineStopCutScene;
  s.resetHighlightPlayer = Choreo::StopReplay;
  s.replayScrubbing = [] { return g_scrubber.active != 0; };
  s.replayScrubSpeed = [] { return g_scrubber.scrubRate; };
  s.setReplayScrubSpeed = [](std::int32_t speed) { g_scrubber.scrubRate = speed; };
  s.advanceReplayClock = [] { MAIN_scrubBy(g_scrubber.scrubRate); };
  s.replayPosition = MAIN_scrubProgress;
  // The pause empties the presentation's delayed overlay slots; the resume
  // gives the match its camera back (a replay's where one plays).
  s.pausePresentation = Choreo::Overlay::ClearAll;
  s.resumePresentation = Choreo::ResumeAfterPause;
  s.hudTransition = [](int kind, int length, int hold) { RenderManager::RMTransitions::Start(kind, length, hold != 0); };
  // A match is set up and plays while the back end holds it (1, which the
  // team screens take as in-match as they do 2), and is over once its
  // results are written (3); the front end has none (0).
  s.matchState = [] {
    if (!g_mainMatchLoading) return std::int32_t(0);
    return std::int32_t(GAME_matchOver() ? 3 : 1);
  };
}

void KelEngineInstall() {
  MAIN_setVectorUi(&g_kelEngineUi);
  MAIN_setSeam("vector-UI front end", KelEngineStart);
  MAIN_setSeam("vector-UI flow shutdown", KelEngineStop);
  MAIN_setSeam("option strings", OpenOptionsSnapshot);
  MAIN_setSeam("option text copy", TakeOptionsSnapshot);
  MAIN_setSeam("test line-up", GuiTestLineup);
}

void KelEngineApplyHighlights() {
  if (HighlightBuffer* buffer = HIGHLIGHTS_buffer()) ApplyHighlightView(*buffer);
}

bool KelEngineGuiRunning() { return g_kelEngineRunning; }
