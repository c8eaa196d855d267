// The commentary core: deferred calls, the follow-up slot, the candidate
// pool and the team counters.
#include "engine/audio/aiaudio.h"

#include <cstring>
#include <string>

#include "engine/audio/aiplay.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/choreo.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchview.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"

// Times and picks the commentator's lines and keeps the match numbers they draw on. AiAUDIO_update
// drives it once per tick: the follow-up slot first, then the deferred calls, both measured
// against the match view's tick. Callers add candidate lines by category, and a post sends the
// least used one of a category to SPEECH_request. The deferred store lives on the heap, so
// AiAUDIO_allocDeferred must come before a call can be scheduled; the slot, the pool and the team
// counters are plain globals that AiAUDIO_init resets.
TeamCommentaryCounters g_teamCommentary[2] = {};

namespace {

// Each entry is either on the free stack or linked in the list from head. freeStack[0] holds null
// as a floor, so top is both the number of free entries and the index of the next one to hand out;
// hence the one extra element.
struct AiDeferredStore {
  AiAudioDeferred entries[AIAUDIO_DEFERRED];
  AiAudioDeferred* freeStack[AIAUDIO_DEFERRED + 1];
  int top;
  AiAudioDeferred* head;
};
AiDeferredStore* g_aiDeferred = nullptr;

struct AiFollowUp {
  AiAudioTask callback;
  std::int32_t interval, lastAttempt;
};
AiFollowUp g_aiFollowUp{};

// usageKey indexes AiCandidatePool::usage, so candidates with the same key share one play count,
// whatever their event or category.
struct AiCandidate {
  std::uint16_t usageKey;
  std::int32_t event;
  std::uint16_t count;
  std::int32_t words[AIAUDIO_CANDIDATE_WORDS];
};
// The usage counts outlive the candidates: clearing a category drops its lines but keeps the
// counts, which is what lets one post avoid the choice of the last.
struct AiCandidatePool {
  AiCandidate candidates[AIAUDIO_CATEGORIES][AIAUDIO_CATEGORY_SIZE];
  int count[AIAUDIO_CATEGORIES];
  std::uint16_t usage[AIAUDIO_USAGE_KEYS];
  std::uint16_t lastKey;
  std::int32_t lastTick;
};
AiCandidatePool g_aiPool{};

// Waits are counted in match ticks, so they stand still whenever the view's tick does.
std::int32_t AiNow() { return AUDIO_matchView().tick; }

AiAudioPlayerCounters* AiPlayerCounters(std::int32_t key) {
  const AudioPlayerView* p = AUDIO_findPlayer(key);
  if (!p || p->side < 0 || p->side > 1 || p->formationSlot < 0 || p->formationSlot >= AIAUDIO_TEAM_PLAYERS)
    return nullptr;
  return &g_teamCommentary[p->side].players[p->formationSlot];
}

}  // namespace

// ---- deferred calls -----------------------------------------------------------

void AiAUDIO_allocDeferred() {
  AUDIO_record("AiAUDIO_allocDeferred");
  if (!g_aiDeferred) g_aiDeferred = new AiDeferredStore{};
  AiAUDIO_resetDeferred();
}
void AiAUDIO_freeDeferred() {
  AUDIO_record("AiAUDIO_freeDeferred");
  delete g_aiDeferred;
  g_aiDeferred = nullptr;
}

// Pending calls are dropped without being run, and entry pointers handed out earlier no longer
// stand for their calls.
void AiAUDIO_resetDeferred() {
  if (!g_aiDeferred) return;
  AiDeferredStore& d = *g_aiDeferred;
  std::memset(d.entries, 0, sizeof d.entries);
  d.freeStack[0] = nullptr;
  for (int i = 0; i < AIAUDIO_DEFERRED; ++i) d.freeStack[i + 1] = &d.entries[i];
  d.top = AIAUDIO_DEFERRED;
  d.head = nullptr;
}

// Moves an entry from the free stack to the head of the list, so the newest call is visited first.
// The request is recorded before the checks, so a refused one shows in the record too.
AiAudioDeferred* AiAUDIO_schedule(AiAudioTask task, std::int32_t ticks) {
  AUDIO_record(std::string(task == &AiAUDIO_sayShotEnd ? "AiAUDIO_schedule sayShotEnd " : "AiAUDIO_schedule ") +
               std::to_string(ticks));
  if (!task || !g_aiDeferred) return nullptr;
  AiDeferredStore& d = *g_aiDeferred;
  AiAudioDeferred* e = d.freeStack[d.top];
  // With ten calls pending top is 0 and the null floor was read, so top never drops below 0.
  if (!e) return nullptr;
  --d.top;
  e->prev = nullptr;
  e->next = d.head;
  if (d.head) d.head->prev = e;
  d.head = e;
  e->callback = task;
  e->interval = ticks;
  e->start = AiNow();
  return e;
}

// Unlinking comes before the entry is zeroed, because the neighbours are joined through its own
// prev and next.
void AiAUDIO_releaseDeferred(AiAudioDeferred* e) {
  if (!g_aiDeferred || !e) return;
  AiDeferredStore& d = *g_aiDeferred;
  if (e->prev) e->prev->next = e->next;
  else if (d.head == e) d.head = e->next;
  if (e->next) e->next->prev = e->prev;
  *e = AiAudioDeferred{};
  // AIAUDIO_DEFERRED is the last index of the stack; the test keeps the push inside the array.
  if (d.top < AIAUDIO_DEFERRED) d.freeStack[++d.top] = e;
}

// A call scheduled at tick 100 for 300 ticks is first tried at tick 400; if it returns false, its
// start moves to 400 and the next try is at 700. A call that a callback schedules goes in at the
// head, behind the walk, and waits for the next run.
void AiAUDIO_runDeferred() {
  if (!g_aiDeferred) return;
  const std::int32_t now = AiNow();
  for (AiAudioDeferred* e = g_aiDeferred->head; e;) {
    // Read before the callback, since releasing the entry clears its next.
    AiAudioDeferred* next = e->next;
    if (now - e->start >= e->interval) {
      if (e->callback && e->callback()) AiAUDIO_releaseDeferred(e);
      else e->start = now;
    }
    e = next;
  }
}

int AiAUDIO_pendingDeferred() {
  int n = 0;
  for (AiAudioDeferred* e = g_aiDeferred ? g_aiDeferred->head : nullptr; e; e = e->next) ++n;
  return n;
}

// ---- the follow-up slot ---------------------------------------------------------

void AiAUDIO_armFollowUp(AiAudioTask task, std::int32_t interval) {
  // There is a single slot: arming it replaces a callback still waiting, and the first attempt
  // comes a full interval from now.
  g_aiFollowUp.callback = task;
  g_aiFollowUp.interval = interval;
  g_aiFollowUp.lastAttempt = AiNow();
}

// The three say steps run on every call, whether or not the slot is armed or due.
void AiAUDIO_runFollowUp() {
  AiAUDIO_sayScoreAfterGoal();
  AiAUDIO_sayPeriodEnding();
  AiAUDIO_sayScoreReminder();
  const std::int32_t now = AiNow();
  if (!g_aiFollowUp.callback || now - g_aiFollowUp.lastAttempt < g_aiFollowUp.interval) return;
  // A true return clears the whole slot, so anything the callback armed in the meantime goes with
  // it.
  if (g_aiFollowUp.callback()) g_aiFollowUp = AiFollowUp{};
  else g_aiFollowUp.lastAttempt = now;
}

// A cue waiting in the slot (the run-up's) is no longer pending.
void AiAUDIO_resetFollowUpState() {
  g_aiFollowUp = AiFollowUp{};
  g_aiSit.afterGoalPending = false;
}

// ---- the candidate pool -------------------------------------------------------------

bool AiAUDIO_addCandidate(int category, std::uint16_t usageKey, std::int32_t event, int count,
                          const std::int32_t* words) {
  // Categories count from 1 here but from 0 in AiAUDIO_postCandidate: a line added to category 3
  // is posted with 2.
  if (category < 1 || category > AIAUDIO_CATEGORIES || usageKey >= AIAUDIO_USAGE_KEYS || count < 0 ||
      count > AIAUDIO_CANDIDATE_WORDS)
    return false;
  int& n = g_aiPool.count[category - 1];
  if (n >= AIAUDIO_CATEGORY_SIZE) return false;
  AiCandidate& c = g_aiPool.candidates[category - 1][n++];
  c = AiCandidate{usageKey, event, std::uint16_t(count), {}};
  // Null words are accepted with a count above 0: the count is kept and the words stay 0.
  for (int i = 0; i < count && words; ++i) c.words[i] = words[i];
  return true;
}

// Leaves the category's candidates in place; clearing them is up to the caller.
bool AiAUDIO_postCandidate(int category) {
  if (category < 0 || category >= AIAUDIO_CATEGORIES || g_aiPool.count[category] == 0) return false;
  const AiCandidate* list = g_aiPool.candidates[category];
  int ties[AIAUDIO_CATEGORY_SIZE] = {0};
  int tieCount = 1;
  std::uint16_t minimum = g_aiPool.usage[list[0].usageKey];
  // Collects the indices that share the lowest count. Usages 2, 1, 1 start with minimum 2; index 1
  // lowers it to 1 and restarts the ties, index 2 joins them, and the draw is between 1 and 2.
  for (int i = 1; i < g_aiPool.count[category]; ++i) {
    const std::uint16_t used = g_aiPool.usage[list[i].usageKey];
    if (used < minimum) {
      minimum = used;
      ties[0] = i;
      tieCount = 1;
    } else if (used == minimum) {
      ties[tieCount++] = i;
    }
  }
  const AiCandidate& chosen = list[ties[AUDIO_random() % std::uint32_t(tieCount)]];
  g_aiPool.lastKey = chosen.usageKey;
  ++g_aiPool.usage[chosen.usageKey];
  g_aiPool.lastTick = AiNow();
  SPEECH_request(chosen.event, chosen.count, chosen.words);
  return true;
}

// Each filled category posts one line of its own. The post stands left of the || so that it still
// runs once an earlier category has posted. The lines not chosen are dropped too and must be added
// again to be considered later.
bool AiAUDIO_postCandidates() {
  bool posted = false;
  for (int c = 0; c < AIAUDIO_CATEGORIES; ++c)
    if (g_aiPool.count[c] > 0) posted = AiAUDIO_postCandidate(c) || posted;
  AiAUDIO_clearCandidates();
  return posted;
}

void AiAUDIO_clearCategory(int category) {
  if (category < 1 || category > AIAUDIO_CATEGORIES) return;
  std::memset(g_aiPool.candidates[category - 1], 0, sizeof g_aiPool.candidates[0]);
  g_aiPool.count[category - 1] = 0;
}
void AiAUDIO_clearCandidates() {
  for (int c = 1; c <= AIAUDIO_CATEGORIES; ++c) AiAUDIO_clearCategory(c);
}
void AiAUDIO_resetCandidates() {
  // No candidate can carry this key, as AiAUDIO_addCandidate refuses keys from 160 up.
  g_aiPool.lastKey = AIAUDIO_USAGE_KEYS;
  g_aiPool.lastTick = 0;
  std::memset(g_aiPool.usage, 0, sizeof g_aiPool.usage);
  AiAUDIO_clearCandidates();
}
std::uint16_t AiAUDIO_usageCount(std::uint16_t key) { return key < AIAUDIO_USAGE_KEYS ? g_aiPool.usage[key] : 0; }
std::uint16_t AiAUDIO_lastUsageKey() { return g_aiPool.lastKey; }
int AiAUDIO_categoryCount(int category) {
  return category >= 1 && category <= AIAUDIO_CATEGORIES ? g_aiPool.count[category - 1] : 0;
}
std::int32_t AiAUDIO_lastPostTick() { return g_aiPool.lastTick; }

// ---- counters -----------------------------------------------------------------------

void AiAUDIO_countGoal(std::int32_t key, bool ownGoal) {
  if (ownGoal) return;
  if (AiAudioPlayerCounters* p = AiPlayerCounters(key)) AiAUDIO_bump(p->goals);
}
void AiAUDIO_countShotWide(std::int32_t key) {
  AUDIO_record("AiAUDIO_countShotWide " + std::to_string(key));
  // A shot expected to go in is left to AiAUDIO_countGoal; the totals add goals and shots, so
  // counting it in both would make it two.
  if (AUDIO_matchView().goalPredicted) return;
  if (AiAudioPlayerCounters* p = AiPlayerCounters(key)) AiAUDIO_bump(p->shotsWide);
}
void AiAUDIO_countShotOnTarget(std::int32_t key) {
  if (AUDIO_matchView().goalPredicted) return;
  if (AiAudioPlayerCounters* p = AiPlayerCounters(key)) AiAUDIO_bump(p->shotsOnTarget);
}
std::int32_t AiAUDIO_playerShotTotal(std::int32_t key) {
  const AiAudioPlayerCounters* p = AiPlayerCounters(key);
  return p ? p->goals + p->shotsWide + p->shotsOnTarget : 0;
}
std::int32_t AiAUDIO_teamShotTotal(int team) {
  if (team < 0 || team > 1) return 0;
  std::int32_t n = 0;
  for (const AiAudioPlayerCounters& p : g_teamCommentary[team].players) n += p.goals + p.shotsWide + p.shotsOnTarget;
  return n;
}

// The match statistics the view carries at the first kick-off: the
// players' goals and the players on the pitch; the substitutions made from
// the situation mode's settings.
void AiAUDIO_fillTeamCounters(int team) {
  if (team < 0 || team > 1) return;
  const AudioMatchView& v = AUDIO_matchView();
  TeamCommentaryCounters& t = g_teamCommentary[team];
  // Cleared first, so players the view does not list, the pending substitutions and the per-player
  // flags start from zero.
  t = TeamCommentaryCounters{};
  Settings& s = Settings::Instance();
  // The setting holds what is left of three substitutions: 1 left means 2 made. Outside this mode
  // subsMade stays 0.
  if (s.GetInt("OPTIONS/AIS_SITUATION_MODE") == 1)
    t.subsMade = 3 - s.GetInt(team == 0 ? "OPTIONS/AIS_HOME_SUBSLEFT" : "OPTIONS/AIS_AWAY_SUBSLEFT");
  t.playersOnPitch = v.play.onPitch[team];
  t.keeperCount = v.play.numSaves[team];
  t.yellowCards = AiCounter(v.cardCount[team][0]);
  t.sendingsOff = t.straightReds = AiCounter(v.cardCount[team][1]);
  t.fouls = AiCounter(v.play.numFouls[team]);
  t.penaltyGoals = AiCounter(v.play.penaltyGoals[team]);
  for (const AudioPlayerView& p : v.players[team])
    if (p.key != 0 && p.formationSlot >= 0 && p.formationSlot < AIAUDIO_TEAM_PLAYERS) {
      AiAudioPlayerCounters& c = t.players[p.formationSlot];
      c.goals = AiCounter(p.goals);
      // Five attempts with two on goal give 3 wide; a negative difference is held at 0.
      c.shotsWide = AiCounter(p.shotAttempts - p.shotsOnGoal);
      c.shotsOnTarget = AiCounter(p.shotsOnGoal);
    }
}

// ---- life cycle ---------------------------------------------------------------------

void AiAUDIO_resetMemory() {
  std::memset(g_teamCommentary, 0, sizeof g_teamCommentary);
  AiAUDIO_resetFollowUpState();
  AiAUDIO_resetScoreMemory();
  AiAUDIO_resetSituations();
  g_aiContextWord = 0;
}

// Also zeroes the usage counts, which a kick-off leaves alone.
void AiAUDIO_init() {
  CHOREO_resetMatch();
  AiAUDIO_resetDeferred();
  AiAUDIO_resetMemory();
  AiAUDIO_resetCandidates();
}

// A paused audio system skips the AUDIOSTATE tick but not the commentary steps. As the follow-up
// runs before the deferred calls, a call it schedules for 0 ticks is still tried in the same
// update.
void AiAUDIO_update() {
  if (!g_audioSystem || !g_audioSystem->paused) AUDIOSTATE_tick();
  AiAUDIO_watchGoalMouth();
  AiAUDIO_runFollowUp();
  AiAUDIO_runDeferred();
  AiAUDIO_trackPossession();
}

void AiAUDIO_resetForKickOff() {
  AiAUDIO_resetDeferred();
  AiAUDIO_resetFollowUpState();
  // The closing-line flags, the late-pressure stamp, the run-of-play slots
  // and stamps, the substitution record and the card state; the goal since
  // the last kick-off.
  AiSituationMemory& m = g_aiSit;
  m.closing[0] = m.closing[1] = false;
  m.missStamps[5] = 0;
  m.latePressureSeconds = 0;
  for (std::int32_t& slot : m.slot) slot = 0;
  m.saveStreak = 0;
  m.keeperRemark = false;
  m.subPending = false;
  m.subKey = 0;
  // Teams are 0 and 1, so 2 stands for neither, as it does for scoringTeam below.
  m.subSide = 2;
  m.decisionPending = m.advantagePending = false;
  m.challenger = m.challenged = 0;
  m.decisionKind = 4;
  m.spellKey = m.spellPrevious = 0;
  m.possessor = m.previousPossessor = 0;
  m.goalRepeat = false;
  g_aiScore.goal.scoringTeam = 2;
  // Refilling at a later kick-off would overwrite what the count functions have added since and
  // clear the players' flags.
  if (AUDIO_matchView().tick == 0) {
    AiAUDIO_fillTeamCounters(0);
    AiAUDIO_fillTeamCounters(1);
  }
}
