#pragma once
// Commentary descriptors: small words of the match state whose bits the
// play-by-play rules test, so every value here is part of the rule files'
// contract. Sides are 0 home, 1 away; scores and the clock come from the
// audio's match view, the competition from the commentary context.
#include <cstdint>

#include "engine/main/commentary.h"

std::uint32_t AiAUDIO_descScoreLine(int side);
std::uint32_t AiAUDIO_descGoalCount(int side);
std::uint32_t AiAUDIO_descScorePair();
// m: the side's crowd mood level 0..6.
std::uint32_t AiAUDIO_descMood(int side, std::int32_t mood);
// The period's nominal length is 45 minutes for the halves, 15 for extra
// time; the view's elapsed and real period ticks scale into it.
std::uint32_t AiAUDIO_descMatchTime();

// One side near the top and the other near the bottom: by league rank in
// game mode 1, else by the set-up record's rating classes.
std::uint32_t AiAUDIO_isTopBottomClash(const CommentaryContext& c);
std::uint32_t AiAUDIO_descCupStage(const CommentaryContext& c, int focusSide);
std::uint32_t AiAUDIO_descPreviousMeeting(const CommentaryContext& c);
std::uint32_t AiAUDIO_descFirstLeg(const CommentaryContext& c);
std::uint32_t AiAUDIO_descSeasonProgress(const CommentaryContext& c, int focusSide);
// The commentary context's twelve team statistics words: six a side, home
// first, each side's league record before the match. The sequence word is
// the current run of results: positive wins in a row, negative defeats.
enum AiContextStat {
  AI_CTX_WINS,
  AI_CTX_DRAWS,
  AI_CTX_DEFEATS,
  AI_CTX_GOALS_FOR,
  AI_CTX_GOALS_AGAINST,
  AI_CTX_SEQUENCE,
  AI_CTX_STATS_PER_SIDE
};
std::int32_t AiAUDIO_contextStat(const CommentaryContext& c, int side, AiContextStat stat);
// League matches only: the side's win share over its first four to nine
// league games, marked when it is on a run.
std::uint32_t AiAUDIO_descLeagueRecord(const CommentaryContext& c, int side);
// afterFullTime: the match's final-result flag; winner 0, 1 or 2 none.
std::uint32_t AiAUDIO_descStreak(const CommentaryContext& c, int side, bool afterFullTime, int winner);

// d defenders, m midfielders in the side's formation.
std::uint32_t AiAUDIO_descTeamFormation(int defenders, int midfielders);
std::uint32_t AiAUDIO_descFormationClass(std::uint32_t formationWord);
// h, a: formation classes of home and away.
std::uint32_t AiAUDIO_descFormationDuel(const CommentaryContext& c, std::uint32_t home, std::uint32_t away);
std::uint32_t AiAUDIO_descTimeOfDay(std::int32_t timeOfDayWord);

std::uint32_t AiAUDIO_descTeamClassA(std::int32_t teamId);
std::uint32_t AiAUDIO_descTeamClassB(std::int32_t teamId);
std::uint32_t AiAUDIO_descTeamClassC(std::int32_t teamId);
std::uint32_t AiAUDIO_descRivalry1(std::int32_t homeId, std::int32_t awayId);
std::uint32_t AiAUDIO_descRivalry2(std::int32_t homeId, std::int32_t awayId);

// t: the player's goals + missed + on-target counters; goals: his match goals.
std::uint32_t AiAUDIO_descPlayerShots(std::int32_t shots, std::int32_t goals);
std::uint32_t AiAUDIO_descPlayerGoals(std::int32_t goals);
std::uint32_t AiAUDIO_descPlayerForm(std::int32_t form, std::int32_t formKind);
std::uint32_t AiAUDIO_descPlayerPositionClass(std::int32_t positionCode);

// The smaller and the larger of the two scores.
void AiAUDIO_orderedScores(std::int32_t* lo, std::int32_t* hi);

// The descriptors the situations add: t, o the sides' shots in the team
// counters, and the other side's saves in its team statistics.
std::uint32_t AiAUDIO_descShotTotals(int side);
std::uint32_t AiAUDIO_descEqualiserHope(int side, bool lastGoalOwn);
std::uint32_t AiAUDIO_descMatchKind(const CommentaryContext& c, int side);
// Player words over his view entry (null: 0).
struct AudioPlayerView;
std::uint32_t AiAUDIO_descPlayerMilestone(const CommentaryContext& c, const AudioPlayerView* p);
std::uint32_t AiAUDIO_descPlayerStar(const CommentaryContext& c, const AudioPlayerView* p);
std::int32_t AiAUDIO_playerCallName(const AudioPlayerView* p);
std::int32_t AiAUDIO_playerCallNameAlt(const AudioPlayerView* p);
std::uint32_t AiAUDIO_descCrowdSize(const CommentaryContext& c, std::int32_t crowdClass);
// raining: the audio's rain state; weatherWord, kind: the weather record.
std::uint32_t AiAUDIO_descWeather(bool raining, std::int32_t weatherWord, std::int32_t kind);
std::uint32_t AiAUDIO_descLighting(std::int32_t lightingSetting);
// The player's role class from his role value.
std::int32_t AiAUDIO_roleClass(std::int32_t roleValue);
// The career words (the set-up record's mode word 1 only): the side's
// record count against its total, the match's career state words.
std::uint32_t AiAUDIO_descCareerA(int side);
std::uint32_t AiAUDIO_descCareerB(int side);
std::uint32_t AiAUDIO_descCareerC(int side);
std::uint32_t AiAUDIO_descCareerD(int side);
