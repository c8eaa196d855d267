// The sample squads and their provider.
#include "engine/sim/game/sampleteams.h"

namespace {

const char* const kEnglishNames[kSampleSquadSize] = {
    "Kim Minjun", "Lee Seojun", "Park Dohyun", "Choi Jiho", "Jung Hajun", "Kang Junwoo",
    "Cho Yejun", "Yoon Siwoo", "Jang Juwon", "Lim Hyunwoo", "Han Jihoon", "Oh Geonwoo",
    "Seo Woojin", "Shin Seonwoo", "Kwon Minjae", "Hwang Eunwoo", "Ahn Yuchan", "Song Junseo"};
const char* const kKoreanNames[kSampleSquadSize] = {
    "김민준", "이서준", "박도현", "최지호", "정하준", "강준우", "조예준", "윤시우", "장주원",
    "임현우", "한지훈", "오건우", "서우진", "신선우", "권민재", "황은우", "안유찬", "송준서"};
const char* const kTeamNames[3] = {"Seoul Tigers", "Busan Mariners", "Incheon United"};
// Position codes of the three squads' starters, as the sample database's
// formations have them (data/sample/engine/db/squads.txt): 101 a 4-4-2, 102
// a 4-3-3, 103 a 3-5-2 (0 the keeper; 1..8 the defence, 9..25 the midfield,
// 26..31 the attack). The seven on the bench cover a keeper, two defenders,
// two midfielders and two strikers.
constexpr std::int32_t kStarterPositions[3][11] = {{0, 3, 4, 6, 7, 14, 16, 18, 20, 27, 29},
                                                   {0, 3, 4, 6, 7, 16, 17, 18, 26, 27, 28},
                                                   {0, 4, 5, 6, 12, 14, 16, 18, 20, 27, 29}};
constexpr std::int32_t kBenchPositions[kSampleSquadSize - 11] = {0, 4, 3, 16, 18, 27, 29};

// The attributes follow one rule: a player's attribute is his line's
// profile value below, plus a fixed variation of -8 to +8 drawn for the
// attribute from the team's seed, kept within 1 to 99; his overall
// (attribute 0) is the mean of his line's key attributes. The sample
// database's squads follow the same rule (tools/engdb-build/sample_squads.py). So a keeper keeps
// (reflexes, handling, positioning, diving), defenders tackle, mark and head,
// midfielders pass, run and control the ball, and strikers finish. The
// traits (clinical finisher to greed) follow the same rule.
enum : int { kKeeperLine, kDefenceLine, kMidfieldLine, kAttackLine, kLines };
constexpr std::int8_t kProfiles[kLines][kAttributeCount] = {
    // 0 overall (the key attributes' mean), 1 acceleration, 2 aggression,
    // 3 awareness, 4 ball control, 5 crossing, 6 dribbling, 7 heading,
    // 8 long passing, 9 marking, 10 sprint speed, 11 short passing,
    // 12 reflexes, 13 finishing, 14 shot power, 15 stamina, 16 strength,
    // 17 tackling, 18 throwing, 19 form, 20 leadership, 21 clinical
    // finisher, 22 speed king, 23 reckless, 24 ball winner, 25 work rate,
    // 26 diver, 27 injury prone, 28 greed, 29 composure, 30 handling,
    // 31 keeper positioning, 32 reactions, 33 long shots, 34 free kicks,
    // 35 keeper diving, 36 weak foot.
    {0, 50, 40, 68, 45, 25, 25, 35, 58, 25, 45, 52, 82, 20, 55, 60, 68, 25, 72,
     62, 55, 20, 20, 25, 25, 45, 15, 20, 20, 70, 82, 80, 78, 20, 25, 82, 40},
    {0, 64, 66, 70, 60, 52, 50, 74, 60, 78, 66, 64, 30, 36, 58, 74, 76, 78, 35,
     62, 55, 25, 40, 35, 65, 65, 20, 25, 25, 62, 20, 20, 68, 36, 35, 20, 45},
    {0, 70, 56, 74, 76, 66, 72, 56, 72, 56, 70, 78, 30, 58, 66, 80, 62, 58, 35,
     62, 55, 35, 45, 30, 50, 72, 25, 25, 35, 68, 20, 20, 72, 62, 58, 20, 50},
    {0, 76, 56, 66, 74, 56, 74, 70, 52, 30, 78, 64, 30, 80, 76, 70, 66, 34, 35,
     62, 50, 60, 60, 30, 30, 60, 30, 25, 50, 70, 20, 20, 74, 64, 52, 20, 50},
};
// The attributes a line's overall is the mean of.
constexpr std::int32_t kKeyAttributes[kLines][6] = {
    {12, 30, 31, 35, 32, 18}, {17, 9, 7, 16, 32, 1}, {11, 8, 4, 6, 15, 3}, {13, 14, 10, 6, 4, 7}};

std::int32_t LineOf(std::int32_t code) {
  if (code == 0) return kKeeperLine;
  if (code <= 8) return kDefenceLine;
  return code <= 25 ? kMidfieldLine : kAttackLine;
}

// A small linear congruential sequence: the attributes are fixed data, the
// same on every run; the simulation's generators are not touched.
std::uint32_t Step(std::uint32_t* s) {
  *s = *s * 1103515245u + 12345u;
  return (*s >> 16) & 0x7FFFu;
}

}  // namespace

void SampleTeamProvider::FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool) {
  int which = -1;
  for (int i = 0; i < 3; ++i)
    if (kSampleTeamIds[i] == teamId) which = i;
  if (which < 0) {
    error = 1;
    block->playerCount = 0;
    return;
  }
  block->resultTeamId = teamId;
  block->teamName = kTeamNames[which];
  block->shortName = InlineString(kTeamNames[which], 3);
  block->playerCount = kSampleSquadSize;
  block->formationId = which;  // the three sample formations
  // The sample teams play balanced. The match's own tactics change the
  // block's mentality as it goes, so it is given afresh for every match.
  block->teamMentality = 0;
  block->chemistry = 50 + 10 * which;
  std::uint32_t seed = std::uint32_t(teamId) * 2654435761u;
  for (int i = 0; i < kSampleSquadSize; ++i) {
    PLAYER_DATA_T& e = block->players[i];
    e.key = teamId * 100 + i + 1;
    e.names[0] = kEnglishNames[i];
    e.names[1] = kKoreanNames[i];
    e.slot = i < 11 ? kStarterPositions[which][i] : (i < 16 ? kSlotSubstitute : kSlotSubstitute + 1);
    e.preferredPosition = i < 11 ? kStarterPositions[which][i] : kBenchPositions[i - 11];
    e.starter = i < 11;
    e.height = 170 + std::int32_t(Step(&seed) % 25);
    // Every squad starts fresh: the fatigue, cards and removals a match
    // writes into the entries are not carried into the next match.
    e.condition = 0;
    e.booked = e.sentOff = 0;
    e.unavailable = 0;
    e.leftAt = 0;
    const std::int32_t line = LineOf(e.preferredPosition);
    for (int a = 1; a < kAttributeCount; ++a) {
      std::int32_t v = kProfiles[line][a] + std::int32_t(Step(&seed) % 17) - 8;
      v = v < 1 ? 1 : (v > 99 ? 99 : v);
      e.baseAttributes[a] = e.baseAttributes[kAttributeCount + a] = std::int8_t(v);
      e.attributes[a] = std::int8_t(v);
    }
    std::int32_t sum = 0;
    for (std::int32_t a : kKeyAttributes[line]) sum += e.attributes[a];
    const std::int8_t overall = std::int8_t(sum / 6);
    e.baseAttributes[0] = e.baseAttributes[kAttributeCount] = e.attributes[0] = overall;
  }
  block->captainKey = block->players[5].key;
  for (int k = 0; k < 5; ++k) block->setPieceTakers[k] = block->players[9 + (k % 2)].key;
}

std::int32_t SampleTeamProvider::GetRecordInt(const char* name) {
  const auto it = record.find(name);
  return it == record.end() ? 0 : it->second;
}
