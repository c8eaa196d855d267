// The stamp card, its stamping animation and its reward popup.
#include "client/screens/shop/dailystamp.h"
#include "client/screens/shop/lplottery.h"
#include "client/screens/shop/magicbonus.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/handlers/questhandlers.h"
#include "client/net/packet.h"
#include "client/ui/common/candidaterow.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include <cstring>
#include "platform/base/clocks.h"

#include <cstdio>
#include <sstream>

namespace {

// Shows the two-week stamp card from the record CMyInfo holds, plays the stamping animation and
// announces the reward. Requests come in through the opener registered in RegisterRewardScreens,
// whose first value picks between refreshing, stamping and closing. A stamp request only stores
// the day and reward and starts a timer; the ticks change the picture and write the mark into the
// record. The reward stays pending until a later refresh request shows it in a CRewardPopup2.
// OnUpdate reads the record afresh each time, so the pane itself keeps just the animation's state
// and the pending reward.
constexpr char16_t kMissionText[3][400] = {
    u"매일 매일 정해진 미션을 달성하면 도장을 받을 수 있는 스탬프 카드!\n출석 주간에는 게임에 매일 접속만 하면 도장을 "
    u"받을 수 있습니다.\n스탬프 카드를 받은 날로부터 2주간 받은 도장의 개수에 따라 보상 아이템을 받을 수 있습니다.",
    u"매일 매일 정해진 미션을 달성하면 도장을 받을 수 있는 스탬프 카드!\n리그플레이 주간에는 매일 리그 게임을 한 판만 "
    u"하면 도장을 받을 수 있습니다.\n스탬프 카드를 받은 날로부터 2주간 받은 도장의 개수에 따라 보상 아이템을 받을 수 "
    u"있습니다.",
    u"매일 매일 정해진 미션을 달성하면 도장을 받을 수 있는 스탬프 카드!\n월드 투어 주간에는 매일 월드 투어를 한 판만 "
    u"하면 도장을 받을 수 있습니다.\n스탬프 카드를 받은 날로부터 2주간 받은 도장의 개수에 따라 보상 아이템을 받을 수 "
    u"있습니다.",
};
constexpr char16_t kPeriod[] = u"기간 : %d월 %d일 ~ %d월 %d일";
constexpr char16_t kRewardText[] = u"%s (%d개)";
constexpr char16_t kDayDate[] = u"<font color='%s'>%02d.%02d</font>";
constexpr char16_t const* kStampColours[3] = {u"blue", u"red", u"green"};
constexpr char16_t kTitle7[] = u"7일 출석 보상";
constexpr char16_t kTitle14[] = u"14일 출석 보상";
constexpr char16_t kThrowAwayQuestion[] =
    u"앞으로 남은 날짜에 모두 스탬프를 받더라도 보상을 받을 수 없습니다.\n스탬프 카드를 버리시겠습니까?";
constexpr char16_t const* kRewardLines[3] = {
    u"출석 주간 스탬프 아이템 보상을 받으셨습니다.",
    u"리그 주간 스탬프 아이템 보상을 받으셨습니다.",
    u"월투 주간 스탬프 아이템 보상을 받으셨습니다.",
};
// The pitch of the day grid, used for both columns and rows and by both the cells and the
// animation, so the two stay aligned.
constexpr int kCellStep = 77;

// Shared by all cards; while it is empty, Now falls back to the system's local time.
std::function<SYSTEMTIME()> g_clock;
// Not owned: whoever sets it must keep the registry alive and put null back before it goes.
CStateRegistry* g_registry = nullptr;

void SetText(CPane* pane, std::u16string const& text)
{
    // The cast gives null for a missing child as well as for a pane that is no text control, so
    // callers may pass GetChildByIndex results unchecked.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void ShowChild(CPane* parent, int index, bool on)
{
    if (CPane* p = parent->GetChildByIndex(index))
        p->Show(on ? 1 : 0, 0);
}

std::u16string Path(char const* format, int a, int b = 0)
{
    // Holds 63 characters and the terminator; snprintf cuts anything longer. Each char is widened
    // on its own, so formats must stay plain ASCII. A format with a single %d simply ignores b.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return std::u16string(buf, buf + std::strlen(buf));
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // The time of day is left out, so a card started at 09:30 still matches its day at one second
    // past midnight.
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

PDailyStamp* FindShown()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? root->GetNthDescendant<PDailyStamp>(0, true) : nullptr;
}

} // namespace

// Day 9 is column 2 of row 1: x = 2 * 77 + 6 = 160 and y = 77 + 317 = 394.
std::pair<int, int> StampCellPosition(int day) { return {(day % 7) * kCellStep + 6, (day / 7) * kCellStep + 317}; }

// The same grid moved 71 left and 47 up from the cell, so the picture overhangs it; in the first
// column x is negative (-65).
std::pair<int, int> StampAnimationPosition(int day) { return {(day % 7) * kCellStep - 65, (day / 7) * kCellStep + 270}; }

bool StampThrowAwayOffered(int stamps, int day)
{
    // With no days left, best equals the stamps held, so 13 stamps would otherwise count as a card
    // that misses 14 and bring up the offer.
    if (day == OBDailyStamp::kDays - 1)
        return false;
    // The most stamps the card can still end with if each day after today is stamped: 9 stamps on
    // day 11 give 9 + 2 = 11, which is short of 14 with 7 already reached, so the offer is made.
    const int best = stamps + (OBDailyStamp::kDays - 1 - day);
    return best < 7 || (stamps >= 7 && best < OBDailyStamp::kDays);
}

std::u16string StampDayDateText(int kind, bool stamped, int month, int dayOfMonth)
{
    // Keeps the colour index inside the array: a kind above 2 is drawn green, a negative one blue.
    const int k = kind < 0 ? 0 : kind > 2 ? 2 : kind;
    return ToU16String(FormatLocalized(kDayDate, ZXStringW(stamped ? kStampColours[k] : u"black"), month, dayOfMonth));
}

void PDailyStampItem::Set(int kind, bool stamped, int month, int dayOfMonth, bool today)
{
    if (CPane* stamp = GetChildByIndex(kStampDayStamp)) {
        stamp->SetBkImage(Path("result\\new\\stamp%d.tga", kind), 0, 0);
        stamp->Show(stamped ? 1 : 0, 0);
    }
    SetText(GetChildByIndex(kStampDayDate), StampDayDateText(kind, stamped, month, dayOfMonth));
    ShowChild(this, kStampDayTodayImage, today);
    ShowChild(this, kStampDayTodayText, today);
}

PDailyStamp::PDailyStamp() : Base(kDailyStampLayout, 2)
{
    // The creators are in place before Open calls Create, so that the cells are built as
    // PDailyStampItem, the type OnUpdate looks for.
    for (int i = 0; i < OBDailyStamp::kDays; ++i)
        RegisterChildCreator(&NewPane<PDailyStampItem>, SStaticID {kStampFirstDay + i});
}

void PDailyStamp::SetClockForTesting(std::function<SYSTEMTIME()> clock) { g_clock = std::move(clock); }

void PDailyStamp::SetRegistryForTesting(CStateRegistry* registry) { g_registry = registry; }

SYSTEMTIME PDailyStamp::Now()
{
    if (g_clock)
        return g_clock();
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}

bool PDailyStamp::Open()
{
    // The children exist only after Create has loaded the layout, so the cells can't be placed any
    // earlier.
    if (!Create())
        return false;
    for (int i = 0; i < OBDailyStamp::kDays; ++i)
        if (CPane* cell = GetChildByIndex(kStampFirstDay + i)) {
            const auto [x, y] = StampCellPosition(i);
            cell->SetPosition(x, y, 0);
        }
    ShowChild(this, kStampAnimation, false);
    return true;
}

// Redraws everything from the record and the clock and changes neither, so it may be called at any
// time; the animation calls it on every tick.
void PDailyStamp::OnUpdate()
{
    const OBDailyStamp card = CMyInfo::GetInstance()->GetDailyStampRecord();
    const SYSTEMTIME now = Now();
    const int kind = card.Kind();
    const bool stampedToday = card.IsStampedToday(now) == 1;
    // The button that hides the card, and its caption, appear only once today's stamp is in.
    ShowChild(this, kStampHideToday, stampedToday);
    ShowChild(this, kStampHideCaption, stampedToday);
    if (CPane* bg = GetChildByIndex(kStampBackground))
        bg->SetBkImage(Path("result\\new\\stampcard_bg%d.tga", kind), 0, 0);
    // The kind indexes the text array directly, unlike in StampDayDateText, so Kind() must give 0,
    // 1 or 2 here.
    SetText(GetChildByIndex(kStampMission), ToU16String(FormatLocalized(kMissionText[kind])));
    SetText(GetChildByIndex(kStampPeriod), ToU16String(FormatLocalized(kPeriod, int(card.start.wMonth), int(card.start.wDay),
                                                                       int(card.second.wMonth), int(card.second.wDay))));
    CShop* shop = CShop::GetInstance();
    for (int r = 0; r < 2; ++r) {
        // A product the catalogue lacks leaves its icon and an empty name.
        OBItemInfo const* product = shop->FindItemInfo(static_cast<std::int32_t>(card.RewardProduct(r)));
        if (CPane* icon = GetChildByIndex(kStampRewardIcon + r); icon && product) {
            icon->SetBkImage(RewardItemImage(*product), 0, 0);
            icon->SetTooltipText(ToU16String(product->texts[1]));
        }
        SetText(GetChildByIndex(kStampRewardText + r),
                ToU16String(FormatLocalized(kRewardText, product ? product->name : ZXStringW(u""),
                                            static_cast<int>(card.RewardCount(r)))));
    }
    for (int j = 0; j < OBDailyStamp::kDays; ++j) {
        SYSTEMTIME date = card.start;
        // Whole days are added to the start time, which carries the date over a month's end. For a
        // card from December 1, cell 3 becomes December 4.
        AddSecondsToSystemTime(date, static_cast<DWORD>(j) * 86400u);
        if (auto* cell = GetChild<PDailyStampItem>(kStampFirstDay + j))
            cell->Set(kind, card.stamps[j] != 0, date.wMonth, date.wDay, SameDay(date, now));
    }
    const int stamps = card.StampCount();
    // Above 6 means seven stamps or more, above 13 means all fourteen.
    ShowChild(this, kStampReached7, stamps > 6);
    ShowChild(this, kStampReached14, stamps > 13);
}

void PDailyStamp::StartStamp(int day, std::int32_t product, std::int32_t count)
{
    // A new request overwrites whatever was running: the counter restarts and a reward not yet
    // announced is replaced. Nothing is drawn here; the first picture comes with the first tick.
    m_day = day;
    m_rewardProduct = product;
    m_rewardCount = count;
    m_frame = 0;
    SetTimer(kStampAnimationTimer, kStampAnimationMs, 0);
}

void PDailyStamp::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kStampAnimationTimer) {
        Base::OnTimer(id, value);
        return;
    }
    CPane* picture = GetChildByIndex(kStampAnimation);
    // The picture is placed and shown only on the first tick; later ticks just change its image in
    // place.
    if (m_frame == 0 && picture) {
        // A day off the card would place the picture off the card too.
        const int day = m_day < 0 ? 0 : m_day > OBDailyStamp::kDays - 1 ? OBDailyStamp::kDays - 1 : m_day;
        const auto [x, y] = StampAnimationPosition(day);
        picture->SetPosition(x, y, 0);
        picture->Show(1, 0);
    }
    const int kind = CMyInfo::GetInstance()->GetDailyStampRecord().Kind();
    // The counter starts at 0 and the picture files at 1, hence the + 1.
    if (picture)
        picture->SetBkImage(Path("result\\new\\stamp%d_%d.tga", kind, m_frame + 1), 0, 0);
    ++m_frame;
    // The counter has just been raised, so 7 means the seventh picture is on display. The test
    // uses the day as it was sent, not the clamped one: a day off the card is animated on the last
    // cell but marks nothing.
    if (m_frame == kStampMarkFrame && m_day >= 0 && m_day < OBDailyStamp::kDays) {
        // A copy is changed and handed back through SetDailyStamp, so the OnUpdate below already
        // draws the new mark.
        OBDailyStamp card = CMyInfo::GetInstance()->GetDailyStampRecord();
        if (card.stamps[m_day] == 0) {
            card.stamps[m_day] = 1;
            CMyInfo::GetInstance()->SetDailyStamp(card);
        }
    }
    // The tick that sets picture 22 also hides it and stops the timer; the counter then rests at
    // 22.
    if (m_frame > kStampFrames - 1) {
        if (picture)
            picture->Show(0, 0);
        KillTimer(kStampAnimationTimer);
        LogInfo("[PDailyStamp] stamped day %d", m_day);
    }
    OnUpdate();
}

void PDailyStamp::CheckRewardAndExpiry()
{
    const OBDailyStamp card = CMyInfo::GetInstance()->GetDailyStampRecord();
    if (m_rewardProduct > 0) {
        // Announced once: a later card or refresh must not announce it again.
        const std::int32_t product = m_rewardProduct;
        // Cleared before the popup is built, so the reward counts as announced even if the layout
        // does not load.
        m_rewardProduct = 0;
        // The title follows the day in the stamp request: day 6 gives the 7-day title, a value of
        // 14 the 14-day one.
        ZRef<CRewardPopup2> popup = new CRewardPopup2(card.Kind(), static_cast<std::uint32_t>(product), m_rewardCount,
                                                      ToU16String(FormatLocalized(m_day < OBDailyStamp::kDays ? kTitle7 : kTitle14)));
        if (!popup->Create())
            LogError("[CRewardPopup2] the layout did not load");
        else
            LogInfo("[CRewardPopup2] shown: item %d x%d", product, m_rewardCount);
    }
    // Nothing remembers a refusal, so the question returns with each refresh request for as long
    // as the card qualifies.
    const int day = card.DaysSinceStart(Now());
    if (StampThrowAwayOffered(card.StampCount(), day)) {
        LogInfo("[PDailyStamp] throw-away offered on day %d with %d stamps", day, card.StampCount());
        if (ShowMessageBox(ToU16String(FormatLocalized(kThrowAwayQuestion)), 3)) {
            // The message has no fields. The card stays on screen after it; a request with
            // sub-code 3 closes it.
            CSendPacket p(kThrowStampCardMessage);
            SendPacket(p, 0, 0);
            LogInfo("[PDailyStamp] card thrown away");
        }
    }
}

int PDailyStamp::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kStampClose || child == kStampClose2) {
        LogInfo("[PDailyStamp] closed");
        Close();
        return 1;
    }
    if (child == kStampHideToday) {
        // The entry is written for the current team number and the present time, from which
        // IsDailyStampHidden later tells whether the card is hidden that day.
        HideDailyStamp(g_registry ? g_registry : CStateRegistry::GetInstance(), CMyInfo::GetInstance()->GetCurrentTeamNumber(), Now());
        LogInfo("[PDailyStamp] hidden for today");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

std::u16string StampRewardLine(int kind)
{
    // An empty result tells the popup to leave the layout's own message in place.
    if (kind < 0 || kind > 2)
        return {};
    return ToU16String(FormatLocalized(kRewardLines[kind]));
}

CRewardPopup2::CRewardPopup2(int kind, std::uint32_t product, std::int32_t count, std::u16string title)
    : Base(kRewardPopup2Layout, 2), m_kind(kind), m_product(product), m_count(count), m_title(std::move(title))
{
}

int CRewardPopup2::OnInitialUpdate()
{
    // When the catalogue lacks the product, the whole block is skipped: the icon, title and texts
    // all stay as the layout has them.
    if (OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(m_product))) {
        const std::u16string text = RewardItemText(*product, static_cast<std::int32_t>(m_product), m_count);
        if (CPane* icon = GetChildByIndex(kReward2Icon)) {
            icon->SetBkImage(RewardItemImage(*product), 0, 0);
            icon->SetTooltipText(text);
            icon->SetTooltipDesc(ToU16String(product->texts[2]));
        }
        SetText(GetChildByIndex(kReward2Title), m_title);
        SetText(GetChildByIndex(kReward2Item), text);
        const std::u16string line = StampRewardLine(m_kind);
        if (!line.empty())
            SetText(GetChildByIndex(kReward2Message), line);
    }
    return Base::OnInitialUpdate();
}

int CRewardPopup2::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kReward2Close || child == kReward2Close2) {
        LogInfo("[CRewardPopup2] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

namespace {
// Input scripts reach the card's and the popup's controls by child path.
template <class T>
void RegisterFinder(char const* name)
{
    // The pane is searched for at each call, so a script never gets a pointer to a screen that has
    // since closed.
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}
} // namespace

void RegisterRewardScreens()
{
    RegisterFinder<PDailyStamp>("dailystamp");
    RegisterFinder<CRewardPopup2>("rewardpopup2");
    RegisterFinder<CLpLotteryDialog>("lplottery");
    RegisterFinder<CMagicUniformBonusDialog>("magicbonus");
    RegisterMagicBonusDialogs();
    RegisterDialogOpener(kDailyStampDialog, [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        // A card already open is reused, which keeps its running animation and pending reward
        // between requests.
        PDailyStamp* card = FindShown();
        // Holds a reference to a new card until the handler returns, as card itself is a bare
        // pointer.
        ZRef<PDailyStamp> made;
        if (!card) {
            made = new PDailyStamp();
            if (!made->Open()) {
                LogError("[PDailyStamp] the layout did not load");
                return;
            }
            card = made.get();
            LogInfo("[PDailyStamp] shown");
        }
        switch (r.values[0]) {
        case 0:
        case 2:
            // The card is brought up to date first, so the reward popup or the question appears
            // over current contents.
            card->OnUpdate();
            card->CheckRewardAndExpiry();
            break;
        case 1:
            // The values are sub-code, day, product and count, as in {1, 6, 302, 3}; a shorter
            // request starts no animation.
            if (r.values.size() >= 4) {
                card->StartStamp(static_cast<int>(static_cast<std::uint32_t>(r.values[1])),
                                 static_cast<std::int32_t>(r.values[2]), static_cast<std::int32_t>(r.values[3]));
                // Fills the card at once instead of leaving it until the first tick 80 ms later.
                card->OnUpdate();
            }
            break;
        case 3:
            card->Close();
            break;
        default:
            break;
        }
    });
}
