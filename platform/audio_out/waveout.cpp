// Sound output device count over SDL.
#include "platform/audio_out/waveout.h"

#include <SDL.h>

UINT waveOutGetNumDevs()
{
    const bool was = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!was && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    const int n = SDL_GetNumAudioDevices(0);
    if (!was)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return n < 0 ? 1u : static_cast<UINT>(n);
}
