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
// Position codes of the 11 starters in a 4-4-2 (0 the goalkeeper).
constexpr std::int32_t kStarterPositions[11] = {0, 3, 5, 6, 8, 12, 14, 15, 16, 24, 25};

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
  block->chemistry = 50 + 10 * which;
  std::uint32_t seed = std::uint32_t(teamId) * 2654435761u;
  for (int i = 0; i < kSampleSquadSize; ++i) {
    PLAYER_DATA_T& e = block->players[i];
    e.key = teamId * 100 + i + 1;
    e.names[0] = kEnglishNames[i];
    e.names[1] = kKoreanNames[i];
    e.slot = i < 11 ? kStarterPositions[i] : (i < 16 ? kSlotSubstitute : kSlotSubstitute + 1);
    e.preferredPosition = i < 11 ? kStarterPositions[i] : kStarterPositions[1 + (i % 10)];
    e.starter = i < 11;
    e.height = 170 + std::int32_t(Step(&seed) % 25);
    // Every squad starts fresh: the fatigue, cards and removals a match
    // writes into the entries are not carried into the next match.
    e.condition = 0;
    e.booked = e.sentOff = 0;
    e.unavailable = 0;
    e.leftAt = 0;
    for (int a = 0; a < kAttributeCount; ++a) {
      const std::int8_t v = std::int8_t(40 + Step(&seed) % 56);
      e.baseAttributes[a] = e.baseAttributes[kAttributeCount + a] = v;
      e.attributes[a] = v;
    }
  }
  block->captainKey = block->players[5].key;
  for (int k = 0; k < 5; ++k) block->setPieceTakers[k] = block->players[9 + (k % 2)].key;
}

std::int32_t SampleTeamProvider::GetRecordInt(const char* name) {
  const auto it = record.find(name);
  return it == record.end() ? 0 : it->second;
}
