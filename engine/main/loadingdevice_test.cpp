// The loading screen drawn on the engine's device, read back and compared
// with ImageMagick's composition of the same source pictures at the same
// places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/main/loading.h"
#include "engine/main/startup.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/methods/screenservices.h"
#include "platform/window/window.h"
#include "tools/shapewriter/shapewriter.h"

namespace {

namespace fs = std::filesystem;

// The window and the read-back surface use this size. Reference spells it out again as 1024x768 in
// its command, so both have to change together.
constexpr int kWidth = 1024, kHeight = 768;

// A file that cannot be opened reads as an empty string, so code that needs whole pixels checks
// the length.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path Png(const std::string& name) { return fs::path(OB2_ENGINE_SAMPLE_SOURCE) / "loading" / (name + ".png"); }

// Moves only in Show, by one interval a frame, so no refresh depends on real time.
std::uint32_t g_clock = 1000;
std::uint32_t Clock() { return g_clock; }

// Needs ImageMagick's convert on the path, since SetUp and Reference run it through the shell.
class LoadingOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Open("ob2_loadingdevice"));
    // The pictures as the build made them from the PNG sources.
    const fs::path built = fs::path(OB2_ENGINE_SAMPLE_DATA) / "data2/gui/loading";
    for (const char* name : {"loading_frame", "loading_bar", "smallloading_frame", "smallloading_bar", "stopwatch01",
                             "stopwatch02", "stopwatch03", "stopwatch04"})
      folder_.Put(std::string("data2/gui/loading/") + name + ".fsh", ReadAll(built / (std::string(name) + ".fsh")));
    // The third stopwatch picture serves as the background; Reference composes the same one.
    folder_.Put("pictures/back.fsh", ReadAll(built / "stopwatch03.fsh"));
    // The sample bar is the same in every column; a bar running from red to
    // blue shows whether it is cut or squeezed.
    bar_ = fs::path(folder_.Root()) / "bar.png";
    const fs::path raw = fs::path(folder_.Root()) / "bar.bgra";
    // The gradient runs from top to bottom, so it is made 21 wide and 818 high and then turned a
    // quarter to the left, which puts red at the left end. The second command writes the raw
    // bytes, blue first and alpha last.
    const std::string make = "convert -size 21x818 gradient:red-blue -rotate -90 '" + bar_.string() + "' && convert '" +
                             bar_.string() + "' -depth 8 'bgra:" + raw.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    FshImage bar;
    bar.name = "bar ";
    bar.width = 818;
    bar.height = 21;
    const std::string pixels = ReadAll(raw);
    ASSERT_EQ(pixels.size(), 818u * 21u * 4u);
    bar.pixels.assign(pixels.begin(), pixels.end());
    const std::vector<std::uint8_t> file = FSH_file({bar});
    // Follows the loop that stored the sample bar under the same name, so the gradient is the bar
    // the screen loads.
    folder_.Put("data2/gui/loading/loading_bar.fsh", std::string(file.begin(), file.end()));
    InitWindowing();
    host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, DefWindowProcW, nullptr);
    // The screen is opened on the host window, which therefore has to exist first.
    ASSERT_TRUE(GWLAB::ScreenOpen(host_, kWidth, kHeight, 32, true));
    MAIN_setLoadingDraw(nullptr);
    MAIN_setLoadingClock(Clock);
    g_mainFrontEnd = 0;
  }
  void TearDown() override {
    // Undoes SetUp backwards. The loading screen goes first, while there is still a device to draw
    // its last frames and release its textures; the window goes after the screen that was opened
    // on it.
    if (g_loading.active) MAIN_loadingClose();
    MAIN_setLoadingClock(nullptr);
    GWLAB::ScreenClose();
    if (host_) DestroyWindow(host_);
    folder_.Close();
  }

  // Opens the big bar screen with a background picture at (100, 50), the
  // bar at (314, 716), and draws one frame at the progress, from black.
  void Show(int progress, const std::u16string& status) {
    const LoadingPicture pictures[4] = {{1, "pictures/back.fsh", 100, 50}, {0, nullptr, 0, 0}, {0, nullptr, 0, 0},
                                        {0, nullptr, 0, 0}};
    MAIN_loadingBegin(status, 314, 716, 820, box_, pictures, 0);
    // Has to come after the opening, since a closed screen does not react to it.
    SHELL_onMinimize();  // the next refreshes repaint from black
    g_loading.progress = progress;
    g_clock += 14;
    MAIN_loadingRefresh();
  }

  // Copies the back buffer into a system memory surface, which can be locked for reading, and
  // returns it row by row from the top. The result is empty when a device call fails.
  static std::vector<std::uint32_t> ReadBack() {
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    std::vector<std::uint32_t> out;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK) return out;
    if (holder.CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) ==
            D3D_OK &&
        holder.Device()->GetRenderTargetData(back, copy) == D3D_OK) {
      D3DLOCKED_RECT locked;
      if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        for (int y = 0; y < kHeight; ++y) {
          // Rows are taken one at a time because the pitch may be larger than the 4096 bytes of
          // 1024 pixels.
          const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                   std::size_t(y) * locked.Pitch);
          out.insert(out.end(), row, row + kWidth);
        }
        copy->UnlockRect();
      }
    }
    // copy is null when its creation failed; back is held in every case that gets here.
    if (copy) copy->Release();
    back->Release();
    return out;
  }

  // ImageMagick's picture: black, the background, the frame 820 x 20 and the
  // bar cut to the progress (0xFFRRGGBB per pixel).
  std::vector<std::uint32_t> Reference(int progress) const {
    const fs::path out = fs::path(folder_.Root()) / "reference.rgb";
    std::string cmd = "convert -size 1024x768 xc:black '" + Png("stopwatch03").string() +
                      "' -geometry +100+50 -composite '" + Png("loading_frame").string() +
                      "' -geometry +314+716 -composite";
    // The bar quad is progress % of 818 pixels wide; the pixels whose centres
    // it covers show the bar's texels one to one.
    const int shown = int(std::ceil(float(progress) / 100.0f * 818.0f - 0.5f));
    // The same threshold as on the screen, so at 1 % the frame stands alone. +repage drops the
    // offset and canvas left by the crop, so the geometry counts from the cut picture's own
    // corner.
    if (progress > 2)
      cmd += " \\( '" + bar_.string() + "' -crop " + std::to_string(shown) +
             "x21+0+0 +repage \\) -geometry +315+716 -composite";
    cmd += " -depth 8 'rgb:" + out.string() + "'";
    std::vector<std::uint32_t> px;
    if (std::system(cmd.c_str()) != 0) {
      ADD_FAILURE() << cmd;
      return px;
    }
    const std::string bytes = ReadAll(out);
    if (bytes.size() != std::size_t(kWidth) * kHeight * 3) return px;
    // Three bytes a pixel, red first, are packed in the order ReadBack returns, with alpha set to
    // full.
    for (std::size_t k = 0; k < bytes.size(); k += 3)
      px.push_back(0xFF000000u | std::uint32_t(std::uint8_t(bytes[k])) << 16 |
                   std::uint32_t(std::uint8_t(bytes[k + 1])) << 8 | std::uint8_t(bytes[k + 2]));
    return px;
  }

  // Pixels differing by more than 2 in a colour channel.
  static std::vector<int> Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Holds pixel indices: 102450 is row 100, column 50 at a width of 1024. Alpha is not compared,
    // each pixel is listed once, and only the common length is looked at, so callers compare the
    // sizes themselves.
    std::vector<int> at;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
      for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a[k] >> s) & 255) - int((b[k] >> s) & 255)) > 2) {
          at.push_back(int(k));
          break;
        }
    return at;
  }

  EngineDataFolder folder_;
  HWND host_ = nullptr;
  fs::path bar_;
  // Covers columns 327 to 696 and rows 557 to 666, which ends above the bar at 716.
  const LoadingTextBox box_{327, 557, 14, 370, 110};
};

TEST_F(LoadingOnDevice, FrameMatchesTheComposedPictures) {
  // One value below the bar's threshold, one just above it, a cut in the middle and the full bar.
  for (int progress : {1, 3, 50, 100}) {
    // The status stays empty because the reference picture has no text.
    Show(progress, u"");
    const std::vector<std::uint32_t> screen = ReadBack();
    const std::vector<std::uint32_t> want = Reference(progress);
    ASSERT_EQ(screen.size(), want.size()) << progress;
    const std::vector<int> diff = Differences(screen, want);
    EXPECT_TRUE(diff.empty()) << progress << " %: " << diff.size() << " pixels differ, first at ("
                              << (diff.empty() ? 0 : diff[0] % kWidth) << ", " << (diff.empty() ? 0 : diff[0] / kWidth)
                              << ")";
    MAIN_loadingClose();
  }
}

TEST_F(LoadingOnDevice, StatusTextIsDrawnCentredInsideItsBox) {
  // The same frame is drawn without and with the text, so the pixels that differ are the text's.
  Show(50, u"");
  const std::vector<std::uint32_t> plain = ReadBack();
  MAIN_loadingClose();
  Show(50, u"Passes win matches more often than long balls do in this league");
  const std::vector<std::uint32_t> text = ReadBack();
  const std::vector<int> diff = Differences(plain, text);
  ASSERT_FALSE(diff.empty()) << "no text on the screen";
  // The extremes start inside out, so the first differing pixel sets all four.
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int k : diff) {
    const int x = k % kWidth, y = k / kWidth;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_GE(left, box_.x);
  EXPECT_LT(right, box_.x + box_.width);
  EXPECT_GE(top, box_.y);
  EXPECT_LT(bottom, box_.y + box_.height);
  // The device drawing scales a font line to the box's text size, here 14 pixels, so marks spread
  // over more rows than that cannot come from one line.
  EXPECT_GT(bottom - top, box_.size) << "the text wraps onto a second line";
  // Compares the free columns on both sides. right is itself a text column, hence the box's last
  // column, 696, on the other side; the margins may differ by 28 pixels.
  EXPECT_LE(std::abs((left - box_.x) - (box_.x + box_.width - 1 - right)), 2 * box_.size) << "centred in the box";
}

}  // namespace
