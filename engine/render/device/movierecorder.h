#pragma once
// The highlight-movie recorder's capture surfaces, as far as the screen
// context needs them around a device reset: a default-pool render target
// of the movie size and a system-memory surface. Configuring, starting and
// feeding a movie come with the movie driver; until then the size stays
// 0 x 0 and no surfaces can be made. Main thread only.
#include "platform/d3d9/d3d9.h"

class MovieRecorder {
public:
    bool Recording() const { return m_recording; }
    // Releases both capture surfaces.
    void ReleaseSurfaces();
    // Only while "PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE" is on: makes both
    // surfaces again at the movie size and format; false when the setting
    // is off or a creation fails.
    bool CreateSurfaces();

    IDirect3DSurface9* Target() const { return m_target; }
    IDirect3DSurface9* SystemCopy() const { return m_systemCopy; }
    // How often the screen context released and re-created the surfaces.
    unsigned ReleaseCalls() const { return m_releaseCalls; }
    unsigned CreateCalls() const { return m_createCalls; }

private:
    bool m_recording = false;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_X8R8G8B8;
    IDirect3DSurface9* m_target = nullptr;
    IDirect3DSurface9* m_systemCopy = nullptr;
    unsigned m_releaseCalls = 0;
    unsigned m_createCalls = 0;
};

MovieRecorder& MOVIE_getRecorder();
