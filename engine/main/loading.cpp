// The loading screen.
#include "engine/main/loading.h"

#include <cstdio>
#include <cstring>

#include "engine/main/startup.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"

// Draws a loading screen from one shared state and advances its progress by elapsed time. Opening
// resets that state and loads the style's images, and each refresh then draws one frame and moves
// the progress on. Closing runs the bar to 100 where it can, then frees the images. Drawing and
// time go through replaceable hooks, so both work without the device.
MAIN_LoadingScreen g_loading{};

namespace {

// Null selects the device's draw and the engine timer. The pointer is borrowed, so the installed
// object has to outlive its use here.
LoadingDraw* g_draw = nullptr;
std::uint32_t (*g_now)() = nullptr;

LoadingDraw& Draw() { return g_draw ? *g_draw : MAIN_deviceLoadingDraw(); }

std::uint32_t Now() { return g_now ? g_now() : TIMER_getcount(); }

// Sign-extends the low 12 bits: 0x014 gives 20, 0xFFF gives -1.
std::int32_t Signed12(std::uint32_t v) { return std::int32_t(v << 20) >> 20; }

// A shape file whole, with its first image record's size and position; false
// (and nothing held) when it is missing or too short for the record.
bool LoadImage(const char* name, LoadingImage* out) {
  *out = LoadingImage{};
  char file[300];
  std::snprintf(file, sizeof file, "%s.fsh", name);
  const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), file);
  if (!resolved) return false;
  char path[521];
  std::snprintf(path, sizeof path, "%s", resolved);
  std::uint64_t size = 0;
  auto* data = static_cast<std::uint8_t*>(DATAFILE_read("GUI", path, 0, &size, nullptr, 0, false, 16, 0));
  if (!data) return false;
  auto word = [&](std::uint64_t at) {
    return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
           std::uint32_t(data[at + 3]) << 24;
  };
  // The word at byte 20 is the offset of the first image record. A file under 24 bytes is too
  // short to hold it, so it isn't read.
  const std::uint64_t record = size >= 24 ? word(20) : size;
  // The offset is compared with the size before the subtraction, which would wrap around for an
  // offset past the end. The 16 bytes cover the reads up to record + 15.
  if (size < 24 || record > size || size - record < 16) {
    PRINT_printf(PRINT_SYSTEM, "loading screen: %s is not a shape file\n", file);
    SHELL_freeFile(data);
    return false;
  }
  // From here the caller owns the file data and releases it with FreeImage.
  out->file = data;
  out->size = size;
  out->width = std::int16_t(data[record + 4] | data[record + 5] << 8);
  out->height = std::int16_t(data[record + 6] | data[record + 7] << 8);
  // x and y are packed in one word, 12 bits each: 0x0000A014 gives x 20 and y 10.
  const std::uint32_t position = word(record + 12);
  out->x = Signed12(position & 0xFFF);
  out->y = Signed12((position >> 12) & 0xFFF);
  return true;
}

// Emptying the entry keeps a later close from freeing the same data again, and a refresh skips a
// background without a file.
void FreeImage(LoadingImage* image) {
  SHELL_freeFile(image->file);
  *image = LoadingImage{};
}

void OnFocus(int minimised, int) {
  // The next four drawn frames each clear to black first.
  if (minimised && g_loading.active) g_loading.clearCount = 4;
}

// Order matters: for styles 0 and 1 the refresh takes entry 0 as the frame and entry 1 as the bar,
// while style 2 cycles through its entries.
const char* const kStyleImages[3][4] = {
    {"data2/gui/loading/loading_frame", "data2/gui/loading/loading_bar", nullptr, nullptr},
    {"data2/gui/loading/smallloading_frame", "data2/gui/loading/smallloading_bar", nullptr, nullptr},
    {"data2/gui/loading/stopwatch01", "data2/gui/loading/stopwatch02", "data2/gui/loading/stopwatch03",
     "data2/gui/loading/stopwatch04"},
};

}  // namespace

void MAIN_setLoadingDraw(LoadingDraw* draw) { g_draw = draw; }
void MAIN_setLoadingClock(std::uint32_t (*now)()) { g_now = now; }

bool MAIN_loadingLoadImage(const char* name) {
  if (g_loading.imageCount >= 4) return false;
  LoadingImage image;
  if (!LoadImage(name, &image)) return false;
  // A failed load leaves no gap, so later images move down. With one of a style's two images
  // missing the count stays below 2 and no bar is drawn.
  g_loading.images[g_loading.imageCount++] = image;
  return true;
}

void MAIN_loadingOpen(const std::u16string& text, std::int32_t style) {
  // Closing first frees the previous images, which the reset of imageCount below would otherwise
  // lose.
  if (g_loading.active) MAIN_loadingClose();
  g_loading.style = style >= 0 && style <= 2 ? style : 0;
  g_loading.progress = 0;
  g_loading.upperBound = 100;
  g_loading.lowerBound = 0;
  g_loading.status = text;
  g_loading.interval = 14;
  g_loading.step = 1;
  g_loading.imageCount = 0;
  for (const char* name : kStyleImages[g_loading.style])
    if (name) MAIN_loadingLoadImage(name);
  // The renderer's 2D state for the screen is set by the loading draw at the
  // start of every frame it draws.
  g_loading.clearCount = 0;
  SHELL_addFocusCallback(OnFocus);
  g_loading.active = 1;
}

void MAIN_loadingBegin(const std::u16string& text, float barX, float barY, float barWidthLimit,
                       const LoadingTextBox& box, const LoadingPicture* pictures, std::int32_t style) {
  g_loading.barX = barX;
  g_loading.barY = barY;
  g_loading.barWidthLimit = barWidthLimit;
  g_loading.placed = 1;
  MAIN_loadingOpen(text, style);
  g_loading.textBox = box;
  g_loading.step = 1;
  // Set after the open, since closing a previous screen clears it.
  g_loading.textSprite = true;
  for (int i = 0; i < 4; ++i) {
    g_loading.background[i] = LoadingImage{};
    if (!pictures || !pictures[i].enabled || !pictures[i].fileName) continue;
    // The record names the picture with its extension; the image loader adds it.
    std::string name = pictures[i].fileName;
    // "intro.fsh" becomes "intro", because LoadImage appends ".fsh" itself.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fsh") == 0) name.resize(name.size() - 4);
    if (LoadImage(name.c_str(), &g_loading.background[i])) {
      g_loading.backgroundX[i] = pictures[i].x;
      g_loading.backgroundY[i] = pictures[i].y;
    }
  }
}

void MAIN_loadingRefresh() {
  MAIN_LoadingScreen& l = g_loading;
  if (!l.active) return;
  const std::uint32_t now = Now();
  std::uint32_t elapsed = now - l.lastRefresh;
  // 0 marks the first refresh after a close, which draws at once and counts as one interval.
  if (l.lastRefresh == 0)
    elapsed = std::uint32_t(l.interval);
  else if (elapsed < std::uint32_t(l.interval))
    return;
  LoadingDraw& d = Draw();
  // With the render lock already held, the screen is drawn without beginning or ending a frame of
  // its own.
  const bool locked = d.RenderLockHeld();
  if (!locked) d.BeginFrame();
  if (l.clearCount > 0) {
    d.ClearBlack();
    --l.clearCount;
  }
  for (int i = 0; i < 4; ++i)
    if (l.background[i].file)
      d.DrawImage(l.background[i], float(l.backgroundX[i]), float(l.backgroundY[i]), float(l.background[i].width),
                  float(l.background[i].height), 1.0f);
  if (l.imageCount >= 2) {
    const float fraction = float(l.progress) / 100.0f;
    const LoadingImage& frame = l.images[0];
    const LoadingImage& bar = l.images[1];
    const float x = l.placed ? l.barX : float(bar.x);
    const float y = l.placed ? l.barY : float(bar.y);
    auto limited = [&](float w) { return l.placed && w > l.barWidthLimit ? l.barWidthLimit : w; };
    if (l.style == 2) {
      // Each image lasts two progress units: progress 11 gives 5, and 5 % 4 picks image 1.
      const int index = int(fraction * 50.0f) % l.imageCount;
      d.DrawImage(l.images[index], x, y, float(bar.width), float(bar.height), 1.0f);
    } else {
      d.DrawImage(frame, x, y, limited(float(frame.width)), float(bar.height - 1), 1.0f);
      // The limit applies before the fraction: a placed bar 200 wide with limit 160 is drawn 80
      // wide at progress 50.
      if (fraction > 0.02f) d.DrawImage(bar, x + 1.0f, y, fraction * limited(float(bar.width)), float(bar.height), fraction);
    }
  }
  if (!l.status.empty()) d.DrawText(l.status, 1, 0xFFFFFFFFu, l.textBox);
  if (!locked) d.EndFrame();
  l.lastRefresh = now;
  // While closing the interval is 0 and each refresh adds one step.
  l.progress += l.interval > 0 ? std::int32_t(elapsed / std::uint32_t(l.interval)) * l.step : l.step;
  // Style 2 isn't held to the bounds, so its images keep cycling past 100.
  if (l.style != 2) {
    if (l.progress < l.lowerBound) l.progress = l.lowerBound;
    if (l.progress > l.upperBound) l.progress = l.upperBound;
  }
  if (g_mainFrontEnd) SHELL_runSyncTasks();
}

void MAIN_loadingClose() {
  MAIN_LoadingScreen& l = g_loading;
  if (l.style != 2 && l.progress != 100 && !Draw().RenderLockHeld()) {
    // A zero interval turns off the time check, so each call below draws and adds a step.
    l.interval = 0;
    // Up to 100 % whatever bound the loading sequence left.
    l.upperBound = 100;
    // From progress 40, 60 passes draw 40 to 99. The guard ends the loop even if the progress
    // stops rising.
    for (int guard = 0; l.active && l.progress < 100 && guard <= 100; ++guard) MAIN_loadingRefresh();
    // The last frame shows the full bar.
    MAIN_loadingRefresh();
  }
  l.lastRefresh = 0;
  l.active = 0;
  l.placed = 0;
  SHELL_removeFocusCallback(OnFocus);
  for (int i = 0; i < l.imageCount; ++i) FreeImage(&l.images[i]);
  l.imageCount = 0;
  l.textSprite = false;
  for (LoadingImage& b : l.background) FreeImage(&b);
  l.status.clear();
  Draw().Closed();
}

bool MAIN_loadingShown() { return g_loading.active != 0; }

// Can run more often than the interval, as the refresh returns early until it has passed.
int MAIN_loadingRefreshTask(int, int) {
  MAIN_loadingRefresh();
  return 0;
}
