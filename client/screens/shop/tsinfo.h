#pragma once
// PC-room play-time benefits on the lobby's main pane: the countdown to the
// next benefit with its blinking separator, the benefits received today,
// the next benefit's tooltip, the strip that announces each grant (the
// server's 333) one after the other, the detail button and the event
// banner button; the detail dialog with today's play time over the
// intervals, one button per interval and the list of what an interval
// gives. Both panes refresh every 500 ms from the user's play-time record,
// which advances itself from the local clock between the server's counts.
#include "client/data/static/records.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/inrctrl.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class OBTSInfo;

constexpr char16_t kTSInfoDetailLayout[] = u"xml\\_tsinfodetail.xml";
constexpr char16_t kBannerPopupLayout[] = u"xml\\_bannerpopup.xml";
// Message 333: u32 granted threshold, u32 minutes, u32 seconds.
constexpr int kTSInfoMessage = 333;
constexpr std::int32_t kTSInfoTimer = 0x74737570;   // 'tsup'
constexpr std::int32_t kTSDetailTimer = 0x74736475; // 'tsdu'
constexpr int kTSRefreshMs = 500;
// Each announcement stays this long, fading in over the fade time.
constexpr std::uint64_t kTSAnnounceMs = 10000;
constexpr int kTSFadeMs = 500;
// The detail dialog's scale: one button per 10 minutes up to 190.
constexpr int kTSDetailMaxMinutes = 190;
constexpr int kTSDetailStep = 10;
constexpr int kTSDetailIntervals = 19;
constexpr int kTSRewardRows = 4;

// The minutes until the record's next interval (at least 0; 0 without one).
int TSMinutesLeft(OBTSInfo const& rec);
// "%02d" of the hours and of the minutes of a number of minutes.
std::u16string TSHoursText(int minutes);
std::u16string TSMinutesText(int minutes);
// The announcements of a granted interval, in the order they show.
std::vector<std::u16string> TSGrantAnnouncements(OBTSRewardRow const& row);
// The next benefit's tooltip for `left` minutes to go; empty without one.
std::u16string TSNextBenefitTip(OBTSRewardRow const* next, int left);
// The date window of the PC-room summer event, by the server clock.
bool IsPCRoomEventPeriod(SYSTEMTIME const& serverNow);

// The hover pane of the event banner button: one picture.
class PBannerPopup : public CInrCtrl {
};

class PTSInfo : public CInrCtrl {
public:
    enum : int {
        kReceived = 2,
        kHours = 3,
        kSeparator = 4,
        kMinutes = 5,
        kDetailButton = 6,
        kBannerButton = 7,
        kStripImage = 8,
        kStripText = 9,
        kNextTipImage = 10,
        kCountTipImage = 11,
    };
    ~PTSInfo() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool IsActive() const { return m_active != 0; }
    std::deque<std::u16string> const& Queue() const { return m_queue; }
    std::uint64_t Deadline() const { return m_deadline; }

    // Tests stand in for the server clock of the event window.
    static void SetServerClockForTesting(std::function<SYSTEMTIME()> clock);
    // ... and for the local clock that advances the play-time record, which
    // then counts as played in a PC room.
    static void SetLocalClockForTesting(std::function<SYSTEMTIME()> clock);

private:
    std::int32_t m_blink = 1;
    // A 64-bit tick: the 32-bit one wraps after 49.7 days and would then
    // hold an announcement for weeks or drop it at once.
    std::uint64_t m_deadline = 0;
    std::int32_t m_active = 0;
    std::int32_t m_loggedLeft = -1;  // the countdown last logged
    std::deque<std::u16string> m_queue;
};

// The pane a path of child indices (ended by the end byte) reaches from
// `pane` when it is a PTSInfo pane, else null. The match bridge refreshes the
// root's (child 34) after a match.
PTSInfo* FindPTSInfoPane(CPane* pane, SStaticID path);

// One row of the reward list: picture (0, with the tooltip) and text (1).
class PTSRewardListItem : public CInrCtrl {
public:
    // p 0 with c not 0 is the LP bonus row; (0, 0) a blank row.
    void Fill(std::int32_t product, std::int32_t count);
};

class PTSRewardList : public CInrCtrl {
public:
    PTSRewardList();
    PTSRewardListItem* Row(int i);
};

class PTSInfoDetail : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int {
        kHeading = 5,
        kHidden1 = 7,
        kHidden2 = 8,
        kHidden3 = 9,
        kClose = 10,
        kProgress = 11,
        kFirstInterval = 13,
        kRewardList = 32,
        kHours = 33,
        kMinutes = 34,
        kSeparator = 35,
        kClose2 = 36,
    };
    PTSInfoDetail();
    ~PTSInfoDetail() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The row index of the selected interval; -1 none.
    int Selected() const { return m_selected; }

private:
    int IntervalButton(CPaneID* id) const;

    std::int32_t m_blink = 1;
    int m_selected = -1;
};
