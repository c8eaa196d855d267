// The club lobby, the all-club page with its list, rows and pending-request
// panel, and the management page's tabs.
#include "client/screens/club/clublobby.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/screens/club/clubpopups.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/clubmessages.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/club/clubgrade.h"
#include "client/screens/club/clubjoin.h"
#include "client/screens/club/clubmanagement.h"
#include "client/screens/club/lockerroom.h"
#include "client/screens/club/myclub.h"
#include "client/screens/club/clubvisit.h"
#include "client/screens/club/clubtour.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <string>

using namespace Club;
using namespace ClubRules;

namespace {

// These texts pass through Localized before they are shown, so what stands here is also the key a
// translation is found by. Changing one changes that key.
constexpr char16_t kAllSearchTooShort[] = u"검색어는 한글 2글자, 영문 3자 이상이어야 합니다.";
constexpr char16_t kJoinAsk[] = u"가입 신청을 하시겠습니까?";
constexpr char16_t kAllError[] = u"오류가 발생했습니다.";
constexpr char16_t kCancelAsk[] = u"%s 클럽 가입을 취소합니다.";
constexpr char16_t kJoinPending[] = u"클럽 가입 승인 요청중입니다.\n클럽 관리자가 요청을 승인하면 가입이 완료됩니다.";
constexpr char16_t kJoinCancelled[] = u"클럽 가입 신청이 취소되었습니다.";
constexpr char16_t kAppointed[] = u"클럽장에 임명 되었습니다.";
constexpr char16_t kCreated[] = u"클럽이 성공적으로 생성되었습니다.\n관리자 화면으로 이동합니다.";
// The index is the search kind sent with the request: 0 for both, 1 for the manager's name, 2 for
// the club's name. Each entry has room for five characters and the closing zero.
constexpr char16_t kAllSearchKindTexts[3][6] = {u"전체", u"감독 명", u"클럽 명"};
constexpr std::uint32_t kAllOwnColour = 0xFF4D7CCEu, kAllOtherColour = 0xFF666666u;
constexpr int kLobbyOpenFeature = 27;
// The wizard's result when it was carried through. With any other result CreateClub sends nothing.
constexpr int kCreateWizardDone = 11;

// A null pane and a pane that isn't a text control are both passed over, because the cast gives
// null for either.
void ClubRowColour(CPane* pane, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetFontColor(colour);
}

// Rows and panels find the lobby and the all-club page by a search from this root, not through
// their parents, so they hold no pointer that could outlive a page.
CPane* ClubRoot() { return CPaneMan::GetInstance()->GetRoot(); }

} // namespace

// Everything the club pages need from outside goes through this table, built on the first call and
// then shared. The functions are matched to the struct's fields by position, so a new one must
// stand at the same place in both. The reference can be written to, which is how a screen puts its
// own checks and dialogs in.
SClubLobbyServices& ClubLobbyServices()
{
    static SClubLobbyServices s {
        [](int f) { return CClubManager_Client::GetInstance()->Host().IsFeatureOn(f); },
        [](const std::u16string& t) { ShowMessageBox(t, 1); },
        [](const std::u16string& t) { return ShowMessageBox(t, 3); },
        [] {
            SYSTEMTIME t {};
            return GetServerTime(t);
        },
        [](std::int32_t id) { return CMyInfo::GetInstance()->FindFreeData(id); },
        [](const FreeData& d) { CMyInfo::GetInstance()->SetFreeData(d); },
        [] {
            // Without a socket the account number is 0.
            const CClientSocket* socket = CClientSocket::Peek();
            return socket ? socket->GetUserSerial() : 0u;
        },
        [] { return CClubManager_Client::GetInstance()->Host().OwnUserNumber(); },
        [] { return ToU16String(CMyInfo::GetInstance()->GetNickname()); },
        [](std::uint32_t id) { ShowClubVisitPopup(id); },
        [] { return RunClubOpenWizard(); },
        [] {
            CGameContext* gc = CGameContext::GetInstance();
            gc->roomFlagA = 0;
            gc->SetMatchSettings(0, 0, 0, 0, 0, 2);
            gc->BuildLocalUser(true, OwnLocalTeamData());
            LogInfo("[PClubLobby] game context reset for the club screen");
        },
        [] { CGameContext::GetInstance()->BuildLocalUser(true, OwnLocalTeamData()); },
        [](CPane* screen) { CChannelMigration::GetInstance()->SetReturnTarget(screen, -1, 0, 1, 0); },
        [] { return CGameContext::GetInstance()->clubLeagueReturn; },
        [] { return CGameContext::GetInstance()->gameType; },
        [](std::int32_t returnFlag, std::uint8_t gameType) {
            CGameContext::GetInstance()->clubLeagueReturn = returnFlag;
            CGameContext::GetInstance()->gameType = gameType;
        },
        [](std::int32_t league) {
            // Game data may not be published yet. The lookups in this table then give an empty
            // text, an empty list, null, -1 or 0 instead of reading through a null pointer, so
            // callers must expect those values.
            const COBPermanentData* data = COBPermanentData::Published();
            const OBLeague* found = data ? data->FindLeague(league) : nullptr;
            return found ? ToU16String(found->name) : std::u16string();
        },
        // The lobby puts its checks and its search dialog here.
        [](CPane*) {
            LogInfo("[PClubMyClubLeagueInfo] no match checks registered");
            return false;
        },
        [](CPane*) { LogInfo("[PClubMyClubLeagueInfo] no search dialog registered"); },
        [](std::int32_t league) -> const OBClubLeagueTour* {
            const COBPermanentData* data = COBPermanentData::Published();
            return data ? data->FindClubLeagueTour(league) : nullptr;
        },
        // The lobby puts its squad check here.
        [](CPane*) { return true; },
        [](CPane* anchor, const std::vector<std::u16string>& entries) {
            // The anchor's height is used as the vertical offset, so the menu opens right below
            // it. Without an anchor the offset is 0.
            const int below = anchor ? anchor->GetRect().bottom - anchor->GetRect().top : 0;
            return CPopupMenu::Popup(anchor, 0, below, 0, u"", entries, -1);
        },
        [](const std::u16string& prompt, std::u16string& typed) {
            // The text is emptied first, so the dialog never starts from what an earlier try left
            // there.
            typed.clear();
            // A secret: the field shows asterisks.
            return ShowEditDialog(prompt, typed, 0, kClubTourPasswordChars, 0xFF000000u, 1, true);
        },
        [](CPane*) { LogInfo("[PClubMyClubLeagueTourRoom] no make-room dialog registered"); },
        [] {
            std::vector<const OBClubLeagueTour*> stages;
            if (const COBPermanentData* data = COBPermanentData::Published())
                for (const OBClubLeagueTour& t : data->m_clubLeagueTours)
                    stages.push_back(&t);
            return stages;
        },
        [](std::int32_t country) {
            const COBPermanentData* data = COBPermanentData::Published();
            const OBCountry* found = data ? data->FindCountry(country) : nullptr;
            return found ? ToU16String(found->name) : std::u16string();
        },
        [] { return static_cast<int>(GetMyManagerLevel()); },
        [] {
            std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
            return league ? static_cast<std::int64_t>(league->m_teamBlock.lp) : std::int64_t {0};
        },
        // The game data holds no table of reserved club names.
        [](const std::u16string&) { return 0u; },
        [](std::uint32_t) { return std::u16string(); },
        [](std::int32_t league, int& moved) {
            // Set before the lookup, so the caller reads a defined number even when no data is
            // published.
            moved = 0;
            const COBPermanentData* data = COBPermanentData::Published();
            return data ? data->GetNextTourLeague(league, moved) : -1;
        },
        [](std::int32_t league) {
            const COBPermanentData* data = COBPermanentData::Published();
            const OBLeague* found = data ? data->FindLeague(league) : nullptr;
            return found ? found->valueD : 0;
        },
    };
    return s;
}

// ---------------------------------------------------------------- shared by the club pages

CClubManager_Client& ClubModel() { return *CClubManager_Client::GetInstance(); }

// Two conditions must hold: the feature is switched on, and the club model reports its chat as on.
// Without both, the lobby and the all-club page do no more than the base class's first update.
bool ClubServiceOn() { return ClubLobbyServices().feature(kClubServiceFeature) && ClubModel().IsChatOn(); }

// Serves text controls and buttons alike and ignores anything else, null included. Callers escape
// names and introductions first, because such text could otherwise be read as markup.
void ClubSetText(CPane* pane, const std::u16string& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CBtnCtrl*>(pane))
        b->SetText(text, 0);
}

// A missing parent or child is ignored, so callers need not know whether a layout has the pane.
// The enabling function below keeps the same rule.
void ClubShowChild(CPane* parent, int child, bool show)
{
    if (CPane* c = parent ? parent->GetChildByIndex(child) : nullptr)
        c->Show(show ? 1 : 0, 1);
}

void ClubEnableChild(CPane* parent, int child, bool on)
{
    if (CPane* c = parent ? parent->GetChildByIndex(child) : nullptr)
        c->Enable(on ? 1 : 0);
}

void ClubSetImageState(CPane* pane, int state)
{
    // Naming the base class calls exactly that SetState and skips any override further down.
    if (auto* image = dynamic_cast<CImgCtrl*>(pane))
        image->TStateTrigger<int>::SetState(state);
}

std::u16string ClubNumberText(std::int64_t n)
{
    // The digits and the minus sign are ASCII, so each char can be widened as it is. No commas are
    // put in: 1234567 stays "1234567".
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The format is localized first and filled afterwards. A translation must therefore keep the same
// placeholders in the same order, as the arguments are not checked against it.
std::u16string ClubFormat(const char16_t* format, const std::u16string& s)
{
    return ToU16String(ZXStringW::Formatted(Localized(format).c_str(), s.c_str()));
}

std::u16string ClubFormat(const char16_t* format, int n)
{
    return ToU16String(ZXStringW::Formatted(Localized(format).c_str(), n));
}

std::u16string ClubFormat(const char16_t* format, int a, int b)
{
    return ToU16String(ZXStringW::Formatted(Localized(format).c_str(), a, b));
}

// The value is stored on this side before it goes to the server, so code that reads it next
// already finds the new one. With a null pane it is stored but not sent.
void ClubStoreAndSendFreeData(CPane* via, const FreeData& d)
{
    ClubLobbyServices().storeFreeData(d);
    CSendPacket out(kFreeDataRequest);
    d.Write(out);
    if (via)
        via->SendPacket(out, 0, 0);
}

// The refresh travels as a menu command with a null id. That null is how the OnChildMenuCommand
// handlers below tell it from a command of one of their own children. The values used here are 100
// and 101.
void DeliverClubRefresh(CPane* page, int value)
{
    if (page)
        page->Notify(NK_MENU_COMMAND, nullptr, value);
}

// ---------------------------------------------------------------- rows

PClubAllClubListItem::PClubAllClubListItem() { RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kAllRowMark}); }

// With a null id, param is a pointer to the record this row has to show; with an id, the call
// concerns a child and goes to the base class. A null record or one without a row number returns 1
// and leaves the texts as they are.
int PClubAllClubListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* record = reinterpret_cast<SClubInfo*>(param);
    if (!record)
        return 1;
    // The row keeps its own copy, so it doesn't depend on the list's item, which SetRecords may
    // replace at any time. The copy is made before the row check, so a record with a negative row
    // also stops OnUpdate from touching the buttons.
    CopyClubInfo(*record, m_club);
    if (m_club.row < 0)
        return 1;
    // The position is taken once, from the first record shown, and then stays with this row pane.
    // The number drawn is the page times the rows per page plus the position, so the first row of
    // the third page shows 2 * kAllClubRows + 1.
    if (m_position == -1)
        m_position = m_club.row + 1;
    ClubSetText(GetChildByIndex(kAllRowNumber), ClubNumberText(PClubAllClub::CurrentPage * kAllClubRows + m_position));
    if (CPane* mark = GetChildByIndex(kAllRowMark)) {
        // The small pictures are numbered from the record as it stands; a
        // number without a picture draws nothing.
        mark->SetBkImage(ToU16String(ZXStringW::Formatted(u"club\\new\\mark\\club_mark_bg%d_s.tga",
                                                          static_cast<int>(m_club.mark[1]) + 1)),
                         0, 0);
        // One pane draws both pictures, the background as its own image and the mark laid over it.
        // Both numbers count from 0 in the record and from 1 in the file names.
        if (auto* duo = dynamic_cast<CImgDuoLayer*>(mark))
            duo->SetOverlayImage(ToU16String(ZXStringW::Formatted(u"club\\new\\mark\\club_mark%d_s.tga",
                                                                static_cast<int>(m_club.mark[0]) + 1)));
    }
    ClubSetText(GetChildByIndex(kAllRowName), EscapeMarkupText(ToU16String(m_club.name)));
    ClubSetText(GetChildByIndex(kAllRowMaster), EscapeMarkupText(ToU16String(m_club.leaderName)));
    ClubSetText(GetChildByIndex(kAllRowCount), ClubNumberText(m_club.memberCount));
    if (CPane* intro = GetChildByIndex(kAllRowIntro)) {
        ClubSetText(intro, EscapeMarkupText(ToU16String(m_club.introduction)));
        // The row may be too narrow for the introduction, so the tooltip carries it in full under
        // the club's name.
        intro->SetTooltipText(EscapeMarkupText(ToU16String(m_club.name)));
        intro->SetTooltipDesc(EscapeMarkupText(ToU16String(m_club.introduction)));
    }
    ApplyButtons();
    return CInrCtrl::OnChildItemData(id, param);
}

// Decides by the user's grade: -1 has no club and sees the join button on each row, 0 has a
// request pending and sees cancel on that club's row, 1 to 4 are members and see leave on their
// own. Membership alone isn't enough for the last two; the row's club must be the user's.
void PClubAllClubListItem::ApplyButtons()
{
    const CClubManager_Client& m = ClubModel();
    const std::int32_t g = m.MyGrade();
    const bool mine = m.MyClubId() == m_club.clubId;
    ClubShowChild(this, kAllRowJoin, g == -1);
    ClubShowChild(this, kAllRowCancel, g == 0 && mine);
    ClubShowChild(this, kAllRowLeave, g >= 1 && g <= 4 && mine);
    for (int c : {kAllRowNumber, kAllRowName, kAllRowMaster, kAllRowCount, kAllRowIntro})
        ClubRowColour(GetChildByIndex(c), mine ? kAllOwnColour : kAllOtherColour);
}

void PClubAllClubListItem::OnUpdate()
{
    // A row that holds no numbered record has no club to compare with, so its buttons are left
    // alone.
    if (m_club.row >= 0)
        ApplyButtons();
}

// The row sends no packets itself. Joining and cancelling go to the all-club page, visiting goes
// to the lobby, and leaving goes to the club model. If the page or lobby isn't open, the press is
// consumed without effect.
int PClubAllClubListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kAllRowJoin)) {
        if (PClubAllClub* page = FindPane<PClubAllClub>(ClubRoot(), true))
            page->RequestJoin(m_club.clubId);
    } else if (CPaneID::IsDirect(id, kAllRowVisit)) {
        if (PClubLobby* lobby = FindPane<PClubLobby>(ClubRoot(), true))
            lobby->ShowClub(m_club.clubId);
    } else if (CPaneID::IsDirect(id, kAllRowCancel)) {
        if (PClubAllClub* page = FindPane<PClubAllClub>(ClubRoot(), true))
            page->CancelJoin(m_club.clubId);
    } else if (CPaneID::IsDirect(id, kAllRowLeave)) {
        ClubModel().LeaveClub();
    } else {
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
    return 0;
}

int PClubAllClubListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // A double click on the row's background does the same as its visit button, but not on a row
    // without a numbered record.
    if (CPaneID::IsDirect(id, kAllRowBack) && m_club.row >= 0) {
        if (PClubLobby* lobby = FindPane<PClubLobby>(ClubRoot(), true))
            lobby->ShowClub(m_club.clubId);
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

// Each row pane gets a static id from 0 to kAllClubRows - 1. Rows beyond these would need both a
// larger constant and matching children in the layout.
PClubAllClubList::PClubAllClubList()
{
    for (int i = 0; i < kAllClubRows; ++i)
        RegisterChildCreator(&NewPane<PClubAllClubListItem>, SStaticID {i});
}

// Replaces all records but stays on the current page, so a refresh from the server does not throw
// the user back to the start. The page is read before the items are removed and set again once the
// new ones are in.
void PClubAllClubList::SetRecords(const std::vector<SClubInfo>& rows)
{
    const int page = GetPage();
    m_items.RemoveAll();
    for (const SClubInfo& r : rows) {
        // Each item is a copy owned by the list, so the caller's vector may go out of scope right
        // after the call.
        ZRef<SClubInfo> copy = new SClubInfo();
        CopyClubInfo(r, *copy);
        m_items.Add(copy);
    }
    SetPage(page);
    RefreshItems(1);
}

// All records are copied out, sorted, and copied back into the same item objects. Sorting on
// copies is needed because writing straight into the items would overwrite records not yet moved.
// The number of items and the page do not change.
void PClubAllClubList::SortByMemberCount()
{
    std::vector<SClubInfo> rows;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        rows.emplace_back();
        CopyClubInfo(*m_items[i], rows.back());
    }
    ClubRules::SortByMemberCount(rows);
    for (int i = 0; i < m_items.GetCount(); ++i)
        CopyClubInfo(rows[static_cast<std::size_t>(i)], *m_items[i]);
    RefreshItems(1);
}

// ---------------------------------------------------------------- pending request

void PClubAllClubJoin::Fill()
{
    const CClubManager_Client& m = ClubModel();
    // Grade 0 means a request is pending, the one case this panel is for. For any other grade the
    // old contents stay, as the page hides the panel then.
    if (m.MyGrade() != 0)
        return;
    const SClubInfo* club = m.GetMyClub();
    // The model may not hold the club's record yet. The name is emptied so that no earlier club's
    // name is shown, and a later update fills it.
    if (!club) {
        ClubSetText(GetChildByIndex(kJoinName), u"");
        return;
    }
    ClubSetText(GetChildByIndex(kJoinName), EscapeMarkupText(ToU16String(club->name)));
    if (CPane* bg = GetChildByIndex(kJoinMarkBg))
        bg->SetBkImage(ToU16String(GetClubMarkBgPath(static_cast<int>(club->mark[1]), 1)), 0, 0);
    if (CPane* mark = GetChildByIndex(kJoinMark))
        mark->SetBkImage(ToU16String(GetClubMarkPath(static_cast<int>(club->mark[0]), 1)), 0, 0);
}

int PClubAllClubJoin::OnInitialUpdate()
{
    Fill();
    return CInrCtrl::OnInitialUpdate();
}

void PClubAllClubJoin::OnUpdate() { Fill(); }

int PClubAllClubJoin::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Both buttons work on MyClubId, which holds the club applied to while the request is pending.
    if (CPaneID::IsDirect(id, kJoinVisit)) {
        if (PClubLobby* lobby = FindPane<PClubLobby>(ClubRoot(), true))
            lobby->ShowClub(ClubModel().MyClubId());
        return 0;
    }
    if (CPaneID::IsDirect(id, kJoinCancel)) {
        if (PClubAllClub* page = FindPane<PClubAllClub>(ClubRoot(), true))
            page->CancelJoin(ClubModel().MyClubId());
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- the all-club page

std::int32_t PClubAllClub::CurrentPage = 0;

PClubAllClub::PClubAllClub()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kAllTabs});
    RegisterChildCreator(&NewPane<PClubAllClubJoin>, SStaticID {kAllJoin});
    RegisterChildCreator(&NewPane<PClubAllClubList>, SStaticID {kAllList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kAllPager});
}

int PClubAllClub::Tab()
{
    auto* tabs = GetChild<CSelCtrl>(kAllTabs);
    // A layout without tabs counts as the first tab.
    return tabs ? tabs->GetCurSel() : 0;
}

// Besides leaving the mode, this forgets the last text. Search ignores a repeat of the same text
// and kind, so without this the user could not run the same search again after a reset.
void PClubAllClub::LeaveSearch()
{
    m_searchMode = false;
    m_searchText.clear();
    m_searchIds.clear();
}

int PClubAllClub::OnInitialUpdate()
{
    if (ClubServiceOn()) {
        CClubManager_Client& m = ClubModel();
        // The tab is selected before anything is listed, because RefreshList asks Tab() which
        // clubs to show.
        if (auto* tabs = GetChild<CSelCtrl>(kAllTabs))
            tabs->SelectItem(0, 1, 1);
        if (auto* kinds = GetChild<CComboCtrl>(kAllSearchKind)) {
            kinds->ResetContent();
            for (int i = 0; i < 3; ++i)
                kinds->AddItem(Localized(kAllSearchKindTexts[i]), i, 0, 0, u"");
            kinds->SetCurSel(0, 0);
        }
        ClubShowChild(this, kAllJoin, m.MyGrade() == 0);
        // Both kinds are asked for at once, so that the second tab can already have clubs when the
        // user turns to it.
        m.RequestClubList(1, this, true);
        m.RequestClubList(2, this, true);
        // CurrentPage is static and outlives the page object. Unless it is reset, a newly opened
        // page would number its rows from wherever the last one was left.
        CurrentPage = 0;
        if (PClubAllClubList* list = List())
            list->SetPage(0);
        LeaveSearch();
        m_searchKind = 0;
        m_paging = {};
        RefreshList();
        // The three header buttons are switched off, so the columns cannot be clicked.
        for (int c = kAllHeader1; c < kAllHeader1 + 3; ++c)
            if (CPane* b = GetChildByIndex(c))
                b->Enable(0);
    }
    return CInrCtrl::OnInitialUpdate();
}

// Follows the user's grade on each update: the pending panel shows for grade 0 and the create
// button for -1. A member, grade 1 to 4, sees neither.
void PClubAllClub::OnUpdate()
{
    const std::int32_t g = ClubModel().MyGrade();
    ClubShowChild(this, kAllJoin, g == 0);
    ClubShowChild(this, kAllCreate, g == -1);
}

void PClubAllClub::RefreshList()
{
    PClubAllClubList* list = List();
    if (!list)
        return;
    // The model numbers its kinds from 1, but ClubIds takes an index from 0. The first tab is
    // therefore kind 1 and index 0, the second kind 2 and index 1.
    const int kind = Tab() == 1 ? 2 : 1;
    const CClubManager_Client& m = ClubModel();
    // While a search is on, the ids come from the search replies instead of the model's list.
    // Either way the rows are built from the records in the model, so an id is of use once its
    // club is stored there.
    const std::vector<std::uint32_t> ids = m_searchMode ? m_searchIds : m.ClubIds(kind - 1);
    list->SetRecords(AllClubRows(m, ids, kind, ClubLobbyServices().serverTime()));
    UpdatePaging();
    // The first tab is ordered by member count. The second tab and search results keep the order
    // AllClubRows gave them.
    if (!m_searchMode && Tab() == 0)
        list->SortByMemberCount();
}

// Keeps the shared page number and the two pager buttons in step with the list, and asks the
// server for more clubs when needed. A reply comes back through OnPacket and RefreshList to this
// method, which may ask again. The chain ends once NextChunk returns 0.
void PClubAllClub::UpdatePaging()
{
    PClubAllClubList* list = List();
    if (!list)
        return;
    CurrentPage = list->GetPage();
    const bool next = ClubRules::HasNextPage(list->ItemCount(), list->GetPage());
    if (CPane* pager = GetChildByIndex(kAllPager)) {
        if (CPane* p = pager->GetChildByIndex(0))
            p->Enable(list->GetPage() > 0 ? 1 : 0);
        if (CPane* n = pager->GetChildByIndex(1))
            n->Enable(next ? 1 : 0);
    }
    // A hidden page still sets its buttons but sends no requests, so the chain above pauses until
    // the page is seen.
    if (!IsVisible())
        return;
    if (const int kind = NextChunk(ClubModel(), Tab(), next, m_paging)) {
        LogInfo("[PClubAllClub] more clubs asked (237 kind %d, cursor %u)", kind, ClubModel().GetListCursor(kind));
        ClubModel().RequestClubList(kind, this, false);
    }
}

void PClubAllClub::Search()
{
    auto* edit = GetChild<CEditCtrl>(kAllSearchText);
    if (!edit)
        return;
    const std::u16string text = TrimBlanks(edit->GetText());
    LogInfo("[PClubAllClub] search of %d characters", static_cast<int>(text.size()));
    if (text.empty())
        return;
    // A missing combo box or a selection outside its items falls back to kind 0, which searches
    // both names.
    int kind = 0;
    if (auto* kinds = GetChild<CComboCtrl>(kAllSearchKind)) {
        const int sel = kinds->GetCurSel();
        if (sel >= 0 && sel < static_cast<int>(kinds->Items().size()))
            kind = sel;
    }
    // Just A to Z are lowered, and Hangul passes unchanged. The lowered text is both what is sent
    // and what the next search is compared with, so "ABC" after "abc" counts as the same search.
    std::u16string lower = text;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    // A repeat of the running search is dropped without a message. A text refused below for its
    // length is not stored, so trying it again shows the message again.
    if (lower == m_searchText && kind == m_searchKind)
        return;
    if (!SearchLongEnough(text)) {
        ClubLobbyServices().tell(Localized(kAllSearchTooShort));
        return;
    }
    // The mode and the empty id list must be in place before the request goes out: each reply adds
    // to the ids, and RefreshList shows them just in search mode.
    m_searchMode = true;
    m_searchText = lower;
    m_searchIds.clear();
    m_searchKind = kind;
    // The old rows go at once, so they can't be taken for results while the reply is on its way.
    if (PClubAllClubList* list = List()) {
        list->SetRecords({});
        list->SetPage(0);
    }
    LogInfo("[PClubAllClub] search sent (238, kind %d)", kind);
    ClubModel().RequestClubSearch(this, lower, static_cast<std::uint32_t>(kind));
}

void PClubAllClub::RequestJoin(std::uint32_t clubId)
{
    const CClubManager_Client& m = ClubModel();
    // Joining needs both no grade and no club. The id is compared as signed, so 0 and ids with the
    // top bit set, such as 0xFFFFFFFF, count as none. Anyone else gets the general error text.
    if (m.MyGrade() == -1 && static_cast<std::int32_t>(m.MyClubId()) <= 0) {
        if (ClubLobbyServices().ask(Localized(kJoinAsk))) {
            CSendPacket out(kClubJoinRequest);
            out.WriteU32(clubId);
            // The send names the message it waits for and a time limit. That message arrives in
            // OnPacket below, which tells the user that the request is pending or why it failed.
            SendPacket(out, kMyClubInfoMessage, CClubManager_Client::kReplyTimeoutMs);
            LogInfo("[PClubAllClub] join asked (241, club %u)", clubId);
        }
        return;
    }
    ClubLobbyServices().tell(Localized(kAllError));
}

void PClubAllClub::CancelJoin(std::uint32_t clubId)
{
    const CClubManager_Client& m = ClubModel();
    // A request can be cancelled just for the club it was made to and just while it is pending.
    // After approval the grade is above 0, and leaving is the way out.
    if (clubId == m.MyClubId() && m.MyGrade() == 0) {
        const SClubInfo* club = m.GetMyClub();
        // The question names the club, so without its record nothing is asked and nothing is sent.
        if (!club)
            return;
        if (ClubLobbyServices().ask(ClubFormat(kCancelAsk, ToU16String(club->name)))) {
            CSendPacket out(kClubCancelJoinRequest);
            out.WriteU32(clubId);
            // No reply is awaited: the cancel result comes as 294.
            SendPacket(out, 0, 0);
            LogInfo("[PClubAllClub] join cancelled (242, club %u)", clubId);
        }
        return;
    }
    ClubLobbyServices().tell(Localized(kAllError));
}

// The wizard and this method share the model's draft. It is emptied first, so nothing from an
// abandoned attempt appears, then the wizard fills it, and the reference d reads the choices
// afterwards.
void PClubAllClub::CreateClub()
{
    SClubDraft& d = ClubModel().Draft();
    d = SClubDraft();
    LogInfo("[PClubAllClub] create wizard opened (PClubOpenInfoPopup)");
    if (ClubLobbyServices().runCreateWizard() != kCreateWizardDone)
        return;
    CSendPacket out(kClubCreateRequest);
    // The order of the writes is the layout of the message: name, mark, background, insignia,
    // skin, introduction. Name and introduction lose their outer blanks here, whatever the wizard
    // left in.
    out.WriteString(ZXStringW(TrimBlanks(ToU16String(d.name)).c_str()));
    out.WriteU32(static_cast<std::uint32_t>(d.mark));
    out.WriteU32(static_cast<std::uint32_t>(d.markBg));
    out.WriteU32(static_cast<std::uint32_t>(d.insignia));
    out.WriteU32(static_cast<std::uint32_t>(d.skin));
    out.WriteString(ZXStringW(TrimBlanks(ToU16String(d.introduction)).c_str()));
    // The reply is awaited for up to 600000 ms, ten minutes. PClubLobby handles it in
    // OnClubCreated; OnPacket of this page has no case for it.
    SendPacket(out, kClubCreateReply, 600000);
    LogInfo("[PClubAllClub] club creation sent (235)");
}

int PClubAllClub::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PClubAllClubList* list = List();
    if (CPaneID::IsDirect(id, kAllSearch)) {
        Search();
    } else if (CPaneID::IsDirect(id, kAllReset)) {
        if (auto* edit = GetChild<CEditCtrl>(kAllSearchText))
            edit->SetText(u"", 0);
        if (auto* kinds = GetChild<CComboCtrl>(kAllSearchKind))
            kinds->SetCurSel(0, 1);
        // The search has to be left before RefreshList, which would otherwise list the search's
        // ids again.
        LeaveSearch();
        if (list)
            list->SetPage(0);
        RefreshList();
    } else if (CPaneID::IsDirect(id, kAllCreate)) {
        // A press in the pager arrives with a path of two indexes, the pager's and its child's:
        // child 0 goes back and child 1 goes on.
        CreateClub();
    } else if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kAllPager && list) {
        if (CPaneID::GetIndex(id, 1) == 0) {
            // CurrentPage is set before the list turns, because rows redrawn during the turn
            // compute their numbers from it. UpdatePaging then takes over the page the list really
            // reached.
            CurrentPage = std::max(0, list->GetPage() - 1);
            list->PrevPage();
        } else if (CPaneID::GetIndex(id, 1) == 1) {
            CurrentPage = list->GetPage() + 1;
            list->NextPage();
        }
        UpdatePaging();
    }
    return 0;
}

int PClubAllClub::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kAllTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    auto* edit = GetChild<CEditCtrl>(kAllSearchText);
    auto* kinds = GetChild<CComboCtrl>(kAllSearchKind);
    if (edit && kinds) {
        edit->SetText(u"", 0);
        kinds->SetCurSel(0, 1);
    }
    // The list's page and the shared page number go back to the start together, before the rows of
    // the new tab are drawn and numbered.
    if (PClubAllClubList* list = List())
        list->SetPage(0);
    CurrentPage = 0;
    LogInfo("[PClubAllClub] tab %d shown", Tab());
    RefreshList();
    return 0;
}

int PClubAllClub::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    // Enter starts a search if the field really has the focus. While the page is visible, the key
    // is consumed either way and doesn't reach the base class.
    if (CPaneID::IsDirect(id, kAllSearchText) && IsVisible()) {
        CPane* edit = GetChildByIndex(kAllSearchText);
        if (edit && edit->HasFocus())
            Search();
        return 0;
    }
    return CInrCtrl::OnChildEditEnter(id, param);
}

int PClubAllClub::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    // The list gets every value, but the rows are rebuilt from the model just for 100 and 101.
    // Search results stay as they are, because they don't come from the model's lists.
    DeliverClubRefresh(List(), static_cast<int>(param));
    if ((param == 100 || param == 101) && !m_searchMode)
        RefreshList();
    return 0;
}

int PClubAllClub::OnMouseWheel(SInputEvent& e)
{
    // The row numbers depend on CurrentPage, so it is taken from the list before the rows are
    // redrawn.
    if (PClubAllClubList* list = List()) {
        CurrentPage = list->GetPage();
        list->RefreshItems(1);
    }
    UpdatePaging();
    return CInrCtrl::OnMouseWheel(e);
}

int PClubAllClub::OnPacket(int type, CInPacket& packet)
{
    // The base class reads from the same packet. The position is put back after it so this method
    // starts at the same point, and again at the end for whoever reads next.
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    switch (type) {
    case CClubManager_Client::kClubListReply: {
        // The reply is awaited: input waits until it is in, so a walk that
        // clicks on follows this line, not the request's.
        const std::uint32_t kind = packet.ReadU32();
        if (kind == 1 || kind == 2) {
            const CClubManager_Client& m = ClubModel();
            LogInfo("[PClubAllClub] clubs of kind %u listed: %d held, %s", kind,
                    static_cast<int>(m.ClubIds(static_cast<int>(kind) - 1).size()),
                    m.ListValue(static_cast<int>(kind) - 1) != 0 ? "the end" : "more to come");
        }
        // During a search the new clubs stay in the model unseen. They appear when the search is
        // left, as RefreshList then reads the model's ids again.
        if (!m_searchMode)
            RefreshList();
        break;
    }
    case kClubSearchReply: {
        // The reply opens with an error text. When it isn't empty it is shown, and the rest of the
        // packet is not read.
        const std::u16string error = ToU16String(packet.ReadString());
        if (!error.empty()) {
            ClubLobbyServices().tell(error);
            break;
        }
        const std::uint32_t n = packet.ReadBoundedCount(4, 4 * 9 + 2 * 4 + 16);
        for (std::uint32_t i = 0; i < n; ++i) {
            SClubInfo c;
            // The whole record is read before it is judged. Skipping an absent club earlier would
            // leave the reader in the middle of it and garble all that follow.
            ReadClubInfo(packet, c);
            if (!c.Exists())
                continue;
            // Results add up over several replies of one search, and a club already listed isn't
            // added twice. Its record is stored again in any case, so the newest one wins.
            if (std::find(m_searchIds.begin(), m_searchIds.end(), c.clubId) == m_searchIds.end())
                m_searchIds.push_back(c.clubId);
            // RefreshList builds its rows from the model, so a club found by the search must be
            // stored there first.
            ClubModel().StoreClub(c);
        }
        LogInfo("[PClubAllClub] search results: %d clubs", static_cast<int>(m_searchIds.size()));
        RefreshList();
        break;
    }
    // The two messages share one form, an error text that is empty on success. They differ in the
    // notice shown: the first confirms a pending request, the second its cancellation.
    case kMyClubInfoMessage:
    case kClubLeaveResultMessage: {
        const std::u16string error = ToU16String(packet.ReadString());
        if (!error.empty()) {
            ClubLobbyServices().tell(error);
            break;
        }
        LogInfo("[PClubAllClub] %s", type == kMyClubInfoMessage ? "join request pending" : "join request cancelled");
        ClubLobbyServices().tell(Localized(type == kMyClubInfoMessage ? kJoinPending : kJoinCancelled));
        UpdateAll();
        break;
    }
    default: break;
    }
    packet.SetReadPos(start);
    return 0;
}

// ---------------------------------------------------------------- management

PClubManagement::PClubManagement()
{
    // Children 0 to 2 are the pages and child 3 is the tab control. OnChildSelChanged relies on a
    // page and its tab having the same index.
    RegisterChildCreator(&NewPane<PClubManagementBasic>, SStaticID {0});
    RegisterChildCreator(&NewPane<PClubManagementJoin>, SStaticID {1});
    RegisterChildCreator(&NewPane<PClubManagementGrade>, SStaticID {2});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {3});
}

void PClubManagement::OnUpdate()
{
    auto* tabs = GetChild<CSelCtrl>(3);
    if (!tabs)
        return;
    // The rule takes the grade and the current tab and returns the tabs to show and, if the
    // current one can't stay, the one to move to. A negative select keeps the user's tab.
    const STabRule r = ManagementTabs(ClubModel().MyGrade(), tabs->GetCurSel());
    if (r.select >= 0)
        tabs->SelectItem(r.select, 1, 1);
    // This shows or hides the tab buttons inside the control. The pages themselves are switched in
    // OnChildSelChanged.
    for (int i = 0; i < 3; ++i)
        ClubShowChild(tabs, i, r.shown[i]);
}

int PClubManagement::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, 3))
        return CInrCtrl::OnChildSelChanged(id, param);
    // The low byte of param is the chosen index, so 0x0102 would mean tab 2.
    const int index = static_cast<int>(param & 0xFF);
    for (int i = 0; i < 3; ++i)
        ClubShowChild(this, i, i == index);
    LogInfo("[PClubManagement] page %d shown", index);
    return 0;
}

int PClubManagement::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    // Hidden pages get the refresh as well, so a page is up to date when its tab is opened.
    for (int i = 0; i < 3; ++i)
        DeliverClubRefresh(GetChildByIndex(i), static_cast<int>(param));
    return 0;
}

// ---------------------------------------------------------------- the lobby

PClubLobby::PClubLobby()
{
    RegisterChildCreator(&NewPane<PClubAllClub>, SStaticID {kLobbyAllClub});
    RegisterChildCreator(&NewPane<PClubMyClub>, SStaticID {kLobbyMyClub});
    RegisterChildCreator(&NewPane<PClubLockerRoom>, SStaticID {kLobbyLockerRoom});
    RegisterChildCreator(&NewPane<PClubManagement>, SStaticID {kLobbyManagement});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kLobbyTabs});
}

// Tab 0, the list of all clubs, is never hidden, so the rule is applied to tabs 1 to 3.
void PClubLobby::ApplyTabs(const STabRule& rule)
{
    CSelCtrl* tabs = Tabs();
    if (!tabs)
        return;
    int mask = 0;
    for (int i = 1; i < 4; ++i) {
        ClubShowChild(tabs, i, rule.shown[i]);
        // One bit for each visible tab: with tabs 1 and 3 shown the mask is 2 + 8 = 10. It serves
        // to write the log line just when the set changes, as this runs on every update.
        mask |= rule.shown[i] ? 1 << i : 0;
    }
    if (mask != m_tabMask) {
        m_tabMask = mask;
        LogInfo("[PClubLobby] tabs shown:%s%s%s%s", " 0", mask & 2 ? " 1" : "", mask & 4 ? " 2" : "", mask & 8 ? " 3" : "");
    }
    if (rule.select >= 0)
        tabs->SelectItem(rule.select, 1, 1);
}

void PClubLobby::OnUpdate()
{
    if (!ClubServiceOn())
        return;
    const CClubManager_Client& m = ClubModel();
    CSelCtrl* tabs = Tabs();
    ApplyTabs(LobbyTabs(m.MyGrade(), m.MyState(), tabs ? tabs->GetCurSel() : 0));
}

int PClubLobby::OnInitialUpdate()
{
    SClubLobbyServices& s = ClubLobbyServices();
    if (!ClubServiceOn())
        return CInrCtrl::OnInitialUpdate();
    CClubManager_Client& m = ClubModel();
    if (s.feature(kLobbyOpenFeature)) {
        SendPacket(CSendPacket(kClubLobbyOpenRequest), 0, 0);
        // The server reads these fields by order and width: 32, 16, 8, 32 and 8 bits. Changing a
        // write call's type shifts everything after it.
        CSendPacket info(49);
        info.WriteU32(s.ownAccount());
        info.WriteU16(11);
        info.WriteU8(0);
        info.WriteU32(s.ownUser());
        info.WriteU8(1);
        SendPacket(info, 0, 0);
    }
    // The visible tabs are settled first, and then the opening tab is chosen from club, grade and
    // state.
    OnUpdate();
    const std::int32_t club = static_cast<std::int32_t>(m.MyClubId());
    const std::int32_t grade = m.MyGrade(), state = m.MyState();
    if (CSelCtrl* tabs = Tabs())
        tabs->SelectItem(LobbyFirstTab(club, grade, state), 1, 1);
    // Each state of the membership has its own request on opening. The two for states 1 or 3 and
    // for 4 need a club id, while the one for state 5 is sent without that check.
    if (club > 0 && (state == 1 || state == 3))
        SendPacket(CSendPacket(kClubGradeRequest), 0, 0);
    if (club > 0 && state == 4)
        SendPacket(CSendPacket(kClubLeftInMatchRequest), 0, 0);
    if (state == 5)
        SendPacket(CSendPacket(kClubDissolvedRequest), 0, 0);
    // The appointment notice once per club: FreeData 10014 holds the club
    // the user was told about.
    const FreeData* marker = s.findFreeData(kLeaderNoticeFreeData);
    // The notice is due when the user has grade 1 in state 1 or 2 and the stored club differs.
    // With 12 stored and club 15 now, it is told once and 15 is stored, so the next opening stays
    // silent.
    if (club > 0 && (state == 1 || state == 2) && grade == 1) {
        if (!marker || marker->m_nArg1 != club) {
            FreeData d;
            d.id = kLeaderNoticeFreeData;
            d.m_nArg1 = club;
            // The marker is stored before the message box opens, so closing the game at the box
            // does not bring the notice back.
            ClubStoreAndSendFreeData(this, d);
            s.tell(Localized(kAppointed));
        }
    } else if (marker && marker->m_nArg1 != 0) {
        // A user who no longer meets the condition has the marker set to 0, so a later
        // appointment, even in the same club, is told again. A marker already at 0 isn't sent a
        // second time.
        FreeData d = *marker;
        d.m_nArg1 = 0;
        ClubStoreAndSendFreeData(this, d);
    }
    s.resetGameContext();
    UpdateAll();
    if (club > 0 && grade >= 1 && grade <= 4)
        m.RequestClubInfo(m.MyClubId());
    // This range includes grade 0, unlike the request above it, because a pending applicant's
    // panel needs the club's record as well. It is asked for when the record is missing, belongs
    // to another club or is stale.
    if ((grade >= 0 && grade <= 4) && club > 0) {
        const SClubInfo* mine = m.GetMyClub();
        if (!mine || mine->clubId != m.MyClubId() || m.IsStale())
            SendPacket(CSendPacket(kClubEnteredRequest), 0, 0);
    }
    // The poll timer runs for as long as the lobby is open, and OnClose stops it.
    SetTimer(kClubLobbyPollTimer, kPollMs, 0);
    LogInfo("[PClubLobby] opened: club %d, grade %d, state %d", club, grade, state);
    return CInrCtrl::OnInitialUpdate();
}

int PClubLobby::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLobbyTabs))
        return CInrCtrl::OnChildSelChanged(id, param);
    const int index = static_cast<int>(param & 0xFF);
    for (int i = 0; i < 4; ++i)
        ClubShowChild(this, i, i == index);
    LogInfo("[PClubLobby] page %d shown", index);
    // The banners of my club start their timers again each time its page comes into view.
    if (index == kLobbyMyClub)
        if (auto* myClub = GetChild<PClubMyClub>(kLobbyMyClub))
            myClub->RestartBannerTimers();
    UpdateAll();
    return 0;
}

// The pages get the value first, so they have taken in the change before 100 or 101 redraws the
// whole lobby.
void PClubLobby::Broadcast(int value)
{
    for (int i = 0; i < 4; ++i)
        DeliverClubRefresh(GetChildByIndex(i), value);
    if (value == 100 || value == 101)
        UpdateAll();
}

int PClubLobby::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    Broadcast(static_cast<int>(param));
    return 0;
}

void PClubLobby::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kClubLobbyPollTimer) {
        const CClubManager_Client& m = ClubModel();
        // The timer also runs for users without a club. They are filtered here at each tick, so
        // somebody who becomes a member while the lobby is open is polled from the next tick on.
        if (IsLobbyMember(static_cast<std::int32_t>(m.MyClubId()), m.MyGrade(), m.MyState())) {
            SendPacket(CSendPacket(kClubPollRequest), 0, 0);
            LogInfo("[PClubLobby] poll (271)");
        }
    }
    CInrCtrl::OnTimer(id, value);
}

int PClubLobby::OnClose()
{
    KillTimer(kClubLobbyPollTimer);
    return CInrCtrl::OnClose();
}

void PClubLobby::OnClubCreated(CInPacket& in)
{
    // The reply carries the error text and then the id. Both are read before the error is looked
    // at, and the id is used just when the text is empty.
    const std::u16string error = ToU16String(in.ReadString());
    const std::uint32_t id = in.ReadU32();
    SClubLobbyServices& s = ClubLobbyServices();
    if (!error.empty()) {
        s.tell(error);
        return;
    }
    CClubManager_Client& m = ClubModel();
    // The model is set to leader, grade 1 and state 2, at once, so the pages work before the
    // club's full record arrives from the request below.
    m.SetMyClubId(id);
    m.SetMyGrade(1, false);
    m.SetMyState(2, false);
    m.RequestClubInfo(id);
    // Grade 1 with state 2 is exactly what makes OnInitialUpdate announce an appointment. Storing
    // the new club here keeps its founder from getting that notice at the next opening.
    FreeData d;
    d.id = kLeaderNoticeFreeData;
    d.m_nArg1 = static_cast<std::int32_t>(id);
    ClubStoreAndSendFreeData(this, d);
    s.tell(Localized(kCreated));
    // The rule for grade 1 and state 2 is applied first so that the management tab is visible when
    // it is selected on the next line.
    ApplyTabs(LobbyTabs(1, 2, 0));
    if (CSelCtrl* tabs = Tabs())
        tabs->SelectItem(kLobbyManagement, 1, 1);
    LogInfo("[PClubLobby] club %u created", id);
}

int PClubLobby::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    switch (type) {
    case kClubLobbyOwnTeamMessage: case kClubLobbySquadMessage: case kClubLobbyCardPoolMessage:
        ClubLobbyServices().rebuildLocalUser();
        UpdateAll();
        break;
    case kClubServerConnectMessage: ClubModel().CheckTourConquest(); break;
    case kClubCreateReply: OnClubCreated(packet); break;
    // Changes in membership go out as 101 and then 100. The changes to a club's own data further
    // down send 101 alone.
    case kClubMemberListMessage: case kClubMemberUpdateMessage: case kClubJoinAnswerMessage:
    case kClubDissolvedMessage: case kClubExpelledMessage:
        Broadcast(101);
        Broadcast(100);
        break;
    case kClubIntroChangedMessage: case kClubMarkChangedMessage: case kClubSettingChangedMessage:
    case kClubNoticeChangedMessage: case kClubInfoUpdateMessage:
        Broadcast(101);
        break;
    case kClubNotifyMessage: {
        // The time is not used, but it stands before the kind in the packet and has to be read
        // past.
        ReadSystemTime(packet);
        const auto kind = static_cast<std::int32_t>(packet.ReadU32());
        // Just kind 1 carries a text, so the string is read for that kind alone. For other kinds
        // the text counts as empty and nothing more is read.
        const bool emptyText = kind != 1 || packet.ReadString().IsEmpty();
        for (int v : EventNotifications(kind, emptyText))
            Broadcast(v);
        break;
    }
    default: break;
    }
    packet.SetReadPos(start);
    return 0;
}

void PClubLobby::ShowClub(std::uint32_t clubId)
{
    const CClubManager_Client& m = ClubModel();
    // Members, grade 1 to 4, are taken to their own page in the lobby. An applicant of grade 0
    // goes on to the visit popup like an outsider, even for the club applied to.
    if (m.HasClub() && clubId == m.MyClubId() && m.MyGrade() >= 1 && m.MyGrade() <= 4) {
        if (CSelCtrl* tabs = Tabs())
            tabs->SelectItem(kLobbyMyClub, 1, 1);
        // My club opens on its information tab.
        if (auto* myClub = GetChild<PClubMyClub>(kLobbyMyClub))
            if (auto* own = myClub->GetChild<CSelCtrl>(kMyClubTabs))
                own->SelectItem(kMyClubInfoTab, 1, 1);
        return;
    }
    // Compared as signed, so 0 and ids with the top bit set open nothing.
    if (static_cast<std::int32_t>(clubId) < 1)
        return;
    ClubLobbyServices().visitClub(clubId);
}
