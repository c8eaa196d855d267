// soundscene [--match] ROOT AUDIO_FOLDER OUT.wav: renders the 20-second
// sound scene, or with --match the two-minute match excerpt (the audio
// folder is reached from ROOT, as the configuration names it).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/soundscene/soundscene.h"

int main(int argc, char** argv) {
  const bool match = argc > 1 && std::strcmp(argv[1], "--match") == 0;
  if (argc != (match ? 5 : 4)) {
    std::fprintf(stderr, "usage: soundscene [--match] ROOT AUDIO_FOLDER OUT.wav\n");
    return 2;
  }
  char** a = argv + (match ? 2 : 1);
  std::string error;
  const bool ok = match ? RenderMatchScene(a[0], a[1], a[2], MatchScene::Excerpt, &error)
                        : RenderSoundScene(a[0], a[1], a[2], &error);
  if (!ok) {
    std::fprintf(stderr, "soundscene: %s\n", error.c_str());
    return 1;
  }
  int count = kSoundSceneCueCount;
  const SceneCue* cues = match ? MatchExcerptCues(&count) : kSoundSceneCues;
  for (int i = 0; i < count; ++i) std::printf("%6.2f s  %s\n", cues[i].ms / 1000.0, cues[i].what);
  return 0;
}
