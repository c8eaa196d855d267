// soundscene ROOT AUDIO_FOLDER OUT.wav: renders the 20-second sound scene
// (the audio folder is reached from ROOT, as the configuration names it).
#include <cstdio>
#include <string>

#include "tools/soundscene/soundscene.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: soundscene ROOT AUDIO_FOLDER OUT.wav\n");
    return 2;
  }
  std::string error;
  if (!RenderSoundScene(argv[1], argv[2], argv[3], &error)) {
    std::fprintf(stderr, "soundscene: %s\n", error.c_str());
    return 1;
  }
  for (int i = 0; i < kSoundSceneCueCount; ++i)
    std::printf("%6.2f s  %s\n", kSoundSceneCues[i].ms / 1000.0, kSoundSceneCues[i].what);
  return 0;
}
