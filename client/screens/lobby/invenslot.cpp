// The item list's slots: the display rules, the new-item animation and the
// item-use dispatch.
#include "client/ui/panes/screenservices.h"
#include "client/screens/lobby/invenslot.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/bingopool.h"
#include "client/data/rules/card.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lpenvelope.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/bridge/gamecontext.h"
#include "client/screens/lobby/playmenus.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/errortexts.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

// When set, this function answers SlotFactsOf outright, and none of the shop, pool, counter or
// membership lookups run.
std::function<SSlotFacts(SBarItemRow const&)> g_factsSource;
// Replacement calls for the use path. Each one is tested before it is called, and an empty one
// falls back to the real dialog, packet or pool code.
SSlotUseServices g_use;
// File-level state shared by every slot, so a click on one slot also holds back a quick click on
// another.
DWORD g_lastUse = 0;
// Tells a real earlier click from the initial zero in g_lastUse. Without it, a click while the
// clock still reads less than the guard time would be dropped.
bool g_usedOnce = false;

template <size_t N>
bool In(std::uint32_t const (&set)[N], std::uint32_t code)
{
    return std::find(std::begin(set), std::end(set), code) != std::end(set);
}
// Both ends belong to the range: 390100 and 390390 are both mufflers below.
bool Between(std::uint32_t code, std::uint32_t low, std::uint32_t high) { return code >= low && code <= high; }

constexpr std::uint32_t kGold = 20010000, kSilver = 20010100, kBronze = 20010200;
constexpr std::uint32_t kMembershipCards[] = {kGold, kSilver, kBronze};
constexpr std::uint32_t kMufflers[] = {390100, 390300, 390310, 390320};
constexpr std::uint32_t kPlainMufflers[] = {390200};  // and 390330-390390
constexpr std::uint32_t kNoHintOwned[] = {700100, 700200};
constexpr std::uint32_t kConsumedWhole[] = {470300, 470310};
constexpr std::uint32_t kAskedSingle[] = {280100, 280200, 610200, 610500, 610600};
constexpr std::uint32_t kConversionItems[] = {11010000, 11010200, 11010300, 11010400, 11010500};
constexpr std::uint32_t kCardTermAnywhere = 710000;
constexpr std::uint32_t kBigSpeakerItem = 10040100, kTeamChangeItemCode = 401100,
                        kDreamTeamItem = 401200, kPopularTeamsItem = 11010500, kHalvedItem = 610100;

// This whole range decides what a click does in UseSlotEntry, while the hint in SlotLook is picked
// by the narrower lists above.
bool IsMuffler(std::uint32_t c) { return Between(c, 390100, 390390); }
bool IsPlainMuffler(std::uint32_t c) { return In(kPlainMufflers, c) || Between(c, 390330, 390390); }
bool IsUnlimitedBadge(std::uint32_t c) { return Between(c, 270400, 270700); }
bool IsRandomItem(std::uint32_t c) { return Between(c, 441300, 441600); }
bool IsRandomItemOwned(std::uint32_t c) { return IsRandomItem(c) || Between(c, 443100, 443400); }
// The cap is 0 for every other code, so a "uses < cap" test with a count of zero or more fails and
// gives them no free recovery use.
int RecoveryCap(std::uint32_t c) { return c == 610200 || c == 610500 || c == 610600 ? kRecoveryFreeUses : 0; }

std::u16string Text(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string L(char16_t const* source) { return Text(FormatLocalized(source)); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return Text(FormatLocalized(source, args...));
}

// "%s" in a hint takes the level prefix; a hint without it shows none.
std::u16string WithPrefix(std::u16string hint, std::u16string const& prefix)
{
    // A plain text replacement of the first "%s", not a format call. With levels 10 to 20 the buy
    // hint becomes "10~20 레벨 사용 가능, 우클릭 : 구매"; with an empty prefix the placeholder is simply
    // removed.
    if (const std::size_t at = hint.find(u"%s"); at != std::u16string::npos)
        hint.replace(at, 2, prefix);
    return hint;
}

// The membership card's benefit list and its days.
std::u16string MembershipBenefits(std::uint32_t code, int days)
{
    static char16_t const* const gold[] = {
        u"<font color=blue>[프리미엄 골드]</font>\n", u"LP 아이템 구매 시 추가 LP +20% 지급\n",
        u"리그 시뮬레이션(30회) 구매 시 10회 추가 지급\n", u"재계약비 30% 할인\n", u"선수 및 감독 경험치 50% UP\n",
        u"보관 선수 3명 추가 보관 가능\n", u"경매장 수수료 30% 할인\n", u"멀티 경기 무제한 이용\n", u"월드컵 모드 무제한 이용\n"};
    static char16_t const* const silver[] = {
        u"<font color=blue>[프리미엄 실버]</font>\n", u"LP 아이템 구매 시 추가 LP +10% 지급\n", u"재계약비 20% 할인\n",
        u"선수 및 감독 경험치 20% UP\n", u"보관 선수 3명 추가 보관 가능\n", u"경매장 수수료 20% 할인\n",
        u"멀티 경기 무제한 이용\n", u"월드컵 모드 무제한 이용\n"};
    static char16_t const* const bronze[] = {
        u"<font color=blue>[프리미엄 브론즈]</font>\n", u"LP 아이템 구매 시 추가 LP +10% 지급\n", u"재계약비 20% 할인\n",
        u"선수 및 감독 경험치 20% UP\n", u"경매장 수수료 10% 할인\n", u"멀티 경기 무제한 이용\n",
        u"월드컵 모드 무제한 이용\n"};
    std::u16string s;
    // Each line goes through L by itself, so a translation has to match single lines, including
    // their font tags and the closing line break.
    auto add = [&s](auto const& lines) {
        for (char16_t const* line : lines)
            s += L(line);
    };
    // Any code other than gold and silver gets the bronze list, so callers must first check the
    // code against kMembershipCards, as SlotLook does.
    if (code == kGold)
        add(gold);
    else if (code == kSilver)
        add(silver);
    else
        add(bronze);
    const bool wide = code == kGold;
    // From two days up, the text shows the full days still to come: 5 gives "4일". A value of 1
    // gives "1일 미만", less than one day.
    if (days >= 2)
        s += F(wide ? u"                                    <font color=blue>남은 기간 : %d일</font>"
                    : u"                               <font color=blue>남은 기간 : %d일</font>",
               days - 1);
    else
        s += F(wide ? u"                                 <font color=blue>남은 기간 : %d일 미만</font>"
                    : u"                            <font color=blue>남은 기간 : %d일 미만</font>",
               days);
    return s;
}

std::u16string CountText(int n) { return LobbyFormat(u"%d", n); }

} // namespace

// ------------------------------------------------------------ the look

SSlotLook SlotLook(SBarItemRow const& e, SSlotFacts const& f)
{
    SSlotLook k;
    // A negative kind or a zero code means no item, and the default look stands for the empty
    // slot. Entry and UseSlotEntry make the same test, so the three have to change together.
    if (e.recordKind < 0 || e.code == 0)
        return k;
    k.empty = false;
    const std::uint32_t c = e.code;
    // Kind 0 is a row the player does not own; the kinds above it count as owned.
    const bool owned = e.recordKind != 0;
    const int K = f.membershipCap, R = RecoveryCap(c), freeCount = f.pcFreeCount;
    // 3. Level marks and the range prefix.
    const int level = f.level;
    std::u16string rangePrefix;
    // The limits are inclusive: with 10 to 20, level 9 and level 21 set the mark, level 10 does
    // not. A level of 0 or less sets no mark at all.
    if (level > 0 && f.useLevels.Applies() &&
        (level < static_cast<int>(f.useLevels.low) || level > static_cast<int>(f.useLevels.high)))
        k.lockMark = true;
    // Same test on the second range, but this one also fills the prefix for the hint. A level
    // inside the range leaves the prefix empty, so the hint then says nothing about levels.
    if (level > 0 && f.secondLevels.Applies() &&
        (level < static_cast<int>(f.secondLevels.low) || level > static_cast<int>(f.secondLevels.high))) {
        k.rangeMark = true;
        rangePrefix = F(u"%d~%d 레벨 사용 가능, ", static_cast<int>(f.secondLevels.low),
                        static_cast<int>(f.secondLevels.high));
    }
    // 4. The free-use states.
    const bool pcBenefits = f.pcBenefits;
    // Only the count and the row's source are tested here. Whether the PC room benefits are active
    // is added in freePC below, which drives the icon and the count.
    k.pcFree = f.pcUsesToday < freeCount && e.freeSource == 1;
    k.premium = f.premiumDays > 0 || f.hasPremium;
    // Source 4 is counted against the recovery cap R and needs the membership item; sources 2 and
    // 3 are counted against K and need membership days left. A used-up allowance leaves
    // premiumFree unset.
    if (f.hasPremium && f.membershipUses < R && e.freeSource == 4)
        k.premiumFree = true;
    else if (f.premiumDays > 0 && f.secondMembershipUses < K && (e.freeSource == 2 || e.freeSource == 3))
        k.premiumFree = true;
    if (pcBenefits && k.premium) {
        if (e.freeSource >= 2 && e.freeSource <= 4)
            k.pcFree = false;
        if (e.freeSource == 1)
            k.premiumFree = false;
    }
    const bool recovery = IsRecoveryItem(c), mainBar = IsMainBarUsableItem(c);
    // Stricter than k.pcFree: the row must be unowned and the benefits active. With 3 free uses
    // and 3 already made today it is false, and the slot falls back to the next state.
    const bool freePC = !owned && freeCount > 0 && pcBenefits && k.pcFree;
    const bool freePremium = (recovery && k.premium && k.premiumFree && e.freeSource == 4) ||
                             (mainBar && k.premium && k.premiumFree && (e.freeSource == 2 || e.freeSource == 3));
    // 5. The icon.
    const std::u16string base = u"item\\" + CountText(static_cast<int>(c));
    // Owned comes first, then the PC room, then the membership, and the first match names the
    // files. An unowned 610200 without a free use gets "item\610200_b.tga", and
    // "item\610200_s.tga" while pressed.
    if (owned) {
        const bool skill = Between(c, 460110, 460160);
        // Owned items use one picture for both button states, so pressing does not change the
        // icon.
        k.icon = base + (skill ? u"_s.tga" : u"_s_r.tga");
        k.iconPressed = k.icon;
    } else if (freePC) {
        k.icon = base + u"_s_pc.tga";
        k.iconPressed = base + u"_s_r_pc.tga";
    } else if (freePremium) {
        k.icon = base + u"_premium_s.tga";
        k.iconPressed = base + u"_premium_s_r.tga";
    } else {
        // A membership card whose benefits are running shows its "_s" picture even though the row
        // is unowned.
        k.icon = base + (In(kMembershipCards, c) && k.premium ? u"_s.tga" : u"_b.tga");
        k.iconPressed = base + u"_s.tga";
    }
    // 6. The hint.
    const bool hasList = !f.usableScreens.empty();
    // usableScreens is a string of location letters. An item without a list counts as usable here,
    // so it is not dimmed; with a list, a zero screen letter matches nothing.
    const bool here = !hasList || (f.screenLetter && f.usableScreens.find(f.screenLetter) != std::u16string::npos);
    std::u16string hint;
    // Tested before ownership, so an active membership card shows its benefits instead of the
    // offer to buy.
    if (In(kMembershipCards, c) && k.premium) {
        hint = MembershipBenefits(c, f.premiumDays);
    } else if (!owned) {
        if (hasList)
            hint = L(u"우클릭 : 구매");
        else if ((c == kDailyTicketItem && (e.freeSource == 2 || e.freeSource == 3)) || In(kNoHintOwned, c))
            hint.clear();
        else if (c == kCardTermAnywhere)
            hint = L(u"경매 수수료 할인 쿠폰 체크박스 선택 시 적용");
        else
            hint = L(u"%s우클릭 : 구매");
    } else if (hasList) {
        // The order matters: the wrong screen wins over everything, and the box and envelope texts
        // have to come before the general "click to use" text, which would otherwise catch them.
        if (!here)
            hint = f.onSale ? L(u"사용 불가능 창, 우클릭 : 구매") : L(u"사용 불가능 창");
        else if (f.boxItem)
            hint = f.onSale ? L(u"%s클릭 : 선택, 우클릭 : 구매") : L(u"클릭 : 선택");
        else if (c == kLpEnvelopeItem)
            hint = L(u"사용 후 15일 이후에 다시 지급됩니다.");
        else
            hint = f.onSale ? L(u"%s클릭 : 사용, 우클릭 : 구매") : L(u"클릭 : 사용");
    } else if (IsUnlimitedBadge(c) || In(kNoHintOwned, c)) {
        hint.clear();
    } else if (In(kMufflers, c)) {
        hint = L(u"%s클릭 : 머플러 변경, 우클릭 : 구매");
    } else if (IsPlainMuffler(c)) {
        hint = L(u"%s클릭 : 머플러 변경");
    } else if (Between(c, 460110, 460160)) {
        hint = L(u"%s우클릭 : 구매");
    } else if (c == kCardTermAnywhere) {
        hint = L(u"경매 수수료 할인 쿠폰 체크박스 선택 시 적용");
    } else {
        hint = f.onSale ? L(u"%s자동 적용 아이템, 우클릭 : 구매") : L(u"%s자동 적용 아이템");
    }
    hint = WithPrefix(hint, rangePrefix);
    // The hint goes on a second line. An empty one adds no line break, so the tooltip is then the
    // name alone.
    k.tooltip = f.name + (hint.empty() ? u"" : u"\n" + hint);
    // 7. The count and its badge.
    int n;
    // Free states show the uses left, the rest show the amount held. With 3 PC room uses and 1
    // made today n is 2; a holding of 7 of kHalvedItem shows 3, since the division drops the half.
    if (freePC)
        n = freeCount - f.pcUsesToday;
    else if (!owned && recovery && k.premiumFree && e.freeSource == 4 && f.nation == 3)
        n = R - f.membershipUses;
    else if (!owned && freePremium && mainBar)
        n = K - f.secondMembershipUses;
    else
        n = c == kHalvedItem ? f.ownedCount / 2 : f.ownedCount;
    k.count = n;
    k.dimmed = hasList && !here;
    // An unowned row carries a number only while a free allowance applies; otherwise the badge is
    // left out.
    const bool counted = owned || freePC || freePremium;
    // zeroBadges makes Show display all three badge sizes at once with "00", whatever the count
    // is.
    if (IsUnlimitedBadge(c)) {
        k.zeroBadges = true;
        k.badgeText = u"00";
    } else if (counted && !In(kConsumedWhole, c) && n >= 1) {
        // Picks the badge by digits: 99 takes 0 (small), 100 to 999 take 1 (middle), 1000 and more
        // take 2 (large). A count below 1 leaves the badge unset.
        k.badge = n < 100 ? 0 : n < 1000 ? 1 : 2;
        k.badgeText = CountText(n);
    }
    // 8. The texts of the name line.
    k.label = u"[" + f.name + u"]";
    if (!f.categoryText.empty() && e.recordKind != 4)
        k.prefix = u"(" + f.categoryText + u") ";
    // The first match wins, so a held period text appears only when no unlimited, whole-amount or
    // free-use label applies. For the whole-amount items, 3 held reads " (3000)".
    if (IsUnlimitedBadge(c))
        k.subLabel = L(u" (무제한)");
    else if (In(kConsumedWhole, c))
        k.subLabel = F(u" (%d)", f.ownedCount * 1000);
    else if (!owned && k.pcFree)
        k.subLabel = u" (" + L(u"전용PC방용") + u")";
    else if (!owned && (recovery || mainBar) && k.premiumFree)
        k.subLabel = u" (" + L(u"프리미엄 멤버쉽") + u")";
    else if (!f.periodText.empty())
        k.subLabel = u" (" + f.periodText + u")";
    return k;
}

// ------------------------------------------------------------ the facts

void SetSlotFactsSource(std::function<SSlotFacts(SBarItemRow const&)> source) { g_factsSource = std::move(source); }

// Gathers one row's facts from the shop, the box table, the day's counters, the account's records
// and the inventory. It is run afresh for each display, click and right-click, so a use is judged
// on current numbers and not on those the slot was drawn with.
SSlotFacts SlotFactsOf(SBarItemRow const& e)
{
    if (g_factsSource)
        return g_factsSource(e);
    SSlotFacts f;
    const std::uint32_t c = e.code;
    const auto code = static_cast<std::int32_t>(c);
    CShop* shop = CShop::GetInstance();
    {
        // The lock covers every read through p and the category maps. The texts are copied into f
        // inside this block, so nothing points into the shop's data once the lock is released.
        std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
        if (OBItemInfo const* p = shop->FindItemInfoByCode(code)) {
            // Set only when the shop knows the code. UseSlotEntry ignores a click without it, even
            // for an owned item.
            f.product = true;
            f.name = Text(p->GetName());
            f.onSale = p->IsOnSale();
            f.useLevels = ProductUseLevels(*p);
            f.secondLevels = ProductBuyLevels(*p);
            f.usableScreens = Text(p->placeOfUse);
            f.boxItem = p->boxItem;
            constexpr std::int32_t kPrefixedCategory = 70;
            // The category's name is copied only if the category lists this product's key and has
            // an info record of its own. If either is missing, categoryText stays empty and the
            // slot shows no prefix.
            if (OBCategoryItems const* listed = shop->m_itemsByCategory.Lookup(kPrefixedCategory))
                if (listed->Lookup(p->key))
                    if (OBItemCategoryInfo const* category = shop->m_categories.Lookup(kPrefixedCategory))
                        f.categoryText = Text(category->name);
        }
    }
    if (CBoxItemMap* boxes = CBoxItemMap::GetInstance()) {
        // Either source is enough to make the item a box: the shop's flag or the box table. The
        // table is asked even when the shop has no entry for the code.
        f.boxItem = f.boxItem || IsBoxItem(boxes->m_boxes, code);
        f.boxKey = IsInAnyBox(boxes->m_boxes, code);
    }
    f.level = GetMyManagerLevel();
    SBarCounters const& counters = BarCounters();
    f.pcFreeCount = BarPCRoomLimit(c);
    // A code missing from the counters has not been used today and counts as 0.
    auto uses = [](std::map<std::uint32_t, std::int32_t> const& m, std::uint32_t k) {
        auto it = m.find(k);
        return it == m.end() ? 0 : it->second;
    };
    f.pcUsesToday = uses(counters.pcRoomItemUses, c);
    f.secondMembershipUses = uses(counters.dailyItemUses, c);
    // The daily ticket has its own limit in the counters; for other codes the allowance follows
    // from the membership grade.
    f.membershipCap = c == kDailyTicketItem ? counters.ticketDailyLimit : BarFreeAllowance(c, counters.premiumGrade);
    // Stays 0 if the account has no such record. One number serves all recovery items, and
    // RecoveryUsesToday takes this item's count from it.
    std::int32_t digits = 0;
    if (FreeData const* d = CMyInfo::GetInstance()->FindFreeData(kRecoveryCounterRecord))
        digits = d->m_nArg1;
    f.membershipUses = RecoveryUsesToday(c, digits);
    CClientApp const* app = GetClientApp();
    // Needs the PC room and its bonus 8 together, or the test server feature alone. A missing app
    // object counts as no PC room.
    f.pcBenefits = (app && app->IsPCRoom() && app->GetPCRoomBonus(8) != 0) || IsFeatureOn(kTestServerFeature);
    // The membership's days left (message 99) and whether its item is held
    // and active.
    const SItemAllowanceFacts allowance = ItemAllowanceFactsOf(c);
    f.premiumDays = allowance.premiumDays;
    f.hasPremium = allowance.membership;
    f.nation = LobbyHost().Nation();
    f.screenLetter = static_cast<char16_t>(GetLocationCode(GetMainScreen()));
    // For kind 3 the row's own count is only a first value. If the inventory holds the item, its
    // count replaces it below; other kinds get no count here.
    if (e.recordKind == 3)
        f.ownedCount = e.ownedCount;
    if (CUserItemPool* pool = CUserItemPool::Published())
        if (OBUserInventory const* held = pool->FindItem(c)) {
            if (e.recordKind == 3)
                f.ownedCount = held->Count();
            f.periodText = Text(held->GetAmountText());
        }
    // The expiry display is for the term items of the static data's
    // uniform-card table, the twelve unlimited ones aside.
    if (COBPermanentData const* data = COBPermanentData::GetInstance())
        f.expiryShown = data->FindUniformCardTerm(code) != nullptr && !IsPermanentItem(c);
    return f;
}

// ------------------------------------------------------------ the use

void SetSlotUseServices(SSlotUseServices services) { g_use = std::move(services); }
// Clears both values, so the next click is accepted whatever the clock says.
void ResetSlotUseTime()
{
    g_usedOnce = false;
    g_lastUse = 0;
}

namespace {

constexpr char16_t kUsableOn[] = u"<font color='blue'>%s</font> 에서 사용하실 수 있습니다.";
constexpr char16_t kOwnTeamOnly[] = u"<font color='blue'>%s</font> 아이템은 본인 팀만 사용 할수 있습니다.";
constexpr char16_t kUseAsk[] = u"<font color='blue'>%s</font> 아이템을 사용 합니다.";
constexpr char16_t kAuctionCoupon[] = u"경매수수료 할인쿠폰은 사용 체크박스를\n체크해야 수수료 할인이 적용됩니다.";
constexpr char16_t kAutoApplied[] = u"자동 적용 아이템 입니다.";
constexpr char16_t kMufflerAsk[] = u"<font color='blue'>%s</font> 로 변경 하시겠습니까";
constexpr char16_t kMufflerElsewhere[] = u"<font color='blue'>팀 관리창</font> 에서 머플러를 변경 하실 수 있습니다.";
constexpr char16_t kBoxKey[] = u"<font color='blue'>%s</font> 아이템은 \n상자아이템을 사용할 때 사용가능합니다.";
constexpr char16_t kTeamChangeAsk[] =
    u"보유하신 팀 포인트와 상관없이 모든 선수들을\n데리고 다른 팀으로 이동할 수 있습니다.\n팀을 변경하시겠습니까?";
constexpr char16_t kDreamTeamShort[] =
    u"보유 선수가  <font color='red'>%d명 미만</font>이면\n드림팀 쿠폰을 사용할 수 없습니다.\n\n먼저  <font "
    u"color='blue'>선수 이적 시장</font>에서 선수를 영입하거나,\n유니폼 카드를 선수로 바꾸어\n보유 선수를  <font "
    u"color='blue'>%d명 이상</font>으로 만드세요.";
constexpr char16_t kDreamTeamAsk[] = u"드림팀 쿠폰을 사용합니다.\n확인 버튼을 누르신 후, 화면 오른쪽에서\n원하는 선수들을 "
                                     u"골라서 내 팀으로 영입하세요.";
constexpr char16_t kNoEnvelopeReceiver[] = u"계정 내에 LP를 전달할 감독이 없습니다.";
constexpr char16_t kEnvelopeLevel[] = u"100레벨 이상의 감독만 LP봉투를 사용할 수 있습니다. ";
constexpr char16_t kNoConvertible[] = u"변환할 +%d카드가 없습니다\n 장금상태로 되어 있는 카드는 변환되지 않습니다.";

ILobbyHost& H() { return LobbyHost(); }
// The boxes' texts are logged: the walks answer and check them.
void LogBox(std::u16string const& text) { LogInfo("[PInvenListItem] box: %s", platform::Utf16ToUtf8(text).c_str()); }
// Shows the text with box type 1 and drops the answer. Ask uses type 3 and returns the answer,
// which callers read as "go on" when true.
void Notice(std::u16string const& text)
{
    LogBox(text);
    H().ShowMessage(text, 1);
}
bool Ask(std::u16string const& text)
{
    LogBox(text);
    return H().ShowMessage(text, 3);
}

// Tries the replacement first, then the registered openers. False means nothing was opened, and
// the team change relies on that before it marks its item as in use.
bool OpenNamed(char const* name, std::vector<std::int64_t> const& values)
{
    if (g_use.open)
        return g_use.open(name, values);
    if (OpenRegisteredDialog({name, values, {}}))
        return true;
    LogError("[PInvenListItem] %s asked for: no opener registered", name);
    return false;
}

int Use(CPane* screen, std::uint32_t code, std::int32_t count)
{
    return g_use.useItem ? g_use.useItem(screen, code, count) : UseItem(screen, code, count);
}

// Room slots that may use items: not 'M', at most 'd' and a multiple of 5.
bool SlotAllowsItems(int slot) { return slot != 'M' && slot <= 'd' && slot % 5 == 0; }

// Either condition is enough: on the team formation screen the room slot does not matter.
bool OwnTeam(CPane* screen)
{
    const int slot = g_use.roomSlot ? g_use.roomSlot() : H().MySlot();
    const bool formation = g_use.formationScreen ? g_use.formationScreen(screen)
                                                 : IsPaneOfClass(screen, EPaneClass::TeamFormation);
    if (SlotAllowsItems(slot) || formation)
        return true;
    LogInfo("[PInvenListItem] not the own team's use (room slot %d)", slot);
    return false;
}

// Where a use-screen list names: the screens written out.
std::u16string UsablePlaces(std::u16string const& letters)
{
    // Each letter of the list is one location code; the codes are turned into screen names and
    // joined into the notice.
    std::vector<int> codes;
    for (char16_t c : letters)
        codes.push_back(static_cast<int>(c));
    return F(kUsableOn, JoinLocationNames(codes).c_str());
}

// Says whether an unowned item may be used now, by the PC room, the recovery or the main bar
// allowance. It looks at the facts and not at the row's freeSource. The comparisons are strict:
// with a cap of 3, two uses made allow a third, and three end it.
bool HasFreeUse(SBarItemRow const& e, SSlotFacts const& f)
{
    const std::uint32_t c = e.code;
    if (f.pcFreeCount > 0 && f.pcBenefits && f.pcUsesToday < f.pcFreeCount)
        return true;
    if (IsRecoveryItem(c) && f.hasPremium && f.membershipUses < RecoveryCap(c))
        return true;
    return IsMainBarUsableItem(c) && f.premiumDays >= 1 && f.secondMembershipUses < f.membershipCap;
}

// The contract check of the simulation items: false when the use ends;
// `asked` tells whether the question is still to come (result 1).
bool ContractsAllow(std::uint32_t code, CPane* screen, bool& ask)
{
    // Set before the early return, so items without a contract check still get their question.
    ask = true;
    if (code != kLeagueSimulationItem && code != kCupSimulationItem)
        return true;
    const int r = H().CheckExpiringContracts(screen);
    // Results 0 and 4 end the use. Result 1 goes on with the question, and any other result goes
    // on without it.
    if (r == 0 || r == 4)
        return false;
    ask = r == 1;
    return true;
}

// The use's question: an owned single-use item always offers Cancel; a
// free allowance only for the simulation and recovery items.
void AskAndUse(std::uint32_t code, SSlotFacts const& f, CPane* screen, std::int32_t count, bool owned)
{
    bool ask = true;
    if (!ContractsAllow(code, screen, ask))
        return;
    if (ask) {
        const std::u16string text = F(kUseAsk, f.name.c_str());
        LogBox(text);
        // Type 3 is for owned items and the codes in kAskedSingle, type 1 for the other free uses.
        // A zero answer stops before anything is used.
        if (!H().ShowMessage(text, owned || In(kAskedSingle, code) ? 3 : 1))
            return;
    }
    Use(screen, code, count);
}

// Collects the keys of the cards a conversion item accepts: of grade kConvertGrade and not in use,
// with a player class that suits the item. An empty result makes the caller show a notice instead
// of the dialog.
std::vector<std::uint64_t> ConvertibleCards(std::uint32_t item)
{
    if (g_use.convertibleCards)
        return g_use.convertibleCards(item);
    std::vector<std::uint64_t> keys;
    ZList<SCard> cards;
    // The pool fills a local list, so the loop does not walk the pool itself.
    CMyCardPool::GetInstance()->CopyCards(cards);
    COBPermanentData const* data = COBPermanentData::GetInstance();
    for (SCard const& card : cards) {
        if (card.grade != kConvertGrade || card.inUse != 0)
            continue;
        OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(card.playerId)) : nullptr;
        // Without static data or a player record the class is -1, which suits no item, so the card
        // is left out.
        const int kind = p ? p->playerClass : -1;
        // Class 0 suits every conversion item. 11010300 also takes class 2, and 11010400 takes
        // classes 2 and 10.
        const bool suits = item == 11010300   ? kind == 0 || kind == 2
                           : item == 11010400 ? kind == 0 || kind == 2 || kind == 10
                                              : kind == 0;
        if (suits)
            keys.push_back(card.Key());
    }
    return keys;
}

void ChangeMuffler(std::uint32_t code, SSlotFacts const& f, CPane* screen)
{
    // Without a replacement, only the team management pane in a non-zero screen mode counts. The
    // cast gives null for any other pane, and the player is told where to go.
    const bool teamScreen = g_use.teamMgmtVariant ? g_use.teamMgmtVariant(screen) : [screen] {
        auto* team = dynamic_cast<CTeamMgmtPane*>(screen);
        return team && team->GetScreenMode() != 0;
    }();
    if (!teamScreen) {
        Notice(L(kMufflerElsewhere));
        return;
    }
    // Stays 0 when no muffler is recorded. That means there is nothing to replace, so no question
    // is asked.
    std::uint32_t current = 0;
    if (g_use.currentMuffler) {
        current = g_use.currentMuffler();
    } else if (FreeData const* d = CMyInfo::GetInstance()->FindFreeData(kMufflerFreeData)) {
        current = static_cast<std::uint32_t>(d->m_nArg1);
    }
    if (current != 0 && current != code && !Ask(F(kMufflerAsk, f.name.c_str())))
        return;
    // With no muffler worn, or with the same one picked again, the message goes out only if at
    // least one is held.
    if ((current == 0 || current == code) && f.ownedCount <= 0)
        return;
    // The message carries just the item code. Nothing is changed locally here, so the recorded
    // muffler stays as it is until something else updates it.
    CSendPacket p(kMufflerMessage);
    p.WriteU32(code);
    H().Send(p);
    LogInfo("[PInvenListItem] muffler %u chosen (133)", code);
}

// Runs for an owned item after UseSlotEntry has checked the screen and the team. The first
// matching branch decides, so a special code must be tested before the general countable and
// single-use cases at the end.
void UseOwnedHere(SBarItemRow const& e, SSlotFacts const& f, CPane* screen)
{
    const std::uint32_t c = e.code;
    if (c == kBigSpeakerItem) {
        OpenNamed("PBigSpeaker", {});
    } else if (f.boxItem) {
        OpenNamed("PBoxitemUse", {c});
    } else if (f.boxKey) {
        Notice(F(kBoxKey, f.name.c_str()));
    } else if (c == kTeamChangeItemCode) {
        // The item is marked as in use only after the player agreed and the pane opened. A refusal
        // or a failed opening leaves the old mark alone.
        if (Ask(L(kTeamChangeAsk)) && OpenNamed("PMakeTeamMapPane", {c}))
            CMyInfo::GetInstance()->m_itemInUse = c;
    } else if (c == kDreamTeamItem) {
        // Without a league context the squad counts as 0, which leads to the "too few players"
        // notice.
        const int squad = g_use.squadSize ? g_use.squadSize() : [] {
            std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
            return league ? static_cast<int>(league->m_squad.GetCount()) : 0;
        }();
        if (squad < kDreamTeamSquad) {
            Notice(F(kDreamTeamShort, kDreamTeamSquad, kDreamTeamSquad));
            return;
        }
        if (!Ask(L(kDreamTeamAsk)))
            return;
        // The current team and the item mark are both set before the pane is asked for, so they
        // are in place when its opener runs.
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            CLeagueJumpContext::GetInstance()->currentTeam = static_cast<std::uint32_t>(league->GetTeamId());
        CMyInfo::GetInstance()->m_itemInUse = c;
        OpenNamed("CPlayerExchangePane", {c});
    } else if (IsRandomItemOwned(c)) {
        OpenNamed("CMessageRandomItemOpen", {c});
    } else if (c == kLpEnvelopeItem) {
        // The account needs at least two managers, the user and someone to receive the LP. This
        // comes before the level test, so a lone manager of low level sees the receiver notice.
        if (H().AccountManagers().size() < 2) {
            Notice(L(kNoEnvelopeReceiver));
        } else if (f.level < kLpEnvelopeLevel) {
            Notice(L(kEnvelopeLevel));
        } else if (g_use.openLpEnvelope) {
            g_use.openLpEnvelope();
        } else {
            // The reference keeps the dialog alive through DoModal, which is entered only if the
            // layout loaded.
            ZRef<CLpEnvelopeDialog> dialog = new CLpEnvelopeDialog();
            if (!dialog->Create())
                LogError("[PInvenListItem] the LP envelope's layout did not load");
            else
                dialog->DoModal();
        }
    } else if (In(kConversionItems, c)) {
        const std::vector<std::uint64_t> cards = ConvertibleCards(c);
        if (cards.empty()) {
            Notice(F(kNoConvertible, kConvertShownGrade));
            return;
        }
        if (c == kPopularTeamsItem)
            OpenNamed("PTeamPopular", {});
        // The item code is always the first value and the card keys follow: two suitable cards
        // make a list of three values. The receiving dialog has to read them in that order.
        std::vector<std::int64_t> values {c};
        for (std::uint64_t k : cards)
            values.push_back(static_cast<std::int64_t>(k));
        OpenNamed("CPlayerConvertGraphDlg", values);
    } else if (In(kConsumedWhole, c)) {
        // The whole holding goes in a single use, without a question.
        Use(screen, c, f.ownedCount);
    } else if (IsCountableItem(c)) {
        // Static, so the button texts are localized once, on the first such use, and kept for the
        // rest of the run.
        static std::u16string const all = L(u"모두사용"), one = L(u"사용"), cancel = L(u"취소");
        const std::u16string text = F(kUseAsk, f.name.c_str());
        const int r = g_use.useItemBox ? g_use.useItemBox(text) : ShowUseItemBox(text, &all, &one, &cancel);
        // Answer 2 uses everything held, 3 uses one, and any other answer uses nothing.
        if (r == 2)
            Use(screen, c, f.ownedCount);
        else if (r == 3)
            Use(screen, c, 1);
    } else {
        AskAndUse(c, f, screen, 1, true);
    }
}

} // namespace

// Decides what a left click does. After the checks on the row and the shop entry, the path splits
// by ownership, and each side then tests the screen list, the current screen and the team in that
// order. The first failed test ends the use, mostly with a notice.
void UseSlotEntry(SBarItemRow const& e, SSlotFacts const& f)
{
    if (e.recordKind < 0 || e.code == 0 || !f.product)
        return;
    const std::uint32_t c = e.code;
    CPane* screen = GetMainScreen();
    const bool anywhere = f.usableScreens.empty();
    // Unlike the flag of the same name in SlotLook, this is false for an item without a list; that
    // case is caught earlier through "anywhere".
    const bool here = !anywhere && f.screenLetter && f.usableScreens.find(f.screenLetter) != std::u16string::npos;
    auto autoApplied = [c] { H().ShowModelessMessage(L(c == kCardTermAnywhere ? kAuctionCoupon : kAutoApplied)); };
    if (e.recordKind == 0) {
        // An unowned item without a free use left does nothing on a left click; buying is on the
        // right click.
        if (!HasFreeUse(e, f))
            return;
        if (anywhere) {
            autoApplied();
            return;
        }
        if (!here) {
            // The daily ticket is the one item that stays silent on the wrong screen.
            if (c != kDailyTicketItem)
                Notice(UsablePlaces(f.usableScreens));
            return;
        }
        if (!OwnTeam(screen)) {
            Notice(F(kOwnTeamOnly, f.name.c_str()));
            return;
        }
        // The opening dialog takes the place of the usual question, so the value left in "ask" is
        // not read.
        if (IsRandomItem(c)) {
            bool ask = true;
            if (ContractsAllow(c, screen, ask))
                OpenNamed("CMessageRandomItemOpen", {c});
            return;
        }
        // Passing false for "owned" limits the type 3 box to the codes in kAskedSingle.
        AskAndUse(c, f, screen, 1, false);
        return;
    }
    if (anywhere) {
        // An item without a screen list applies by itself, so a click only explains that. Mufflers
        // are the exception, since the click chooses which one is worn.
        if (IsMuffler(c))
            ChangeMuffler(c, f, screen);
        else
            autoApplied();
        return;
    }
    if (!here) {
        Notice(UsablePlaces(f.usableScreens));
        return;
    }
    if (!OwnTeam(screen)) {
        Notice(F(kOwnTeamOnly, f.name.c_str()));
        return;
    }
    UseOwnedHere(e, f, screen);
}

// ------------------------------------------------------------ the panes

PInvenListItem::PInvenListItem()
{
    // The creators decide which class each child id gets. The casts in Show and OnTimer depend on
    // them: a badge's text, for example, must be a CTxtCtrl to receive its number.
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kInvSlotIcon});
    for (int i : {kInvSlotEmpty, kInvSlotBadgeSmall, kInvSlotBadgeMiddle, kInvSlotBadgeLarge, kInvSlotLevelLock, kInvSlotLevelRange, kInvSlotNewAnim})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    // Each badge's text has the id right after its image. Show counts on this spacing when it
    // steps through the badges.
    for (int i : {kInvSlotBadgeSmall + 1, kInvSlotBadgeMiddle + 1, kInvSlotBadgeLarge + 1})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kInvSlotExpiry});
}

// Gives null for missing data, data of another type and an empty row alike. The pointer leads into
// the slot's own item data, so it is good only while that data stays in place.
SBarItemRow const* PInvenListItem::Entry() const
{
    auto const* e = dynamic_cast<SBarItemRow const*>(m_itemData.get());
    return e && e->recordKind >= 0 && e->code != 0 ? e : nullptr;
}

int PInvenListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Data routed past the slot is a descendant's, not the slot's own.
    if (!id)
        Show(dynamic_cast<SBarItemRow const*>(reinterpret_cast<CTRLDATA const*>(param)));
    return CInrCtrl::OnChildItemData(id, param);
}

void PInvenListItem::Show(SBarItemRow const* entry)
{
    using skill_ui::ShowQuiet;
    // Stops the animation of the item shown before; otherwise its timer would go on and act on the
    // new item.
    KillTimer(kInvSlotNewAnimTimer);
    m_frame = m_cycle = 0;
    // Everything is hidden first, so the code below only has to show what the new item needs, and
    // no badge or mark is left from the old one.
    for (int i = 0; i < kInvSlotChildren; ++i)
        ShowQuiet(GetChildByIndex(i), false);
    // A missing row gets the default look and takes the same path as an empty one. Past the early
    // return below, entry is therefore not null.
    const SSlotLook look = entry ? SlotLook(*entry, SlotFactsOf(*entry)) : SSlotLook {};
    m_label = look.empty ? u"" : look.label;
    m_prefix = look.empty ? u"" : look.prefix;
    m_subLabel = look.empty ? u"" : look.subLabel;
    if (look.empty) {
        ShowQuiet(GetChildByIndex(kInvSlotEmpty), true);
        return;
    }
    auto* icon = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kInvSlotIcon));
    skill_ui::SetButtonImages(icon, look.icon, look.iconPressed);
    if (icon) {
        icon->SetTooltipText(look.tooltip);
        icon->Enable(1);
    }
    ShowQuiet(icon, true);
    ShowQuiet(GetChildByIndex(kInvSlotLevelLock), look.lockMark);
    ShowQuiet(GetChildByIndex(kInvSlotLevelRange), look.rangeMark);
    // The offset is set on every showing, also back to 0, because the panes are reused and would
    // keep the dimming of an earlier item. The badges are dimmed by other images instead.
    const int offset = look.dimmed ? kInvSlotDimOffset : 0;
    for (int i : {kInvSlotIcon, kInvSlotLevelLock, kInvSlotLevelRange})
        skill_ui::SetAlphaOffset(GetChildByIndex(i), offset);
    static char16_t const* const plain[3] = {u"itemslot\\number_bg.tga", u"itemslot\\number_bg1.tga",
                                             u"itemslot\\number_bg2.tga"};
    static char16_t const* const dim[3] = {u"itemslot\\number_bg_1.tga", u"itemslot\\number_bg1_1.tga",
                                           u"itemslot\\number_bg2_1.tga"};
    for (int b = 0; b < 3; ++b) {
        // Relies on the ids running image, text, image, text from the small badge on: b = 2 gives
        // the large badge's image at +4 and its text at +5.
        CPane* image = GetChildByIndex(kInvSlotBadgeSmall + 2 * b);
        CPane* text = GetChildByIndex(kInvSlotBadgeSmall + 2 * b + 1);
        if (image)
            image->SetBkImage(look.dimmed ? dim[b] : plain[b], 0, 0);
        if (auto* t = dynamic_cast<CTxtCtrl*>(text))
            t->SetText(look.badgeText, 1);
        // Normally one size matches at most; with zeroBadges all three are shown.
        const bool shown = look.zeroBadges || look.badge == b;
        ShowQuiet(image, shown);
        ShowQuiet(text, shown);
    }
    if (entry->newFlag) {
        ShowQuiet(GetChildByIndex(kInvSlotNewAnim), true);
        SetTimer(kInvSlotNewAnimTimer, kInvSlotNewAnimFirstMs, 0);
        const SSlotFacts f = SlotFactsOf(*entry);
        // The expiry text appears only together with the new-item animation, and OnTimer hides
        // both at its end.
        if (f.expiryShown) {
            SetPaneText(GetChildByIndex(kInvSlotExpiry), f.periodText);
            ShowQuiet(GetChildByIndex(kInvSlotExpiry), true);
        }
    }
}

void PInvenListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    CInrCtrl::OnTimer(id, value);
    if (id != kInvSlotNewAnimTimer)
        return;
    // Each tick stops the timer and sets it again, because the first delay has a length of its own
    // and the later ones use the frame time.
    KillTimer(id);
    // Reached one tick after the last frame was set, so that frame stays visible for its full
    // time. Frames times cycles ticks draw; the next one hides the animation and the expiry text
    // and sets no new timer.
    if (m_cycle >= kInvSlotNewAnimCycles) {
        skill_ui::ShowQuiet(GetChildByIndex(kInvSlotNewAnim), false);
        skill_ui::ShowQuiet(GetChildByIndex(kInvSlotExpiry), false);
        m_frame = m_cycle = 0;
        return;
    }
    if (auto* anim = dynamic_cast<CImgCtrl*>(GetChildByIndex(kInvSlotNewAnim)))
        anim->SetState(m_frame);
    if (++m_frame >= kInvSlotNewAnimFrames) {
        m_frame = 0;
        ++m_cycle;
    }
    SetTimer(kInvSlotNewAnimTimer, kInvSlotNewAnimFrameMs, 0);
}

int PInvenListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only the slot's own icon starts a use; clicks from other children go to the base class.
    if (!CPaneID::IsDirect(id, kInvSlotIcon))
        return CInrCtrl::OnChildBtnClicked(id, param);
    CPaneMan* pm = CPaneMan::Published();
    // The second click of a double click is swallowed, so a double click uses the item once.
    if (pm && pm->DeliveringDoubleClick())
        return 1;
    const DWORD now = LobbyHost().Milliseconds();
    // The unsigned difference also holds when the millisecond counter wraps around to 0.
    if (g_usedOnce && now - g_lastUse < kInvSlotUseGuardMs) {
        // A blocked click renews the time as well. Someone who keeps clicking fast stays blocked
        // until there is a pause of the full guard time.
        g_lastUse = now;
        return 1;
    }
    // Noted before the use starts, as a use can sit in a modal dialog and clicks may arrive
    // meanwhile.
    g_usedOnce = true;
    g_lastUse = now;
    if (SBarItemRow const* e = Entry()) {
        // The row is copied and the pane is held by a reference, because a use can open dialogs or
        // change the inventory. The slot's data may then be replaced, or the pane released, before
        // UseSlotEntry returns.
        const SBarItemRow entry = *e;
        ZRef<CPane> keep(this);
        LogInfo("[PInvenListItem] item %u used from the bar", entry.code);
        UseSlotEntry(entry, SlotFactsOf(entry));
    }
    return 1;
}

int PInvenListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kInvSlotIcon))
        return CInrCtrl::OnChildRClicked(id, param);
    CPaneMan* pm = CPaneMan::Published();
    SBarItemRow const* e = Entry();
    if ((pm && pm->DeliveringDoubleClick()) || !e)
        return 1;
    const std::uint32_t code = e->code;
    // Only items on sale react. The use guard plays no part here, so a right click neither waits
    // for it nor restarts it.
    if (!SlotFactsOf(*e).onSale)
        return 1;
    LogInfo("[PInvenListItem] item %u: the shop's buy dialog", code);
    if (g_use.buy)
        g_use.buy(code);
    else
        BuyShopItem(code, 1, 0);
    return 1;
}

PInvenList::PInvenList()
{
    // Ids 0 to kInvenListSlots - 1 become item slots; the list itself adds no other behaviour.
    for (int i = 0; i < kInvenListSlots; ++i)
        RegisterChildCreator(&NewPane<PInvenListItem>, SStaticID {i});
}
