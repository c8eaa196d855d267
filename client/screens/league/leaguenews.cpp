// The league news popup and its row.
#include "client/screens/league/leaguenews.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/newsboard.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/formation/formationpane.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

// A null parent and a child the layout lacks are both skipped, so callers can pass the result of a
// lookup without testing it first.
void ShowChild(CPane* parent, int child, bool show, int notify)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, notify);
}

// Looks only at the root's direct children and passes over hidden popups. The pointer is borrowed
// from the root's child list, so it must not be kept past a close.
CPane* ShownNewsPopup()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    for (ZRef<CPane> const& child : root->Children())
        if (dynamic_cast<CLeagueNewsPopup*>(child.get()) && child->IsVisible())
            return child.get();
    return nullptr;
}

// Keeps no flag of its own: whether a popup is open is read from the pane tree on each call, so
// the answer stays right however the popup was closed.
class CLeagueNewsPopupHost : public INewsPopupHost {
public:
    bool IsNewsPopupOpen() override { return ShownNewsPopup() != nullptr; }
    void OpenNewsPopup(int kind) override { OpenLeagueNewsPopup(kind); }
};

} // namespace

std::u16string LeagueNewsPhotoPath(int photo)
{
    return ToU16String(ZXStringW::Formatted(photo < 10 ? u"career_lobby\\new\\photo\\0%d.tga" : u"career_lobby\\new\\photo\\%d.tga", photo));
}

std::u16string LeagueNewsBody(std::u16string const& text, std::u16string const& third)
{
    if (third.empty())
        return text;
    // The font tag ends before the line breaks, so the third text is outside the smaller size: "a"
    // and "b" give a tagged "a", three breaks and a plain "b".
    return u"<font height=14>" + text + u"</font>" + u"\n\n\n" + third;
}

// ------------------------------------------------------------ the row

CLeagueNewsListItem::CLeagueNewsListItem()
{
    RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {kThumb});
}

int CLeagueNewsListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A non-null id means the data is for a pane further down, not for this row.
    if (id)
        return TScrollPane<CInrCtrl>::OnChildItemData(id, param);
    auto* record = dynamic_cast<CNoticeIdx*>(reinterpret_cast<CTRLDATA*>(param));
    // The cast gives null for no data or for data of another type; -1 in either field marks an
    // empty record. The row is hidden in all these cases.
    if (!record || record->kind == -1 || record->index == -1) {
        Show(0, 1);
        return TScrollPane<CInrCtrl>::OnChildItemData(id, param);
    }
    // The same row pane serves page after page, so it has to be shown again after an empty record
    // hid it.
    Show(1, 1);
    SLeagueNewsBoard& board = *SLeagueNewsBoard::GetInstance();
    ZXStringW title, text, third;
    board.GetNewsTitle(record->index, title, kNewsHighlight);
    board.GetNewsText(record->index, text, kNewsHighlight);
    board.GetNewsThirdText(record->index, third, kNewsHighlight);
    if (auto* t = GetChild<CTxtCtrl>(kTitle))
        t->SetText(ToU16String(title), 1);
    if (auto* t = GetChild<CTxtCtrl>(kBody))
        t->SetText(LeagueNewsBody(ToU16String(text), ToU16String(third)), 1);
    // The news table's row at the same index gives the photo; without one
    // the layout's picture stays.
    const COBPermanentData* data = COBPermanentData::Published();
    if (const SLeagueNewsInfo* info = data ? data->FindLeagueNewsInfo(record->index) : nullptr)
        if (CPane* photo = GetChildByIndex(kPhoto))
            photo->SetBkImage(LeagueNewsPhotoPath(info->photo), 0, 0);
    if (ZRef<CLeagueNews> item = board.GetNews(record->index)) {
        // The label is written for 61 and 62 alone, while the button's visibility follows the
        // advice field of whatever item is shown. Hiding it explicitly matters because the row is
        // reused from page to page.
        if (record->index == 61 || record->index == 62)
            if (auto* b = GetChild<CBtnCtrl>(kShortcut))
                b->SetText(Localized(u"포메이션 변경 바로가기"), 0);
        ShowChild(this, kShortcut, item->advice != 0, 1);
    }
    return TScrollPane<CInrCtrl>::OnChildItemData(id, param);
}

void CLeagueNewsListItem::OnUpdate()
{
    CTxtCtrl* body = GetContent();
    // Nine lines give false and ten give true.
    const bool scrolls = body && static_cast<int>(body->Lines().size()) > kNewsBodyLines;
    for (int c : {kUp, kDown, kThumb})
        ShowChild(this, c, scrolls, 1);
    if (body)
        body->SetLineRange({0, 0});
    // Routed after the line range is set back to the start, so handlers find the body already
    // reset.
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    TScrollPane<CInrCtrl>::OnUpdate();
}

CLeagueNewsList::CLeagueNewsList() { RegisterChildCreator(&NewPane<CLeagueNewsListItem>, SStaticID {0}); }

// ------------------------------------------------------------ the popup

CLeagueNewsPopup::CLeagueNewsPopup(int start) : Base(kLeagueNewsPopupLayout, 2), m_start(start)
{
    RegisterChildCreator(&NewPane<CLeagueNewsList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNextDot>, SStaticID {kDots});
}

int CLeagueNewsPopup::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Without a league the name is emptied, so the layout's own text does not show.
    if (auto* name = GetChild<CTxtCtrl>(kTeamName))
        name->SetText(league ? ToU16String(GetTeamNameOrCustom(league->GetTeamId(), u"")) : std::u16string(), 1);
    SLeagueNewsBoard& board = *SLeagueNewsBoard::GetInstance();
    int startPage = 0;
    if (CLeagueNewsList* list = List()) {
        list->Items().RemoveAll();
        for (int i = 0; i < board.news.GetCount(); ++i) {
            ZRef<CLeagueNews> const& item = board.news[i];
            // A slot can be empty, and an item stays out of the list until it is published.
            if (!item || !item->published)
                continue;
            if (m_start == kMarkedLeagueNews && item->age != 1)
                continue;
            // With one item a page, the number of items added so far is the page of the next one.
            // Items 2, 5 and 9 with start 5: one item is in the list when i reaches 5, so the page
            // is 1. A start that is not listed leaves page 0.
            if (m_start != kMarkedLeagueNews && i == m_start)
                startPage = list->ItemCount();
            // The record carries the board index, not the text; the row looks the texts up when it
            // receives the record.
            list->Items().Add(ZRef<CNoticeIdx>(new CNoticeIdx(1, i)));
        }
        // The page is set before the refresh so that the row is filled from the start page.
        list->SetPage(startPage);
        list->RefreshItems(1);
        LogInfo("[CLeagueNewsPopup] %d news shown from page %d", list->ItemCount(), startPage);
    }
    // The base runs last and so finds the list filled and on its page.
    return Base::OnInitialUpdate();
}

int CLeagueNewsPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    CPane* list = GetChildByIndex(kList);
    CPane* row = list ? list->GetChildByIndex(0) : nullptr;
    // The shortcut sits two levels down, in the list's only row, so it is found by comparing panes
    // and not by a direct child index.
    if (source && row && source == row->GetChildByIndex(CLeagueNewsListItem::kShortcut)) {
        // Closing drops the root's hold on the popup: keep it until the
        // handler is done.
        ZRef<CLeagueNewsPopup> keep(this);
        Close();
        LogInfo("[CLeagueNewsPopup] formation shortcut");
        OpenTeamFormationScreen();
        return 1;
    }
    if (source && source == GetChildByIndex(kClose)) {
        Close();
        LogInfo("[CLeagueNewsPopup] closed");
        return 1;
    }
    if (source && dynamic_cast<CCloseBtn*>(source)) {
        ZRef<CLeagueNewsPopup> keep(this);
        const int r = Base::OnChildBtnClicked(id, param);
        LogInfo("[CLeagueNewsPopup] closed on the last page");
        return r;
    }
    const int r = Base::OnChildBtnClicked(id, param);
    // Logged after the base has handled the click, so the page is the new one; pages count from 0,
    // hence the + 1.
    if (CLeagueNewsList* l = List(); l && (dynamic_cast<CPrevBtn*>(source) || dynamic_cast<CNextBtn*>(source)))
        LogInfo("[CLeagueNewsPopup] page %d of %d", l->GetPage() + 1, l->GetPageCount());
    return r;
}

bool OpenLeagueNewsPopup(int start)
{
    // An open popup wins whatever its start value: the new request is dropped and the open one is
    // not moved to another page.
    if (ShownNewsPopup())
        return false;
    ZRef<CLeagueNewsPopup> popup = new CLeagueNewsPopup(start);
    if (!popup->Create()) {
        LogError("[CLeagueNewsPopup] layout missing; news %d not shown", start);
        return false;
    }
    return true;
}

void InstallLeagueNewsPopup()
{
    // Static because the address is handed over and must stay valid after this function returns.
    static CLeagueNewsPopupHost host;
    SetNewsPopupHost(&host);
}
