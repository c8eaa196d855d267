// The force-feedback effect slots.
#include "engine/platform/sys/rumble.h"

#include "engine/platform/sys/devinput.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Slot {
  DIEFFECT description{};
  DWORD axes[2] = {};
  LONG direction[2] = {};
  std::uint8_t parameters[RUMBLE_PARAMETER_BYTES] = {};
  std::int32_t envelope[4] = {};  // kept, though the description carries none
  bool playing = false;
  std::int32_t type = 0;
  std::unique_ptr<CDirectInputEffect> effect;
  int device = -1;  // -1: free
};

Slot g_slots[RUMBLE_SLOTS];

Slot* Used(int slot) {
  if (slot < 0 || slot >= RUMBLE_SLOTS || g_slots[slot].device < 0 || !g_slots[slot].effect) return nullptr;
  return &g_slots[slot];
}

void Free(Slot& s) { s = Slot{}; }

bool LostAcquisition(HRESULT hr) {
  return hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED || hr == DIERR_NOTEXCLUSIVEACQUIRED;
}

// The call, and once more after re-acquiring the device when it failed
// for want of the acquisition (or, with `orInvalid`, of a bad argument).
template <class F>
HRESULT WithReacquire(int device, F&& call, bool orInvalid = false) {
  HRESULT hr = call();
  if (LostAcquisition(hr) || (orInvalid && hr == DIERR_INVALIDPARAM)) {
    if (CDirectInputDevice* d = INPUT_device(device)) d->Acquire();
    hr = call();
  }
  return hr;
}

DIEFFECTGUID Identity(std::int32_t type) {
  static const DIEFFECTGUID kIdentities[RUMBLE_TYPES] = {
      DIEFFECTGUID::ConstantForce, DIEFFECTGUID::RampForce,  DIEFFECTGUID::CustomForce, DIEFFECTGUID::Square,
      DIEFFECTGUID::Sine,          DIEFFECTGUID::Triangle,   DIEFFECTGUID::SawtoothUp,  DIEFFECTGUID::SawtoothDown,
      DIEFFECTGUID::Spring,        DIEFFECTGUID::Spring,     DIEFFECTGUID::Damper,      DIEFFECTGUID::Inertia,
      DIEFFECTGUID::Friction,
  };
  return kIdentities[type];
}

DWORD TriggerOffset(std::int32_t button) {
  return button < 0 ? DIEB_NOTRIGGER : DIJOFS_BUTTON(button);
}

DWORD FiniteDuration(std::int32_t duration) {
  if (duration == -1) return INFINITE;
  return static_cast<DWORD>(std::clamp(duration, 0, RUMBLE_MAX_DURATION));
}

// Gains of 0 to 100 as DirectInput's 0 to 10000.
DWORD Gain(std::int32_t gain) { return static_cast<DWORD>(std::clamp(gain, 0, 100) * 100); }

LONG Hundredths(std::int32_t degrees) { return static_cast<LONG>(static_cast<std::int64_t>(degrees) * 100); }

bool Infinite(const Slot& s) { return s.description.dwDuration == INFINITE; }

// Starts the effect unless it plays until stopped and already plays.
void StartUnlessPlaying(int slot) {
  if (!(Infinite(g_slots[slot]) && g_slots[slot].playing)) RUMBLE_start(slot);
}

}  // namespace

std::uint32_t RUMBLE_typeParameterSize(std::int32_t type) {
  switch (type) {
    case RUMBLE_CONSTANT: return sizeof(DICONSTANTFORCE);
    case RUMBLE_RAMP: return sizeof(DIRAMPFORCE);
    case RUMBLE_CUSTOM: return sizeof(DICUSTOMFORCE);
    case RUMBLE_SPRING:
    case RUMBLE_DAMPER:
    case RUMBLE_INERTIA:
    case RUMBLE_FRICTION: return sizeof(DICONDITION);
    case RUMBLE_SPRING_TWO_AXES: return 2 * sizeof(DICONDITION);
    default: return type >= RUMBLE_SQUARE && type <= RUMBLE_SAWTOOTH_DOWN ? sizeof(DIPERIODIC) : 0;
  }
}

bool RUMBLE_prepareDevice(int device) {
  CDirectInputDevice* d = INPUT_device(device);
  INPUT_Description about;
  if (!d || !INPUT_describe(d, &about) || !(about.caps & INPUT_CAPS_FORCEFEEDBACK)) return false;
  if (INPUT_forceFeedbackReady(device)) return true;
  const HRESULT hr = WithReacquire(device, [d] { return d->SendForceFeedbackCommand(DISFFC_RESET); }, true);
  if (hr < 0) return false;
  // The reset unloaded the device's effects.
  for (Slot& s : g_slots)
    if (s.device == device) Free(s);
  INPUT_setForceFeedbackReady(device, true);
  return true;
}

int RUMBLE_create(int device, const RUMBLE_Params& p) {
  int slot = 0;
  while (slot < RUMBLE_SLOTS && g_slots[slot].device >= 0) ++slot;
  if (slot == RUMBLE_SLOTS) return -1;
  CDirectInputDevice* d = INPUT_device(device);
  if (!d || !INPUT_forceFeedbackReady(device) || p.type < 0 || p.type >= RUMBLE_TYPES) return -1;

  Slot& s = g_slots[slot];
  Free(s);
  s.type = p.type;
  std::memcpy(s.parameters, p.typeParameters, sizeof s.parameters);
  DWORD axisCount = 2;
  s.axes[0] = DIJOFS_X;
  s.axes[1] = DIJOFS_Y;
  if (p.type != RUMBLE_SPRING_TWO_AXES && (p.axes == 1 || p.axes == 2)) {
    axisCount = 1;
    s.axes[0] = p.axes == 1 ? DIJOFS_X : DIJOFS_Y;
  }
  s.direction[0] = p.type == RUMBLE_SPRING_TWO_AXES ? 9000 : Hundredths(p.direction);
  DIEFFECT& e = s.description;
  e.dwSize = DIEFFECT_DX6_SIZE;
  e.dwFlags = DIEFF_OBJECTOFFSETS | DIEFF_POLAR;
  e.dwDuration = static_cast<DWORD>(p.duration);
  e.dwSamplePeriod = RUMBLE_SAMPLE_PERIOD;
  e.dwGain = Gain(p.gain);
  e.dwTriggerButton = TriggerOffset(p.triggerButton);
  e.dwTriggerRepeatInterval = static_cast<DWORD>(p.triggerRepeatInterval);
  e.cAxes = axisCount;
  e.rgdwAxes = s.axes;
  e.rglDirection = s.direction;
  e.lpEnvelope = nullptr;
  e.cbTypeSpecificParams = RUMBLE_typeParameterSize(p.type);
  e.lpvTypeSpecificParams = s.parameters;

  std::unique_ptr<CDirectInputEffect> effect;
  if (d->CreateEffect(Identity(p.type), &e, effect) < 0 || !effect) {
    Free(s);
    return -1;
  }
  effect->Unload();
  s.effect = std::move(effect);
  s.device = device;
  return slot;
}

bool RUMBLE_update(int slot, int mode, const void* typeParameters, const std::int32_t* duration,
                   const std::int32_t* gain, const std::int32_t* triggerButton, const std::int32_t* direction,
                   const std::int32_t* extra) {
  Slot* s = Used(slot);
  if (!s) return false;
  DIEFFECT& e = s->description;
  DWORD flags = 0;
  if (duration && FiniteDuration(*duration) != e.dwDuration) {
    e.dwDuration = FiniteDuration(*duration);
    flags |= DIEP_DURATION;
  }
  if (gain && Gain(*gain) != e.dwGain) {
    e.dwGain = Gain(*gain);
    flags |= DIEP_GAIN;
  }
  if (typeParameters && std::memcmp(typeParameters, s->parameters, sizeof s->parameters) != 0) {
    std::memcpy(s->parameters, typeParameters, sizeof s->parameters);
    flags |= DIEP_TYPESPECIFICPARAMS;
  }
  if (triggerButton && TriggerOffset(*triggerButton) != e.dwTriggerButton) {
    e.dwTriggerButton = TriggerOffset(*triggerButton);
    flags |= DIEP_TRIGGERBUTTON;
  }
  if (direction && Hundredths(*direction) != s->direction[0]) {
    s->direction[0] = Hundredths(*direction);
    flags |= DIEP_DIRECTION;
  }
  if (extra && std::memcmp(extra, s->envelope, sizeof s->envelope) != 0) {
    std::memcpy(s->envelope, extra, sizeof s->envelope);
    flags |= DIEP_ENVELOPE;
  }

  if (flags) {
    CDirectInputEffect* effect = s->effect.get();
    WithReacquire(s->device, [effect, &e, flags] { return effect->SetParameters(&e, flags); });
  }
  if (mode == RUMBLE_MODE_START || (flags && mode == RUMBLE_MODE_START_IF_CHANGED)) StartUnlessPlaying(slot);
  else if (mode == RUMBLE_MODE_DOWNLOAD) RUMBLE_download(slot);
  return flags != 0;
}

HRESULT RUMBLE_start(int slot) {
  Slot* s = Used(slot);
  if (!s) return DIERR_INVALIDPARAM;
  CDirectInputEffect* effect = s->effect.get();
  const HRESULT hr = WithReacquire(s->device, [effect] { return effect->Start(1, 0); });
  if (hr >= 0) s->playing = true;
  return hr;
}

HRESULT RUMBLE_download(int slot) {
  Slot* s = Used(slot);
  if (!s) return DIERR_INVALIDPARAM;
  CDirectInputEffect* effect = s->effect.get();
  return WithReacquire(s->device, [effect] { return effect->Download(); });
}

HRESULT RUMBLE_unload(int slot) {
  Slot* s = Used(slot);
  return s ? s->effect->Unload() : DIERR_INVALIDPARAM;
}

void RUMBLE_releaseAll() {
  for (Slot& s : g_slots)
    if (s.device >= 0) Free(s);
  for (int device = 0; device < INPUT_count(); ++device) {
    if (!INPUT_forceFeedbackReady(device)) continue;
    INPUT_device(device)->SendForceFeedbackCommand(DISFFC_RESET);
    INPUT_setForceFeedbackReady(device, false);
  }
}

int RUMBLE_slotDevice(int slot) {
  const Slot* s = Used(slot);
  return s ? s->device : -1;
}

bool RUMBLE_isPlaying(int slot) {
  const Slot* s = Used(slot);
  return s && s->playing;
}
