#pragma once
// What the formation screen's cards, list rows, panels, pentagon, hint
// strip and management menus show, apart from the panes that show it: the
// elements by display mode, the status strip and its icon cycle (driven by
// timer ticks, so tests step it), the stamina, condition and training
// texts, the adaptability percentage, the pentagon's points, the next hint
// and the management menus' command groups and ring sides.
#include "client/data/managers/instantplayer.h"
#include "client/screens/squad/attrgraph.h"
#include "platform/base/wintypes.h"

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

struct FreeData;
class CPositionAdaptabilityMgr;

// Which elements a card (pitch) or a row (list) shows in a display mode.
struct SCardElements {
    bool arrow = false, overall = false, uniformCard = false, stamina = false, condition = false;
    bool warningsByCount = false, injuryByDays = false, attributeMark = false, setPieceMark = false;
    bool rentalByRule = false, contractByRule = false, statusStrip = false;
    bool operator==(SCardElements const&) const = default;
};
// list: a substitute or reserve row (uniform card in basic mode only, no
// set-piece mark). code: the player's code in the current set (a goalkeeper
// has no arrow).
SCardElements CardElementsFor(int mode, bool detailToggle, bool list, int code);

// Status kinds of the strip.
enum : int { kStatusRedLeague = 0, kStatusRedWorldTour = 1, kStatusRedBoth = 2, kStatusExhausted = 3, kStatusInjured = 4 };
std::vector<int> BuildStatusList(INSTANTPLAYER const& p);

// The strip's cycle. Timer ids as the card's.
constexpr std::int32_t kStatusOneTimer = 0x74636e70, kStatusCycleTimer = 0x74636e69;
constexpr std::int32_t kConditionWaitTimer = 0x7463666f, kConditionShowTimer = 0x74636669;
constexpr int kStatusCycleMs = 2500, kConditionShowMs = 1000;
class CStatusCycle {
public:
    // Every status hidden (-255); the timer the list needs, first at once.
    void Start(std::vector<int> statuses);
    // One tick of the running timer: the alpha of each status afterwards.
    void Tick();
    int Alpha(int index) const { return index >= 0 && index < int(m_alpha.size()) ? m_alpha[index] : -255; }
    // The running timer's id (0 none) and its next interval.
    std::int32_t Timer() const { return m_timer; }
    int IntervalMs() const { return m_interval; }
    int Current() const { return m_current; }

private:
    std::vector<int> m_statuses;
    std::vector<int> m_alpha;
    int m_current = 0, m_previous = -1;
    std::int32_t m_timer = 0;
    int m_interval = 0;
};

// Condition 0..4 (above 3 counts as 4) with the news effect, held to 0..4.
int ConditionOf(int condition, int newsEffect);
std::u16string ConditionTitle(int condition);
// The name's tooltip body: injury, warnings and exhaustion lines.
std::u16string UnavailableText(INSTANTPLAYER const& p);

// The training text of a row: counted in matches, timed with time left
// (hours from 3600 s, else minutes), or finished.
std::u16string TrainingText(bool timed, int matchesLeft, SYSTEMTIME const& end, SYSTEMTIME const& now);
// a later than b by more than 0 seconds.
bool IsSystemTimeAfter(SYSTEMTIME const& a, SYSTEMTIME const& b);

// The adaptability line's percentage: at most 100, truncated.
int AdaptabilityPercent(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER const& a, int targetCode);

// One adaptability line of a player panel: A at the place of B (own: A's
// own place). A bench place (32 and above) shows the natural position;
// with B on the bench no percentage, icon and name shifted right.
struct SAdaptabilityLine {
    int code = 38;
    std::u16string percent;
    int iconX = 0, nameX = 10;
};
SAdaptabilityLine AdaptabilityLineOf(CPositionAdaptabilityMgr const& mgr, INSTANTPLAYER const& a,
                                     INSTANTPLAYER const& b, bool own, int set);

// The pentagon: five group means of the 23 attributes, the scale and the
// five vertices in pane coordinates.
std::array<int, 5> PentagonGroups(std::int16_t const (&attr)[23]);
struct SPentagonPoint {
    int x = 0, y = 0;
    bool operator==(SPentagonPoint const&) const = default;
};
std::array<SPentagonPoint, 5> PentagonVertices(std::array<int, 5> const& groups);

// The hint strip: the hint shown from the record's bits and stored index
// (-1 when every hint is done), and the index written back.
struct SNextHint {
    int index = -1;
    int storedNext = 0;
};
SNextHint PickNextHint(FreeData const* record);
std::u16string FormationHintText(int index);
constexpr int kFormationHintCount = 6;

// The reserve list's scrolling while a player is dragged over its first
// or last visible row: the first step after 500 ms, then one row every
// 200 ms while the drag stays on the row. The host sets the row's timer
// and hands the reserve pane its wheel step (+1 up, -1 down).
constexpr std::int32_t kReserveScrollTimer = 0x646f736c;
constexpr int kReserveScrollFirstMs = 500, kReserveScrollStepMs = 200;
class CReserveAutoScroll {
public:
    struct SHost {
        std::function<void(std::int32_t id, int ms)> setTimer;
        std::function<void(std::int32_t id)> killTimer;
        std::function<void(int step)> wheel;
    };
    explicit CReserveAutoScroll(SHost host) : m_host(std::move(host)) {}
    // A formation drag over the row (row 0 the first, 4 the last visible);
    // drop: the drag ended on it. The drag framework's answer.
    int OnDrag(int row, bool drop);
    void OnTimer();
    void OnLeave();
    bool Running() const { return m_running; }

private:
    SHost m_host;
    int m_step = 0;
    bool m_running = false;
};

// The management menus: command ids of a group button (0-2), each ending
// with 23; and the side a ring opens on (0 left, 2 right, 1 a list row).
std::vector<int> MenuCommandGroup(int group);
int FieldMenuRingSide(int group, bool goalkeeperOfFirstSet);
