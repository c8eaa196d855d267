// The time-based reward bar and its two popups.
#include "client/screens/quests/timebasedbar.h"

#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/prgctrl.h"

namespace {

using questdata::ShowIf;

// Drives the lobby's play-time reward from the shared reward manager. A one-second timer compares
// the manager's dates with the server time, sends a claim or a state request when one has run out,
// and writes gauges, digits and tooltips; a second timer blinks a mark. Visibility is settled
// separately in OnUpdate, which follows the tick. The select popup goes through the deferred queue
// and sends the choice back to the manager, while the reward popup opens at once. The date
// arithmetic is kept in free functions without panes, so it can be called on its own.
constexpr char16_t kNoticeTip[] =
    u"[Notice]\n- 단계는 매일 AM 5:00에 초기화 됩니다.\n- 리셋 타이머가 0이 되면 보상까지 남은 시간이 초기화 됩니다.\n";
constexpr char16_t kNoticeTipFormat[] =
    u"%s- 다음의 행동을 하면 리셋 타이머가 초기화 되어서 보상까지 남은 시간이 초기화 되지 않습니다.\n  (경기를 플레이, "
    u"캡슐머신 사용, 상점 구매, 경매장 구매, 경매장 상품등록)";
// The three status lines are chained: the %s of the second and third takes the text built so far,
// so they have to be formatted in this order.
constexpr char16_t kStatusStage[] = u"오늘의 도전 단계 : %d\n";
constexpr char16_t kStatusReward[] = u"%s보상까지 남은 시간 - %02d:%02d\n";
constexpr char16_t kStatusReset[] = u"%s리셋까지 남은 시간 - %02d:%02d";
constexpr char16_t kFirstQuestion[] = u"도전하실 플레이 시간을 선택해 주세요";
constexpr char16_t kNextQuestion[] = u"다음 단계에 도전하시겠습니까?";
constexpr char16_t kStageLine[] = u"오늘의 현재 단계 : <font color = 'red'>%d</font>";
constexpr char16_t kRewardLine[] = u"<font color = 'red'>%d분 </font> 플레이의 보상으로\n아래의 선물을 받으셨습니다.";
constexpr int kChoices = 3;
constexpr int kFlashPeriod = 1000;
constexpr int kFlashStep = 200;

// Days since 1970-01-01 in the Gregorian calendar. The year is counted from March, which puts the
// leap day at its end. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
// 146097 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted by 399 to land in the era
    // below.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month counts from March = 0, and 153 / 5 spreads the 30 and 31 day months: April is 1,
    // (153 + 2) / 5 = 31, the length of March. Adding -3 to the unsigned month wraps around and
    // still gives the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The day of the week is not read, so a record with that field unset gives the same result.
std::int64_t Milliseconds(SYSTEMTIME const& t)
{
    const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + t.wSecond * 1000 + t.wMilliseconds;
}

// Minutes are not carried into hours: 3600 seconds show as 60:00.
int MinutesOf(std::int64_t seconds) { return static_cast<int>(seconds / 60); }
int SecondsOf(std::int64_t seconds) { return static_cast<int>(seconds % 60); }

CTimeBasedRewardClientMgr* Manager() { return CTimeBasedRewardClientMgr::GetInstance(); }

// An item the lookup does not know leaves both picture and count as they were, so no amount
// appears without its item.
void ShowItem(CPane* image, CPane* count, std::uint32_t item, std::uint32_t n)
{
    const questdata::SQuestItem known = questdata::FindRewardItem(static_cast<std::int32_t>(item));
    if (!known.known)
        return;
    SetPaneText(count, LobbyFormat(u"%d개", static_cast<int>(n)));
    if (image)
        image->SetBkImage(u"item\\" + known.image + u".tga", 0, 0);
}

} // namespace

bool IsValidSystemTime(SYSTEMTIME const& t)
{
    // The fields are unsigned, so only month, day and year need a lower bound. The month has to
    // pass before it is used as an index into kDays.
    if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999 || t.wYear < 1601)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The leap rule makes 2024 and 2000 leap years but not 2100.
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    const int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
    return t.wDay <= days;
}

std::int64_t SecondsBetweenSystemTimes(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    // Subtracts before dividing, so milliseconds count: 12:00:00.000 minus 12:00:01.500 is -1500
    // ms and gives -1. Anything less than a full second past gives 0.
    return (Milliseconds(a) - Milliseconds(b)) / 1000;
}

// Works out one second of the bar without touching pane or manager. With nothing chosen, all
// rewards received or a bad date, it returns the default record, which counts, claims and asks for
// nothing.
STimeBasedTick TimeBasedTick(CTimeBasedReward const& state, SYSTEMTIME const& now)
{
    STimeBasedTick t;
    // Dates that no SYSTEMTIME holds count as unset: nothing is claimed or
    // asked for on them.
    if (state.chosenSlot == 0 || state.received >= CTimeBasedRewardClientMgr::kMaxRewardsPerDay ||
        !IsValidSystemTime(state.times[0]) || !IsValidSystemTime(state.times[2]) || !IsValidSystemTime(now))
        return t;
    t.counting = true;
    t.rewardLeft = SecondsBetweenSystemTimes(state.times[0], now);
    t.resetLeft = SecondsBetweenSystemTimes(state.times[2], now);
    // Exactly 0 does not claim yet; the date has to be a full second past. A due reward goes
    // before a run-out reset timer, so one tick sets either claim or requestInfo, not both.
    if (t.rewardLeft < 0) {
        t.rewardLeft = 0;
        t.claim = true;
    } else if (t.resetLeft < 0) {
        t.resetLeft = 0;
        t.requestInfo = true;
    }
    // Comes after the clamp: a timer that ran out stands at 0 and flashes, 179 flashes, 180 does
    // not.
    t.flashing = t.resetLeft < kResetFlashSeconds;
    return t;
}

bool IsResetHourPoll(SYSTEMTIME const& now, DWORD tick, DWORD lastRequest)
{
    // The unsigned difference stays right when the tick counter wraps: tick 5000 after a request
    // at 4294962296 gives 10000. Exactly 30000 does not poll yet.
    return now.wMinute < kResetPollMinutes && (now.wHour == 5 || now.wHour == 17) &&
           tick - lastRequest > kResetPollIntervalMs;
}

// The poll clock starts at construction, so the first reset-hour request comes more than 30
// seconds after the bar is made.
PTimebasedMainBar::PTimebasedMainBar() : m_lastPoll(LobbyHost().Milliseconds())
{
    for (int g : {int(kRewardGauge), int(kResetFlashGauge), int(kResetGauge)})
        RegisterChildCreator(&NewPane<CPrgCtrl>, SStaticID {g});
}

PTimebasedMainBar::~PTimebasedMainBar()
{
    KillTimer(kTimeBasedTimer);
    KillTimer(kTimeBasedBlinkTimer);
}

int PTimebasedMainBar::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    UpdateAll();
    // Unless the feature value is 1 neither timer starts, and the bar then neither ticks nor polls
    // by itself.
    if (LobbyHost().FeatureValue(kTimeBasedFeature) == 1) {
        SetTimer(kTimeBasedTimer, kTimeBasedTimerMs, 0);
        SetTimer(kTimeBasedBlinkTimer, kTimeBasedBlinkMs, 0);
    }
    // Positions are set in seconds, so the ranges are seconds too. Both reset gauges get the same
    // range because they take turns showing one value.
    const std::pair<int, std::int32_t> maxima[] = {
        {kResetGauge, kResetGaugeMax}, {kResetFlashGauge, kResetGaugeMax}, {kRewardGauge, kRewardGaugeMax}};
    for (auto const& m : maxima)
        if (auto* g = GetChild<CPrgCtrl>(m.first)) {
            g->SetRange(m.second);
            g->UpdateAll();
        }
    return r;
}

void PTimebasedMainBar::OnUpdate()
{
    CTimeBasedRewardClientMgr* m = Manager();
    // Outside the reward window or after the day's last stage the whole bar hides, and its
    // children keep their state.
    if (!m->IsInWindow() || m->received >= CTimeBasedRewardClientMgr::kMaxRewardsPerDay) {
        Show(0, 0);
        return;
    }
    const SLobbyScreen s = ClassifyMainScreen(GetMainScreen(this));
    // On the account and credit screens the bar is not brought up here; its visibility stays as it
    // was.
    if (!s.account && !s.credit)
        Show(1, 0);
    const bool chosen = m->chosenSlot > 0;
    // This list is longer than the one below: the two reset gauges and the blinking mark are
    // hidden here but not shown again here. The casts give the braced list a single element type
    // next to the plain 11, 12 and 13.
    for (int c : {int(kNoticeImage), int(kStatusImage), int(kRewardGauge), int(kResetFlashGauge), int(kResetGauge),
                  int(kMinutes), int(kSeconds), int(kBlink), 11, 12, 13})
        if (!chosen)
            ShowIf(GetChildByIndex(c), false);
    ShowIf(GetChildByIndex(kIdleImage), !chosen);
    ShowIf(GetChildByIndex(kChooseButton), !chosen);
    // The reset gauges and the blinking mark follow the tick and the blink
    // timer; the reward gauge shows again with the other details.
    if (chosen)
        for (int c : {int(kNoticeImage), int(kStatusImage), int(kRewardGauge), int(kMinutes), int(kSeconds), 11, 12, 13})
            ShowIf(GetChildByIndex(c), true);
}

void PTimebasedMainBar::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimeBasedBlinkTimer) {
        if (Manager()->chosenSlot > 0)
            if (CPane* blink = GetChildByIndex(kBlink))
                blink->Show(blink->IsVisible() ? 0 : 1, 0);
        return;
    }
    if (id == kTimeBasedTimer) {
        // The redraw comes last, because TickUpdate returns early when nothing counts and leaves
        // hiding the details to OnUpdate.
        TickUpdate();
        PollResetHour();
        UpdateAll();
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

void PTimebasedMainBar::TickUpdate()
{
    CTimeBasedRewardClientMgr* m = Manager();
    const SYSTEMTIME now = LobbyHost().ServerTime();
    // Written before the counting check, so the stage shows even when no play time is chosen; none
    // received reads as stage 1.
    SetPaneText(GetChildByIndex(kStage), LobbyFormat(u"%d", m->received + 1));
    m_last = TimeBasedTick(*m, now);
    if (!m_last.counting)
        return;
    // The flag is set again on later ticks while the date stays past, so the call repeats each
    // second; holding it to one open request is left to the manager.
    if (m_last.claim)
        m->RequestReward(this);
    else if (m_last.requestInfo)
        m->RequestInfo(this);
    const std::int64_t reward = m_last.rewardLeft, reset = m_last.resetLeft;
    if (auto* g = GetChild<CPrgCtrl>(kRewardGauge))
        g->SetPos(static_cast<std::int32_t>(reward), 1000, 0);
    SetPaneText(GetChildByIndex(kMinutes), LobbyFormat(u"%02d", MinutesOf(reward)));
    SetPaneText(GetChildByIndex(kSeconds), LobbyFormat(u"%02d", SecondsOf(reward)));
    auto* flash = GetChild<CPrgCtrl>(kResetFlashGauge);
    auto* plain = GetChild<CPrgCtrl>(kResetGauge);
    // Only one reset gauge is visible at a time, and only that one gets the new position. The
    // flash effect is switched off together with its gauge.
    if (m_last.flashing) {
        ShowIf(plain, false);
        if (flash) {
            flash->Show(1, 0);
            flash->SetPos(static_cast<std::int32_t>(reset), 500, 0);
            flash->SetFlash(1, kFlashPeriod, kFlashStep);
        }
    } else {
        if (plain) {
            plain->Show(1, 0);
            plain->SetPos(static_cast<std::int32_t>(reset), 500, 0);
        }
        if (flash) {
            flash->Show(0, 0);
            flash->SetFlash(0, kFlashPeriod, kFlashStep);
        }
    }
    if (CPane* notice = GetChildByIndex(kNoticeImage))
        notice->SetTooltipText(LobbyFormat(kNoticeTipFormat, LobbyText(kNoticeTip).c_str()));
    if (CPane* status = GetChildByIndex(kStatusImage)) {
        // With none received, 1500 seconds to the reward and 900 to the reset, the lines read 1,
        // 25:00 and 15:00. Passing text.c_str() while assigning to text works because the new
        // string is complete before the old one is replaced.
        std::u16string text = LobbyFormat(kStatusStage, m->received + 1);
        text = LobbyFormat(kStatusReward, text.c_str(), MinutesOf(reward), SecondsOf(reward));
        text = LobbyFormat(kStatusReset, text.c_str(), MinutesOf(reset), SecondsOf(reset));
        status->SetTooltipText(text);
    }
}

// Does not depend on a chosen play time, so a bar that only shows its button asks as well. The
// time is noted before the request, which spaces the requests whatever the manager does with them.
void PTimebasedMainBar::PollResetHour()
{
    const SYSTEMTIME now = LobbyHost().ServerTime();
    const DWORD tick = LobbyHost().Milliseconds();
    if (!IsResetHourPoll(now, tick, m_lastPoll))
        return;
    m_lastPoll = tick;
    Manager()->RequestInfo(this);
}

int PTimebasedMainBar::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kChooseButton) {
        // Queued instead of opened here, so the click handler returns before the modal popup runs.
        QueueTimeBasedSelectPopup();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

PTimeBasedSelectPopup::PTimeBasedSelectPopup() : Base(kTimeBasedSelectLayout, 2) {}

int PTimeBasedSelectPopup::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    CTimeBasedRewardClientMgr* m = Manager();
    // The received count doubles as the zero-based index of the next stage, so it goes unchanged
    // to GetReward and plus one to the user.
    const int step = m->received;
    SetPaneText(GetChildByIndex(kQuestion), LobbyText(step == 0 ? kFirstQuestion : kNextQuestion));
    SetPaneText(GetChildByIndex(kStage), LobbyFormat(kStageLine, step + 1));
    for (int c = 0; c < kChoices; ++c) {
        // Choice c fills three children: for c = 1 the button is child 11, the count child 8 and
        // the picture child 5. The minutes are written even when the table has no reward for the
        // choice.
        SetPaneText(GetChildByIndex(kFirstChoice + c), LobbyFormat(u"%d분", static_cast<int>(m->GetTableValue(c))));
        std::uint32_t item = 0, count = 0;
        if (m->GetReward(step, c, item, count))
            ShowItem(GetChildByIndex(kFirstItemImage + c), GetChildByIndex(kFirstCount + c), item, count);
    }
    return r;
}

int PTimeBasedSelectPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child >= kFirstChoice && child < kFirstChoice + kChoices) {
        // Children 10 to 12 become slots 0 to 2. The popup closes right after sending and does not
        // wait for the answer.
        Manager()->ChooseSlot(this, static_cast<std::uint8_t>(child - kFirstChoice));
        LogInfo("[PTimeBasedSelectPopup] choice %d sent (282)", child - kFirstChoice);
        Close();
        return 1;
    }
    if (child == kClose) {
        LogInfo("[PTimeBasedSelectPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

PTimeBasedRewardPopup::PTimeBasedRewardPopup(std::uint32_t item, std::uint32_t count)
    : Base(kTimeBasedRewardLayout, 2), m_item(item), m_count(count)
{
}

int PTimeBasedRewardPopup::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    // Uses the confirmed slot because chosenSlot is back at 0 once the claim has been answered.
    SetPaneText(GetChildByIndex(kText), LobbyFormat(kRewardLine, Manager()->GetConfirmedSlot()));
    ShowItem(GetChildByIndex(kItemImage), GetChildByIndex(kCount), m_item, m_count);
    return r;
}

int PTimeBasedRewardPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[PTimeBasedRewardPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The call captures nothing, so the popup reads the stage and table as they are when the queue
// runs, not when it was queued.
void QueueTimeBasedSelectPopup()
{
    AddDeferredCall(
        GetDeferredMessageQueue(),
        [] {
            ZRef<PTimeBasedSelectPopup> popup = new PTimeBasedSelectPopup();
            if (!popup->Create()) {
                LogError("[QueueTimeBasedSelectPopup] the select popup did not load");
                return;
            }
            LogInfo("[QueueTimeBasedSelectPopup] select popup shown");
            popup->DoModal();
        },
        0);
}

// Blocks until the popup is closed. The reference held here keeps the pane alive while DoModal
// runs.
void ShowTimeBasedRewardPopup(std::uint32_t item, std::uint32_t count)
{
    ZRef<PTimeBasedRewardPopup> popup = new PTimeBasedRewardPopup(item, count);
    if (!popup->Create()) {
        LogError("[ShowTimeBasedRewardPopup] the reward popup did not load");
        return;
    }
    LogInfo("[ShowTimeBasedRewardPopup] reward popup shown: item %u count %u", unsigned(item), unsigned(count));
    popup->DoModal();
}

void CLobbyTimeBasedRewardUi::ShowRewardPopup(std::uint32_t itemCode, std::uint32_t count)
{
    ShowTimeBasedRewardPopup(itemCode, count);
}

void CLobbyTimeBasedRewardUi::RefreshRewardBar()
{
    // Without a main pane only the redraw is skipped; the select popup is queued all the same.
    if (CMainPane* main = GetMainPane())
        main->UpdateAll();
    QueueTimeBasedSelectPopup();
}

void CLobbyTimeBasedRewardUi::ShowSelectPopup() { QueueTimeBasedSelectPopup(); }
