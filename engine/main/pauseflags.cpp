#include "engine/main/pauseflags.h"

void EnginePauseFlags::SetPeerPause(bool on)
{
    paused = on ? 1 : 0;
    if (on)
        flags |= kPeerPaused;
    else
        flags &= ~kPeerPaused;
}

EnginePauseFlags& MAIN_pauseFlags()
{
    static EnginePauseFlags flags;
    return flags;
}
