// The match audio's tables on arbitrary bytes: "c_excite.bin" loaded and
// its entries triggered and run, "chants.bin" turned into category lists
// and chant paths, "songlist.bin" read for names, paths and exclusions,
// all without a read outside the bytes given. The first byte chooses the
// table; the rest is the table.
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_parts.h"
#include "engine/audio/chants.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/music.h"
#include "platform/testing/fuzzreach.h"

namespace {

CrowdExcitement g_model;
ChantPlayer* g_chantPlayer = nullptr;
MusicPlayer* g_musicPlayer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_chantPlayer = new ChantPlayer();
  g_musicPlayer = new MusicPlayer();
  g_chants = g_chantPlayer;
  g_music = g_musicPlayer;
  g_excitement = &g_model;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t which = data[0] % 3;
  ++data;
  --size;
  if (which == 0) {
    g_model = CrowdExcitement{};
    EXCITE_loadBytes(&g_model, data, size);
    for (int c = -1; c <= EXCITE_CATEGORIES; ++c)
      for (int i = -1; i < 8; ++i) {
        EXCITE_trigger(c, 0, i);
        EXCITE_trigger(c, 1, i);
      }
    for (int t = 0; t < 300; ++t) {
      EXCITE_tickEntries();
      for (int crowd = 0; crowd < 2; ++crowd)
        for (int i = 0; i < g_model.listCounts[crowd]; ++i) (void)EXCITE_entryLevel(*g_model.lists[crowd][i]);
    }
    // The table held an entry that a trigger started.
    if (g_model.listCounts[0] + g_model.listCounts[1] > 0) FuzzReached();
  } else if (which == 1) {
    CHANT_setTable(data, size);
    g_matchAudioSetup.home = MatchAudioSetupTeam{size > 4 ? data[4] : 0, size > 5 ? data[5] : 0, 13};
    g_matchAudioSetup.away = MatchAudioSetupTeam{size > 6 ? data[6] : 0, size > 7 ? data[7] : 0, 39};
    const std::int32_t squad[3] = {size > 8 ? data[8] : 0, 1, 2};
    CHANT_setSquads(squad, 3, squad, 3);
    CHANT_buildLists();
    char path[521];
    if (g_chantPlayer->entryCount > 0) FuzzReached();
    for (std::int32_t i = 0; i < g_chantPlayer->entryCount; ++i) {
      (void)CHANT_entryName(i);
      (void)CHANT_path(i, path, sizeof path);
    }
    CHANT_setTable(nullptr, 0);
  } else {
    MUSIC_setSongList(data, size);
    char path[521];
    if (g_musicPlayer->songCount > 0) FuzzReached();
    for (std::int32_t n = -1; n <= g_musicPlayer->songCount; ++n) {
      (void)MUSIC_songName(n);
      (void)MUSIC_songPath(n, path, sizeof path);
    }
    MUSIC_setSongList(nullptr, 0);
  }
  return 0;
}
