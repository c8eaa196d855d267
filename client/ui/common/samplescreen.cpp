// The sample screen: fills its list and sets its bar and stars once the
// layout is loaded; the scroll bar follows the list's page.
#include "client/ui/common/samplescreen.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/sbctrl.h"
#include "client/ui/controls/starctrl.h"
#include "platform/base/utf.h"

#include <string>

namespace {
CPane* MakePager()
{
    return new PPrevNext();
}

CPane* MakeSearchField()
{
    return new CEditCtrlAutoComplete();
}

CPane* MakeLinkText()
{
    return new TTxtElemContainer<CTxtCtrl>();
}

CSampleScreen::MenuOpener g_menuOpener = nullptr;
} // namespace

void CSampleScreen::SetMenuOpener(MenuOpener opener)
{
    g_menuOpener = opener;
}

CSampleScreen::CSampleScreen()
{
    m_path = kLayout;
    RegisterChildCreator(&MakePager, SStaticID {kPager});
    RegisterChildCreator(&MakeSearchField, SStaticID {kSearch});
    RegisterChildCreator(&MakeLinkText, SStaticID {kUserLink});
}

CTxtCtrl* CSampleScreen::UserLinkText()
{
    return GetChild<CTxtCtrl>(kUserLink);
}

CComboCtrl* CSampleScreen::Positions()
{
    return GetChild<CComboCtrl>(kPositions);
}

CEditCtrlAutoComplete* CSampleScreen::Search()
{
    return GetChild<CEditCtrlAutoComplete>(kSearch);
}

void CSampleScreen::OnLayoutLoaded()
{
    CSelCtrl* list = List();
    if (list) {
        for (int i = 1; i <= kItems; ++i) {
            ZRef<CTRLDATA> r = new CTRLDATA();
            std::string t = "Player " + std::to_string(i);
            r->text = std::u16string(t.begin(), t.end());
            list->Items().Add(r);
        }
        // The scroll bar stands right of the list, as tall as its rows.
        PANERECT lr = list->GetRect();
        std::string e = "<sb x=" + std::to_string(lr.right + 2) + " y=" + std::to_string(lr.top) +
                        " width=14 height=" + std::to_string(lr.bottom - lr.top) + " visible=1 vertical=1/>";
        CMarkup m(std::u16string(e.begin(), e.end()));
        ZRef<CSbCtrlImpl> sb = new CSbCtrlImpl();
        if (m.FindElem() && sb->LoadFromXml(m, this))
            m_scrollBar = sb;
        list->RefreshItems(1);
    }
    if (auto* bar = GetChild<CPrgCtrl>(kProgress))
        bar->SetPos(65, 0, 0);
    if (auto* stars = GetChild<CStarCtrl>(kStars))
        stars->SetStars(5, 1);
    if (auto* stars = GetChild<CStarCtrl>(kMiniStars))
        stars->SetStars(7, 0);
    if (CEditCtrl* amount = Field(kAmount))
        amount->SetNumberMode();
    if (CComboCtrl* positions = Positions()) {
        int n = 0;
        for (char16_t const* p : {u"All positions", u"Forwards", u"Midfielders", u"Defenders", u"Goalkeepers"})
            positions->AddItem(p, n++, 0, 0, {});
        n = 0;
        for (char16_t const* p : {u"Strikers", u"Wingers"})
            positions->AddChildItem(p, n++);
        positions->SetCurSel(0, 0);
    }
    UpdateAll();
    int buttons = CountDescendants<CBtnCtrl>(false);
    LogInfo("[CSampleScreen] %d buttons, a list of %d items on %d pages, progress %d of %d, %d half stars", buttons,
            list ? list->ItemCount() : 0, list ? list->GetPageCount() : 0,
            GetChild<CPrgCtrl>(kProgress) ? GetChild<CPrgCtrl>(kProgress)->GetPos() : 0,
            GetChild<CPrgCtrl>(kProgress) ? GetChild<CPrgCtrl>(kProgress)->GetMax() : 0,
            GetChild<CStarCtrl>(kStars) ? GetChild<CStarCtrl>(kStars)->HalfStars() : 0);
    CComboCtrl* positions = Positions();
    CEditCtrlAutoComplete* search = Search();
    std::u16string shown = positions ? positions->GetText() : std::u16string();
    LogInfo("[CSampleScreen] a combo of %d items showing \"%s\", a player search over %d names",
            positions ? static_cast<int>(positions->Items().size()) : 0, platform::Utf16ToUtf8(shown).c_str(),
            search && search->m_index ? static_cast<int>(search->m_index->NameCount()) : 0);
    CTxtCtrl* linkText = UserLinkText();
    if (linkText && !linkText->Links().empty())
        LogInfo("[CSampleScreen] a user link to \"%s\"",
                platform::Utf16ToUtf8(linkText->Links().front().name).c_str());
}

int CSampleScreen::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = reinterpret_cast<CTRLDATA*>(param);
    if (CPane* row = FindPaneByID(id); row && record)
        if (CRawBtnCtrl* b = FindFirstButton(row, false))
            b->SetText(record->text, 0);
    return 1;
}

int CSampleScreen::OnChildListUpdated(CPaneID* id, std::intptr_t param)
{
    if (CSelCtrl* list = List(); list && m_scrollBar)
        m_scrollBar->SetScrollInfo(list->ItemCount(), list->FirstShown(), list->Rows());
    return TAutoPrevNextCtrl<CSelCtrl, CPartedPane>::OnChildListUpdated(id, param);
}

int CSampleScreen::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // The scroll bar's moves turn the list to the page that holds the new
    // first row.
    CSelCtrl* list = List();
    if (m_scrollBar && list && list->Rows() > 0 && FindPaneByID(id) == m_scrollBar.get())
        list->SetPage(m_scrollBar->GetPosition() / list->Rows());
    return 0;
}

CEditCtrl* CSampleScreen::Field(int index)
{
    return GetChild<CEditCtrl>(index);
}

int CSampleScreen::OnRButtonDown(SInputEvent& e)
{
    // A press on the user link opened the user menu; this screen's menu
    // stays shut.
    if (CTxtCtrl* text = UserLinkText()) {
        PANERECT r = text->GetRect();
        if (LinkAt(text->Links(), e.x - r.left, e.y - r.top))
            return 1;
    }
    if (!g_menuOpener)
        return TAutoPrevNextCtrl<CSelCtrl, CPartedPane>::OnRButtonDown(e);
    int row = g_menuOpener(this, e.x, e.y, {u"Copy name", u"Paste name", u"Clear fields"});
    OnMenuChoice(row);
    return 1;
}

void CSampleScreen::OnMenuChoice(int row)
{
    CEditCtrl* name = Field(kName);
    switch (row) {
    case kMenuCopyName:
        if (name && !name->GetText().empty())
            CClientApp::CopyTextToClipboard(name->GetText());
        break;
    case kMenuPasteName:
        if (name)
            name->SetText(CClientApp::GetClipboardText(), 0);
        break;
    case kMenuClear:
        // Emptying would leave the password's characters in its buffer.
        for (int i : {kName, kPassword, kAmount})
            if (CEditCtrl* f = Field(i); f && i == kPassword)
                f->WipeText();
            else if (f)
                f->SetText(u"", 0);
        break;
    default: break;
    }
}
