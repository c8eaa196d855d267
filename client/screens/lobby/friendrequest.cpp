// The friend request window and the main bar's user popup.
#include "client/screens/lobby/friendrequest.h"

#include "client/core/app/log.h"
#include "client/handlers/usermessages.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr char16_t kFriendRequestLabelText[] = u"친구요청";
constexpr char16_t kFriendRequestCountText[] = u"친구요청 <font color='red'>(%d)</font>";
constexpr char16_t kFriendPageText[] = u"<font color='red'>%d</font>/%d";
constexpr char16_t kFriendDateText[] = u"%d.%02d.%02d";

auto TimeKey(SYSTEMTIME const& t)
{
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

void SendDecline(std::uint32_t id)
{
    CSendPacket p(kFriendDeclineMessage);
    p.WriteU32(id);
    LobbyHost().Send(p);
}

void RefreshBarSignal()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->RefreshFriendRequestSignal();
}

} // namespace

std::vector<OBFriendRequest> FriendRequestsNewestFirst()
{
    std::vector<OBFriendRequest> list;
    for (SFriendRequestEntry const& e : FriendStore().Requests())
        list.push_back(e.request);
    std::stable_sort(list.begin(), list.end(), [](OBFriendRequest const& a, OBFriendRequest const& b) {
        return TimeKey(a.requestTime) > TimeKey(b.requestTime);
    });
    return list;
}

std::u16string FriendRequestLabel(std::size_t pending)
{
    if (pending == 0)
        return LobbyText(kFriendRequestLabelText);
    return LobbyFormat(kFriendRequestCountText, static_cast<int>(pending));
}

// ------------------------------------------------------------ rows

void PFriendRequestListItem::ShowRequest(OBFriendRequest const& r)
{
    SetPaneText(GetChildByIndex(kFriendRowDate),
                LobbyFormat(kFriendDateText, int(r.requestTime.wYear), int(r.requestTime.wMonth), int(r.requestTime.wDay)));
    m_name = std::u16string(r.name);
    // Another user's name: shown literally, never as markup.
    SetPaneText(GetChildByIndex(kFriendRowName), EscapeMarkupText(m_name));
    m_id = r.key;
    m_shown = true;
    Show(1, 0);
}

void PFriendRequestListItem::HideRequest()
{
    m_shown = false;
    m_id = 0;
    m_name.clear();
    Show(0, 0);
}

// ------------------------------------------------------------ the list

PFriendRequestList::PFriendRequestList()
{
    for (int r = 0; r < kFriendRequestRows; ++r)
        RegisterChildCreator(&NewPane<PFriendRequestListItem>, SStaticID {r});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kFriendReqPager});
}

PFriendRequestListItem* PFriendRequestList::Row(int row) { return GetChild<PFriendRequestListItem>(row); }

void PFriendRequestList::OnUpdate()
{
    const std::vector<OBFriendRequest> requests = FriendRequestsNewestFirst();
    const int count = static_cast<int>(requests.size());
    while (m_page >= 1 && m_page * kFriendRequestRows >= count)
        --m_page;
    const int listed = std::min(count, kFriendRequestMaxListed);
    m_lastPage = listed > 0 ? (listed - 1) / kFriendRequestRows : 0;
    m_page = std::min(m_page, m_lastPage);
    if (CPane* pager = GetChildByIndex(kFriendReqPager)) {
        SetPaneText(pager->GetChildByIndex(2), LobbyFormat(kFriendPageText, m_page + 1, m_lastPage + 1));
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(m_page > 0 ? 1 : 0);
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(m_page < m_lastPage ? 1 : 0);
    }
    for (int r = 0; r < kFriendRequestRows; ++r) {
        PFriendRequestListItem* row = Row(r);
        if (!row)
            continue;
        const int at = m_page * kFriendRequestRows + r;
        if (at < listed)
            row->ShowRequest(requests[static_cast<std::size_t>(at)]);
        else
            row->HideRequest();
    }
}

void PFriendRequestList::NextPage()
{
    m_page = std::min(m_page + 1, m_lastPage);
    OnUpdate();
}

void PFriendRequestList::PrevPage()
{
    m_page = std::max(m_page - 1, 0);
    OnUpdate();
}

int PFriendRequestList::OnMouseWheel(SInputEvent& e)
{
    // Towards the user (a negative turn) pages forward.
    if (e.wheelNotches < 0)
        NextPage();
    else if (e.wheelNotches > 0)
        PrevPage();
    return 1;
}

int PFriendRequestList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 2)
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int first = CPaneID::GetIndex(id, 0), second = CPaneID::GetIndex(id, 1);
    if (first == kFriendReqPager) {
        if (second == 0)
            PrevPage();
        else if (second == 1)
            NextPage();
        return 1;
    }
    PFriendRequestListItem* row = first < kFriendRequestRows ? Row(first) : nullptr;
    if (!row || !row->Shown() || (second != kFriendRowAccept && second != kFriendRowDecline))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ZRef<PFriendRequestList> keep(this);
    const std::uint32_t requestId = row->RequestId();
    if (second == kFriendRowAccept) {
        const ZXStringW name(row->Name().c_str());
        LogInfo("[PFriendRequest] accepted request %u", static_cast<unsigned>(requestId));
        // The request goes whether or not the friend could be added: its
        // refusal box has said why.
        CMyInfo::GetInstance()->AddFriend(&name);
    } else {
        LogInfo("[PFriendRequest] declined request %u (23)", static_cast<unsigned>(requestId));
        SendDecline(requestId);
    }
    FriendStore().RemoveFriendRequest(static_cast<std::int32_t>(requestId));
    if (CPane* window = GetParent())
        window->UpdateAll();
    else
        UpdateAll();
    return 1;
}

// ------------------------------------------------------------ the window

PFriendRequest::PFriendRequest() : Base(kFriendRequestLayout, 2)
{
    RegisterChildCreator(&NewPane<PFriendRequestList>, SStaticID {kFriendReqList});
}

void PFriendRequest::OnUpdate()
{
    Base::OnUpdate();
    if (PFriendRequestList* list = List())
        list->OnUpdate();
    if (CPane* all = GetChildByIndex(kFriendReqDeclineAll))
        all->Enable(FriendStore().Requests().empty() ? 0 : 1);
}

void PFriendRequest::CloseWindow()
{
    ZRef<PFriendRequest> keep(this);
    Close();
    RefreshBarSignal();
    LogInfo("[PFriendRequest] closed");
}

int PFriendRequest::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kFriendReqClose:
    case kFriendReqCloseLower: CloseWindow(); return 1;
    case kFriendReqDeclineAll:
        LogInfo("[PFriendRequest] every request declined (23)");
        SendDecline(kDeclineAllFriendRequests);
        FriendStore().RemoveFriendRequest(-1);
        UpdateAll();
        return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int PFriendRequest::OnKeyDown(SInputEvent& e)
{
    if (e.Key() == 0x1B) {
        CloseWindow();
        return 1;
    }
    return Base::OnKeyDown(e);
}

PFriendRequest* OpenFriendRequestWindow()
{
    ZRef<PFriendRequest> p = new PFriendRequest();
    if (!p->Create())
        return nullptr;
    p->OnUpdate();
    LogInfo("[PFriendRequest] shown with %d requests", static_cast<int>(FriendStore().Requests().size()));
    return p.get();
}

// ------------------------------------------------------------ the user popup

PUserPopup::PUserPopup() : CRolloutSuicidePane(kUserPopupLayout, 6) {}

void PUserPopup::UpdateFriendRequestLabel()
{
    CPane* button = GetChildByIndex(kUserPopupFriends);
    if (!button)
        return;
    SetPaneText(button->GetChildByIndex(0), FriendRequestLabel(FriendStore().Requests().size()));
}

int PUserPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<PUserPopup> keep(this);
    switch (DirectChildIndex(id)) {
    case kUserPopupUsers:
        if (!OpenRegisteredDialog({"CUserListPopup", {0}, {}}))
            LogInfo("[PUserPopup] no user list registered in this client");
        EndDialog(-1);
        return 1;
    case kUserPopupFriends:
        RefreshBarSignal();
        OpenFriendRequestWindow();
        EndDialog(-1);
        return 1;
    default: return CRolloutSuicidePane::OnChildBtnClicked(id, param);
    }
}

PFriendRequest* ShownFriendRequestWindow()
{
    CPane* root = CPaneMan::PublishedRoot();
    PFriendRequest* found = nullptr;
    if (root)
        root->WalkDepthFirst(true, [&found](CPane* p) {
            found = dynamic_cast<PFriendRequest*>(p);
            return found != nullptr;
        });
    return found;
}

PUserPopup* OpenedUserPopup()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? FindTopmost<PUserPopup>(root, false) : nullptr;
}

void OpenUserPopup(CPane* opener)
{
    if (!opener || OpenedUserPopup())
        return;
    ZRef<PUserPopup> menu = new PUserPopup();
    if (!menu->Create(1))
        return;
    menu->PlaceAbove(*opener);
    menu->UpdateFriendRequestLabel();
    LogInfo("[PUserPopup] shown with %d requests", static_cast<int>(FriendStore().Requests().size()));
    menu->DoModal();
}

namespace {

// Message 24's blink is the main bar's friend-request signal.
class CFriendRequestNoticeUi : public IUserNoticeUi {
public:
    void StartNoticeBlink(unsigned) override
    {
        LogInfo("[CMainBar] friend request, %d pending", static_cast<int>(FriendStore().Requests().size()));
        if (CMainBar* bar = CMainBar::Published())
            bar->OnFriendRequest();
    }
};

} // namespace

void RegisterFriendRequestScreens()
{
    static CFriendRequestNoticeUi ui;
    SetUserNoticeUi(&ui);
    // The friend store's login notices go to the main bar's sliding line,
    // and its request changes refresh the request window while it shows.
    CFriendStore::SHooks hooks;
    hooks.showNotice = [](std::u16string const& text) {
        CMainBar* bar = CMainBar::Published();
        return bar && bar->OfferNoticeLine(text);
    };
    hooks.refreshRequests = [] {
        if (PFriendRequest* window = ShownFriendRequestWindow())
            window->OnUpdate();
    };
    FriendStore().SetHooks(std::move(hooks));
    // The window's panes by child path, for input scripts: the main bar
    // sits above the window and holds panes at the same short paths.
    RegisterPaneFinder("friendrequest", [](CPane* root) -> CPane* { return FindTopmost<PFriendRequest>(root, true); });
}
