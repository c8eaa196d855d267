// The selling tab of the my-cards page.
#include "client/screens/cards/cardsell.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/auctionstore.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/names.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/auctionrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardauction.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/cards/cardview.h"
#include "client/screens/login/safetylockpopup.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// The placeholders in these texts are bound by position. kKindRefusal takes one entry of
// kKindNames, and kRestricted takes the hours as a number and then the name of what is blocked, so
// a reworded text must keep that order and those types. kLockedRefusal and kPlainRefusal have no
// placeholders and are returned as they stand.
constexpr char16_t kKindRefusal[] = u"<font color='blue'>%s</font>는 거래가 불가능합니다.";
constexpr char16_t kLockedRefusal[] = u"<font color='blue'>잠금 상태</font>의 카드는 거래가 불가능합니다.";
constexpr char16_t kPlainRefusal[] = u"해당 카드는 거래가 <font color='red'> 불가능</font>합니다.";
constexpr char16_t kRestricted[] = u"잘못된 비밀번호를 5회이상 입력하여\n%d시간 동안 %s이 제한됩니다.";
// Kinds 2 to 9; 4 and 5, 6 and 7, 8 and 9 share a name.
char16_t const* const kKindNames[] = {u"금색 물음표 카드 (명예) 2", u"은색 물음표 카드 (체험판)",
                                      u"유니폼 카드 +10",          u"유니폼 카드 +10",
                                      u"W 유니폼 카드 +10",        u"W 유니폼 카드 +10",
                                      u"프리미엄 유니폼 카드 +10", u"프리미엄 유니폼 카드 +10"};

// One function-local object holds the hooks for the whole process. The helpers below test their
// own hook first and go to the real store, shop or dialog when it is empty, so a partly filled
// seam replaces just the services it names.
SCardSellSeam& Seam()
{
    static SCardSellSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}

std::u16string Decimal(std::int64_t n) { return AuctionDecimal(n); }

bool HoldsLongPeriodItem() { return Seam().holdsLongPeriodItem ? Seam().holdsLongPeriodItem() : HoldsAuctionLongPeriodItem(); }

int RunningSales()
{
    return Seam().runningSales ? Seam().runningSales() : CAuctionCardStore::GetInstance()->CountRunningGoods();
}

// Gives the price bounds for this player and grade. A bound of zero or less means "no bound" to
// Clamp, which is why callers start both variables at 0.
void Limits(SCard const& card, std::int32_t& ceiling, std::int32_t& floor)
{
    if (Seam().limits) {
        Seam().limits(card, ceiling, floor);
        return;
    }
    const SAuctionCardLimits l = AuctionCardLimits(card.playerId, card.grade);
    ceiling = l.ceiling;
    floor = l.floor;
}

// A card without price information is proposed at kCardSellMinimum instead of failing. The lookup
// also fills a rate, which is not needed here.
std::int32_t StandardPrice(SCard const& card)
{
    if (Seam().standardPrice)
        return Seam().standardPrice(card);
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    if (!CAuctionStdPriceClient::GetInstance()->LookupPriceInfo(static_cast<std::int32_t>(card.playerId),
                                                                static_cast<int>(card.grade), price, rate))
        return kCardSellMinimum;
    return price;
}

// True is the go-ahead on which Confirm sends the request; false makes it back out.
bool Ask(std::u16string const& text) { return Seam().ask ? Seam().ask(text) : ShowMessageBox(text, 3); }
void Post(std::u16string const& text)
{
    if (Seam().post)
        Seam().post(text);
    else
        AddDeferredText(GetDeferredMessageQueue(), text);
}
void Box(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1);
}

// The result tells Register whether a password is really being asked for. It marks a sale as
// pending on true alone, so a popup that fails to open must return false.
bool OpenLockPopup()
{
    if (Seam().openLockPopup)
        return Seam().openLockPopup();
    ZRef<PSafetyLockPopupPassword> popup = new PSafetyLockPopupPassword();
    if (!popup->Create()) {
        LogError("[PCardSell] the password popup cannot be opened");
        return false;
    }
    popup->SetMode(kCardSellLockPurpose);
    return true;
}

// Empty when the shop is not published yet or does not know the item; the long-period note is then
// formatted with an empty name.
std::u16string LongPeriodItemName()
{
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(kAuctionLongPeriodItem)) : nullptr;
    return info ? ToU16String(info->GetName()) : std::u16string();
}

// The cast yields null both for a missing pane and for one that is not a text control, so callers
// can pass the result of GetChildByIndex unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The ceiling is tested first and wins when the bounds contradict each other: a price of 5000 with
// ceiling 3000 and floor 4000 becomes 3000 and is not lifted again. A bound of zero or less is
// skipped.
void Clamp(std::int64_t& price, std::int32_t ceiling, std::int32_t floor)
{
    if (ceiling > 0 && price > ceiling)
        price = ceiling;
    else if (floor > 0 && price < floor)
        price = floor;
}

// The card the list's current entry names, from the pool.
bool PoolCard(PSellList* list, SCardData const& row, SCard& out)
{
    // A row with both serial halves zero names no card and is rejected before the pool is asked.
    // Callers may use the output card after a true result; several of them test its playerId as
    // well.
    CCardPool* pool = list ? list->Pool() : nullptr;
    return pool && (row.serialLow || row.serialHigh) && pool->FindCard(row.serialLow, row.serialHigh, out) == 1;
}

} // namespace

// Replaces the whole set of hooks at once: one left empty in the new seam goes back to the real
// service, even if it was set before.
void SetCardSellSeam(SCardSellSeam seam) { Seam() = std::move(seam); }

bool IsCardTradable(SCard const& card) { return card.inUse == 0 && card.kind == 0 && card.furtherFlags == 0; }

// The kind is tested before the lock, so a card of kind 5 that is also in use gets the kind
// sentence, with kKindNames[3]. The range test also guards the table index. Kind 1, kinds above 9
// and cards stopped by furtherFlags alone end at the plain text. A tradable card gives an empty
// string.
std::u16string CardSellRefusalText(SCard const& card)
{
    if (IsCardTradable(card))
        return {};
    if (card.kind >= 2 && card.kind <= 9)
        return F(kKindRefusal, kKindNames[card.kind - 2]);
    if (card.inUse)
        return kLockedRefusal;
    return kPlainRefusal;
}

// The start price is settled first because the buy-now price is then raised to at least that
// result. With step 100, ceiling 5000, no floor and a smaller minimum, start 4950 and buy-now 4000
// go to 5050, are cut to 5000, and buy-now follows to 5000. The minimum is applied before the
// bounds, so a ceiling below it still holds.
void StepCardSellStart(std::int64_t& start, std::int64_t& buyNow, std::int32_t step, std::int32_t ceiling,
                       std::int32_t floor)
{
    start = std::max<std::int64_t>(start + step, kCardSellMinimum);
    Clamp(start, ceiling, floor);
    buyNow = std::max(buyNow, start);
    Clamp(buyNow, ceiling, floor);
}

// The start price is a lower limit here and is not moved. With both prices at 3000 and a step of
// -100, buy-now drops to 2900 and is lifted back to 3000, then the bounds are applied.
void StepCardSellBuyNow(std::int64_t start, std::int64_t& buyNow, std::int32_t step, std::int32_t ceiling,
                        std::int32_t floor)
{
    buyNow = std::max(buyNow + step, start);
    Clamp(buyNow, ceiling, floor);
}

std::int64_t CardSellRegistrationFee(int runningSales, int days, bool longPeriodItem)
{
    return CAuctionPriceMgr::GetListingFee(runningSales, days, longPeriodItem);
}

// Makes the child at kView a card view built around PSellList. List() depends on this, since it
// asks that view for its list under exactly that type.
PCardSell::PCardSell()
{
    RegisterChildCreator([]() -> CPane* { return new TCardView<PSellList>(); }, SStaticID {kView});
}

// Looked up afresh on each call and null while the view or its list does not exist, so callers
// test the result.
PSellList* PCardSell::List()
{
    CPane* view = GetChildByIndex(kView);
    return view ? view->GetChild<PSellList>(PCardView::kList) : nullptr;
}

// Finds the stored row that matches the list's current entry by both serial halves. Callers write
// prices through the pointer, which therefore has to be the element in Items() and not the current
// entry itself. The list keeps ownership, so look the row up again after a reload instead of
// holding the pointer.
SCardData* PCardSell::SelectedRow()
{
    PSellList* list = List();
    if (!list)
        return nullptr;
    SCardData const& current = list->Current();
    if (!current.serialLow && !current.serialHigh)
        return nullptr;
    for (ZRef<SCardData>& item : list->Items())
        if (item->serialLow == current.serialLow && item->serialHigh == current.serialHigh)
            return item.get();
    return nullptr;
}

// The number of days is the data value of the chosen entry, not its index: in a full box index 2
// gives 7. No box or no valid selection gives 0.
int PCardSell::Days()
{
    auto* box = GetChild<CComboCtrl>(kDuration);
    const int sel = box ? box->GetCurSel() : -1;
    return sel >= 0 && sel < static_cast<int>(box->Items().size()) ? box->Items()[static_cast<std::size_t>(sel)].data : 0;
}

// Rebuilds the box and puts the selection back on one day. The short periods come first and make
// two entries; OnUpdate and OnPacket tell from the count whether the long ones are present, so
// adding another short period would break both tests.
void PCardSell::FillDurations(bool longPeriods)
{
    auto* box = GetChild<CComboCtrl>(kDuration);
    if (!box)
        return;
    box->ResetContent();
    box->AddItem(u"1일", 1, 0, 0, u"");
    box->AddItem(u"2일", 2, 0, 0, u"");
    box->SetCurSel(0, 1);
    if (longPeriods) {
        box->AddItem(u"7일", 7, 0, 0, u"");
        box->AddItem(u"14일", 14, 0, 0, u"");
    }
}

int PCardSell::OnInitialUpdate()
{
    // Refusals and the notice of a successful listing are posted to this queue when no hook takes
    // them.
    GetDeferredMessageQueue().enabled = true;
    FillDurations(HoldsLongPeriodItem());
    if (auto* check = GetChild<CRawBtnCtrl>(kBuyNowCheck))
        check->SetCheck(1, 1);
    for (int e : {kStart, kBuyNow})
        if (auto* edit = GetChild<CEditCtrl>(e))
            edit->SetNumberMode();
    const int r = CInrCtrl::OnInitialUpdate();
    // Nothing is selected yet: only the list and the background show.
    if (CPane* b = GetChildByIndex(kRegister))
        b->Show(0, 0);
    return r;
}

// The fee depends on the running sales and on the long-period item, either of which can change
// without an event reaching this tab, so it is recomputed on each update. When the item is no
// longer held, a box with more than two entries is rebuilt without the long periods. The opposite
// change is made in OnPacket.
void PCardSell::OnUpdate()
{
    RefreshFee();
    auto* box = GetChild<CComboCtrl>(kDuration);
    if (box && box->Items().size() > 2 && !HoldsLongPeriodItem())
        FillDurations(false);
    CInrCtrl::OnUpdate();
}

void PCardSell::RefreshFee()
{
    SetText(GetChildByIndex(kFee), AuctionCommas(CardSellRegistrationFee(RunningSales(), Days(), HoldsLongPeriodItem())));
}

// The fee is shown as a deduction and the proceeds stop at zero. If the fee on 10000 were 500, the
// two texts would read -500 and 9500.
void PCardSell::RefreshSaleFee(std::int64_t buyNow)
{
    const std::int64_t fee = CAuctionPriceMgr::GetFee(buyNow);
    SetText(GetChildByIndex(kSaleFee), AuctionCommas(-fee));
    SetText(GetChildByIndex(kProceeds), AuctionCommas(std::max<std::int64_t>(0, buyNow - fee)));
}

// Walks the children by index and leaves the card view alone. The reason and the kind image appear
// for an untradable card, the background stays and changes its picture, and the other children
// appear for a tradable one. A control added to this pane falls into that last group unless it
// gets its own branch.
void PCardSell::ShowTradability(SCard const& card, bool found)
{
    const bool tradable = IsCardTradable(card);
    for (int i = 0; i < static_cast<int>(m_children.size()); ++i) {
        CPane* child = GetChildByIndex(i);
        if (!child || i == kView)
            continue;
        if (i == kReason) {
            SetText(child, CardSellRefusalText(card));
            child->Show(tradable ? 0 : 1, 0);
        } else if (i == kKindImage) {
            // The kind serves directly as the image state, so the picture's states have to follow
            // the kind numbers.
            if (auto* img = dynamic_cast<CImgCtrl*>(child))
                img->SetState(static_cast<int>(card.kind));
            child->Show(tradable ? 0 : 1, 0);
        } else if (i == kBackground) {
            if (auto* img = dynamic_cast<CImgCtrl*>(child))
                img->SetState(tradable ? 0 : 1);
        } else {
            child->Show(tradable ? 1 : 0, 0);
        }
    }
    // The loop has already shown or hidden this button by tradability alone; it must come
    // afterwards to add the condition that the card was found.
    if (CPane* b = GetChildByIndex(kRegister))
        b->Show(found && tradable ? 1 : 0, 0);
}

// Fills in prices on the selected row that are unset or too low. A buy-now price equal to the
// minimum also counts as unset and is replaced by the standard price. It changes the row and the
// register button but not the price boxes; SelectCard follows it with StepStart(0) to bring those
// in line.
void PCardSell::ApplyDefaults()
{
    SCardData* row = SelectedRow();
    SCard card;
    const bool found = row && PoolCard(List(), *row, card);
    if (row) {
        if (row->startPrice < static_cast<std::uint32_t>(kCardSellMinimum))
            row->startPrice = kCardSellMinimum;
        // A negative standard price is cut to 0 before the cast, which would otherwise turn it
        // into a huge unsigned number.
        if (row->buyNowPrice <= static_cast<std::uint32_t>(kCardSellMinimum))
            row->buyNowPrice = static_cast<std::uint32_t>(
                std::max<std::int32_t>(0, found ? StandardPrice(card) : kCardSellMinimum));
    }
    // A card that left the pool is no longer selected.
    if (row && !found)
        if (PSellList* list = List())
            list->ClearCurrentEntry();
    if (CPane* b = GetChildByIndex(kRegister))
        b->Show(found && IsCardTradable(card) ? 1 : 0, 0);
}

// Moves the start price and carries buy-now along where needed. A step of 0 is useful too: it
// brings the row within the bounds and writes both prices into their boxes.
void PCardSell::StepStart(std::int32_t step)
{
    SCardData* row = SelectedRow();
    SCard card;
    if (!row || !PoolCard(List(), *row, card))
        return;
    std::int32_t ceiling = 0, floor = 0;
    Limits(card, ceiling, floor);
    // Signed 64-bit copies let a downward step pass below zero: 50 with a step of -100 becomes -50
    // and is then raised to the minimum. Subtracting in the row's unsigned fields would wrap
    // around.
    std::int64_t start = row->startPrice, buyNow = row->buyNowPrice;
    StepCardSellStart(start, buyNow, step, ceiling, floor);
    // While this flag is set, OnChildTextChanged leaves the texts written here alone instead of
    // treating them as typing. That also skips its fee update, so RefreshSaleFee is called by hand
    // below.
    m_writing = true;
    if (auto* e = GetChild<CEditCtrl>(kStart))
        e->SetText(Decimal(start), 0);
    if (auto* e = GetChild<CEditCtrl>(kBuyNow))
        e->SetText(Decimal(buyNow), 0);
    m_writing = false;
    RefreshSaleFee(buyNow);
    row->startPrice = static_cast<std::uint32_t>(start);
    row->buyNowPrice = static_cast<std::uint32_t>(buyNow);
}

// Uses the row's start price as the lower limit and leaves both the start row value and its box
// untouched.
void PCardSell::StepBuyNow(std::int32_t step)
{
    SCardData* row = SelectedRow();
    SCard card;
    if (!row || !PoolCard(List(), *row, card))
        return;
    std::int32_t ceiling = 0, floor = 0;
    Limits(card, ceiling, floor);
    std::int64_t buyNow = row->buyNowPrice;
    StepCardSellBuyNow(row->startPrice, buyNow, step, ceiling, floor);
    m_writing = true;
    if (auto* e = GetChild<CEditCtrl>(kBuyNow))
        e->SetText(Decimal(buyNow), 0);
    m_writing = false;
    RefreshSaleFee(buyNow);
    row->buyNowPrice = static_cast<std::uint32_t>(buyNow);
}

// Brings the tab in line with the list's current entry. ApplyDefaults must run before
// StepStart(0), because the step reads the row's prices, bounds them and displays them. If the
// pool no longer has the card, the entry is cleared and the register button hidden.
void PCardSell::SelectCard()
{
    PSellList* list = List();
    if (!list)
        return;
    // A copy, because the list's own entry may be cleared further down.
    const SCardData current = list->Current();
    SCard card;
    if (!PoolCard(list, current, card)) {
        list->ClearCurrentEntry();
        if (CPane* b = GetChildByIndex(kRegister))
            b->Show(0, 0);
        return;
    }
    ApplyDefaults();
    StepStart(0);
    ShowTradability(card, true);
    std::int32_t ceiling = 0, floor = 0;
    Limits(card, ceiling, floor);
    SetText(GetChildByIndex(kCeiling), AuctionCommas(ceiling));
    SetText(GetChildByIndex(kFloor), AuctionCommas(floor));
    // Without a player number the face keeps what it showed before.
    if (card.playerId)
        if (auto* view = dynamic_cast<PCardView*>(GetChildByIndex(kView)))
            if (PCardPlayer* face = view->Face())
                face->SetCard(card.playerId, static_cast<int>(card.grade), 1);
    LogInfo("[PCardSell] card %u/%u of player %u selected", card.cardId, card.cardSerial, card.playerId);
}

int PCardSell::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // A path of three or more indexes through the view and its list comes from inside a row. Both
    // checking and unchecking are consumed here, but just the check selects a card.
    if (CPaneID::Length(id) >= 3 && CPaneID::GetIndex(id, 0) == kView && CPaneID::GetIndex(id, 1) == PCardView::kList) {
        if (param)
            SelectCard();
        return 1;
    }
    // The buy-now box accepts input while its check is on. Its text stays when the check goes off;
    // Register then uses 0 instead of that text.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBuyNowCheck) {
        auto* check = GetChild<CRawBtnCtrl>(kBuyNowCheck);
        if (CPane* edit = GetChildByIndex(kBuyNow))
            edit->Enable(check && check->GetCheck() ? 1 : 0);
        return 1;
    }
    return CInrCtrl::OnChildCheckChanged(id, param);
}

int PCardSell::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kDuration) {
        RefreshFee();
        return 1;
    }
    // Updates the displayed bounds and then still passes the event on to the base class, unlike
    // the duration branch above. The prices and the face are left to SelectCard.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kView && CPaneID::GetIndex(id, 1) == PCardView::kList) {
        SCard card;
        if (PSellList* list = List(); list && PoolCard(list, list->Current(), card) && card.playerId) {
            std::int32_t ceiling = 0, floor = 0;
            Limits(card, ceiling, floor);
            SetText(GetChildByIndex(kCeiling), AuctionCommas(ceiling));
            SetText(GetChildByIndex(kFloor), AuctionCommas(floor));
        }
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Takes over typing in the two price boxes. The parsed number is written back under the m_writing
// guard, so that the rewrite does not come in here again as new input, and is then stored in the
// selected row.
int PCardSell::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    auto* edit = child == kStart || child == kBuyNow ? GetChild<CEditCtrl>(child) : nullptr;
    if (!edit || m_writing)
        return CInrCtrl::OnChildTextChanged(id, param);
    // Read before the box is rewritten, because the length test below needs the text as it was
    // typed.
    const std::u16string typed = edit->GetText();
    // More than ten digits read as -1.
    const long long value = CNumFontCtrl::ParseDigits(typed);
    m_writing = true;
    edit->SetText(Decimal(value), 0);
    m_writing = false;
    SCardData* row = SelectedRow();
    if (!row)
        return 1;
    if (typed.size() > 10) {
        m_writing = true;
        edit->SetText(typed.substr(0, 10), 0);
        m_writing = false;
        return 1;
    }
    // The record keeps 32 bits: anything beyond is held as the cap's
    // successor, which the checks refuse.
    const auto stored = static_cast<std::uint32_t>(std::clamp<long long>(value, 0, kAuctionPriceCap + 1));
    if (child == kStart) {
        row->startPrice = stored;
    } else {
        // The sale fee is worked out from the buy-now price, so typing a start price does not
        // touch it.
        RefreshSaleFee(value);
        row->buyNowPrice = stored;
    }
    return 1;
}

int PCardSell::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    const int child = CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    if (child == kStart || child == kBuyNow) {
        Register();
        return 1;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

// Returning 1 keeps the hover from the base handler. With no card selected, or one without a
// player number, the event goes on as usual.
int PCardSell::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // Over a row's first child the face keeps the selected card.
    if (CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 0) == kView && CPaneID::GetIndex(id, 1) == PCardView::kList &&
        CPaneID::GetIndex(id, 3) == 0) {
        SCard card;
        if (PSellList* list = List(); list && PoolCard(list, list->Current(), card) && card.playerId)
            return 1;
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PCardSell::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A path longer than one index belongs to a control deeper down and becomes -1, which leads to
    // the default branch. Without this, a nested control whose first index matched could be taken
    // for one of these buttons.
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kStartUp: StepStart(kCardSellUnit); return 1;
    case kStartDown: StepStart(-kCardSellUnit); return 1;
    case kBuyNowUp: StepBuyNow(kCardSellUnit); return 1;
    case kBuyNowDown: StepBuyNow(-kCardSellUnit); return 1;
    case kRegister: Register(); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

// Checks the selection, then the prices, then the safety lock, and stops at the first that fails.
// Nothing is sent from here: Confirm does that, either directly or later from OnPacket once the
// password has been accepted.
void PCardSell::Register()
{
    SCardData* row = SelectedRow();
    SCard card;
    if (!row || !PoolCard(List(), *row, card) || !card.playerId) {
        LogInfo("[PCardSell] register: no card selected");
        return;
    }
    const int days = Days();
    auto* startEdit = GetChild<CEditCtrl>(kStart);
    auto* buyEdit = GetChild<CEditCtrl>(kBuyNow);
    // Typed prices are read whole (64 bits): a value past 32 bits must not
    // wrap into one that passes.
    const std::int64_t start = startEdit ? CNumFontCtrl::ParseDigits(startEdit->GetText()) : 0;
    auto* check = GetChild<CRawBtnCtrl>(kBuyNowCheck);
    const bool buyNowOn = check && check->GetCheck();
    // With the check off the price is 0 whatever the box contains, and that 0 is what the request
    // carries.
    const std::int64_t buyNow = buyNowOn && buyEdit ? CNumFontCtrl::ParseDigits(buyEdit->GetText()) : 0;
    std::int32_t ceiling = 0, floor = 0;
    Limits(card, ceiling, floor);
    const std::u16string refusal = AuctionPriceRefusal(start, buyNowOn, buyNow, ceiling, floor, kCardSellUnit);
    if (!refusal.empty()) {
        LogInfo("[PCardSell] register: the prices are refused");
        Post(refusal);
        return;
    }
    // There are three outcomes: an open lock goes straight to the question, a closed one asks for
    // the password, and one that refuses passwords gets the message with the remaining hours.
    CSafetyLockClient& lock = *CSafetyLockClient::GetInstance();
    if (lock.IsFunctionOpen(kCardSellLockAction)) {
        Confirm(card, start, buyNow, days);
        return;
    }
    if (!lock.RefusesPassword()) {
        // The flag marks a sale waiting for the password and is what OnPacket looks for when the
        // reply comes. Setting it without a popup on screen would let an unrelated reply take up
        // this sale.
        if (OpenLockPopup())
            lock.requestFlags[kLockPendingSale] = 1;
        LogInfo("[PCardSell] waiting for the account password");
        return;
    }
    Box(F(kRestricted, lock.GetBlockHours(), U16(GetProtectedActionsText(lock))));
}

// Asks the player and sends the registration on a yes. The stored grade is shown one higher, so 0
// reads as 1.
void PCardSell::Confirm(SCard const& card, std::int64_t start, std::int64_t buyNow, int days)
{
    std::u16string question =
        F(kAuctionListingQuestion, U16(GetPlayerNameWithIcon(static_cast<int>(card.playerId))), static_cast<int>(card.grade + 1));
    // More than two days means one of the long periods, 7 or 14. The finished question becomes the
    // first argument of the note, so the note's text has to include it.
    if (days > 2 && HoldsLongPeriodItem())
        question = F(kAuctionLongPeriodNote, question, LongPeriodItemName());
    if (!Ask(question)) {
        CSafetyLockClient& lock = *CSafetyLockClient::GetInstance();
        // The flag tells whether the lock was opened for this sale. If so, a no closes it again; a
        // lock that was already open stays open. After a yes the flag remains set until the answer
        // arrives in OnPacket.
        if (lock.requestFlags[kLockPendingSale]) {
            lock.requestFlags[kLockPendingSale] = 0;
            lock.Relock(this);
        }
        return;
    }
    // The order and widths of these fields are the message layout and have to match what the
    // receiver reads. The longest period, 14, fits the single byte.
    CSendPacket p(kCardSellRequest);
    p.WriteU8(kCardSellRegister);
    p.WriteU32(card.cardId);
    p.WriteU32(card.cardSerial);
    p.WriteU8(static_cast<std::uint8_t>(days));
    p.WriteU32(static_cast<std::uint32_t>(start));
    p.WriteU32(static_cast<std::uint32_t>(buyNow));
    SendPacket(p, kCardSellAnswer, kCardSellTimeoutMs);
    LogInfo("[PCardSell] card %u/%u of player %u registered for %d days from %lld LP", card.cardId, card.cardSerial,
            card.playerId, days, static_cast<long long>(start));
}

int PCardSell::OnPacket(int type, CInPacket& packet)
{
    // The start position is kept so that a case can look into the message and rewind, leaving it
    // unread for other handlers.
    const std::uint32_t at = packet.GetReadPos();
    CSafetyLockClient& lock = *CSafetyLockClient::GetInstance();
    try {
        switch (type) {
        case CSafetyLockClient::kReplyMessage: {
            const std::uint8_t action = packet.ReadU8();
            const std::uint8_t status = packet.ReadU8();
            packet.SetReadPos(at);
            SCardData* row = SelectedRow();
            SCard card;
            // The sale resumes when one is pending, the reply is about the card-selling action
            // with status 0, and the selected card is still in the pool. Otherwise the reply
            // passes without effect here.
            if (lock.requestFlags[kLockPendingSale] && action == kCardSellLockAction && status == 0 && row &&
                PoolCard(List(), *row, card) && card.playerId) {
                auto* startEdit = GetChild<CEditCtrl>(kStart);
                auto* buyEdit = GetChild<CEditCtrl>(kBuyNow);
                auto* check = GetChild<CRawBtnCtrl>(kBuyNowCheck);
                const std::int64_t start = startEdit ? CNumFontCtrl::ParseDigits(startEdit->GetText()) : 0;
                const std::int64_t buyNow =
                    check && check->GetCheck() && buyEdit ? CNumFontCtrl::ParseDigits(buyEdit->GetText()) : 0;
                Confirm(card, start, buyNow, Days());
            }
            return 0;
        }
        case kCardSellAnswer: {
            // The base handler gets the answer first and can consume it. It may have read from the
            // packet, hence the rewind before the fields are read here.
            if (CInrCtrl::OnPacket(type, packet))
                return 1;
            packet.SetReadPos(at);
            const std::uint8_t sub = packet.ReadU8();
            const std::uint8_t success = packet.ReadU8();
            if (sub == kCardSellRegister && success) {
                Post(kAuctionListedText);
                if (Seam().reloadSales)
                    Seam().reloadSales();
                else
                    for (CPane* p = GetParent(); p; p = p->GetParent())
                        if (auto* main = dynamic_cast<PCardMain*>(p)) {
                            if (auto* auction = dynamic_cast<PCardAuction*>(main->GetChildByIndex(PCardMain::kAuction)))
                                auction->RequestMySellList();
                            break;
                        }
            }
            LogInfo("[PCardSell] registration answer %u: %s", sub, success ? "registered" : "refused");
            // Done for a refused registration as well as a successful one: a lock opened for this
            // sale does not outlast it.
            if (lock.requestFlags[kLockPendingSale]) {
                lock.requestFlags[kLockPendingSale] = 0;
                lock.Relock(this);
            }
            // The reload comes for a refusal too, so the list reflects the cards' state after the
            // answer.
            if (PSellList* list = List())
                list->Reload(0);
            UpdateAll();
            return 1;
        }
        case PCardList::kCardListMessage:
            // The list (a child) has reloaded itself already.
            ApplyDefaults();
            return 0;
        case PCardView::kItemUseAnswer: {
            std::uint8_t clock[16];
            // These 16 bytes are read just to get past them to the kind that follows.
            packet.ReadBytes(clock, sizeof clock);
            const std::uint8_t kind = packet.ReadU8();
            packet.SetReadPos(at);
            auto* box = GetChild<CComboCtrl>(kDuration);
            // Two entries mean that the long periods are missing. They are appended instead of
            // calling FillDurations, which would reset the player's chosen duration to one day.
            if ((kind == 0 || kind == 1 || kind == 9 || kind == 10 || kind == 16) && box && box->Items().size() == 2 &&
                HoldsLongPeriodItem()) {
                box->AddItem(u"7일", 7, 0, 0, u"");
                box->AddItem(u"14일", 14, 0, 0, u"");
            }
            return 0;
        }
        default: return CInrCtrl::OnPacket(type, packet);
        }
    } catch (ZException const&) {
        // Reached when reading throws, as with a message shorter than expected. The position is
        // restored and 0 returned, so the message counts as not handled by this tab.
        packet.SetReadPos(at);
        LogError("[PCardSell] message %d cut short", type);
        return 0;
    }
}
