// The match scenes: scripted match events on the event bus and a scripted
// match view, through the match audio into a WAV file.
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/chants.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/match/eventbus.h"
#include "tools/soundscene/soundscene.h"

namespace {

using MatchWords = AudioEventWords;
// The default argument serves events sent without any words, such as the commentary cues.
void Event(std::int32_t id, const MatchWords& m = MatchWords{}) { AUDIOEVT_send(id, m); }

AudioMatchView& View() { return AUDIO_matchView(); }

// The view outlives a single render, so it is cleared as a whole before the fields the scenes need
// are set. Otherwise the score, tick and carrier of an earlier scene would carry over. The play
// state set here is not 9, so ExcerptFrame moves no ball until the cue at 1000 ms.
void ResetView() {
  AudioMatchView& v = View();
  v = AudioMatchView{};
  v.halfLength = 2520.0f;
  v.halfWidth = 1632.0f;
  v.playState = 12;
  v.moodLevel[0] = v.moodLevel[1] = 3;
  v.crowdIntensityLevel = 1;
}

// ---- the excerpt ---------------------------------------------------------------------

// Windows without the passing game: the two the checks measure the crowd
// loop in, and the scripted shots.
bool QuietAt(int ms) {
  // Each window includes its start and excludes its end. The shots at 24000, 70000 and 85000 ms
  // fall inside, so no passing kick sounds over them.
  return (ms >= 12000 && ms < 18000) || (ms >= 22500 && ms < 26000) || (ms >= 34000 && ms < 40000) ||
         (ms >= 69000 && ms < 71000) || (ms >= 84000 && ms < 86000);
}

// Scene time for ExcerptFrame, which is not handed the time. It must start at 0 and grow by the
// same 20 ms step as RenderScene's loop to stay level with the cues.
int g_frameMs = 0;

// Runs once per 20 ms step, after that step's cues, so a play state set by a cue already counts in
// the same step.
void ExcerptFrame() {
  AudioMatchView& v = View();
  ++v.tick;
  // Fifty ticks make a second, and the clock starts at 20 minutes: tick 3000 gives 1260 seconds,
  // which is minute 21.
  v.seconds = 20 * 60 + v.tick / 50;
  v.clock = v.seconds;
  v.minute = v.seconds / 60;
  // The home side carries the ball toward the away goal until the goal;
  // later the sides share it in midfield.
  const int ms = g_frameMs;
  // Advanced before the early return below, so the scene time goes on while play is stopped.
  g_frameMs += 20;
  if (v.playState != 9) return;
  AudioCarrierView& c = v.carrier;
  c.present = true;
  c.key = 7;
  c.attackedGoalZ = c.side == 0 ? 2520.0f : -2520.0f;
  if (ms < 25000) {
    c.side = 0;
    // A straight run from -600 at the start to 2300 at 25 seconds; halfway, at 12500 ms, the ball
    // is at 850.
    c.z = -600.0f + 2900.0f * float(ms) / 25000.0f;
    c.x = 200.0f;
  } else {
    // The sides change every six seconds: at 42000 ms the quotient is 7, so side 1 has the ball,
    // and at 48000 ms it is 8, so side 0.
    c.side = (ms / 6000) % 2;
    c.z = c.side == 0 ? 300.0f : -300.0f;
    c.x = -300.0f;
  }
  c.nearestOpponentDistance = 300.0f;
  v.ballX = c.x;
  v.ballZ = c.z;
  // A kick every 1.5 seconds. The time moves in steps of 20 and 1500 is a multiple of 20, so no
  // beat is stepped over; a different step would have to keep that.
  if (ms % 1500 == 0 && !QuietAt(ms) && ms > 2000 && ms < 110000) {
    // Two beats of three are passes: 3000 ms gives 2 and is a plain kick, while 4500 gives 0 and
    // 6000 gives 1, both passes. A pass also sends the second event, at a point ahead of the
    // carrier.
    const bool pass = (ms / 1500) % 3 != 2;
    Event(84, MatchWords{}.F(0, c.x).F(2, c.z).I(3, c.side).I(4, pass ? 0x2 : 0).I(5, pass ? 35 : 60));
    if (pass) Event(81, MatchWords{}.F(0, c.x + 150.0f).F(2, c.z + 300.0f).F(3, 20.0f).I(4, c.side));
  }
}

// Must stay sorted by time. RenderScene walks the table with one index, so a cue placed too late
// would hold back those after it.
const SceneCue kExcerpt[] = {
    {0, "kick-off of the first half: crowd loops and applause", [] {
       SFX_setListener(0.0f, -3200.0f);
       AUDIO_setVolume(2, 100);
       Event(24, MatchWords{}.I(0, 0));
     }},
    {1000, "the kick-off whistle; the home crowd's kick-off chant", [] {
       View().playState = 9;
       Event(111, MatchWords{}.I(3, 1));
       CHANT_playCategory(1, 0, true);
     }},
    {2000, "the kick-off is taken", [] { Event(88, MatchWords{}.I(0, 1)); }},
    {8000, "the away crowd answers", [] { CHANT_playGeneral(1, true); }},
    {24000, "a home shot", [] {
       Event(84, MatchWords{}.F(0, 150.0f).F(2, 2300.0f).I(3, 0).I(4, 0x4).I(5, 75).I(7, 0x2000).I(8, 7));
     }},
    {24600, "the net; home goal, 1-0: the roar and the crowd's rise", [] {
       Event(66, MatchWords{}.F(0, 40.0f).F(1, 0.0f).F(3, 2520.0f));
       // The score is raised before the goal event goes out, so whatever handles the event finds
       // 1-0 in the view.
       View().score[0] = 1;
       Event(130, MatchWords{}.I(0, 7).I(1, 0).I(2, 1));
     }},
    {32000, "the whistle after the goal", [] {
       // Leaving state 9 also halts ExcerptFrame's ball and its kicks, until the kick-off cue at
       // 40000 ms sets it again.
       View().playState = 8;
       Event(89, MatchWords{}.F(0, 0.0f).F(2, 0.0f).I(3, 7).I(4, 0));
     }},
    {40000, "kick-off after the goal", [] {
       View().playState = 9;
       Event(88, MatchWords{}.I(0, 0));
       Event(111, MatchWords{}.I(3, 1));
     }},
    {41000, "the kick-off after the goal is taken", [] { Event(88, MatchWords{}.I(0, 1)); }},
    {48000, "commentary speaks: the chants duck", [] { Event(184); }},
    {53000, "commentary ends", [] { Event(185); }},
    {60000, "a home general chant", [] { CHANT_playGeneral(0, true); }},
    {70000, "an away shot misses close", [] {
       Event(84, MatchWords{}.F(0, -100.0f).F(2, -2200.0f).I(3, 1).I(4, 0x4).I(5, 75).I(7, 0x2000).I(8, 9));
       Event(19, MatchWords{}.I(0, 9).I(1, 1).I(2, 2).I(3, 3));
     }},
    {85000, "the home goalkeeper catches a shot", [] {
       Event(84, MatchWords{}.F(0, -100.0f).F(2, -2000.0f).I(3, 1).I(4, 0x4).I(5, 75));
       Event(85, MatchWords{}.I(0, 1).F(1, 0.0f).F(3, -2450.0f).I(4, 0).I(5, 2).I(6, 40));
     }},
    {110000, "half time: the period ends", [] {
       View().playState = 14;
       Event(4);
       Event(3, MatchWords{}.F(0, 0.0f).F(2, 0.0f));
     }},
};

// ---- the measured scenes -----------------------------------------------------------------

void NoEffectsNoMusic() {
  // These functions run as a scene's prepare step: after RenderScene has switched all sound groups
  // on and before the audio is created. They need no undoing, since RenderScene sets up the
  // settings afresh each time.
  Settings::Instance().SetInt("SFX", 0);
  Settings::Instance().SetInt("MUSIC", 0);
}
void NoEffectsNoChants() {
  Settings::Instance().SetInt("SFX", 0);
  Settings::Instance().SetInt("CHANTS", 0);
}
void NoEffects() { Settings::Instance().SetInt("SFX", 0); }
void NoChants() { Settings::Instance().SetInt("CHANTS", 0); }

// The frame step of the scenes without a ball: the tick advances and the rest of the view stays as
// ResetView left it.
void Ticks() { ++View().tick; }

const SceneCue kUnity[] = {
    {0, "a home chant at full level", [] {
       AUDIO_setVolume(2, 100);
       CHANT_playCategory(0, 0, true);
     }},
};
const SceneCue kDucking[] = {
    {0, "menu music wanted", [] { MUSIC_requestMenuMusic(true); }},
    {8000, "commentary starts", [] { Event(184); }},
    {12000, "commentary ends", [] { Event(185); }},
};
// The cues are lambdas without captures, so the choice between the two away scenes reaches the cue
// through this global. RenderMatchScene sets it before rendering.
bool g_balanced = false;
const SceneCue kAway[] = {
    {0, "an away chant", [] {
       AUDIO_setVolume(2, 100);
       // Set in the cue and not beforehand, so that it comes after the match setup in RenderScene
       // and before the chant starts.
       g_matchAudioSetup.balancedCrowd = g_balanced ? 1 : 0;
       CHANT_playCategory(0, 1, true);
     }},
};

// Takes the array by reference so that the cue count follows from its type. The options keep a
// pointer to the cues, so the table must outlive the render; the tables here are static.
template <std::size_t N>
SceneOptions Options(const SceneCue (&cues)[N], int ms, void (*prepare)(), void (*frame)()) {
  SceneOptions o;
  o.cues = cues;
  o.cueCount = int(N);
  o.ms = ms;
  o.prepare = prepare;
  o.frame = frame;
  o.beginPlay = true;
  return o;
}

}  // namespace

int MatchSceneMs(MatchScene scene) {
  switch (scene) {
    case MatchScene::Excerpt:
    case MatchScene::ExcerptWithoutChants: return 120000;
    case MatchScene::MusicDucking: return 15000;
    default: return 6000;
  }
}

bool RenderMatchScene(const std::string& root, const std::string& audioFolder, const std::string& wav,
                      MatchScene scene, std::string* error) {
  // Cleared before and after the render, so that no event passes from one scene into another or
  // stays behind for the caller.
  EVENTBUS_clear();
  ResetView();
  g_frameMs = 0;
  SceneOptions o;
  switch (scene) {
    case MatchScene::Excerpt: o = Options(kExcerpt, MatchSceneMs(scene), nullptr, &ExcerptFrame); break;
    case MatchScene::ExcerptWithoutChants:
      o = Options(kExcerpt, MatchSceneMs(scene), &NoChants, &ExcerptFrame);
      break;
    case MatchScene::ChantAtUnity: o = Options(kUnity, MatchSceneMs(scene), &NoEffectsNoMusic, &Ticks); break;
    case MatchScene::MusicDucking: o = Options(kDucking, MatchSceneMs(scene), &NoEffectsNoChants, &Ticks); break;
    case MatchScene::AwayChantBalanced:
    case MatchScene::AwayChantUnbalanced:
      g_balanced = scene == MatchScene::AwayChantBalanced;
      o = Options(kAway, MatchSceneMs(scene), &NoEffects, &Ticks);
      break;
  }
  const bool ok = RenderScene(root, audioFolder, wav, o, error);
  EVENTBUS_clear();
  return ok;
}

const SceneCue* MatchExcerptCues(int* count) {
  *count = int(sizeof kExcerpt / sizeof kExcerpt[0]);
  // The table has static storage, so the pointer stays valid after the call. The count is written
  // without a check and must not be null.
  return kExcerpt;
}
