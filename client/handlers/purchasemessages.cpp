// Purchase answers (message 85 kinds 1, 2, 5, 7) and item-use answers
// (message 89).
#include "client/handlers/purchasemessages.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint16_t kItemUseMessage = 89;

// LP notices, by the extra the user gets.
constexpr char16_t kLPNoticePlain[] = u"아이템 구매로 <font color='red'>%s LP</font>가 지급 되었습니다.";
constexpr char16_t kLPNoticePCRoom[] =
    u"아이템 구매로 <font color='red'>%s LP</font>가 지급 되었습니다.\n<font color='blue'>(전용구장 10%% LP 추가 "
    u"지급)</font>\n추가지급 LP는<font color = 'red'> 선물함</font>으로 지급됩니다.";
constexpr const char16_t* kLPNoticePremium[] = {
    u"아이템 구매로 <font color='red'>%s LP</font>가 지급 되었습니다.\n<font color='blue'>(프리미엄 골드 20%% LP 추가 "
    u"지급)</font>\n추가지급 LP는<font color = 'red'> 선물함</font>으로 지급됩니다.",
    u"아이템 구매로 <font color='red'>%s LP</font>가 지급 되었습니다.\n<font color='blue'>(프리미엄 실버 10%% LP 추가 "
    u"지급)</font>\n추가지급 LP는<font color = 'red'> 선물함</font>으로 지급됩니다.",
    u"아이템 구매로 <font color='red'>%s LP</font>가 지급 되었습니다.\n<font color='blue'>(프리미엄 브론즈 10%% LP 추가 "
    u"지급)</font>\n추가지급 LP는<font color = 'red'> 선물함</font>으로 지급됩니다.",
};

constexpr char16_t kPurchaseSucceeded[] = u"아이템 구입에 성공했습니다.";
constexpr char16_t kItemGained[] =
    u"<font color='red'>축하합니다.</font>\n<font color='blue'>%s</font> 아이템을 획득했습니다.";
constexpr char16_t kItemPlace[] = u"\n<font color='blue'>%s</font>에서 사용할 수 있습니다.";
constexpr char16_t kBonusQuestion[] =
    u"보너스를 받겠습니까?\n보너스받기 시, 아이템이나 EP가 즉시 지급됩니다.\n보너스의 유효기간은 구매시점부터 "
    u"24시간이며,\n기간내 사용하지 않은 보너스는 자동 소멸됩니다.";

constexpr char16_t kEquipFailed[] = u"선수 장착 아이템 사용에 실패했습니다.";
constexpr char16_t kUnequipFailed[] = u"선수 장착 아이템 해제 실패했습니다.";
constexpr char16_t kUseFailed[] = u"아이템 사용에 실패하였습니다.";
constexpr char16_t kSkillEquipFailed[] = u"개인기 아이템 장착에 실패했습니다.";
constexpr char16_t kSkillUnequipFailed[] = u"개인기 아이템 해제 실패했습니다.";
constexpr char16_t kCountAdded[] = u"<font color='blue'>%s x %d개</font> 가 추가되었습니다.";

constexpr char16_t kGiftName[] = u"선물";
constexpr char16_t kGiftReceived[] = u"<font color='blue'>%s %s</font>\n을(를) 받는데 성공하였습니다.";
constexpr char16_t kGiftBonusLP[] = u"(보너스LP %d)";
constexpr char16_t kGiftItemLP[] = u"<font color='green'> (%d %s)</font>";
constexpr char16_t kLPGranted[] = u"LP지급";
constexpr char16_t kGiftInItems[] = u"\n받은 선물은 내 아이템에서 확인하실 수 있습니다.";
struct SGiftError
{
    std::int32_t result;
    const char16_t* text;
};
constexpr SGiftError kGiftErrors[] = {
    {-1, u"선물을 받는 도중 알 수 없는 오류가 발생하였습니다."},
    {-2, u"존재하지 않는 선물입니다."},
    {-3, u"커리어모드에서만 받을 수 있는 선물입니다."},
    {-4, u"아이템을 보유하는데 실패하였습니다."},
    {-5, u"아이템을 활성화하는데 실패하였습니다."},
    {-6, u"잘못된 타입입니다."},
    {-9, u"같이 사용할 수 없는 아이템을 이미 가지고 있습니다.\n자세한 설명은 아이템 정보창을 참고하세요."},
};

IPurchaseUi g_defaultUi;
IPurchaseUi* g_ui = &g_defaultUi;
SLastItemOperation g_lastOperation;

template <class Array>
bool Contains(const Array& a, std::uint32_t v)
{
    return std::find(std::begin(a), std::end(a), v) != std::end(a);
}

// A copy of the product's fields under the shop lock, so that no pointer
// into the catalogue outlives it.
struct SItemFacts
{
    bool known = false;
    bool package = false;
    OBItemInfo info;
};
// A copy of the catalogue's product (by item code, or by product id), taken
// under the shop's lock.
SItemFacts CopyProduct(std::int32_t key, bool byCode)
{
    SItemFacts facts;
    CShop* shop = CShop::GetInstance();
    std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
    if (const OBItemInfo* p = byCode ? shop->FindItemInfoByCode(key) : shop->FindItemInfo(key)) {
        facts.known = true;
        facts.package = SProductFields::IsPackage(*p);
        facts.info = *p;
    }
    return facts;
}

SItemFacts FindItem(std::int32_t code) { return CopyProduct(code, true); }
SItemFacts FindProduct(std::int32_t productId) { return CopyProduct(productId, false); }


void ShowServerText(CInPacket& in) { g_ui->ShowMessage(ToU16String(in.ReadString())); }

void ShowLPNotice(std::int32_t lp)
{
    const CMyInfo* me = CMyInfo::GetInstance();
    const std::u16string text = MakePurchaseLPNotice(lp, me->m_premiumGrade, me->m_premiumTier, g_ui->IsPCRoom());
    if (!text.empty())
        g_ui->ShowMessage(text);
}

void OpenPackagePopup(std::int32_t code) { g_ui->OpenDialog({"PPopupPackage", {code}, {}}); }

// After a purchase of one of the bonus-bearing items: with its bonus item
// in the pool the user is asked. No request for a yes is known, so the
// answer changes nothing.
void AskPurchaseBonus(std::int32_t code)
{
    for (const SPurchaseBonus& b : kPurchaseBonuses) {
        if (static_cast<std::uint32_t>(code) != b.purchase)
            continue;
        if (CUserItemPool::GetInstance()->FindItem(b.bonusItem))
            g_ui->Ask(Localized(kBonusQuestion));
        return;
    }
}

void OnPurchaseCounted(CInPacket& in)
{
    const auto code = static_cast<std::int32_t>(in.ReadU32());
    const std::uint8_t count = in.ReadU8();
    g_lastOperation.Read(in);
    const SItemFacts item = FindItem(code);
    if (count >= 1 && count <= 239 && item.known) {
        if (const std::int32_t lp = CShop::GetInstance()->GetItemLP(code)) {
            ShowLPNotice(lp);
            CMyInfo::GetInstance()->m_teamRecord.profile.AddLP(lp);
            g_ui->UpdatePanes();
        }
        if (item.package)
            OpenPackagePopup(code);
    }
    AskPurchaseBonus(code);
}

// Kinds 2 and 7: only kind 2 shows the LP notice (without adding the LP,
// which the server has already counted).
void OnPurchaseResult(CInPacket& in, bool lpNotice)
{
    const auto code = static_cast<std::int32_t>(in.ReadU32());
    const auto result = static_cast<std::int32_t>(in.ReadU32());
    g_lastOperation.Read(in);
    if (result < 1) {
        ShowServerText(in);
    } else {
        const SItemFacts item = FindItem(code);
        if (item.known) {
            if (lpNotice)
                if (const std::int32_t lp = CShop::GetInstance()->GetItemLP(code))
                    ShowLPNotice(lp);
            g_ui->UpdatePanes();
        }
        if (item.known && item.package) {
            OpenPackagePopup(code);
        } else {
            LogInfo("[purchase] %d bought: the success text", code);
            g_ui->ShowMessage(Localized(kPurchaseSucceeded));
        }
    }
    AskPurchaseBonus(code);
}

void OnPurchaseGained(CInPacket& in)
{
    const auto code = static_cast<std::int32_t>(in.ReadU32());
    const auto result = static_cast<std::int32_t>(in.ReadU32());
    const std::uint8_t show = in.ReadU8();
    g_lastOperation.Read(in);
    std::u16string text;
    if (result > 0) {
        const SItemFacts item = FindItem(code);
        if (item.known) {
            // A box is a code the login's box table lists (or a product the
            // catalogue marks so); it opens the box dialog in its mode 2.
            if (item.info.boxItem || IsBoxItem(CBoxItemMap::GetInstance()->m_boxes, code)) {
                g_ui->OpenDialog({"PBoxitemUse", {code, 2}, {}});
                return;
            }
            g_ui->UpdatePanes();
            FormatTranslated(text, kItemGained, "s", item.info.GetName());
            if (!item.info.placeOfUse.IsEmpty()) {
                std::u16string place;
                FormatTranslated(place, kItemPlace, "s", item.info.placeOfUse);
                text += place;
            }
        }
    }
    if (show) {
        if (result < 1)
            ShowServerText(in);
        else if (!text.empty())
            g_ui->ShowMessage(text);
    }
    AskPurchaseBonus(code);
}

// ---------------------------------------------------------------------------
// Message 89

void OpenExpiryAlarm()
{
    // Days left by the list's own clock (the server time only when the
    // list carries no date): the regional log-in sets no server time before
    // the team selection's list arrives.
    std::vector<OBUserInventory> items;
    SYSTEMTIME clock {};
    if (!CUserItemPool::GetInstance()->GetExpiringItems(items, LastItemClock(clock) ? &clock : nullptr))
        return;
    SDialogRequest request {"CTermItemAlarmDlg", {}, {}};
    for (const OBUserInventory& item : items)
        request.values.push_back(item.ItemCode());
    g_ui->OpenDialog(request);
}

void OnGiftReceived(CInPacket& in)
{
    const auto result = static_cast<std::int32_t>(in.ReadU32());
    const std::uint64_t giftId = in.ReadU64();
    const auto bonusLP = static_cast<std::int32_t>(in.ReadU32());
    CGiftItemPool* gifts = CGiftItemPool::GetInstance();
    const OBUserGift* gift = result > 0 ? gifts->FindGift(giftId) : nullptr;
    if (gift) {
        // The gift names its product; the product names the item.
        const SItemFacts item = FindProduct(static_cast<std::int32_t>(gift->productId));
        const std::int32_t code = item.known ? item.info.itemCode : 0;
        std::u16string name = item.known ? ToU16String(item.info.GetName()) : std::u16string();
        if (name.empty())
            name = Localized(kGiftName);
        gifts->TakeGift(giftId);
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_teamRecord.profile.AddLP(bonusLP);
        const std::int32_t itemLP = CShop::GetInstance()->GetItemLP(code);
        if (itemLP > 0) {
            me->m_teamRecord.profile.AddLP(itemLP);
            g_ui->UpdatePanes();
        }
        std::u16string lpText;
        if (bonusLP > 0)
            FormatTranslated(lpText, kGiftBonusLP, "i", bonusLP);
        else if (itemLP > 0)
            FormatTranslated(lpText, kGiftItemLP, "is", itemLP, Localized(kLPGranted));
        std::u16string text;
        FormatTranslated(text, kGiftReceived, "ss", name, lpText);
        CSendPacket open(kGiftBoxMessage);
        open.WriteU32(me->m_user ? me->m_user->userId : 0);
        HandlerSend(open);
        // An LP payment lands in the balance, not among the items.
        if (name != Localized(kLPGranted))
            text += Localized(kGiftInItems);
        g_ui->ShowMessage(text);
        return;
    }
    for (const SGiftError& e : kGiftErrors)
        if (e.result == result)
            g_ui->ShowMessage(Localized(e.text));
}

void OnItemUsed(CInPacket& in)
{
    const std::uint32_t code = in.ReadU32();
    const auto count = static_cast<std::int32_t>(in.ReadU32());
    const auto result = static_cast<std::int32_t>(in.ReadU32());
    const SItemFacts item = FindItem(static_cast<std::int32_t>(code));
    std::u16string notice;
    if (result >= 0) {
        g_ui->NotifyItemUsed(code, in);
        if (item.known) {
            if (item.info.countBased && count > 1 && !Contains(kOwnTextItems, code))
                FormatTranslated(notice, kCountAdded, "si", item.info.GetName(), count);
            else if (Contains(kServerTextItems, code))
                notice = ToU16String(in.ReadString());
            else
                notice = ToU16String(item.info.useText);
        }
    } else if (item.known) {
        notice = ToU16String(in.ReadString());
        if (notice.empty())
            notice = Localized(kUseFailed);
    }
    // The 4601 group's use is shown by its own screen.
    if (!notice.empty() && !IsItemCode4601Group(code))
        g_ui->ShowMessage(notice);
    if (result >= 0)
        g_ui->NotifyItemUsedClosed(code);
}

void ShowFailure(const char16_t* text) { g_ui->ShowMessage(Localized(text)); }

// The pool the item belongs in; an item the catalogue does not know stays
// with the user's own items rather than being dropped.
CItemPool& PoolOf(CUserItemPool& items, std::uint32_t code)
{
    CItemPool* pool = items.PoolFor(code);
    return pool ? *pool : items.own;
}

template <class Record>
Record ReadRecord(CInPacket& in)
{
    Record r;
    in.ReadBytes(r.bytes, Record::kSize);
    return r;
}

} // namespace

void SLastItemOperation::Read(CInPacket& in)
{
    for (std::uint32_t& v : values)
        v = in.ReadU32();
}

SLastItemOperation& LastItemOperation() { return g_lastOperation; }

bool LastItemClock(SYSTEMTIME& out)
{
    WORD f[8];
    for (int i = 0; i < 4; ++i) {
        f[2 * i] = static_cast<WORD>(g_lastOperation.values[i] & 0xFFFF);
        f[2 * i + 1] = static_cast<WORD>(g_lastOperation.values[i] >> 16);
    }
    const SYSTEMTIME t {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    FILETIME ft {};
    if (!SystemTimeToFileTime(&t, &ft))
        return false;
    out = t;
    return true;
}

void IPurchaseUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
bool IPurchaseUi::Ask(const std::u16string& text) { return ShowMessageBox(text, 3); }
bool IPurchaseUi::IsPCRoom()
{
    const CClientApp* app = GetClientApp();
    return app && app->IsPCRoom();
}
void IPurchaseUi::UpdatePanes()
{
    if (CPane* root = CPaneMan::PublishedRoot())
        root->UpdateAll();
}
void IPurchaseUi::NotifyItemUsed(std::uint32_t itemCode, CInPacket& reply)
{
    LogInfo("[purchase] item %u used", itemCode);
    // A pane that reads the reply's own fields leaves the handler's reading
    // where it was.
    const std::uint32_t at = reply.GetReadPos();
    if (CPaneMan* pm = CPaneMan::Published())
        pm->BroadcastItemUsed(static_cast<int>(itemCode), &reply);
    reply.SetReadPos(at);
}
void IPurchaseUi::NotifyItemUsedClosed(std::uint32_t itemCode)
{
    LogInfo("[purchase] item %u use notice closed", itemCode);
}
void IPurchaseUi::OpenDialog(const SDialogRequest& request)
{
    if (OpenRegisteredDialog(request))
        return;
    LogInfo("[purchase] dialog %s with %zu values", request.name.c_str(), request.values.size());
}

void SetPurchaseUi(IPurchaseUi* ui) { g_ui = ui ? ui : &g_defaultUi; }
IPurchaseUi& PurchaseUi() { return *g_ui; }

std::u16string MakePurchaseLPNotice(std::int32_t lp, std::uint16_t premiumGrade, std::uint16_t premiumTier,
                                    bool pcRoom)
{
    const char16_t* format = nullptr;
    if (premiumGrade == 0)
        format = pcRoom ? kLPNoticePCRoom : kLPNoticePlain;
    else if (premiumTier < std::size(kLPNoticePremium))
        format = kLPNoticePremium[premiumTier];
    if (!format)
        return {};
    std::u16string text;
    FormatTranslated(text, format, "s", FormatNumberWithCommas(lp));
    return text;
}

int OnShopPurchaseAnswer(std::uint8_t kind, CInPacket& in)
{
    switch (kind) {
    case 1:
        OnPurchaseCounted(in);
        break;
    case 2:
        OnPurchaseResult(in, true);
        break;
    case 5:
        OnPurchaseGained(in);
        break;
    case 7:
        OnPurchaseResult(in, false);
        break;
    default:
        break;
    }
    return 0;
}

int OnItemUseResult(CInPacket& in)
{
    g_lastOperation.Read(in);
    const std::uint8_t subtype = in.ReadU8();
    CUserItemPool* items = CUserItemPool::GetInstance();
    CGiftItemPool* gifts = CGiftItemPool::GetInstance();
    switch (subtype) {
    case 1:
        gifts->ReadGifts(in);
        ReadUserItemSection(in, *items, *CSkillItemPool::GetInstance());
        OpenExpiryAlarm();
        break;
    case 2:
        OnGiftReceived(in);
        break;
    case 3:
        gifts->ReadGifts(in);
        break;
    case 4: {
        in.ReadU32();
        if (!in.ReadU8())
            ShowServerText(in);
        break;
    }
    case 5:
    case 6: {
        const auto code = static_cast<std::int32_t>(in.ReadU32());
        in.ReadU32();
        if (!in.ReadU8() && (subtype == 6 || FindItem(code).known))
            ShowFailure(subtype == 5 ? kEquipFailed : kUnequipFailed);
        break;
    }
    case 7:
        OnItemUsed(in);
        break;
    case 9: {
        const std::uint32_t code = in.ReadU32();
        PoolOf(*items, code).AddHeldItem(ReadRecord<OBUserItem>(in));
        items->Update(0);
        break;
    }
    case 10: {
        in.ReadU32();
        items->ApplyInventory(ReadRecord<OBUserInventory>(in));
        break;
    }
    case 11:
        items->ApplyPlayerInventory(ReadRecord<OBUserPlayerInventory>(in));
        break;
    case 16:
        items->ApplyFellowshipInventory(ReadRecord<OBFellowshipInventory>(in));
        break;
    case 12: {
        const std::uint32_t code = in.ReadU32();
        PoolOf(*items, code).SetHeldItemCount(code, in.ReadU8());
        break;
    }
    case 13: {
        const std::uint32_t code = in.ReadU32();
        PoolOf(*items, code).RemoveItem(code);
        break;
    }
    case 15: {
        in.ReadU32();
        if (!in.ReadU8()) {
            std::u16string text = ToU16String(in.ReadString());
            g_ui->ShowMessage(text.empty() ? Localized(kUseFailed) : text);
        }
        break;
    }
    case 18:
        gifts->AppendGifts(in);
        break;
    case 19:
    case 20: {
        in.ReadU32();
        in.ReadU8();
        if (!in.ReadU8())
            ShowFailure(subtype == 19 ? kSkillEquipFailed : kSkillUnequipFailed);
        break;
    }
    case 21: {
        in.ReadU32();
        const OBSkillInventory skill = ReadRecord<OBSkillInventory>(in);
        CSkillItemPool::GetInstance()->SetPlace(skill.ItemCode(), skill.Place());
        break;
    }
    case 23: {
        // A count, then that many records (a count the body cannot hold is
        // refused before any is taken).
        const std::uint32_t n = in.ReadBoundedCount(4, OBUserPlayerInventory::kSize);
        for (std::uint32_t i = 0; i < n; ++i)
            items->ApplyPlayerInventory(ReadRecord<OBUserPlayerInventory>(in));
        break;
    }
    default:
        break;
    }
    return 0;
}

namespace {

constexpr char16_t kItemNotFound[] = u"아이템 정보를 찾을 수없습니다.";
constexpr char16_t kNotCashItem[] = u"캐쉬 아이템이 아닙니다.";
constexpr char16_t kNotEnoughCash[] = u"캐쉬가 부족합니다.";
constexpr char16_t kPurchaseFailed[] = u"아이템 구입에 실패하였습니다.";
constexpr char16_t kBillingFailed[] =
    u"구매 도중 오류가 발생하였습니다. \nOrba 온라인 2 사이트 내 [고객센터 - 1:1 문의]를 \n통해 요청해 주시기 "
    u"바랍니다. \n[%d] %s";

SCashWaitRecord* g_waiting[static_cast<int>(ECashReply::Coupons) + 1] = {};
SCashWaitLoop g_waitLoop;

std::uint32_t g_frameMask = FRAME_ALL;

void DefaultWaitStep()
{
    if (CClientApp* app = GetClientApp())
        app->PumpFrame(g_frameMask);
}

std::uint32_t DefaultWaitClock() { return GetTickCount(); }

SCashWaitRecord*& Slot(ECashReply kind) { return g_waiting[static_cast<int>(kind)]; }

void Signal(ECashReply kind, SCashWaitRecord& wait)
{
    wait.signalled = true;
    Slot(kind) = nullptr;
}

int OnBillingResult(ECashReply kind, CInPacket& in)
{
    const std::int32_t code = static_cast<std::int32_t>(in.ReadU32());
    const std::u16string message = ToU16String(in.ReadString());
    const std::uint32_t value1 = in.ReadU32();
    const std::u16string text = ToU16String(in.ReadString());
    const std::uint32_t value2 = in.ReadU32();
    SCashWaitRecord* wait = Slot(kind);
    if (!wait)
        return 0;
    SetBillingResult(code, message, value1, text, value2, *wait);
    Signal(kind, *wait);
    return 0;
}

} // namespace

SCashWaitRecord* WaitingCashRequest(ECashReply kind) { return Slot(kind); }

void SetCashWaitLoop(SCashWaitLoop loop) { g_waitLoop = std::move(loop); }

bool RunCashWait(const std::function<bool()>& done, std::uint32_t limitMs, std::uint32_t frameMask,
                 const std::function<void()>& send)
{
    const auto step = g_waitLoop.step ? g_waitLoop.step : DefaultWaitStep;
    const auto now = g_waitLoop.now ? g_waitLoop.now : DefaultWaitClock;
    const std::uint32_t outerMask = g_frameMask;
    g_frameMask = frameMask;
    CPane* root = CPaneMan::PublishedRoot();
    const int wasEnabled = root ? root->IsEnabled() : 0;
    const std::uint32_t rootFlags = root ? root->GetFlags() : 0;
    // Disabled besides: a key must not reach the dialog that waits, whose
    // second request would find its wait taken.
    if (root) {
        root->SetFlags(rootFlags | kCashWaitRootFlags);
        root->Enable(0);
    }
    // The waiting cursor while the service answers; the previous one after.
    CCursor* cursor = CCursor::Instance();
    const int shape = cursor ? cursor->GetShape() : 0;
    if (cursor)
        cursor->SetShape(kCashWaitCursor);
    const std::uint32_t start = now();
    if (send)
        send();
    bool ended = done();
    while (!ended && now() - start < limitMs) {
        step();
        ended = done();
    }
    if (cursor && CCursor::Instance() == cursor)
        cursor->SetShape(shape);
    // Only the state bits the wait put on come off again: a pane that
    // changed the root's other flags meanwhile keeps its change.
    if (root && CPaneMan::PublishedRoot() == root) {
        root->Enable(wasEnabled);
        root->SetFlags(root->GetFlags() & ~(kCashWaitRootFlags & ~rootFlags));
    }
    g_frameMask = outerMask;
    return ended;
}

bool WaitForCashReply(ECashReply kind, SCashWaitRecord& wait, const std::function<void()>& send)
{
    if (Slot(kind))
        return false;
    wait.signalled = false;
    Slot(kind) = &wait;
    RunCashWait([&wait] { return wait.signalled; }, kCashWaitMs, FRAME_ALL, send);
    if (Slot(kind) == &wait)
        Slot(kind) = nullptr;
    return wait.signalled;
}

void SetPurchaseResult(std::int32_t result, SCashWaitRecord& wait)
{
    wait.failed = false;
    switch (result) {
    case 0:
        wait.text = Localized(kPurchaseSucceeded);
        break;
    case 2:
        wait.text = Localized(kItemNotFound);
        break;
    case 3:
        wait.text = Localized(kNotCashItem);
        break;
    case 4:
        wait.text = Localized(kNotEnoughCash);
        break;
    default:
        wait.text = Localized(kPurchaseFailed);
        break;
    }
    // Only result 0 took the payment: no purchase report follows any other.
    wait.failed = result != 0;
}

void SetBillingResult(std::int32_t code, const std::u16string& message, std::uint32_t value1,
                      const std::u16string& text, std::uint32_t value2, SCashWaitRecord& wait)
{
    wait.serverText = text;
    if (code < 1) {
        wait.failed = true;
        FormatTranslated(wait.text, kBillingFailed, "is", code, message.c_str());
        return;
    }
    wait.failed = false;
    wait.values[0] = value1;
    wait.values[1] = value2;
    wait.text = Localized(kPurchaseSucceeded);
}

int OnBuyItemResult(CInPacket& in)
{
    const std::uint8_t result = in.ReadU8();
    const std::uint32_t value1 = in.ReadU32();
    const std::uint32_t value2 = in.ReadU32();
    if (SCashWaitRecord* wait = Slot(ECashReply::Buy)) {
        SetPurchaseResult(result, *wait);
        wait->values[0] = value1;
        wait->values[1] = value2;
        Signal(ECashReply::Buy, *wait);
    }
    return 0;
}

int OnGiftItemResult(CInPacket& in)
{
    const std::uint8_t result = in.ReadU8();
    const std::uint32_t value = in.ReadU32();
    if (SCashWaitRecord* wait = Slot(ECashReply::Gift)) {
        SetPurchaseResult(result, *wait);
        wait->values[0] = value;
        Signal(ECashReply::Gift, *wait);
    }
    return 0;
}

int OnRemainCash(CInPacket& in)
{
    const std::uint32_t balance = in.ReadU32();
    if (SCashWaitRecord* wait = Slot(ECashReply::Balance)) {
        wait->values[0] = balance;
        Signal(ECashReply::Balance, *wait);
    }
    return 0;
}

int OnCouponList(CInPacket& in)
{
    SCouponList list;
    list.result = in.ReadU32();
    list.message = ToU16String(in.ReadString());
    list.count = in.ReadU32();
    // The count sizes nothing: coupons are read while the body holds them.
    constexpr std::uint32_t kTexts = 5, kEmptyString = 2;
    for (std::uint32_t i = 0; i < list.count && in.GetRemaining() >= kTexts * kEmptyString; ++i) {
        const std::uint32_t at = in.GetReadPos();
        std::vector<std::u16string> texts;
        try {
            for (std::uint32_t t = 0; t < kTexts; ++t)
                texts.push_back(ToU16String(in.ReadString()));
        } catch (const ZException&) {
            in.SetReadPos(at);
            break;
        }
        list.coupons[CouponNumber(texts[0])] = std::move(texts);
    }
    SCashWaitRecord* wait = Slot(ECashReply::Coupons);
    if (wait && wait->coupons) {
        *wait->coupons = std::move(list);
        Signal(ECashReply::Coupons, *wait);
    }
    return 0;
}

static std::function<void()> g_cashChanged;

long CouponNumber(const std::u16string& text)
{
    long n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        if (__builtin_mul_overflow(n, 10L, &n) || __builtin_add_overflow(n, static_cast<long>(c - u'0'), &n))
            return 0;
    }
    return n;
}

void SetCashChangedAction(std::function<void()> action) { g_cashChanged = std::move(action); }

namespace {
std::function<void()> g_cashRefresh;
} // namespace

void SetCashRefreshAction(std::function<void()> action) { g_cashRefresh = std::move(action); }

void RefreshCashAfterLogin()
{
    if (g_cashRefresh)
        GetPostedCallbackQueue().Post([] {
            if (g_cashRefresh)
                g_cashRefresh();
        });
}

int OnCashChanged(CInPacket&)
{
    if (g_cashChanged)
        g_cashChanged();
    return 0;
}

int OnBillingBuyResult(CInPacket& in) { return OnBillingResult(ECashReply::BillingBuy, in); }
int OnBillingGiftResult(CInPacket& in) { return OnBillingResult(ECashReply::BillingGift, in); }

void RegisterPurchaseMessageHandlers(CClientSocket& socket)
{
    SetShopPurchaseAnswerHandler(OnShopPurchaseAnswer);
    socket.SetHandler(kItemUseMessage, OnItemUseResult);
    socket.SetHandler(kBuyItemResultMessage, OnBuyItemResult);
    socket.SetHandler(kGiftItemResultMessage, OnGiftItemResult);
    socket.SetHandler(kRemainCashMessage, OnRemainCash);
    socket.SetHandler(kCouponListMessage, OnCouponList);
    socket.SetHandler(kCashChangedMessage, OnCashChanged);
    // The second bridge's balance and coupons read as the first's and
    // answer the same waits: one request of a kind waits at a time.
    socket.SetHandler(kRemainCashMessage2, OnRemainCash);
    socket.SetHandler(kCouponListMessage2, OnCouponList);
    socket.SetHandler(kBillingBuyResultMessage, OnBillingBuyResult);
    socket.SetHandler(kBillingGiftResultMessage, OnBillingGiftResult);
}
