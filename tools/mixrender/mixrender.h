#pragma once
// A scene of sounds played through the engine's voices and its file output.
//
// The scene is text, one command a line ('#' starts a comment):
//   rate HZ | channels 1|2|4|6 | voices N | quality Q | seed S | length MS
//   wav NAME FILE            a mono 8- or 16-bit PCM WAV beside the scene
//   bank NAME FILE           a sample bank beside the scene, else the one of
//                            that name the build made (its data2/audio/)
//   at MS play ID NAME [loop] [sound=N] [key=K] [volume=V] [velocity=V] [channelvolume=V]
//         [pan=DEGREES] [pitch=MULTIPLIER] [tempo=T] [lowpass=HZ] [highpass=HZ]
//         [send=V] [priority=P]
//   at MS set ID volume=0..32767 | pan=DEGREES | pitch=0..65535 | lowpass=HZ
//         | highpass=HZ | channelvolume=0..32767
//   at MS stop ID
// A bank's sound N plays every layer its key and velocity select; "loop"
// and "priority" are for WAV sources only (a bank's layers say their own).
// Events take effect at the 10 ms output pass that mixes their time.
#include <string>

// Renders `scene` into `wav` (replaced); false with `error` set when the
// scene or a source cannot be read or the engine does not start.
bool MixRender(const std::string& scene, const std::string& wav, std::string* error);
