// The audio event listeners: registration on the match event bus, the
// audio event memory and the reactions of each event in their order.
#include "engine/audio/audioevt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/aigoal.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiplay.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audiosit.h"
#include "engine/audio/chants.h"
#include "engine/audio/crowdreact.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/audio/tuning.h"
#include "engine/platform/util/rand.h"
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
    case 19: case 55: case 57: case 75: case 101: case 112: case 122: case 129: case 134: case 135:
    case 136: case 137: case 142: case 143: return 1;
    case 116: return AUDIOEVT_FOUL_SIDE;
    case 2: case 58: case 59: return 4;
    case 80: case 81: case 89: case 85: return 4;
    case 84: return 3;
    case 6: case 91: return 0;
    case 130: return 1;
    default: return -1;
  }
}

// The kick record of event 84 with its derived flags.
void FillKick(const AudioEventRecord& r, const AudioMatchView& v) {
  AudioEventMemory& m = g_audioEventMemory;
  AudioKickRecord& k = m.kick;
  k = AudioKickRecord{};
  k.kicker = r.words[8];
  k.side = r.side;
  k.flags = std::uint32_t(r.words[4]);
  k.strength = r.words[5];
  k.strength2 = r.words[11];
  k.secondWord = std::uint32_t(r.words[7]);
  k.header = (k.flags & 0x808u) != 0;
  k.pass = (k.flags & 0x2u) != 0;
  k.deadBall = (k.flags & 0x1u) != 0;
  k.shot = (k.flags & 0x4u) != 0;
  k.bit5 = (k.flags & 0x20u) != 0;
  k.bit17 = (k.flags & 0x20000u) != 0;
  k.eitherPass = (k.flags & 0x300u) != 0 || v.playState == 1;
  k.firstFlagByte = r.words[12] & 0xff;
  k.secondFlagByte = r.words[13] & 0xff;
  k.bit13 = (k.secondWord & 0x2000u) != 0;
  k.x = F(r, 0);
  k.y = F(r, 1);
  k.z = F(r, 2);
  k.ballHeight = F(r, 6);
  k.pairA = m.flagA;
  k.pairB = m.flagB;
  k.pairC = m.flagC;
  const AudioPlayerView* kicker = AUDIO_findPlayer(k.kicker);
  const bool sided = k.side == 0 || k.side == 1;
  const bool shotNotHeader = k.shot && !k.header;
  const bool freshTouch = k.kicker != m.lastToucher && !k.bit13 && !k.pairA && !k.pairB && !k.pairC;
  k.derived[0] = shotNotHeader && AUDIOSIT_shotFlagAndAttribute(kicker);
  k.derived[1] = shotNotHeader && g_excitement && g_excitement->possession.longRun;
  k.derived[2] = shotNotHeader && kicker && sided && v.shootingValue[k.side] > 0.7f;
  k.derived[3] = shotNotHeader && freshTouch && sided && v.shootingFlag[k.side];
  k.derived[4] = freshTouch;
  k.derived[5] = kicker && kicker->facesAttackedGoal;
  k.derived[6] = k.derived[5] && k.shot && AUDIOSIT_wideFacingAcross(kicker);
  m.lastShooter = k.bit13 ? k.kicker : 0;
  if (k.shot) m.shotKick = k;
}

void CrowdSoundAt(int type, float x, float z, std::int32_t value) {
  const SfxPosition p = SFX_soundPosition(x, z);
  SFX_event(type, p.azimuth, p.distance, value, 0);
}

}  // namespace

const AudioEventRecord* AUDIOEVT_record(std::int32_t id) { return RecordOf(id); }
const char* AUDIOEVT_lastReactions() { return g_reactions; }

void AUDIOEVT_clearMemory() {
  g_audioEventMemory = AudioEventMemory{};
}

void AUDIOEVT_contactStep(std::int32_t kind, std::int32_t key) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& c = g_aiSit;
  const std::int32_t scoringSide = g_aiScore.goal.scoringTeam;
  // 1.
  if (scoringSide != 2 || (v.playState != 9 && v.playState != 7 && v.playState != 6)) return;
  // 2. A shot by the possessor that the contact player (of the other side) met.
  const AudioPlayerView* p = AUDIO_findPlayer(key);
  const bool shotKind = (c.changeKind & 0x4u) != 0;
  const bool shot = (c.possessor != 0 && shotKind && (!p || p->side != AiAUDIO_sideOf(c.possessor))) ||
                    (v.contactValue == 3 && shotKind);
  // 3.
  if (kind == 2) {
    if (shot) AiAUDIO_schedule(&AiAUDIO_sayShotEnd, v.matchPhase == 4 ? 1 : 2);
    return;
  }
  // 4. A block in his own third.
  if ((kind == 1 || shot) && p && AUDIO_thirdOf(p->side, p->z) == -1) {
    if (v.contactValue == 3 && p->marked && v.contactCounter >= 2) {
      const std::int32_t words[5] = {1, 0x2000, 0, 0, 0};
      SPEECH_request(1, 5, words);
      AiAUDIO_countShotWide(key);
    } else if (shot && !v.goalPredicted && (v.play.ballStateFlags & 0x2u) == 0 && scoringSide == 2) {
      const std::int32_t words[5] = {1, 0x1000, 0, 0, 0};
      SPEECH_request(1, 5, words);
      AiAUDIO_countShotWide(key);
    }
  }
  // 5. The possession ends with the contact, and the match's contact marks
  // are cleared.
  c.previousPossessor = c.possessor;
  c.possessor = 0;
  AUDIO_record("MATCH_clearContactMarks");
  if (g_aiMatchHooks.clearContactMarks) g_aiMatchHooks.clearContactMarks();
}

AudioEventTranslator g_audioEventTranslator = nullptr;

void AUDIOEVT_setTranslator(AudioEventTranslator translate) { g_audioEventTranslator = translate; }

void AUDIOEVT_listen(std::int32_t id, const void* payload) {
  AudioEventRecord* r = RecordOf(id);
  if (!r) return;
  AudioEventWords translated;
  if (payload && g_audioEventTranslator && g_audioEventTranslator(id, payload, &translated)) payload = translated.w;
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
    case 100:
      m.flagB = false;
      g_aiSit.bookingMark = false;
      break;
    case 104: m.flagC = true; break;
    case 106:
      m.flagC = false;
      g_aiSit.bookingMark = false;
      break;
    case 89:
      m.flagD = true;
      g_aiSit.bookingMark = false;
      m.goalWords[1] = m.goalWords[0];
      // In the shoot-out the word kept is the shoot-out's kick count, so
      // the pair holds the kick of this run-up and of the one before.
      m.goalWords[0] = v.matchPhase == 4 ? v.play.shootKicks : 0;
      break;
    case 90: m.flagD = false; break;
    case 97: m.flagE = true; break;
    case 96: m.flagE = false; break;
    case 24: m.goalWords[0] = m.goalWords[1] = 0; break;
    case 84: FillKick(*r, v); break;
    case 60: r->words[6] = m.lastShooter != 0; break;
    case 80:
    case 81: m.lastToucher = r->words[5]; break;
    default: break;
  }
  // 4. The reactions, in their order.
  switch (id) {
    case 3:
      Trace("CROWDREACT_onEvent3");
      CROWDREACT_onEvent3(F(*r, 0), F(*r, 2), r->words[3] != 0);
      if (r->words[3] != 0) {
        Trace("CHANT_fadeOutAway");
        CHANT_onAwayReaction();
      }
      break;
    case 4:
      Trace("EXCITE_onPeriodEnd");
      EXCITE_onPeriodEnd(r->words[3] != 0);
      Trace("CHANT_fadeOutBoth");
      CHANT_fadeOutBoth(-1);
      Trace("AiAUDIO_onPeriodEnd");
      AiAUDIO_resetFollowUpState();
      AiAUDIO_onPeriodEnd(r->period);
      break;
    case 5: g_aiSit.event5Word = r->words[0]; break;
    case 16:
      // In the shoot-out the match sends this after every miss; only the
      // miss that decided it leads to the end sequence (a miss that leaves
      // it open has had its own line from the miss cue).
      if (v.play.pitchFlags & 0x20u) {
        if (!(v.play.shootFlags & 0x20u)) break;
        if (g_aiSit.shootoutMarker == 0) g_aiSit.shootoutMarker = 3;
        Trace("AiAUDIO_onShootOutEnd");
        AiAUDIO_onShootOutEnd();
      } else if (v.play.sideWord != 1 && v.play.sideWord != 2) {
        const AudioEventRecord* out = RecordOf(60);
        if (!out || out->tick == 0 || v.tick - out->tick >= 150) {
          Trace("AiAUDIO_onBallOverGoalLine");
          AiAUDIO_onBallOverGoalLine();
        }
      }
      break;
    case 25:
      g_aiSit.counterKind = AiAUDIO_findSupport(AUDIO_matchView().play.possessor, &g_aiSit.counterSupportKey);
      Trace("AiAUDIO_watchGoalMouth");
      AiAUDIO_watchGoalMouth();
      AiAUDIO_trackPossession();
      break;
    case 118:
      g_aiSit.advantage = r->words[1] != 0;
      Trace("AiAUDIO_onChallengeEnd");
      AiAUDIO_onChallengeEnd(r->words[0]);
      break;
    case 120:
      Trace("AiAUDIO_onChallengeStart");
      AiAUDIO_onChallengeStart(r->words[0], r->words[1], r->words[2]);
      break;
    case 144:
      if (v.playState == 9 && (g_aiSit.reaction[3] == 0 || v.tick - g_aiSit.reaction[3] > 1000) &&
          AUDIO_random() % 100u < 30u) {
        AiAUDIO_say(12, {1, 0x20});
        g_aiSit.reaction[3] = v.tick;
      }
      break;
    case 82: {
      // The player, then four bytes: his side, the first, second and third.
      const std::uint32_t b = std::uint32_t(r->words[1]);
      const bool second = (b >> 16) & 0xffu, third = (b >> 24) & 0xffu;
      AiAUDIO_onEvent82(r->words[0], std::int32_t(b & 0xffu), (b >> 8) & 0xffu, second && !third, third);
      break;
    }
    case 115:
      AiAUDIO_onEvent115(r->words[0], r->words[1] != 0);
      break;
    case 140:
      // The payload holds two words: the side and the two bytes share word 1.
      AiAUDIO_onEvent140(r->words[0], r->words[1] & 0xff, (r->words[1] & 0xff00) != 0 && (r->words[1] & 0xff0000) != 0);
      break;
    case 171:
      Trace("AiAUDIO_onPlayEvent");
      AiAUDIO_onPlayEvent(r->words[0], r->words[1]);
      break;
    case 19: {
      const std::int32_t across = r->words[2], high = r->words[3];
      // The record keeps the miss distances times 16.
      r->words[2] *= 16;
      r->words[3] *= 16;
      const std::int32_t close = 16 * g_audioTuning.AI_SHOT_MISSED_CLOSE;
      const float sx = F(*r, 4), sz = F(*r, 6);
      const bool inBox = AUDIO_inAttackedBox(r->side, sx, sz);
      Trace("CROWDREACT_onShotMissed");
      CROWDREACT_onShotMissed(r->side, across, high, r->words[7] != 0, m.kick.bit13, inBox);
      Trace("EXCITE_onShotMissed");
      EXCITE_onShotMissed(r->side, r->words[2] < close && r->words[3] < close);
      // The shooter stays the last shooter: the goal kick's restart (event
      // 60), which follows the near miss, describes his miss.
      break;
    }
    case 24:
      Trace("CROWDREACT_onKickOff");
      CROWDREACT_onKickOff(r->words[0]);
      Trace("EXCITE_onKickOff");
      EXCITE_onKickOff(r->words[0]);
      Trace("CHANT_onPeriodStart");
      CHANT_onPeriodStart(r->words[0]);
      Trace("AiAUDIO_resetForKickOff");
      AiAUDIO_resetForKickOff();
      g_aiSit.kickOffTick = v.tick;
      g_aiSit.latePressureSaid = false;
      AiAUDIO_drawMinuteMarks();
      if (v.periodElapsed == 0) AiAUDIO_schedule(&AiAUDIO_onPeriodStart, 50);
      break;
    case 27:
      Trace("CHANT_yieldToCrowd");
      CHANT_yieldToCrowd();
      break;
    case 2:
      Trace("CROWDREACT_onEvent2");
      CROWDREACT_onEvent2(r->words[3], r->side, F(*r, 0), F(*r, 2));
      break;
    case 6:
      Trace("CROWDREACT_onEvent6");
      CROWDREACT_onEvent6(r->side, r->words[1]);
      // The man who came on holds the place (and the key) of the one who
      // went off: the counters mark him as a substitute.
      if (const AudioPlayerView* p = AUDIO_findPlayer(r->words[1]))
        if (p->side == r->side && p->formationSlot >= 0 && p->formationSlot < AIAUDIO_TEAM_PLAYERS)
          g_teamCommentary[p->side & 1].players[p->formationSlot].substituted = true;
      break;
    case 22:
      Trace("SFX_event");
      CrowdSoundAt(28, F(*r, 0), F(*r, 2), 0);
      break;
    case 55:
      Trace("CROWDREACT_onOffence");
      CROWDREACT_onOffence(r->words[0], r->words[2], r->words[4]);
      break;
    case 57:
      Trace("CROWDREACT_onEvent57");
      CROWDREACT_onEvent57(r->words[0], r->words[2] != 0);
      break;
    case 58:
      Trace("CROWDREACT_onWhistle");
      CROWDREACT_onWhistle(F(*r, 0), F(*r, 2));
      g_aiContextWord = AiAUDIO_outOfPlaySide(r->words[5], Side(r->words[4]));
      Trace("AiAUDIO_deadBallCue");
      AiAUDIO_deadBallCue(r->words[5]);
      break;
    case 64:
      if (r->words[0] != 0) {
        Trace("SFX_event");
        CrowdSoundAt(17, F(*r, 1), F(*r, 3), std::int32_t(std::fabs(F(*r, 4))));
      }
      break;
    case 75:
    case 135:
    case 136:
    case 137: {
      const std::int32_t key = r->words[0];
      const bool second = id == 136 || (r->words[2] & 0x4) != 0;
      // The record keeps the kind: bit 0 event 135, bit 1 event 136 or contact bit 2.
      r->words[4] = (id == 135 ? 1 : 0) | (second ? 2 : 0);
      Trace("CROWDREACT_onCollision");
      CROWDREACT_onCollision(key, second, (r->words[2] & 0x2) != 0);
      Trace("AUDIOEVT_contactStep");
      AUDIOEVT_contactStep(id == 135 ? 2 : (second ? 1 : 0), key);
      break;
    }
    case 79:
      if (g_crowdReactions) g_crowdReactions->pauseMark = false;
      break;
    case 98:
      Trace("SFX_event");
      CrowdSoundAt(27, F(*r, 0), F(*r, 2), 0);
      break;
    case 101:
      if (g_sfxOn && g_pitchSound) {
        // The whistle sounds from where the match places its restart, not at the player.
        Trace("SFX_queueDelayed");
        const SfxPosition p = SFX_soundPosition(float(v.placementX), float(v.placementZ));
        SFX_queueDelayed(0.25f, 27, p.azimuth, p.distance);
      }
      // The restart line follows only a restart whistle (event 59), once.
      if (g_aiSit.restartCuePending) {
        Trace("AiAUDIO_restartCue");
        AiAUDIO_restartCue();
        g_aiSit.restartCuePending = false;
      }
      break;
    case 119:
      Trace("CROWDREACT_onFoul");
      CROWDREACT_onFoul(r->words[0]);
      break;
    case 122:
      Trace("CROWDREACT_onTackle");
      CROWDREACT_onTackle(r->words[0], r->side, r->words[3]);
      AiAUDIO_onTackleOutcome(r->words[2], r->words[3], r->words[4]);
      break;
    case 129:
      if (const AudioPlayerView* p = AUDIO_findPlayer(r->words[0])) {
        Trace("SFX_event");
        CrowdSoundAt(25, p->x, p->z, 0);
        if (p->side == 0 && g_crowdReactions) g_crowdReactions->event129Hold = 180;
      }
      break;
    case 134:
      if (ChantsAllowed()) {
        Trace("CHANT_fadeOutAway");
        CHANT_onAwayReaction();
      }
      // Sent before the change: the record is filled from the man going
      // off, whose role the line compares with the man coming on.
      Trace("AiAUDIO_onSubstitution");
      AiAUDIO_onSubstitution(r->words[0], r->side);
      break;
    case 143:
      Trace("CROWDREACT_onEvent143");
      CROWDREACT_onEvent143(r->words[0], r->side, (r->words[2] & 0xff) != 0);
      AiAUDIO_onEvent143(r->words[0], (r->words[2] & 0xff) != 0, r->words[3] == 1);
      break;
    case 154:
      Trace("SFX_event");
      SFX_event(51, g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT, 0, 0, 0);
      Trace("CHANT_onReplayEnd");
      CHANT_onReplayEnd();
      if (v.playState == 10 && g_aiSit.decisionKind != 1) AiAUDIO_sayRestartAfterFoulAlt();
      if (g_aiSit.restartCuePending) {
        AiAUDIO_restartCue();
        g_aiSit.restartCuePending = false;
      }
      if (g_aiSit.subPending) AiAUDIO_saySubstitution();
      break;
    case 59:
      Trace("CROWDREACT_onWhistle");
      CROWDREACT_onWhistle(F(*r, 0), F(*r, 2));
      Trace("EXCITE_onRestartWhistle");
      EXCITE_onRestartWhistle(Side(r->words[4]));
      g_aiContextWord = AiAUDIO_outOfPlaySide(r->words[5], Side(r->words[4]));
      g_aiSit.restartCuePending = true;
      break;
    case 60:
      Trace("CROWDREACT_onEvent60");
      CROWDREACT_onEvent60(F(*r, 0), F(*r, 2), r->words[3], r->words[5]);
      // The goal-line record carries no restart side: the match's is taken.
      g_aiContextWord = AiAUDIO_outOfPlaySide(r->words[5], Side(v.play.restartSide));
      Trace("AiAUDIO_onBallOverGoalLine");
      AiAUDIO_onBallOverGoalLine(r->words[6] != 0);
      m.lastShooter = 0;
      break;
    case 61:
    case 62:
    case 66:
      Trace("CROWDREACT_onNetOrPost");
      CROWDREACT_onNetOrPost(F(*r, 1), F(*r, 3), id == 66, std::int32_t(F(*r, 0)), r->words[4] != 0);
      if (id == 61 && v.play.possessor == 0) {
        Trace("AiAUDIO_onFrameHit");
        AiAUDIO_onFrameHit(r->tick, F(*r, 0), m.lastShooter != 0);
      } else if (id == 62) {
        Trace("AiAUDIO_onNetHit");
        AiAUDIO_onNetHit(r->tick, F(*r, 0), m.lastShooter != 0);
      }
      m.lastShooter = 0;
      break;
    case 80:
    case 81:
      Trace("CROWDREACT_onFirstTouch");
      CROWDREACT_onFirstTouch(F(*r, 0), F(*r, 2), id == 80, std::int32_t(F(*r, 3)));
      CROWDREACT_onTouchCrowd(r->words[5], (r->words[6] & 0x2) != 0, (r->words[6] & 0x8) != 0);
      AiAUDIO_onFirstTouch(id == 80, r->words[5], F(*r, 1), F(*r, 3), r->tick);
      break;
    case 84:
      Trace("CROWDREACT_onKick");
      CROWDREACT_onKick(CrowdKick{F(*r, 0), F(*r, 2), r->side, r->words[8], (r->words[4] & 0x808) != 0,
                                  (r->words[4] & 0x300) != 0 || (r->words[4] & 0x2) != 0, (r->words[4] & 0x1) != 0,
                                  (r->words[4] & 0x4) != 0, r->words[5], F(*r, 6), r->words[9] != 0, r->words[10],
                                  m.kick.firstFlagByte});
      {
        // The commentary's tail: the kicker's change of possession, the
        // shooter records and the shot reaction 5 ticks later.
        AiSituationMemory& c = g_aiSit;
        Trace("AiAUDIO_onPossessionChange");
        AiAUDIO_onPossessionChange(m.kick.kicker, m.kick.flags);
        if (m.kick.shot || m.kick.header) {
          c.shooter[2] = c.shooter[1], c.shooterTick[2] = c.shooterTick[1];
          c.shooter[1] = c.shooter[0], c.shooterTick[1] = c.shooterTick[0];
          c.shooter[0] = m.kick.kicker, c.shooterTick[0] = v.tick;
        }
        if (m.kick.shot) {
          c.shooterBeforeShot = c.attackKey;
          c.attackKey = m.kick.kicker;
          AiAUDIO_schedule(&AiAUDIO_onShotReaction, 5);
        }
      }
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
      Trace("AiAUDIO_onSave");
      AiAUDIO_onSave(r->words[0], r->words[5], r->words[7], (r->words[8] & 0x2000) != 0);
      m.lastShooter = 0;
      break;
    case 88:
      Trace("CROWDREACT_onKickOffTaken");
      CROWDREACT_onKickOffTaken(r->words[0] == 1 ? 1 : 0);
      Trace("CHANT_onKickoff");
      CHANT_onKickoff(r->words[0] == 1);
      Trace("AiAUDIO_onKickOff");
      AiAUDIO_onKickOff();
      g_aiSit.attackKey = 0;
      g_aiSit.goalNotedKey = 0;
      break;
    case 89:
      Trace("CROWDREACT_onGoalEvent89");
      CROWDREACT_onGoalEvent89(r->side, F(*r, 0), F(*r, 2));
      Trace("EXCITE_onGoalEvent89");
      EXCITE_onGoalEvent89(r->side);
      g_aiSit.afterGoalPending = true;
      // A shoot-out kick's run-up is remarked on at once; otherwise the
      // remark takes the follow-up slot, which runs it on the next
      // commentary tick, before the kick (whose change of possession clears
      // the slot): a cue still pending at the kick would keep the miss of
      // the penalty from being commented.
      if (v.matchPhase == 4) AiAUDIO_afterGoalCue();
      else AiAUDIO_armFollowUp(&AiAUDIO_afterGoalCue, 0);
      break;
    case 91:
      Trace("CROWDREACT_onPossessionChange");
      CROWDREACT_onPossessionChange(r->side, r->words[4], (r->words[3] & 0x800) != 0, (r->words[3] & 0x400) != 0,
                                    r->words[5] != 0);
      Trace("EXCITE_onPossessionChange");
      EXCITE_onPossessionChange(r->side, r->words[1] != 0, r->words[2] != 0);
      break;
    case 110:
      // The second half's nominal time is up: from here the added time runs.
      if (v.period == 1) {
        g_aiScore.addedTime = true;
        Trace("AiAUDIO_sayAddedTime");
        AiAUDIO_sayAddedTime(v.play.addedSeconds);
      }
      break;
    case 111:
      Trace("CROWDREACT_onRestartWhistle");
      CROWDREACT_onRestartWhistle(F(*r, 0), F(*r, 2), r->words[3] != 0);
      break;
    case 112:
      Trace("EXCITE_onThreatGainsBall");
      EXCITE_onThreatGainsBall(r->side);
      break;
    case 116: {
      const std::int32_t w = r->words[AUDIOEVT_FOUL_CARD];
      const std::int32_t card = w == 1 || w == 2 ? w : 0;
      const bool penalty = r->words[AUDIOEVT_FOUL_PENALTY] != 0, second = r->words[AUDIOEVT_FOUL_SECOND] != 0;
      Trace("CROWDREACT_onBooking");
      CROWDREACT_onBooking(card, r->side, penalty, second, r->words[AUDIOEVT_FOUL_NEAR_BOX] != 0,
                           F(*r, AUDIOEVT_FOUL_REFEREE_X), F(*r, AUDIOEVT_FOUL_REFEREE_Z));
      Trace("CHANT_onRefereeDecision");
      CHANT_onRefereeDecision(r->words[AUDIOEVT_FOUL_DECISION], r->side);
      Trace("EXCITE_onBooking");
      EXCITE_onBooking(card, r->side);
      {
        // What the referee-decision line reads once the card has been
        // shown (event 160). Challenge lines wait until then.
        // The first decision since the last free kick, goal kick or
        // penalty run-up is the one kept: the mark holds the save lines
        // back until that restart is taken.
        AiSituationMemory& c = g_aiSit;
        if (!c.bookingMark) {
          c.bookingMark = true;
          c.decisionKind = r->words[AUDIOEVT_FOUL_DECISION];
          c.penalty = penalty;
        }
        c.foulB = second ? 1 : 0;
        c.booking = card != 0;
        c.decisionBlock = true;
      }
      break;
    }
    case 160: {
      // The referee's decision, spoken with the rules' own values of the
      // foul: the card step has ended.
      AiSituationMemory& c = g_aiSit;
      const AudioPlayFacts::FoulDecision& foul = v.play.foul;
      c.foulF = foul.flag;
      c.foulE = foul.card;
      c.foulR = foul.kind;
      c.offender = foul.offender;
      c.fouled = foul.fouled;
      c.foulX = foul.x;
      c.foulZ = foul.z;
      c.penalty = foul.penalty;
      c.decisionBlock = false;
      Trace("AiAUDIO_sayRefereeDecision");
      AiAUDIO_sayRefereeDecision(c.decisionKind);
      // The possession record and the two words beside it start afresh.
      c.possessor = c.previousPossessor = 0;
      c.changeKind = 0;
      break;
    }
    case 130: {
      const bool forHome = r->words[2] != 0, own = r->words[3] != 0;
      // The scorer plays for the side the goal counts for, unless he put it
      // into his own net.
      const bool homeScorer = own ? !forHome : forHome;
      Trace("CROWDREACT_onGoal");
      CROWDREACT_onGoal(homeScorer, own);
      Trace("EXCITE_onGoal");
      EXCITE_onGoal(forHome);
      {
        // The player chants are keyed by the scorer's database id.
        const AudioPlayerView* scorer = AUDIO_findPlayer(r->words[0]);
        Trace("CHANT_onGoal");
        CHANT_onGoal(own, forHome, scorer ? scorer->dataKey : 0);
      }
      {
        // The goal record, then the goal commentary. The goal player is
        // word 0; the conceding player the keeper of the side he scored against.
        const std::int32_t key = r->words[0];
        const int scorerSide = homeScorer ? 0 : 1;
        std::int32_t conceding = 0;
        for (const AudioPlayerView& p : v.players[scorerSide ^ 1])
          if (p.key != 0 && p.formationSlot == 0) conceding = p.key;
        const bool repeat = key != 0 && key == g_aiSit.goalNotedKey;
        g_aiSit.goalNotedKey = key;
        Trace("AiAUDIO_recordGoal");
        if (!repeat) AiAUDIO_recordGoal(conceding, key, AiAUDIO_captureGoal(own, conceding));
        Trace("AiAUDIO_onGoal");
        AiAUDIO_onGoal(homeScorer, own, key, repeat);
      }
      m.lastShooter = 0;
      break;
    }
    case 142:
      Trace("CROWDREACT_onBallReached");
      CROWDREACT_onBallReached(r->words[0], r->side, r->words[2]);
      Trace("EXCITE_onBallReached");
      EXCITE_onBallReached(r->side, r->words[2]);
      AiAUDIO_onBallReached(r->words[0], r->words[2], r->words[3] != 0);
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
      Trace("CROWDREACT_onPresentationCue");
      CROWDREACT_onPresentationCue(r->words[0], r->words[1]);
      Trace("EXCITE_onCardShown");
      EXCITE_onCardShown(r->words[0]);
      Trace("CHANT_onPresentationCue");
      CHANT_onPresentationCue(r->words[0], r->words[1]);
      Trace("AiAUDIO_onPresentationCue");
      if (r->words[0] == 1 || r->words[0] == 2) AiAUDIO_sayRestartAfterFoul();
      else AiAUDIO_onPresentationCue(r->words[0]);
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
