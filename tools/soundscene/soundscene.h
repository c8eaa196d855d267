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

// A scene of one's own: its cues, its length, settings made before the
// audio starts, work done at the start of every 20 ms frame (before the
// audio's update), and whether the match's listeners are registered.
struct SceneOptions {
  const SceneCue* cues = nullptr;
  int cueCount = 0;
  int ms = 0;
  void (*prepare)() = nullptr;
  void (*frame)() = nullptr;
  bool beginPlay = false;
};
bool RenderScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                 const SceneOptions& options, std::string* error);

// The match scenes (matchscene.cpp), each through the whole chain:
//   Excerpt: two scripted minutes of a match sent as match events;
//   ExcerptWithoutChants: the same with the chants off (the crowd alone);
//   ChantAtUnity: one home chant at full level, nothing else sounding;
//   MusicDucking: a song, commentary speaking from 8 s to 12 s;
//   AwayChant: one away chant, in a balanced or an unbalanced match.
enum class MatchScene { Excerpt, ExcerptWithoutChants, ChantAtUnity, MusicDucking, AwayChantBalanced, AwayChantUnbalanced };
bool RenderMatchScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                      MatchScene scene, std::string* error);
int MatchSceneMs(MatchScene scene);
// The excerpt's script, for the listener's guide.
const SceneCue* MatchExcerptCues(int* count);
