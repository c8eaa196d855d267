#pragma once
// The two-week stamp card (334): fourteen day cells in two rows of seven,
// the stamps by mission kind, today's cell, the period, the two rewards and
// whether they are reached; the stamping animation, the reward popup, the
// offer to throw away a card that can earn nothing more and hiding the
// card for the rest of the day.
#include "client/data/managers/playtime.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class CStateRegistry;

constexpr char16_t kDailyStampLayout[] = u"xml\\_dailystamp.xml";
constexpr char16_t kRewardPopup2Layout[] = u"xml\\_rewardpopup2.xml";
// Timer 'stmp': one picture of the stamping animation per tick.
constexpr std::int32_t kStampAnimationTimer = 0x73746d70;
constexpr int kStampAnimationMs = 80;
// The day is marked stamped when the counter passes from 6 to 7; the
// animation ends after the 22nd picture.
constexpr int kStampMarkFrame = 7;
constexpr int kStampFrames = 22;
// Message 114: throw the current card away.
constexpr std::uint16_t kThrowStampCardMessage = 114;

enum : int {
    kStampBackground = 0,
    kStampMission = 1,
    kStampPeriod = 2,
    kStampRewardIcon = 3, // and 4
    kStampRewardText = 5, // and 6
    kStampClose = 7,
    kStampReached7 = 8,
    kStampReached14 = 9,
    kStampFirstDay = 10, // to 23
    kStampAnimation = 28,
    kStampClose2 = 29,
    kStampHideToday = 30,
    kStampHideCaption = 31,
};
enum : int { kStampDayStamp = 0, kStampDayDate = 1, kStampDayTodayImage = 2, kStampDayTodayText = 3 };
enum : int { kReward2Icon = 2, kReward2Message = 4, kReward2Title = 5, kReward2Item = 6, kReward2Close = 7, kReward2Close2 = 8 };

// Where day cell i (0..13) and the animation for a day stand.
std::pair<int, int> StampCellPosition(int day);
std::pair<int, int> StampAnimationPosition(int day);
// Whether the card can no longer reach a reward it has not reached: the
// stamps plus the days left after today below 7, or below 14 with 7
// already reached. Never on the last day (13).
bool StampThrowAwayOffered(int stamps, int day);

// A cell's date: "<font color='%s'>%02d.%02d</font>" in the kind's colour
// when stamped (blue, red, green), black otherwise.
std::u16string StampDayDateText(int kind, bool stamped, int month, int dayOfMonth);

// One day cell.
class PDailyStampItem : public CInrCtrl {
public:
    // kind: the mission kind (0..2); today: the cell is today's.
    void Set(int kind, bool stamped, int month, int dayOfMonth, bool today);
};

class PDailyStamp : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PDailyStamp();
    // Creates the popup under the root, places the cells and hides the
    // animation; false when the layout did not load.
    bool Open();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void StartStamp(int day, std::int32_t product, std::int32_t count);
    void CheckRewardAndExpiry();

    int AnimationFrame() const { return m_frame; }
    std::int32_t PendingReward() const { return m_rewardProduct; }

    // The local time the card is measured against (the system's local
    // clock unless a test sets one; empty restores it).
    static void SetClockForTesting(std::function<SYSTEMTIME()> clock);
    static SYSTEMTIME Now();
    // The registry hiding writes to (the client's state key unless a test
    // sets one; null restores it).
    static void SetRegistryForTesting(CStateRegistry* registry);

private:
    int m_day = 0;
    int m_frame = 0;
    std::int32_t m_rewardProduct = 0;
    std::int32_t m_rewardCount = 0;
};

// The reward of the stamp card: the item's icon, text and tooltip, the
// title and the line of the stamp kind.
class CRewardPopup2 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CRewardPopup2(int kind, std::uint32_t product, std::int32_t count, std::u16string title);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_kind;
    std::uint32_t m_product;
    std::int32_t m_count;
    std::u16string m_title;
};

// The line of the reward popup for a stamp kind; empty for another kind.
std::u16string StampRewardLine(int kind);

// Lets 334's handler reach the stamp card, and input scripts the card, its
// reward popup and the LP lottery.
void RegisterRewardScreens();
