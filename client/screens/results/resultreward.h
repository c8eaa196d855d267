#pragma once
// The match's reward settlement (message 137) as the evaluation field shows
// it: the experience and LP totals of the reward summary box, the tooltip
// with the line-by-line breakdown, the experience and LP item marks, the
// PC-room LP badge, and the manager level on the main bar. Also the
// messages that follow it: the event LP bonus (152), fellowship points
// (190) and the honour-point notices (166, 138).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CInPacket;

constexpr std::uint16_t kRewardRefreshRequest = 108;
constexpr std::uint16_t kRewardHonourTournament = 138;
constexpr std::uint16_t kRewardHonourLevel = 166;
constexpr std::uint16_t kRewardFellowshipPoints = 190;

// The reward block: 29 values; 0 to 10 experience, 11 to 17 LP, 18 and 19
// the ceremony and inferno bonuses, 20 the manager's new experience.
constexpr int kRewardBlockValues = 29;
constexpr int kRewardExpFirst = 0, kRewardExpLast = 10;
constexpr int kRewardBasePay = 11, kRewardStar = 12, kRewardWorldTour = 13, kRewardDifficulty = 14,
              kRewardStreak = 15, kRewardFellowship = 16, kRewardSponsor = 17, kRewardCeremony = 18,
              kRewardInferno = 19, kRewardNewExperience = 20;
constexpr int kRewardGrowthBytes = 12;

// Manager-experience and LP item codes, and the nations that also carry
// the unused trailing byte of 137.
constexpr std::uint32_t kRewardExpX3Item = 240300, kRewardExpX2Item = 240200;
constexpr std::uint32_t kRewardLpX3Item = 690500, kRewardLpX2Item = 10010500, kRewardLpX15Item = 10010200;
constexpr int kRewardKorea = 0;

// The evaluation field's item marks and the summary box's children.
constexpr int kFieldMarkFirst = 13;
constexpr int kFieldExpX2Mark = 14, kFieldExpX3Mark = 15, kFieldLpX15Mark = 16, kFieldLpX2Mark = 17,
              kFieldLpX3Mark = 18;
constexpr int kInfoFellowshipLabel = 2, kInfoExperience = 3, kInfoLp = 4, kInfoFellowship = 5, kInfoPcLpBadge = 6,
              kInfoBoosterLpBadge = 7;
// The booster's LP bonus on top of the PC room's.
constexpr int kRewardBoosterLpBonus = 50;
// The league context's server-defined record of the event LP bonus's
// threshold (its fourth number).
constexpr std::int32_t kRewardEventFreeKey = 164;

constexpr char16_t kRewardTooltipTitle[] = u"상세보상내역";
constexpr char16_t kRewardExpX3Tip[] = u"감독 경험치 200%UP 아이템이 적용되어 획득 경험치가 3배가 되었습니다.";
constexpr char16_t kRewardExpX2Tip[] = u"감독 경험치 100%UP 아이템이 적용되어 획득 경험치가 2배가 되었습니다.";
constexpr char16_t kRewardNoExpItemTip[] = u"보유한 감독 경험치UP 아이템이 없습니다.";
constexpr char16_t kRewardLpX3Tip[] = u"획득 LP 200%UP 아이템이 적용되어 획득 기본급이 3배가 되었습니다.";
constexpr char16_t kRewardLpX2Tip[] = u"획득 LP 200%UP 아이템이 적용되어 획득 기본급이 2배가 되었습니다.";
constexpr char16_t kRewardLpX15Tip[] = u"획득 LP 200%UP 아이템이 적용되어 획득 기본급이 1.5배가 되었습니다.";
constexpr char16_t kRewardNoLpItemTip[] = u"보유한 획득 LP UP 아이템이 없습니다.";
constexpr char16_t kRewardPcLpBadge[] = u"common\\pc_lp_bonus_%d.tga";
constexpr char16_t kRewardBoosterLpBadge[] = u"common\\pcbooster_lp_bonus_%d.tga";
constexpr char16_t kRewardHonour1Text[] =
    u"보유하고 있는 명예 포인트가<font color='red'> 10만 </font>포인트 이상일 경우\n획득하는 명예 포인트는<font "
    u"color='green'> 50%%</font> 감소됩니다.";
constexpr char16_t kRewardHonour2Text[] =
    u"보유하고 있는 명예 포인트가<font color='red'> 20만 </font>포인트 이상일 경우\n획득하는 명예 포인트는<font "
    u"color='green'> 75%%</font> 감소됩니다.";
constexpr char16_t kRewardHonour3Text[] =
    u"보유하고 있는 명예 포인트가<font color='red'> 40만 </font>포인트 이상일 경우\n더 이상 명예 포인트를 획득 할 수 "
    u"없습니다.";
constexpr char16_t kRewardTournamentText[] =
    u"토너먼트 경기에서<font color='green'> 우승</font>하여\n<font color='blue'>명예 포인트</font><font color='red'> "
    u"5</font>GP를 추가로 지급 받았습니다.";

// The world-tour rematch offer: request 217, answer 214 awaited 10 min;
// the field's rematch button (child 19); the user serial that ticked "do
// not ask again" under the State registry key.
constexpr std::uint16_t kRematchRequest = 217;
constexpr std::uint16_t kRematchAnswer = 214;
constexpr int kRematchTimeoutMs = 600000;
constexpr int kFieldRematchButton = 19;
constexpr char16_t kRematchRegistryValue[] = u"DontAskWorldtourRevenge";
constexpr char16_t kRematchPendingText[] = u"상대에게 월드투어 재대결을 신청했습니다.";
constexpr char16_t kRematchWaitingText[] =
    u"재대결신청의 응답을 기다리고 있습니다.\n응답이 오기 전에 나가면 재대결을 할 수 없습니다.\n\n그래도 나가시겠습니까?";
constexpr char16_t kRematchQuestion[] =
    u"방금 대결한 상대에게  <font color = 'blue'>월드투어 재대결</font>을 신청하시겠습니까?";
constexpr char16_t kRematchCheckText[] =
    u"결과창 오른쪽의  <font color = 'blue'>재대결신청 버튼</font>을 통해\n재대결 신청이 가능합니다.";
constexpr char16_t kRematchAskLabel[] = u"신청";
constexpr char16_t kRematchSkipLabel[] = u"신청안함";

// One player-growth entry: three values the user-data manager reads.
using SRewardGrowth = std::array<std::uint32_t, 3>;

// Message 137 as the field reads it.
struct SRewardSettlement {
    std::vector<SRewardGrowth> growth;
    std::int32_t block[kRewardBlockValues] = {};
    std::uint32_t gp = 0;
    bool star = false;
    std::uint32_t managerItem = 0;
    bool worldTour = false;
    bool clearScore = false;
};
// Reads the whole body (the trailing byte only in nations 1 and 6); a short
// body throws the packet read error before `out` changes.
void ReadRewardSettlement(CInPacket& in, int nation, SRewardSettlement& out);

// What kind of match the breakdown is for.
struct SRewardMatch {
    bool korea = true;
    bool battle = false;      // room kind 3 with the room-match flag
    bool worldTour = false;   // the settlement's world-tour flag
    bool fellowship = false;  // fellowship region 0 to 7
    bool roomMatch = false;
};
struct SRewardBreakdown {
    std::u16string text;
    std::int64_t lp = 0, experience = 0;
};
// The tooltip's lines, each through the string table, and both totals.
SRewardBreakdown BuildRewardBreakdown(SRewardSettlement const& s, SRewardMatch const& m);
// The Korean experience-component label of block index 0 to 10.
char16_t const* ExpComponentName(int index);

// The main bar's level line after the settlement: the level of the larger
// experience, the percentage into it and when the percentage is shown.
struct SRewardLevel {
    int level = 0;
    int percent = 0;
    bool showPercent = false;
    bool levelUp = false;
};
template <class LevelOf, class Threshold>
SRewardLevel RewardLevelStep(std::int32_t oldExp, std::int32_t newExp, LevelOf levelOf, Threshold threshold)
{
    SRewardLevel r;
    r.level = levelOf(oldExp > newExp ? oldExp : newExp);
    const std::int64_t lo = threshold(r.level), hi = threshold(r.level + 1);
    r.percent = newExp > lo && hi > lo ? static_cast<int>((newExp - lo) * 100 / (hi - lo)) : 0;
    if (newExp >= lo && oldExp < lo) {
        r.showPercent = true;
        r.levelUp = true;
    } else if ((newExp >= lo && oldExp < newExp) || newExp < oldExp) {
        r.showPercent = true;
    }
    return r;
}

// The PC-room LP badge: which badge (0 none, 6 the PC room's, 7 the
// booster's) and the percentage it shows.
struct SRewardBadgeInput {
    bool excluded = false;  // world-cup PvE or online, or a league match
    bool star = false;
    std::int32_t basePay = 0;
    int pcRoomBonus = 0;     // 0 without PC-room benefits
    std::int32_t freeFourth = 0;
    std::uint32_t eventThreshold = 0, eventBonus = 0;
    bool booster = false;
};
struct SRewardBadge {
    int child = 0;
    int percent = 0;
};
SRewardBadge RewardLpBadge(SRewardBadgeInput const& in);
