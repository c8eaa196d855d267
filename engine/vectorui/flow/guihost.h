#pragma once
// The engine's owner of the vector-UI runtime: the GUI archives preloaded,
// the runtime and its movie and drawing hosts started and stopped with the
// callback table, the front end's fonts, a frame from the loops and the
// match tick, the stage drawn under the widescreen transform, the gremlin
// tester, and the deferred movie loads of the debug count-down.
#include <cstdint>
#include <string>

#include "engine/vectorui/runtime/kelapi.h"

// What the host needs of the renderer and the input poll; each may be empty.
struct KelGuiServices {
  // Back-buffer size in pixels.
  float (*backBufferWidth)() = nullptr;
  float (*backBufferHeight)() = nullptr;
  // The GUI's world transform: translate (x, y, z), then scale (x, y, 1).
  void (*setWorldTransform)(float tx, float ty, float tz, float sx, float sy) = nullptr;
  // The number of input events the front-end poll posted this frame.
  int (*pollInput)() = nullptr;
  // Whether a front-end tick is due this frame.
  bool (*tickDue)() = nullptr;
  // Around a stage draw that draws: the renderer's 2D state set up for the
  // pass (1 the front end's, 0 the match's HUD pass) and put back after.
  void (*beginDraw)(int frontEndPass) = nullptr;
  void (*endDraw)(int frontEndPass) = nullptr;
  // Whether the renderer draws the GUI with its alternative blend (state
  // mode 6) rather than the normal one (2).
  bool (*alternativeBlend)() = nullptr;
};
KelGuiServices& KelGetGuiServices();

constexpr int kKelGuiFonts = 16;
constexpr int kKelGremlinPause = 90;

void KelGuiPreload();
void KelGuiInitialize(int hideCursor);
void KelGuiShutdown();
// elapsedMs -1 stands for 32.
void KelGuiFrame(int elapsedMs);
// The same frame for a loop that ran the front-end input poll itself:
// posted is the number of input events that poll posted (0 when it did not
// run).
void KelGuiFrameAfterInput(int posted, int elapsedMs);
void KelGuiDraw(int frontEndPass);
void KelGuiShowDazuriMouse(int show);
// The system cursor shown or hidden, with the system's display count; the
// state last asked for.
void ShowMouseCursor(bool show);
bool MouseCursorShown();
// The first entry without a name takes the font; 0 (with a log line) when
// all 16 are named, which entry 0 also answers.
int KelGuiAddFont(const char* name, int value);
void KelGuiResetFonts();
// Hands the font table's face names to the running host's text sprites
// (at initialisation, and again when the engine's fonts are loaded later).
void KelGuiRegisterFonts();

// The stage's size and screen offset for a widescreen setting (0, 1, 2).
struct KelGuiStageTransform {
  float stageWidth, offsetX, offsetY;
};
KelGuiStageTransform KelGuiTransformFor(std::int32_t widescreen);
// The screen offset the last GUI draw used (stage units; 0, 0 before the
// first): the input poll takes it off the pointer, so that a point is hit
// where it is drawn.
void KelGuiScreenOffset(float* x, float* y);

// Flags the pause screens and the draw read.
bool& KelGuiLayerShown();
bool& KelGuiOnlineMouse();
bool KelGuiSavedHighlights();
void KelGuiClearSavedHighlights();
std::int32_t KelGuiGremlinPause();
const KelInitParameters& KelGuiInitParameters();
// The movie names whose archives have an expected checksum.
int KelGuiExpectedCrcCount();

// One gremlin step: a random key and, over a movie at _level0, a random
// mouse position, from the runtime's own generator.
void KelGuiGremlinStep();

// --- Deferred movie loads --------------------------------------------------
// A held reference to a movie's load handle.
class MovieLoadHandleRef {
 public:
  MovieLoadHandleRef() = default;
  MovieLoadHandleRef(const MovieLoadHandleRef& o) { *this = o; }
  MovieLoadHandleRef& operator=(const MovieLoadHandleRef& o);
  ~MovieLoadHandleRef() { Release(); }
  void Set(MovieLoadHandle* h);
  void Release();
  MovieLoadHandle* Get() const { return handle_; }

 private:
  MovieLoadHandle* handle_ = nullptr;
};

struct AsyncMetaData {
  char name[256] = {};
  MovieLoadHandleRef handle;
  AsyncMetaData& operator=(const AsyncMetaData& o);
};

template <class Meta>
class CountDown {
 public:
  static constexpr int kEntries = 32;
  virtual ~CountDown() {
    for (int i = kEntries - 1; i >= 0; --i) entries_[i].meta = Meta();
  }
  // False when all 32 entries wait.
  virtual bool Add(const Meta& meta, std::uint32_t frames) {
    for (Entry& e : entries_)
      if (!e.active) {
        e.active = true;
        e.meta = meta;
        e.frames = frames;
        return true;
      }
    return false;
  }
  virtual void OnExpired(Meta& meta) = 0;
  void Tick() {
    for (Entry& e : entries_) {
      if (!e.active) continue;
      if (e.frames > 0) {
        --e.frames;
      } else {
        e.active = false;
        OnExpired(e.meta);
      }
    }
  }
  int Waiting() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.active ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    bool active = false;
    Meta meta;
    std::uint32_t frames = 0;
  };
  Entry entries_[kEntries];
};

template <class Meta>
class KelIntegrationCountDown : public CountDown<Meta> {
 public:
  void OnExpired(Meta& meta) override;
};
KelIntegrationCountDown<AsyncMetaData>& KelGuiCountDown();
// Names of 256 characters or more do not fit a record: false, nothing kept.
bool KelGuiDeferLoad(const char* name, MovieLoadHandle* handle, std::uint32_t frames);

// The flow's hooks: nothing calls them; the last reads a setting when the
// loop state is 2.
class FlowHooks {
 public:
  virtual ~FlowHooks() = default;
  virtual void Hook0() {}
  virtual void Hook1(std::int32_t) {}
  virtual void Hook2(std::int32_t, std::int32_t) {}
  virtual void Hook3();
};
FlowHooks& KelGuiFlowHooks();
