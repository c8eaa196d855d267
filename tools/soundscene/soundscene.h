#pragma once
// The sound scene: 20 scripted seconds of a match through the whole audio
// chain (the audio front, the sound-effect system, the message module, the
// placeholder code modules with their players and streams, the mixer) into
// a WAV file. The stream files are read on the file device's threads, so
// a stream may start a few milliseconds apart from one run to the next.
#include <string>

// `audioFolder` is the folder the sample configuration names for the audio
// ("data2/audio" below the build folder); it is reached from `root`.
bool RenderSoundScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                      std::string* error);

// The scene's script: each cue acts once, at its time; the scene advances
// in 20 ms frames.
struct SceneCue {
  int ms;
  const char* what;
  void (*act)();
};
extern const SceneCue* const kSoundSceneCues;
extern const int kSoundSceneCueCount;
constexpr int kSoundSceneMs = 20000;
