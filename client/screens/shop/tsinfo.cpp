// The PC-room play-time panes: the main pane's countdown and announcements,
// the detail dialog and its reward list.
#include "client/screens/shop/tsinfo.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/playtime.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// The number is how many items come besides the named one: a row with 3 pairs names the first and
// says 2 more.
constexpr char16_t kGrantSeveral[] =
    u"전용구장 PC방 혜택으로 <font color='blue'>%s</font> 외 %d개의 아이템이 지급되었습니다.";
constexpr char16_t kGrantOne[] = u"전용구장 PC방 혜택으로 <font color='blue'>%s</font> 아이템이 지급되었습니다.";
constexpr char16_t kGrantLp[] = u"전용구장 PC방 혜택으로, 경기종료 후 LP보너스가 %d%%로 상향됩니다.";
constexpr char16_t kNextTip[] = u"%d분 후에 다음 혜택이 적용됩니다.";
// Starts with a line break because each benefit is appended below the kNextTip line of the same
// tooltip.
constexpr char16_t kNextTipItem[] = u"\n - %s 아이템 %d 개가 지급됩니다.";
constexpr char16_t kNextTipLp[] = u"\n - 경기종료 후 LP보너스가 %d%%로 상향됩니다.";
constexpr char16_t kCountTip[] = u"오늘 %d 번 혜택을 받으셨습니다.";
constexpr char16_t kHeadingReceived[] = u"이미 받으신 혜택입니다.";
constexpr char16_t kHeadingSelected[] = u"선택된 구간에서 받으실 혜택입니다.";
constexpr char16_t kHeadingNext[] = u"다음에 받으실 혜택입니다.";
constexpr char16_t kRowItem[] = u"%s %d개";
constexpr char16_t kRowLp[] = u"LP보너스 +%d%%";
constexpr char16_t kLpPicture[] = u"item\\lp_s.tga";

// Holds an empty function until a test sets one, and TSServerNow treats empty as "use the real
// time". Being a function-local static, it is built on first use, so no other file's static
// initialisation order matters.
std::function<SYSTEMTIME()>& TSServerClock()
{
    static std::function<SYSTEMTIME()> clock;
    return clock;
}

SYSTEMTIME TSServerNow()
{
    if (TSServerClock())
        return TSServerClock()();
    SYSTEMTIME t {};
    return GetServerTime(t);
}

// Null when there is no shop, when the id is zero or negative, or when the lookup finds nothing,
// so callers have to test the result.
OBItemInfo const* TSProduct(std::int32_t id)
{
    CShop* shop = CShop::GetInstance();
    return shop && id > 0 ? shop->FindItemInfo(id) : nullptr;
}

// A product the catalogue lacks shows an empty name.
ZXStringW TSProductName(std::int32_t id)
{
    OBItemInfo const* p = TSProduct(id);
    return p ? p->name : ZXStringW(u"");
}

// The arguments must match the format's placeholders in number, order and type; the compiler does
// not check them against the text.
template <class... A>
std::u16string TSText(char16_t const* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

// A child that is absent or is not a text control is skipped silently, so callers can pass any
// index without checking the layout first.
void TSSetText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)))
        t->SetText(text, 1);
}

void TSShowChild(CPane* parent, int child, bool show)
{
    if (CPane* p = parent->GetChildByIndex(child))
        p->Show(show ? 1 : 0, 0);
}

// The alpha offset from `from` to `to` over the fade time.
void TSFade(CPane* pane, int from, int to, bool setFrom)
{
    // An offset of 0 leaves the pane as drawn and -255 makes it fully transparent. With setFrom
    // the alpha first jumps to `from`; without it the move begins at the current value and `from`
    // is unused. A null pane, or one without a layer or alpha vector, is left alone.
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    COBGraphVector* alpha = layer ? layer->GetAlphaVec() : nullptr;
    if (!alpha)
        return;
    if (setFrom)
        alpha->SetXY(from, 0);
    alpha->MoveTo(to, 0, kTSFadeMs, true);
}

// Accepts the -1 that FindByMinutes and m_selected use for "no row" and answers null for it. The
// pointer leads into the record's own table, so use it at once and don't store it.
OBTSRewardRow const* TSRowAt(OBTSInfo const& rec, int index)
{
    const ZArray<OBTSRewardRow>& rows = rec.Table().rows;
    return index >= 0 && index < rows.GetCount() ? &rows[index] : nullptr;
}

std::function<SYSTEMTIME()>& TSLocalClock()
{
    static std::function<SYSTEMTIME()> clock;
    return clock;
}

// The record brought up to now; on a test's clock as in a PC room.
OBTSInfo& TSRecord()
{
    // A set local clock supplies both the forced flag and the time; otherwise GetTSInfo decides
    // for itself. The result is a reference to the session's record, so changes made through it
    // are seen by both the pane and the dialog.
    CMyInfo* me = CMyInfo::GetInstance();
    return TSLocalClock() ? me->GetTSInfo(true, TSLocalClock()()) : me->GetTSInfo();
}

} // namespace

// With the next row at 120 minutes and 95 counted today, 25 are left. Zero has two meanings: the
// next row has been reached, or there is no next row.
int TSMinutesLeft(OBTSInfo const& rec)
{
    OBTSRewardRow const* next = TSRowAt(rec, rec.nextReward);
    return next ? std::max(0, next->minutes - rec.benefitMinutesToday) : 0;
}

// Hours and minutes are separate texts because a blinking separator pane sits between them: 125
// minutes gives "02" here and "05" below.
std::u16string TSHoursText(int minutes) { return TSText(u"%02d", minutes / 60); }
std::u16string TSMinutesText(int minutes) { return TSText(u"%02d", minutes % 60); }

// Yields no, one or two texts, items before the LP bonus. A row with 3 pairs and an extra of 10
// gives "first item and 2 others", then the 10% line; a row with neither gives an empty list.
std::vector<std::u16string> TSGrantAnnouncements(OBTSRewardRow const& row)
{
    std::vector<std::u16string> out;
    if (row.pairCount > 1)
        out.push_back(TSText(kGrantSeveral, TSProductName(row.first[0]), row.pairCount - 1));
    else if (row.pairCount == 1)
        out.push_back(TSText(kGrantOne, TSProductName(row.first[0])));
    if (row.extra > 0)
        out.push_back(TSText(kGrantLp, row.extra));
    return out;
}

// Without a next row the tip is empty. At most three pairs are listed, whatever pairCount says,
// the same limit the detail dialog uses.
std::u16string TSNextBenefitTip(OBTSRewardRow const* next, int left)
{
    if (!next)
        return {};
    std::u16string tip = TSText(kNextTip, left);
    for (int i = 0; i < std::min(next->pairCount, 3); ++i)
        tip += TSText(kNextTipItem, TSProductName(next->first[i]), next->second[i]);
    if (next->extra > 0)
        tip += TSText(kNextTipLp, next->extra);
    return tip;
}

// Both comparisons are strict, so the first and last instants themselves fall outside the period.
bool IsPCRoomEventPeriod(SYSTEMTIME const& now)
{
    const SYSTEMTIME from = MakeSystemTime(2012, 7, 5, 0, 0, 0, 0);
    const SYSTEMTIME to = MakeSystemTime(2012, 9, 4, 23, 29, 0, 0);
    return SystemTimeDiffSeconds(now, from) > 0 && SystemTimeDiffSeconds(to, now) > 0;
}

// ---------------------------------------------------------------- PTSInfo

void PTSInfo::SetServerClockForTesting(std::function<SYSTEMTIME()> clock) { TSServerClock() = std::move(clock); }
// Passing an empty function brings back the normal clock, since TSRecord tests whether one is set.
void PTSInfo::SetLocalClockForTesting(std::function<SYSTEMTIME()> clock) { TSLocalClock() = std::move(clock); }

PTSInfo* FindPTSInfoPane(CPane* pane, SStaticID path)
{
    return dynamic_cast<PTSInfo*>(PaneAtStaticPath(pane, path));
}

PTSInfo::~PTSInfo() { KillTimer(kTSInfoTimer); }

int PTSInfo::OnInitialUpdate()
{
    SetTimer(kTSInfoTimer, kTSRefreshMs, 0);
    // The strip stays hidden until the first announcement. OnUpdate relies on this: it fades out
    // only a strip that is already visible.
    TSShowChild(this, kStripImage, false);
    TSShowChild(this, kStripText, false);
    if (CPane* banner = GetChildByIndex(kBannerButton)) {
        // The popup is taken from the first place that has one: the banner's own rollover pane,
        // then a descendant of this pane, and only then a newly created one, which avoids making a
        // second popup.
        CPane* popup = dynamic_cast<PBannerPopup*>(banner->GetRolloverPane());
        if (!popup)
            popup = GetNthDescendant<PBannerPopup>(0, false);
        if (!popup)
            popup = TRolloverPane<PBannerPopup>::Create(kBannerPopupLayout, banner, this);
        banner->SetRolloverPane(popup);
        // The period is judged here with the server's time, and OnUpdate does not look at it
        // again.
        banner->Show(IsPCRoomEventPeriod(TSServerNow()) ? 1 : 0, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

int PTSInfo::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first, and whatever it consumes goes no further. This pane's
    // own message still returns 0 after being handled.
    if (CInrCtrl::OnPacket(type, packet))
        return 1;
    if (type != kTSInfoMessage)
        return 0;
    // All three values are read into locals before any state changes, so a packet that ends early
    // leaves the record, the queue and the countdown untouched.
    std::uint32_t granted = 0, minutes = 0, seconds = 0;
    try {
        granted = packet.ReadU32();
        minutes = packet.ReadU32();
        seconds = packet.ReadU32();
    } catch (ZException const&) {
        LogError("[PTSInfo] 333 too short");
        return 0;
    }
    OBTSInfo& rec = TSRecord();
    // The record must take the new minutes before the code below reads the table and OnUpdate
    // works out the time left.
    rec.SetBenefitMinutes(static_cast<std::int32_t>(minutes), static_cast<std::int32_t>(seconds));
    // Until the first such message arrives, the timer's calls to OnUpdate return at once.
    m_active = 1;
    const int g = static_cast<int>(granted);
    // The granted value is the minute mark of the rewarded row, with 0 for no grant. A value too
    // large for int turns negative and counts as no grant.
    const int row = g > 0 ? rec.Table().FindByMinutes(g) : -1;
    if (row >= 0) {
        // A new grant replaces announcements still waiting; a message without a matching row
        // leaves them queued.
        m_queue.clear();
        for (std::u16string& a : TSGrantAnnouncements(rec.Table().rows[row]))
            m_queue.push_back(std::move(a));
    }
    const int count = rec.Table().CountItemRewards(static_cast<int>(minutes));
    TSSetText(this, kReceived, TSText(u"%d", count));
    LogInfo("[PTSInfo] 333: granted %u, %u min %u s, %d received today, %d queued", granted, minutes, seconds, count,
            static_cast<int>(m_queue.size()));
    // Refreshes the countdown now instead of at the next timer tick.
    OnUpdate();
    return 0;
}

void PTSInfo::OnUpdate()
{
    if (!m_active)
        return;
    OBTSInfo& rec = TSRecord();
    OBTSRewardRow const* next = TSRowAt(rec, rec.nextReward);
    const int left = TSMinutesLeft(rec);
    if (left == 0) {
        // Applies the same minutes again once the countdown has run out. `left` and `next` were
        // taken earlier, so this pass still shows 00:00 and a new next row is picked up by the
        // following one.
        rec.SetBenefitMinutes(rec.benefitMinutesToday, rec.carriedSeconds);
        TSSetText(this, kReceived, TSText(u"%d", rec.Table().CountItemRewards(rec.benefitMinutesToday)));
    }
    TSSetText(this, kHours, TSHoursText(left));
    TSSetText(this, kMinutes, TSMinutesText(left));
    if (left != m_loggedLeft) {
        // Once a minute at most: what the countdown reads now.
        m_loggedLeft = left;
        LogInfo("[PTSInfo] countdown %s:%s", platform::Utf16ToUtf8(TSHoursText(left)).c_str(),
                platform::Utf16ToUtf8(TSMinutesText(left)).c_str());
    }
    // Each call flips the flag, so the separator's blink follows the refresh timer.
    TSShowChild(this, kSeparator, m_blink == 1);
    m_blink = m_blink == 1 ? 0 : 1;

    const std::uint64_t now = GetTickCount64();
    CPane* strip = GetChildByIndex(kStripImage);
    CPane* text = GetChildByIndex(kStripText);
    // One announcement is shown per kTSAnnounceMs. With two queued, the first shows at once, the
    // second after the deadline, and the first pass after the second deadline starts the fade-out.
    if (now >= m_deadline) {
        if (!m_queue.empty()) {
            TSSetText(this, kStripText, m_queue.front());
            m_queue.pop_front();
            m_deadline = now + kTSAnnounceMs;
            for (CPane* p : {strip, text}) {
                // The alpha is set to transparent before Show, otherwise the pane would flash at
                // full strength before fading in.
                TSFade(p, -255, 0, true);
                if (p)
                    p->Show(1, 0);
            }
        } else if (strip && strip->IsVisible()) {
            // Fades from the current alpha, so repeating this on a later pass does not jump back
            // to opaque.
            for (CPane* p : {strip, text})
                TSFade(p, 0, -255, false);
        }
    }
    if (CPane* tip = GetChildByIndex(kNextTipImage))
        tip->SetTooltipText(TSNextBenefitTip(next, left));
    if (CPane* tip = GetChildByIndex(kCountTipImage)) {
        // The count is read back from the displayed text, so the tooltip agrees with the number on
        // screen. Empty or non-numeric text gives 0.
        auto* received = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kReceived));
        int n = 0;
        if (received)
            n = std::atoi(platform::Utf16ToUtf8(received->GetText()).c_str());
        tip->SetTooltipText(TSText(kCountTip, n));
    }
}

void PTSInfo::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTSInfoTimer)
        OnUpdate();
    CInrCtrl::OnTimer(id, value);
}

int PTSInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kDetailButton)
        return CInrCtrl::OnChildBtnClicked(id, param);
    // The reference keeps the dialog alive until DoModal returns.
    ZRef<PTSInfoDetail> detail = new PTSInfoDetail();
    if (!detail->Create()) {
        LogError("[PTSInfoDetail] the layout did not load");
        return 1;
    }
    // Fills the dialog before it appears, so the user doesn't see the bare layout until the first
    // tick.
    detail->OnUpdate();
    LogInfo("[PTSInfoDetail] shown");
    detail->DoModal();
    return 1;
}

// ----------------------------------------------------- the reward list

void PTSRewardListItem::Fill(std::int32_t product, std::int32_t count)
{
    CPane* picture = GetChildByIndex(0);
    // The two numbers select the row's kind: a non-zero product is an item with its count, product
    // 0 with a count is an LP bonus in percent, and both zero blank the row.
    if (product != 0) {
        OBItemInfo const* p = TSProduct(product);
        TSSetText(this, 1, TSText(kRowItem, p ? p->name : ZXStringW(u""), count));
        if (picture) {
            // The path is built from the icon name: "abc" gives item\abc_s.tga.
            picture->SetBkImage(u"item\\" + (p ? ToU16String(p->iconName) : std::u16string()) + u"_s.tga", 0, 0);
            picture->SetTooltipText(p ? ToU16String(p->texts[1]) : std::u16string());
        }
    } else if (count != 0) {
        TSSetText(this, 1, TSText(kRowLp, count));
        if (picture)
            picture->SetBkImage(kLpPicture, 0, 0);
    } else {
        // The row panes are reused for each interval, so unused ones must be emptied or they would
        // keep the previous reward.
        TSSetText(this, 1, u"");
        if (picture) {
            picture->SetBkImage(u"", 0, 0);
            picture->SetTooltipText(u"");
        }
    }
}

PTSRewardList::PTSRewardList()
{
    // Registering in the constructor makes the creators known before the layout builds its
    // children; Row's cast yields null for a child of another type.
    for (int i = 0; i < kTSRewardRows; ++i)
        RegisterChildCreator(&NewPane<PTSRewardListItem>, SStaticID {i});
}

PTSRewardListItem* PTSRewardList::Row(int i) { return dynamic_cast<PTSRewardListItem*>(GetChildByIndex(i)); }

// ------------------------------------------------------ the detail dialog

PTSInfoDetail::PTSInfoDetail() : Base(kTSInfoDetailLayout, 1)
{
    RegisterChildCreator(&NewPane<CPrgCtrl>, SStaticID {kProgress});
    RegisterChildCreator(&NewPane<PTSRewardList>, SStaticID {kRewardList});
}

PTSInfoDetail::~PTSInfoDetail() { KillTimer(kTSDetailTimer); }

int PTSInfoDetail::OnInitialUpdate()
{
    SetTimer(kTSDetailTimer, kTSRefreshMs, 0);
    for (int c : {int(kHidden1), int(kHidden2), int(kHidden3)})
        TSShowChild(this, c, false);
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kProgress))) {
        // The same maximum caps the position in OnUpdate, so a longer day simply shows a full bar.
        bar->SetRange(kTSDetailMaxMinutes);
        bar->UpdateAll();
    }
    const OBTSReward& table = TSRecord().Table();
    // Button i stands for (i + 1) steps, so the first means one step and the third means three.
    // Buttons for which the table has no row are hidden.
    for (int i = 0; i < kTSDetailIntervals; ++i)
        TSShowChild(this, kFirstInterval + i, table.FindByMinutes(kTSDetailStep * (i + 1)) >= 0);
    return Base::OnInitialUpdate();
}

void PTSInfoDetail::OnUpdate()
{
    OBTSInfo& rec = TSRecord();
    const int left = TSMinutesLeft(rec);
    TSSetText(this, kHours, TSHoursText(left));
    TSSetText(this, kMinutes, TSMinutesText(left));
    TSShowChild(this, kSeparator, m_blink == 1);
    m_blink = m_blink == 1 ? 0 : 1;
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kProgress)))
        bar->SetPos(std::min(rec.benefitMinutesToday, kTSDetailMaxMinutes), kTSFadeMs, 0);

    // m_selected is -1 while no interval is hovered, which gives null here and falls back to the
    // next reward below.
    OBTSRewardRow const* selected = TSRowAt(rec, m_selected);
    // With 130 minutes counted today, hovering the 120 minute row says it was already received,
    // while the 180 minute row says what it will give.
    char16_t const* heading = !selected ? kHeadingNext
                              : selected->minutes <= rec.benefitMinutesToday ? kHeadingReceived
                                                                             : kHeadingSelected;
    TSSetText(this, kHeading, TSText(heading));

    OBTSRewardRow const* shown = selected ? selected : TSRowAt(rec, rec.nextReward);
    auto* list = dynamic_cast<PTSRewardList*>(GetChildByIndex(kRewardList));
    // With no row to show, the list keeps what it last held.
    if (!shown || !list)
        return;
    int row = 0;
    // `row` advances even when there is no pane to fill, so surplus entries are dropped and the
    // padding loop below is sure to end.
    auto fill = [&](std::int32_t product, std::int32_t count) {
        if (PTSRewardListItem* item = row < kTSRewardRows ? list->Row(row) : nullptr)
            item->Fill(product, count);
        ++row;
    };
    for (int i = 0; i < std::min(shown->pairCount, 3); ++i)
        fill(shown->first[i], shown->second[i]);
    if (shown->extra > 0)
        fill(0, shown->extra);
    // Blanks the remainder: two items and an LP bonus take three rows, and the rest are emptied.
    while (row < kTSRewardRows)
        fill(0, 0);
}

void PTSInfoDetail::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTSDetailTimer)
        OnUpdate();
    Base::OnTimer(id, value);
}

// Turns a child's ID into a zero-based interval, or -1 for a child that is not an interval button.
int PTSInfoDetail::IntervalButton(CPaneID* id) const
{
    const int c = DirectChildIndex(id);
    return c >= kFirstInterval && c < kFirstInterval + kTSDetailIntervals ? c - kFirstInterval : -1;
}

int PTSInfoDetail::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    const int i = IntervalButton(id);
    if (i < 0)
        return Base::OnChildMouseEnter(id, param);
    // Stores the row's index, not a pointer, so timer refreshes look the row up again. A miss
    // stores -1, the same as no selection.
    m_selected = TSRecord().Table().FindByMinutes(kTSDetailStep * (i + 1));
    OnUpdate();
    if (m_selected >= 0) {
        // What the user reads: the heading and the list's rows.
        std::string rows;
        if (auto* list = dynamic_cast<PTSRewardList*>(GetChildByIndex(kRewardList)))
            for (int r = 0; r < kTSRewardRows; ++r)
                if (PTSRewardListItem* item = list->Row(r))
                    if (auto* text = dynamic_cast<CTxtCtrl*>(item->GetChildByIndex(1)))
                        rows += " [" + platform::Utf16ToUtf8(text->GetText()) + "]";
        std::string heading;
        if (auto* text = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kHeading)))
            heading = platform::Utf16ToUtf8(text->GetText());
        LogInfo("[PTSInfoDetail] interval %d selected: %s%s", kTSDetailStep * (i + 1), heading.c_str(), rows.c_str());
    }
    return 1;
}

int PTSInfoDetail::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (IntervalButton(id) >= 0) {
        // Returns the heading and list to the next reward at once; unlike entering, leaving is
        // still passed on to the base class.
        m_selected = -1;
        OnUpdate();
    }
    return Base::OnChildMouseLeave(id, param);
}

int PTSInfoDetail::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int c = DirectChildIndex(id);
    // The layout has two closing buttons, and both do the same.
    if (c == kClose || c == kClose2) {
        LogInfo("[PTSInfoDetail] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
