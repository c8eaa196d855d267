// The formation screen's display rules: card elements, status strip,
// stamina, condition, training texts, adaptability, pentagon, hints, menus.
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/squad/playermenu.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/positionadaptability.h"
#include "client/ui/common/matchhelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns player, team, training and hint data into the plain values the formation screen shows:
// flags, status ids, texts, percentages, points and command ids. Most of it is stateless functions
// that build a fresh result on each call. Two small classes keep state between calls. CStatusCycle
// needs Start before Tick and leaves it to the caller to read the timer and interval it asks for,
// while CReserveAutoScroll drives its timer itself through the host's callbacks. PentagonVertices
// takes the result of PentagonGroups, and FormationHintText the index found by PickNextHint.
std::u16string FormatDisplayInt(std::u16string_view pattern, int value)
{
    // The patterns hold one %d; the rest is copied.
    std::u16string out;
    // A pattern without %d comes back whole and the value is dropped.
    const std::size_t at = pattern.find(u"%d");
    if (at == std::u16string_view::npos)
        return std::u16string(pattern);
    out.append(pattern.substr(0, at));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    for (const char* c = digits; *c; ++c)
        out.push_back(static_cast<char16_t>(*c));
    // One placeholder is replaced and "%%" is not folded into one sign, which is why
    // AdaptabilityLineOf trims its text.
    out.append(pattern.substr(at + 2));
    return out;
}

} // namespace

SCardElements CardElementsFor(int mode, bool detailToggle, bool list, int code)
{
    SCardElements e;
    switch (mode) {
    case 1:
        e.arrow = !list && code != 0;
        e.setPieceMark = !list;
        e.statusStrip = true;
        break;
    case 2:
        e.overall = detailToggle;
        e.rentalByRule = true;
        e.stamina = e.condition = e.warningsByCount = e.injuryByDays = true;
        e.contractByRule = true;
        e.attributeMark = true;
        break;
    default:
        e.overall = detailToggle;
        e.rentalByRule = true;
        e.uniformCard = true;
        e.attributeMark = true;
        e.statusStrip = true;
        break;
    }
    return e;
}

std::vector<int> BuildStatusList(INSTANTPLAYER const& p)
{
    std::vector<int> out;
    // Counter 4 belongs to the league and 5 to the world tour. The strip treats 2 and above alike,
    // and two bans merge into one id, so the list holds at most three entries: red, exhausted,
    // injured.
    const bool league = p.Status.counters[4] >= 2, world = p.Status.counters[5] >= 2;
    if (league && world)
        out.push_back(kStatusRedBoth);
    else if (league)
        out.push_back(kStatusRedLeague);
    else if (world)
        out.push_back(kStatusRedWorldTour);
    if (p.Status.fatigue >= 80)
        out.push_back(kStatusExhausted);
    if (p.Status.injury > 0)
        out.push_back(kStatusInjured);
    return out;
}

void CStatusCycle::Start(std::vector<int> statuses)
{
    m_statuses = std::move(statuses);
    m_alpha.assign(m_statuses.size(), -255);
    m_current = 0;
    m_previous = -1;
    // An empty list leaves the timer at 0. Tick returns on that, so it does not index the empty
    // m_alpha.
    m_timer = m_statuses.empty() ? 0 : m_statuses.size() == 1 ? kStatusOneTimer : kStatusCycleTimer;
    m_interval = 0;
}

void CStatusCycle::Tick()
{
    if (!m_timer)
        return;
    m_interval = kStatusCycleMs;
    if (m_statuses.size() == 1) {
        m_alpha[0] = 0;
        return;
    }
    // Hides the icon of the last tick before the next one is shown. Three statuses show as 0, 1,
    // 2, 0; m_current has already moved on after a tick, so Current() then names the icon due
    // next, not the visible one.
    if (m_previous >= 0 && m_previous != m_current)
        m_alpha[m_previous] = -255;
    m_alpha[m_current] = 0;
    m_previous = m_current;
    m_current = (m_current + 1) % static_cast<int>(m_statuses.size());
}

int ConditionOf(int condition, int newsEffect)
{
    // The cap comes before the news effect: condition 7 with effect -1 gives 4 - 1 = 3, where
    // adding first would give 6 and end at 4.
    const int c = (condition > 3 ? 4 : condition) + newsEffect;
    return std::clamp(c, 0, 4);
}

std::u16string ConditionTitle(int condition)
{
    static char16_t const* const titles[] = {u"컨디션 최악", u"컨디션 안좋음", u"컨디션 보통", u"컨디션 좋음",
                                             u"컨디션 최고"};
    return Localized(titles[std::clamp(condition, 0, 4)]);
}

std::u16string UnavailableText(INSTANTPLAYER const& p)
{
    std::u16string out;
    if (p.Status.injury > 0)
        out += FormatDisplayInt(Localized(u"부상(%d일 남음)\n"), p.Status.injury);
    // Exactly 2 reads as accumulated cautions, 3 or more as a sending-off, and below 2 adds no
    // line. Both competitions are judged apart, so two lines can appear.
    const int league = p.Status.counters[4], world = p.Status.counters[5];
    if (league == 2)
        out += Localized(u"경고 누적(리그)\n");
    else if (league >= 3)
        out += Localized(u"퇴장(리그)\n");
    if (world == 2)
        out += Localized(u"경고 누적(월드투어)\n");
    else if (world >= 3)
        out += Localized(u"퇴장(월드투어)\n");
    // For whole numbers this is the same limit as the 80 in BuildStatusList; change both together,
    // or strip and tooltip disagree.
    if (p.Status.fatigue > 79)
        out += Localized(u"체력 소진\n");
    return out;
}

bool IsSystemTimeAfter(SYSTEMTIME const& a, SYSTEMTIME const& b) { return SystemTimeDiffSeconds(a, b) > 0; }

std::u16string TrainingText(bool timed, int matchesLeft, SYSTEMTIME const& end, SYSTEMTIME const& now)
{
    if (!timed)
        return FormatDisplayInt(Localized(u"훈련중 (%d경기)"), matchesLeft);
    // An end equal to now already counts as finished, so the time left below is above 0.
    if (!IsSystemTimeAfter(end, now))
        return Localized(u"훈련 완료");
    const double left = SystemTimeDiffSeconds(end, now);
    // A far-future end (a wrong server date) is held to what an int shows.
    const long long seconds = left > 2e9 ? 2000000000LL : static_cast<long long>(left);
    // Both units are cut, not rounded: 7199 s shows 1 hour, 3599 s shows 59 minutes and 59 s shows
    // 0 minutes.
    if (seconds >= 3600)
        return FormatDisplayInt(Localized(u"훈련중 (%d시간)"), static_cast<int>(seconds / 3600));
    return FormatDisplayInt(Localized(u"훈련중 (%d분)"), static_cast<int>(seconds / 60));
}

int AdaptabilityPercent(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER const& a, int targetCode)
{
    // The rating starts from the player's natural position, not from the place he holds now, and
    // counts his own bonus.
    const float v = mgr.GetAdaptabilityBetweenWithBonus(CPositionAdaptabilityMgr::BonusOf(a),
                                                        static_cast<std::int16_t>(a.BaseStats.preferredPosition),
                                                        static_cast<std::int16_t>(targetCode));
    const int percent = static_cast<int>(v);
    return percent > 100 ? 100 : percent;
}

SAdaptabilityLine AdaptabilityLineOf(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER const& a,
                                     INSTANTPLAYER const& b, bool own, int set)
{
    SAdaptabilityLine line;
    // own only chooses whose place is named in code. The bench test and the percentage below use
    // b's place in either case.
    INSTANTPLAYER const& p = own ? a : b;
    const int s = set & 3;
    line.code = p.PositionCodes[s] >= 32 ? p.BaseStats.preferredPosition : p.PositionCodes[s];
    if (b.PositionCodes[s] >= 32) {
        line.iconX = 15;
        line.nameX = 25;
        return line;
    }
    line.percent = FormatDisplayInt(u"%d%%", AdaptabilityPercent(mgr, a, b.PositionCodes[s]));
    line.percent = line.percent.substr(0, line.percent.size() - 1); // "%%" shows one sign
    return line;
}

std::array<int, 5> PentagonGroups(std::int16_t const (&attr)[23])
{
    // The five lists together use each of the 23 attributes once. Their order is that of the
    // corners in PentagonVertices, clockwise from the top.
    static constexpr int axis0[] = {3, 4, 21}, axis1[] = {6, 5, 10, 1}, axis2[] = {18, 17, 19, 20},
                         axis3[] = {8, 12, 9, 11, 16, 7}, axis4[] = {13, 14, 15, 22, 2, 0};
    auto mean = [&](auto const& idx) {
        int sum = 0;
        for (int i : idx)
            sum += attr[i];
        // Integer mean: 70, 71 and 73 give 214 / 3 = 71.
        return sum / static_cast<int>(std::size(idx));
    };
    return {mean(axis0), mean(axis1), mean(axis2), mean(axis3), mean(axis4)};
}

std::array<SPentagonPoint, 5> PentagonVertices(std::array<int, 5> const& groups)
{
    static constexpr SPentagonPoint full[5] = {{70, 20}, {107, 47}, {92, 91}, {47, 91}, {32, 48}};
    std::array<SPentagonPoint, 5> out;
    for (int i = 0; i < 5; ++i) {
        const int s = PentagonScale(groups[i]);
        // Moves each corner along the line from the centre (70, 60): scale 0 is the centre, 100
        // the full corner. Scale 50 on the second corner gives x = 50 * 37 / 100 + 70 = 88 and y =
        // 50 * -13 / 100 + 60 = 54.
        out[i] = {s * (full[i].x - 70) / 100 + 70, s * (full[i].y - 60) / 100 + 60};
    }
    return out;
}

SNextHint PickNextHint(FreeData const* record)
{
    SNextHint out;
    if (HasAllFormationMarks(record))
        return out;
    int i = record ? record->arg3 : 0;
    // After the last hint storedNext is 6, so this test is also what wraps the sequence back to
    // hint 0.
    if (i > 5 || i < 0)
        i = 0;
    // Skips hints whose bit is set. From index 4 with bits 4 and 5 set it passes 4 and 5, stops at
    // 0 if that bit is clear, and storedNext becomes 1.
    for (int step = 0; step < 7 && HasFormationMark(record, 1u << i); ++step)
        i = (i + 1) % kFormationHintCount;
    out.index = i;
    out.storedNext = i + 1;
    return out;
}

std::u16string FormationHintText(int index)
{
    static char16_t const* const hints[kFormationHintCount] = {
        u"경기장 내 원형 아이콘을 마우스로 끌어 선수의 기본 위치를 변경할 수 있습니다.",
        u"선수의 원형 아이콘에 오른쪽 클릭을 하면 선수 관리 메뉴를 열 수 있습니다.",
        u"전술세트전환 버튼을 눌러 전술세트 A, B 슬롯에 저장하거나 불러올 수 있습니다.",
        u"선수의 원형 아이콘을 마우스로 끌어 다른 선수 위에 놓으면 두 선수를 교체할 수 있습니다.",
        u"화면 상단에 있는 ‘+’ 버튼을 눌러 예비 전술을 최대 3개까지 추가할 수 있습니다.",
        u"경기장 위에서 휠 버튼을 사용하면 ‘기본’, ‘전술’, ‘관리’ 탭을 빠르게 전환할 수 있습니다.",
    };
    // Also catches the -1 that PickNextHint gives when no hint is left.
    if (index < 0 || index >= kFormationHintCount)
        return {};
    return Localized(hints[index]);
}

int CReserveAutoScroll::OnDrag(int row, bool drop)
{
    // The rows in between answer 0 and leave a running scroll alone; OnLeave is what ends it.
    if (row != 0 && row != 4)
        return 0;
    m_step = row == 0 ? 1 : -1;
    if (drop && m_running) {
        m_host.killTimer(kReserveScrollTimer);
        m_running = false;
    }
    // While the timer runs, further drag calls without a drop change just the direction. Setting
    // the timer anew each time would keep pushing the first step back.
    if (!m_running) {
        m_host.setTimer(kReserveScrollTimer, kReserveScrollFirstMs);
        m_running = true;
    }
    return 1;
}

void CReserveAutoScroll::OnTimer()
{
    // A tick that still arrives after OnLeave must neither scroll nor set the timer again.
    if (!m_running)
        return;
    m_host.wheel(m_step);
    m_host.setTimer(kReserveScrollTimer, kReserveScrollStepMs);
}

void CReserveAutoScroll::OnLeave()
{
    if (!m_running)
        return;
    m_host.killTimer(kReserveScrollTimer);
    m_running = false;
}

std::vector<int> MenuCommandGroup(int group)
{
    std::vector<int> out;
    // An invalid group gives an empty list without the end marker, so a caller cannot count on
    // finding one.
    if (group < 0 || group >= kPlayerMenuGroups)
        return out;
    for (int id : kPlayerMenuCommandTable[group]) {
        out.push_back(id);
        if (id == kCmdNone)
            break;
    }
    return out;
}

int FieldMenuRingSide(int group, bool goalkeeperOfFirstSet)
{
    // Tested first, so it overrides the group: group 2 opens on 0 here instead of 2.
    if (goalkeeperOfFirstSet)
        return 0;
    return group == 1 ? 0 : 2;
}
