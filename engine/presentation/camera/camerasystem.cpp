// The camera system, its controllers' update pipeline and stage setters,
// and the scheme set-ups that choose each stage for a camera mode.
#include "engine/presentation/camera/camerasystem.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/math/quatmath.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/util/perf.h"
#include "engine/presentation/camera/cameramatch.h"
#include "engine/presentation/camera/cameratoolkit.h"
#include "engine/sim/match/eventbus.h"

// Turns match state into the match camera: each update computes a focus point, bounds it, solves a
// raw camera for it and smooths that into the delivered one. CameraSystem holds two controller
// levels and copies the current level's camera to its output, or flies that output freely under
// scheme 13 when allowed. SetMode picks the stages from a scheme row, a default row or the custom
// selection. The stage setters raise changed flags that the next Update reads, to snap instead of
// ease, and then clears. Match, replay and script data come through a view and hooks that may be
// unset.
bool g_cameraFreeCameraAllowed = false;
bool g_cameraRenderConfigChanged = false;
CameraFreeInput g_cameraFreeInput;

namespace {



CameraSystem* g_system = nullptr;
const CameraMatchView* g_matchView = nullptr;

// One scheme's choice of cameras. The solver numbers are the types SolveType switches on, and the
// names are looked up in the toolkit at each evaluation.
struct CamSchemeRow {
  int openPlaySolver;
  const char* openPlay1;
  const char* openPlay2;
  int indirectSolver;
  const char* indirect1;
  const char* indirect2;
  const char* walk;     // null: modes 32 and 33 not handled
  const char* midWalk;  // null: mode parameter 3 unchanged
  // Zero appears only in rows whose walk is null; SetMode sends modes 32 and 33 to the defaults
  // for those rows, so the zero is not used as a solver type.
  int cornerSolver;
  const char* corner1;
  const char* corner2;
};

// Schemes 0..12, 14 and 15; scheme 13 (orbit) has a routine of its own.
const CamSchemeRow kCamSchemes[16] = {
    {4, "Player Pos", nullptr, 4, "Indirect FK Player", nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {4, "Broadcast Pos", nullptr, 4, "Indirect FK Broad", nullptr, "Walk Cam Broad", "Mid Walk Cam Broad", 7,
     "Corner Broad", nullptr},
    {3, "End to End Pos", "End to End Neg", 2, "Indirect FK Generic", nullptr, "Walk Cam End", "Mid Walk Cam End", 6,
     "Widescreen Neg", "Widescreen Neg"},
    {4, "AI Custom", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Side", "Mid Walk Cam Side", 7,
     "Corner Side", nullptr},
    {4, "Panoramic Pos", nullptr, 4, "Indirect FK Panoramic", nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {4, "Action Pos", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Action", nullptr, 7, "Corner Action",
     nullptr},
    {3, "End Dynamic Pos", "End Dynamic Neg", 2, "Indirect FK Generic", nullptr, "Walk Cam End", nullptr, 7,
     "Corner End", nullptr},
    {4, "Sideline Pos", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Side", "Mid Walk Cam Side", 7,
     "Corner Side", nullptr},
    {4, "Tele Pos", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Tele", "Mid Walk Cam Tele", 7,
     "Corner Tele", nullptr},
    {4, "Tower Pos", nullptr, 4, "Indirect FK Tower", nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    {4, "Dynamic Pos", nullptr, 4, "Indirect FK Dynamic", nullptr, "Walk Cam Tele", "Mid Walk Cam Tele", 7,
     "Corner Dynamic", nullptr},
    {3, "Widescreen Neg", "Widescreen Neg", 3, "Widescreen Neg", "Widescreen Neg", "Walk Cam Tele",
     "Mid Walk Cam Tele", 6, "Widescreen Neg", "Widescreen Neg"},
    {3, "Overhead Pos", "Overhead Neg", 3, "Overhead Pos", "Overhead Neg", "Walk Cam Tele", "Mid Walk Cam Tele", 6,
     "Overhead Pos", "Overhead Neg"},
    {},
    {4, "Sideline Pos Spec", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Side", "Mid Walk Cam Side", 7,
     "Corner Side", nullptr},
    {4, "Sideline Pos Spec Top", nullptr, 4, "Indirect FK Generic", nullptr, "Walk Cam Side", "Mid Walk Cam Side", 7,
     "Corner Side", nullptr},
};

// Focus kind 20's first parameter: lead factor in the high 16 bits.
constexpr int CamLead(int factor, int limit) { return factor * 65536 + limit; }

// Gives 0 when the settings are not ready or the key is absent, so a missing modifier or ratio
// switches its effect off instead of failing.
float CamSettingFloat(const char* key) {
  Settings& s = Settings::Instance();
  return s.IsInitialised() ? s.GetFloatOr(key, 0.0f) : 0.0f;
}

// Installed as CameraShake's callback. The pointer must address a whole BasicCamera: Update passes
// the address of lens.position[0], so position has to stay the first member. The copies in and out
// let the work run on a real object rather than on a cast float pointer.
void CamReaim(float* camera) {
  BasicCamera c;
  std::memcpy(&c, camera, sizeof c);
  c.AimFromAngles(c.Distance());
  std::memcpy(camera, &c, sizeof c);
}

}  // namespace

CameraRenderSwitches g_cameraRenderSwitches;
float g_cameraDofPoint[3] = {0.0f, 0.0f, 0.0f};

namespace {
// These hook tables start empty, and the code tests a hook before calling it, so the camera runs
// without a back end, replay or script engine. A setter replaces the whole table, so a partly
// filled one clears the hooks it leaves out.
CameraDepthOfFieldHooks g_cameraDof;
CameraReplayHooks g_cameraReplay;
}  // namespace

namespace {
CameraBackEndHooks g_cameraBackEnd;

// The loop runs at its full rate again.
void CamRestoreTickRate() {
  // The rate is fixed point with 16 fraction bits: 60 ticks a second is stored as 60 * 65536 =
  // 3932160. Solve calls this on every update, and SetScheme calls it when the free camera is
  // left.
  if (g_cameraBackEnd.tickRate && g_cameraBackEnd.ticksPerSecond)
    *g_cameraBackEnd.tickRate = g_cameraBackEnd.ticksPerSecond() * 65536;
}
void CamSetHold(bool on) {
  if (g_cameraBackEnd.hold) *g_cameraBackEnd.hold = on ? 1 : 0;
}
}  // namespace

void CAMERA_setBackEndHooks(const CameraBackEndHooks& hooks) { g_cameraBackEnd = hooks; }
void CAMERA_setDepthOfFieldHooks(const CameraDepthOfFieldHooks& hooks) { g_cameraDof = hooks; }
void CAMERA_setReplayHooks(const CameraReplayHooks& hooks) { g_cameraReplay = hooks; }

namespace {
CameraScriptHooks g_cameraScript;
}  // namespace
void CAMERA_setScriptHooks(const CameraScriptHooks& hooks) { g_cameraScript = hooks; }

void CAMERA_depthOfFieldFocus() {
  // Both hooks are needed, since focusAt supplies the ranges that set consumes. Without them, or
  // before the system exists, the depth of field stays as it was.
  if (!g_system || !g_cameraDof.focusAt || !g_cameraDof.set) return;
  float focus = 0.0f, nearRange = 0.0f, farRange = 0.0f;
  g_cameraDof.focusAt(g_cameraDofPoint, &focus, &nearRange, &farRange);
  g_cameraDof.set(focus, nearRange, farRange, 0.0f);
}

CameraSystem* CAMERA_system() { return g_system; }
void CAMERA_setMatchView(const CameraMatchView* view) { g_matchView = view; }
const CameraMatchView* CAMERA_matchView() { return g_matchView; }

const BasicCamera* CAMERA_outputCamera() { return g_system ? g_system->Output() : nullptr; }
int CAMERA_mode() { return g_system ? g_system->Current()->mode : 0; }
// Without a system the answer is scheme 5, a valid row of the table, whereas the height and zoom
// queries answer -1.
int CAMERA_scheme() { return g_system ? g_system->Current()->scheme : 5; }
int CAMERA_heightForSolvers() {
  if (!g_system) return -1;
  int const s = g_system->Current()->scheme;
  // Schemes 14 and 15 ignore the user's options: they report 5 whatever was chosen, so their
  // framing does not move with the height setting. The zoom query does the same.
  return s == 14 || s == 15 ? 5 : g_system->HeightOption();
}
int CAMERA_zoomForSolvers() {
  if (!g_system) return -1;
  int const s = g_system->Current()->scheme;
  return s == 14 || s == 15 ? 5 : g_system->ZoomOption();
}

// ---------------------------------------------------------------------------
// The system.

CameraSystem* CameraSystem::Create() {
  // The toolkit comes first because LoadFiles needs it. A repeated call keeps the existing toolkit
  // and system but loads the files again. While the constructor runs g_system is still null, so
  // code reached from it must cope with having no system.
  if (!CAMERA_toolkit()) CAMERA_setToolkit(new CameraToolkit());
  if (!g_system) g_system = new CameraSystem();
  CAMERA_toolkit()->LoadFiles();
  return g_system;
}

void CameraSystem::Destroy() {
  // The event registrations are not withdrawn here, so OnEvent relies on g_system being null
  // afterwards to ignore late events. Pointers obtained from CAMERA_system or CAMERA_outputCamera
  // are dead after this call.
  delete g_system;
  g_system = nullptr;
  delete CAMERA_toolkit();
  CAMERA_setToolkit(nullptr);
}

CameraSystem::CameraSystem() {
  for (CameraController& c : levels_) c.Reset();
  currentLevel_ = 0;
  // Shake moves the camera's position, so it is given a callback that aims the camera again at its
  // old distance.
  CameraShake::SetDistance(CamReaim);
  Reset();
}

void CameraSystem::Reset() {
  EVENTBUS_register(9, 0, OnEvent);
  EVENTBUS_register(10, 0, OnEvent);
  EVENTBUS_register(168, 0, OnEvent);
  EVENTBUS_register(169, 0, OnEvent);
  EVENTBUS_register(170, 0, OnEvent);
  // OnEvent copies 8 bytes of payload for event 172 and 4 for event 173, the same numbers as given
  // here; change both places together.
  EVENTBUS_register(172, 8, OnEvent);
  EVENTBUS_register(173, 4, OnEvent);
  output_.SetDefault();
  heightOption_ = zoomOption_ = 5;
  currentLevel_ = 0;
  levels_[0].Reset();
  Settings& s = Settings::Instance();
  if (!s.IsInitialised()) {
    // No stored options can be read yet, so the scheme the controller was reset to is set up and
    // height and zoom stay at 5.
    SetScheme(Current()->scheme);
    return;
  }
  // This key overrides the user's options completely. The early return leaves height and zoom at
  // 5, and a scheme outside 0 to 12 becomes 0, which keeps 13, 14 and 15 out of reach from here.
  if (s.Exists("CAMERA_SCHEME")) {
    int scheme = s.GetInt("CAMERA_SCHEME");
    if (scheme < 0 || scheme > 12) scheme = 0;
    SetScheme(scheme);
    return;
  }
  SetScheme(s.GetIntOr("OPTIONS/CAMERA", 8));
  // Stored options run in tens. Adding 1 before the division lets a value one short of a step
  // still count: 39 and 40 both give 4, while 38 gives 3.
  SetHeight((s.GetIntOr("OPTIONS/CAMERA_HEIGHT", 40) + 1) / 10);
  SetZoom((s.GetIntOr("OPTIONS/CAMERA_ZOOM", 60) + 1) / 10);
}

namespace {
int CamClampOption(int v) {
  // The upper limit depends on who is watching: 20 when the hook reports a local user watching,
  // otherwise 10. The limit is applied when the option is set, so a later change in watching does
  // not clamp a value already stored.
  bool const watches = g_cameraBackEnd.localUserWatches && g_cameraBackEnd.localUserWatches();
  int const top = watches ? 20 : 10;
  return v < 0 ? 0 : v > top ? top : v;
}
}  // namespace

void CameraSystem::SetHeight(int height) { heightOption_ = CamClampOption(height); }
void CameraSystem::SetZoom(int zoom) { zoomOption_ = CamClampOption(zoom); }

void CameraSystem::SetScheme(int scheme) {
  CameraController* c = Current();
  // This must look at the old scheme before it is overwritten, because leaving the free camera has
  // to release the hold and give the loop its full rate back.
  if (g_cameraFreeCameraAllowed && c->scheme == 13) {
    CamSetHold(false);
    CamRestoreTickRate();
  }
  c->scheme = scheme;
  // Runs the present mode's set-up again under the new scheme with change kind 0, a cut, so the
  // picture jumps straight to the new camera.
  c->SetMode(c->mode, 0);
  EVENTBUS_send(167);
}

void CameraSystem::Update(float step) {
  CameraController* c = Current();
  // The controller is updated even while the free camera flies, so its timers and springs keep
  // running and delivered is current when the scheme changes.
  c->Update(step);
  if (g_cameraFreeCameraAllowed && c->scheme == 13) {
    CamSetHold(true);
    if (g_cameraBackEnd.refreshFreeInput) g_cameraBackEnd.refreshFreeInput(&g_cameraFreeInput);
    // The free camera accumulates its movement in output_, which is why the controller's camera is
    // not copied over it in this branch.
    RunFreeCamera(g_cameraFreeInput);
  } else {
    output_ = c->delivered;
  }
  // The final limits apply to both branches. The near plane is settled before the far one because
  // the far limit is derived from it: near 2 and far 4 become 5 and 6. The free camera's own near
  // plane of 2 is therefore delivered as 5.
  if (output_.lensAngle <= 0.0f) output_.lensAngle = 0.0001f;
  if (output_.nearClip <= 5.0f) output_.nearClip = 5.0f;
  if (output_.farClip <= output_.nearClip) output_.farClip = output_.nearClip + 1.0f;
  if (output_.position[1] < 0.0f) output_.position[1] = 0.0001f;
}

void CameraSystem::RunFreeCamera(const CameraFreeInput& in) {
  constexpr float kTurn = 0.00002f;
  // The stored angles have the opposite sign to the ones used here. They are negated on the way in
  // and again on the way out, so both places must change together.
  float yaw = -output_.heading, tilt = -output_.pitch;
  std::uint32_t const b = in.buttons;
  bool const left = (b & 0x40) != 0, lift = (b & 0x100) != 0, fine = (b & 0x4) != 0;
  // The mouse turns the view only while neither modifier is held. With the first held its motion
  // moves the camera instead, and with the lift button held it raises or lowers it.
  if (!left && !lift) {
    tilt += in.mouseDy * kTurn;
    yaw += in.mouseDx * kTurn;
  }
  float const fa = CAM_pi - yaw, fb = tilt - CAM_pi / 2;
  float const forward[3] = {CAM_sin(fa) * CAM_sin(fb), CAM_cos(fb), CAM_cos(fa) * CAM_sin(fb)};
  float const sa = CAM_pi / 2 - yaw;
  // Has no vertical part, so moving sideways keeps the height whatever the tilt.
  float const sideways[3] = {CAM_sin(sa), 0.0f, CAM_cos(sa)};
  float move[3] = {0, 0, 0};
  float amount = in.axisUpDown;
  if (amount == 0.0f && left && !lift) amount = -in.mouseDy;
  // With no analogue input the buttons move the camera one unit an update. Holding the fine button
  // takes the other branch, where a zero amount gives no movement, so the step buttons are
  // ignored.
  if (amount == 0.0f && !fine) {
    float const k = (b & 0x1000) ? -1.0f : (b & 0x2000) ? 1.0f : 0.0f;
    for (int i = 0; i < 3; ++i) move[i] += k * forward[i];
  } else {
    for (int i = 0; i < 3; ++i) move[i] += -amount * 0.02f * forward[i];
  }
  float side = in.axisLeftRight;
  if (side == 0.0f && left && !lift) side = in.mouseDx;
  if (side == 0.0f && !fine) {
    float const k = (b & 0x400) ? -1.0f : (b & 0x800) ? 1.0f : 0.0f;
    for (int i = 0; i < 3; ++i) move[i] += k * sideways[i];
  } else {
    for (int i = 0; i < 3; ++i) move[i] += side * 0.02f * sideways[i];
  }
  if (b & 0x10) move[1] -= 5.0f;
  if (b & 0x20) move[1] += 5.0f;
  if (lift) move[1] += in.mouseDy * 32.0f;
  // The bottom strip of the screen does not steer: at a height of 768 the limit is row 598. Above
  // it the turn grows with the cursor's distance from the centre and repeats while the button is
  // held, so 100 pixels to the right adds 100 * 2 * 0.00002 = 0.004 radians an update.
  if (in.cursorButton && in.cursorY < in.screenHeight * (1.0f - 0.22135417f)) {
    tilt += (in.cursorY - in.screenHeight / 2) * 2.0f * kTurn;
    yaw += (in.cursorX - in.screenWidth / 2) * 2.0f * kTurn;
  }
  // 60 degrees in radians.
  output_.lensAngle = 1.0471976f;
  output_.pitch = -tilt;
  output_.heading = -yaw;
  for (int i = 0; i < 3; ++i) output_.position[i] += move[i];
  // Position and angles are final by now; the target is derived from them and so has to be placed
  // last.
  output_.AimFromAngles(500.0f);
  output_.nearClip = 2.0f;
  output_.farClip = 6000.0f;
}

void CameraSystem::SetModeParameter(int index, std::intptr_t value) {
  if (index < 0 || index >= CameraController::kModeParameters) return;
  Current()->modeParameters[index] = value;
}

std::intptr_t CameraSystem::ModeParameter(int index) {
  // An index out of range reads as 0, which callers cannot tell from a parameter that really holds
  // 0.
  if (index < 0 || index >= CameraController::kModeParameters) return 0;
  return Current()->modeParameters[index];
}

void CameraSystem::AdjustOrbit(int dh, int de, int dl) {
  // Parameters 18, 19 and 20 are the orbit's heading, elevation and lens angle, with 65536 units
  // to a full turn. Elevation is held between about 5.5 degrees and just under 90, and the lens
  // between about 8 and 90. Heading needs no limit because it reaches the solver as a plain angle.
  std::intptr_t* p = Current()->modeParameters;
  p[18] += dh;
  p[19] += de;
  p[20] += dl;
  if (p[19] < 1000) p[19] = 1000;
  if (p[19] > 16383) p[19] = 16383;
  if (p[20] < 1450) p[20] = 1450;
  if (p[20] > 16384) p[20] = 16384;
}

bool CameraSystem::PushLevel() {
  // There is room for one level on top of the base. The new level starts as a full copy, so the
  // picture does not change until something alters it, and the base level stands still meanwhile
  // because Update runs the current one.
  if (currentLevel_ == 1) return false;
  levels_[1] = levels_[0];
  currentLevel_ = 1;
  return true;
}

bool CameraSystem::PopLevel() {
  if (currentLevel_ == 0) return false;
  // The shake belongs to the level being dropped. The base level resumes with the state it had
  // when the push was made.
  levels_[currentLevel_].ClearEffect();
  currentLevel_ = 0;
  return true;
}

void CameraSystem::OnEvent(std::int32_t id, const void* payload) {
  // The bus can still call after Destroy, and during construction before g_system is set.
  if (!g_system) return;
  CameraController* c = g_system->Current();
  switch (id) {
    case 9:
    case 10:
      c->lastEvent = id;
      break;
    case 168:
      c->SetMode(23, 0);
      break;
    case 169:
      c->modeParameters[26] = 1;
      break;
    case 170:
      c->SetMode(0, 0);
      break;
    case 172: {
      std::int32_t v[2] = {};
      // A null payload leaves zeros, which do not match kind 5, so the event is ignored.
      if (payload) std::memcpy(v, payload, sizeof v);
      // The second value is in thousandths: 1500 starts a shake of 1.5. StartShake uses that
      // number both as strength and as length.
      if (v[0] == 5) c->StartShake(float(v[1]) / 1000.0f);
      break;
    }
    case 173: {
      std::int32_t kind = 0;
      if (payload) std::memcpy(&kind, payload, sizeof kind);
      if (kind == 5 && c->effectKind == 1) c->ClearEffect();
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Controller: reset, setters and set-ups.

void CameraController::Reset() {
  *this = CameraController();
  // These are the defaults the stages read later. Parameters 1, 4, 6 and 7 are times in tenths of
  // the Update step's unit, so 50 means 5.0. Parameters 19 and 20 are orbit angles with 65536 to a
  // turn, so 8192 is 45 degrees.
  std::memset(modeParameters, 0, sizeof modeParameters);
  effectKind = 0;
  effectMagnitude = effectElapsed = 0.0f;
  mode = 0;
  modeParameters[1] = 50;
  modeParameters[4] = 50;
  modeParameters[6] = 10;
  modeParameters[7] = 50;
  modeParameters[9] = 5;
  modeParameters[12] = 2;
  modeParameters[19] = 8192;
  modeParameters[20] = 11000;
  modeParameters[23] = -2;
  Settings& s = Settings::Instance();
  int speed = 10;
  if (s.IsInitialised() && s.Exists("CAM_TRANSITION_SPEED")) speed = s.GetInt("CAM_TRANSITION_SPEED");
  // The two side-blend speeds, in thousandths of the blend per update: the default of 10 moves a
  // weight by 0.01, so a full change of side takes about 100 updates.
  modeParameters[21] = modeParameters[22] = speed;
  delivered.SetDefault();
  // Every stage's camera starts from the same default, so a fade or hold begun before the first
  // solve has a defined camera to start from.
  raw = lens = delivered;
  if (g_cameraDof.reset) g_cameraDof.reset();
}

void CameraController::ClearEffect() {
  effectKind = 0;
  effectMagnitude = effectElapsed = 0.0f;
}

void CameraController::StartShake(float magnitude) {
  effectKind = 1;
  effectMagnitude = magnitude;
  effectElapsed = 0.0f;
  CameraShake::Init(magnitude);
}

void CameraController::SetFocus(int kind, int a, int change, int c) {
  // The flag and the resets below apply even when the same focus is chosen again, so selecting
  // kind 20 twice restarts its lead from zero.
  focusChanged = true;
  if (kind == 15) throwInFocus = false;
  if (kind == 20) {
    smoother.Reset();
    smoother.SetLength(c);
    // Unpacks what CamLead packed: 30 * 65536 + 350 gives a factor of 30 and a limit of 350. The
    // limit must stay below 65536 or it spills into the factor. Reset clears the factor, so this
    // has to follow it.
    smoother.leadFactor = float(a >> 16);
    smoother.leadLimit = float(a & 0xffff);
  }
  if (!(change == 1 && kind == focusKind && a == focusA && c == focusC)) {
    focusKind = kind;
    focusA = a;
    focusC = c;
  }
  // Undoes the freeze requested by event 169, so a new focus starts out following again.
  modeParameters[26] = 0;
}

void CameraController::SetBounding(int kind, int a, int b, int change) {
  boundingChanged = true;
  if (!(change == 1 && kind == boundingKind && a == boundingA && b == boundingB)) {
    boundingKind = kind;
    boundingA = a;
    boundingB = b;
  }
  // Both latching kinds start unlatched and wait 100 updates before they may latch, so a camera
  // set up while the ball is already out of play still follows it at first.
  if (kind == 4 || kind == 5) {
    latched = false;
    latchCountdown = 100;
  }
}

void CameraController::SetSolver(int change, int type, const char* name1, const char* name2) {
  // Makes the next solve jump to its goal weights instead of easing. The switch below still sees
  // the old solverType, because the new one is stored after it.
  solverChanged = true;
  switch (type) {
    case 3:
    case 4:
      UpdateAttackingSide();
      // Starts the blend fully on the attacking side, so a new solver does not open with a sweep
      // across the pitch.
      sideWeightA = attackingSide == 1 ? 1.0f : 0.0f;
      break;
    case 8:
      solverStart = time;
      break;
    case 10:
      // The start time is kept when a type 10 solver replaces another during restart type 3, so
      // the timed move between the two definitions carries on rather than beginning again.
      if (!(solverType == 10 && g_matchView && g_matchView->RestartType() == 3)) solverStart = time;
      break;
    case 13:
      // Lets solver 13 choose a side and follow afresh; without this it would go on showing the
      // camera it froze earlier.
      frozen = sideDecided = false;
      break;
    case 15:
      // Converts radians to the orbit's parameters: 10430.378 is 65536 divided by two pi. The
      // delivered camera is used, so the orbit takes its angles from what is on screen.
      modeParameters[18] = std::intptr_t((delivered.heading + CAM_pi) * 10430.378f);
      modeParameters[19] = std::intptr_t(-delivered.pitch * 10430.378f);
      break;
    case 33:
      panAngle = CAM_pi / 2.0f;
      break;
    case 14:
      ChooseFollowTarget();
      break;
    default:
      break;
  }
  if (!(change == 1 && type == solverType && name1 == solverName1 && name2 == solverName2)) {
    // The names are kept and compared as pointers, not as text, so the strings must outlive the
    // selection. String literals and the table's entries do.
    solverType = type;
    solverName1 = name1;
    solverName2 = name2;
  }
  if (type == 31) {
    takerRampLength = 80;
    takerRampCount = 0;
  }
}

void CameraController::SetLens(int type, int change, int a, int b) {
  lensChanged = true;
  if (type == 4) {
    // The framing starts from the taker's aim, measured from a reference
    // that puts his target heading at the mirror of his start aim.
    framingHeading = framingHeadingRef = framingElevation = framingElevationRef = 0.0f;
    // With a start aim of 0.10 and a target aim of 0.12 the reference is 0.08. An aim still at
    // 0.10 gives a framing of 0.02, and it reaches 0.04 when the aim arrives at the target. The
    // elevation reference makes that angle start at 0, or at -0.014 for restart type 2, which is
    // the offset ApplyFraming also subtracts.
    CameraTakerAim aim;
    if (g_matchView && g_matchView->TakerAim(&aim)) {
      framingHeadingRef = 2.0f * aim.startAim - aim.targetAim;
      framingElevationRef = aim.elevation - 1.0f / 24.0f;
      framingElevation = aim.elevation - 1.0f / 24.0f - framingElevationRef;
      framingHeading = aim.aim - framingHeadingRef;
      if (g_matchView->RestartType() == 2) framingElevation -= 0.014f;
    }
  }
  // Puts the spring at full rate, cancelling any slow catch-up that a change of possessor began.
  if (type == 2 || type == 4) springRate = 10.0f;
  fadeRemaining = fadeDuration = 0.0f;
  fadeCurve = 0;
  fadeStart = BasicCamera {};
  legRemaining = legDuration = 0.0f;
  legCurve = 0;
  CameraController* current = g_system ? g_system->Current() : nullptr;
  // Kind 1 keeps an unchanged lens without announcing a cut, 2 fades from the delivered camera, 3
  // travels through a via camera, and anything else cuts. Running fades and legs were cancelled
  // above in each case.
  switch (change) {
    case 1:
      if (type == lensKind && a == lensA && b == lensB) return;
      break;
    case 2:
      lensKind = type, lensA = a, lensB = b;
      // The length is in tenths, so 50 gives 5.0. Remaining starts equal to the length, so the
      // first blend shows fadeStart alone and the spring, which snaps on that update, starts from
      // the picture already on screen.
      fadeDuration = fadeRemaining = current ? float(current->modeParameters[1]) / 10.0f : 0.0f;
      fadeCurve = current ? int(current->modeParameters[2]) : 0;
      fadeStart = delivered;
      return;
    case 3: {
      lensKind = type, lensA = a, lensB = b;
      legDuration = legRemaining = current ? float(current->modeParameters[4]) / 10.0f : 0.0f;
      legCurve = current ? int(current->modeParameters[5]) : 0;
      legStart = delivered;
      legSplit = 0.5f;
      legSplitKnown = false;
      // The via camera: solver type 4 on the via definition, into its own
      // camera so that the raw camera is untouched.
      BasicCamera const keepRaw = raw;
      // SolveType works on the members, so the selection is swapped out and put back around the
      // call. The set-ups call SetSolver before SetLens, which leaves solverChanged raised and
      // makes this solve take its goal weight at once. Parameter 3 must already hold the via
      // definition's name.
      int const keepType = solverType;
      const char* const keep1 = solverName1;
      const char* const keep2 = solverName2;
      solverType = 4;
      solverName1 = current ? reinterpret_cast<const char*>(current->modeParameters[3]) : nullptr;
      solverName2 = nullptr;
      SolveType(4);
      legVia = raw;
      raw = keepRaw;
      solverType = keepType;
      solverName1 = keep1;
      solverName2 = keep2;
      return;
    }
    default:
      break;
  }
  lensKind = type, lensA = a, lensB = b;
  // ApplyLens sends event 158 for this on the next update, once the new lens has been applied.
  // Fades and legs return earlier and so send nothing.
  cutNotice = true;
}

void CameraController::ShowDefinition(const char* name, int changeKind) {
  // Fills the custom selection and runs it as mode 26. The name is stored as a pointer, so the
  // caller has to keep the string alive for as long as the definition is shown.
  custom.focusKind = 21;
  custom.focusA = custom.focusC = 0;
  custom.boundingKind = 4;
  custom.boundingA = 320;
  custom.boundingB = 0;
  custom.solverType = 13;
  custom.solverName1 = name;
  custom.solverName2 = nullptr;
  custom.lensKind = 2;
  custom.lensA = custom.lensB = 0;
  SetMode(26, changeKind);
}

bool CameraController::SetMode(int newMode, int changeKind) {
  int const k = changeKind;
  // Mode 26 takes the stages from custom, which must be filled beforehand. A number outside its
  // range skips that setter, so the stage keeps what it had before.
  if (newMode == 26) {
    const CameraSelection& s = custom;
    if (s.focusKind >= 0 && s.focusKind <= 24) SetFocus(s.focusKind, s.focusA, k, s.focusC);
    if (s.boundingKind >= 0 && s.boundingKind <= 5) SetBounding(s.boundingKind, s.boundingA, s.boundingB, k);
    if (s.solverType >= 0 && s.solverType <= 35) SetSolver(k, s.solverType, s.solverName1, s.solverName2);
    if (s.lensKind >= 0 && s.lensKind <= 5) SetLens(s.lensKind, k, s.lensA, s.lensB);
  } else if (scheme == 13) {
    switch (newMode) {
      case 0:
      case 3:
      case 31:
        SetFocus(newMode == 0 ? 20 : newMode == 3 ? 15 : 21, newMode == 0 ? CamLead(30, 350) : 0, k,
                 newMode == 0 ? 60 : 0);
        SetBounding(3, 48, 0, k);
        SetSolver(k, 15, nullptr, nullptr);
        SetLens(2, k, 0, 0);
        break;
      default:
        SetupDefault(newMode, k);
        break;
    }
  } else if (scheme >= 0 && scheme <= 15) {
    const CamSchemeRow& r = kCamSchemes[scheme];
    bool const spec = scheme == 14 || scheme == 15;
    switch (newMode) {
      case 0:
        // The last argument of 60 is the length of the lead smoother, and CamLead packs its factor
        // and limit. Scheme 12 leads by 7 instead of 30, and the two spec schemes stop the lead at
        // 250 units instead of 350.
        SetFocus(scheme == 3 ? 19 : 20, CamLead(scheme == 12 ? 7 : 30, spec ? 250 : 350), k, 60);
        // Parameter 0 gives the follow box a half size of 48 units and parameter 1 one of 16, so
        // schemes 5 and 10 follow smaller movements.
        SetBounding(5, scheme == 5 || scheme == 10 ? 1 : 0, 0, k);
        SetSolver(k, r.openPlaySolver, r.openPlay1, r.openPlay2);
        SetLens(2, k, 0, 0);
        break;
      case 2:
      case 3:
        SetFocus(15, 0, k, 0);
        SetBounding(5, 0, 0, k);
        if (spec)
          SetSolver(k, 4, scheme == 14 ? "Sideline Spec Throwin" : "Sideline Spec Throwin Top", nullptr);
        else
          SetSolver(k, r.openPlaySolver, r.openPlay1, r.openPlay2);
        SetLens(2, k, 0, 0);
        break;
      case 22:
        SetFocus(16, 0, k, 0);
        SetBounding(5, 0, 0, k);
        SetSolver(k, r.indirectSolver, r.indirect1, r.indirect2);
        SetLens(2, k, 0, 0);
        break;
      case 31:
        SetFocus(21, 0, k, 0);
        SetBounding(3, 48, 0, k);
        SetSolver(k, r.openPlaySolver, r.openPlay1, r.openPlay2);
        SetLens(2, k, 0, 0);
        break;
      case 32:
      case 33:
        if (!r.walk) {
          SetupDefault(newMode, k);
          break;
        }
        // Names the via camera for a leg. It has to be written before SetLens, which reads it when
        // the change kind is 3.
        if (newMode == 32 && r.midWalk) modeParameters[3] = reinterpret_cast<std::intptr_t>(r.midWalk);
        SetFocus(16, 0, k, 0);
        SetBounding(5, 0, 0, k);
        if (newMode == 32)
          SetSolver(k, scheme == 2 ? 2 : 4, r.walk, nullptr);
        else
          SetSolver(k, r.cornerSolver, r.corner1, r.corner2);
        SetLens(2, k, 0, 0);
        break;
      default:
        SetupDefault(newMode, k);
        break;
    }
  } else {
    SetupDefault(newMode, k);
  }
  // The crowd nets stand between the End to End camera (and the replay
  // cameras) and the play; following the replay camera's target shows them.
  int nets = 1;
  // Reads the scheme from the current level rather than from this controller, except during
  // construction, when no system exists yet.
  if (newMode != 31) {
    const CameraController* level = g_system ? g_system->Current() : this;
    bool const replaying = g_cameraReplay.playing && g_cameraReplay.playing();
    if (level->scheme == 2 || replaying) nets = 0;
  }
  Settings& settings = Settings::Instance();
  if (settings.IsInitialised()) settings.SetInt("RMCONFIG_DATA/CROWD_NETS_RENDER", nets);
  // The mode is recorded even when its number matched no set-up. In that case the stages go on as
  // they were under the new mode number.
  mode = newMode;
  g_cameraRenderConfigChanged = true;
  return true;
}

void CameraController::SetupDefault(int m, int k) {
  // One row per mode, with the mode number as index, so rows must not be moved. Row 26 is a filler
  // that keeps the later rows in place; the check below returns before it is read.
  struct Row {
    int focus, focusA, focusC, bounding, boundingA, solver;
    const char* name1;
    const char* name2;
    int lens;
  };
  static const Row kRows[34] = {
      {16, 0, 0, 5, 0, 4, "Focus float", nullptr, 2},
      {20, CamLead(20, 350), 60, 5, 0, 4, "Tower Pos", nullptr, 2},
      {15, 0, 0, 0, 0, 31, "Throwin Near", nullptr, 2},
      {15, 0, 0, 5, 0, 4, "Focus float", nullptr, 2},
      {16, 0, 0, 0, 0, 10, "Goalkick Left High Near", "Goalkick Left Low Near", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Right High Near", "Goalkick Right Low Near", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Left High Far", "Goalkick Left Low Far", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Right High Far", "Goalkick Right Low Far", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Left High Near", "Goalkick Left Low Near", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Right High Near", "Goalkick Right Low Near", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Left High Far", "Goalkick Left Low Far", 4},
      {16, 0, 0, 0, 0, 10, "Goalkick Right High Far", "Goalkick Right Low Far", 4},
      {14, 0, 0, 0, 0, 7, "Corner Near Start", nullptr, 2},
      {14, 0, 0, 0, 0, 7, "Corner Far Start", nullptr, 2},
      {24, 0, 0, 0, 0, 7, "Corner Near End", nullptr, 2},
      {24, 0, 0, 0, 0, 7, "Corner Far End", nullptr, 2},
      {24, 0, 0, 0, 0, 7, "Corner Near Goal", nullptr, 2},
      {24, 0, 0, 0, 0, 7, "Corner Far Goal", nullptr, 2},
      {16, 0, 0, 0, 0, 9, "Freekick Kick Left", "Freekick Kick Left", 4},
      {16, 0, 0, 0, 0, 9, "Freekick Kick Left", "Freekick Kick Left", 4},
      {16, 0, 0, 0, 0, 9, "UEFA Freekick Lob", "UEFA Freekick Lob", 4},
      {16, 0, 0, 0, 0, 9, "UEFA Freekick Lob", "UEFA Freekick Lob", 4},
      {16, 0, 0, 5, 0, 4, "Walk Cam", nullptr, 2},
      {12, 0, 0, 5, 0, 8, "Penalty High", "Penalty Low", 2},
      {12, 0, 0, 5, 0, 8, "Penalty", "Penalty Zoom", 2},
      {0, 0, 0, 0, 0, 14, nullptr, nullptr, 2},
      {-1, 0, 0, 0, 0, -1, nullptr, nullptr, -1},  // 26: the custom selection
      {0, 0, 0, 0, 0, 16, nullptr, nullptr, 5},
      {0, 0, 0, 0, 0, 33, nullptr, nullptr, 0},
      {1, 0, 0, 0, 0, 3, "Kickoff Pos", "Kickoff Neg", 0},
      {0, 0, 0, 0, 0, 34, nullptr, nullptr, 0},
      {21, 0, 0, 3, 48, 4, "Focus float", nullptr, 2},
      {16, 0, 0, 5, 0, 4, "Walk Cam", nullptr, 2},
      {16, 0, 0, 5, 0, 7, "Corner Action", nullptr, 2},
  };
  if (m < 0 || m > 33 || m == 26) return;
  // These modes use solvers that move between two definitions over time. Parameter 6 is the delay
  // and 7 the length, in tenths: modes 4 to 11 wait 0.5 and then move for 2.5, and mode 24 moves
  // for 12.0.
  if (m >= 4 && m <= 11) {
    modeParameters[6] = 5;
    modeParameters[7] = 25;
  } else if (m == 23 || m == 24) {
    modeParameters[6] = 5;
    modeParameters[7] = m == 23 ? 25 : 120;
  } else if (m == 32) {
    modeParameters[3] = reinterpret_cast<std::intptr_t>("Mid Walk Cam");
  }
  const Row& r = kRows[m];
  SetFocus(r.focus, r.focusA, k, r.focusC);
  SetBounding(r.bounding, r.boundingA, 0, k);
  SetSolver(k, r.solver, r.name1, r.name2);
  SetLens(r.lens, k, 0, 0);
}

// ---------------------------------------------------------------------------
// Controller: the update pipeline.

void CameraController::Update(float step) {
  // Copied before the stages run, because the lens stage rebuilds the global switches from their
  // defaults. Comparing the two at the end raises the render flag for a real difference rather
  // than on every update.
  CameraRenderSwitches const before = g_cameraRenderSwitches;
  time += step;
  lastStep = step;
  // The stages depend on this order: bounding reads focus, the solvers read boundedFocus, and the
  // lens stage reads raw. The changed flags stay up through all of them and are lowered
  // afterwards.
  ComputeFocus();
  if (boundingKind >= 0 && boundingKind <= 5) {
    BoundFocus(boundedFocus, boundingA, boundingKind);
  } else {
    for (int a = 0; a < 3; ++a) boundedFocus[a] = focus[a];
  }
  Solve();
  ApplyLens();
  // The magnitude doubles as the duration: a shake of 1.5 ends once 1.5 of step time has passed.
  // The shake moves lens only, which the lens stage rewrites on the next update, so the offsets do
  // not pile up.
  if (effectKind != 0 && effectElapsed >= effectMagnitude) {
    ClearEffect();
  } else if (effectKind == 1) {
    CameraShake::Apply(&lens.position[0], effectElapsed, effectMagnitude);
    effectElapsed += step;
  }
  focusChanged = boundingChanged = solverChanged = lensChanged = false;
  delivered = lens;
  CameraRenderSwitches const& after = g_cameraRenderSwitches;
  if (after.sideline != before.sideline || after.crowdNetsEast != before.crowdNetsEast ||
      after.crowdNetsWest != before.crowdNetsWest)
    g_cameraRenderConfigChanged = true;
}

void CameraController::ComputeFocus() {
  float ball[3] = {0.0f, 0.0f, 0.0f};
  if (g_matchView) g_matchView->BallPosition(ball);
  float const L = g_matchView ? g_matchView->PitchHalfLength() : 2520.0f;
  float const W = g_matchView ? g_matchView->PitchHalfWidth() : 1632.0f;
  float out[3] = {ball[0], ball[1], ball[2]};
  auto set = [&](float x, float y, float z) { out[0] = x, out[1] = y, out[2] = z; };
  int kind = focusKind;
  // Kinds 12, 13 and 14 are resolved to one of the fixed points first, by the half or quarter that
  // holds the ball or the restart spot. A ball at x 300, z -2000 turns kind 14 into 11, the corner
  // at (W, 0, -L).
  if (kind == 12) kind = ball[2] > 0.0f ? 2 : 3;
  if (kind == 14) kind = ball[2] > 0.0f ? (ball[0] > 0.0f ? 9 : 8) : (ball[0] > 0.0f ? 11 : 10);
  if (kind == 13) {
    float spot[3];
    if (g_matchView) {
      g_matchView->RestartSpot(spot);
    } else {
      spot[0] = spot[1] = spot[2] = 0.0f;
    }
    kind = spot[2] > 0.0f ? (spot[0] > 0.0f ? 5 : 4) : (spot[0] > 0.0f ? 7 : 6);
  }
  // The replay check: with the current level's replay focus on, the kinds
  // that follow play follow the replayed ball.
  bool const followsPlay = (kind >= 16 && kind <= 20) || kind == 22 || kind == 23;
  CameraSystem* const sys = CAMERA_system();
  const CameraController* const level = sys ? sys->Current() : this;
  if (followsPlay && level->modeParameters[0] != 0 && g_cameraReplay.focus && g_cameraReplay.focus(out)) {
    for (int a = 0; a < 3; ++a) focus[a] = out[a];
    return;
  }
  if (kind == 21) {
    // The replay camera's target is used when there is one; otherwise the ball is copied back, in
    // case the hook wrote to out before it declined.
    if (!g_cameraReplay.target || !g_cameraReplay.target(out)) {
      for (int a = 0; a < 3; ++a) out[a] = ball[a];
    }
  }
  switch (kind) {
    case 0:
    case 1:
      set(0, 0, 0);
      break;
    case 2: set(0, 0, L - 576.0f); break;
    case 3: set(0, 0, -(L - 576.0f)); break;
    case 4: set(-480, 0, L - 288.0f); break;
    case 5: set(480, 0, L - 288.0f); break;
    case 6: set(-480, 0, -(L - 288.0f)); break;
    case 7: set(480, 0, -(L - 288.0f)); break;
    case 8: set(-W, 0, L); break;
    case 9: set(W, 0, L); break;
    case 10: set(-W, 0, -L); break;
    case 11: set(W, 0, -L); break;
    case 15: {
      float taker[3];
      int takerSide = 0;
      bool foot = false;
      if (g_matchView && g_matchView->RestartTaker(taker, &takerSide, &foot))
        out[2] += takerSide == 1 ? 144.0f : -144.0f;
      throwInFocus = true;
      break;
    }
    case 22: {
      float taker[3];
      int takerSide = 0;
      bool foot = false;
      if (g_matchView && g_matchView->RestartTaker(taker, &takerSide, &foot)) set(taker[0], ball[1], taker[2]);
      break;
    }
    case 17:
    case 18: {
      float p[3], v[3];
      int id = 0;
      bool firstTouch = false;
      // Tries the present possessor, then the last one, then the centre spot. Kind 17 takes the
      // height from the ball and kind 18 from the player.
      if ((g_matchView && g_matchView->Possessor(p, v, &id, &firstTouch)) ||
          (g_matchView && g_matchView->LastPossessor(p))) {
        set(p[0], kind == 17 ? ball[1] : p[1], p[2]);
      } else {
        set(0, 0, 0);
      }
      break;
    }
    case 19:
      FlightFocus(out);
      break;
    case 20: {
      // The lead must come from the same thing as the focus: the possessor's velocity when the
      // focus is on him, the ball's when it is on the ball or its landing point.
      bool const fromBall = FlightFocus(out);
      float v[3] = {0, 0, 0}, p[3];
      int id = 0;
      bool firstTouch = false;
      if (!fromBall && g_matchView && g_matchView->Possessor(p, v, &id, &firstTouch)) {
        // the possessor's ground velocity leads
      } else if (g_matchView) {
        g_matchView->BallVelocity(v);
      }
      // The order matters: Update may set a new target and put t back to 0, Get reads the blend at
      // that t, and Advance moves on for the next update.
      smoother.Update(v);
      float lead[3];
      smoother.Get(lead);
      smoother.Advance();
      out[0] += lead[0];
      out[2] += lead[2];
      break;
    }
    case 23: {
      float taker[3];
      int takerSide = 0;
      bool foot = false;
      if (g_matchView && g_matchView->RestartTaker(taker, &takerSide, &foot)) {
        float const dx = taker[0] - ball[0], dz = taker[2] - ball[2];
        float const d = dx * dx + dz * dz;
        // Works on squared distance. Within 240 units of each other, taker and ball share the
        // focus equally, and from 400 units the ball has it alone. At 300 units d is 90000 and w
        // is 0.5 + 32400 / 102400 * 0.5, about 0.66.
        float const w = d < 57600.0f ? 0.5f : d < 160000.0f ? 0.5f + (d - 57600.0f) / 102400.0f * 0.5f : 1.0f;
        set(taker[0] * (1 - w) + ball[0] * w, ball[1], taker[2] * (1 - w) + ball[2] * w);
      }
      // Event 169 freezes the point this kind keeps rewriting.
      if (level->modeParameters[26] != 0) set(storedFocus[0], storedFocus[1], storedFocus[2]);
      // Stored after the freeze check. While frozen it rewrites the same point, and before that it
      // keeps the latest one ready to be held.
      for (int a = 0; a < 3; ++a) storedFocus[a] = out[a];
      break;
    }
    case 24:
      // Nothing settles a missing focus player: the ball stands in.
      if (g_matchView) g_matchView->PlayerPosition(level->modeParameters[25], out);
      break;
    case 16:
    case 21:
      // The ball; 21 was aimed above.
      break;
    default:
      set(0, 0, 0);
      break;
  }
  for (int a = 0; a < 3; ++a) focus[a] = out[a];
}

// Returns false when the focus went to the possessor and true when it went to the ball or its
// landing point; kind 20 picks its velocity by that answer.
bool CameraController::FlightFocus(float out[3]) {
  float ball[3] = {0, 0, 0};
  if (g_matchView) g_matchView->BallPosition(ball);
  float const t = InAirFactor();
  float p[3], v[3];
  int id = -1;
  bool firstTouch = false;
  bool const has = g_matchView && g_matchView->Possessor(p, v, &id, &firstTouch);
  if (!has) id = -1;
  // A change of possessor slows the spring to 2.4 so the picture glides to the new player.
  // ApplySpring adds 0.05 an update, which brings it back to 10 after about 152 updates.
  if (id != rememberedPossessor) {
    springRate = 2.4f;
    rememberedPossessor = id;
  }
  // The focus moves to the player when this is not his first touch, the ball is not treated as
  // airborne and he is within 320 units of it. The height still comes from the ball.
  if (has && !firstTouch && t == 0.0f) {
    float const dx = p[0] - ball[0], dz = p[2] - ball[2];
    if (dx * dx + dz * dz < 102400.0f) {
      out[0] = p[0], out[1] = ball[1], out[2] = p[2];
      return false;
    }
  }
  CameraBallFlight f;
  if (g_matchView) g_matchView->BallFlight(&f);
  // Slides from the ball to its landing point as t rises: 0 is the ball, 1 the landing point, 0.5
  // the point halfway.
  for (int a = 0; a < 3; ++a) out[a] = ball[a] * (1 - t) + f.landing[a] * t;
  return true;
}

float CameraController::InAirFactor() const {
  if (!g_matchView) return 0.0f;
  CameraBallFlight f;
  g_matchView->BallFlight(&f);
  // Flights peaking at 128 units or lower do not pull the camera toward the landing point. Written
  // as a negation so that a peak that is not a number also gives 0.
  if (!(f.peak > 128.0f)) return 0.0f;
  std::intptr_t const lastCut = g_system ? g_system->Current()->modeParameters[27] : 0;
  // True when the tick in parameter 27 is at or after the kick, that is when a cut came during
  // this flight. Such flights use a separate pair of settings.
  bool const postCut = lastCut >= std::intptr_t(g_matchView->MatchTick() - f.ticksSinceKick);
  float e;
  if (f.verticalVelocity >= 0.0f) {
    float const factor = CamSettingFloat(postCut ? "INAIR_CAMERA_UPFLIGHT_FACTOR_POST_CUT" : "INAIR_CAMERA_UPFLIGHT_FACTOR");
    // A flight that reaches its apex at once counts as at the apex.
    float const up = f.ticksToApex > 0 ? float(f.ticksSinceKick) / float(f.ticksToApex) : 1.0f;
    // While the ball climbs the weight grows with the share of the climb done. At 10 of 40 ticks
    // with a factor of 0.5 it is 0.25 / 0.5 = 0.5, and it is full from halfway up. A factor of 0
    // or a missing setting gives full weight at once.
    e = factor > 0.0f ? up / factor : 1.0f;
    e = e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : e;
  } else {
    float ball[3];
    g_matchView->BallPosition(ball);
    e = f.landing[1] < ball[1] ? 1.0f : 0.0f;
  }
  float const W = g_matchView->PitchHalfWidth(), L = g_matchView->PitchHalfLength();
  float w = 0.0f;
  // w is the greatest distance by which the landing point lies beyond a line, or 0 when it is
  // inside the pitch. A landing 480 units out halves the weight, and the reduction stops at 0.3,
  // reached at 672 units.
  for (float v : {f.landing[2] - L, -f.landing[2] - L, f.landing[0] - W, -f.landing[0] - W}) w = v > w ? v : w;
  if (w > 0.0f) {
    float k = (960.0f - w) / 960.0f;
    k = k < 0.3f ? 0.3f : k > 1.0f ? 1.0f : k;
    e *= k;
  }
  return e * CamSettingFloat(postCut ? "INAIR_CAMERA_RATIO_POST_CUT" : "INAIR_CAMERA_RATIO");
}

void CameraController::BoundFocus(float out[3], int a, int kind) {
  float const W = g_matchView ? g_matchView->PitchHalfWidth() : 1632.0f;
  float const L = g_matchView ? g_matchView->PitchHalfLength() : 2520.0f;
  // Limits x and z to the pitch plus a margin and passes the height through.
  auto clampTo = [&](const float in[3], float margin, float o[3]) {
    float const w = W + margin, l = L + margin;
    o[0] = in[0] < -w ? -w : in[0] > w ? w : in[0];
    o[1] = in[1];
    o[2] = in[2] < -l ? -l : in[2] > l ? l : in[2];
  };
  auto outside = [&](const float p[3], float margin) {
    float const ax = p[0] < 0 ? -p[0] : p[0], az = p[2] < 0 ? -p[2] : p[2];
    return ax > W + margin || az > L + margin;
  };
  // Once play has left the pitch the focus is pinned: when the countdown has run out and both
  // focus and ball lie beyond the margin, the clamped point is kept and returned until SetBounding
  // starts a latching kind again. Until then the focus passes through unclamped.
  auto latch = [&](float margin, float o[3]) {
    if (latched) {
      std::memcpy(o, latchedPoint, sizeof latchedPoint);
      return;
    }
    float ball[3] = {0, 0, 0};
    if (g_matchView) g_matchView->BallPosition(ball);
    if (latchCountdown < 1 && outside(focus, margin) && outside(ball, margin)) {
      clampTo(focus, margin, o);
      std::memcpy(latchedPoint, o, sizeof latchedPoint);
      latched = true;
      return;
    }
    std::memcpy(o, focus, sizeof focus);
    if (latchCountdown > 0) --latchCountdown;
  };
  switch (kind) {
    case 3:
      clampTo(focus, float(a), out);
      break;
    case 4:
      latch(float(a), out);
      break;
    case 5: {
      Settings& s = Settings::Instance();
      // The half size of the follow box, in steps of 16 units, with 48 for parameter 0. It also
      // serves as the latch margin. The setting, when present, replaces it for every scheme.
      float h = a == 0 ? 48.0f : 16.0f * float(a);
      if (s.IsInitialised() && s.Exists("CAM_OVERRIDE_BOUNDING_BOX")) h = 16.0f * float(s.GetInt("CAM_OVERRIDE_BOUNDING_BOX"));
      float p[3];
      latch(h, p);
      for (int i = 0; i < 3; ++i) {
        // The focus can move inside the box without moving the camera; the box is pushed only when
        // the focus passes its edge. With the centre at 0 and h at 48, a focus at 60 moves the
        // centre to 12.
        if (boxCentre[i] + h < p[i]) boxCentre[i] = p[i] - h;
        if (p[i] < boxCentre[i] - h) boxCentre[i] = p[i] + h;
        // The centre is followed by a fifth of the gap each update, so pushes do not show as
        // jerks. A new bounding jumps straight there, because the old smoothed centre may belong
        // to another scene.
        smoothedBoxCentre[i] = boundingChanged ? boxCentre[i] : 0.8f * smoothedBoxCentre[i] + 0.2f * boxCentre[i];
        out[i] = smoothedBoxCentre[i];
      }
      break;
    }
    default:
      std::memcpy(out, focus, sizeof focus);
      break;
  }
}

void FocusSmoother::Reset() {
  t = 0.0f;
  rate = 1.0f;
  leadFactor = 0.0f;
  for (int i = 0; i < 3; ++i) from[i] = to[i] = 0.0f;
}

void FocusSmoother::Update(const float v[3]) {
  float vx = v[0], vz = v[2];
  float const len = MATH_sqrt(vx * vx + vz * vz);
  // Shortens the velocity so that its length times leadFactor stays at leadLimit. A speed of 20
  // with factor 30 would lead by 600 units; a limit of 350 scales it by 350 / 600. The test also
  // keeps a zero velocity away from the division.
  if (len * leadFactor > leadLimit) {
    float const k = leadLimit / (len * leadFactor);
    vx *= k;
    vz *= k;
  }
  float const dx = vx - to[0], dz = vz - to[2];
  // Changes of 0.2 or less on both axes are ignored, so small jitter does not restart the blend.
  // On a larger one the present blend becomes the new start, which keeps the lead continuous when
  // t returns to 0.
  if ((dx < 0 ? -dx : dx) > 0.2f || (dz < 0 ? -dz : dz) > 0.2f) {
    from[0] = (1 - t) * from[0] + t * to[0];
    from[1] = 0.0f;
    from[2] = (1 - t) * from[2] + t * to[2];
    to[0] = vx;
    to[2] = vz;
    t = 0.0f;
  }
}

void FocusSmoother::GetScaled(float k, float out[3]) const {
  out[0] = k * (t * to[0] + (1 - t) * from[0]);
  out[1] = 0.0f;
  out[2] = k * (t * to[2] + (1 - t) * from[2]);
}

void FocusSmoother::Advance() {
  if (t < 1.0f) t += rate;
  else t = 1.0f;
}

void CameraController::UpdateAttackingSide() {
  if (!g_matchView) return;
  int const s = g_matchView->AttackingSide();
  // A negative answer means no side is known; the previous side stays, so the camera does not
  // swing while possession is unsettled.
  if (s >= 0) attackingSide = s;
}

bool CameraController::EvaluateName(const char* name, const float* at, BasicCamera* out) {
  CameraToolkit* tk = CAMERA_toolkit();
  // The one failing case is a missing toolkit, and it leaves out untouched. Callers that blend
  // test the result first, so they do not mix in a camera that was not filled.
  if (!tk) return false;
  *out = *tk->EvaluateDefinition(tk->FindDefinition(name), at);
  return true;
}

bool CameraController::EvaluateMirrored(const char* name, BasicCamera* out) {
  // Shows the same shot for the other half: the definition is evaluated as if the focus lay at the
  // opposite z, then the camera is mirrored and its angles are rebuilt to match.
  float const at[3] = {boundedFocus[0], boundedFocus[1], -boundedFocus[2]};
  if (!EvaluateName(name, at, out)) return false;
  out->Mirror();
  out->UpdateAngles();
  return true;
}

namespace {
// Moves w toward goal by rate without passing it; jumps when snap is set.
float CamApproach(float w, float goal, float rate, bool snap) {
  if (snap) return goal;
  if (w < goal) return w + rate > goal ? goal : w + rate;
  if (w > goal) return w - rate < goal ? goal : w - rate;
  return w;
}
}  // namespace

void CameraController::Solve() {
  CamRestoreTickRate();
  // Default planes for the solvers that build a camera by hand. Those that evaluate a definition
  // overwrite the whole raw camera, planes included.
  raw.nearClip = 25.0f;
  raw.farClip = 25000.0f;
  // Types 9 and 31 need a restart taker. Without one the raw camera keeps its last position and
  // aim, and the return skips the height and zoom step, which would otherwise scale that kept
  // camera again.
  if ((solverType == 9 || solverType == 31) && !SolveRestartTaker()) return;
  if (solverType != 9 && solverType != 31) SolveType(solverType);
  ApplyHeightAndZoom();
}

bool CameraController::SolveRestartTaker() {
  float taker[3];
  int takerSide = 0;
  bool foot = false;
  if (!g_matchView || !g_matchView->RestartTaker(taker, &takerSide, &foot)) return false;
  if (solverType == 9) {
    const char* name = foot ? solverName1 : solverName2;
    // Side 1 attacks the other way, so the scene is turned half round: x and z are negated for the
    // evaluation and again on the result. A focus at (200, 0, -900) is evaluated at (-200, 0,
    // 900), and a camera found at z 1300 ends up at z -1300. The heights are left alone.
    if (takerSide == 1) {
      float const at[3] = {-boundedFocus[0], boundedFocus[1], -boundedFocus[2]};
      if (!EvaluateName(name, at, &raw)) return false;
      raw.position[0] = -raw.position[0];
      raw.position[2] = -raw.position[2];
      raw.target[0] = -raw.target[0];
      raw.target[2] = -raw.target[2];
    } else if (!EvaluateName(name, boundedFocus, &raw)) {
      return false;
    }
    raw.UpdateAngles();
    return true;
  }
  // Type 31: the restart taker's camera.
  if (!(g_matchView->RestartState() == 2 || !throwInFocus)) return true;
  bool const s = takerSide == 1;
  float spot[3];
  g_matchView->RestartSpot(spot);
  // Turns the line from the taker to the focus by 0.2 radians about the taker, one way or the
  // other by side, so the aim falls beside the focus rather than on it.
  float const rho = s ? 0.2f : -0.2f;
  float const cr = CAM_cos(rho), sr = CAM_sin(rho);
  float const fx = boundedFocus[0] - taker[0], fz = boundedFocus[2] - taker[2];
  float const X = taker[0] + cr * fx + sr * fz;
  float const Z = taker[2] + cr * fz - sr * fx;
  float const dxk = spot[0] - taker[0], dzk = Z - taker[2];
  float D = MATH_sqrt(dxk * dxk + dzk * dzk);
  // Keeps the divisions below finite when the spot and the turned aim coincide with the taker on
  // the ground.
  if (D <= 0.0f) D = 1.0f;
  float dz = Z - taker[2];
  if (s) dz = -dz;
  float phi = dz / D * CAM_pi / 2.0f;
  // The camera stands 120 units from the taker, and up to 136 as the aim swings along the line
  // toward positive dz. On that side the swing angle is also cut to 0.6 of itself.
  float const R = phi >= 0.0f ? 120.0f + 16.0f * (dz < 0 ? -dz : dz) / D : 120.0f;
  if (phi > 0.0f) phi *= 0.6f;
  // Runs from 1 to 0 over the 80 updates set by SetSolver, settling the camera into place. At
  // count 40 it is 0.5: 12 units off in x and z, and at height 82.4 instead of 86.4.
  float const r = takerRampLength > 0 ? 1.0f - float(takerRampCount) / float(takerRampLength) : 0.0f;
  if (takerRampCount < takerRampLength) ++takerRampCount;
  float const sigma = s ? 1.0f : -1.0f, c = s ? -24.0f : 24.0f;
  raw.target[0] = X;
  raw.target[1] = 88.0f;
  raw.target[2] = Z;
  raw.lensAngle = 0.9075713f;
  raw.position[0] = taker[0] + R * CAM_cos(phi) + 24.0f * r;
  raw.position[1] = 86.4f - 8.0f * r;
  raw.position[2] = taker[2] + sigma * R * CAM_sin(phi) + c + 24.0f * r;
  raw.UpdateAngles();
  return true;
}

void CameraController::SolveType(int type) {
  BasicCamera a, b;
  switch (type) {
    case 2:
      EvaluateName(solverName1, boundedFocus, &raw);
      break;
    case 3:
      UpdateAttackingSide();
      // The weight belongs to the first definition: 1 is side 1 attacking, 0 the other side. It
      // moves by parameter 21 in thousandths each update, and one definition is evaluated at
      // either end, two in between.
      sideWeightA = CamApproach(sideWeightA, attackingSide == 1 ? 1.0f : 0.0f, float(modeParameters[21]) / 1000.0f,
                                solverChanged);
      if (sideWeightA >= 1.0f) {
        EvaluateName(solverName1, boundedFocus, &raw);
      } else if (sideWeightA <= 0.0f) {
        EvaluateName(solverName2, boundedFocus, &raw);
      } else if (EvaluateName(solverName1, boundedFocus, &a) && EvaluateName(solverName2, boundedFocus, &b)) {
        raw = BasicCamera::Blend(a, b, sideWeightA);
      }
      break;
    case 4: {
      UpdateAttackingSide();
      // For a high ball the goal is 0.6 or 0.4 rather than 1 or 0, so the camera holds near the
      // middle of the two views and has less far to go if the other side wins the ball.
      bool const high = g_matchView && g_matchView->BallFlightPeak() > 128.0f;
      float goal = attackingSide == 1 ? 1.0f : 0.0f;
      if (high) goal = goal == 1.0f ? 0.6f : 0.4f;
      sideWeightA = CamApproach(sideWeightA, goal, float(modeParameters[21]) / 1000.0f, solverChanged);
      if (sideWeightA >= 1.0f) {
        EvaluateName(solverName1, boundedFocus, &raw);
      } else if (sideWeightA <= 0.0f) {
        // Unlike type 3, the other side's view is the first definition mirrored, so the second
        // name is not used.
        EvaluateMirrored(solverName1, &raw);
      } else if (EvaluateName(solverName1, boundedFocus, &a) && EvaluateMirrored(solverName1, &b)) {
        raw = BasicCamera::Blend(a, b, sideWeightA);
      }
      // Restart type 1 gets a fixed 45 degree lens in the schemes not listed below. It waits for
      // the side blend to finish, which is when the weight is exactly 0 or 1.
      if ((sideWeightA == 0.0f || sideWeightA == 1.0f) && g_matchView && g_matchView->RestartType() == 1) {
        static const int kKeepLens[] = {1, 5, 7, 8, 10, 11, 14, 15};
        bool keep = false;
        for (int s : kKeepLens) keep = keep || s == scheme;
        if (!keep) raw.lensAngle = 0.7853982f;
      }
      break;
    }
    case 6:
    case 7: {
      // Chooses by the half the focus is in, not by possession. Type 6 shows its first definition
      // for positive z and the second name otherwise. Type 7 shows its definition as written for z
      // of 0 or less and mirrored for positive z.
      float const goal = (boundedFocus[2] > 0.0f) == (type == 6) ? 1.0f : 0.0f;
      sideWeightB = CamApproach(sideWeightB, goal, float(modeParameters[22]) / 1000.0f, solverChanged);
      bool const mirror = type == 7;
      if (sideWeightB >= 1.0f) {
        EvaluateName(solverName1, boundedFocus, &raw);
      } else if (sideWeightB <= 0.0f) {
        if (mirror)
          EvaluateMirrored(solverName1, &raw);
        else
          EvaluateName(solverName2, boundedFocus, &raw);
      } else if (EvaluateName(solverName1, boundedFocus, &a) &&
                 (mirror ? EvaluateMirrored(solverName1, &b) : EvaluateName(solverName2, boundedFocus, &b))) {
        raw = BasicCamera::Blend(a, b, sideWeightB);
      }
      break;
    }
    case 8:
      if (boundedFocus[2] <= 0.0f) {
        // Solves the negative half as if it were the positive one, then turns the camera back. The
        // focus must be restored, because the zoom step and the lens stage still read it in this
        // update.
        boundedFocus[2] = -boundedFocus[2];
        SolveType(10);
        boundedFocus[2] = -boundedFocus[2];
        raw.position[2] = -raw.position[2];
        raw.target[2] = -raw.target[2];
        raw.UpdateAngles();
      } else {
        SolveType(10);
      }
      break;
    case 10: {
      // A timed move from the first definition to the second. With a delay of 0.5 and a length of
      // 2.5, an elapsed time of 1.125 gives u = 0.25, which the easing turns into (3 - 0.5) *
      // 0.0625, about 0.156. A length of 0 switches over as soon as the delay has passed.
      float const e = time - solverStart;
      float const delay = float(modeParameters[6]) / 10.0f, length = float(modeParameters[7]) / 10.0f;
      float u = 0.0f;
      if (e >= delay) u = length > 0.0f ? (e - delay) / length : 1.0f;
      if (u > 1.0f) u = 1.0f;
      u = (3.0f - 2.0f * u) * u * u;
      if (u <= 0.0f) {
        EvaluateName(solverName1, boundedFocus, &raw);
      } else if (u >= 1.0f) {
        EvaluateName(solverName2, boundedFocus, &raw);
      } else if (EvaluateName(solverName2, boundedFocus, &a) && EvaluateName(solverName1, boundedFocus, &b)) {
        raw = BasicCamera::Blend(a, b, u);
      }
      break;
    }
    case 13:
      if (!frozen) {
        // The side is chosen once per selection, from the half the ball is in, so a ball crossing
        // the middle does not flip the view.
        if (!sideDecided) {
          float ball[3] = {0, 0, 0};
          if (g_matchView) g_matchView->BallPosition(ball);
          side = ball[2] >= 0.0f;
          sideDecided = true;
        }
        if (side)
          EvaluateName(solverName1, boundedFocus, &raw);
        else
          EvaluateMirrored(solverName1, &raw);
        // Raises the aim by 0.6 of the height above 80: a focus at 180 lifts the target by 60
        // units.
        if (focus[1] > 80.0f) {
          raw.target[1] += (focus[1] - 80.0f) * 0.6f;
          raw.UpdateAngles();
        }
        float p = raw.pitch;
        if (p < 0.0f) p += CAM_twoPi;
        if (p > CAM_twoPi) p -= CAM_twoPi;
        // The window is 0.15 radians either side of three quarters of a turn, where the view is
        // close to vertical. The camera freezes there and stays frozen until SetSolver selects
        // type 13 again. Wrapping the pitch first lets one range cover negative angles too.
        if (p > 4.562389f && p < 4.862389f) {
          frozenCamera = raw;
          frozen = true;
        }
      }
      if (frozen) raw = frozenCamera;
      break;
    case 15: {
      float centre[3] = {boundedFocus[0], boundedFocus[1], boundedFocus[2]};
      if (centre[1] < 40.0f) centre[1] = 40.0f;
      if (centre[1] > 7200.0f) centre[1] = 7200.0f;
      float const h = float(modeParameters[18]) * CAM_pi / 32768.0f + CAM_pi;
      float p = CAM_pi - float(modeParameters[19]) * CAM_pi / 32768.0f;
      // A little above a quarter turn, so the camera stays short of straight overhead. The highest
      // elevation parameter, 16383, gives 1.5709 and is raised to 1.58.
      if (p < 1.58f) p = 1.58f;
      BasicCamera aux = raw;
      // A helper camera placed at the focus looks outward for 800 units; the point it looks at
      // becomes the orbit camera's position, and the real target is the focus.
      for (int i = 0; i < 3; ++i) aux.position[i] = centre[i];
      aux.heading = h;
      aux.pitch = p;
      aux.AimFromAngles(800.0f);
      for (int i = 0; i < 3; ++i) {
        raw.position[i] = aux.target[i];
        raw.target[i] = boundedFocus[i];
      }
      if (raw.target[1] < 40.0f) raw.target[1] = 40.0f;
      raw.heading = h - CAM_pi;
      raw.pitch = p - CAM_pi;
      raw.lensAngle = float(modeParameters[20]) * CAM_pi / 32768.0f;
      float const w = (g_matchView ? g_matchView->PitchHalfWidth() : 1632.0f) + 32.0f;
      float const l = (g_matchView ? g_matchView->PitchHalfLength() : 2520.0f) + 32.0f;
      // Keeps the orbiting camera within 32 units of the pitch edges.
      if (raw.position[0] > w) raw.position[0] = w;
      if (raw.position[0] < -w) raw.position[0] = -w;
      if (raw.position[2] > l) raw.position[2] = l;
      if (raw.position[2] < -l) raw.position[2] = -l;
      break;
    }
    case 33: {
      // One sweep takes about 6000 updates. Since k goes from 0 to 1 and back, the target travels
      // between (-2100, 1100) and (1000, 2300) in x and z while the camera stands still. SetSolver
      // starts the angle where k is 1.
      panAngle += 0.001047198f;
      if (panAngle > CAM_twoPi) panAngle -= CAM_twoPi;
      float const k = (CAM_sin(panAngle) + 1.0f) / 2.0f;
      raw.position[0] = 1600.0f;
      raw.position[1] = 500.0f;
      raw.position[2] = -2000.0f;
      raw.target[0] = 3100.0f * k - 2100.0f;
      raw.target[1] = 400.0f;
      raw.target[2] = 1200.0f * k + 1100.0f;
      raw.lensAngle = 0.7f;
      raw.roll = 0.0f;
      raw.UpdateAngles();
      break;
    }
    case 16: {
      // The shot the script engine plays; while none plays the raw camera
      // keeps its previous value.
      BasicCamera shot;
      if (g_cameraScript.camera && g_cameraScript.camera(&shot)) {
        raw = shot;
        raw.UpdateAngles();
      }
      break;
    }
    case 14:
      SolveFollow();
      break;
    default:
      // 34 (hold): the raw camera keeps its previous value.
      break;
  }
}

// Variant 10 follows as 3 and 11 as 4; 8 and 9 follow nothing. The
// variants that frame a player close up clear the pitch around him.
void CameraController::ChooseFollowTarget() {
  int const given = int(modeParameters[8]);
  int const v = given == 10 ? 3 : given == 11 ? 4 : given;
  followActor = 0;
  followPoint = nullptr;
  if (v == 0) {
    // Parameter 10 is a pointer to three floats for variant 0 and a player handle for variant 7,
    // so it must be set before the solver is chosen. SolveFollow reads the point again on each
    // update, so it has to stay valid throughout.
    followPoint = reinterpret_cast<const float*>(modeParameters[10]);
  } else if (v == 7) {
    followActor = modeParameters[10];
  } else if (v != 8 && v != 9 && g_matchView) {
    followActor = g_matchView->FollowTarget(v > 11 ? 2 : v);
  }
  followLength = 15;
  if (followActor) {
    // A looping animation never ends; the follow stops at 600 updates.
    float left = g_matchView ? g_matchView->PlayerAnimationRemaining(followActor) : 0.0f;
    // Written as a negation so that a remaining time that is not a number is also cut to 600.
    if (!(left < 600.0f)) left = 600.0f;
    if (left < 0.0f) left = 0.0f;
    followLength = int(left + 0.5f);
  }
  followRamp = 0.0f;
  followCount = 0;
  followDone = false;
  if (followActor && g_matchView && (given == 2 || given == 5 || given == 6 || given == 10))
    g_matchView->SendOthersOff(followActor);
}

// The camera stays where it stood; only its aim and its lens close in on
// the followed player or point.
void CameraController::SolveFollow() {
  int const v = int(modeParameters[8]);
  float weight = 1.0f, span = 400.0f, point[3] = {raw.target[0], raw.target[1], raw.target[2]};
  float at[3];
  bool const actor = followActor && g_matchView && g_matchView->PlayerPosition(followActor, at);
  if (v == 5 || v == 10 || v == 6 || v == 2) {
    int const bone = v == 5 ? 1 : 5;
    span = v == 5 ? 128.0f : 112.0f;
    if (actor) g_matchView->PlayerBone(followActor, bone, point);
    int const half = followLength / 2;
    // In the second half the framed width narrows by 24 units: with a length of 60, update 45
    // gives f = 0.5 and a span of 100. The check on half keeps a length of 0 or 1 from dividing by
    // zero.
    if (v != 5 && followCount > half && half > 0) {
      float const f = float(followCount - half) / float(half);
      // The point is on the bone already: in the second half only the span
      // narrows.
      span -= 24.0f * f;
    }
    if (followCount == 0 && g_matchView) g_matchView->MarkCameraCut();
  } else {
    float const grow = v == 0 ? 0.006f : 0.003f;
    span = v == 0 ? 560.0f : 400.0f;
    // These variants ease in: the weight is full after about 167 updates for variant 0 and 334 for
    // the others. The target blended below is the previous update's result, so the aim closes in
    // faster than the weight alone suggests.
    followRamp = followRamp + grow > 1.0f ? 1.0f : followRamp + grow;
    weight = followRamp;
    if (actor) point[0] = at[0], point[1] = 80.0f, point[2] = at[2];
  }
  // The fixed point is the fallback when no player could be placed; with neither, the target stays
  // where it was.
  if (!actor && followPoint) point[0] = followPoint[0], point[1] = followPoint[1], point[2] = followPoint[2];
  for (int a = 0; a < 3; ++a) raw.target[a] = (1.0f - weight) * raw.target[a] + weight * point[a];
  float const dx = raw.target[0] - raw.position[0], dy = raw.target[1] - raw.position[1],
              dz = raw.target[2] - raw.position[2];
  float const distance = MATH_sqrt(dx * dx + dy * dy + dz * dz);
  // Chooses the lens angle that makes span just fill the view at this distance: a span of 400 seen
  // from 400 units needs 2 * atan(0.5), about 0.93 radians. At distance 0 the old angle is kept.
  if (distance > 0.0f)
    raw.lensAngle = (1.0f - weight) * raw.lensAngle + weight * 2.0f * MATH_atanf(span / 2.0f / distance);
  raw.nearClip = lens.nearClip;
  raw.farClip = lens.farClip;
  // Holds the near plane at least 80 units in front of the target so that a close player is not
  // cut away. A negative result from very close up is raised to 5 when the system delivers the
  // camera.
  if (distance - 80.0f < raw.nearClip) raw.nearClip = distance - 80.0f;
  raw.UpdateAngles();
  if (CameraToolkit* tk = CAMERA_toolkit()) tk->ApplyDrunkenFactor(&raw, lensChanged, 2.0f);
  if (followCount >= followLength || followCount >= 600) {
    followDone = true;
    if (v == 5) EVENTBUS_send(149);
  }
  ++followCount;
}

void CameraController::ApplyHeightAndZoom() {
  // The user's options affect these four modes alone; the others are framed shots that keep their
  // definitions' values.
  if (!(mode == 0 || mode == 2 || mode == 3 || mode == 32)) return;
  bool const big = !g_system || scheme == 1 || scheme == 5 || scheme == 8 || scheme == 10;
  float const heightMod = CamSettingFloat(big ? "CAMERA_BIG_HEIGHT_MODIFIER" : "CAMERA_HEIGHT_MODIFIER");
  float const zoomMod = CamSettingFloat(big ? "CAMERA_BIG_ZOOM_MODIFIER" : "CAMERA_ZOOM_MODIFIER");
  // Works out to the option itself, so option 0 leaves the height alone, 5 adds one modifier's
  // share and 10 adds two. Position and target are raised by the same factor.
  float const d = float(CAMERA_heightForSolvers() + 5) - 5.0f;
  if (d > 0.0001f || d < -0.0001f) {
    float const k = d / 5.0f * heightMod;
    raw.position[1] += k * raw.position[1];
    raw.target[1] += k * raw.target[1];
  }
  if (mode == 3) return;
  // Neutral at option 7. Option 2 widens the lens by one full modifier and option 10 narrows it by
  // 0.6 of one. With a positive modifier, narrowing also draws the target toward the focus, which
  // keeps the play in the tighter view.
  float const z = float(CAMERA_zoomForSolvers() - 2) - 5.0f;
  if (z > 0.0001f || z < -0.0001f) {
    float const k = z / -5.0f * zoomMod;
    raw.lensAngle += k * raw.lensAngle;
    for (int a = 0; a < 3; ++a) raw.target[a] -= k * (boundedFocus[a] - raw.target[a]);
  }
}

void CameraController::LimitNearToPitch(BasicCamera* c) const {
  float const w = (g_matchView ? g_matchView->PitchHalfWidth() : 1632.0f) + 160.0f;
  float const l = (g_matchView ? g_matchView->PitchHalfLength() : 2520.0f) + 160.0f;
  float ax = c->position[0] < 0 ? -c->position[0] : c->position[0];
  float az = c->position[2] < 0 ? -c->position[2] : c->position[2];
  float const e = ax - w > 0.0f ? ax - w : 0.0f;
  float const f = az - l > 0.0f ? az - l : 0.0f;
  // The distance from the camera to the pitch edge plus 160 units, or 0 when it stands inside. A
  // camera 300 units beyond the touch line gets a near plane of at most 140, and one over the
  // pitch gets 5, so a low camera does not cut away what is on the field.
  float const limit = MATH_sqrt(e * e + f * f);
  if (limit < c->nearClip) c->nearClip = limit;
  if (c->nearClip < 5.0f) c->nearClip = 5.0f;
}

void CameraController::ApplyLens() {
  ApplyLensKind(lensKind);
  if (cutNotice) {
    cutNotice = false;
    EVENTBUS_send(158);
  }
}

void CameraController::ApplyRenderSwitches() {
  CameraRenderSwitches& r = g_cameraRenderSwitches;
  // Starts from the defaults on each update, so a switch goes back by itself once its condition
  // ends.
  r = CameraRenderSwitches();
  if (!g_matchView) return;
  // The switches change only while the framing lens is in use. This runs before ApplyFraming, so
  // it sees the tick of the previous framing, normally one behind. Testing both signs also rejects
  // a clock that has jumped back.
  int const sinceFraming = g_matchView->MatchTick() - lastFramingTick;
  if (sinceFraming >= 2 || sinceFraming <= -2) return;
  Settings& s = Settings::Instance();
  int const stadium = s.IsInitialised() ? s.GetIntOr("STADIUM", 0) : 0;
  int const restart = g_matchView->RestartType();
  if (restart == 2) {
    // Stadiums whose sideline boards stand in the corner camera's view.
    static constexpr int kOpenCornerStadiums[] = {1,  2,  5,  6,  7,  8,  12, 14, 24,  25,  26,  27,  28, 29,
                                                  30, 36, 41, 42, 100, 102, 107, 110, 111, 155};
    for (int id : kOpenCornerStadiums)
      if (id == stadium) r.sideline = 0;
  }
  float heading = 0.0f;
  if (restart == 5 && stadium == 9 && g_matchView->TakerAimHeading(&heading)) {
    if (MATH_abs(heading) < 0.25f)
      r.crowdNetsEast = 0;
    else
      r.crowdNetsWest = 0;
  }
}

void CameraController::ApplyLensKind(int kind) {
  ApplyRenderSwitches();
  switch (kind) {
    case 2:
      ApplySpring();
      break;
    case 4:
      ApplyFraming();
      break;
    case 5: {
      lens = raw;
      CameraController* current = g_system ? g_system->Current() : this;
      if (current->modeParameters[15] != 0) {
        if (CameraToolkit* tk = CAMERA_toolkit())
          tk->ApplyDrunkenFactor(&lens, current->modeParameters[16] != 0, float(current->modeParameters[17]));
      }
      // A request to restart the effect counts for one update, so it is cleared after use.
      modeParameters[16] = 0;
      break;
    }
    default:
      lens = raw;
      break;
  }
}

namespace {
// Curve 0 eases at both ends, so 0.25 becomes about 0.156; other values leave the fraction linear.
float CamCurve(float v, int curve) { return curve == 0 ? (3.0f - 2.0f * v) * v * v : v; }
float CamXZ(const BasicCamera& a, const BasicCamera& b) {
  float const dx = a.position[0] - b.position[0], dz = a.position[2] - b.position[2];
  return MATH_sqrt(dx * dx + dz * dz);
}
void CamSpringLoad(const BasicCamera& c, float out[9]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = c.position[i];
    out[3 + i] = c.target[i];
  }
  out[6] = c.nearClip;
  out[7] = c.farClip;
  out[8] = c.lensAngle;
}
}  // namespace

void CameraController::ApplySpring() {
  // The fraction of the way to the goal covered by this update. The rate recovers by a fixed
  // amount per call, not by elapsed time.
  float const s = springRate * lastStep;
  if (springRate < 10.0f) springRate += 0.05f;
  BasicCamera g = raw;
  if (fadeRemaining > 0.0f) {
    // Runs from 1 down to 0, and is the weight of the camera being left. The length cannot be 0
    // here, because remaining starts equal to it and is above 0.
    float const v = CamCurve(fadeRemaining / fadeDuration, fadeCurve);
    g = v >= 1.0f ? fadeStart : BasicCamera::Blend(fadeStart, raw, v);
    if (g.position[1] <= 160.0f) LimitNearToPitch(&g);
    fadeRemaining -= lastStep;
  } else if (legRemaining > 0.0f) {
    float const v = CamCurve(legRemaining / legDuration, legCurve);
    if (!legSplitKnown) {
      float const toRaw = CamXZ(legVia, raw), toStart = CamXZ(legStart, legVia);
      // All three cameras over one ground point: any split blends finitely.
      legSplit = toRaw + toStart > 0.0f ? toRaw / (toRaw + toStart) : 0.5f;
      legSplitKnown = true;
    }
    if (v >= 1.0f) {
      g = legStart;
    } else if (v >= legSplit) {
      // v falls from 1 to 0, so the part above the split is the first leg. With a split of 0.75, v
      // = 0.875 is halfway from start to via, and v = 0.375 halfway from via to goal.
      float const w = legSplit < 1.0f ? (v - legSplit) / (1.0f - legSplit) : 1.0f;
      g = BasicCamera::Blend(legStart, legVia, w);
    } else {
      float const w = legSplit > 0.0f ? v / legSplit : 0.0f;
      g = BasicCamera::Blend(legVia, raw, w);
    }
    g.UpdateAngles();
    if (g.position[1] <= 160.0f) LimitNearToPitch(&g);
    legRemaining -= lastStep;
  }
  float goal[9];
  CamSpringLoad(g, goal);
  for (int i = 0; i < 9; ++i) {
    // A new lens places the spring on its goal at rest. Without this the camera would sweep over
    // from wherever the last shot left it.
    if (lensChanged) {
      springCurrent[i] = springPrevGoal[i] = springGoal[i] = goal[i];
      springDrift[i] = springVelocity[i] = 0.0f;
    } else {
      springGoal[i] = goal[i];
      if (s > 0.0f) {
        springDrift[i] = (springPrevGoal[i] - springGoal[i]) / s;
        springPrevGoal[i] = springGoal[i];
        // One step along a cubic that leaves the present value with the present velocity. With s
        // at 0 nothing moves, and with s at 1 the value lands exactly on the goal. A zero step is
        // skipped because the drift divides by s.
        float const o = springGoal[i] - springCurrent[i];
        float const n = springVelocity[i] + springDrift[i] - 2.0f * o;
        float const m = 3.0f * o - springDrift[i] - 2.0f * springVelocity[i];
        springCurrent[i] += s * (s * (s * n + m) + springVelocity[i]);
        springVelocity[i] += s * (3.0f * n * s + 2.0f * m);
      }
    }
    springVelocity[i] *= 0.9f;
  }
  for (int i = 0; i < 3; ++i) {
    lens.position[i] = springCurrent[i];
    // The angles are not sprung: they are rebuilt below from the smoothed position and target,
    // which avoids trouble where an angle wraps.
    lens.target[i] = springCurrent[3 + i];
  }
  lens.nearClip = springCurrent[6];
  lens.farClip = springCurrent[7];
  lens.lensAngle = springCurrent[8];
  lens.roll = 0.0f;
  lens.UpdateAngles();
}

void CameraController::ApplyFraming() {
  lastFramingTick = g_matchView ? g_matchView->MatchTick() : 0;
  // Four offsets gathered below: s is added to the ground distance from the focus, h to the
  // camera's height, o to the target's height and t to the near plane.
  float s = 0, h = 0, o = 0, t = 0;
  float spot[3] = {0, 0, 0};
  if (g_matchView) g_matchView->RestartSpot(spot);
  int const restart = g_matchView ? g_matchView->RestartType() : 0;
  int const previous = g_matchView ? g_matchView->PreviousRestartType() : 0;
  Settings& settings = Settings::Instance();
  int const stadium = settings.IsInitialised() ? settings.GetIntOr("STADIUM", 0) : 0;
  bool const wide = settings.IsInitialised() && settings.GetIntOr("OPTIONS/WIDESCREEN", 0) == 1;
  float const absU = framingHeading < 0 ? -framingHeading : framingHeading;
  // Also holds just after restart type 2, while it is still the previous one, so the view does not
  // jump when the next restart type is set.
  if (restart == 2 || previous == 2) {
    if (stadium == 9 || stadium == 16) {
      s = 130, h = 60, o = 30;
      if (stadium == 9) {
        t = 140;
      } else if (spot[0] < 0 && spot[2] > 0) {
        t = wide ? 75 : 150;
      } else if (spot[0] < 0 && spot[2] < 0) {
        t = wide ? 142 : 45;
      } else {
        t = 70;
      }
      if (wide) s = 40, h = 80, o = -20, t -= 90;
    } else {
      // Values for stadiums without an entry of their own; a case below overrides just the ones it
      // names. The 0.06944444 tested there is 25 degrees, as the framing angles are in turns.
      s = 480, h = 200, o = -15, t = 400;
      switch (stadium) {
        case 1: h = 240, t = 420; break;
        case 2:
          if (spot[0] < 0 && spot[2] > 0) {
            if (wide) s = 420, t = absU > 0.06944444f ? 431 : 402;
            else s = 455, t = absU > 0.06944444f ? 430 : 422;
          } else if (spot[0] > 0 && spot[2] > 0) {
            t = wide ? (absU > 0.06944444f ? 478 : 450) : 420;
          } else if (spot[0] < 0 && spot[2] < 0) {
            s = 455, t = 417;
          } else {
            s = 455, t = 430;
          }
          break;
        case 4: t = spot[2] < 0 ? 470 : 510; break;
        case 5: t = 375; break;
        case 6:
          if (wide) {
            h = 160, o = 5;
            if (spot[0] >= 0) s = 350, t = 385;
            else if (spot[2] > 0) s = 290, t = 290;
            else s = 320, t = 309;
          } else if (spot[0] >= 0) {
            s = 453, t = 460;
          } else {
            s = 433, t = 410;
          }
          break;
        case 7: case 13: t = 500; break;
        case 8: t = 420; break;
        case 12: case 26: case 27: case 29: case 100: case 107: case 108: case 110: t = 425; break;
        case 25: t = 330; break;
        case 32: if (spot[0] > 0 && wide) s = 435, t = 430; else t = 440; break;
        case 102: t = 300; break;
        default: break;
      }
    }
  }
  // The goals follow the taker's aim; without a taker both are 0 and the
  // offsets decay.
  float g = 0.0f, e = 0.0f;
  CameraTakerAim aim;
  if (g_matchView && g_matchView->TakerAim(&aim)) {
    int const levelMode = g_system ? g_system->Current()->mode : mode;
    if (levelMode == 22) {
      // In mode 22 the stick tilts the view instead of the taker's aim: a deflection of 64 gives
      // about -0.039 turns.
      if (aim.hasStick) g = aim.stickY * (-1.0f / 128.0f) * 0.07853982f;
    } else {
      float const c = restart == 2 ? 0.014f : 0.0f;
      g = MATH_wrapTurns(aim.aim - framingHeadingRef);
      e = MATH_wrapTurns(aim.elevation - 1.0f / 24.0f - c - framingElevationRef);
    }
  }
  // Covers 6 percent of the gap on each update. The difference is wrapped, so an aim crossing the
  // end of the turn range is not followed the long way round.
  framingHeading += MATH_wrapTurns(g - framingHeading) * 0.06f;
  framingElevation += MATH_wrapTurns(e - framingElevation) * 0.06f;
  // The spring writes lens from its own state, and the offsets below are added to lens alone. They
  // do not feed back into the spring, so they do not build up from one update to the next.
  ApplySpring();
  float const u = framingHeading;
  COORD3 const focusPoint = {boundedFocus[0], boundedFocus[1], boundedFocus[2]};
  COORD3 const position = {lens.position[0], lens.position[1], lens.position[2]};
  float d = MATH_distanceXZ(focusPoint, position);
  float const phi = MATH_atan2Turns(position.x - focusPoint.x, position.z - focusPoint.z);
  int const cameraMode = g_system ? g_system->Current()->mode : mode;
  float taker[3];
  int takerSide = 0;
  bool foot = false;
  if ((cameraMode == 18 || cameraMode == 19) && restart == 5 && g_matchView &&
      g_matchView->RestartTaker(taker, &takerSide, &foot)) {
    // The free-kick distance table: how far the spot is from the touch
    // line and the attacked goal decides how far back and how high.
    float const halfW = g_matchView->PitchHalfWidth(), halfL = g_matchView->PitchHalfLength();
    // Side 1 attacks the goal at negative z, as the free-kick solver turns
    // its cameras.
    float const goalZ = takerSide == 1 ? -halfL : halfL;
    float const rx = (spot[0] < 0 ? -spot[0] : spot[0]) / halfW;
    float const dzGoal = spot[2] - goalZ;
    float const rz = (dzGoal < 0 ? -dzGoal : dzGoal) / halfL;
    // The larger of two shares: the spot's distance from the centre line over half the width, and
    // its distance from the attacked goal over half the length. The second reaches 2 at the far
    // goal. Below 1, from 1 to 1.5 and beyond 1.5 use different rules.
    float I = rx > rz ? rx : rz;
    float const K = float(aim.cameraDistance);
    bool const plain = !wide;
    auto plainRule = [&] {
      if (plain) s += 25, t += 25, o -= 5;
    };
    if (I < 1.0f) {
      if (I < 0.3f) I = 0.3f;
      s += K + 192;
      if (rx > 0.8f) {
        lens.target[1] = 60;
        // Replaces the measured distance instead of adding to it, so near the touch line the
        // camera's place does not depend on the definition.
        d = 720 - 0.7f * K + 300 * I + 100 * rz;
        t += 550 * I - 30;
        h += 260 * I - 40 * rz;
        o -= 260 * I + 80 * rz;
      } else if (rx > 0.5f) {
        float const j = 300 * I + 100 * rz;
        d += j - 0.5f * K;
        t += j;
        h += 200 * I;
        o -= 200 * I;
      } else if (rz > 0.5f) {
        d += 500 * I;
        t += 550 * I;
        h += 250 * I;
        o -= 250 * I;
      }
      plainRule();
    } else if (I < 1.5f) {
      d += 420 * I;
      t += 490 * I;
      h += 200 * I;
      o -= 250 * I;
      if (rx > 0.5f && plain) {
        d += 100, t += 100, o -= 50;
        plainRule();
      } else if (rx > 0.5f) {
        d += 10, t -= 10, o -= 50;
      } else {
        d += 50, t += 50, o -= 50;
        plainRule();
      }
    } else {
      // Beyond this distance the offsets stop growing.
      I = 1.5f;
      if (rx < 0.28f && rz > 1.63f) {
        d += 460 * I + 100;
        h += 200 * I - 30;
        o += 20 - 250 * I;
        float const c = MATH_cosTurns(phi + u);
        t = 450 - 100 * (c < 0 ? -c : c) - (stadium == 9 ? 10 : 0);
        plainRule();
      } else {
        d += 460 * I;
        t += 520 * I + 40;
        h += 210 * I;
        o -= 250 * I;
        if (plain) plainRule();
        else s -= 20, t -= 20, o -= 5;
      }
    }
  }
  // Puts the camera on a circle round the focus, at its old bearing turned by the framing angle
  // and moved out by s. The target is turned by the same angle at its own distance, so the whole
  // view swings as one.
  lens.position[0] = focusPoint.x + (d + s) * MATH_sinTurns(phi + u);
  lens.position[2] = focusPoint.z + (d + s) * MATH_cosTurns(phi + u);
  COORD3 const spotPoint = {spot[0], spot[1], spot[2]};
  float const dp = MATH_distanceXZ({lens.position[0], 0, lens.position[2]}, spotPoint);
  COORD3 const target = {lens.target[0], lens.target[1], lens.target[2]};
  float const dT = MATH_distanceXZ(focusPoint, target);
  float const phiT = MATH_atan2Turns(target.x - focusPoint.x, target.z - focusPoint.z);
  lens.target[0] = focusPoint.x + dT * MATH_sinTurns(phiT + u);
  lens.target[2] = focusPoint.z + dT * MATH_cosTurns(phiT + u);
  float const dTp = MATH_distanceXZ({lens.target[0], 0, lens.target[2]}, spotPoint);
  float const k = MATH_sinTurns(framingElevation);
  float const lift = -dp * k;
  // A positive elevation lowers the camera and raises the target. The drop is limited: with k at
  // 0.1 and 700 units to the spot, 70 becomes 62, which keeps the camera from sinking too far.
  lens.position[1] += (lift > -62.0f ? lift : -62.0f) + h;
  lens.nearClip += t;
  if (stadium == 16) {
    if (absU > 0.06388889f && spot[0] < 0) lens.nearClip += spot[2] > 0 ? 20.0f : 8.0f;
  } else if (absU < 0.06388889f) {
    lens.nearClip += 18.0f;
  }
  lens.target[1] += dTp * k + o;
  // Position and target were both moved after the spring had set the angles, so the angles have to
  // be rebuilt here.
  lens.UpdateAngles();
}

void CAMERA_applyOverrides() {
  Settings& s = Settings::Instance();
  if (!s.IsInitialised()) return;
  DebugCamRecord& d = DEBUGCAM_record();
  // The record goes back to its defaults on each call while the debug camera is off. Once an
  // override below sets the flag, later calls skip this and the record keeps its values.
  if (s.GetIntOr("USE_DEBUG_CAMERA", 0) == 0) {
    d = DebugCamRecord {};
    d.pitch = 15.56f;
    d.heading = -165.9f;
    d.roll = 0.0f;
    d.lens = 60.0f;
    d.nearDist = 20.0f;
    d.farDist = 17500.0f;
    d.position[0] = 0.75f;
    d.position[1] = 2.01f;
    d.position[2] = 0.16f;
    // Steps of 5 walk the diagonal of a 4 by 4 matrix, so both matrices start as the identity.
    for (int i = 0; i < 4; ++i) d.view[i * 5] = d.inverseView[i * 5] = 1.0f;
  }
  if (s.GetIntOr("CAMERA/OVERRIDE", 0) == 1) {
    d.pitch = s.GetFloatOr("CAMERA/PITCH", 0.0f);
    d.heading = s.GetFloatOr("CAMERA/HEADING", 0.0f);
    d.lens = s.GetFloatOr("CAMERA/LENSANGLE", 0.0f);
    d.position[0] = s.GetFloatOr("CAMERA/X", 0.0f);
    d.position[1] = s.GetFloatOr("CAMERA/Y", 0.0f);
    d.position[2] = s.GetFloatOr("CAMERA/Z", 0.0f);
    DEBUGCAM_update();
    s.SetInt("USE_DEBUG_CAMERA", 1);
  }
  // Handled last, so it wins over the override above when both are set. It looks straight down
  // from height 3400 over the centre.
  if (s.GetIntOr("PITCH_SHADOW_CAPTURE", 0) != 0) {
    d.pitch = 90.0f;
    d.heading = -90.0f;
    d.lens = 90.0f;
    d.position[0] = 0.0f;
    d.position[1] = 3400.0f;
    d.position[2] = 0.0f;
    DEBUGCAM_update();
    s.SetInt("USE_DEBUG_CAMERA", 1);
  }
}

// Creates the file, or empties it if it already exists. False means a null path, one longer than
// 255 characters, or a file that could not be opened.
bool FILE_createEmpty(const char* path) {
  if (!path) return false;
  char name[256];
  // A longer path would name some other file once cut to fit.
  if (std::snprintf(name, sizeof name, "%s", path) >= int(sizeof name)) return false;
  FHANDLE file = 0;
  if (!FILE_openWait(name, FOPEN_CREATE | FOPEN_TRUNCATE, 100, &file)) return false;
  FILE_closeWait(file, 100);
  return true;
}
