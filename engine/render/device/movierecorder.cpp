#include "engine/render/device/movierecorder.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"

MovieRecorder& MOVIE_getRecorder()
{
    static MovieRecorder recorder;
    return recorder;
}

void MovieRecorder::ReleaseSurfaces()
{
    ++m_releaseCalls;
    if (m_target)
        m_target->Release();
    if (m_systemCopy)
        m_systemCopy->Release();
    m_target = m_systemCopy = nullptr;
}

bool MovieRecorder::CreateSurfaces()
{
    ++m_createCalls;
    if (Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE") == 0)
        return false;
    unsigned const releases = m_releaseCalls;
    ReleaseSurfaces();
    m_releaseCalls = releases;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (!holder.Device() || m_width == 0 || m_height == 0)
        return false;
    if (holder.CreateRenderTarget(m_width, m_height, m_format, D3DMULTISAMPLE_NONE, 0, FALSE, &m_target, nullptr) <
        0)
        return false;
    return holder.CreateOffscreenPlainSurface(m_width, m_height, m_format, D3DPOOL_SYSTEMMEM, &m_systemCopy,
                                              nullptr) >= 0;
}
