#pragma once
// Tests and benchmarks: input packages made to order, each slot holding the
// state kind its poller gives (keyboard, mouse, then pads).
#include <cstdint>
#include <random>

#include "engine/main/inputpackage.h"

namespace OrbaInput {

// Every record of `user` with its slot's state type and `marker` as the
// first body byte.
inline InputPackage MarkedPackage(std::int32_t user, std::uint8_t marker, std::uint32_t tick = 0) {
  InputPackage p{};
  for (int s = 0; s < kDeviceSlots; ++s) {
    p.records[s].state.type = s == kSlotKeyboard ? kStateKeyboard : s == kSlotMouse ? kStateMouse : kStatePad;
    p.records[s].state.body[0] = marker;
    p.records[s].slot = s;
    p.records[s].user = user;
  }
  p.SetTick(tick);
  return p;
}

// Connected devices in random states; the three words fixed.
inline InputPackage RandomPackage(std::mt19937& rng, std::int32_t user) {
  InputPackage p{};
  for (int s = 0; s < kDeviceSlots; ++s) {
    InputContainer& r = p.records[s];
    r.slot = s;
    r.user = user;
    r.cameraCode = 300;
    r.syncWord = 0xABCD1234u;
    r.syncTick = 77;
    if (s == kSlotKeyboard) {
      KeyboardState k{};
      for (auto& b : k.keys) b = rng() % 4 == 0 ? static_cast<std::uint8_t>(0x80 | (rng() & 0x7F)) : 0;
      k.connected = 1;
      r.state = MakeDeviceState(k, kStateKeyboard);
    } else if (s == kSlotMouse) {
      MouseState m{};
      m.x = static_cast<std::int16_t>(rng() % 1024);
      m.y = static_cast<std::int16_t>(rng() % 768);
      m.wheel = static_cast<std::int32_t>(rng() % 2000) - 1000;
      m.buttons[0] = rng() % 2 ? 0x70 : 0;
      m.connected = 1;
      r.state = MakeDeviceState(m, kStateMouse);
    } else {
      PadState pad{};
      for (auto& a : pad.actions)
        a = PadAction{static_cast<std::uint8_t>(rng() % 25), static_cast<std::uint8_t>(rng())};
      pad.pointerGroundX = static_cast<std::int32_t>(rng() % 10000) - 5000;
      pad.connected = 1;
      r.state = MakeDeviceState(pad, kStatePad);
    }
  }
  return p;
}

}  // namespace OrbaInput
