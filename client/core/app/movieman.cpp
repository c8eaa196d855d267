// The intro movies: the nation's list, the letterbox and the playing loop.
#include "client/core/app/movieman.h"

#include "client/core/app/apppath.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/soundman.h"
#include "platform/audio_out/audio_out.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/movie/moviestream.h"
#include "platform/window/window.h"
#include "platform/window/winmsg.h"

#include <algorithm>
#include <string>

namespace {

// The regional publishers' logo movies.
constexpr std::string_view kPublisherLogoChina = "logoCN.mpg";
constexpr std::string_view kPublisherLogoJapan = "logoJP.mpg";
constexpr std::string_view kPublisherLogoAsia = "logoSEA.mpg";

// The last mouse message the input drop after a movie covers.
constexpr UINT kLastMouseMessage = 0x020D;  // WM_XBUTTONDBLCLK

// What came in while the movie ran must not reach the first screen.
void DropPendingInput(HWND window)
{
    // Each PeekMessageW call removes one message in the given range, and the loop ends when none
    // is left. Two ranges are used so that messages outside keyboard and mouse, such as WM_USER +
    // 5, stay queued for the window.
    MSG msg;
    while (PeekMessageW(&msg, window, WM_KEYDOWN, WM_UNICHAR, PM_REMOVE)) {
    }
    while (PeekMessageW(&msg, window, WM_MOUSEMOVE, kLastMouseMessage, PM_REMOVE)) {
    }
}

// Null while there is no client application object; the callers test for it before using the
// window.
HWND MainWindow()
{
    CClientApp* app = GetClientApp();
    return app ? app->MainWindow() : nullptr;
}

} // namespace

// The views point at string literals, so they stay valid after the list is gone. Codes without a
// case, among them -1 for an unknown nation and 2, give an empty list and therefore no movies.
std::vector<std::string_view> IntroMovieList(int nation)
{
    switch (nation) {
    case 1:
        return {"health.mpg", "title_cn.mpg", kPublisherLogoChina, "logoPV.mpg", "logoGW_english.mpg",
                "legal00.mpg", "legal01.mpg"};
    case 0:
        return {"logoTL.mpg", "logoGW.mpg", "legal00.mpg", "legal01.mpg"};
    case 4: case 5: case 6: case 7:
        return {kPublisherLogoAsia, "logoPV.mpg", "logoGW_english.mpg", "legal00.mpg", "legal01.mpg"};
    case 3:
        return {kPublisherLogoJapan, "logoPV.mpg", "logoGW_english.mpg", "legal00.mpg", "legal01.mpg"};
    default:
        return {};
    }
}

// Scales one side and centres the result. A 640x360 movie in an 800x600 area gets the height 360 *
// 800 / 640 = 450, so top is (600 - 450) / 2 = 75 and bottom is 525.
RECT MovieTargetRect(int clientWidth, int clientHeight, int movieWidth, int movieHeight)
{
    RECT r{0, 0, clientWidth, clientHeight};
    // Also keeps the divisions below from dividing by zero; such a movie gets the whole area.
    if (movieWidth <= 0 || movieHeight <= 0)
        return r;
    if (movieWidth >= movieHeight) {
        // The product is formed in 64 bits so that large sizes cannot overflow an int. The cap
        // matters when the area is flatter than the movie: 400x390 in 800x300 would need a height
        // of 780 and gets 300, which squeezes the picture instead of cropping it.
        long long h = static_cast<long long>(movieHeight) * clientWidth / movieWidth;
        int height = static_cast<int>(std::min<long long>(h, clientHeight));
        // The halving rounds down, so an odd remainder leaves the extra pixel row to the lower
        // bar.
        r.top = (clientHeight - height) / 2;
        r.bottom = r.top + height;
    } else {
        long long w = static_cast<long long>(movieWidth) * clientHeight / movieHeight;
        int width = static_cast<int>(std::min<long long>(w, clientWidth));
        r.left = (clientWidth - width) / 2;
        r.right = r.left + width;
    }
    return r;
}

void MovieBars(int clientWidth, int clientHeight, int movieWidth, int movieHeight, RECT const& target,
               RECT (&bars)[2])
{
    if (movieWidth > movieHeight) {
        bars[0] = RECT{0, 0, clientWidth, target.top};
        bars[1] = RECT{0, target.bottom, clientWidth, clientHeight};
    } else {
        bars[0] = RECT{0, 0, target.left, clientHeight};
        bars[1] = RECT{target.right, 0, clientWidth, clientHeight};
    }
}

CMovieMan::CMovieMan() = default;
CMovieMan::~CMovieMan() = default;

void CMovieMan::PaintBlack()
{
    if (HWND window = m_window ? m_window : MainWindow())
        PaintWindowBlack(window);
}

void CMovieMan::PlayIntroMovies()
{
    for (std::string_view name : IntroMovieList(GetNationCode())) {
        // A movie that cannot be opened is skipped; one that breaks while
        // it plays ends the list, and start-up goes on.
        if (PlayMovie(name) && m_failed)
            break;
    }
}

// Opens the movie, starts its sound, shows its pictures one by one and returns only when they have
// ended. The return value says that the movie was opened, even if decoding broke later;
// PlayIntroMovies looks at m_failed to tell the two apart.
bool CMovieMan::PlayMovie(std::string_view name)
{
    // Cleared before anything can fail, so a movie that does not open leaves zeros and not the
    // figures of the one before.
    m_width = m_height = m_framesShown = 0;
    m_failed = false;
    bool opened = false;
    int clientWidth = 0, clientHeight = 0;
    if (m_screen && m_screen->GetClientSize(clientWidth, clientHeight) && clientWidth > 0 && clientHeight > 0) {
        // The fixed names only, in the program's folder.
        std::string path = PosixPath(GetModuleFolder()) + "/" + std::string(name);
        auto movie = platform::CMovieStream::Open(path, platform::MovieFiltersForName(name));
        // BeginMovie is reached only with an open movie, and EndMovie below runs only after
        // BeginMovie succeeded.
        if (movie && m_screen->BeginMovie(movie->Width(), movie->Height())) {
            opened = true;
            m_width = movie->Width();
            m_height = movie->Height();
            m_display32 = true;

            // Without a published sound manager or a driver the movie plays silently.
            platform::CAudioDriver* driver = CSoundMan::Published() ? CSoundMan::Published()->Driver() : nullptr;
            platform::CAudioSample* sound = nullptr;
            std::vector<std::int16_t> stereo;
            // The sample is allocated last, so none is taken when there is no sound to play. The
            // sound is decoded at the driver's own rate, and the wave image is labelled with the
            // same rate.
            if (driver && movie->DecodeSound(driver->Rate(), stereo) && (sound = driver->AllocateSample())) {
                std::string image = platform::MakeWaveImage(stereo, driver->Rate());
                if (sound->SetFile(".wav", image.data(), image.size()))
                    sound->Start();
            }

            RECT const target = MovieTargetRect(clientWidth, clientHeight, m_width, m_height);
            RECT bars[2];
            MovieBars(clientWidth, clientHeight, m_width, m_height, target, bars);
            // Milliseconds per picture, 40 at 25 pictures a second. Due times are counted from the
            // start, not from the previous picture, so waiting errors do not add up: picture 3 is
            // due at start + 120.
            double const interval = 1000.0 / movie->FrameRate();
            DWORD const start = timeGetTime();
            std::vector<std::uint32_t> pixels;
            int rc;
            // A result of 1 brings a picture; any other ends the loop, and a negative one counts
            // as a decoding failure.
            while ((rc = movie->NextFrame(pixels)) == 1) {
                if (m_paced) {
                    // Each picture waits for its time on the movie's clock.
                    DWORD due = start + static_cast<DWORD>(interval * m_framesShown);
                    DWORD now = timeGetTime();
                    // The signed difference stays right when the millisecond counter wraps around.
                    // A late picture gives a negative value and is shown at once; none is skipped
                    // to catch up.
                    if (static_cast<std::int32_t>(due - now) > 0)
                        Sleep(due - now);
                }
                // A screen that refuses a picture stops this movie, but rc is still 1, so m_failed
                // stays false and the next movie gets its turn.
                if (!m_screen->ShowFrame(pixels.data(), target, bars))
                    break;
                ++m_framesShown;
            }
            m_failed = rc < 0;
            LogInfo("Intro movie \"%.*s\": %dx%d, %d frames%s", static_cast<int>(name.size()), name.data(), m_width,
                    m_height, m_framesShown, m_failed ? ", decoding failed" : "");
            // The sound stops with the last picture, even if some of it is left to play.
            if (sound) {
                sound->End();
                driver->ReleaseSample(sound);
            }
            m_screen->EndMovie();
        }
    }
    // Done for movies that were not opened as well.
    if (HWND window = m_window ? m_window : MainWindow())
        DropPendingInput(window);
    return opened;
}
