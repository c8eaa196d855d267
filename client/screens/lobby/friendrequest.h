#pragma once
// The friend requests: the window that lists the pending requests (newest
// first, ten a page, at most five pages) with accept and decline on every
// row and a decline-all button, and the main bar's user popup whose first
// entry carries the number of pending requests.
#include "client/data/managers/friendstore.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kFriendRequestLayout[] = u"xml\\_friendrequest.xml";
constexpr char16_t kUserPopupLayout[] = u"xml\\_userpopup.xml";
// 23: u32 request id, all bits set for every pending request.
constexpr std::uint16_t kFriendDeclineMessage = 23;
constexpr std::uint32_t kDeclineAllFriendRequests = 0xFFFFFFFFu;
constexpr int kFriendRequestRows = 10;
// The window never lists more than this many (five pages).
constexpr int kFriendRequestMaxListed = 50;

enum : int {
    kFriendReqClose = 1,
    kFriendReqDeclineAll = 2,
    kFriendReqCloseLower = 3,
    kFriendReqList = 8,
};
// The list's page control follows its ten rows.
constexpr int kFriendReqPager = 10;
enum : int {
    kFriendRowDate = 0,
    kFriendRowName = 1,
    kFriendRowAccept = 2,
    kFriendRowDecline = 3,
};
enum : int {
    kUserPopupFriends = 1,
    kUserPopupUsers = 2,
};

// The pending requests as the window lists them: newest first; requests of
// the same time keep the store's order.
std::vector<OBFriendRequest> FriendRequestsNewestFirst();
// The user popup's first entry for that many pending requests.
std::u16string FriendRequestLabel(std::size_t pending);

class PFriendRequestListItem : public CInrCtrl {
public:
    void ShowRequest(OBFriendRequest const& request);
    void HideRequest();
    std::uint32_t RequestId() const { return m_id; }
    std::u16string const& Name() const { return m_name; }
    bool Shown() const { return m_shown; }

private:
    std::uint32_t m_id = 0;
    std::u16string m_name;
    bool m_shown = false;
};

class PFriendRequestList : public CInrCtrl {
public:
    PFriendRequestList();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    int Page() const { return m_page; }
    int LastPage() const { return m_lastPage; }
    void NextPage();
    void PrevPage();
    PFriendRequestListItem* Row(int row);

private:
    int m_page = 0, m_lastPage = 0;
};

class PFriendRequest : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PFriendRequest();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    PFriendRequestList* List() { return GetChild<PFriendRequestList>(kFriendReqList); }

private:
    void CloseWindow();
};

class PUserPopup : public CRolloutSuicidePane {
public:
    PUserPopup();
    void UpdateFriendRequestLabel();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Shown and filled; null when its layout did not load.
PFriendRequest* OpenFriendRequestWindow();
// The main bar's user button: the popup centred above the opener, run
// modally, unless one is open already.
void OpenUserPopup(CPane* opener);
// The user popup that is open, if any.
PUserPopup* OpenedUserPopup();
// The first visible request window under the root, depth first, if any.
PFriendRequest* ShownFriendRequestWindow();
// Message 24 reaches the main bar's signal through this registration.
void RegisterFriendRequestScreens();
