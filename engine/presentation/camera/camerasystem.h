#pragma once
// The camera system: a stack of two camera controllers, each a pipeline of
// focus, bounding, solver and lens stages chosen by the user's camera scheme
// and the match's camera mode, and the sanitised output camera that the
// renderer, the highlight buffer and the input fetcher read.
#include <cstdint>

#include "engine/presentation/camera/basiccamera.h"

struct CameraMatchView;

// The selection of the four stages that mode 26 applies unchanged.
struct CameraSelection {
  int focusKind = -1, focusA = 0, focusC = 0;
  int boundingKind = -1, boundingA = 0, boundingB = 0;
  int solverType = -1;
  const char* solverName1 = nullptr;
  const char* solverName2 = nullptr;
  int lensKind = -1, lensA = 0, lensB = 0;
};

// The damped lead offset of focus kind 20.
struct FocusSmoother {
  float t = 0.0f, rate = 1.0f, leadFactor = 0.0f, leadLimit = 0.0f;
  float from[3] = {}, to[3] = {};
  void Reset();
  void SetLength(int n) { rate = n < 1 ? 1.0f : 1.0f / float(n); }
  void Update(const float v[3]);
  // The lead offset: the blend times the lead factor.
  void Get(float out[3]) const { GetScaled(leadFactor, out); }
  // k times the blend of the offsets (y 0).
  void GetScaled(float k, float out[3]) const;
  void Advance();
};

class CameraController {
 public:
  static constexpr int kModeParameters = 28;

  void Reset();
  bool SetMode(int mode, int changeKind);
  void SetupDefault(int mode, int changeKind);
  void ShowDefinition(const char* name, int changeKind);
  // The three render switches, from the restart and the last framing tick.
  void ApplyRenderSwitches();
  void StartShake(float magnitude);
  void ClearEffect();

  void SetFocus(int kind, int a, int change, int c);
  void SetBounding(int kind, int a, int b, int change);
  void SetSolver(int change, int type, const char* name1, const char* name2);
  void SetLens(int type, int change, int a, int b);
  void Update(float step);

  // Mode parameters are pointer-sized: 3, 10 and 25 hold addresses.
  std::intptr_t modeParameters[kModeParameters] = {};

  float time = 0.0f, lastStep = 0.0f;
  int scheme = 5, mode = 0;
  BasicCamera delivered = {};
  float focus[3] = {}, boundedFocus[3] = {};
  BasicCamera raw = {}, lens = {};

  int focusKind = 16, focusA = 0, focusC = 0;
  int boundingKind = 5, boundingA = 0, boundingB = 0;
  int solverType = 34;
  const char* solverName1 = nullptr;
  const char* solverName2 = nullptr;
  int lensKind = 0, lensA = 0, lensB = 0;
  bool focusChanged = false, boundingChanged = false, solverChanged = false, lensChanged = false;
  bool cutNotice = false;

  int effectKind = 0;
  float effectMagnitude = 0.0f, effectElapsed = 0.0f;

  // Solver state.
  int attackingSide = 0;
  float sideWeightA = 1.0f, sideWeightB = 1.0f;
  float solverStart = 0.0f;
  bool frozen = false, sideDecided = false, side = false;
  BasicCamera frozenCamera = {};
  float panAngle = 0.0f;
  int takerRampLength = 0, takerRampCount = 0;
  // The follow camera (solver type 14): a player's address or a point.
  std::intptr_t followActor = 0;
  const float* followPoint = nullptr;
  float followRamp = 0.0f;
  int followLength = 0, followCount = 0;
  bool followDone = false;

  // Lens state: the cross-fade, the two-leg transition, the spring (nine
  // components: position, target, near, far, lens angle) and the set-piece
  // framing (turns).
  float fadeRemaining = 0.0f, fadeDuration = 0.0f;
  int fadeCurve = 0;
  BasicCamera fadeStart = {};
  float legRemaining = 0.0f, legDuration = 0.0f;
  int legCurve = 0;
  BasicCamera legStart = {}, legVia = {};
  float legSplit = 0.5f;
  bool legSplitKnown = false;
  float springRate = 0.0f;
  float springGoal[9] = {}, springPrevGoal[9] = {}, springDrift[9] = {}, springCurrent[9] = {},
        springVelocity[9] = {};
  float framingHeading = 0.0f, framingHeadingRef = 0.0f;
  float framingElevation = 0.0f, framingElevationRef = 0.0f;
  int lastFramingTick = -100;

  // Focus state.
  float storedFocus[3] = {};
  bool throwInFocus = false;
  FocusSmoother smoother;
  int rememberedPossessor = -1;
  // Bounding state.
  bool latched = false;
  float latchedPoint[3] = {};
  int latchCountdown = 0;
  float boxCentre[3] = {}, smoothedBoxCentre[3] = {};

  // How far the focus leaves the ball for the landing point of a high ball.
  float InAirFactor() const;

  CameraSelection custom;
  int lastEvent = 0;

 private:
  void ComputeFocus();
  bool FlightFocus(float out[3]);
  void BoundFocus(float out[3], int a, int kind);
  void Solve();
  void SolveType(int type);
  bool SolveRestartTaker();
  void ChooseFollowTarget();
  void SolveFollow();
  void ApplyHeightAndZoom();
  void ApplyLens();
  void ApplyLensKind(int kind);
  void ApplySpring();
  void ApplyFraming();
  void LimitNearToPitch(BasicCamera* c) const;
  void UpdateAttackingSide();
  bool EvaluateName(const char* name, const float* at, BasicCamera* out);
  bool EvaluateMirrored(const char* name, BasicCamera* out);
};

// The debug tweaker's input as the free camera reads it: the button bit
// word, mouse deltas, the arrow-key axes (-255, 0 or 255) and the cursor.
struct CameraFreeInput {
  std::uint32_t buttons = 0;
  float mouseDx = 0.0f, mouseDy = 0.0f;
  float axisUpDown = 0.0f, axisLeftRight = 0.0f;
  bool cursorButton = false;
  float cursorX = 0.0f, cursorY = 0.0f;
  float screenWidth = 640.0f, screenHeight = 480.0f;
};

class CameraSystem {
 public:
  static CameraSystem* Create();
  static void Destroy();

  CameraSystem();
  void Reset();
  void Update(float step);

  CameraController* Current() { return &levels_[currentLevel_]; }
  int CurrentLevel() const { return currentLevel_; }
  CameraController& Level(int i) { return levels_[i & 1]; }
  const BasicCamera* Output() const { return &output_; }

  void SetScheme(int scheme);
  // 0..10, or 0..20 while the local user only watches.
  void SetHeight(int height);
  void SetZoom(int zoom);
  int HeightOption() const { return heightOption_; }
  int ZoomOption() const { return zoomOption_; }
  bool SetMode(int mode, int changeKind) { return Current()->SetMode(mode, changeKind); }

  void SetModeParameter(int index, std::intptr_t value);
  std::intptr_t ModeParameter(int index);
  void AdjustOrbit(int dh, int de, int dl);
  bool PushLevel();
  bool PopLevel();
  void ClearEffect() { Current()->ClearEffect(); }
  // The debug free camera of scheme 13, driven by the input given.
  void RunFreeCamera(const CameraFreeInput& in);

 private:
  static void OnEvent(std::int32_t id, const void* payload);

  CameraController levels_[2];
  int currentLevel_ = 0;
  int heightOption_ = 5, zoomOption_ = 5;
  BasicCamera output_ = {};
};

CameraSystem* CAMERA_system();

// Accessors that answer defaults while no camera system exists.
const BasicCamera* CAMERA_outputCamera();
int CAMERA_mode();
int CAMERA_scheme();
// The height and zoom the solvers use: -1 without a system, 5 for the
// spectator schemes 14 and 15.
int CAMERA_heightForSolvers();
int CAMERA_zoomForSolvers();

// The match the camera looks at (null: the ball stays at the centre spot).
void CAMERA_setMatchView(const CameraMatchView* view);
const CameraMatchView* CAMERA_matchView();

// The debug switch that allows the free camera of scheme 13.
extern bool g_cameraFreeCameraAllowed;
// The free camera's input, refreshed through the back end's hook at each
// of its steps.
extern CameraFreeInput g_cameraFreeInput;
// Raised when a camera change needs the render configuration rebuilt.
extern bool g_cameraRenderConfigChanged;

// What the camera reads and writes of the back-end loop; the back end
// installs these at its start-up (the camera does not link it).
struct CameraBackEndHooks {
  // The loop's hold flag: the free camera holds the simulation.
  std::int32_t* hold = nullptr;
  // The loop's tick rate, ticks a second in 16.16.
  std::int32_t* tickRate = nullptr;
  std::int32_t (*ticksPerSecond)() = nullptr;
  // The local user has no side in the peer session (he only watches): the
  // height and zoom options reach 20.
  bool (*localUserWatches)() = nullptr;
  // Refreshes the free camera's input (the debug tweaker's input state and
  // the pointer) before each of its steps; null leaves it as it stands.
  void (*refreshFreeInput)(CameraFreeInput* input) = nullptr;
};
void CAMERA_setBackEndHooks(const CameraBackEndHooks& hooks);

// The render switches the lens stage writes every update: the sideline
// elements and the crowd nets of the two ends (1 shows, 0 hides). The
// match scene copies them into its stadium variables each frame.
struct CameraRenderSwitches {
  int sideline = 1;
  int crowdNetsEast = 1;
  int crowdNetsWest = 1;
};
extern CameraRenderSwitches g_cameraRenderSwitches;

// The renderer's depth of field as the camera drives it; the renderer
// installs these (the camera does not link the renderer).
struct CameraDepthOfFieldHooks {
  // Depth of field off, its ranges cleared, the current post effect again.
  void (*reset)() = nullptr;
  // The focus distance and the near and far ranges at a point.
  void (*focusAt)(const float point[3], float* focus, float* nearRange, float* farRange) = nullptr;
  // blur 0: no fixed blur, the renderer's own from the lens.
  void (*set)(float focus, float nearRange, float farRange, float blur) = nullptr;
};
void CAMERA_setDepthOfFieldHooks(const CameraDepthOfFieldHooks& hooks);
// The point the depth of field focuses on (set by the presentation).
extern float g_cameraDofPoint[3];
// Focuses the depth of field on the point; only while the system exists.
void CAMERA_depthOfFieldFocus();

// The replay's points the focus takes while a replay runs; the replay
// library installs these (the camera does not link it). Each gives false
// when it has no point (no highlight buffer).
struct CameraReplayHooks {
  // The replayed ball: the replay check of the focus kinds that follow play.
  bool (*focus)(float out[3]) = nullptr;
  // Where the replay camera looks (focus kind 21).
  bool (*target)(float out[3]) = nullptr;
  // A replay plays from the highlight buffer.
  bool (*playing)() = nullptr;
};
void CAMERA_setReplayHooks(const CameraReplayHooks& hooks);

// The presentation script's camera, which solver type 16 (camera mode 27)
// reads; the script engine's host installs it (the camera does not link the
// scripts). False while no script camera runs.
struct CameraScriptHooks {
  bool (*camera)(BasicCamera* out) = nullptr;
};
void CAMERA_setScriptHooks(const CameraScriptHooks& hooks);
constexpr int kCameraModeScript = 27;

// The debug view settings: the fixed camera of "CAMERA/..." or the top-down
// pitch view, applied each time the match scene is configured.
void CAMERA_applyOverrides();
// Creates (or empties) the file; false when it cannot be opened.
bool FILE_createEmpty(const char* path);
