// Period-end, pre-match, substitution and added-time commentary.
#include "engine/audio/aiperiod.h"

#include <cstdlib>

#include "engine/audio/aiaudio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/main/commentary.h"
#include "engine/platform/settings/settings.h"

// The goal-story records the summaries read: R1 the early opener, R2 the
// late lead goal, R3 the short-handed lead, R4 the extra-player lead, R5 the
// struck lead goal, R6 the own-goal lead (the goal record's sides).
namespace {

// The two sides as seen from the commentary's focus: f indexes the focus side, o the other, and gf
// and go are their goals in the current score. f and o are always 0 and 1 in some order, so they
// can index per-side arrays directly.
struct AiPeriodSides {
  int f, o;
  std::int32_t gf, go;
};
AiPeriodSides AiPeriodFocus() {
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t focus = AiAUDIO_focusSide();
  // A focus of 2 falls back to side 0 here. The indexes stay in range, but f then stands for no
  // favoured side, so whether f won or lost has to be asked of AiPeriodFocusWon and
  // AiPeriodFocusLost, not read off gf and go.
  const int f = focus == 1 ? 1 : 0;
  return {f, f ^ 1, v.score[f], v.score[f ^ 1]};
}
// f won: with a focus side of 2 (a cup first leg) nobody counts as won.
bool AiPeriodFocusWon() {
  const std::int32_t focus = AiAUDIO_focusSide();
  return focus != 2 && AiAUDIO_descWinner() == focus;
}
// With a focus of 2 a decided match counts as lost, whichever side won it; winner 2 means level in
// both cases. Won, lost and level therefore stay mutually exclusive, and callers can test won,
// then lost, and treat the rest as level.
bool AiPeriodFocusLost() {
  const std::int32_t focus = AiAUDIO_focusSide(), w = AiAUDIO_descWinner();
  return focus == 2 ? w != 2 : (w != 2 && w != focus);
}
std::int32_t AiPeriodPossession(int s) {
  // The three counters stay separate in the view because AiAUDIO_descMatchSummary also compares
  // their shares; here their sum is a side's whole possession. The mask keeps the index at 0 or 1.
  const std::int32_t* p = AUDIO_matchView().play.possessionTime[s & 1];
  return p[0] + p[1] + p[2];
}
std::uint32_t AiPeriodCupStage() { return AiAUDIO_descCupStage(AiAUDIO_context(), AiAUDIO_focusSide()); }
bool AiPeriodCupSecondLeg() { return AiAUDIO_context().matchType == 2 && AiAUDIO_context().matchLeg == 2; }

// Puts the three story words behind the given first word. A single story slot at most is non-zero,
// and all three may be zero. An event other than 78 posts nothing.
void AiPeriodStoryLine(std::int32_t event, std::int32_t first) {
  std::uint32_t st[3];
  AiAUDIO_descMatchStory(st);
  if (event == 78) AiAUDIO_say(78, {first, std::int32_t(st[0]), std::int32_t(st[1]), std::int32_t(st[2])});
}

// The result line: event 71 with (x, 0).
void AiPeriodResultLine() { AiAUDIO_say(71, {AiPeriodFocusWon() ? 0x100000 : 0x400, 0}); }

void AiPeriodMarginLine() {
  AiAUDIO_say(71, {std::int32_t(AiAUDIO_descResultMargin()), std::int32_t(AiAUDIO_descScorePair())});
}

// The cup result line (event 69); true when it spoke.
bool AiPeriodCupResultLine() {
  const std::int32_t t = AiAUDIO_context().cupType;
  const bool own = g_aiScore.goal.ownGoal;
  const std::int32_t margin = std::int32_t(AiAUDIO_descResultMargin());
  // Type 2 is turned away before anything is posted or flagged, so the caller can fall back to its
  // event 71 line. Types 6 and 7 set resultSaid on either outcome, which makes the callers shorten
  // or skip what follows. An own goal changes the word in the y or z slot.
  if (t == 2) return false;
  std::int32_t x, y, z;
  if (AiPeriodFocusWon()) {
    switch (t) {
      case 1: x = 0x40, y = 0, z = own ? 2 : 1; break;
      case 5: x = 0x20, y = 0, z = own ? 2 : 1; break;
      case 6: x = 0x10, y = own ? 0x800 : 0x400, z = 0, g_aiSit.resultSaid = true; break;
      case 7: x = 4, y = own ? 0x800 : 0x400, z = 0, g_aiSit.resultSaid = true; break;
      default: x = 8, y = 0, z = own ? 2 : 1; break;
    }
  } else {
    switch (t) {
      case 1: x = 0x40, y = own ? 0x80000 : 0x40000, z = 0; break;
      case 6: x = 0x10, y = own ? 4 : 2, z = 0, g_aiSit.resultSaid = true; break;
      case 7: x = 4, y = own ? 4 : 2, z = 0, g_aiSit.resultSaid = true; break;
      default: x = 8, y = own ? 0x80000 : 0x40000, z = 0; break;
    }
  }
  AiAUDIO_say(69, {x, y, z, 0, margin});
  return true;
}

// The table facts of the focus side for the result that stands: A and B
// its worst and best final position, WD its worst after a defeat, BW its
// best after a win (1 first place); n teams, t a third of them; G games
// played and N in the season.
struct AiPeriodTable {
  std::int32_t A, B, WD, BW, n, t, G, N;
  bool won, lost, level;
};
AiPeriodTable AiPeriodTableFacts() {
  const CommentaryContext& c = AiAUDIO_context();
  const AudioMatchView& v = AUDIO_matchView();
  const AiPeriodSides s = AiPeriodFocus();
  const AudioTableReach& r = v.play.reach[s.f];
  AiPeriodTable t{};
  t.won = AiPeriodFocusWon();
  t.lost = AiPeriodFocusLost();
  t.level = !t.won && !t.lost;
  // The reach values count from 0, so adding 1 turns them into places. A is the worst place still
  // possible after the result that stands: worstWin 0 after a win gives A = 1, first place
  // whatever follows. After a win B equals BW, and after a defeat A equals WD; the position tests
  // rely on this.
  t.A = (t.won ? r.worstWin : t.lost ? r.worstLoss : r.worstDraw) + 1;
  t.B = (t.won ? r.bestWin : t.lost ? r.bestLoss : r.bestDraw) + 1;
  t.WD = r.worstLoss + 1;
  t.BW = r.bestWin + 1;
  t.n = c.leagueTeams;
  // Integer division sets the bands: 20 teams give t = 6, so the top band is places 1 to 6, the
  // middle 7 to 12 and the bottom 13 to 20. The remainder always falls to the bottom band.
  t.t = c.leagueTeams / 3;
  // G is taken from the focus side's own fixture count. It is 0 in the first game and N - 1 in the
  // last, which is how the callers recognise both.
  t.G = s.f == 1 ? c.currentAwayGame : c.currentHomeGame;
  t.N = c.gamesToPlay;
  return t;
}
// Turns the match plan into a bit: plan 0 becomes 8 and plan 2 becomes 4 after full time, with 2
// and 1 otherwise; other plans give 0. AiPeriodSecondLeagueTableLine tests for the 8 and the 4, so
// those values are shared between the two.
std::int32_t AiPeriodPlanWord(bool afterFullTime) {
  const AiPeriodSides s = AiPeriodFocus();
  const std::int32_t p = AUDIO_matchView().play.matchPlan[s.f];
  if (!afterFullTime) return p == 0 ? 2 : p == 2 ? 1 : 0;
  return p == 0 ? 8 : p == 2 ? 4 : 0;
}
std::int32_t AiPeriodStreak() {
  const AiPeriodSides s = AiPeriodFocus();
  return std::int32_t(AiAUDIO_descStreak(AiAUDIO_context(), s.f, true, AiAUDIO_descWinner()));
}
// Posts event 79 for both table lines. They differ in the first word, games left or position;
// standing is 1 for a win, 2 for a defeat and 4 for a level result. The rest is gathered here so
// that both lines carry the same facts in the same order.
void AiPeriodTableEvent(std::int32_t first, std::int32_t standing) {
  std::uint32_t st[3];
  AiAUDIO_descMatchStory(st);
  const AiPeriodSides s = AiPeriodFocus();
  AiAUDIO_say(79, {first, standing, std::int32_t(AiAUDIO_descSeasonProgress(AiAUDIO_context(), s.f)),
                   std::int32_t(AiAUDIO_descLeagueRecord(AiAUDIO_context(), s.f)), AiPeriodStreak(), AiPeriodPlanWord(true), std::int32_t(st[0]), std::int32_t(st[1]),
                   std::int32_t(st[2])});
}

bool AiPeriodLeagueSettled() {
  const AiPeriodTable t = AiPeriodTableFacts();
  const AudioTableReach& r = AUDIO_matchView().play.reach[AiPeriodFocus().f];
  // True when this result itself makes first place certain: a defeat would have left the side
  // lower at worst (WD not 1), but the win or draw does not. With worstWin 0 and worstLoss 2 a win
  // settles it; with worstLoss 0 it was settled already and this is false. A level result does not
  // count in match phase 4.
  return t.WD != 1 && ((t.won && r.worstWin + 1 == 1) || (AUDIO_matchView().matchPhase != 4 && t.level && r.worstDraw + 1 == 1));
}

// The league table line (event 79 with the games left); true when it spoke.
bool AiPeriodLeagueTableLine() {
  const AiPeriodTable t = AiPeriodTableFacts();
  // k is the number of games left after this one. In a 38-game season s3 is 12: k of 1, 2 or 3
  // gives 0x100000, 0x200000 or 0x400000, 4 to 12 gives 0x800000, 13 to 23 says nothing, and from
  // 24 on the word depends on the result. After the last game k is 0 and the line stays silent.
  const std::int32_t k = t.N - t.G - 1, s3 = t.N / 3;
  std::int32_t left;
  if (k <= 0) return false;
  if (k <= 3) left = 0x100000 << (k - 1);
  else if (k <= s3) left = 0x800000;
  else if (k < 2 * s3) return false;
  else left = t.won ? 0x4000000 : t.level ? 0x2000000 : 0x1000000;
  AiPeriodTableEvent(left, t.won ? 1 : t.level ? 4 : 2);
  return true;
}

// The second league table line (event 79 with the position word).
bool AiPeriodSecondLeagueTableLine() {
  const AiPeriodTable T = AiPeriodTableFacts();
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const std::int32_t A = T.A, B = T.B, WD = T.WD, BW = T.BW, n = T.n, t = T.t;
  std::int32_t pos = 0;
  // A league settled by this result takes its own word and skips the position tests. In the last
  // game nothing is posted here, and the false result leaves AiPeriodVerdict to close the subject.
  if (AiPeriodLeagueSettled()) {
    if (T.G < T.N - 1) AiPeriodTableEvent(0x8000000, T.won ? 1 : T.level ? 4 : 2);
    return T.G < T.N - 1;
  }
  if (T.G == T.N - 1) {
    // In the last game the position word comes from the final bands alone, and it is never 0, so
    // the line always speaks then.
    pos = A == 1 ? 0x2000 : A <= t ? 0x8000 : B > 2 * t ? 0x4000 : 0x2000;
  } else if (n > 5) {
    // Won and level results of this kind were caught as settled above, so what can still reach
    // this test is a level result in match phase 4.
    if (WD > 1 && A == 1) return false;
    // The first test that holds wins, so narrow bands must come before wide ones. The tests on WD
    // and A mostly mean that a defeat could have dropped the side below a bar which it now cannot
    // miss: with t = 6, WD = 5 and A = 2 give 4. The later tests on BW and B mean a bar that a win
    // could still have reached and that is now out of reach.
    if (WD >= 3 && A <= 2) pos = 4;
    else if (WD > 3 && A < 4) pos = 8;
    else if (WD > t && A <= t) pos = 0x20;
    else if (B > t && A <= 2 * t && (WD > 2 * t || BW <= t)) pos = 0x400;
    else if (WD > 2 * t && A <= 2 * t) pos = 0x10;
    else if (BW < n && B == n) pos = 2;
    else if (BW <= 2 * t && B > 2 * t) pos = 0x100;
    else if (BW <= t && B > t) pos = 0x200;
    else if (BW < 4 && B > 3) pos = 0x80;
    else if (BW < 3 && B > 2) pos = 0x40;
    // z is the first relegation place: 20 teams with 3 going down give 18. The word 0x800 means
    // the side is now sure to finish there though a win could have avoided it; 0x1000 means it is
    // now clear though a defeat could have sunk it. Neither bit occurs in the position words
    // above, so adding them works like setting flags.
    const std::int32_t r = f.relegationPlaces, z = n - r + 1;
    if (r != 0 && !f.relegationOff) {
      if (BW < z && z <= B) pos += 0x800;
      if (A < z && z <= WD) pos += 0x1000;
    }
  }
  const std::int32_t streak = AiPeriodStreak();
  const std::uint32_t progress = AiAUDIO_descSeasonProgress(AiAUDIO_context(), AiPeriodFocus().f);
  const std::int32_t plan = AiPeriodPlanWord(true);
  const bool record = AiAUDIO_descLeagueRecord(AiAUDIO_context(), AiPeriodFocus().f) != 0 && (progress & 0x800u);
  // Without a position word the line needs another reason to speak: a streak word of 4 or 8
  // together with its progress bit, a league record with progress bit 0x800, a defeat under plan
  // word 8, or a win under plan word 4. Leagues of five teams or fewer depend on this before the
  // last game, since they skip the position tests.
  if (pos == 0 && !((streak == 4 || streak == 8) && (progress & 4u)) && !record && !(T.lost && plan == 8) &&
      !(T.won && plan == 4))
    return false;
  AiPeriodTableEvent(pos, T.won ? 1 : T.level ? 4 : 2);
  return true;
}

// The tie line (event 78); true when it spoke.
bool AiPeriodTieLine() {
  const CommentaryContext& c = AiAUDIO_context();
  const AiPeriodSides s = AiPeriodFocus();
  const AiPeriodTable T = AiPeriodTableFacts();
  const std::int32_t tieWinner = AiAUDIO_tieWinner();
  std::int32_t x = 0;
  if (c.cupType == 1 || c.cupType == 2) {
    // Cup types 1 and 2 are judged by the table here, so nothing is said until the side's last
    // game in it.
    if (T.G != T.N - 1) return false;
    // The value 255 means there is no qualifying place to compare with. With q = 2, A = 2 gives 4
    // because even the worst case is through, B = 3 gives 2 because even the best case is out, and
    // anything between gives 1.
    const std::int32_t q = AUDIO_matchView().play.qualifyingPosition;
    if (q == 255) {
      if (g_aiSit.resultSaid) return false;
      x = 1;
    } else {
      x = T.A <= q ? 4 : T.B > q ? 2 : 1;
    }
  } else {
    const bool second = c.matchLeg == 2;
    // The earlier leg's goals follow the sides of the present match, so index 0 pairs with the
    // home aggregate. They count only in a second leg; otherwise F and O are just this match's
    // goals.
    const std::int32_t Af = s.f == 0 ? c.aggregateHomeScore : c.aggregateAwayScore;
    const std::int32_t Ao = s.f == 0 ? c.aggregateAwayScore : c.aggregateHomeScore;
    const std::int32_t F = s.gf + (second ? Af : 0), O = s.go + (second ? Ao : 0);
    // L is the side that led before this leg, or 2 when the tie was level or this is no second
    // leg. It separates a tie that was turned round from one that went with the earlier lead.
    const int L = second && Af != Ao ? (Af > Ao ? s.f : s.o) : 2;
    // Example for the focus side going out: it brought a 2-1 lead and now loses 0-2, so F = 2, O =
    // 3 and L is f, and the one-goal gap gives 0x80. A wider gap on that path leaves x at 0 and
    // nothing is said. Level totals with a winner take their own word, and the mirrored branch
    // below uses a separate set for the side going through.
    if (tieWinner == s.o) {
      if (c.cupType == 5) x = 0x40;
      else if (c.cupType == 4) x = 0x20;
      else if (second && F == O) x = 0x400;
      else if (L == s.f || s.go <= s.gf + 3) x = std::abs(F - O) <= 1 ? 0x80 : 0;
      else x = 0x200;
    } else if (tieWinner == s.f) {
      if (c.cupType == 5) x = 0x8000;
      else if (c.cupType == 4) x = 0x10000;
      else if (second && F == O) x = 0x4000;
      else if (L == s.o || s.gf <= s.go + 3) x = std::abs(F - O) <= 1 ? 0x800 : 0;
      else x = 0x2000;
    }
    if (x == 0) return false;
  }
  AiPeriodStoryLine(78, x);
  return true;
}

// The full-time verdict; true when it spoke.
bool AiPeriodVerdict() {
  const CommentaryContext& c = AiAUDIO_context();
  if (c.matchType == 2) {
    // A decided type 6 tie counts as the last word: the flag is set and false is returned, so
    // AiPeriodFullTime adds no closing line. An undecided one, like type 7, goes on to the general
    // event 77 verdict below.
    if (c.cupType == 6 && AiAUDIO_tieWinner() != 2) {
      g_aiSit.resultSaid = true;
      return false;
    }
    if (c.cupType != 6 && c.cupType != 7 && AiPeriodTieLine()) return true;
  } else if (c.matchType == 1) {
    // This call may itself post event 79, so its answer is kept and tested after the settled
    // check. The short circuit further down then prevents the games-left line from being posted on
    // top of it.
    const bool second = AiPeriodSecondLeagueTableLine();
    if (AiPeriodLeagueSettled()) {
      g_aiSit.resultSaid = true;
      AiAUDIO_postCandidates();
      return false;
    }
    if (second || AiPeriodLeagueTableLine()) return true;
  }
  std::uint32_t st[3];
  AiAUDIO_descMatchStory(st);
  // The story can be empty when its rules end on a word of 0; the fixed words 1, 0, 0 then stand
  // in, so the verdict still speaks.
  if (st[0] == 0 && st[1] == 0 && st[2] == 0) AiAUDIO_say(77, {1, 0, 0});
  else AiAUDIO_say(77, {std::int32_t(st[0]), std::int32_t(st[1]), std::int32_t(st[2])});
  return true;
}

// The word of the season's last game by the first test that holds: level
// second place both ways, a top third finish, last place, the bottom
// third, the middle third.
std::int32_t AiPeriodLastGameWord(const AiPeriodTable& T, std::int32_t a, std::int32_t b, std::int32_t c,
                                  std::int32_t d, std::int32_t e) {
  // With t = 6 and 20 teams, A = B = 2 gives a, A = 5 gives b, B = 20 gives c, B = 14 gives d, and
  // places between 7 and 12 give e. A range that straddles two bands, such as B = 5 with A = 8,
  // gives 0, which the callers take as no word.
  if (T.A == 2 && T.B == 2) return a;
  if (T.A <= T.t) return b;
  if (T.B == T.n) return c;
  if (T.B > 2 * T.t) return d;
  if (T.B > T.t && T.A <= 2 * T.t) return e;
  return 0;
}

// The league totals summary (event 72 or 73); true when it spoke.
bool AiPeriodLeagueTotals() {
  const AiPeriodTable T = AiPeriodTableFacts();
  const std::int32_t A = T.A, B = T.B, n = T.n, t = T.t;
  const bool last = T.G == T.N - 1, none = T.G == 0;
  std::int32_t word = 0;
  auto lastGame = [&](std::int32_t a, std::int32_t b, std::int32_t cc, std::int32_t d, std::int32_t e) {
    return AiPeriodLastGameWord(T, a, b, cc, d, e);
  };
  if (T.won) {
    if (A == 1) {
      // If a defeat would have kept first place too, the win decided nothing new and resultSaid is
      // left alone. Otherwise this win clinched it and the flag records that the big news is out.
      const bool alsoFirst = T.WD == 1;
      word = alsoFirst ? 0x8000 : 0x4000;
      if (!alsoFirst) g_aiSit.resultSaid = true;
    } else if (last) {
      const std::int32_t w73 = lastGame(0x800000, 0x1000000, 0x100000, 0x200000, 0x400000);
      // The last-game words of a win belong to event 73, which replaces event 72 altogether; the
      // streak and the score are not posted with it.
      if (w73 != 0) return AiAUDIO_say(73, {w73}), true;
    } else if (none) {
      word = 0x10000;
    } else if ((AiPeriodFocus().f == 1 ? AiAUDIO_context().awayRank : AiAUDIO_context().homeRank) == 1) {
      word = 0x40000;
    }
  } else if (T.lost) {
    if (A == 1) word = 8;
    else if (last) word = lastGame(0x100, 0x200, 0x20, 0x40, 0x80);
    else if (none) word = 0x10;
  } else {
    if (A == 1) word = 0x100;
    else if (last) word = lastGame(0x2000, 0x4000, 0x400, 0x800, 0x1000);
    else if (none) word = 0x200;
  }
  const std::int32_t streak = AiPeriodStreak();
  if (word == 0 && streak == 0) return false;
  // None of the words that reach this point contains 0x100000, so the addition simply marks that
  // the streak slot is filled. The same value as an event 73 word has already returned above.
  if (streak != 0) word += 0x100000;
  const AiPeriodSides s = AiPeriodFocus();
  AiAUDIO_say(72, {word, streak, s.f == 0 ? 1 : 2, std::int32_t(AiAUDIO_descResultMargin()),
                   std::int32_t(AiAUDIO_descScorePair())});
  return true;
}

// The cup tie summary (event 69); true when it spoke.
bool AiPeriodCupTieSummary() {
  const CommentaryContext& c = AiAUDIO_context();
  const AiPeriodSides s = AiPeriodFocus();
  const AiPeriodTable T = AiPeriodTableFacts();
  const std::int32_t tw = AiAUDIO_tieWinner(), t = c.cupType, margin = std::int32_t(AiAUDIO_descResultMargin());
  const int who = tw == s.f ? 0 : tw == s.o ? 1 : 2;  // f through, o through, undecided
  std::int32_t w1 = 8, w2 = 0, w3 = 0, w4 = 0;
  if (t == 2) {
    const std::int32_t q = AUDIO_matchView().play.qualifyingPosition;
    if (q == 255) return false;
    w1 = 2;
    // The pairs separate what this result changed from what was certain anyway. With q = 2, a win
    // with A = 2 and WD = 3 gives 0x20000000, while WD = 2 gives 0x200000 because a defeat would
    // have been enough. The line for going out asks the same of BW. An open table is worth a word
    // only in the last two games.
    if (T.A <= q) w4 = T.won ? (T.WD <= q ? 0x200000 : 0x20000000) : T.lost ? (T.WD <= q ? 0x80 : 0x8000) : (T.WD <= q ? 0x10000 : 0x100000);
    else if (T.B > q) w4 = T.won ? (T.BW > q ? 0x10000000 : 0x400000) : T.lost ? (T.BW > q ? 0x4000 : 0x100) : (T.BW > q ? 0x80000 : 0x20000);
    else if (T.G >= T.N - 2) w4 = T.won ? 0x800000 : T.lost ? 0x200 : 0x40000;
    else return false;
  } else if (T.won) {
    // Indexed by who, so the order has to stay focus side through, other side through, undecided.
    // The kD tables work the same way.
    static constexpr std::int32_t kC[3] = {0x400, 0x40, 0x20};
    if (t == 1) w1 = 0x40, w3 = kC[who];
    else if (t == 5) w1 = who == 2 ? 0x10 : 0x20, w3 = kC[who];
    else if (t == 6 || t == 7) {
      w1 = t == 6 ? 0x10 : 4;
      // The comma keeps the flag inside the if: resultSaid is set with the word when the tie is
      // decided, and not in the undecided branch.
      if (who == 0) w2 = 0x200, g_aiSit.resultSaid = true;
      else if (who == 1) w3 = 0x40, g_aiSit.resultSaid = true;
      else w3 = 0x20;
    } else {
      w3 = kC[who];
    }
  } else {
    const bool lost = T.lost;
    // Defeats and level results have separate words, so the table is built from lost at run time.
    // The top bit does not fit a signed 32-bit literal and a braced initialiser refuses the
    // narrowing, hence the cast; the word arrives as a negative number with the same bits.
    const std::int32_t kD[3] = {lost ? 0x10000000 : std::int32_t(0x80000000u), lost ? 0x1000000 : 0x40000000,
                                lost ? 0x800000 : 0x20000000};
    if (t == 1) w1 = 0x40, w2 = kD[who];
    else if (t == 5) {
      if (who == 0) w1 = 0x20, w2 = kD[0];
      else w2 = kD[who];
    } else if (t == 6 || t == 7) {
      w1 = t == 6 ? 0x10 : 4;
      if (who == 0) w2 = 0x200, g_aiSit.resultSaid = true;
      else if (who == 1) w2 = 1, g_aiSit.resultSaid = true;
      else w2 = lost ? 0x800000 : 0x20000000;
    } else {
      w2 = kD[who];
    }
  }
  AiAUDIO_say(69, {w1, w2, w3, w4, margin});
  return true;
}

// The league result line of a forfeit (event 72 or 73); true when it spoke.
bool AiPeriodLeagueResultLine() {
  // The forfeit counterpart of AiPeriodLeagueTotals. It leaves the streak slot at 0 and knows two
  // outcomes, so whatever is not a win takes the defeat words. When it finds no word,
  // AiAUDIO_onPeriodEnd falls back to the plain result line.
  const AiPeriodTable T = AiPeriodTableFacts();
  const AiPeriodSides s = AiPeriodFocus();
  const std::int32_t side = s.f == 0 ? 1 : 2, margin = std::int32_t(AiAUDIO_descResultMargin()),
                     pair = std::int32_t(AiAUDIO_descScorePair());
  const bool last = T.G == T.N - 1;
  // Certain first: the words for a side that is also first after a defeat
  // and for one that is not (the result is then said).
  if (T.A == 1) {
    const bool alsoFirst = T.WD == 1;
    AiAUDIO_say(72, {T.won ? (alsoFirst ? 0x2000 : 0x1000) : (alsoFirst ? 2 : 1), 0, side, margin, pair});
    if (!alsoFirst) g_aiSit.resultSaid = true;
    return true;
  }
  const std::int32_t w = !last ? 0 : T.won ? AiPeriodLastGameWord(T, 0x40000, 0x80000, 0x8000, 0x10000, 0x20000)
                                           : AiPeriodLastGameWord(T, 8, 16, 1, 2, 4);
  if (w == 0) return false;
  AiAUDIO_say(73, {w});
  return true;
}

// The cup forfeit summary (event 69); true when it spoke.
bool AiPeriodCupForfeitSummary() {
  // Follows the shape of AiPeriodCupTieSummary with the forfeit words, and a result that is not a
  // win shares one set. For type 2 an open table always returns false here, however few games are
  // left.
  const CommentaryContext& c = AiAUDIO_context();
  const AiPeriodSides s = AiPeriodFocus();
  const AiPeriodTable T = AiPeriodTableFacts();
  const std::int32_t tw = AiAUDIO_tieWinner(), t = c.cupType, margin = std::int32_t(AiAUDIO_descResultMargin());
  const int who = tw == s.f ? 0 : tw == s.o ? 1 : 2;
  std::int32_t w1 = 8, w2 = 0, w3 = 0, w4 = 0;
  if (t == 2) {
    const std::int32_t q = AUDIO_matchView().play.qualifyingPosition;
    if (q == 255) return false;
    w1 = 2;
    if (T.A <= q) w4 = T.won ? (T.WD <= q ? 0x1000000 : 0x8000000) : (T.WD <= q ? 0x400 : 0x2000);
    else if (T.B > q) w4 = T.won ? (T.BW > q ? 0x4000000 : 0x400000) : (T.BW > q ? 0x1000 : 0x800);
    else return false;
  } else if (T.won) {
    static constexpr std::int32_t kC[3] = {0x10, 8, 4};
    if (t == 1) w1 = 0x40, w3 = kC[who];
    else if (t == 5) w1 = 0x20, w3 = kC[who];
    else if (t == 6 || t == 7) {
      w1 = t == 6 ? 0x10 : 4;
      if (who == 0) w2 = 0x100000, g_aiSit.resultSaid = true;
      else if (who == 1) w3 = 8, g_aiSit.resultSaid = true;
      else w3 = 4;
    } else {
      w3 = kC[who];
    }
  } else {
    static constexpr std::int32_t kD[3] = {0x400000, 0x200000, 0x100000};
    if (t == 1) w1 = 0x40, w2 = kD[who];
    else if (t == 5) {
      if (who == 0) w1 = 0x20, w2 = kD[0];
      else w2 = kD[who];
    } else if (t == 6 || t == 7) {
      w1 = t == 6 ? 0x10 : 4;
      if (who == 0) w2 = 0x200, g_aiSit.resultSaid = true;
      else if (who == 1) w2 = 8, g_aiSit.resultSaid = true;
      else w2 = 0x100000;
    } else {
      w2 = kD[who];
    }
  }
  AiAUDIO_say(69, {w1, w2, w3, w4, margin});
  return true;
}

void AiPeriodFullTime() {
  g_aiSit.summarySaid = true;
  // Taken before the summary runs, because the summary may set resultSaid itself. The closing line
  // is thus held back by a result announced earlier, not by one announced a moment ago in this
  // call. The verdict is evaluated either way, since it stands first in the test.
  const bool wasSaid = g_aiSit.resultSaid;
  bool spoke = false;
  const AudioPlayFacts& f = AUDIO_matchView().play;
  // The longer summaries are tried only when both sides have a user controller. In other matches,
  // and whenever a summary declines, the margin line gives the result.
  if (f.userControllers[0] && f.userControllers[1]) {
    if (AiAUDIO_context().matchType == 2) spoke = AiPeriodCupTieSummary();
    else if (AiAUDIO_context().matchType == 1) spoke = AiPeriodLeagueTotals();
  }
  if (!spoke) AiPeriodMarginLine();
  if (AiPeriodVerdict() && !wasSaid) AiAUDIO_closingLine();
}

void AiPeriodExtraTimeDecision() {
  const std::int32_t cs = std::int32_t(AiPeriodCupStage());
  Settings& s = Settings::Instance();
  if (s.GetInt("OPTIONS/AIS_SITUATION_MODE") == 1) {
    // Formats 0 to 2 give the word 8 and format 3 gives 4; a missing setting reads as 0. A value
    // outside 0 to 3 drops to the plain event 71 line.
    const std::int32_t n = s.GetIntOr("OPTIONS/AIS_EXTRA_TIME_FORMAT", 0);
    if (n < 0 || n > 3) AiAUDIO_say(71, {1, 0});
    else AiAUDIO_say(3, {1, n == 3 ? 4 : 8, 0, cs, 0});
    return;
  }
  if (AiAUDIO_context().gameMode == 0) AiAUDIO_say(71, {1, 0});
  else if (AiAUDIO_context().matchType == 2 && AiAUDIO_tieWinner() != 2) AiAUDIO_say(3, {8, 0, 0x1000000, cs, 0});
  else AiAUDIO_say(3, {1, 8, 0, cs, 0});
}

bool AiPeriodShootoutEndLine() {
  const bool won = AiPeriodFocusWon();
  // Outside a second leg the word goes into the story slot of the outcome, the third for a win and
  // the first otherwise. The list type is spelled out because bare braces cannot be operands of
  // the conditional operator.
  if (!AiPeriodCupSecondLeg()) AiAUDIO_say(77, won ? std::initializer_list<std::int32_t>{0, 0, 32}
                                                  : std::initializer_list<std::int32_t>{64, 0, 0});
  else AiPeriodStoryLine(78, won ? 0x40000 : 16);
  return true;
}

void AiPeriodShootoutResultLine() {
  const std::int32_t k = g_aiSit.shootoutEndKind;
  const std::int32_t lead = AUDIO_matchView().play.leadRestartKind;
  // This splits end kind 3 in two: a win of kind 3 gives 0x2000000 when the lead goal came from
  // restart kind 1 or 2, and 0x800000 otherwise. Kind 1 and the remaining kinds ignore it.
  const bool setPiece = lead == 1 || lead == 2;
  std::int32_t x;
  if (AiPeriodFocusWon()) x = k == 1 ? 0x400000 : k == 3 ? (setPiece ? 0x2000000 : 0x800000) : 0x1000000;
  else x = k == 1 ? 0x800 : k == 3 ? (setPiece ? 0x4000 : 0x1000) : 0x2000;
  AiAUDIO_say(71, {x, 0});
}

}  // namespace

// ---- descriptors ---------------------------------------------------------------------

std::uint32_t AiAUDIO_descResultMargin() {
  const AudioMatchView& v = AUDIO_matchView();
  const AiPeriodSides s = AiPeriodFocus();
  const std::int32_t m = std::abs(s.gf - s.go);
  const std::int32_t hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const std::int32_t lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  std::uint32_t w;
  // Three grades for a win: 4-1 is clear (more than 3 goals and over twice the other's) and gives
  // 0x200000; 3-2 is narrow and gives 0x20000; 4-2 falls between with 0x10000. Above 7 goals a gap
  // of two still counts as narrow, so 8-6 is graded like 3-2. Defeats mirror this with 64, 128 and
  // 32.
  if (AiPeriodFocusWon()) w = s.gf > 3 && 2 * s.go < s.gf ? 0x200000 : (s.gf > 7 && m <= 2) || (s.gf <= 7 && m == 1) ? 0x20000 : 0x10000;
  else if (!AiPeriodFocusLost()) w = 0x8000;
  else w = s.go > 3 && 2 * s.gf < s.go ? 64 : (s.go > 7 && m <= 2) || (s.go <= 7 && m == 1) ? 128 : 32;
  // Adds a second bit once a side has more than 6 goals: 7-7 adds 8, 7-3 adds 0x10 and 7-4 adds 4.
  // None of these overlaps the grades above.
  if (!(hi <= 6 && lo < 7)) w |= hi == lo ? 8 : 2 * lo < hi ? 0x10 : 4;
  return w;
}

// Picks one word for why the match went as it did and files it by outcome: slot 0 for a defeat, 1
// for a level score, 2 for a win. The other two slots are always cleared, so the caller's array
// needs no preparation.
void AiAUDIO_descMatchStory(std::uint32_t story[3]) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& pf = v.play;
  const AiSituationMemory& m = g_aiSit;
  const AiPeriodSides s = AiPeriodFocus();
  const int f = s.f, o = s.o;
  const std::int32_t gf = s.gf, go = s.go;
  story[0] = story[1] = story[2] = 0;
  // A side has its share when it reaches three quarters of the other's possession. At 60 to 40 for
  // the focus side, 160 is below 180, so oShare is false and the focus side clearly had more of
  // the ball. Integer products avoid a division by zero possession.
  const bool oShare = 4 * AiPeriodPossession(o) >= 3 * AiPeriodPossession(f);
  const bool fShare = 4 * AiPeriodPossession(f) >= 3 * AiPeriodPossession(o);
  const std::int32_t Sf = AiAUDIO_teamShotTotal(f), So = AiAUDIO_teamShotTotal(o);
  // Shot counts are compared only after one side has reached three; below that a ratio such as 1
  // to 0 would look like dominance.
  const bool shots = Sf > 2 || So > 2;
  const std::int32_t Nf = pf.onPitch[f], No = pf.onPitch[o];
  const std::int32_t Vf = pf.teamValue[f], Vo = pf.teamValue[o], V0f = pf.teamValueAtStart[f],
                     V0o = pf.teamValueAtStart[o];
  const bool v0Apart = std::abs(V0f - V0o) > 1;
  const std::int32_t R1 = m.earlyOpener, R2 = m.lateLeadGoal, R3 = m.shortHandedLead, R4 = m.extraPlayerLead,
                     R5 = m.shotLeadGoal, R6 = m.ownGoalLead;
  // Takes the first rule that holds, so the order of a list is its priority. The conditions are
  // all computed before pick runs, so an earlier rule cannot guard a later one against a bad read.
  // A rule with word 0 ends the search on purpose with no story.
  auto pick = [](std::initializer_list<std::pair<bool, std::uint32_t>> rules) -> std::uint32_t {
    for (const auto& r : rules)
      if (r.first) return r.second;
    return 0;
  };
  if (AiPeriodFocusWon()) {
    // Singular events come first, then shots, team value and possession, and the last rule always
    // holds. An even match between sides whose starting values differ by more than 1 hits the rule
    // with word 0 and gives no story instead of the general word.
    story[2] = pick({{m.rout == f, 2},
                     {R6 == f, 0x4000},
                     {R5 == f && gf - go == 1, 0x8000},
                     {Nf < No && R3 == f, 128},
                     {R1 == f && gf - go <= 2, 4},
                     {R2 == f, 64},
                     {shots && 4 * Sf < 3 * So, 0x200},
                     {Vo - Vf >= 5, 0x80000},
                     {No < Nf && R4 == f, 0x400},
                     {V0f - V0o >= 5, 1},
                     {go == 0, 0x10000},
                     {gf > 5 && 2 * go < gf, 0x2000},
                     {!oShare, 0x800},
                     {shots && 4 * So < 3 * Sf, 0x1000},
                     {fShare && v0Apart, 0},
                     {fShare, 8},
                     {true, 0x100}});
  } else if (!AiPeriodFocusLost()) {
    story[1] = pick({{m.rout == o, 8},
                     {m.rout == f, 4},
                     {V0o - V0f >= 5, 8192},
                     {V0f - V0o >= 5, 2},
                     {gf + go == 0, 4096},
                     {No < Nf && (R3 == o || R4 == f), 512},
                     {Nf < No && (R4 == o || R3 == f), 32},
                     {shots && 4 * So < 3 * Sf, 2048},
                     {shots && 4 * Sf < 3 * So, 128},
                     {!oShare, 1024},
                     {fShare && m.largestLead <= 1, 1},
                     {!fShare, 64},
                     {gf < 7 && v0Apart, 0},
                     {gf < 7, 0x10},
                     {true, 256}});
  } else {
    story[0] = pick({{m.rout == o, 4},
                     {R6 == o, 0x8000},
                     {No < Nf && R3 == o, 2048},
                     {R5 == o && go - gf == 1, 0x10000},
                     {R1 == o, 8},
                     {R2 == o, 128},
                     {shots && 4 * So < 3 * Sf, 8192},
                     {!oShare, 4096},
                     {V0f - V0o >= 5, 2},
                     {Nf < No && R4 == o, 256},
                     {V0o - V0f >= 5, 0x100000},
                     {gf == 0, 0x20000},
                     {go > 5 && 2 * gf < go, 0x4000},
                     {shots && 4 * Sf < 3 * So, 1024},
                     {!fShare, 512},
                     {v0Apart, 0},
                     {true, 16}});
  }
}

std::uint32_t AiAUDIO_descMatchSummary() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& pf = v.play;
  const std::int32_t hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const std::int32_t lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  const std::int32_t Ph = AiPeriodPossession(0), Pa = AiPeriodPossession(1);
  const std::int32_t Sh = AiAUDIO_teamShotTotal(0), Sa = AiAUDIO_teamShotTotal(1);
  // u names the side well ahead in possession and w the side well ahead in shots, with 2 for
  // neither. The bar is the three-quarter rule again: 8 shots to 5 makes 20 < 24 and names the
  // side with 8, 8 to 6 makes 24 < 24 and names nobody.
  const int u = 4 * Pa < 3 * Ph ? 0 : 4 * Ph < 3 * Pa ? 1 : 2;
  const int w = Sh <= 2 && Sa <= 2 ? 2 : 4 * Sa < 3 * Sh ? 0 : 4 * Sh < 3 * Sa ? 1 : 2;
  std::uint32_t word = 0;
  // Covers level scores with goals as well as one-goal wins. The low four bits carry the balance:
  // 3 when both measures are even, 9 when only shots are, 6 when only possession is, 12 when
  // neither is.
  if (hi - lo <= 1 && hi > 0) {
    word |= u == 2 && w == 2 ? 3 : w == 2 ? 9 : u == 2 ? 6 : 12;
    if (lo > 0 && g_aiSit.largestLead < 2) word |= 0x80000;
  }
  // Quiet means that for each side its shots, its corners and the foul counter of the other side
  // come to 3 or less together.
  const bool quiet = Sh + g_teamCommentary[1].fouls + pf.numCorners[0] <= 3 &&
                     Sa + g_teamCommentary[0].fouls + pf.numCorners[1] <= 3;
  const bool saves = pf.numSaves[0] > 2 && pf.numSaves[1] > 2;
  if (hi == lo) {
    if (quiet) word |= 0x4000000;
    else if (saves) word |= 0x8000000;
  } else {
    const int winner = v.score[0] > v.score[1] ? 0 : 1;
    const int loser = winner ^ 1;
    if (u == winner) word |= 0x2000000;
    if (w == winner) word |= 0x1000000;
    if (u == loser) word |= 0x800000;
    if (w == loser) word |= 0x400000;
    const std::int32_t focus = AiAUDIO_focusSide();
    if (focus == loser && w == winner) word |= 0x10000000;
    if (focus == loser && w == loser) word |= 0x20000000;
  }
  if (hi <= 1) {
    if (quiet) word |= 0x10;
    else if (saves) word |= 0x20;
  }
  std::int32_t total = 0;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 3; ++i) total += pf.possessionTime[s][i];
  // The guard avoids dividing by zero when no possession has been counted. The shares are whole
  // percentages rounded down, so a middle share of 44.9 still counts as below 45.
  if (total > 0) {
    const std::int32_t a = 100 * (pf.possessionTime[0][1] + pf.possessionTime[1][1]) / total;
    const std::int32_t d = 100 * (pf.possessionTime[0][0] + pf.possessionTime[1][0]) / total;
    const std::int32_t mid = 100 * (pf.possessionTime[0][2] + pf.possessionTime[1][2]) / total;
    if (mid < 45) {
      if (hi <= 1 && Sh + Sa > 4) word |= 0x2000;
      else if (hi > 2) word |= lo > 0 && 2 * lo < hi ? 0x4000 : lo > 2 ? 0x1000 : 0;
    } else if (a < 30 && d < 30) {
      if (hi <= 1) word |= 0x20000;
      else if (hi > 3 && lo > 0 && 2 * lo < hi) word |= 0x8000;
      else if (hi > 2 && lo > 2) word |= 0x10000;
    }
  }
  if (pf.eventListCount == 1) word |= 0x400;
  else if (pf.eventListCount > 1) word |= 0x80;
  const std::int32_t pens = g_teamCommentary[0].penaltyGoals + g_teamCommentary[1].penaltyGoals;
  if (pens == 1) word |= 0x800;
  else if (pens > 1) word |= 0x100;
  const std::int32_t offs = g_teamCommentary[0].sendingsOff + g_teamCommentary[1].sendingsOff;
  if (offs == 1) word |= 0x200;
  else if (offs > 1) word |= 0x40;
  if (AiPeriodCupSecondLeg()) {
    const CommentaryContext& c = AiAUDIO_context();
    // On a level aggregate the bit tells whether this leg mirrors the first. Home brings 1 and
    // away 2; a 2-1 now makes 3-3, and the away side's 1 equals the home side's earlier 1, giving
    // 0x200000. Had it been a 1-0 instead, 0 would differ from 1 and give 0x100000.
    if (v.score[0] + c.aggregateHomeScore == v.score[1] + c.aggregateAwayScore)
      word |= v.score[1] == c.aggregateHomeScore ? 0x200000 : 0x100000;
  }
  return word;
}

// ---- period ends ------------------------------------------------------------------------

void AiAUDIO_closingLine() {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  // Silent while another period follows or highlights are saved; closing[1] is then left unset, so
  // it marks a line that was really posted.
  if (f.highlightsSaved || f.anotherPeriodFollows) return;
  AiAUDIO_say(74, {1});
  g_aiSit.closing[1] = true;
}

void AiAUDIO_onPeriodEnd(std::int32_t period) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // 1. A forfeit.
  if (v.play.forfeited[0] || v.play.forfeited[1]) {
    // A forfeit is handled before all else, because the phase and period tests below would
    // otherwise treat it as a normal ending. If the summary set resultSaid, a neutral event 77
    // ends the commentary; otherwise the outcome word and the closing line follow.
    m.summarySaid = true;
    const std::int32_t type = AiAUDIO_context().matchType;
    const bool spoke = type == 2 ? AiPeriodCupForfeitSummary() : type == 1 ? AiPeriodLeagueResultLine() : false;
    if (!spoke) AiPeriodResultLine();
    if (m.resultSaid) {
      AiAUDIO_say(77, {1, 0, 0});
    } else {
      if (AiPeriodFocusWon()) AiAUDIO_say(77, {0, 0, 0x10});
      else AiAUDIO_say(77, {0x20, 0, 0});
      AiAUDIO_closingLine();
    }
    return;
  }
  // 2.
  const std::int32_t hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const std::int32_t lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  const std::int32_t cs = std::int32_t(AiPeriodCupStage());
  if (v.matchPhase == 4 || period > 3) {
    // Makes the shootout ending speak once, even if the period end is reported again.
    if (m.shootoutSummary) return;
    m.shootoutSummary = m.summarySaid = true;
    if (!(AiAUDIO_context().matchType == 2 && AiPeriodCupResultLine())) AiPeriodShootoutResultLine();
    if (m.resultSaid) AiAUDIO_say(77, {1, 0, 0});
    else if (AiPeriodShootoutEndLine()) AiAUDIO_closingLine();
    return;
  }
  switch (period) {
    case 0: {
      // Scores up to 5 goals number their bits in a triangle: 0-0 is 0, 1-0 is 1, 1-1 is 2, 2-1 is
      // 4 and 5-5 is 20. The word tells the score but not who leads. Higher scores would outgrow
      // this and share two words, 0x800000 when the leader has more than twice the other's goals.
      const std::int32_t word = hi <= 5 ? AiBit(hi * (hi + 1) / 2 + lo) : 2 * lo < hi ? 0x800000 : 0x400000;
      AiAUDIO_say(6, {word});
      // rout takes the side that is behind: 7-2 stores 1. The story rules that compare rout with
      // the winner therefore pick out a side that won after trailing heavily at half-time.
      if (hi > 6 && 2 * lo < hi) m.rout = v.score[0] > v.score[1] ? 1 : 0;
      m.halfTimeGoals = v.score[0] + v.score[1];
      const std::uint32_t summary = AiAUDIO_descMatchSummary();
      if (summary != 0) {
        const AiPeriodSides s = AiPeriodFocus();
        const std::int32_t standing = s.gf > s.go ? 1 : s.gf == s.go ? 4 : 2;
        const std::int32_t plan = v.play.matchPlan[s.f] == 0 ? 2 : v.play.matchPlan[s.f] == 2 ? 1 : 0;
        AiAUDIO_say(76, {1});
        AiAUDIO_say(80, {std::int32_t(summary), standing, plan, v.play.teamId[s.f]});
      }
      return;
    }
    case 1:
      // Play state 14 leads to the extra-time line instead of the full-time summary; the ends of
      // periods 2 and 3 branch on the same state.
      if (v.playState == 14) AiPeriodExtraTimeDecision();
      else AiPeriodFullTime();
      return;
    case 2:
    case 3:
      if (v.playState == 14) AiAUDIO_say(3, {1, 4, 0, cs, 0});
      else AiPeriodFullTime();
      return;
    default: return;
  }
}

void AiAUDIO_goldenGoalEnding() {
  AiSituationMemory& m = g_aiSit;
  m.summarySaid = true;
  if (!(AiAUDIO_context().matchType == 2 && AiPeriodCupResultLine())) {
    const bool own = g_aiScore.goal.ownGoal;
    const std::int32_t x = AiPeriodFocusWon() ? (own ? 0x80000 : 0x40000) : (own ? 0x200 : 0x100);
    AiAUDIO_say(71, {x, 0});
  }
  // The cup result line sets this flag for types 6 and 7, and no story follows it.
  if (m.resultSaid) return;
  if (AiPeriodCupSecondLeg()) {
    AiPeriodStoryLine(78, AiPeriodFocusWon() ? 0x20000 : 8);
    return;
  }
  // After an own goal the result line has already told how it ended, so no reason is added.
  if (g_aiScore.goal.ownGoal) return;
  const AudioPlayFacts& pf = AUDIO_matchView().play;
  const AiPeriodSides s = AiPeriodFocus();
  const std::int32_t Nf = pf.onPitch[s.f], No = pf.onPitch[s.o], Vf = pf.teamValue[s.f], Vo = pf.teamValue[s.o];
  const std::int32_t gap = std::abs(Vf - Vo);
  if (AiPeriodFocusWon()) {
    std::int32_t b;
    // A shortened version of the AiAUDIO_descMatchStory rules, in priority order. A value gap of 2
    // to 4 matches no rule on either outcome, and the function returns without a word.
    if (m.rout == s.f) b = 2;
    else if (Nf < No && m.shortHandedLead == s.f) b = 128;
    else if (Vo - Vf >= 5) b = 0x80000;
    else if (No < Nf && m.extraPlayerLead == s.f) b = 1024;
    else if (Vf - Vo >= 5) b = 1;
    else if (gap > 1) return;
    else b = 8;
    AiAUDIO_say(77, {0, 0, b});
  } else {
    std::int32_t c;
    if (m.rout == s.o) c = 4;
    else if (No < Nf && m.shortHandedLead == s.o) c = 2048;
    else if (Vf - Vo >= 5) c = 2;
    else if (Nf < No && m.extraPlayerLead == s.o) c = 256;
    else if (gap <= 1) c = 16;
    else if (Vo - Vf >= 5) c = 0x100000;
    else return;
    AiAUDIO_say(77, {c, 0, 0});
  }
}

void AiAUDIO_onShootOutEnd() {
  // The end kind must be set before the period end runs, since AiPeriodShootoutResultLine reads
  // it. An unset 0 becomes 3; a kind recorded earlier is kept. Period 4 then selects the shootout
  // branch.
  if (g_aiSit.shootoutEndKind == 0) g_aiSit.shootoutEndKind = 3;
  AiAUDIO_onPeriodEnd(4);
}

void AiAUDIO_onKickOff() {
  const AudioMatchView& v = AUDIO_matchView();
  // The line belongs to the opening moments of the period; kick-offs that come later, after a goal
  // for instance, say nothing.
  if (v.periodElapsed >= 2 * 50) return;
  const std::int32_t hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const std::int32_t lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  const std::int32_t cs = std::int32_t(AiPeriodCupStage());
  // At the start of period 1 a heavy lead adds a word: 5-2 qualifies, 5-3 does not because 5 is
  // not more than twice 3.
  if (v.period == 0) AiAUDIO_say(3, {1, 0x40000, 0, cs, 0});
  else if (v.period == 1) AiAUDIO_say(3, {1, 0x80000, hi >= 5 && hi > 2 * lo ? 0x400000 : 0, cs, 0});
}

bool AiAUDIO_onPeriodStart() {
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t hi = v.score[0] > v.score[1] ? v.score[0] : v.score[1];
  const std::int32_t lo = v.score[0] > v.score[1] ? v.score[1] : v.score[0];
  const std::int32_t cs = std::int32_t(AiPeriodCupStage());
  // The shootout test comes first because match phase 4 overrides the period number. Period 0
  // matches no branch and stays silent.
  if (v.matchPhase == 4 || v.period > 3) AiAUDIO_say(3, {1, 0, 0x800000, cs, 0});
  else if (v.period == 1) AiAUDIO_say(3, {1, 0, hi >= 5 && hi > 2 * lo ? 0x400000 : 0x200000, cs, 0});
  else if (v.period == 2) AiAUDIO_say(3, {1, 0, 0x80000, cs, 0});
  else if (v.period == 3) AiAUDIO_say(3, {1, 0, 0x100000, cs, 0});
  return true;
}

// ---- the introduction -----------------------------------------------------------------

void AiAUDIO_computeIntro() {
  const CommentaryContext& c = AiAUDIO_context();
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  std::int32_t* w = g_aiSit.intro;
  // Clearing everything first means that the words not assigned below are sent as 0 and nothing
  // survives from an earlier match. Word 0 is left unused so that the indexes match the numbering
  // of AiAUDIO_introWord.
  for (int i = 0; i <= 24; ++i) w[i] = 0;
  const std::int32_t focus = AiAUDIO_focusSide();
  w[1] = std::int32_t(AiAUDIO_descFirstLeg(c));
  w[2] = std::int32_t(AiAUDIO_descCupStage(c, focus));
  w[4] = std::int32_t(AiAUDIO_descPreviousMeeting(c));
  // The formation words from the lines of the sides' players: defenders
  // and midfielders give the shape, the shape its class for the duel.
  const std::int32_t(*lines)[4] = f.formationLines;
  const std::uint32_t h = AiAUDIO_descFormationClass(AiAUDIO_descTeamFormation(lines[0][1], lines[0][2]));
  const std::uint32_t a = AiAUDIO_descFormationClass(AiAUDIO_descTeamFormation(lines[1][1], lines[1][2]));
  w[7] = std::int32_t(AiAUDIO_descFormationDuel(c, h, a));
  // The crowd word reads the set-up's prestige comparison (0..4).
  w[8] = c.matchType == 1 ? 0 : std::int32_t(AiAUDIO_descCrowdSize(c, g_matchAudioSetup.prestigeComparison));
  // Without a focus side there is no formation to name, and focus 2 would index past the two rows
  // of lines.
  w[11] = focus == 0 || focus == 1 ? std::int32_t(AiAUDIO_descTeamFormation(lines[focus][1], lines[focus][2])) : 0;
  w[15] = std::int32_t(AiAUDIO_descTimeOfDay(f.timeOfDay));
  // The excitement object may be missing; that counts as no rain.
  w[16] = std::int32_t(AiAUDIO_descWeather(g_excitement && g_excitement->rain.raining, f.weatherWord, f.weatherKind));
  w[17] = std::int32_t(AiAUDIO_descLighting(Settings::Instance().GetInt("LIGHTING")));
  w[18] = focus == 0 ? 1 : focus == 1 ? 2 : 0;
  w[19] = std::int32_t(AiAUDIO_descCareerD(focus));
  w[20] = std::int32_t(AiAUDIO_descRivalry1(c.homeTeamId, c.awayTeamId));
  w[21] = std::int32_t(AiAUDIO_descRivalry2(c.homeTeamId, c.awayTeamId));
  w[22] = std::int32_t(AiAUDIO_descCareerB(focus));
  w[23] = std::int32_t(AiAUDIO_descCareerC(focus));
  w[24] = std::int32_t(AiAUDIO_descCareerA(focus));
}

std::int32_t AiAUDIO_introWord(int n) { return n >= 1 && n <= 24 ? g_aiSit.intro[n] : 0; }

// Middle step of the introduction: the cue schedules this, this fills the words and schedules
// AiAUDIO_armIntro, and that hangs AiAUDIO_postIntro on the speech idle hook. The words are
// therefore fixed before the request goes out, and later changes do not reach it.
bool AiAUDIO_scheduleIntro() {
  AiAUDIO_computeIntro();
  AiAUDIO_schedule(&AiAUDIO_armIntro, 50);
  return true;
}

bool AiAUDIO_armIntro() {
  g_speechIdleHook = &AiAUDIO_postIntro;
  return true;
}

// Starts at intro[1] to skip the unused word, so 24 values cover words 1 to 24 exactly.
void AiAUDIO_postIntro() { SPEECH_request(129, 24, g_aiSit.intro + 1); }

void AiAUDIO_onPresentationCue(std::int32_t kind) {
  switch (kind) {
    case 0:
      if (!g_aiSit.introSaid) {
        AiAUDIO_schedule(&AiAUDIO_scheduleIntro, 50);
        // Set when the introduction is scheduled, not when it is heard, so a repeated cue during
        // the delay cannot start a second one.
        g_aiSit.introSaid = true;
      }
      break;
    case 3: AiAUDIO_saySubstitution(); break;
    case 4:
      AiAUDIO_schedule([] { AiAUDIO_restartCue(); return true; }, 12);
      // Cleared at once, while the cue itself runs only after the delay.
      g_aiSit.restartCuePending = false;
      break;
    case 7: AiAUDIO_say(69, {1, 0x10, 0, 0, 0}); break;
    default: break;
  }
}

// ---- substitutions and added time ---------------------------------------------------

void AiAUDIO_onSubstitution(std::int32_t key, std::int32_t side) {
  if (side != 0 && side != 1) return;
  TeamCommentaryCounters& t = g_teamCommentary[side];
  AiAUDIO_bump(t.subsMade);
  AiAUDIO_bump(t.subsPending);
  AiSituationMemory& m = g_aiSit;
  // Every substitution raises the counters, but the details kept are those of the first one
  // pending. They hold until AiAUDIO_saySubstitution resets them, and the later ones show up just
  // in the counts.
  if (m.subPending) return;
  m.subPending = true;
  m.subKey = key;
  m.subSide = side;
  const AudioPlayerView* p = AiAUDIO_player(key);
  m.subKeeper = p && p->formationSlot == 0;
  m.subB = p && p->valueB;
  m.subReason = p ? p->codeByte : 0;
  m.subC = p && p->valueC < 0.25f;
  m.subD = p && p->valueD;
  // The role is stored now because AiAUDIO_descSubstitution looks the same key up again later and
  // compares the role found then with this one. An unknown player leaves all the details at zero
  // or false.
  m.subRole = p ? AiAUDIO_roleClass(p->roleValue) : 0;
}

std::uint32_t AiAUDIO_descSubstitution() {
  const AudioMatchView& v = AUDIO_matchView();
  const AiSituationMemory& m = g_aiSit;
  const std::int32_t e = m.event5Word;
  std::uint32_t w = 0;
  if (g_teamCommentary[0].subsPending + g_teamCommentary[1].subsPending == 1)
    w = e == 1 ? 1 : e == 4 ? 4 : e == 5 ? 2 : e == 7 ? 16 : e == 9 ? 8 : 0;
  if (v.period == 0 && !m.subB && m.subReason == 0 && !m.subC) w += 0x20;
  const AudioPlayerView* p = AiAUDIO_player(m.subKey);
  // b is the role found under the key now and c the one stored when the substitution was reported;
  // the difference shows whether the change was attacking or defensive in the code's terms.
  const std::int32_t b = p ? AiAUDIO_roleClass(p->roleValue) : 0, c = m.subRole;
  const int s = m.subSide & 1;
  const std::int32_t d = v.score[s] - v.score[s ^ 1];
  // The role tests depend on the score from the substituting side's view. A lead of one without a
  // recorded reason compares the new role with the old. One or two goals behind is the second
  // case. Everything else, including a lead of one with a reason, looks at the old role alone.
  if (d > 0 && d <= 1 && m.subReason == 0) {
    if (b == 1 && c != 1) w |= 0x40;
    else if (b == 3 && c != 3) w |= 0x80;
  } else if (d == -1 || d == -2) {
    if (b == 2 || b == 3 || (b == 1 && c == 1) || m.subReason != 0) w |= 0x40;
  } else if (c == 2 || c == 3) {
    w |= 0x80;
  }
  return w;
}

std::uint32_t AiAUDIO_descSubstitutionCount() {
  const AiSituationMemory& m = g_aiSit;
  const std::int32_t h = g_teamCommentary[0].subsPending, a = g_teamCommentary[1].subsPending;
  const int s = m.subSide & 1;
  const std::int32_t mine = g_teamCommentary[s].subsPending;
  // With several pending, the words describe numbers, not the player. One on each side gives 256.
  // Three against two, with the first pending on the side with three, gives 64 + 0x80.
  if (h + a != 1) {
    std::uint32_t w = h == 1 && a == 1 ? 256 : h > 1 && a > 1 ? 64 : 0;
    if (mine == 2) return w + 0x200;
    if (mine > 2) w += 0x80;
    return w;
  }
  std::uint32_t w = 0;
  const AudioPlayerView* p = AiAUDIO_player(m.subKey);
  // The star bit does not count as a reason, so the fallback below can still add the word for the
  // first, second or third substitution made.
  if (AiAUDIO_context().gameMode == 1 && p && p->star) w |= 2048;
  bool any = false;
  if (m.subKeeper) w |= 0x10, any = true;
  if (m.subReason != 0) w |= 8, any = true;
  // A set subB hides the event 5 words, so bits 1 and 4 are never both set here.
  if (m.subB) {
    w |= 1, any = true;
  } else if (m.event5Word == 1 || m.event5Word == 4 || m.event5Word == 7 || m.event5Word == 9) {
    w |= 4, any = true;
  }
  if (!any) {
    const std::int32_t made = g_teamCommentary[s].subsMade;
    w |= made == 1 ? 2 : made == 2 ? 1024 : made == 3 ? 32 : 4;
  }
  return w;
}

bool AiAUDIO_saySubstitution() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (v.periodElapsed >= 5 && m.subPending && v.playState != 12) {
    // Both descriptors read the pending counters and the stored details, so the lines must be
    // posted before the reset below. The reset runs even when nothing was said, so substitutions
    // reported too early in a period or in play state 12 are dropped, not kept for the next cue.
    AiAUDIO_say(26, {1, std::int32_t(AiAUDIO_descSubstitution())});
    AiAUDIO_say(50, {std::int32_t(AiAUDIO_descSubstitutionCount())});
  }
  g_teamCommentary[0].subsPending = g_teamCommentary[1].subsPending = 0;
  m.subPending = m.subKeeper = m.subB = m.subC = m.subD = false;
  m.subKey = m.subReason = m.subRole = 0;
  // 2 stands for no side; readers mask the value to 0, so it still indexes safely within two
  // sides.
  m.subSide = 2;
  return true;
}

void AiAUDIO_sayAddedTime(std::int32_t t) {
  const AudioMatchView& v = AUDIO_matchView();
  // Speaks only in the second half of period 1, at least 400 ticks after the recorded
  // period-ending tick, in play state 9 and with the ball within half the distance from the centre
  // to either end, so that the line stays clear of play near the goals.
  if (v.tick - g_aiScore.periodEndingTick < 400 || v.period != 1 || 2 * v.periodElapsed < v.periodLength ||
      std::abs(v.ballZ) > v.halfLength / 2.0f || v.playState != 9 || t < 60)
    return;
  // Bands for t, with anything below 60 already turned away: 60 to 89 picks bit 5, 90 to 149 bit
  // 7, 150 to 209 bit 8, 210 to 269 bit 9, and 270 or more bit 15. A t of 100 therefore picks bit
  // 7.
  const std::int32_t b = t < 90 ? AiBit(5) : t < 150 ? AiBit(7) : t < 210 ? AiBit(8) : t < 270 ? AiBit(9) : AiBit(15);
  AiAUDIO_say(3, {1, b, 0, std::int32_t(AiPeriodCupStage()), 0});
}
