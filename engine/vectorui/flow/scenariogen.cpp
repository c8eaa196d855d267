// Scenario matches' history (goals, shots, cards, fouls, tackles, injuries,
// corners, offsides and the restart) drawn from the match's synchronised
// generator in a fixed order; the pause menu's resume and practice
// handlers; the end of saved-highlights playback; the set-up timing trace.
#include <algorithm>
#include <cstdio>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/players/ssrand.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"

namespace {

// The drawing functions fill this record and Describe() then turns it into the scenario
// description. Its lists are fixed arrays, so the writers cap what they store. As all draws come
// from one shared generator, adding, dropping or moving a single draw changes the values drawn
// after it and must happen on all peers alike.
GuiScenarioHistory g_history;

struct ScenarioSettings {
  std::int32_t mode, homeScore, awayScore, half, remaining, ball, possession;
  std::int32_t homeYellow, awayYellow, homeRed, awayRed, homeInjuries, awayInjuries;
};
// ReadSettings() fills this at the start of GuiScenarioSetup(). The score, card and injury counts
// are clamped there, so the drawing functions can rely on them to fit their local arrays.
ScenarioSettings g_set;

std::uint32_t Draw(const char* tag) { return SSRand::Next(tag, 0); }

std::int32_t ReadClamped(const char* key, std::int32_t low, std::int32_t high) {
  return std::clamp(Settings::Instance().GetIntOr(key, 0), low, high);
}

// The history holds at most 10 goals, 20 cards, 8 injuries and 15 cards per
// side (three lines of five players; more would never find a free place).
// Every peer reads the same settings, so every peer clamps alike.
void ReadSettings() {
  Settings& s = Settings::Instance();
  ScenarioSettings& c = g_set;
  c.mode = s.GetIntOr("OPTIONS/AIS_SITUATION_MODE", 0);
  c.homeScore = ReadClamped("OPTIONS/AIS_HOME_SCORE", 0, 10);
  // The home side takes its share first and the away side gets the rest: 7 home goals limit the
  // away score to 3.
  c.awayScore = ReadClamped("OPTIONS/AIS_AWAY_SCORE", 0, 10 - c.homeScore);
  c.half = s.GetIntOr("OPTIONS/AIS_STARTING_HALF", 0);
  c.remaining = s.GetIntOr("OPTIONS/AIS_TIME_REMAINING_IN_HALF", 0);
  c.ball = s.GetIntOr("OPTIONS/AIS_BALL_POSITION_SETTING", 0);
  c.possession = s.GetIntOr("OPTIONS/AIS_POSSESSION", 0);
  c.homeYellow = ReadClamped("OPTIONS/AIS_HOME_YELLOW", 0, 15);
  c.homeRed = ReadClamped("OPTIONS/AIS_HOME_RED", 0, 15 - c.homeYellow);
  // Two limits meet here, 15 cards for the side and 20 for the match. With 8 yellow and 4 red home
  // cards the away yellow limit is min(15, 8) = 8; if 5 are set, the away red limit is min(10, 3)
  // = 3.
  c.awayYellow = ReadClamped("OPTIONS/AIS_AWAY_YELLOW", 0, std::min(15, 20 - c.homeYellow - c.homeRed));
  c.awayRed = ReadClamped("OPTIONS/AIS_AWAY_RED", 0, std::min(15 - c.awayYellow, 20 - c.homeYellow - c.homeRed - c.awayYellow));
  c.homeInjuries = ReadClamped("OPTIONS/AIS_HOME_INJURIES", 0, 8);
  c.awayInjuries = ReadClamped("OPTIONS/AIS_AWAY_INJURIES", 0, 8 - c.homeInjuries);
}

// The remainder is taken unsigned, so a draw with its top bit set still lands in 0 to n - 1. n
// must be above 0.
std::uint32_t Mod(std::uint32_t draw, std::int32_t n) { return draw % std::uint32_t(n); }

// A stable sort keeps events with equal times in the order they were drawn. Without that, peers
// built with different libraries could order them differently.
template <std::size_t N>
void SortByTime(EventStruct (&list)[N], std::size_t n) {
  std::stable_sort(list, list + n, [](const EventStruct& a, const EventStruct& b) { return a.time < b.time; });
}

void DoTackles(std::int32_t h, std::int32_t w) {
  std::int32_t H = SlightRandomization(2 * h);
  std::int32_t W = SlightRandomization(2 * w);
  // The array has 80 places. When the two amounts reach that, the split is drawn anew: home gets
  // 36 to 44 and away the rest, so 40 goes with 40. The extra draw happens in this case alone.
  if (H + W >= 80) {
    const std::int32_t e = std::int32_t(Mod(Draw(SSRAND_TAG(SlightRandomization)), 9)) + 36;
    H = e;
    W = 80 - e;
  }
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < H + W; ++i) {
    EventStruct t;
    t.side = i < H ? 0 : 1;
    t.position = std::uint8_t(GetRandomScorerPosition());
    t.player = std::uint8_t(Draw(SSRAND_TAG(ScenarioDoTackles)) & 1);
    if (stored < 80) g_history.tackles[stored++] = t;
  }
  g_history.tackleCount = stored;
}

void DoFouls(std::int32_t n, const EventStruct* cards) {
  const ScenarioSettings& c = g_set;
  // Three fouls for each card. The first n copy side and position from the cards, so each card has
  // a foul behind it, and the others are drawn: 4 cards make 12 fouls, 8 of them drawn.
  const std::int32_t F = 3 * (c.homeYellow + c.homeRed + c.awayYellow + c.awayRed);
  std::int32_t fouls[2] = {0, 0};
  std::int32_t stored = 0;
  auto add = [&](std::uint8_t side, std::uint8_t position) {
    ++fouls[side];
    if (stored < 80) {
      EventStruct f;
      f.side = side;
      f.position = position;
      g_history.fouls[stored++] = f;
    }
  };
  for (std::int32_t i = 0; i < n; ++i) add(cards[i].side, cards[i].position);
  for (std::int32_t i = n; i < F; ++i) {
    const std::uint8_t side = std::uint8_t(Draw(SSRAND_TAG(ScenarioDoFouls)) & 1);
    add(side, std::uint8_t(GetRandomScorerPosition()));
  }
  // With these ball settings the side that is not in possession is given one more foul: possession
  // 0 adds it to side 1, and possession 1 to side 0.
  if (c.ball == 3 || c.ball == 4 || c.ball == 7) {
    if (c.possession == 0)
      add(1, std::uint8_t(GetRandomScorerPosition()));
    else if (c.possession == 1)
      add(0, std::uint8_t(GetRandomScorerPosition()));
  }
  g_history.foulCount = stored;
  // The number of tackles depends on the final foul counts, so this has to follow all calls of
  // add().
  DoTackles(fouls[0], fouls[1]);
}

void DoCards(std::int32_t t) {
  const ScenarioSettings& c = g_set;
  const std::int32_t n = c.homeYellow + c.homeRed + c.awayYellow + c.awayRed;
  // One flag for each side, line and player, so no player gets two cards.
  bool taken[2][3][5] = {};
  EventStruct cards[30];
  for (std::int32_t i = 0; i < n; ++i) {
    EventStruct& e = cards[i];
    e.side = i < c.homeYellow + c.homeRed ? 0 : 1;
    // Times are in seconds and start at 60, so the first possible minute is 1. With t = 600 they
    // run from 60 to 659, minutes 1 to 10.
    e.time = std::int32_t(Mod(Draw(SSRAND_TAG(ScenarioDoCards)), t)) + 60;
    // The index decides the card, in the order home yellow, home red, away yellow, away red. With
    // counts 2, 1, 1, 1 the indexes 0, 1 and 3 are yellow (1), and 2 and 4 are red (2).
    e.card = (e.side == 0 && i >= c.homeYellow) || (e.side == 1 && i >= c.homeYellow + c.homeRed + c.awayYellow) ? 2 : 1;
    std::uint32_t line, player;
    // Retries use up draws too. Peers stay in step because they run into the same taken places.
    do {
      line = Mod(Draw(SSRAND_TAG(ScenarioDoCards)), 3);
      player = Mod(Draw(SSRAND_TAG(ScenarioDoCards)), 5);
    } while (taken[e.side][line][player]);
    taken[e.side][line][player] = true;
    e.position = std::uint8_t(line);
    e.player = std::uint8_t(player);
  }
  SortByTime(cards, std::size_t(n));
  for (std::int32_t i = 0; i < n && i < 20; ++i) g_history.cards[i] = cards[i];
  g_history.cardCount = n;
  DoFouls(n, cards);
}

void SetShots(const EventStruct* goals, std::int32_t n, std::int32_t t) {
  std::int32_t stored = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    EventStruct s = goals[i];
    s.target = 1;
    if (stored < 45) g_history.shots[stored++] = s;
  }
  // The goals are already stored as shots on target, so they are taken off the amount that the
  // played time suggests. For t = 3600 and 3 goals, 3600 / 120 - 3 = 27 goes in and 25 to 29
  // further shots come out.
  const std::int32_t further = SlightRandomization(t / 120 - n);
  for (std::int32_t i = 0; i < further; ++i) {
    EventStruct s;
    s.side = std::uint8_t(Draw(SSRAND_TAG(ScenarioSetShotsForTheseGoals)) & 1);
    s.position = std::uint8_t(GetRandomScorerPosition());
    s.target = std::uint8_t(Draw(SSRAND_TAG(ScenarioSetShotsForTheseGoals)) & 1);
    // The check comes after the draws, so a full list does not change how many numbers are taken
    // from the generator.
    if (stored < 45) g_history.shots[stored++] = s;
  }
  g_history.shotCount = stored;
}

// Position, player and time are drawn in that order, which is part of the shared sequence. The
// time lies between base and base + span - 1, so span must be above 0.
EventStruct DrawGoal(const char* tag, std::uint8_t side, std::int32_t span, std::int32_t base) {
  EventStruct g;
  g.position = std::uint8_t(GetRandomScorerPosition());
  g.player = std::uint8_t(Mod(Draw(tag), 5));
  g.time = std::int32_t(Mod(Draw(tag), span)) + base;
  g.side = side;
  return g;
}

// Sorts first, so that the stored goals and the shots copied from them both run in time order.
void FinishGoals(EventStruct* goals, std::int32_t n, std::int32_t t) {
  std::stable_sort(goals, goals + n, [](const EventStruct& a, const EventStruct& b) { return a.time < b.time; });
  g_history.goalCount = std::min<std::int32_t>(n, 10);
  for (std::int32_t i = 0; i < g_history.goalCount; ++i) g_history.goals[i] = goals[i];
  SetShots(goals, n, t);
}

void DoGoalsRegularTime(std::int32_t t) {
  const std::int32_t n = g_set.homeScore + g_set.awayScore;
  EventStruct goals[20];
  for (std::int32_t i = 0; i < n; ++i)
    goals[i] = DrawGoal(SSRAND_TAG(ScenarioDoGoalsRegularTime), i < g_set.homeScore ? 0 : 1, t, 60);
  FinishGoals(goals, n, t);
}

void DoGoalsExtraTime(std::int32_t t) {
  // Late goals start at 5400, the 90th minute, and end at t + 59, as in regular time: t = 6000
  // gives u = 660 and times from 5400 to 6059.
  std::int32_t u = t - 5340;
  if (u == 0) u = 1;
  // A played time before extra time would leave no span to draw in.
  if (u < 0) u = 1;
  // Extra time needs a level score after 90 minutes. The lower score is drawn for both sides
  // before 5400 and the difference after it: 3-1 becomes one early goal each and two late home
  // goals.
  const std::int32_t m = std::min(g_set.homeScore, g_set.awayScore);
  EventStruct goals[20];
  std::int32_t n = 0;
  const char* tag = SSRAND_TAG(ScenarioDoGoalsExtraTime);
  for (std::int32_t i = 0; i < m; ++i) {
    goals[n++] = DrawGoal(tag, 0, 5340, 60);
    goals[n++] = DrawGoal(tag, 1, 5340, 60);
  }
  for (std::int32_t i = 0; i < g_set.homeScore - m; ++i) goals[n++] = DrawGoal(tag, 0, u, 5400);
  for (std::int32_t i = 0; i < g_set.awayScore - m; ++i) goals[n++] = DrawGoal(tag, 1, u, 5400);
  FinishGoals(goals, n, t);
}

void DoInjuries(std::int32_t t) {
  const std::int32_t n = g_set.homeInjuries + g_set.awayInjuries;
  EventStruct list[16];
  for (std::int32_t i = 0; i < n; ++i) {
    EventStruct& e = list[i];
    e.side = i < g_set.homeInjuries ? 0 : 1;
    const char* tag = SSRAND_TAG(ScenarioDoInjuries);
    e.time = std::int32_t(Mod(Draw(tag), t)) + 60;
    e.severity = std::uint8_t(Draw(tag) & 3);
    // Two bits give 0 to 3 and 0 is raised to 1, so severity 1 comes up about twice as often as 2
    // or 3.
    if (!e.severity) e.severity = 1;
    e.position = std::uint8_t(Mod(Draw(tag), 3));
    e.player = std::uint8_t(Mod(Draw(tag), 5));
  }
  SortByTime(list, std::size_t(n));
  for (std::int32_t i = 0; i < n && i < 8; ++i) g_history.injuries[i] = list[i];
  g_history.injuryCount = n;
}

// Hands n events to the two sides with one draw each, so the two counts add up to n.
void Count(std::int32_t n, const char* tag, std::int32_t* counts) {
  counts[0] = counts[1] = 0;
  for (std::int32_t i = 0; i < n; ++i) ++counts[Draw(tag) & 1];
}

// --- Practice and resume handlers ---

void GuiSetPracticeMode(std::int32_t type, std::int32_t a, std::int32_t b, std::int32_t c) {
  Settings& s = Settings::Instance();
  // Types 1 and 2 fold a into the mode number, which GuiGetPracticeInfo() takes apart again. The
  // player counts are stored for type 0 alone, and an unknown type changes nothing.
  switch (type) {
    case 0:
      s.SetInt("PRACTICE_MODE", 11);
      s.SetInt("PRACTICE_PLAYERS", b);
      s.SetInt("PRACTICE_PLAYERS_CPU", c);
      break;
    case 1:
      s.SetInt("PRACTICE_MODE", a + 13);
      break;
    case 2:
      s.SetInt("PRACTICE_MODE", a + 15);
      break;
    case 3:
      s.SetInt("PRACTICE_MODE", 29);
      break;
    default:
      break;
  }
}

// The kind and user of the last pause go back unchanged, since GuiPauseEvent() stores what this
// payload holds before it calls Resume().
void SendResume() {
  const std::int32_t payload[5] = {GuiLastPauseKind(), 0, 0, 0, GuiLastPauseUser()};
  EVENTBUS_send(178, payload, sizeof payload);
}

void GuiResumeGame() {
  if (GuiLastPauseUser()) EVENTBUS_send(161);
  SendResume();
}

void RestartMatch() {
  const GuiFlowServices& v = GuiGetFlowServices();
  GuiEngineLoopState() = 6;
  if (v.restartMatch) v.restartMatch();
  GuiTickAccumulator() = (v.ticksPerSecond ? v.ticksPerSecond() : 0) << 16;
}

void GuiResumePractice(std::int32_t restart) {
  Settings& s = Settings::Instance();
  const GuiFlowServices& v = GuiGetFlowServices();
  const std::int32_t first = s.GetInt("PRACTICEMODEFIRSTTIME");
  const std::int32_t mode = s.GetInt("PRACTICE_MODE");
  // With the first-time setting on, modes outside 30 to 34 restart even if the caller did not ask
  // for it. restart is then set to 1, so the end of the function takes the plain resume.
  if (first && (mode < 30 || mode > 34)) {
    if (v.stopCutScene) v.stopCutScene();
    // A value of 2 survives the restart, so the next call counts as a first time again.
    if (first != 2) s.SetInt("PRACTICEMODEFIRSTTIME", 0);
    RestartMatch();
    restart = 1;
  } else if (restart) {
    RestartMatch();
  }
  if (GuiLastPauseUser()) EVENTBUS_send(161);
  if (restart) {
    SendResume();
  } else {
    // The setting reads 3 while SendResume() runs and goes back to 0 straight afterwards, so the
    // order of these three lines matters.
    s.SetInt("PRACTICEMODEFIRSTTIME", 3);
    SendResume();
    s.SetInt("PRACTICEMODEFIRSTTIME", 0);
  }
}

// GuiRegisterMatchListeners() connects this event to GuiHighlightViewerEvent().
void GuiResumeHighlightReplay() { EVENTBUS_send(183); }

// Events beyond the list's capacity are dropped without notice.
void Put(ScenarioList& list, const ScenarioEvent& ev) {
  if (list.count < kScenarioEvents) list.events[list.count++] = ev;
}

std::int8_t Byte(std::int32_t v) { return std::int8_t(v); }

// The match's situation set-up reads the history as its scenario
// description. The description names a player by position class (0 attack,
// 1 midfield, 2 defence) and rank, and times in whole minutes. A goal's,
// shot's or foul's position value is the scorer-position bit, so those
// players come from the attack (0) or the midfield (1); a card's line and
// an injury's position value are the class itself. A red card's player is
// also taken out of play, or the man sent off would start the match.
void Describe() {
  const GuiScenarioHistory& h = g_history;
  ScenarioDescription& d = SCENARIO_description();
  // Starts from an empty description, so no events of an earlier scenario remain in the lists that
  // Put() appends to.
  d = ScenarioDescription{};
  d.present = 1;
  // A half outside 0 to 3 becomes 0, in line with GuiScenarioSetup(), where such a value leaves
  // the end at minute 45.
  d.period = g_set.half >= 0 && g_set.half <= 3 ? g_set.half : 0;
  d.minutesLeft = g_set.remaining;
  d.restartTeam = g_set.possession == 1 ? 1 : 0;
  d.restartKind = h.restartKind;
  d.restartVariant = h.restartVariant;
  d.restartSpot = h.restartSpot;
  d.tieRule = Settings::Instance().GetIntOr("OPTIONS/AIS_EXTRA_TIME_FORMAT", 0);
  for (int side = 0; side < 2; ++side) {
    d.firstStats[side][0] = h.corners[side];
    d.firstStats[side][1] = h.offsides[side];
  }
  for (int i = 0; i < h.goalCount; ++i) {
    const EventStruct& e = h.goals[i];
    Put(d.goals, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), 0, 0, e.time / 60});
  }
  for (int i = 0; i < h.shotCount; ++i) {
    const EventStruct& e = h.shots[i];
    // The sense of the flag is turned round: a shot on target is passed as 0 and one off target as
    // 1.
    Put(d.shots, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), Byte(e.target ? 0 : 1), 0, e.time / 60});
  }
  // cardCount holds the number drawn, while the array has 20 places, so the loop is limited to
  // both.
  for (int i = 0; i < std::min(h.cardCount, 20); ++i) {
    const EventStruct& e = h.cards[i];
    const bool red = e.card == 2;
    Put(d.bookings, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), Byte(red ? 1 : 0), 0, e.time / 60});
    if (red) Put(d.statuses, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), 2, 0, e.time / 60});
  }
  for (int i = 0; i < h.foulCount; ++i) {
    const EventStruct& e = h.fouls[i];
    Put(d.fouls, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), 0, 0, 0});
  }
  // An injury's value is its severity, as a match injury records it.
  for (int i = 0; i < std::min(h.injuryCount, 8); ++i) {
    const EventStruct& e = h.injuries[i];
    Put(d.injuries, ScenarioEvent{e.side, Byte(e.position), Byte(e.player), 0, Byte(e.severity), e.severity});
  }
}


}  // namespace

GuiScenarioHistory& GuiScenario() { return g_history; }

// Moves x by up to a tenth either way, and by up to 1 when x is small, at the cost of one draw.
// For x = 30, a is 3, r runs from 0 to 6 and the result from 27 to 33. For x = 0 the sum is -1 to
// 1, and dropping the sign leaves 0 or 1.
std::int32_t SlightRandomization(std::int32_t x) {
  std::int32_t a = x / 10;
  if (a == 0) a = 1;
  const std::int32_t r = std::int32_t(Mod(Draw(SSRAND_TAG(SlightRandomization)), 2 * a + 1));
  const std::int32_t v = r - a + x;
  return v < 0 ? -v : v;
}

std::int32_t GetRandomScorerPosition() { return std::int32_t(Draw(SSRAND_TAG(GetRandomScorerPosition)) & 1); }

void GuiScenarioSetup() {
  ReadSettings();
  // Returns before the first draw, so a match without a scenario does not advance the generator
  // here.
  if (g_set.mode != 1) return;
  std::int32_t end = 45;
  if (g_set.half == 1) end = 90;
  if (g_set.half == 2) end = 105;
  if (g_set.half == 3) end = 120;
  // One minute is taken off because the draws add 60 seconds again. Half 1 with 30 minutes left
  // gives (90 - 30 - 1) * 60 = 3540, so events fall between 60 and 3599, minutes 1 to 59.
  std::int32_t t = (end - g_set.remaining - 1) * 60;
  // t is the divisor in the time draws and must not be 0. Half 0 with 45 minutes left would give
  // -60; with 1 instead, the regular-time events all fall on second 60.
  if (t <= 0) t = 1;
  GuiScenarioHistory& h = g_history;
  const char* tag = SSRAND_TAG(GuiScenarioSetup);
  // Settings 1 to 4 use one draw for the spot and the others use none, so the ball setting also
  // shifts the draws that follow.
  switch (g_set.ball) {
    case 1:
    case 2:
      h.restartKind = 1;
      h.restartVariant = g_set.ball - 1;
      h.restartSpot = std::int32_t(Mod(Draw(tag), 6));
      break;
    case 3:
      h.restartKind = 5;
      h.restartVariant = 0;
      h.restartSpot = std::int32_t(Mod(Draw(tag), 5));
      break;
    case 4:
      h.restartKind = 5;
      h.restartVariant = 1;
      h.restartSpot = std::int32_t(Mod(Draw(tag), 10));
      break;
    case 5:
    case 6:
      h.restartKind = 2;
      h.restartVariant = g_set.ball - 3;
      break;
    case 7:
      h.restartKind = 4;
      break;
    case 8:
      h.restartKind = 3;
      break;
    default:
      h.restartKind = 0;
      break;
  }
  // DoCards() goes on to draw the fouls and tackles, and the goal functions the shots. The order
  // of these calls is thus the order of the draws and has to be the same on all peers.
  DoCards(t);
  if (g_set.half >= 2)
    DoGoalsExtraTime(t);
  else
    DoGoalsRegularTime(t);
  DoInjuries(t);
  // For t = 3540 the base is 8 corners and 5 offsides, which become 7 to 9 and 4 to 6 before they
  // are split between the sides.
  Count(SlightRandomization(t / 400), SSRAND_TAG(ScenarioDoCorners), h.corners);
  Count(SlightRandomization(t / 700), SSRAND_TAG(ScenarioDoOffsides), h.offsides);
  // Reads the finished history, so it has to come after all the draws.
  Describe();
}

void GuiSavedHighlightsEnded(std::int32_t, const void*) {
  // While this setting is on, GuiRegisterMatchListeners() registers this listener and
  // GuiGetMatchFacts() shows the saved values; clearing it ends both for what follows.
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
  GuiEngineLoopState() = 3;
  GuiSavedHighlightsBuffer().clear();
  // clear() on its own keeps the capacity; this asks the container to give the memory back as
  // well.
  GuiSavedHighlightsBuffer().shrink_to_fit();
}

void GuiRegisterScenarioFunctions() {
  GuiRegister("GuiSetPracticeMode", &GuiSetPracticeMode);
  GuiRegister("GuiResumePractice", &GuiResumePractice);
  GuiRegister("GuiResumeGame", &GuiResumeGame);
  GuiRegister("GuiResumeHighlightReplay", &GuiResumeHighlightReplay);
}
