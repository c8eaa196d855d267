#pragma once
// DirectInput's force-feedback effects over SDL's haptic devices: one
// joystick's haptic device shared with its effects, the translation of an
// effect description into SDL's effect, and the effects themselves.
#include "platform/dinput/dinput.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace platform {

// A joystick's haptic device. The joystick keeps the acquisition state
// current; effects may outlive the joystick, which then marks it gone.
struct SHapticDevice {
    explicit SHapticDevice(SDL_Haptic* h);
    ~SHapticDevice();
    SHapticDevice(SHapticDevice const&) = delete;
    SHapticDevice& operator=(SHapticDevice const&) = delete;

    // DI_OK while the joystick is acquired exclusively; else
    // DIERR_NOTEXCLUSIVEACQUIRED, or DIERR_INPUTLOST once it is gone.
    HRESULT Access() const;
    // Stops every effect and unloads them all.
    void Reset();
    void StopAll();

    SDL_Haptic* haptic;
    unsigned supported;       // SDL_HapticQuery's effect bits
    bool exclusive = false;
    bool gone = false;
    unsigned generation = 0;  // effects loaded before the last reset are not
    std::vector<int> loaded;  // SDL's ids of the effects on the device
};

// SDL's effect type of an effect identity; a square wave plays as a sine,
// the nearest SDL offers.
Uint16 HapticType(DIEFFECTGUID type);

// SDL's effect for a description. Levels are scaled by the gain, times
// go from microseconds to milliseconds, a trigger button's object offset
// becomes SDL's button number (n + 1; 0 none). DIERR_INVALIDPARAM for a
// description that is malformed: its size, no axes or more than three, no
// type-specific block or one too small for the type, a custom force
// without its samples. `customData` receives a custom force's samples, to
// which `out` then points.
HRESULT HapticEffectFromDescription(DIEFFECTGUID type, DIEFFECT const& e, SDL_HapticEffect& out,
                                    std::vector<Uint16>& customData);

// An effect of the device, taking every field of the description;
// downloaded when the joystick is acquired exclusively (else
// DI_DOWNLOADSKIPPED). DIERR_UNSUPPORTED for a type the device lacks.
HRESULT CreateHapticEffect(std::shared_ptr<SHapticDevice> const& device, DIEFFECTGUID type,
                           DIEFFECT const* effect, std::unique_ptr<CDirectInputEffect>& out);

} // namespace platform
