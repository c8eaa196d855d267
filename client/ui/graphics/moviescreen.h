#pragma once
// The intro movies' pictures on the graphics layer's device: each frame is
// uploaded into one texture of the movie's size and drawn stretched into its
// place on the back buffer, the bars cleared black, then presented.
#include "client/core/app/movieman.h"
#include "platform/d3d9/d3d9.h"

class CGraphMovieScreen : public IMovieScreen {
public:
    // The device and window of the graph (COBGraph) when none are given.
    CGraphMovieScreen(HWND window = nullptr, IDirect3DDevice9* device = nullptr);
    ~CGraphMovieScreen() override;

    bool GetClientSize(int& width, int& height) override;
    bool BeginMovie(int width, int height) override;
    bool ShowFrame(std::uint32_t const* pixels, RECT const& target, RECT const (&bars)[2]) override;
    void EndMovie() override;

    // The scene of one frame without the present (tests read it back).
    bool DrawFrame(std::uint32_t const* pixels, RECT const& target, RECT const (&bars)[2]);

private:
    IDirect3DDevice9* Device() const;

    HWND m_window;
    IDirect3DDevice9* m_device;
    IDirect3DTexture9* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
};
