#pragma once
// The engine's loading screen: up to four background pictures from the match
// record, a progress bar (big or small) or an animated stopwatch, and a
// status text. Progress advances with time between refreshes, inside bounds
// that the loading sequence raises step by step.
#include <cstdint>
#include <string>

// A picture of the screen: the shape file's bytes and its first image
// record's size and position.
struct LoadingImage {
  void* file = nullptr;
  std::uint64_t size = 0;
  std::int32_t width = 0, height = 0, x = 0, y = 0;
};

// A background entry of the match record.
struct LoadingPicture {
  std::uint8_t enabled;
  const char* fileName;
  std::int32_t x, y;
};

struct LoadingTextBox {
  std::int32_t x, y, size, width, height;
};

// Where the screen is drawn: the pictures and the bar are textured quads of
// the images, the status text is handed over whole.
class LoadingDraw {
 public:
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;  // and present
  virtual void ClearBlack() = 0;
  // A quad of the image at (x, y), w x h pixels, the texture's right edge
  // at u1 (1 the whole texture).
  virtual void DrawImage(const LoadingImage& image, float x, float y, float w, float h, float u1) = 0;
  virtual void DrawText(const std::u16string& text, std::int32_t font, std::uint32_t colour,
                        const LoadingTextBox& box) = 0;
  virtual bool RenderLockHeld() = 0;
  // The screen closed and its pictures were freed.
  virtual void Closed() {}

 protected:
  ~LoadingDraw() = default;
};

struct MAIN_LoadingScreen {
  std::uint8_t active;
  std::int32_t style;  // 0 big bar, 1 small bar, 2 stopwatch
  LoadingImage images[4];
  std::int32_t imageCount;
  std::int32_t progress, step, lowerBound, upperBound, interval;
  std::uint32_t lastRefresh;
  std::uint8_t placed;
  float barX, barY, barWidthLimit;
  LoadingTextBox textBox;
  std::u16string status;
  bool textSprite;
  LoadingImage background[4];  // empty when its file is missing
  std::int32_t backgroundX[4], backgroundY[4];
  std::int32_t clearCount;
};
extern MAIN_LoadingScreen g_loading;

// Null restores the built-in drawing, on the engine's device
// (MAIN_deviceLoadingDraw), which draws nothing while there is no device.
void MAIN_setLoadingDraw(LoadingDraw* draw);
LoadingDraw& MAIN_deviceLoadingDraw();
// The timer the refreshes measure (TIMER_getcount unless set).
void MAIN_setLoadingClock(std::uint32_t (*now)());

bool MAIN_loadingLoadImage(const char* name);
void MAIN_loadingOpen(const std::u16string& text, std::int32_t style);
void MAIN_loadingBegin(const std::u16string& text, float barX, float barY, float barWidthLimit,
                       const LoadingTextBox& box, const LoadingPicture* pictures, std::int32_t style);
void MAIN_loadingRefresh();
void MAIN_loadingClose();
// The screen is open (between opening and closing).
bool MAIN_loadingShown();
// The synchronous task the loading sequence adds: one refresh.
int MAIN_loadingRefreshTask(int argument, int lateness);
