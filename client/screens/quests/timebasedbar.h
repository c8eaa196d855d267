#pragma once
// The time-based reward on the lobby's main pane: the bar with today's
// stage, the time still to go until the reward and the reset timer, which
// claims the reward and asks for the state by its one-second timer; the
// popup in which the user picks the play time of the stage and the popup
// that shows the reward received. The state and its messages are the
// reward manager's (CTimeBasedRewardClientMgr); the bar only asks it.
#include "client/handlers/timebasedreward.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>

constexpr char16_t kTimeBasedSelectLayout[] = u"xml\\_timebased_select_popup.xml";
constexpr char16_t kTimeBasedRewardLayout[] = u"xml\\_timebased_reward_popup.xml";
constexpr std::int32_t kTimeBasedTimer = 0x7462746D;      // 'tbtm'
constexpr std::int32_t kTimeBasedBlinkTimer = 0x74627463; // 'tbtc'
constexpr int kTimeBasedTimerMs = 1000;
constexpr int kTimeBasedBlinkMs = 500;
constexpr int kTimeBasedFeature = 39;
constexpr std::int32_t kRewardGaugeMax = 3600;
constexpr std::int32_t kResetGaugeMax = 900;
// Below this many seconds the reset gauge flashes.
constexpr std::int32_t kResetFlashSeconds = 180;
// The poll near the day's reset hours: in the first minutes of 05:00 and
// 17:00, at most once per this many milliseconds.
constexpr int kResetPollMinutes = 5;
constexpr DWORD kResetPollIntervalMs = 30000;

// Whether a date is one a SYSTEMTIME can hold (month 1-12, the day within
// its month, hour, minute, second and milliseconds in range).
bool IsValidSystemTime(SYSTEMTIME const& t);
// (a - b) in whole seconds, truncated toward zero, by civil-time
// arithmetic; both must be valid.
std::int64_t SecondsBetweenSystemTimes(SYSTEMTIME const& a, SYSTEMTIME const& b);

// What one second of the bar shows and asks.
struct STimeBasedTick {
    bool counting = false; // a play time is chosen and both dates are valid
    std::int64_t rewardLeft = 0, resetLeft = 0;
    bool claim = false, requestInfo = false;
    bool flashing = false; // the reset gauge's last three minutes
};
STimeBasedTick TimeBasedTick(CTimeBasedReward const& state, SYSTEMTIME const& now);
// Whether the poll near a reset hour asks for the state now.
bool IsResetHourPoll(SYSTEMTIME const& now, DWORD tick, DWORD lastRequest);

class PTimebasedMainBar : public CInrCtrl {
public:
    enum : int {
        kNoticeImage = 0,
        kStatusImage = 1,
        kIdleImage = 2,
        kRewardGauge = 3,
        kResetFlashGauge = 4,
        kResetGauge = 5,
        kStage = 6,
        kChooseButton = 7,
        kMinutes = 8,
        kSeconds = 9,
        kBlink = 10,
    };
    PTimebasedMainBar();
    ~PTimebasedMainBar() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    STimeBasedTick const& LastTick() const { return m_last; }

private:
    void TickUpdate();
    void PollResetHour();

    DWORD m_lastPoll = 0;
    STimeBasedTick m_last;
};

class PTimeBasedSelectPopup : public TPartedInitPane<TClosePane<TShadowPane<COBDialog>>> {
    using Base = TPartedInitPane<TClosePane<TShadowPane<COBDialog>>>;

public:
    enum : int { kQuestion = 1, kStage = 2, kFirstItemImage = 4, kFirstCount = 7, kFirstChoice = 10, kClose = 13 };
    PTimeBasedSelectPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PTimeBasedRewardPopup : public TPartedInitPane<TClosePane<TShadowPane<COBDialog>>> {
    using Base = TPartedInitPane<TClosePane<TShadowPane<COBDialog>>>;

public:
    enum : int { kText = 1, kItemImage = 3, kCount = 4, kClose = 5 };
    PTimeBasedRewardPopup(std::uint32_t item, std::uint32_t count);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_item, m_count;
};

// The select popup as a deferred call of the frame's deferred queue.
void QueueTimeBasedSelectPopup();
void ShowTimeBasedRewardPopup(std::uint32_t item, std::uint32_t count);

// The reward manager's seam as the lobby fills it: the reward popup, and
// after a claim with stages left the select popup.
class CLobbyTimeBasedRewardUi : public ITimeBasedRewardUi {
public:
    void ShowRewardPopup(std::uint32_t itemCode, std::uint32_t count) override;
    void RefreshRewardBar() override;
    void ShowSelectPopup() override;
};
