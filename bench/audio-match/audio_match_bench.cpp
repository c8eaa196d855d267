// The match audio's cost per simulation tick over a scripted 90-minute
// trace of match events as the match flow sends them (passes and touches
// every second, turnovers, shots, saves, misses, goals, speech lines and
// period ends), with the message module registered and the sound effects,
// chants and music on: the listeners, the excitement model and its
// trackers, the crowd reactions, the chant player and the music player. As
// a ratio of the 10 us budget per tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/chain_testing.h"
#include "engine/audio/chants.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/matchview_testing.h"
#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/sim/match/eventbus.h"

namespace {

constexpr int kTicks = 90 * 60 * 50;

std::vector<std::uint8_t> ExciteTable() {
  std::vector<std::uint8_t> t;
  for (int c = 1; c < EXCITE_CATEGORIES; ++c)
    for (int crowd = 0; crowd < 2; ++crowd)
      for (int i = 0; i < EXCITE_categorySlots(c); ++i)
        for (std::uint8_t b : {std::uint8_t(c), std::uint8_t(crowd), std::uint8_t(i), std::uint8_t(40), std::uint8_t(8),
                               std::uint8_t(1), std::uint8_t(4), std::uint8_t(0)})
          t.push_back(b);
  return t;
}

void OneEvent(int tick) {
  AudioMatchView& v = AUDIO_matchView();
  const int side = (tick / 1500) % 2;
  const float z = side == 0 ? -400.0f + float(tick % 1500) : 400.0f - float(tick % 1500);
  v.carrier = AudioCarrierView{true, side, 5, 100.0f, z, v.attackedGoalZ[side], false, 300.0f, false, 7};
  v.ballX = 100.0f;
  v.ballZ = z;
  if (tick % 50 == 0) {
    AUDIOEVT_send(84, AudioEventWords{}.F(0, 100.0f).F(2, z).I(3, side).I(4, 0x2).I(5, 40).I(8, tick % 7).I(9, 1));
    AUDIOEVT_send(81, AudioEventWords{}.F(0, 120.0f).F(2, z + 200.0f).F(3, 20.0f).I(4, side));
  }
  if (tick % 100 == 60) AUDIOEVT_send(142, AudioEventWords{}.I(0, 1 + side * 11 + 5).I(1, side).I(2, 1));
  if (tick % 750 == 400) {
    AUDIOEVT_send(122, AudioEventWords{}.I(0, 1 + (1 - side) * 11 + 4).I(1, 1 - side).I(2, 1 + side * 11 + 5).I(3, 1));
    AUDIOEVT_send(75, AudioEventWords{}.I(0, 1 + side * 11 + 5).I(1, side).I(2, 0x2));
  }
  if (tick % 2500 == 1200) {
    AUDIOEVT_send(55, AudioEventWords{}.I(0, 1 + (1 - side) * 11 + 4).I(1, 1 - side).I(2, 1 + side * 11 + 5).I(3, side));
    AUDIOEVT_send(119, AudioEventWords{}.I(0, 1));
    AUDIOEVT_send(2, AudioEventWords{}.I(3, 1 + (1 - side) * 11 + 4).I(4, 1 - side));
  }
  if (tick % 500 == 250) AUDIOEVT_send(91, AudioEventWords{}.I(0, side).I(3, 0x800).I(4, 4));
  if (tick % 3000 == 1000) {
    AUDIOEVT_send(84, AudioEventWords{}.F(2, 2000.0f).I(3, 0).I(4, 0x4).I(5, 80).I(7, 0x2000).I(8, 3));
    AUDIOEVT_send(85, AudioEventWords{}.F(3, 2500.0f).I(4, 1).I(5, 2).I(6, 30));
  }
  if (tick % 3000 == 2000) AUDIOEVT_send(19, AudioEventWords{}.I(1, 1).I(2, 40).I(3, 30));
  if (tick % 20000 == 10000) {
    ++v.score[side];
    AUDIOEVT_send(130, AudioEventWords{}.I(1, side).I(2, side == 0 ? 1 : 0));
    AUDIOEVT_send(89, AudioEventWords{}.I(4, side));
    AUDIOEVT_send(88, AudioEventWords{}.I(0, 0));
  }
  if (tick % 4000 == 100) AUDIOEVT_send(184);
  if (tick % 4000 == 300) AUDIOEVT_send(185);
  if (tick == kTicks / 2) {
    AUDIOEVT_send(4);
    AUDIOEVT_send(3);
    v.period = 1;
    AUDIOEVT_send(24, AudioEventWords{}.I(0, 1));
  }
}

void BM_MatchAudioPerTick(benchmark::State& state) {
  AudioChain chain;
  if (!chain.Start()) {
    state.SkipWithError("no engine");
    return;
  }
  AUDIO_create();
  g_audioOn = g_sfxOn = g_chantsOn = g_musicOn = 1;
  const std::vector<std::uint8_t> excite = ExciteTable();
  EXCITE_loadBytes(g_excitement, excite.data(), excite.size());
  std::vector<std::uint8_t> chants(4 * CHANT_RECORD_BYTES, 0);
  for (int i = 0; i < 4; ++i) chants[std::size_t(i) * CHANT_RECORD_BYTES + 4] = 2;
  CHANT_setTable(chants.data(), chants.size());
  EVENTBUS_clear();
  AUDIO_beginMatchPlay();
  AudioMatchView& v = AUDIO_matchView();
  v.playState = 9;
  v.moodLevel[0] = v.moodLevel[1] = 3;
  AUDIO_scriptedSides();
  SFX_resetMatchState();
  std::int64_t ticks = 0;
  for (auto _ : state) {
    for (int t = 0; t < kTicks; ++t) {
      v.tick = t;
      v.minute = t / 3000;
      OneEvent(t);
      AUDIOSTATE_tick();
      EXCITE_update();
      SFX_update(false);
      CHANT_update(false);
      MUSIC_update(false);
    }
    ticks += kTicks;
  }
  // Ticks a second: 1e6 / it is the cost of a tick in microseconds.
  state.SetItemsProcessed(ticks);
  EVENTBUS_clear();
  AUDIO_destroy();
  g_audioOn = g_sfxOn = g_chantsOn = g_musicOn = 0;
}
BENCHMARK(BM_MatchAudioPerTick)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
