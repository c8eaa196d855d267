// The term alarms and the arrival popup (see giftalarms.h).
#include "client/screens/shop/giftalarms.h"
#include "platform/base/utf.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/shop.h"
#include "client/handlers/purchasemessages.h"
#include "client/net/packet.h"
#include "client/screens/shop/giftbox.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Builds modeless dialogs from records handed over by the caller and fills their child panes by
// index. An open function constructs the dialog and calls Create; OnInitialUpdate then turns the
// records into row objects, which the list binds to its rows through OnChildItemData. The scroll
// pane and its list share one row offset: buttons and wheel change it in Scroll, which pushes it
// to the list, rebinds the rows and moves the thumb. The two alarms borrow the caller's vector by
// pointer, so it has to outlive Create. The popup about one product copies its texts and needs no
// list.
SLocalizedText g_alarmTexts[] = {
    u"<font color='blue'>%s %d개</font>를 선물 받았습니다.",
    u"<font color='blue'>%s(%s) %d개</font>를 선물 받았습니다.",
    u"<font color='blue'>%s</font>를 선물 받았습니다.",
    u"<font color='red'>축하 합니다.</font>",
    u"팀관리 창에서 머플러를 변경 할 수 있습니다.",
};
// Declared after the array it takes, so it is constructed later and destroyed earlier, while the
// array still exists.
CLocalizedTextRelease g_alarmTextsRelease(g_alarmTexts);
// These values index g_alarmTexts by position, so a text added or moved there needs the same
// change here.
enum { kArrivalCount, kArrivalAmount, kArrivalName, kCongratulation, kMufflerHint };

// Yields null for a missing pane, a missing child or a child that is not a text control, which
// lets callers write to layouts lacking that child.
CTxtCtrl* AlarmTextAt(CPane* p, int child) { return p ? dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child)) : nullptr; }

// A colour of 0 means "leave the control's colour alone", so the value 0 cannot itself be set as a
// colour through here.
void AlarmText(CPane* p, int child, std::u16string const& text, std::uint32_t colour = 0)
{
    if (CTxtCtrl* t = AlarmTextAt(p, child)) {
        if (colour)
            t->SetFontColor(colour);
        t->SetText(text, 1);
        t->Show(1, 0);
    }
}

void HideAlarmRow(CPane* p)
{
    // Children 0 to 3 are the icon, the name and the two time texts, which is the whole content of
    // a row. AlarmText and SetAlarmRowIcon show them again one by one when the row gets a record.
    for (int c = 0; c < 4; ++c)
        if (CPane* child = p->GetChildByIndex(c))
            child->Show(0, 0);
}

// Every state of the icon button shows the picture; state 6, then 0, so
// that it redraws.
void SetAlarmRowIcon(CPane* p, std::u16string const& path)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(p->GetChildByIndex(kTermRowIcon));
    if (!button)
        return;
    for (int s = 0; s <= 6; ++s) {
        const BTN_STATE state = BTN_STATE(s);
        // The old colour is read before SetStateData replaces the entry; a state without data
        // falls back to opaque white, 0xFFFFFFFF.
        BTNSTATEDATA const* old = button->BtnData(state);
        button->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
    }
    button->SetBtnState(BTN_STATE(6));
    button->SetBtnState(BTN_STATE(0));
    button->Show(1, 0);
}

// Fills the scroll pane's list from the last element to the first, and
// shows its buttons only when the rows do not hold it all.
template <class Scroll, class Row, class Source, class Make>
void FillAlarmFromLast(Scroll* scroll, std::vector<Source> const& from, Make make)
{
    // Nothing is filled when the layout lacks the scroll pane or its list; the dialog still opens.
    if (!scroll || !scroll->ListPane())
        return;
    auto* list = scroll->ListPane();
    list->Items().RemoveAll();
    for (auto e = from.rbegin(); e != from.rend(); ++e) {
        // Each source element becomes its own reference-held row object, so the list does not
        // depend on the source vector once this returns. For sources A, B, C the list holds C, B,
        // A.
        ZRef<Row> row = make(*e);
        list->Items().Add(row);
    }
    // The list starts at its first row, matching the scroll pane's own offset, which is still 0
    // because this runs while the dialog is being created.
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    // Five elements fit the five rows and hide the arrows and thumb; a sixth shows them.
    const bool more = list->ItemCount() > kTermAlarmRows;
    for (int c : {kTermScrollUp, kTermScrollDown, kTermScrollThumb})
        if (CPane* child = scroll->GetChildByIndex(c))
            child->Show(more ? 1 : 0, 1);
    // Runs after the refresh because the thumb position depends on the new item count.
    scroll->PlaceThumb();
}

} // namespace

// The limit is inclusive: 3 gives red and 4 gives green. Zero and negative counts are red too.
std::uint32_t TermItemColour(int daysLeft) { return daysLeft <= 3 ? kTermRed : kTermGreen; }

int PTermGiftAlarmListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for this row itself; data addressed to a child goes to the base.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The param has to carry a pointer made from CTRLDATA*, since the integer is cast back to
    // exactly that type before dynamic_cast finds the record type.
    auto* gift = dynamic_cast<OBUserGift*>(reinterpret_cast<CTRLDATA*>(param));
    if (!gift)
        return CInrCtrl::OnChildItemData(id, param);
    // An id of 0 marks a record without a gift. It skips the lookup and ends in the same hidden
    // row as a product the shop does not know.
    OBItemInfo const* product =
        gift->id ? CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(gift->productId)) : nullptr;
    if (!product) {
        HideAlarmRow(this);
        return 1;
    }
    AlarmText(this, kTermRowName, ToU16String(product->GetName()));
    // Split dates put the time on a second line. GiftDateText returns an empty text when the
    // digits are not a full date and time, so a gift without usable expiry digits shows a blank
    // there.
    AlarmText(this, kTermRowSent, GiftDateText(gift->SentDate(), true));
    AlarmText(this, kTermRowExpiry, GiftDateText(GiftExpiryDigits(*gift), true));
    SetAlarmRowIcon(this, u"item\\" + ToU16String(product->GetIconName()) + u"_s_r.tga");
    return 1;
}

// Binds a row of the item alarm. The record holds just a code, so the name and icon come from the
// shop and the time left from the user's inventory, both looked up at every binding.
int PTermItemAlarmListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<STermItemRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // Code 0 stands for an empty row and is hidden before any lookup.
    if (!row->code) {
        HideAlarmRow(this);
        return 1;
    }
    OBUserInventory const* entry = CUserItemPool::GetInstance()->FindItem(row->code);
    OBItemInfo const* product = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(row->code));
    AlarmText(this, kTermRowName, product ? ToU16String(product->GetName()) : std::u16string());
    SYSTEMTIME clock {};
    // A null clock is passed on when LastItemClock returns false. The text and the day count below
    // use the same pointer, so the wording and its colour are based on the same moment.
    const SYSTEMTIME* now = LastItemClock(clock) ? &clock : nullptr;
    const std::u16string left = entry ? ToU16String(entry->GetRemainingTimeText(now)) : std::u16string();
    if (entry)
        AlarmText(this, kTermRowLeft, left, TermItemColour(entry->GetRemainingDays(now)));
    // The converted strings are temporaries that live until the end of this statement, long enough
    // for the c_str pointers handed to the log.
    LogInfo("[PTermItemAlarmListItem] %s: %s", platform::Utf16ToUtf8(product ? ToU16String(product->GetName()) : u"").c_str(),
            platform::Utf16ToUtf8(left).c_str());
    // The parentheses are needed: ?: binds more weakly than +, so without them the condition would
    // swallow the path prefix.
    SetAlarmRowIcon(this, u"item\\" + (product ? ToU16String(product->GetIconName()) : std::u16string()) + u"_s_r.tga");
    return 1;
}

// ------------------------------------------------------------ scrolling

int CTermAlarmScrollBase::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Index 0 of the id is the child directly below this pane. Clicks from anything but the two
    // arrows go on to the base.
    switch (CPaneID::GetIndex(id, 0)) {
    case kTermScrollUp: Scroll(-1); return 1;
    case kTermScrollDown: Scroll(1); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

int CTermAlarmScrollBase::OnMouseWheel(SInputEvent& e)
{
    // Just the sign of the notches counts, so a fast spin that arrives as one event still moves a
    // single row.
    Scroll(e.wheelNotches > 0 ? -1 : 1);
    return 1;
}

// Moves the view by the given number of rows, negative for up, and keeps m_offset, the list and
// the thumb in step. Arrows and wheel both end here.
void CTermAlarmScrollBase::Scroll(int rows)
{
    CSelCtrlBase* list = ListBase();
    if (!list)
        return;
    // The last offset is the one that leaves the rows full: 8 items in 5 rows give 3, so a step
    // down from 3 stays at 3. With fewer items than rows the result is 0, which also keeps the
    // clamp range valid.
    const int most = std::max(0, list->ItemCount() - list->Rows());
    m_offset = std::clamp(m_offset + rows, 0, most);
    // The offset is set through the concrete list type. A further list type needs its own branch
    // here, or the thumb would move while the rows stayed put.
    if (auto* g = dynamic_cast<PTermGiftAlarmList*>(list))
        g->SetScrollOffset(m_offset);
    else if (auto* i = dynamic_cast<PTermItemAlarmList*>(list))
        i->SetScrollOffset(m_offset);
    list->RefreshItems(1);
    PlaceThumb();
}

// Maps the row offset onto the track between the two arrows. It returns early unless the list, the
// thumb and both arrows exist, since the track is measured from all of them.
void CTermAlarmScrollBase::PlaceThumb()
{
    CSelCtrlBase* list = ListBase();
    CPane* thumb = GetChildByIndex(kTermScrollThumb);
    CPane* up = GetChildByIndex(kTermScrollUp);
    CPane* down = GetChildByIndex(kTermScrollDown);
    if (!list || !thumb || !up || !down)
        return;
    const PANERECT t = thumb->GetRect(), u = up->GetRect(), d = down->GetRect();
    // The track length less the thumb's height: with the up arrow ending at 20, the down arrow
    // starting at 120 and a thumb 20 high, 80 pixels of travel remain.
    const int free = d.top - u.bottom - (t.bottom - t.top);
    const int most = std::max(0, list->ItemCount() - list->Rows());
    // Multiplying before dividing keeps the fraction: offset 2 of 4 over 80 free pixels gives 40,
    // so the top is 20 + 40 = 60. At the last offset the thumb touches the down arrow. The test on
    // most also prevents a division by zero.
    const int top = u.bottom + (most > 0 && free > 0 ? m_offset * free / most : 0);
    // The pane is moved just when the position changes; m_thumbTop starts at -1, so the first
    // placement normally goes through.
    if (top != m_thumbTop) {
        m_thumbTop = top;
        thumb->SetPosition(t.left, top, 0);
    }
}

// --------------------------------------------------------------- alarms

CTermGiftAlarmDlg::CTermGiftAlarmDlg(std::vector<OBUserGift> const& gifts) : Base(kTermGiftAlarmLayout, 2), m_gifts(&gifts)
{
    // Scroll() casts child kTermAlarmScroll to this same type, so the creator and that cast have
    // to change together.
    RegisterChildCreator(&NewPane<PTermGiftAlarmScrollList>, SStaticID {kTermAlarmScroll});
}

PTermGiftAlarmScrollList* CTermGiftAlarmDlg::Scroll()
{
    return dynamic_cast<PTermGiftAlarmScrollList*>(GetChildByIndex(kTermAlarmScroll));
}

int CTermGiftAlarmDlg::OnInitialUpdate()
{
    // The creator's collection lives only while the dialog is created.
    std::vector<OBUserGift> const gifts = m_gifts ? *m_gifts : std::vector<OBUserGift> {};
    // Cleared once copied, so that no pointer to the caller's vector stays behind in a dialog that
    // outlives it.
    m_gifts = nullptr;
    FillAlarmFromLast<PTermGiftAlarmScrollList, OBUserGift>(Scroll(), gifts,
                                                       [](OBUserGift const& g) { return ZRef<OBUserGift>(new OBUserGift(g)); });
    // Opening the dialog is what sends the report. The ids go out from last to first, the same
    // order as the rows, and an empty collection sends nothing.
    if (!gifts.empty()) {
        SendPacket(ExpiredGiftReport(gifts), 0, 0);
        LogInfo("[CTermGiftAlarmDlg] %zu expired gifts reported", gifts.size());
    }
    return Base::OnInitialUpdate();
}

int CTermGiftAlarmDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Matches the close button as a direct child; other clicks are left to the base.
    if (DirectChildIndex(id) == kTermAlarmClose) {
        Close();
        LogInfo("[CTermGiftAlarmDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CTermItemAlarmDlg::CTermItemAlarmDlg(std::vector<std::uint32_t> const& codes) : Base(kTermItemAlarmLayout, 2), m_codes(&codes)
{
    // The type given here has to match the cast in Scroll(), which would otherwise return null and
    // leave the list unfilled.
    RegisterChildCreator(&NewPane<PTermItemAlarmScrollList>, SStaticID {kTermAlarmScroll});
}

PTermItemAlarmScrollList* CTermItemAlarmDlg::Scroll()
{
    return dynamic_cast<PTermItemAlarmScrollList*>(GetChildByIndex(kTermAlarmScroll));
}

int CTermItemAlarmDlg::OnInitialUpdate()
{
    // Takes a copy first and then drops the borrowed pointer, as the vector belongs to whoever
    // opens the dialog.
    std::vector<std::uint32_t> const codes = m_codes ? *m_codes : std::vector<std::uint32_t> {};
    m_codes = nullptr;
    FillAlarmFromLast<PTermItemAlarmScrollList, STermItemRow>(Scroll(), codes, [](std::uint32_t c) {
        ZRef<STermItemRow> r = new STermItemRow();
        // Just the code is stored; the row looks up the name, icon and time left when it is bound.
        r->code = c;
        return r;
    });
    return Base::OnInitialUpdate();
}

int CTermItemAlarmDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kTermAlarmClose) {
        Close();
        LogInfo("[CTermItemAlarmDlg] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CTermGiftAlarmDlg* OpenTermGiftAlarm(std::vector<OBUserGift> const& gifts)
{
    // The local reference holds the dialog during Create. It ends on return, so the caller gets a
    // plain pointer that does not keep the dialog alive.
    ZRef<CTermGiftAlarmDlg> dialog = new CTermGiftAlarmDlg(gifts);
    if (!dialog->Create()) {
        LogError("[CTermGiftAlarmDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CTermGiftAlarmDlg] shown with %zu gifts", gifts.size());
    return dialog.get();
}

CTermItemAlarmDlg* OpenTermItemAlarm(std::vector<std::uint32_t> const& codes)
{
    // Same ownership as the gift alarm: a failed Create lets the dialog go with this reference and
    // returns null.
    ZRef<CTermItemAlarmDlg> dialog = new CTermItemAlarmDlg(codes);
    if (!dialog->Create()) {
        LogError("[CTermItemAlarmDlg] the layout did not load");
        return nullptr;
    }
    LogInfo("[CTermItemAlarmDlg] shown with %zu items", codes.size());
    return dialog.get();
}

// --------------------------------------------------------- arrival popup

std::u16string ArrivalSentence(OBItemInfo const& product, int count)
{
    // Picks one of three sentences. A count above 1 is written out, with the product's texts[11]
    // in brackets when that is not empty; a count of 1 or less names the product alone. "Ball"
    // with count 3 gives "Ball 3개", and with a texts[11] of "L" it gives "Ball(L) 3개".
    const ZXStringW name = product.GetName();
    const ZXStringW amount = product.texts[11];
    if (count > 1 && amount.IsEmpty())
        return ToU16String(FormatLocalized(g_alarmTexts[kArrivalCount].source, name, count));
    if (count > 1)
        return ToU16String(FormatLocalized(g_alarmTexts[kArrivalAmount].source, name, amount, count));
    return ToU16String(FormatLocalized(g_alarmTexts[kArrivalName].source, name));
}

CItemInfoDialog::CItemInfoDialog(std::uint32_t product, int count, std::u16string heading, std::u16string hint,
                                 std::u16string note)
    : Base(kItemInfoLayout, 2), m_product(product), m_count(count), m_heading(std::move(heading)), m_hint(std::move(hint)),
      m_note(std::move(note))
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kInfoConfirm});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kInfoIcon});
    // These children have to be CTxtCtrl, because AlarmText ignores any other type and the text
    // would be missing.
    for (int t : {kInfoHeading, kInfoSentence, kInfoHint, kInfoNote})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {t});
}

int CItemInfoDialog::OnInitialUpdate()
{
    // Stays empty when the shop does not know the product; the popup then opens with its heading
    // and hint but without a sentence or icon.
    std::u16string sentence;
    if (OBItemInfo const* product = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(m_product))) {
        sentence = ArrivalSentence(*product, m_count);
        if (CPane* icon = GetChildByIndex(kInfoIcon))
            icon->SetBkImage(u"item\\" + ToU16String(product->GetIconName()) + u".tga", 0, 0);
    }
    // An empty heading or hint selects the built-in text, so a caller cannot ask for a blank one.
    AlarmText(this, kInfoHeading,
            m_heading.empty() ? ToU16String(g_alarmTexts[kCongratulation].GetString()) : m_heading);
    AlarmText(this, kInfoSentence, sentence);
    AlarmText(this, kInfoHint, m_hint.empty() ? ToU16String(g_alarmTexts[kMufflerHint].GetString()) : m_hint);
    // The note has no built-in text: when empty, its child is left as the layout made it.
    if (!m_note.empty())
        AlarmText(this, kInfoNote, m_note);
    return Base::OnInitialUpdate();
}

int CItemInfoDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The confirm button closes the popup; nothing is sent to the server from here.
    if (DirectChildIndex(id) == kInfoConfirm) {
        Close();
        LogInfo("[CItemInfoDialog] closed");
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CItemInfoDialog* OpenItemInfoDialog(std::uint32_t product, int count, std::u16string heading, std::u16string hint,
                                    std::u16string note)
{
    // The strings are moved through to the dialog, so they are no longer usable below; the log
    // line names just the product and count.
    ZRef<CItemInfoDialog> dialog =
        new CItemInfoDialog(product, count, std::move(heading), std::move(hint), std::move(note));
    if (!dialog->Create()) {
        LogError("[CItemInfoDialog] the layout did not load");
        return nullptr;
    }
    LogInfo("[CItemInfoDialog] shown: product %u x%d", product, count);
    return dialog.get();
}
