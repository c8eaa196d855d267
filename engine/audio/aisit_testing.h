#pragma once
// A scripted match for the commentary situations' tests: a standard pitch,
// players placed by key, and what the commentary said and wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/aiaudio.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/matchview.h"
#include "engine/audio/matchview_testing.h"
#include "engine/main/commentary.h"

class AiSituationFixture : public testing::Test {
 protected:
  void SetUp() override {
    AiAUDIO_allocDeferred();
    AiAUDIO_init();
    g_audioEventMemory = AudioEventMemory{};
    context_ = CommentaryContext{};
    AiAUDIO_setContext(&context_);
    AUDIO_scriptedPitch();
    AudioMatchView& v = AUDIO_matchView();
    v.tick = 10000;
    v.periodElapsed = 1000 * 50;
    v.minute = 16;
    AUDIO_recordedCalls().clear();
  }
  void TearDown() override {
    AiAUDIO_setContext(nullptr);
    AiAUDIO_freeDeferred();
  }
  // A player of the side in the slot (slot 0 the keeper), key side*11+slot+1.
  static AudioPlayerView& Put(int side, int slot, float x, float z) {
    AudioPlayerView& p = AUDIO_matchView().players[side][slot];
    p = AudioPlayerView{};
    p.key = side * AUDIO_VIEW_PLAYERS + slot + 1;
    p.side = side;
    p.formationSlot = slot;
    p.x = x;
    p.z = z;
    p.speed = 1.0f;
    return p;
  }
  static std::int32_t Key(int side, int slot) { return side * AUDIO_VIEW_PLAYERS + slot + 1; }
  static std::vector<std::string> Said() { return Calls("SPEECH_request "); }
  static std::vector<std::string> Points() { return Calls("PLAYER_addPerformance "); }
  static std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : AUDIO_recordedCalls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size()));
    return out;
  }
  static std::string Bit(int n) { return std::to_string(std::int32_t(std::uint32_t(1) << n)); }
  static void Clear() { AUDIO_recordedCalls().clear(); }
  // Runs the per-tick entry for n ticks.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      ++AUDIO_matchView().tick;
      AiAUDIO_runDeferred();
    }
  }
  CommentaryContext context_{};
};
