// The GUI host: preload, start, frame, draw and stop of the vector-UI
// runtime inside the engine, the gremlin tester, the front end's fonts and
// the deferred movie loads.
#include "engine/vectorui/flow/guihost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/host/drawhost.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/operators.h"
#include "engine/vectorui/runtime/stage.h"
#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

namespace {

struct GuiHostState {
  bool layerShown = false, onlineMouse = false, savedHighlights = false;
  std::int32_t gremlins = 0, laggyAsyncLoad = 0;
  std::int32_t gremlinPause = 0;
  void* preload = nullptr;
  std::uint64_t preloadSize = 0;
  bool started = false;
  struct Font {
    std::string name;
    int value = 0;
  } fonts[kKelGuiFonts];
  int fontCount = 0;
  bool fontsChanged = false, fontsRegistered = false;
  std::map<std::string, std::uint32_t> crcs;
  float offsetX = 0, offsetY = 0;
};
GuiHostState g_gui;
KelGuiServices g_guiServices;

// The movies the engine cannot go on without; their archives are checked
// against an expected checksum when read from FE_DIR.
const char* const kEssentialMovies[] = {
    "mainBE",         "messageBox",       "messageBoxEx",          "notfound",          "pauseBase",
    "pauseConfig",    "pauseCornerPractice", "pauseFreekickPractice", "pauseFreePractice", "pauseKicker",
    "pauseMain",      "pauseManToMan",    "pauseMovieEncodingMain", "pausePenaltyPractice", "pausePracticeMain",
    "pausePVP",       "pauseTeamManagement", "pauseTutorialMain",  "breaktime",         "card",
    "formation",      "goal",             "saving",                "substitu",          "TeamShots",
    "dummy"};

// The CRCs of the screens this build ships (written by guicrc).
struct ShippedCrc {
  const char* name;
  std::uint32_t crc;
};
const ShippedCrc kShippedCrcs[] = {
#include "vectorui/guicrcs.inc"
};

void* AlignedAlloc(unsigned size) {
  void* p = std::aligned_alloc(16, (std::size_t(size ? size : 1) + 15) & ~std::size_t(15));
  if (!p) SYS_error("GUI: out of memory (%u bytes)", size);
  return p;
}
void AlignedFree(void* p) { std::free(p); }
void AlignedFreeSized(void* p, unsigned) { std::free(p); }
void NoColour(std::uint32_t) {}
void NoTrace(const char*, ...) {}
void NoCommand(const char*, const char*) {}

// A screen that replaces another, or a level emptied, leaves the old
// screen's clips and the values they held in cycles to the collector: the
// next update collects them.
void GuiLoadMovie(const char* name, const char* level) {
  KelLoadMovieInto(name, level);
  KelRequestCollection();
}
// A root function of _level0, without arguments; a movie without one, or
// before the runtime starts, does nothing.
void CallRootFunction(const char* name) { KelCallMovieFunction(name, nullptr, 0, nullptr, 0); }

// Slot 24: the sample that the lookup entry names ({bank handle, sound id,
// sample index}), at the menu effects' volume.
void GuiStartSound(void* sound, int) {
  const KelHostServices& h = KelGetHostServices();
  if (!sound || !h.playSample) return;
  std::int32_t entry[3];
  std::memcpy(entry, sound, sizeof entry);
  const std::int32_t volume = Settings::Instance().GetIntOr("OPTIONS/MENUSFXVOLUME", 100);
  h.playSample(entry[0], entry[2], volume < 0 ? 0 : volume > 100 ? 100 : volume);
}

bool g_cursorShown = false;

// The default (asynchronous) loader stays reachable for the count-down.
void (*g_defaultLoader)(const char*, MovieLoadHandle*) = nullptr;

struct GremlinKey {
  int key, weight;
};
constexpr GremlinKey kGremlinKeys[19] = {{1, 0},   {14, 0},  {2, 0},   {15, 0},  {0, 0},   {300, 100}, {301, 0},
                                         {302, 0}, {304, 75}, {303, 0}, {305, 0}, {306, 0}, {307, 0},  {308, 0},
                                         {309, 0}, {310, 0}, {311, 100}, {501, 0}, {502, 0}};

std::uint32_t Rnd() { return KelRandomNext(); }

}  // namespace

KelGuiServices& KelGetGuiServices() { return g_guiServices; }

void ShowMouseCursor(bool show) {
  // The system keeps a display count: showing repeats until it is 0 or
  // more, hiding until it is below 0 (bounded, should the count not move).
  for (int i = 0; i < 64; ++i) {
    const int count = ShowCursor(show ? TRUE : FALSE);
    if (show ? count >= 0 : count < 0) break;
  }
  g_cursorShown = show;
}

bool MouseCursorShown() { return g_cursorShown; }
bool& KelGuiLayerShown() { return g_gui.layerShown; }
bool& KelGuiOnlineMouse() { return g_gui.onlineMouse; }
bool KelGuiSavedHighlights() { return g_gui.savedHighlights; }
void KelGuiClearSavedHighlights() { g_gui.savedHighlights = false; }
std::int32_t KelGuiGremlinPause() { return g_gui.gremlinPause; }
int KelGuiExpectedCrcCount() { return int(g_gui.crcs.size()); }

const KelInitParameters& KelGuiInitParameters() {
  static const KelInitParameters params = [] {
    KelInitParameters p;
    p.actionQueue = 384;
    p.newInstances = 560;
    p.pendingValues = 16384;
    p.spriteCache = 0;
    return p;
  }();
  return params;
}

KelGuiStageTransform KelGuiTransformFor(std::int32_t widescreen) {
  if (widescreen == 0) return {1600, -160, 0};
  if (widescreen == 1) return {1920, 0, 0};
  return {1920, -160, 0};
}

void KelGuiPreload() {
  Settings& s = Settings::Instance();
  if (FILE_existsWait("data2/gui/gui.big", 0)) {
    int id = 0;
    FILE_mountWait("data2/gui/gui.big", 0, 0, &id);
  }
  if (!g_gui.preload && FILE_existsWait("data2/gui/preload2.big", 0) && s.GetInt("GUI/DISABLE_PRELOAD") == 0) {
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet("data2/gui/preload2.big", &size, 0);
    if (data) {
      g_gui.preload = data;
      g_gui.preloadSize = size;
    }
  }
  s.BindInt("LAGGY_ASYNC_LOAD", &g_gui.laggyAsyncLoad);
  // Every listed movie is known; the ones this build ships carry their
  // archive's CRC, the others stay unchecked.
  for (const char* name : kEssentialMovies) g_gui.crcs.emplace(name, 0u);
  for (const ShippedCrc& c : kShippedCrcs) {
    auto it = g_gui.crcs.find(c.name);
    if (it != g_gui.crcs.end()) it->second = c.crc;
  }
}

void KelGuiInitialize(int hideCursor) {
  Settings& s = Settings::Instance();
  KelRandomSeed(std::uint32_t(platform::ReadTimeStampCounter()));
  s.BindInt("KEL_GREMLINS", &g_gui.gremlins);
  g_gui.layerShown = g_gui.onlineMouse = false;
  g_gui.savedHighlights = s.GetInt("PLAYING_SAVED_HIGHLIGHTS") == 1;

  KelUserFunctions& f = g_KelUserFunctions;
  f = KelUserFunctions();
  f.memAlloc = AlignedAlloc;
  f.memFree = AlignedFree;
  f.memFreeSized = AlignedFreeSized;
  f.setBackgroundColour = NoColour;
  f.trace = NoTrace;
  const bool audio = s.GetIntOr("AUDIO", 1) != 0;
  KelHostStart(audio);
  KelDrawHostStart();
  if (g_gui.preload) KelHostSetPreload(g_gui.preload, std::size_t(g_gui.preloadSize));
  for (const auto& [name, crc] : g_gui.crcs)
    if (crc) KelHostExpectCrc(name.c_str(), crc);
  // Without audio the host's sound lookup answers none, so nothing starts.
  if (audio) f.startSound = GuiStartSound;
  g_defaultLoader = KelHostLoadMovieAsync;
  f.loadMovie = KelHostLoadMovie;
  f.fsCommand = NoCommand;
  KelGetHostServices().dispatch = GuiDispatchHostText;
  // The movie folder, on the standard output as the start-up's other lines.
  std::printf("Str %s\n", s.GetStringOr("FE_DIR", ""));
  std::fflush(stdout);

  GuiFlowServices& flow = GuiGetFlowServices();
  if (!flow.loadMovie) flow.loadMovie = GuiLoadMovie;
  if (!flow.showCursor) flow.showCursor = ShowMouseCursor;
  if (!flow.callMovieFunction) flow.callMovieFunction = CallRootFunction;

  KelInitialize(&KelGuiInitParameters());
  if (flow.showCursor) flow.showCursor(hideCursor == 0);

  g_gui.started = true;
  KelGuiRegisterFonts();
}

void KelGuiRegisterFonts() {
  if (!g_gui.started) return;
  std::u16string faces[kKelGuiFonts];
  int named = 0;
  for (const auto& font : g_gui.fonts)
    if (!font.name.empty()) faces[named++] = platform::Utf8ToUtf16(font.name);
  KelDrawHostSetFonts(named, faces);
  g_gui.fontsRegistered = true;
}

void KelGuiShutdown() {
  g_gui.layerShown = g_gui.onlineMouse = g_gui.savedHighlights = false;
  if (!g_gui.started) return;
  KelShutdown();
  if (g_gui.fontsChanged || !Settings::Instance().GetInt("KEL_FONT_MODE")) {
    g_gui.fontsRegistered = false;
    g_gui.fontsChanged = false;
  }
  KelDrawHostStop();
  KelHostStop();
  KelGetHostServices().dispatch = nullptr;
  g_gui.started = false;
}

void KelGuiGremlinStep() {
  if (g_gui.gremlinPause > 0) {
    --g_gui.gremlinPause;
    return;
  }
  Settings& s = Settings::Instance();
  int source = int(Rnd() % 10);
  int key;
  if (s.GetInt("SINGLE_SCREEN_GREMLINS") != 0) {
    key = int(Rnd() & 3);
    if (Rnd() % 100 < 5 && s.GetInt("SINGLE_SCREEN_GREMLINS") == 2) s.SetInt("SINGLE_SCREEN_GREMLINS", 0);
  } else {
    if (Rnd() % 100 < 3) s.SetInt("SINGLE_SCREEN_GREMLINS", 2);
    const GremlinKey& entry = kGremlinKeys[Rnd() % 19];
    key = Rnd() % 100 < std::uint32_t(entry.weight) ? 302 : entry.key;
  }
  if (source < 3 && (Rnd() & 1)) source += 100;
  KelPostKey(key, int(Rnd() & 1), source);
  KelCIH* root = KelLevel(0);
  int w = 0, h = 0;
  if (root) {
    // The movie's stage is the GUI's 1600 or 1920 by 1200.
    w = int(KelGuiTransformFor(Settings::Instance().GetInt("OPTIONS/WIDESCREEN")).stageWidth);
    h = 1200;
  }
  if (w && h) {
    const int y = int(Rnd() % std::uint32_t(h));
    const int x = int(Rnd() % std::uint32_t(w));
    KelPostMouse(x, y);
  }
}

void KelGuiFrame(int elapsedMs) {
  // The loops may tick before the GUI starts or after it stopped.
  if (!g_gui.started) return;
  int posted = 0;
  if (!g_guiServices.tickDue || g_guiServices.tickDue())
    posted = g_guiServices.pollInput ? g_guiServices.pollInput() : 0;
  KelGuiFrameAfterInput(posted, elapsedMs);
}

void KelGuiFrameAfterInput(int posted, int elapsedMs) {
  if (!g_gui.started) return;
  if (g_gui.gremlins && posted > 0) g_gui.gremlinPause = kKelGremlinPause;
  if (g_gui.gremlins) KelGuiGremlinStep();
  if (g_gui.laggyAsyncLoad == 1) KelGuiCountDown().Tick();
  KelHostPollLoads();
  KelHostFlushFrees();
  KelUpdate(elapsedMs == -1 ? 32 : elapsedMs);
}

void KelGuiScreenOffset(float* x, float* y) {
  *x = g_gui.offsetX;
  *y = g_gui.offsetY;
}

void KelGuiDraw(int frontEndPass) {
  const std::int32_t wide = Settings::Instance().GetInt("OPTIONS/WIDESCREEN");
  const KelGuiStageTransform t = KelGuiTransformFor(wide);
  KelDrawHostSetScreenOffset(t.offsetX, t.offsetY);
  g_gui.offsetX = t.offsetX;
  g_gui.offsetY = t.offsetY;
  if (g_guiServices.setWorldTransform && g_guiServices.backBufferWidth && g_guiServices.backBufferHeight)
    g_guiServices.setWorldTransform(t.offsetX, t.offsetY, -5, g_guiServices.backBufferWidth() / t.stageWidth,
                                    g_guiServices.backBufferHeight() / 1200.0f);
  if (!g_gui.started) return;
  if (g_guiServices.beginDraw) g_guiServices.beginDraw(frontEndPass);
  // The stage is drawn in every pass: an in-match popup sits on _level0
  // without the GUI layer. Only the menus' passes pick the blend.
  if (frontEndPass == 1 || g_gui.layerShown || g_gui.savedHighlights) {
    const KelDrawServices& draw = KelGetDrawServices();
    const bool alternative = g_guiServices.alternativeBlend && g_guiServices.alternativeBlend();
    if (draw.setStateMode) draw.setStateMode(alternative ? 6 : 2);
  }
  KelRenderStage();
  if (g_guiServices.endDraw) g_guiServices.endDraw(frontEndPass);
}

void KelGuiShowDazuriMouse(int show) {
  g_gui.onlineMouse = show != 0;
  const GuiFlowServices& flow = GuiGetFlowServices();
  if (flow.showCursor) flow.showCursor(show != 0);
  Settings::Instance().SetInt("DAZURI_SHOW_MOUSE_ON_CLIENT", show ? 1 : 0);
}

int KelGuiAddFont(const char* name, int value) {
  for (int i = 0; i < kKelGuiFonts; ++i) {
    if (!g_gui.fonts[i].name.empty()) continue;
    g_gui.fonts[i] = {name ? name : "", value};
    g_gui.fontCount = i + 1 > g_gui.fontCount ? i + 1 : g_gui.fontCount;
    g_gui.fontsChanged = true;
    return i;
  }
  // 0 is also entry 0's index; the font code relies on that value, so the
  // full table is only told apart in the log.
  PRINT_printf(0, "KelGuiAddFont: the %d font entries are in use; '%s' is not added\n", kKelGuiFonts,
               name ? name : "");
  return 0;
}

void KelGuiResetFonts() {
  for (auto& font : g_gui.fonts) font = GuiHostState::Font();
  g_gui.fontCount = 0;
  g_gui.fontsChanged = false;
}

// --- Deferred loads ---

void MovieLoadHandleRef::Release() {
  if (handle_) KelMovieRelease(handle_);
  handle_ = nullptr;
}

void MovieLoadHandleRef::Set(MovieLoadHandle* h) {
  if (h == handle_) return;
  if (h) KelMovieAddRef(h);
  Release();
  handle_ = h;
}

MovieLoadHandleRef& MovieLoadHandleRef::operator=(const MovieLoadHandleRef& o) {
  if (this != &o) Set(o.handle_);
  return *this;
}

AsyncMetaData& AsyncMetaData::operator=(const AsyncMetaData& o) {
  if (this == &o) return *this;
  std::strncpy(name, o.name, sizeof name - 1);
  name[sizeof name - 1] = 0;
  handle = o.handle;
  return *this;
}

template <>
void KelIntegrationCountDown<AsyncMetaData>::OnExpired(AsyncMetaData& meta) {
  MovieLoadHandle* h = meta.handle.Get();
  if (h) KelMovieAddRef(h);
  if (g_defaultLoader)
    g_defaultLoader(meta.name, h);
  else if (h)
    KelMovieRelease(h);
}

KelIntegrationCountDown<AsyncMetaData>& KelGuiCountDown() {
  static KelIntegrationCountDown<AsyncMetaData> countDown;
  return countDown;
}

bool KelGuiDeferLoad(const char* name, MovieLoadHandle* handle, std::uint32_t frames) {
  if (!name || std::strlen(name) >= sizeof AsyncMetaData::name) return false;
  AsyncMetaData meta;
  std::strncpy(meta.name, name, sizeof meta.name - 1);
  meta.handle.Set(handle);
  return KelGuiCountDown().Add(meta, frames);
}

void FlowHooks::Hook3() {
  if (GuiEngineLoopState() == 2) (void)Settings::Instance().GetInt("LAST_GAME_WAS_DAZURI");
}

FlowHooks& KelGuiFlowHooks() {
  static FlowHooks hooks;
  return hooks;
}
