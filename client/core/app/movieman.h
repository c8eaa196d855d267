#pragma once
// The intro movies of start-up step 24: the nation's list of logo and legal
// movies played one after the other in the main window, letterboxed to its
// client area with sound, synchronously and unskippable.
#include "client/core/framework/zsingleton.h"
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Where the movie pictures go (the graphics layer's device on the main
// window). Rectangles are in client-area pixels.
class IMovieScreen {
public:
    virtual ~IMovieScreen() = default;
    // The client area's size; false when there is nothing to draw on.
    virtual bool GetClientSize(int& width, int& height) = 0;
    // An off-screen picture of the movie's size; false skips the movie.
    virtual bool BeginMovie(int width, int height) = 0;
    // Shows one picture (0x00RRGGBB, the size given to BeginMovie)
    // stretched into `target`, with the `bars` filled black.
    virtual bool ShowFrame(std::uint32_t const* pixels, RECT const& target, RECT const (&bars)[2]) = 0;
    virtual void EndMovie() = 0;
};

// The movies of a nation in order; names not given by a region are left out.
std::vector<std::string_view> IntroMovieList(int nation);

// The movie's place in a client area: the full width when the movie is at
// least as wide as high, else the full height, the other side scaled and
// capped to the area; centred.
RECT MovieTargetRect(int clientWidth, int clientHeight, int movieWidth, int movieHeight);
// The two bars around the target: above and below for a movie wider than
// high, else left and right.
void MovieBars(int clientWidth, int clientHeight, int movieWidth, int movieHeight, RECT const& target,
               RECT (&bars)[2]);

class CMovieMan : public TAutoSingleton<CMovieMan> {
public:
    CMovieMan();
    ~CMovieMan();

    void PaintBlack();
    void PlayIntroMovies();
    // True when the movie was opened (and played as far as it decodes).
    bool PlayMovie(std::string_view name);

    // The screen the pictures go to; without one nothing is played.
    void SetScreen(IMovieScreen* screen) { m_screen = screen; }
    // The window whose input is dropped after each movie; the client's main
    // window unless one is set.
    void SetWindow(HWND window) { m_window = window; }
    // Frames are held to the movie's frame rate; tests turn that off.
    void SetPaced(bool paced) { m_paced = paced; }
    // What the last played movie showed (its size and frame count), and
    // whether its decoding failed part way.
    int MovieWidth() const { return m_width; }
    int MovieHeight() const { return m_height; }
    int FramesShown() const { return m_framesShown; }
    bool DecodingFailed() const { return m_failed; }

private:
    bool m_display32 = true;
    int m_width = 0;
    int m_height = 0;
    int m_framesShown = 0;
    bool m_failed = false;
    bool m_paced = true;
    IMovieScreen* m_screen = nullptr;
    HWND m_window = nullptr;
};
