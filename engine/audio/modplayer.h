#pragma once
// Module players: records inside module instances that the modules' step
// programs drive with primitive 27. Kind 0 plays a sound of the module's
// first bank on voices; kind 1 plays a part of the module's stream file,
// once or intro-then-loop, on one of a fixed set of stream players.
#include <cstddef>
#include <cstdint>

constexpr int STRMPLAYER_MAX = 128;
// The nine stream parameters a stream player starts from.
constexpr std::int32_t STRMPLAYER_DEFAULTS[9] = {4096, 4096, 32767, 0, 0, 0, 65535, 0, 32767};

// Creates `count` stream players whose streams share `memory` evenly; the
// ring bytes each stream's reader gets, or a negative result.
int STRMPLAYER_init(void* memory, std::size_t size, int count);
int STRMPLAYER_shutdown();
int STRMPLAYER_stopAll();
// The stream-player service (the engine's service list runs it).
void STRMPLAYER_service();

// For tests and the sound-effect system: busy players, and a player's
// stream by its handle (-1 none).
int STRMPLAYER_busyCount();
int STRMPLAYER_stream(std::int32_t handle);
