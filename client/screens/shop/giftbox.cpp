// The gift box and its note popup (see giftbox.h).
#include "client/screens/shop/giftbox.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/handlers/purchasemessages.h"
#include "client/net/packet.h"
#include "client/screens/shop/giftalarms.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Lists the gifts held in the client's pool, page by page, and lets the user read a gift's note or
// ask the server to hand it over. The dialog requests data when it opens and on a timer, and
// OnPacket rebuilds the list or updates the page total as messages arrive. Pages are counted from
// the server's total, while rows are bound from the gifts loaded so far; further units are
// requested as the user pages forward. GiftBoxState carries that total and the highest unit asked
// for, and it outlives any one dialog. Texts and receive checks are computed by free functions
// that the rows and popups call.
SLocalizedText g_giftTexts[] = {
    u"[ 제목 없음 ]",
    u"%s",
    u"%s (%d%s)",
    u"%s <font color='green'> (%d 개)</font>",
    u"%s LP",
    u"<font color ='blue'>보낸사람 : %s</font>",
    u"프로모션 지급",
    u"운영자 지급",
    u"보낸날짜 : %s",
    u"만료날짜 : %s",
    u"LP 봉투",
    u"님",
    u"<font color=blue>%s </font>감독만 받을 수 있는 선물입니다.\n<font color=blue>%s </font>감독으로 접속하셔서 선물을 "
    u"수령해주세요.",
    u"유니폼카드는 총 %d%s까지만 확장 할 수 있습니다.",
    u"제목 : %s",
    u"보낸사람 : %s ( %s )",
    u"%s-%s-%s %s:%s:%s",
    u"%s-%s-%s\n%s:%s:%s",
    u"<font color='red'>%d</font>/%d",
};
// Constructed after the array and destroyed before it, so the array exists for this object's whole
// life.
CLocalizedTextRelease g_giftTextsRelease(g_giftTexts);
// Positions in g_giftTexts; the order of both has to stay the same. The placeholders of an entry
// also fix the arguments its GiftFmt calls must pass.
enum {
    kNoTitle,
    kPlain,
    kExpansionName,
    kCountName,
    kLpAmount,
    kSenderLine,
    kPromotion,
    kOperator,
    kSentLine,
    kExpiryLine,
    kLpEnvelope,
    kHonorific,
    kOtherManager,
    kCardCeiling,
    kPopupTitle,
    kPopupSender,
    kDateFormat,
    kSplitDateFormat,
    kPageFormat
};

std::u16string GiftT(int k) { return ToU16String(g_giftTexts[k].GetString()); }
// Converts through c_str, so a text is cut at an embedded NUL.
ZXStringW GiftW(std::u16string const& s) { return ZXStringW(s.c_str()); }

template <class... A>
std::u16string GiftFmt(int k, A const&... args)
{
    // Starts from the entry's source text rather than from GiftT's finished string, leaving
    // FormatLocalized to handle both the language and the arguments.
    return ToU16String(FormatLocalized(g_giftTexts[k].source, args...));
}

CTxtCtrl* GiftTextAt(CPane* p, int child) { return p ? dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child)) : nullptr; }

void GiftText(CPane* p, int child, std::u16string const& text)
{
    if (CTxtCtrl* t = GiftTextAt(p, child))
        t->SetText(text, 1);
}

// A missing pane or child is ignored, so callers can switch children the layout does not have.
void ShowGiftChild(CPane* p, int child, bool show)
{
    if (CPane* c = p ? p->GetChildByIndex(child) : nullptr)
        c->Show(show ? 1 : 0, 0);
}

// What precedes the first NUL of a fixed field of UTF-16 characters.
std::u16string GiftFixedText(std::uint8_t const* bytes, std::size_t n)
{
    std::u16string s;
    // The bound i + 1 < n leaves out an odd last byte. Without a NUL the whole field is taken, so
    // nothing past n is read.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        // The low byte comes first: bytes 0x32 0x00 give the character '2'.
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (!c)
            break;
        s.push_back(c);
    }
    return s;
}

SYSTEMTIME GiftServerNow()
{
    SYSTEMTIME t {};
    GetServerTime(t);
    return t;
}

OBItemInfo const* GiftProduct(OBUserGift const& gift)
{
    return CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(gift.productId));
}

// The one remembered box, shared by OpenGiftBox, ToggleGiftBox and CloseGiftBox. It holds a
// reference, so a hidden or closed box stays alive until the slot is cleared or replaced. The card
// strength variant is not stored here.
ZRef<CGiftDialog>& TheGiftBox()
{
    static ZRef<CGiftDialog> box;
    return box;
}

} // namespace

namespace {
std::uint32_t (*g_userSource)() = nullptr;
} // namespace

// Passing null restores the default, the number of the logged-in user.
void SetGiftUserSource(std::uint32_t (*source)()) { g_userSource = source; }

// A source that is set wins, even when it returns 0. Without one, 0 also stands for a user record
// that is not there yet.
std::uint32_t GiftUserNumber()
{
    if (g_userSource)
        return g_userSource();
    CMyInfo* me = CMyInfo::GetInstance();
    return me->m_user ? me->m_user->userId : 0;
}

// Built on first use and kept for the life of the program, so the total survives closing the box.
SGiftBoxState& GiftBoxState()
{
    static SGiftBoxState state;
    return state;
}

int GiftPageCount(int total)
{
    if (total <= 0)
        return 0;
    // Rounds up: a total of kGiftRows is one page, and one gift more makes two.
    return total / kGiftRows + (total % kGiftRows ? 1 : 0);
}

// Tells which unit to request when leaving the given page forwards, or -1 for none. Page 0 gives
// unit 0, which never exceeds the mark; page 1 gives unit 1, page 2 gives 1 again and so nothing,
// and page 3 gives unit 2.
int NextGiftUnit(int page, int& highestUnit)
{
    const int unit = (page + 1) / 2;
    if (unit <= highestUnit)
        return -1;
    // The mark is raised at once, before any answer arrives, so repeated clicks do not request the
    // same unit twice.
    highestUnit = unit;
    return unit;
}

namespace {

// Walks the pool in its own order, starting from null, and copies the gifts that pass the test.
// Because they are copies, the result does not change when the pool does.
template <class Keep>
std::vector<OBUserGift> CollectPoolGifts(Keep keep)
{
    std::vector<OBUserGift> out;
    CGiftItemPool* pool = CGiftItemPool::GetInstance();
    for (OBUserGift* g = pool->NextGift(nullptr); g; g = pool->NextGift(g))
        if (keep(*g))
            out.push_back(*g);
    return out;
}

} // namespace

std::vector<OBUserGift> ListedGifts(SYSTEMTIME const& serverNow)
{
    // Days left go below 0 once a term passed by more than a day: such a
    // gift is as expired as one at 0, never listed.
    return CollectPoolGifts([&](OBUserGift const& g) { return g.DaysLeft(serverNow) > 0; });
}

std::vector<OBUserGift> ExpiredGifts(SYSTEMTIME const& serverNow)
{
    // The HasExpiry test keeps a gift without a term out of the expired set, whatever DaysLeft
    // returns for it. Together with ListedGifts, a gift with a term falls in exactly one of the
    // two sets for a given time.
    return CollectPoolGifts([&](OBUserGift const& g) { return g.HasExpiry() && g.DaysLeft(serverNow) <= 0; });
}

// Layout: a sub byte, a 32-bit count, then that many 64-bit ids. The walk from the last gift to
// the first matches the row order of the alarm that sends it.
CSendPacket ExpiredGiftReport(std::vector<OBUserGift> const& gifts)
{
    CSendPacket p(kItemMessage);
    p.WriteU8(kGiftExpiredSub);
    p.WriteU32(static_cast<std::uint32_t>(gifts.size()));
    for (auto g = gifts.rbegin(); g != gifts.rend(); ++g)
        p.WriteU64(g->id);
    return p;
}

std::u16string GiftDateText(std::u16string const& d, bool split)
{
    // Exactly 14 decimal digits are accepted. The cuts below rely on that length, and anything
    // else, an empty field included, gives an empty text.
    if (d.size() != 14 || !std::all_of(d.begin(), d.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return {};
    // Cuts 4 digits and then five pairs, at offsets 0, 4, 6, 8, 10 and 12. The split format
    // differs just in having a line break before the time.
    return GiftFmt(split ? kSplitDateFormat : kDateFormat, GiftW(d.substr(0, 4)), GiftW(d.substr(4, 2)), GiftW(d.substr(6, 2)),
               GiftW(d.substr(8, 2)), GiftW(d.substr(10, 2)), GiftW(d.substr(12, 2)));
}

std::u16string GiftExpiryDigits(OBUserGift const& gift) { return GiftFixedText(gift.expiry, sizeof gift.expiry); }

std::u16string GiftSenderText(OBUserGift const& gift)
{
    // A name is shown for kind 'G' alone, and it is escaped because the text ends up in markup.
    // Kind 'P' and all remaining kinds get fixed texts.
    switch (gift.SenderKind()) {
    case u'G': return EscapeMarkupText(gift.SenderName());
    case u'P': return GiftT(kPromotion);
    default: return GiftT(kOperator);
    }
}

// Takes the recipient's name out of an envelope note, being what stands before the first
// honorific.
std::u16string LpEnvelopeName(std::u16string const& note)
{
    const std::u16string honorific = GiftT(kHonorific);
    const std::size_t at = honorific.empty() ? std::u16string::npos : note.find(honorific);
    if (at == std::u16string::npos || at == 0)
        return note;
    // Drops the honorific and the one character in front of it: in "Kim 님" the honorific is at 4,
    // so 3 characters remain, "Kim". A position of 0 was returned above, as at - 1 would wrap
    // around.
    return note.substr(0, at - 1);
}

// Decides whether a receive request may go out, without sending or showing anything. The tests run
// in a fixed order: unknown product, envelope meant for someone else, card limit. The first that
// fails sets the verdict, and the untouched default lets the request through.
SGiftReceiveCheck CheckGiftReceive(OBUserGift const& gift, OBItemInfo const* product, std::u16string const& nickname,
                                   int held)
{
    SGiftReceiveCheck c;
    if (!product) {
        c.verdict = EGiftReceive::NoProduct;
        return c;
    }
    const std::u16string title = ToU16String(gift.text1), note = ToU16String(gift.text2);
    // An envelope is recognised by its title, and its recipient by the nickname occurring in the
    // note. The empty nickname needs its own test, because searching for an empty string succeeds
    // in any note.
    if (title.find(GiftT(kLpEnvelope)) != std::u16string::npos &&
        (nickname.empty() || note.find(nickname) == std::u16string::npos)) {
        // The note is free text, so the name taken from it is escaped before it goes into a
        // message with markup. It is passed twice because the sentence names the recipient twice.
        const ZXStringW name = GiftW(EscapeMarkupText(LpEnvelopeName(note)));
        c.verdict = EGiftReceive::OtherManager;
        c.message = GiftFmt(kOtherManager, name, name);
        return c;
    }
    // A negative held count means the caller found no such item, and the limit is then not tested.
    if (held >= 0 && static_cast<std::uint32_t>(product->itemCode) == kUniformExpansionCode) {
        // Widened to 64 bits so that a large unsigned quantity cannot turn negative in the sum.
        const auto quantity = static_cast<std::int64_t>(product->BlockU32(OBItemInfo::kQuantityAt));
        // Reaching the ceiling exactly is allowed; one card more is refused.
        if (kGiftCardBase + held + quantity > kUniformCardCeiling) {
            c.verdict = EGiftReceive::CardCeiling;
            c.message = GiftFmt(kCardCeiling, kUniformCardCeiling, product->texts[10]);
            return c;
        }
    }
    return c;
}

CSendPacket GiftReceiveRequest(OBUserGift const& gift)
{
    // Shares its message type with the expired report and is told apart by the sub byte. The
    // gift's word4 follows the id.
    CSendPacket p(kItemMessage);
    p.WriteU8(kGiftReceiveSub);
    p.WriteU64(gift.id);
    p.WriteU32(gift.word4);
    return p;
}

// Computes the texts of one row without touching any control. Expiry stays empty for a gift
// without a term, and the row hides that child by the same HasExpiry test.
SGiftRowTexts GiftRowTexts(OBUserGift const& gift, OBItemInfo const& product)
{
    SGiftRowTexts r;
    r.icon = u"item\\" + ToU16String(product.GetIconName()) + u".tga";
    const std::u16string title = ToU16String(gift.text1);
    // The title is passed as an argument to a bare %s, so percent signs typed by a sender are not
    // read as placeholders. It is also escaped, while the built-in "no title" text goes in as it
    // stands.
    r.title = GiftFmt(kPlain, GiftW(title.empty() ? GiftT(kNoTitle) : EscapeMarkupText(title)));
    // Both conditions are needed: the LP product with a word3 of 0 is shown like an ordinary
    // product, with its count.
    const bool lp = gift.productId == kLpGiftProduct && gift.word3 > 0;
    // Expansion cards show the total number of cards: a quantity of 2 in a gift with count 3 reads
    // 6, followed by the product's texts[10].
    if (static_cast<std::uint32_t>(product.itemCode) == kUniformExpansionCode)
        r.name = GiftFmt(kExpansionName, product.GetName(),
                     static_cast<int>(product.BlockU32(OBItemInfo::kQuantityAt) * gift.count), product.texts[10]);
    else if (lp)
        r.name = GiftFmt(kPlain, product.GetName());
    else
        r.name = GiftFmt(kCountName, product.GetName(), static_cast<int>(gift.count));
    r.detail = lp ? GiftFmt(kLpAmount, FormatNumberWithCommas(static_cast<int>(gift.word3))) : ToU16String(product.texts[1]);
    r.sender = GiftFmt(kSenderLine, GiftW(GiftSenderText(gift)));
    r.sent = GiftFmt(kSentLine, GiftW(GiftDateText(gift.SentDate())));
    if (gift.HasExpiry())
        r.expiry = GiftFmt(kExpiryLine, GiftW(GiftDateText(GiftExpiryDigits(gift))));
    return r;
}

// ------------------------------------------------------------------ rows

OBUserGift const* CGiftItem::Gift()
{
    // Null when the row has no gift bound. The pointer belongs to the row's data, so it should not
    // be kept across a refresh of the list.
    auto* own = dynamic_cast<OBUserGift*>(m_itemData.get());
    return own;
}

// Binds one row. Visibility is settled first for every record, then the texts are filled in if the
// product is known.
int CGiftItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Data for a child pane goes to the base; a null id means the row's own record.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* gift = dynamic_cast<OBUserGift*>(reinterpret_cast<CTRLDATA*>(param));
    if (!gift)
        return CInrCtrl::OnChildItemData(id, param);
    // Id 0 is the empty record: it hides the gift's children and shows the "empty" child in their
    // place.
    const bool holds = gift->id != 0;
    for (int c : {kGiftRowIcon, kGiftRowTitle, kGiftRowName, kGiftRowDetail, kGiftRowSender, kGiftRowSent, kGiftRowNote,
                  kGiftRowReceive})
        ShowGiftChild(this, c, holds);
    ShowGiftChild(this, kGiftRowEmpty, !holds);
    ShowGiftChild(this, kGiftRowExpiry, holds && gift->HasExpiry());
    // A gift with no product number but a word3 above 0 stops here too, as there is no product to
    // look up for it.
    if (!holds || (gift->productId == 0 && gift->word3 > 0))
        return 1;
    OBItemInfo const* product = GiftProduct(*gift);
    CPane* icon = GetChildByIndex(kGiftRowIcon);
    if (!product) {
        if (icon)
            icon->SetBkImage(u"", 0, 0);
        return 1;
    }
    const SGiftRowTexts t = GiftRowTexts(*gift, *product);
    if (icon)
        icon->SetBkImage(t.icon, 0, 0);
    GiftText(this, kGiftRowTitle, t.title);
    // Judged by the server's clock, so a wrongly set clock on the player's computer does not
    // change the mark.
    ShowGiftChild(this, kGiftRowNew, product->IsNewArrival(GiftServerNow()));
    GiftText(this, kGiftRowName, t.name);
    GiftText(this, kGiftRowDetail, t.detail);
    GiftText(this, kGiftRowSender, t.sender);
    GiftText(this, kGiftRowSent, t.sent);
    if (gift->HasExpiry())
        GiftText(this, kGiftRowExpiry, t.expiry);
    return 1;
}

int CGiftItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The two buttons of a row act on the record bound to it at that moment.
    switch (CPaneID::GetIndex(id, 0)) {
    case kGiftRowNote: ShowNote(); return 1;
    case kGiftRowReceive: Receive(); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

void CGiftItem::ShowNote()
{
    // The popup copies its texts while being constructed, so a list refresh during the modal loop
    // does not affect it. With no gift bound it opens with blank texts.
    ZRef<CGiftMsgPopup> popup = new CGiftMsgPopup(Gift());
    if (!popup->Create()) {
        LogError("[CGiftMsgPopup] the layout did not load");
        return;
    }
    LogInfo("[CGiftMsgPopup] shown");
    // Returns once the popup is closed; the local reference keeps the popup alive until then.
    popup->DoModal();
    LogInfo("[CGiftMsgPopup] closed");
}

// Checks the row's gift and sends the request. The row is not removed here: the list is rebuilt
// when an item message arrives from the server.
void CGiftItem::Receive()
{
    OBUserGift const* gift = Gift();
    if (!gift)
        return;
    OBItemInfo const* product = GiftProduct(*gift);
    // Stays -1 when the product is unknown or the user holds none of the item, which switches off
    // the card limit test.
    int held = -1;
    if (product)
        if (OBUserInventory const* entry =
                CUserItemPool::GetInstance()->FindItem(static_cast<std::uint32_t>(product->itemCode)))
            held = entry->Count();
    const SGiftReceiveCheck c =
        CheckGiftReceive(*gift, product, ToU16String(CMyInfo::GetInstance()->GetNickname()), held);
    // An unknown product ends without a message, whereas the other refusals carry a text for the
    // user.
    if (c.verdict == EGiftReceive::NoProduct)
        return;
    if (c.verdict != EGiftReceive::Send) {
        LogInfo("[CGiftDialog] receive refused: gift %llu", static_cast<unsigned long long>(gift->id));
        ShowMessageBox(c.message, 1);
        return;
    }
    // An empty record has no gift to ask for, so nothing is sent.
    if (gift->id == 0)
        return;
    SendPacket(GiftReceiveRequest(*gift), 0, 0);
    LogInfo("[CGiftDialog] receive asked: gift %llu", static_cast<unsigned long long>(gift->id));
}

// ------------------------------------------------------------------ list

CGiftList::CGiftList()
{
    // Children 0 to kGiftRows - 1 are the rows; RefreshItems and GiftPageCount depend on the same
    // number.
    for (int r = 0; r < kGiftRows; ++r)
        RegisterChildCreator(&NewPane<CGiftItem>, SStaticID {r});
}

void CGiftList::RefreshItems(int notify)
{
    // As the base's refresh, but the pages are the server's total's, not
    // the loaded gifts': rows past the loaded ones stay hidden until the
    // unit that holds them arrives.
    const int pages = GiftPageCount(GiftBoxState().total);
    // Keeps the page within the total. With no pages, pages - 1 is -1 and the outer max brings it
    // back to 0; with 3 pages, page 5 becomes 2, the last one.
    const int page = std::max(0, std::min(GetPage(), pages - 1));
    m_page = page;
    // Holds the list until the end of the function, so that a handler reached from the calls below
    // cannot destroy it midway.
    ZRef<CPane> keep(this);
    m_firstIndex = page * Rows();
    // The selection is cleared before the rows get new records; a row holding the previously
    // selected one is selected again in the loop.
    SetSelection(nullptr, 1, 0);
    const int items = ItemCount();
    for (int i = 0; i < Rows(); ++i) {
        CPane* row = GetChildByIndex(i);
        if (!row)
            continue;
        if (m_firstIndex + i < items) {
            row->Show(1, 0);
            BindRow(m_firstIndex + i, row);
            if (!(m_selFlags & (SEL_NO_CHECK_SELECT | SEL_NO_CHECK_SELECT2)) && RowHoldsPrevious(row))
                SelectItem(i, 1, 0);
        } else {
            // The old record is unbound as well as hidden, so the row does not keep a gift from
            // the previous page.
            BindEmpty(row);
            row->Show(0, 0);
        }
    }
    // Tells the parents that the rows changed, so the pager can be redrawn; callers passing 0 skip
    // this.
    if (notify)
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_LIST_UPDATED, nullptr, m_page);
}

int CGiftList::OnMouseWheel(SInputEvent& e)
{
    // Forward paging has no test here; a refresh clamps a page past the end. Backward paging is
    // tested first.
    if (e.wheelNotches < 0)
        NextPage();
    else if (e.wheelNotches > 0 && HasPrevPage())
        PrevPage();
    return 1;
}

// ---------------------------------------------------------------- dialog

CGiftDialog::CGiftDialog() : Base(kGiftBoxLayout, 2)
{
    RegisterChildCreator(&NewPane<CGiftList>, SStaticID {kGiftBoxList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kGiftBoxPager});
}

// Resets the unit mark so that the next box requests its units anew; the total is left as it is.
CGiftDialog::~CGiftDialog() { GiftBoxState().highestUnit = 0; }

CGiftList* CGiftDialog::List() { return dynamic_cast<CGiftList*>(GetChildByIndex(kGiftBoxList)); }

// Resets the unit mark, announces the box to the server, and shows what the pool already holds
// without waiting for an answer. The clock request matters for the alarm: expired gifts are
// checked when its reply arrives.
int CGiftDialog::OnInitialUpdate()
{
    GiftBoxState().highestUnit = 0;
    const std::uint32_t user = GiftUserNumber();
    CSendPacket open(kGiftBoxMessage);
    open.WriteU32(user);
    SendPacket(open, 0, 0);
    SendPacket(CSendPacket(kServerClockAsk), 0, 0);
    RefillList();
    RequestItemLists();
    // Repeats the list request for as long as the timer runs, so new gifts show up without
    // reopening the box.
    SetTimer(kGiftPollTimer, kGiftBoxPollMs, 0);
    return Base::OnInitialUpdate();
}

void CGiftDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The base gets every timer event, this one included.
    if (id == kGiftPollTimer)
        RequestItemLists();
    Base::OnTimer(id, value);
}

void CGiftDialog::RequestItemLists()
{
    const std::uint32_t user = GiftUserNumber();
    CSendPacket poll(kGiftBoxListMessage);
    poll.WriteU32(user);
    poll.WriteU8(0);
    SendPacket(poll, 0, 0);
}

// Has to run before the page is turned, because the unit is worked out from the page being left. A
// result of -1 means it was already requested or is not needed.
void CGiftDialog::RequestGiftUnit()
{
    CGiftList* list = List();
    if (!list)
        return;
    const int unit = NextGiftUnit(list->GetPage(), GiftBoxState().highestUnit);
    if (unit < 0)
        return;
    const std::uint32_t user = GiftUserNumber();
    CSendPacket ask(kGiftUnitMessage);
    ask.WriteU32(user);
    ask.WriteU32(static_cast<std::uint32_t>(unit));
    SendPacket(ask, 0, 0);
    LogInfo("[CGiftDialog] unit %d asked", unit);
}

// Rebuilds the list from the pool, with the server's time deciding which gifts are still listed.
// Each row gets its own copy, so its record does not point into the pool.
void CGiftDialog::RefillList()
{
    CGiftList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    for (OBUserGift const& g : ListedGifts(GiftServerNow())) {
        ZRef<OBUserGift> row = new OBUserGift(g);
        list->Items().Add(row);
    }
    list->RefreshItems(1);
    UpdateAll();
}

int CGiftDialog::CheckExpiredGifts()
{
    // This vector has to live until OpenTermGiftAlarm returns, as the alarm borrows it while it is
    // created. The alarm itself sends the report to the server.
    std::vector<OBUserGift> expired = ExpiredGifts(GiftServerNow());
    if (!expired.empty())
        OpenTermGiftAlarm(expired);
    return 0;
}

int CGiftDialog::OnPacket(int type, CInPacket& packet)
{
    // The position is remembered because the base may read from the packet even when it does not
    // take it; the cases below need to start from the same place.
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    switch (type) {
    case kItemMessage: {
        // 17 bytes are the 16 of a SYSTEMTIME plus the sub byte; a shorter packet is left alone.
        if (packet.GetRemaining() < 17)
            return 0;
        // Read just to step over the time; its value is not used here.
        ReadSystemTime(packet);
        const std::uint8_t sub = packet.ReadU8();
        // Rewound, and 0 returned below, so that other handlers can read the whole message from
        // its start.
        packet.SetReadPos(at);
        if (sub == 1 || sub == 2 || sub == 3 || sub == 18)
            RefillList();
        return 0;
    }
    case kGiftTotalMessage:
        // Capped at 1 << 20, which is 1048576, so the cast to int stays positive and the page
        // arithmetic small. A packet that is too short keeps the old total.
        if (packet.GetRemaining() >= 4)
            GiftBoxState().total = static_cast<int>(std::min<std::uint32_t>(packet.ReadU32(), 1u << 20));
        if (CGiftList* list = List())
            list->RefreshItems(1);
        UpdateAll();
        return 1;
    // Returns 0, so the clock message stays available to others.
    case kServerClockMessage: return CheckExpiredGifts();
    default: return 0;
    }
}

std::u16string CGiftDialog::PagerText()
{
    CGiftList* list = List();
    if (!list)
        return {};
    const int pages = GiftPageCount(GiftBoxState().total);
    // Page 0 of 3 reads "1/3". With at most one page the text is empty, unless the list still
    // stands on a later page.
    if (pages > 1 || list->GetPage() != 0)
        return GiftFmt(kPageFormat, list->GetPage() + 1, pages);
    return {};
}

// Brings the pager in line with the list: button states, width of the page text, then the text
// itself.
void CGiftDialog::OnUpdate()
{
    CGiftList* list = List();
    CPane* pager = GetChildByIndex(kGiftBoxPager);
    if (list && pager) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(list->HasPrevPage() ? 1 : 0);
        // The forward button is kept enabled on the last page too; the page clamp in the list
        // keeps it from running past the end.
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(1);
        if (CTxtCtrl* text = GiftTextAt(pager, 2)) {
            const std::string count = std::to_string(GiftPageCount(GiftBoxState().total));
            const int w = MeasureInFont(*text, std::u16string(count.begin(), count.end()));
            PANERECT r = text->GetRect();
            // Makes room for two numbers as wide as the page count plus 5 pixels: a count 14 wide
            // needs 33. The control is widened when too narrow and is not narrowed again.
            if (r.right - r.left < 2 * w + 5)
                text->SetRect(0, r.left, r.top, r.left + 2 * w + 5, r.bottom);
            text->SetText(PagerText(), 1);
        }
    }
    Base::OnUpdate();
}

int CGiftDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Index 0 of the id names the pager and index 1 the button inside it, where 0 is back and 1 is
    // forward.
    if (CPaneID::GetIndex(id, 0) == kGiftBoxPager) {
        CGiftList* list = List();
        const int button = CPaneID::GetIndex(id, 1);
        if (list && button == 1) {
            // Requested before NextPage, since the unit depends on the page still being shown.
            RequestGiftUnit();
            list->NextPage();
        } else if (list && button == 0 && list->HasPrevPage()) {
            list->PrevPage();
        }
        UpdateAll();
        if (list)
            LogInfo("[CGiftDialog] page %d of %d, %d gifts loaded", list->GetPage() + 1,
                    GiftPageCount(GiftBoxState().total), list->ItemCount());
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int CGiftDialog::OnChildListUpdated(CPaneID* id, std::intptr_t param)
{
    // Redraws the dialog so the page text and buttons follow a page change made inside the list.
    UpdateAll();
    return Base::OnChildListUpdated(id, param);
}

int CGiftDialog::OnMouseWheel(SInputEvent& e)
{
    // Wheeling down pages forward, so the next unit is requested while the list is still on the
    // old page. Wheeling up returns to pages already passed and requests nothing.
    if (e.wheelNotches < 0)
        RequestGiftUnit();
    return Base::OnMouseWheel(e);
}

int CGiftDialog::OnClose()
{
    LogInfo("[CGiftDialog] closed");
    return Base::OnClose();
}

int CGiftDlgCardStrength::OnClose()
{
    const int r = CGiftDialog::OnClose();
    // The callback is moved into a local first, so it stays valid even if running it releases this
    // dialog.
    if (std::function<void()> done = std::move(m_onClosed))
        done();
    return r;
}

CGiftDlgCardStrength* OpenCardStrengthGiftBox(std::function<void()> onClosed)
{
    // The callback is copied, not moved, because the failure path below still has to call it. The
    // caller is therefore told whether the box closes later or never opens.
    ZRef<CGiftDlgCardStrength> box = new CGiftDlgCardStrength(onClosed);
    if (!box->Create()) {
        LogError("[CGiftDlgCardStrength] the layout did not load");
        if (onClosed)
            onClosed();
        return nullptr;
    }
    LogInfo("[CGiftDlgCardStrength] shown");
    return box.get();
}

// ----------------------------------------------------------- note popup

CGiftMsgPopup::CGiftMsgPopup(OBUserGift const* gift) : Base(kGiftMsgLayout, 2)
{
    // Without a gift the three texts stay empty and the popup can still be created.
    if (!gift)
        return;
    const std::u16string title = ToU16String(gift->text1);
    m_title = GiftFmt(kPopupTitle, GiftW(title.empty() ? GiftT(kNoTitle) : EscapeMarkupText(title)));
    m_sender = GiftFmt(kPopupSender, GiftW(GiftSenderText(*gift)), GiftW(GiftDateText(gift->SentDate())));
    // Written by the sender: shown as written, never as markup.
    m_note = EscapeMarkupText(ToU16String(gift->text2));
}

int CGiftMsgPopup::OnInitialUpdate()
{
    // The texts were prepared in the constructor and are set here because the child controls are
    // looked up by index.
    GiftText(this, kGiftMsgTitle, m_title);
    GiftText(this, kGiftMsgSender, m_sender);
    GiftText(this, kGiftMsgNote, m_note);
    return Base::OnInitialUpdate();
}

int CGiftMsgPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kGiftMsgClose) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the box

CGiftDialog* OpenGiftBox()
{
    // The box is remembered after Create has succeeded, so a failed one never takes the place of
    // the box already stored.
    ZRef<CGiftDialog> box = new CGiftDialog();
    if (!box->Create()) {
        LogError("[CGiftDialog] the layout did not load");
        return nullptr;
    }
    TheGiftBox() = box;
    LogInfo("[CGiftDialog] shown");
    return box.get();
}

CGiftDialog* ToggleGiftBox()
{
    // A reference to the shared slot, so clearing it here also clears it for CloseGiftBox.
    ZRef<CGiftDialog>& box = TheGiftBox();
    // A box closed by its own close button is detached: open a new one.
    if (box && !box->GetParent())
        box = nullptr;
    if (!box)
        return OpenGiftBox();
    // An existing box is hidden or shown rather than rebuilt, which keeps its page and loaded
    // rows.
    const bool show = !box->IsVisible();
    box->Show(show ? 1 : 0, 1);
    LogInfo("[CGiftDialog] %s", show ? "shown again" : "hidden");
    return box.get();
}

void CloseGiftBox()
{
    // The copy keeps the box alive through Close, while the slot is emptied first so that code run
    // by Close finds no box there. A box without a parent is already closed and is just released.
    if (ZRef<CGiftDialog> box = TheGiftBox()) {
        TheGiftBox() = nullptr;
        if (box->GetParent())
            box->Close();
    }
}

// ------------------------------------------------------- registrations

namespace {

// The topmost shown pane of class P, then the child path of the argument.
template <class P>
CPane* FindShownGiftPane(std::string const& argument)
{
    // The cast also accepts derived classes, so a search for CGiftDialog finds the card strength
    // box when that is on top.
    CPane* p = FindFromTop([](CPane* popup) -> CPane* { return dynamic_cast<P*>(popup); });
    return ShownAtChildPath(p, argument);
}

} // namespace

// Makes these dialogs reachable by name, for dialog requests and for input scripts.
void RegisterGiftDialogs()
{
    RegisterDialogOpener("CItemInfoDialog", [](SDialogRequest const& r) {
        // The first value is the product and is required; without it the request is ignored.
        if (r.values.empty())
            return;
        // A missing text becomes an empty one, for which the popup uses its built-in heading and
        // hint. The texts are taken as heading, hint and note, in that order.
        auto text = [&](std::size_t i) { return i < r.texts.size() ? r.texts[i] : std::u16string(); };
        OpenItemInfoDialog(static_cast<std::uint32_t>(r.values[0]),
                           r.values.size() > 1 ? static_cast<int>(r.values[1]) : 1, text(0), text(1), text(2));
    });
    RegisterDialogOpener("CTermItemAlarmDlg", [](SDialogRequest const& r) {
        std::vector<std::uint32_t> codes;
        // Each value is taken as an item code and narrowed to 32 bits; a request without values
        // opens an alarm with an empty list.
        for (std::int64_t v : r.values)
            codes.push_back(static_cast<std::uint32_t>(v));
        OpenTermItemAlarm(codes);
    });
    RegisterInputScriptFinder("giftbox", &FindShownGiftPane<CGiftDialog>);
    RegisterInputScriptFinder("giftmsg", &FindShownGiftPane<CGiftMsgPopup>);
    RegisterInputScriptFinder("termgift", &FindShownGiftPane<CTermGiftAlarmDlg>);
    RegisterInputScriptFinder("termitem", &FindShownGiftPane<CTermItemAlarmDlg>);
    RegisterInputScriptFinder("iteminfo", &FindShownGiftPane<CItemInfoDialog>);
}
