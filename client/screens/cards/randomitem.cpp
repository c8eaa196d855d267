// The random item's reel dialog.
#include "client/screens/cards/randomitem.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/itemrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"

#include <algorithm>

namespace {

// Runs the two dialogs that show what opened random items gave. The single dialog is told its
// product beforehand: a timer turns the reel through the item's candidates until the roll ends,
// then the product is shown, and continuing closes the dialog and sends the next use. The dialog
// for several sends the use itself, waits for the reply and lists the products one by one beside a
// filling gauge. Both get counts, names and icons from the helpers here, which a seam can replace.
// Sending a use stops the main bar's item refresh, and showing the result refills the bar and
// turns it on again.
constexpr char16_t kOpening[] = u"%s 아이템을\n오픈하고 있습니다.";
constexpr char16_t kWon[] = u"%s 획득";
constexpr char16_t kLeft[] = u"남은 %s : %d 장";
constexpr char16_t kLeftPeriod[] = u"남은 %s : %s";
constexpr char16_t kHintText[] = u"남은 %s 아이템을 계속 오픈하시려면 '계속오픈' 버튼을 눌러주세요.";
constexpr char16_t kNoneLeft[] = u"남아있는  <font color='blue'>%s</font> 아이템이 없습니다.";
// Draws for an index that differs: far beyond what two candidates need.
constexpr int kReelDraws = 64;

// One set of hooks for the whole process, built at the first call. A hook left empty makes its
// helper use the real pool or shop.
SRandomItemSeam& Seam()
{
    static SRandomItemSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}

// Returns -1 when there is no entry, which differs from an entry with count 0. Callers test for
// less than 0 to learn that the item is not held at all.
int Held(std::uint32_t item)
{
    if (Seam().held)
        return Seam().held(item);
    OBUserInventory const* entry = CUserItemPool::GetInstance()->FindItem(item);
    return entry ? entry->Count() : -1;
}

int FreeUses(std::uint32_t item)
{
    return Seam().freeUses ? Seam().freeUses(item) : CMessageRandomItemOpen::FreeUses(item);
}

bool FreeBenefit(std::uint32_t item)
{
    return Seam().freeBenefit ? Seam().freeBenefit(item) : CMessageRandomItemOpen::HasFreeUseBenefit(item);
}

std::u16string Period(std::uint32_t item)
{
    if (Seam().period)
        return Seam().period(item);
    OBUserInventory const* entry = CUserItemPool::GetInstance()->FindItem(item);
    return entry ? ToU16String(entry->GetAmountText()) : std::u16string();
}

// Looks up by product number, while ItemName below starts from the item code. The name is empty
// when the shop is not there or does not list the product.
std::u16string ProductName(std::uint32_t product)
{
    if (Seam().name)
        return Seam().name(product);
    CShop* shop = CShop::Published();
    OBItemInfo* info = shop ? shop->FindItemInfo(static_cast<std::int32_t>(product)) : nullptr;
    return info ? ToU16String(info->GetName()) : std::u16string();
}

// A held entry's product name: the catalogue's product of the item code;
// without one, the product that follows the code.
std::u16string ItemName(std::uint32_t item)
{
    if (Seam().itemName)
        return Seam().itemName(item);
    CShop* shop = CShop::Published();
    OBItemInfo* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(item)) : nullptr;
    // For example, code 500 without a catalogue entry takes the name of product 501.
    return info ? ToU16String(info->GetName()) : ProductName(item + 1);
}

// An empty result means no icon is known; the callers then leave the present picture alone.
std::u16string ProductIcon(std::uint32_t product)
{
    if (Seam().icon)
        return Seam().icon(product);
    CShop* shop = CShop::Published();
    OBItemInfo* info = shop ? shop->FindItemInfo(static_cast<std::int32_t>(product)) : nullptr;
    return info ? u"item\\" + ToU16String(info->GetIconName()) + u".tga" : std::u16string();
}

// The cast gives null for a missing child or one that is not a text control, so a layout without
// the field is passed over quietly.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The vector's local X is the pane's alpha offset: 0 shows it in full and -255 hides it. The
// result is null for a missing pane or one without a layer, so callers test it first.
COBGraphVector* Alpha(CPane* p) { return p && p->GetLayer() ? p->GetLayer()->GetAlphaVec() : nullptr; }
void FadeAlpha(CPane* p, int alpha, int ms)
{
    // Only X moves; the present Y is handed back so that it stays as it was.
    if (COBGraphVector* a = Alpha(p))
        a->MoveTo(alpha, a->GetLocalY(), ms, true);
}

} // namespace

void SetRandomItemSeam(SRandomItemSeam seam) { Seam() = std::move(seam); }

// Picks a candidate other than the current one, so that each step changes the picture. With fewer
// than two there is no other, and the current index comes back.
int NextReelIndex(int current, int count)
{
    if (count < 2)
        return current;
    for (int i = 0; i < kReelDraws; ++i) {
        const int drawn = RandomInRange(static_cast<std::uint32_t>(count), 0);
        if (drawn != current)
            return drawn;
    }
    // Reached only when every draw repeated the current index. The next in line is taken, wrapping
    // at the end: index 2 of 3 gives (2 + 1) % 3 = 0.
    return (current + 1) % count;
}

// The position of the first match if the product is listed twice, and -1 if it is not listed.
int ReelResultIndex(std::vector<std::uint32_t> const& candidates, std::uint32_t won)
{
    const auto it = std::find(candidates.begin(), candidates.end(), won);
    return it == candidates.end() ? -1 : static_cast<int>(it - candidates.begin());
}

// Held 3 with 2 free uses gives 5. Without an entry the held count is ignored, so the same 2 free
// uses give 2.
int RandomItemRemaining(bool held, int heldCount, int freeLeft)
{
    return held ? heldCount + freeLeft : freeLeft;
}

CRandomItemDlg::CRandomItemDlg() : Base(kRandomItemLayout, CMessageCardOpen::kPopupDepth)
{
}

// Sets up the reel for a product that is already decided; the roll is only for show. Returns false
// when the layout fails to load or there is nothing to roll, and no timer is started in either
// case.
bool CRandomItemDlg::Open(std::uint32_t code, std::uint32_t won)
{
    m_code = code;
    m_won = won;
    m_index = 0;
    m_candidates.clear();
    // Without permanent data the list stays empty, which ends below just like an item with no
    // candidates.
    if (COBPermanentData* data = GetPermanentData()) {
        ZArray<SAcquireItem> contents;
        data->GetRandomItemContents(static_cast<std::int32_t>(code), contents);
        for (int i = 0; i < contents.GetCount(); ++i) m_candidates.push_back(static_cast<std::uint32_t>(contents[i].itemCode));
    }
    if (!Create()) {
        LogError("[CRandomItemDlg] the layout did not load");
        return false;
    }
    if (m_candidates.empty()) {
        LogInfo("[CRandomItemDlg] item %u has no candidates", code);
        Close();
        return false;
    }
    // Matches m_index = 0, so the first step draws a different candidate from the one on view.
    ShowProduct(m_candidates[0]);
    if (COBGraphVector* a = Alpha(GetChildByIndex(kFrame)))
        a->SetLocalXY(-255, 0);
    // The gauge runs to its full range over the fill time by itself; the roll timer does not drive
    // it.
    if (auto* gauge = GetChild<CPrgCtrl>(kGauge)) {
        gauge->SetRange(kRandomItemGauge);
        gauge->SetPos(kRandomItemGauge, kRandomItemFillMs, 0);
    }
    // Hidden until they have something to say: the remaining count returns with the first step,
    // the others with the result.
    for (int c : {kClose, kContinue, kHint, kRemaining})
        if (CPane* p = GetChildByIndex(c))
            p->Show(0, 0);
    // The last argument comes back as the value in OnTimer, where NextRollTick works out the next
    // one from it; the roll starts at 1 without delay.
    SetTimer(kTimerRoll, 0, 1);
    LogInfo("[CRandomItemDlg] item %u opened: %zu candidates, product %u won", code, m_candidates.size(), won);
    return true;
}

// A product without an icon keeps the former picture, but is still noted as the one shown.
void CRandomItemDlg::ShowProduct(std::uint32_t product)
{
    m_shownProduct = product;
    const std::u16string icon = ProductIcon(product);
    if (CPane* reel = GetChildByIndex(kReel); reel && !icon.empty())
        reel->SetBkImage(icon, 0, 0);
}

// The roll keeps its progress in the timer's value: each tick ends the old timer and starts one
// with the interval and value from NextRollTick, until that reports no further step.
void CRandomItemDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerRoll) {
        KillTimer(kTimerRoll);
        const SRollTick t = NextRollTick(value);
        if (t.step) {
            // A false answer means that Step has closed the dialog, so the timer must not be
            // started again.
            if (Step())
                SetTimer(kTimerRoll, t.interval, t.next);
        } else {
            ShowResult();
        }
    }
    Base::OnTimer(id, value);
}

// Writes the remaining line in both phases, plus the caption while rolling or the hint once
// stopped. With the benefit, held 3 and 2 free uses read as 5 left; with no entry and 2 free uses
// it reads 2; a held entry without the benefit shows its period text.
void CRandomItemDlg::SetTexts(bool result)
{
    const int held = Held(m_code);
    const int free = FreeUses(m_code);
    const bool benefit = FreeBenefit(m_code);
    // Free uses without a held entry name the product that follows the
    // item's code; a held entry names its own product.
    const std::u16string following = ProductName(m_code + 1);
    const std::u16string name = held < 0 ? following : ItemName(m_code);
    // With the free-use benefit the count takes today's free uses in;
    // without it the held entry's own period text stands.
    if (benefit || held < 0)
        SetText(GetChildByIndex(kRemaining), F(kLeft, name, RandomItemRemaining(held >= 0, std::max(0, held), free)));
    else
        SetText(GetChildByIndex(kRemaining), F(kLeftPeriod, ZXStringW(name.c_str()), ZXStringW(Period(m_code).c_str())));
    if (!result)
        SetText(GetChildByIndex(kCaption), F(kOpening, name));
    else
        SetText(GetChildByIndex(kHint), F(kHintText, benefit ? following : name));
}

// Turns the reel by one candidate. The counts are asked anew each time, because the item may run
// out during the roll; then the dialog closes and false tells OnTimer to stop.
bool CRandomItemDlg::Step()
{
    if (Held(m_code) < 0 && FreeUses(m_code) <= 0) {
        LogInfo("[CRandomItemDlg] none of item %u left: closed", m_code);
        Close();
        return false;
    }
    m_index = NextReelIndex(m_index, static_cast<int>(m_candidates.size()));
    ++m_steps;
    // The index is in range because Open refuses an empty candidate list.
    ShowProduct(m_candidates[static_cast<std::size_t>(m_index)]);
    if (CPane* p = GetChildByIndex(kRemaining))
        p->Show(1, 0);
    SetTexts(false);
    return true;
}

void CRandomItemDlg::ShowResult()
{
    // Becomes -1 for a product outside the candidates. Only the log line below reads it, so it
    // must not be used to index the list here.
    m_index = ReelResultIndex(m_candidates, m_won);
    // A product outside the candidates shows itself: no candidate index.
    ShowProduct(m_won);
    // The panes are made visible first, as the fade below changes only their alpha.
    for (int c : {kClose, kContinue, kHint})
        if (CPane* p = GetChildByIndex(c))
            p->Show(1, 0);
    SetText(GetChildByIndex(kCaption), F(kWon, ProductName(m_won)));
    for (int c : {kBack, kGauge}) FadeAlpha(GetChildByIndex(c), -255, kRandomItemFadeMs);
    for (int c : {kClose, kContinue, kFrame}) FadeAlpha(GetChildByIndex(c), 0, kRandomItemFadeMs);
    // The use's answers are in: the bar lists the items again and follows
    // the pools' answers from now on.
    ScreenServices().RefillMainBarItems();
    ScreenServices().SetMainBarItemRefresh();
    m_shown = true;
    LogInfo("[CRandomItemDlg] the reel stopped on product %u (%s) after %d steps", m_won,
            m_index < 0 ? "not a candidate" : "a candidate", m_steps);
    // With no entry and no free uses there is nothing to continue with, so the dialog closes
    // before the remaining line and hint are written. The bar has already been refilled by then.
    if (Held(m_code) < 0 && FreeUses(m_code) <= 0) {
        Close();
        return;
    }
    if (CPane* p = GetChildByIndex(kRemaining))
        p->Show(1, 0);
    SetTexts(true);
}

void CRandomItemDlg::Continue()
{
    // Copied before Close so that nothing after it has to read the dialog's members.
    const std::uint32_t code = m_code;
    Close();
    // Both 0 and -1 fail this test and lead to the message that none are left.
    if (Held(code) > 0) {
        // The bar leaves its list alone until the next result.
        ScreenServices().ClearMainBarItemRefresh();
        CSendPacket p(kRandomItemUse);
        p.WriteU8(7);
        p.WriteU32(code);
        p.WriteU32(1);
        p.WriteU8(0);
        // The packet holds its 2-byte type and then 1 + 4 + 4 + 1 = 10 bytes. The connection takes
        // the type as its own argument, so the payload starts after those two bytes.
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kRandomItemUse, p.GetPayload() + 2, p.GetLength() - 2);
        LogInfo("[CRandomItemDlg] item %u used again", code);
        return;
    }
    const std::u16string text = F(kNoneLeft, ProductName(code + 1));
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1);
}

int CRandomItemDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // An id of length one names a direct child of the dialog; a longer path becomes -1 and goes to
    // the base.
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kClose:
        LogInfo("[CRandomItemDlg] closed");
        Close();
        return 1;
    case kContinue: Continue(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// ------------------------------------------------------------ several at once

namespace {
constexpr std::int32_t kTimerStart = TimerId('r', 'd', 'i', 't'), kTimerResult = TimerId('r', 'd', 'i', 'o'),
                       kTimerSpin = TimerId('r', 'l', 'l', 's');
constexpr char16_t kOpeningMany[] = u"%s\n아이템을 오픈하고 있습니다.";
constexpr char16_t kLeftMany[] = u"남은 %s\n : %d개";
constexpr char16_t kAtOnce[] = u"%d장 한 번에 열기";
// The first three are milliseconds: from opening to the first request, from the last product to
// the finish, and from one product to the next.
constexpr int kStartMs = 200, kFinishMs = 300, kResultMs = 1000, kCloseShift = 55, kTemplateClose = 198;
} // namespace

// A null id means the row itself is being filled; calls for a child go straight to the base.
int CRandomItemMultiListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    SRandomWonItem const* row = GetItemData<SRandomWonItem>(this);
    const bool has = row && row->product != 0;
    // Children 0 and 2 belong to a filled row and child 1 to an empty one. With a product, c = 0
    // gives true == true and shows, c = 1 gives true == false and hides; without one the results
    // swap.
    for (int c = 0; c < 3; ++c)
        if (CPane* p = GetChildByIndex(c))
            p->Show(has == (c != 1) ? 1 : 0, 0);
    if (!has) {
        if (COBGraphVector* a = Alpha(GetChildByIndex(1)))
            a->SetLocalXY(-144, 0);
        return CInrCtrl::OnChildItemData(id, param);
    }
    SetText(GetChildByIndex(2), ProductName(row->product));
    return CInrCtrl::OnChildItemData(id, param);
}

// The list has a fixed number of rows, so a batch must not exceed kRandomItemMost; the opener and
// Finish both limit the count to it.
CRandomItemMultiList::CRandomItemMultiList()
{
    for (int i = 0; i < kRandomItemMost; ++i)
        RegisterChildCreator([]() -> CPane* { return new CRandomItemMultiListItem(); }, SStaticID {i});
}

// The gauge gets one second per item and one more: 5 items fill it in 6000 ms, while the fifth
// product appears about 4000 ms after the reply.
CRandomItemMultiDlg::CRandomItemMultiDlg(std::uint32_t code, int count)
    : Base(kRandomItemMultiLayout, 2), m_code(code), m_count(count), m_fillMs(1000 * count + 1000)
{
    RegisterChildCreator([]() -> CPane* { return new CRandomItemMultiList(); }, SStaticID {kList});
}

int CRandomItemMultiDlg::OnInitialUpdate()
{
    if (auto* gauge = GetChild<CPrgCtrl>(kGauge))
        gauge->SetRange(kRandomItemGauge);
    // The request goes out from this timer and not from here, a moment after the dialog has come
    // up.
    SetTimer(kTimerStart, kStartMs, 0);
    return Base::OnInitialUpdate();
}

// Puts the dialog back to its opening look and drops the former products. It runs before the first
// request and again on each reply, so a second batch starts from an empty list.
void CRandomItemMultiDlg::Reset()
{
    for (int c : {kCloseButton, kNext, kFrame, kRemaining})
        if (COBGraphVector* a = Alpha(GetChildByIndex(c)))
            a->SetLocalXY(-255, 0);
    for (int c : {kCaption, kGauge})
        if (COBGraphVector* a = Alpha(GetChildByIndex(c)))
            a->SetLocalXY(0, 0);
    const std::u16string icon = Held(m_code) >= 0 ? ProductIcon(m_code + 1) : std::u16string();
    if (CPane* p = GetChildByIndex(kIcon); p && !icon.empty())
        p->SetBkImage(icon, 0, 0);
    if (auto* gauge = GetChild<CPrgCtrl>(kGauge)) {
        // Jumps back to 0 without any time first; the second call then runs the gauge to the end
        // over the fill time.
        gauge->SetPos(0, 0, 0);
        gauge->SetPos(kRandomItemGauge, m_fillMs, 0);
    }
    m_shown = 0;
    m_finished = false;
    m_won.clear();
    if (CRandomItemMultiList* list = List()) {
        list->Items().RemoveAll();
        list->RefreshItems(0);
    }
}

void CRandomItemMultiDlg::Send()
{
    // Stopped before the request leaves, so that the bar does not give the result away; Finish
    // turns it on again.
    ScreenServices().ClearMainBarItemRefresh();
    CSendPacket p(kRandomItemUse);
    p.WriteU8(7);
    p.WriteU32(m_code);
    p.WriteU32(static_cast<std::uint32_t>(m_count));
    // This last byte is 1 here and 0 in the single dialog's request, even when the count is 1.
    p.WriteU8(1);
    SendPacket(p, kRandomItemResult, kRandomItemMultiTimeoutMs);
    LogInfo("[CRandomItemMultiDlg] %d of item %u asked", m_count, m_code);
}

int CRandomItemMultiDlg::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    // The base may have read part of the packet before declining it, so reading starts again from
    // the noted position.
    packet.SetReadPos(at);
    if (type != kRandomItemResult)
        return 0;
    Reset();
    try {
        // A first byte of 0 brings no products. The list stays empty after Reset, and the dialog
        // goes to its finish after a short wait.
        if (packet.ReadU8() == 0) {
            SetTimer(kTimerRoll, kFinishMs, 0);
            m_finishPending = true;
            return 0;
        }
        // This byte and the number after it are not used, but must be read to reach the count.
        packet.ReadU8();
        packet.ReadU32();
        const std::uint32_t count = packet.ReadU32();
        // The ids the body holds, whatever the count says.
        for (std::uint32_t i = 0; i < count && packet.GetRemaining() >= 4; ++i)
            m_won.push_back(packet.ReadU32());
    } catch (ZException const&) {
        // Ids read before the cut are kept and the timers below still start, so a short reply also
        // reaches the finish.
        LogError("[CRandomItemMultiDlg] reply 107 cut short");
    }
    LogInfo("[CRandomItemMultiDlg] %zu products won", m_won.size());
    // Both start at once: one adds the products, the other keeps the caption going, with its value
    // counting milliseconds from 0.
    SetTimer(kTimerSpin, 0, 0);
    SetTimer(kTimerResult, 0, 0);
    return 1;
}

void CRandomItemMultiDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The results stop at the fewer of the count asked and the ids received.
    const int due = std::min(m_count, static_cast<int>(m_won.size()));
    if (id == kTimerStart) {
        KillTimer(kTimerStart);
        // Reset comes first, so the waiting time already shows the empty list and the running
        // gauge.
        Reset();
        Send();
    } else if (id == kTimerResult) {
        KillTimer(kTimerResult);
        // Adds one product per tick. With nothing due, as after a reply cut short before its ids,
        // no row is added and the finish is set at once.
        if (m_shown < due) {
            if (CRandomItemMultiList* list = List()) {
                ZRef<SRandomWonItem> row = new SRandomWonItem();
                row->product = m_won[static_cast<std::size_t>(m_shown)];
                list->Items().Add(row);
                list->RefreshItems(0);
            }
            ++m_shown;
        }
        if (m_shown < due) {
            SetTimer(kTimerResult, kResultMs, 0);
        } else {
            SetTimer(kTimerRoll, kFinishMs, 0);
            m_finishPending = true;
        }
    } else if (id == kTimerSpin) {
        KillTimer(kTimerSpin);
        if (value <= static_cast<std::uint32_t>(m_fillMs)) {
            if (COBGraphVector* a = Alpha(GetChildByIndex(kTemplateClose)))
                a->SetLocalXY(-255, 0);
            SetText(GetChildByIndex(kCaption), F(kOpeningMany, ItemName(m_code)));
            // The pause grows with the time passed: with a fill time of 6000 ms it is 30 at the
            // start, 250 at 3000 and 500 at 6000. The product is taken in 64 bits so that it
            // cannot overflow.
            const int c = std::max<int>(30, static_cast<int>(std::uint64_t {value} * 500 / static_cast<std::uint64_t>(m_fillMs)));
            SetTimer(kTimerSpin, c, value + static_cast<std::uint32_t>(c));
        } else if (m_shown >= due && !m_finishPending) {
            SetTimer(kTimerRoll, 0, 0);
            m_finishPending = true;
        }
    } else if (id == kTimerRoll) {
        KillTimer(kTimerRoll);
        // The finish may come before the gauge's time is up, so the spin is stopped here too;
        // otherwise it would go on writing the caption.
        KillTimer(kTimerSpin);
        m_finishPending = false;
        Finish();
    }
    Base::OnTimer(id, value);
}

// Swaps the opening look for the result and decides whether another batch can be offered.
void CRandomItemMultiDlg::Finish()
{
    for (int c : {kGauge, kCaption}) FadeAlpha(GetChildByIndex(c), -255, kRandomItemFadeMs);
    for (int c : std::initializer_list<int> {kFrame, kCloseButton, kRemaining, kTemplateClose}) FadeAlpha(GetChildByIndex(c), 0, kRandomItemFadeMs);
    // The held entry may be gone: the catalogue's name and a count of 0.
    const int left = std::max(0, Held(m_code));
    SetText(GetChildByIndex(kRemaining), F(kLeftMany, ItemName(m_code), left));
    if (left > 1) {
        // Sets the size of the next batch, which the next button names and Send then asks for.
        // With one or none left no batch is offered.
        m_count = std::min(left, kRandomItemMost);
        if (auto* next = dynamic_cast<CBtnCtrl*>(GetChildByIndex(kNext))) {
            next->SetText(F(kAtOnce, m_count), 0);
            FadeAlpha(next, 0, kRandomItemFadeMs);
            next->Show(1, 0);
        }
    } else if (CPane* close = GetChildByIndex(kCloseButton)) {
        // Without the next button the close button moves left by 55: edges at 200 and 260 become
        // 145 and 205.
        const PANERECT r = close->GetRect();
        close->SetRect(0, r.left - kCloseShift, r.top, r.right - kCloseShift, r.bottom);
    }
    ScreenServices().RefillMainBarItems();
    ScreenServices().SetMainBarItemRefresh();
    m_finished = true;
    LogInfo("[CRandomItemMultiDlg] %d shown, %d left", m_shown, left);
}

int CRandomItemMultiDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kCloseButton:
        Close();
        LogInfo("[CRandomItemMultiDlg] closed");
        return 1;
    case kNext:
        // Hidden at once so that it cannot be pressed again while the request is out. The old
        // products stay on view until the reply calls Reset.
        if (CPane* next = GetChildByIndex(kNext))
            next->Show(0, 0);
        Send();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void RegisterRandomItemDialog()
{
    RegisterDialogOpener("CRandomItemDlg", [](SDialogRequest const& r) {
        // Needs the item code and the product won; a request with fewer values is ignored.
        if (r.values.size() < 2)
            return;
        // The local reference keeps the dialog alive until Open returns, even if Open closes it.
        ZRef<CRandomItemDlg> dialog = new CRandomItemDlg();
        dialog->Open(static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint32_t>(r.values[1]));
    });
    RegisterDialogOpener("CRandomItemMultiDlg", [](SDialogRequest const& r) {
        if (r.values.size() < 2)
            return;
        // Limited while still 64 bits wide, so a huge number becomes kRandomItemMost instead of
        // wrapping when narrowed, and 0 or less becomes 1.
        const int count = static_cast<int>(std::clamp<std::int64_t>(r.values[1], 1, kRandomItemMost));
        ZRef<CRandomItemMultiDlg> dialog = new CRandomItemMultiDlg(static_cast<std::uint32_t>(r.values[0]), count);
        if (!dialog->Create())
            LogError("[CRandomItemMultiDlg] the layout did not load");
    });
}
