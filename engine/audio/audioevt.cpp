// The audio event listeners: registration on the match event bus, the
// audio event memory and the reactions of each event in their order.
#include "engine/audio/audioevt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/chants.h"
#include "engine/audio/crowdreact.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/audio/tuning.h"
#include "engine/sim/match/eventbus.h"

AudioEventMemory g_audioEventMemory{};

const std::int16_t kAudioEventOrder[AUDIOEVT_REGISTRATIONS] = {
    79,  184, 171, 185, 188, 64,  62,  135, 66,  75,  61,  57,  59,  60,  58,  112, 80,  27,  22,  101,
    103, 117, 82,  199, 143, 4,   3,   144, 140, 116, 160, 98,  100, 25,  104, 106, 130, 187, 175, 133,
    84,  137, 88,  118, 119, 2,   177, 178, 89,  90,  142, 55,  162, 163, 111, 85,  154, 179, 16,  136,
    19,  24,  120, 110, 7,   6,   5,   134, 124, 125, 122, 129, 121, 97,  96,  81,  91,  115};

namespace {

char g_reactions[256];

void Trace(const char* name) {
  const std::size_t n = std::strlen(g_reactions);
  std::snprintf(g_reactions + n, sizeof g_reactions - n, "%s%s", n ? " " : "", name);
}

// The event a shared record is kept under.
std::int32_t Owner(std::int32_t id) {
  switch (id) {
    case 185: return 184;
    case 188: return 187;
    case 62:
    case 66: return 61;
    case 135:
    case 136:
    case 137: return 75;
    case 81: return 80;
    case 163: return 162;
    default: return id;
  }
}

AudioEventRecord* RecordOf(std::int32_t id) {
  const std::int32_t owner = Owner(id);
  for (int i = 0; i < AUDIOEVT_REGISTRATIONS; ++i)
    if (kAudioEventOrder[i] == owner) return &g_audioEventMemory.records[i];
  return nullptr;
}

float F(const AudioEventRecord& r, int i) {
  float f;
  std::memcpy(&f, &r.words[i], sizeof f);
  return f;
}
std::int32_t Side(std::int32_t w) { return w == 0 || w == 1 ? w : 2; }

bool ChantsAllowed() { return g_chantsOn == 1 && AUDIO_matchView().practiceMode <= 10; }

// Which events name a player, and the word that holds his side.
int SideWord(std::int32_t id) {
  switch (id) {
    case 19: case 112: case 116: case 142: return 1;
    case 59: return 4;
    case 80: case 81: case 89: case 85: return 4;
    case 84: return 3;
    case 91: return 0;
    case 130: return 1;
    default: return -1;
  }
}

}  // namespace

const AudioEventRecord* AUDIOEVT_record(std::int32_t id) { return RecordOf(id); }
const char* AUDIOEVT_lastReactions() { return g_reactions; }

void AUDIOEVT_clearMemory() { g_audioEventMemory = AudioEventMemory{}; }

void AUDIOEVT_listen(std::int32_t id, const void* payload) {
  AudioEventRecord* r = RecordOf(id);
  if (!r) return;
  g_reactions[0] = 0;
  const AudioMatchView& v = AUDIO_matchView();
  AudioEventMemory& m = g_audioEventMemory;
  // 1. The payload's words and the derived values.
  std::memset(r->words, 0, sizeof r->words);
  const std::int32_t size = kEventPayloadBytes[id];
  if (payload && size > 0) std::memcpy(r->words, payload, std::size_t(size < 76 ? size : 76));
  const int sideWord = SideWord(id);
  r->side = sideWord >= 0 ? Side(r->words[sideWord]) : 2;
  // 2. The time stamp.
  r->tick = v.tick;
  r->period = v.period;
  r->matchSeconds = v.seconds;
  r->clock = v.clock;
  // 3. The running state.
  switch (id) {
    case 101: m.flagA = true; break;
    case 103: m.flagA = false; break;
    case 98: m.flagB = true; break;
    case 100: m.flagB = false; break;
    case 104: m.flagC = true; break;
    case 106: m.flagC = false; break;
    case 89:
      m.flagD = true;
      m.goalWords[1] = m.goalWords[0];
      m.goalWords[0] = v.matchPhase == 4 ? 1 : 0;
      break;
    case 90: m.flagD = false; break;
    case 97: m.flagE = true; break;
    case 96: m.flagE = false; break;
    case 24: m.goalWords[0] = m.goalWords[1] = 0; break;
    case 84: m.lastShooter = (r->words[7] & 0x2000) ? r->words[8] : 0; break;
    default: break;
  }
  // 4. The reactions, in their order.
  switch (id) {
    case 3:
      Trace("CROWDREACT_onEvent3");
      CROWDREACT_onEvent3(F(*r, 0), F(*r, 2), r->words[3] != 0);
      if (r->words[3] != 0) {
        Trace("CHANT_fadeOutAway");
        CHANT_fadeOutAway();
      }
      break;
    case 4:
      Trace("EXCITE_onPeriodEnd");
      EXCITE_onPeriodEnd(r->words[3] != 0);
      Trace("CHANT_fadeOutBoth");
      CHANT_fadeOutBoth(-1);
      break;
    case 19: {
      const std::int32_t across = r->words[2], high = r->words[3];
      // The record keeps the miss distances times 16.
      r->words[2] *= 16;
      r->words[3] *= 16;
      const std::int32_t close = 16 * g_audioTuning.AI_SHOT_MISSED_CLOSE;
      const AudioEventRecord* kick = RecordOf(84);
      const float sx = F(*r, 4), sz = F(*r, 6);
      const bool inBox = (r->side == 0 || r->side == 1) && std::fabs(sx) < 1056.0f &&
                         std::fabs(v.attackedGoalZ[r->side] - sz) < 864.0f;
      Trace("CROWDREACT_onShotMissed");
      CROWDREACT_onShotMissed(r->side, across, high, r->words[7] != 0, kick && (kick->words[7] & 0x2000), inBox);
      Trace("EXCITE_onShotMissed");
      EXCITE_onShotMissed(r->side, r->words[2] < close && r->words[3] < close);
      m.lastShooter = 0;
      break;
    }
    case 24:
      Trace("CROWDREACT_onKickOff");
      CROWDREACT_onKickOff(r->words[0]);
      Trace("EXCITE_onKickOff");
      EXCITE_onKickOff(r->words[0]);
      break;
    case 27:
      Trace("CHANT_yieldToCrowd");
      CHANT_yieldToCrowd();
      break;
    case 59:
      Trace("EXCITE_onRestartWhistle");
      EXCITE_onRestartWhistle(Side(r->words[4]));
      break;
    case 60:
      Trace("CROWDREACT_onEvent60");
      CROWDREACT_onEvent60(F(*r, 0), F(*r, 2), r->words[3]);
      m.lastShooter = 0;
      break;
    case 61:
    case 62:
    case 66:
      Trace("CROWDREACT_onNetOrPost");
      CROWDREACT_onNetOrPost(F(*r, 1), F(*r, 3), id == 66, std::int32_t(F(*r, 0)));
      m.lastShooter = 0;
      break;
    case 80:
    case 81:
      Trace("CROWDREACT_onFirstTouch");
      CROWDREACT_onFirstTouch(F(*r, 0), F(*r, 2), id == 80, std::int32_t(F(*r, 3)));
      break;
    case 84:
      Trace("CROWDREACT_onKick");
      CROWDREACT_onKick(CrowdKick{F(*r, 0), F(*r, 2), r->side, r->words[8], (r->words[4] & 0x808) != 0,
                                  (r->words[4] & 0x300) != 0 || (r->words[4] & 0x2) != 0, (r->words[4] & 0x1) != 0,
                                  (r->words[4] & 0x4) != 0, r->words[5], F(*r, 6), r->words[9] != 0, r->words[10]});
      break;
    case 85:
      Trace("CROWDREACT_onSave");
      {
        // The shot came from where the last kick was made.
        const AudioEventRecord* kick = RecordOf(84);
        const float dx = F(*r, 1) - (kick ? F(*kick, 0) : F(*r, 1)), dz = F(*r, 3) - (kick ? F(*kick, 2) : F(*r, 3));
        CROWDREACT_onSave(r->side, r->words[5], r->words[7], (r->words[8] & 0x2000) != 0, r->words[6], F(*r, 1),
                          F(*r, 3), std::sqrt(dx * dx + dz * dz));
      }
      Trace("EXCITE_onKeeperEvent");
      EXCITE_onKeeperEvent(r->side);
      m.lastShooter = 0;
      break;
    case 88:
      Trace("CROWDREACT_onKickOffTaken");
      CROWDREACT_onKickOffTaken(r->words[0] == 1 ? 1 : 0);
      break;
    case 89:
      Trace("CROWDREACT_onGoalEvent89");
      CROWDREACT_onGoalEvent89(r->side, F(*r, 0), F(*r, 2));
      Trace("EXCITE_onGoalEvent89");
      EXCITE_onGoalEvent89(r->side);
      break;
    case 91:
      Trace("CROWDREACT_onPossessionChange");
      CROWDREACT_onPossessionChange(r->side, r->words[4], (r->words[3] & 0x800) != 0, (r->words[3] & 0x400) != 0,
                                    r->words[5] != 0);
      Trace("EXCITE_onPossessionChange");
      EXCITE_onPossessionChange(r->side, r->words[1] != 0, r->words[2] != 0);
      break;
    case 111:
      Trace("CROWDREACT_onRestartWhistle");
      CROWDREACT_onRestartWhistle(F(*r, 0), F(*r, 2), r->words[3] != 0);
      break;
    case 112:
      Trace("EXCITE_onThreatGainsBall");
      EXCITE_onThreatGainsBall(r->side);
      break;
    case 116:
      Trace("EXCITE_onBooking");
      EXCITE_onBooking(r->words[0] == 1 || r->words[0] == 2 ? r->words[0] : 0, r->side);
      break;
    case 130: {
      const bool forHome = r->words[2] != 0, own = r->words[3] != 0;
      // The scorer plays for the side the goal counts for, unless he put it
      // into his own net.
      const bool homeScorer = own ? !forHome : forHome;
      Trace("CROWDREACT_onGoal");
      CROWDREACT_onGoal(homeScorer, own);
      Trace("EXCITE_onGoal");
      EXCITE_onGoal(forHome);
      m.lastShooter = 0;
      break;
    }
    case 142:
      Trace("EXCITE_onBallReached");
      EXCITE_onBallReached(r->side, r->words[2]);
      break;
    case 175:
      if (r->words[0] == 1 && g_sfxOn && g_pitchSound) {
        g_pitchSound->paused = true;
        SFX_event(3, 0, 0, 0, 0);
      }
      Trace("MUSIC_startWaitingIfWanted");
      MUSIC_startWaitingIfWanted();
      break;
    case 177:
      Trace("AUDIO_pause");
      AUDIO_pause();
      break;
    case 178:
      Trace("AUDIO_resume");
      AUDIO_resume();
      break;
    case 179:
      Trace("EXCITE_onCardShown");
      EXCITE_onCardShown(r->words[0]);
      break;
    case 184:
    case 185:
      if (id == 184) {
        if (g_crowdReactions && g_crowdReactions->speechMark)
          g_crowdReactions->speechMark = false;
        else
          SFX_event(5, 0, 0, 0, 0);
      } else {
        SFX_event(6, 0, 0, 0, 0);
      }
      Trace("MUSIC_onSpeech");
      MUSIC_onSpeech(id == 184);
      if (ChantsAllowed()) {
        Trace(id == 184 ? "CHANT_duck" : "CHANT_unduck");
        if (id == 184)
          CHANT_duck(g_audioTuning.CHANTS_DUCKER_RAMPTIME);
        else
          CHANT_unduck(g_audioTuning.CHANTS_DUCKER_RAMPTIME);
      }
      break;
    case 187:
    case 188: {
      const std::int32_t end = v.endValue == 2 ? -1 : v.endValue;
      r->words[0] = end;
      Trace("CROWDREACT_onMatchEnd");
      CROWDREACT_onMatchEnd(end);
      Trace("EXCITE_onMatchEnd");
      EXCITE_onMatchEnd(end);
      break;
    }
    default: break;
  }
}

void AUDIOEVT_registerListeners() {
  for (std::int16_t id : kAudioEventOrder)
    EVENTBUS_register(id, kEventPayloadBytes[id], &AUDIOEVT_listen);
}

void AUDIOEVT_send(std::int32_t id, const AudioEventWords& words) { EVENTBUS_send(id, words.w, sizeof words.w); }
