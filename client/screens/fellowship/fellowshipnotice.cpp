// The season notice popup and the airplane pane.
#include "client/screens/fellowship/fellowshipnotice.h"

#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Builds the season notice's text lines and stretches the popup to fit them. Start and end notices
// fill their list in OnInitialUpdate, while a result notice stays unfilled until its opener calls
// FillCongratulations. RefreshItems then has to follow, so that the row panes take their records
// through OnChildItemData and FellowshipNoticeLineText. Two layout passes share the job: the list
// places its own rows, and the popup's OnUpdate moves what lies below them. Both measure the
// layout once and compute from those stored positions, so repeated updates do not add up.
constexpr int kFnLayoutFlags = 2;
constexpr int kFnPlaneFlags = 6;
constexpr int kFnLineText = 1;
// Lines past the eighth keep their place (the list has eight rows).
constexpr int kFnLastLaidOutLine = 7;

int FnHeight(CPane* p)
{
    const PANERECT r = p->GetRect();
    return r.bottom - r.top;
}

} // namespace

// A line that cannot be worded breaks out of the switch and comes back empty with `keep` set.
// Callers must test `keep` first, since an empty string alone does not tell this case apart.
std::u16string FellowshipNoticeLineText(const SFellowshipLoginPopupListitem& line, bool& keep)
{
    keep = false;
    const bool region = line.region >= 0 && line.region < Fellowship::kRegions;
    switch (line.kind) {
    case 0:
        if (!region)
            break;
        return LobbyFormat(u"<font color='lightblue' height='16'>%s</font>", CFellowshipClient::GetRegionName(line.region));
    case 1: return LobbyText(u"<font color='lightblue' height='16'>시즌 종료!</font>");
    case 2: {
        const Fellowship::TeamData* own = CFellowshipClient::GetInstance()->GetMyTeamData();
        // The sentence needs both a region name and the own fellowship's data, which may not have
        // arrived yet.
        if (!region || !own)
            break;
        return LobbyFormat(u"<font color='lightblue'>%s</font> 원정대가  <font color='lightblue'>%s</font> 지역에서  "
                           u"<font color='red'>%d위</font>를 기록하였습니다.",
                           EscapeMarkupText(ToU16String(own->texts[3])), CFellowshipClient::GetRegionName(line.region),
                           line.place);
    }
    // Free text goes out unescaped so that it can carry font tags. Whoever adds the line must
    // escape the names inside it.
    case 3: return line.text;
    default: break;
    }
    keep = true;
    return {};
}

int PFellowshipLoginPopupListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id addresses a child further down; null means the record is for this row itself.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // `param` holds a CTRLDATA pointer, so it has to be turned back into exactly that type before
    // the dynamic_cast can find the line record.
    if (auto* line = dynamic_cast<SFellowshipLoginPopupListitem*>(reinterpret_cast<CTRLDATA*>(param))) {
        bool keep = false;
        const std::u16string text = FellowshipNoticeLineText(*line, keep);
        if (!keep)
            SetPaneText(GetChildByIndex(kFnLineText), text);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PFellowshipLoginPopupList::PFellowshipLoginPopupList()
{
    for (int r = 0; r < kFellowshipNoticeLines; ++r)
        RegisterChildCreator(&NewPane<PFellowshipLoginPopupListitem>, SStaticID {r});
}

// Only appends the record. The callers clear the items first and call RefreshItems(1) after the
// last line.
void PFellowshipLoginPopupList::Add(std::int32_t region, std::int32_t place, std::uint8_t kind, std::u16string text)
{
    ZRef<SFellowshipLoginPopupListitem> line = new SFellowshipLoginPopupListitem();
    line->region = region;
    line->place = place;
    line->kind = kind;
    line->text = std::move(text);
    Items().Add(line);
}

void PFellowshipLoginPopupList::LayOutLines()
{
    CPane* first = GetChildByIndex(0);
    if (!first)
        return;
    // The first row's top is the anchor for the other rows, so it is remembered once instead of
    // being read again after layout changes.
    if (!m_measured) {
        m_baseTop = first->GetRect().top;
        m_measured = true;
    }
    const int h = FnHeight(first);
    for (int i = 1; i < ItemCount() && i <= kFnLastLaidOutLine; ++i) {
        CPane* line = GetChildByIndex(i);
        if (!line)
            break;
        const PANERECT r = line->GetRect();
        // With a base top of 10 and rows 20 high, row 3 goes to 3 * 20 + 10 = 70.
        const int t = i * h + m_baseTop;
        // A row already in place must be skipped, because the list grows by one row height for
        // each row moved here.
        if (r.top == t)
            continue;
        line->SetPosition(r.left, t, 0);
        const PANERECT self = GetRect();
        SetRect(0, self.left, self.top, self.right, self.bottom + h);
    }
}

int PFellowshipLoginPopupList::OnChildListUpdated(CPaneID* id, std::intptr_t param)
{
    LayOutLines();
    return TSelCtrl<SFellowshipLoginPopupListitem>::OnChildListUpdated(id, param);
}

PFellowshipLoginPopup::PFellowshipLoginPopup(int mode) : Base(kFellowshipLoginPopupLayout, kFnLayoutFlags), m_mode(mode)
{
    RegisterChildCreator(&NewPane<PFellowshipLoginPopupList>, SStaticID {kList});
}

// Without a current season the start notice leaves its list untouched. Region 8 is passed for
// lines whose kind does not use the region.
int PFellowshipLoginPopup::OnInitialUpdate()
{
    PFellowshipLoginPopupList* list = List();
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (list && m_mode == kFellowshipNoticeStart) {
        if (const Fellowship::Season* season = model->CurrentSeason()) {
            list->Items().RemoveAll();
            for (int r = 0; r < Fellowship::kRegions; ++r)
                if (season->regions[r])
                    list->Add(r, 0, 0, u"");
            const SYSTEMTIME& s = season->start;
            const SYSTEMTIME& e = season->end;
            // The season name is escaped here because a kind 3 line is shown as markup without
            // further treatment.
            list->Add(8, 0, 3,
                      LobbyFormat(u"챔피언쉽 %s 시작되었습니다 (%d년 %d월 %d일 - %d년 %d월 %d일).",
                                  EscapeMarkupText(ToU16String(season->name)), int(s.wYear), int(s.wMonth),
                                  int(s.wDay), int(e.wYear), int(e.wMonth), int(e.wDay)));
            list->RefreshItems(1);
        }
    } else if (list && m_mode == kFellowshipNoticeEnd) {
        list->Items().RemoveAll();
        list->Add(8, 0, 1, u"");
        list->Add(8, 0, 3, LobbyText(u"시즌이 종료되었습니다. 점수 산정이 완료되면 최종 순위를 확인하실 수 있습니다."));
        list->RefreshItems(1);
    }
    UpdateAll();
    return Base::OnInitialUpdate();
}

void PFellowshipLoginPopup::FillCongratulations(const Fellowship::SStatistics& scores)
{
    PFellowshipLoginPopupList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    list->Add(8, 0, 3, LobbyText(u"<font color='lightblue' height='16'>Congratulations!</font>"));
    for (int r = 0; r < Fellowship::kRegions; ++r) {
        const auto place = static_cast<std::int32_t>(scores.groups[1][r]);
        // The mode doubles as the line kind: kFellowshipNoticeResult and the "place reached" kind
        // are both 2, and the two must stay equal. A place below 1 gives no line.
        if (place >= 1)
            list->Add(r, place, static_cast<std::uint8_t>(m_mode), u"");
    }
    list->RefreshItems(1);
    UpdateAll();
}

void PFellowshipLoginPopup::OnUpdate()
{
    Base::OnUpdate();
    PFellowshipLoginPopupList* list = List();
    CPane* ok = GetChildByIndex(kOk);
    CPane* image = GetChildByIndex(kLowerImage);
    CPane* firstLine = list ? list->GetChildByIndex(0) : nullptr;
    if (!ok || !image || !firstLine)
        return;
    // Taken before anything is moved; every later position is one of these values plus the growth.
    if (!m_measured) {
        m_okTop = ok->GetRect().top;
        m_imageTop = image->GetRect().top;
        m_baseBottom = GetRect().bottom;
        m_measured = true;
    }
    const int items = list->ItemCount();
    if (items <= 1)
        return;
    // The layout already has room for one line, so four lines of height 20 add 60.
    const int grow = FnHeight(firstLine) * (items - 1);
    // The OK button's position serves as the mark that this growth has been applied.
    if (ok->GetRect().top == m_okTop + grow)
        return;
    ok->SetPosition(ok->GetRect().left, m_okTop + grow, 0);
    image->SetPosition(image->GetRect().left, m_imageTop + grow, 0);
    const PANERECT self = GetRect();
    SetRect(0, self.left, self.top, self.right, m_baseBottom + grow);
    // The background grows with the popup (its picture is drawn for the
    // tallest notice).
    if (CPane* background = GetChildByIndex(kBackground)) {
        const PANERECT b = background->GetRect();
        // `self` still holds the rectangle from before the resize, but its top does not change. A
        // popup 150 high with 60 of growth gets a background 210 high.
        background->SetRect(0, b.left, b.top, b.right, b.top + (m_baseBottom - self.top) + grow);
    }
}

int PFellowshipLoginPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The path must be one step long, so that a nested child which happens to have the same index
    // does not close the popup.
    if (CPaneID::Length(id) == 1 && DirectChildIndex(id) == kOk) {
        LogInfo("[PFellowshipLoginPopup] closed (mode %d)", m_mode);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The caller of a result notice has to fill it afterwards, so the line count logged here does not
// include its places.
PFellowshipLoginPopup* OpenFellowshipLoginPopup(int mode)
{
    ZRef<PFellowshipLoginPopup> popup = new PFellowshipLoginPopup(mode);
    if (!popup->Create(1)) {
        LogError("[PFellowshipLoginPopup] the layout did not open");
        return nullptr;
    }
    LogInfo("[PFellowshipLoginPopup] shown (mode %d, %d lines)", mode, popup->List() ? popup->List()->ItemCount() : 0);
    return popup.get();
}

PFellowshipPlane::PFellowshipPlane() : CSuicidePane(kFellowshipPlaneLayout, kFnPlaneFlags) {}

int PFellowshipPlane::OnKeyDown(SInputEvent& e)
{
    // Unlike other self-closing panes, Esc does not end the flight.
    (void)e;
    // Returning without calling the base handler covers every key, not just Esc.
    return 0;
}
