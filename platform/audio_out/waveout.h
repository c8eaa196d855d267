#pragma once
// The count of sound output devices, as the multimedia library reports it.
#include "platform/base/wintypes.h"

// SDL's output-device count; 1 when the driver cannot list its devices but
// opens a default one, 0 without any audio driver.
UINT waveOutGetNumDevs();
