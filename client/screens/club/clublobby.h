#pragma once
// The club lobby: four pages (all clubs, my club, locker room, management)
// under a tab list that follows the user's grade; the opening sequence with
// the club requests, the appointment notice, the three-minute poll, and the
// club replies turned into refresh notifications (100 members, 101 the
// club record) for the pages. The all-club page lists the server's clubs in
// two tabs fetched chunk by chunk, searches, joins and cancels; the
// management page shows its tabs by grade. The my-club page and the
// management's three pages are other screens' and stand here as plain
// containers of their layouts.
#include "client/data/managers/clubrecords.h"
#include "client/screens/club/clubrules.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FreeData;
struct OBClubLeagueTour;

constexpr char16_t kClubLobbyLayout[] = u"xml\\_clublobby.xml";

// What the club pages reach outside the pane tree; tests replace it.
struct SClubLobbyServices
{
    std::function<bool(int feature)> feature;
    std::function<void(const std::u16string&)> tell;
    std::function<bool(const std::u16string&)> ask;
    std::function<SYSTEMTIME()> serverTime;
    std::function<const FreeData*(std::int32_t)> findFreeData;
    std::function<void(const FreeData&)> storeFreeData;
    std::function<std::uint32_t()> ownAccount, ownUser;
    std::function<std::u16string()> nickname;
    // The club visit popup (with the model's record or by asking for it),
    // and the four-step create wizard: the value its last dialog ended with
    // (11 when the draft is to be sent).
    std::function<void(std::uint32_t clubId)> visitClub;
    std::function<int()> runCreateWizard;
    // The game context's room flag and match settings cleared and the local
    // user's room record rebuilt.
    std::function<void()> resetGameContext;
    // The local user's room record rebuilt (the room's users changed).
    std::function<void()> rebuildLocalUser;
    // The channel move back from the club screen (the screen to return to
    // recorded, the server asked for the move).
    std::function<void(CPane* screen)> returnByChannel;
    // The game context's club league return flag and game type, and both
    // written back once the my-club panel has chosen its tab by them.
    std::function<std::int32_t()> clubLeagueReturn;
    std::function<std::uint8_t()> gameType;
    std::function<void(std::int32_t returnFlag, std::uint8_t gameType)> clearMatchReturn;
    // The name of a league of the static data, empty when unknown.
    std::function<std::u16string(std::int32_t league)> leagueName;
    // Before a club league match: the squad and contract checks (false
    // stops the start); then the search dialog, unless one is open under
    // the pane.
    std::function<bool(CPane* pane)> leagueMatchAllowed;
    std::function<void(CPane* pane)> openLeagueSearch;
    // The league tour: the stage of the static data that holds a league
    // (null for none); before a tour room is joined or made, the squad
    // check (false: the quick-start popup was opened instead); a popup menu
    // under the anchor, the chosen entry or -1.
    std::function<const OBClubLeagueTour*(std::int32_t league)> tourStage;
    std::function<bool(CPane* pane)> tourSquadReady;
    std::function<int(CPane* anchor, const std::vector<std::u16string>& entries)> popupMenu;
    // The password question of a tour room (false: cancelled) and the
    // lobby's make-room dialog for a tour room (52, kind 6).
    std::function<bool(const std::u16string& prompt, std::u16string& typed)> askPassword;
    std::function<void(CPane* pane)> createTourRoom;
    // The tour's stages in table order, and a country's name (empty for
    // none).
    std::function<std::vector<const OBClubLeagueTour*>()> tourStages;
    std::function<std::u16string(std::int32_t country)> countryName;
    // Opening a club: the manager's level and LP; the club names the data
    // reserves (the account a name is kept for, 0 none; the name kept for
    // an account, empty none).
    std::function<int()> managerLevel;
    std::function<std::int64_t()> ownLP;
    std::function<std::uint32_t(const std::u16string& name)> reservedNameOwner;
    std::function<std::u16string(std::uint32_t account)> reservedNameOf;
    // The league the tour goes on to after one (moved: the league was the
    // last of its stage) and a league's country (its stage id).
    std::function<std::int32_t(std::int32_t league, int& moved)> nextTourLeague;
    std::function<std::int32_t(std::int32_t league)> leagueCountry;
};
SClubLobbyServices& ClubLobbyServices();

// Lobby children.
enum : int { kLobbyAllClub = 0, kLobbyMyClub = 1, kLobbyLockerRoom = 2, kLobbyManagement = 3, kLobbyTabs = 4 };
// All-club page children.
enum : int {
    kAllTabs = 1, kAllJoin = 2, kAllHeader1 = 4, kAllList = 8, kAllPager = 9, kAllSearchKind = 10, kAllSearch = 12,
    kAllSearchText = 13, kAllReset = 14, kAllCreate = 15
};
// All-club row children.
enum : int {
    kAllRowBack = 0, kAllRowNumber = 1, kAllRowMark = 3, kAllRowName = 4, kAllRowMaster = 5, kAllRowCount = 6,
    kAllRowIntro = 7, kAllRowJoin = 8, kAllRowCancel = 9, kAllRowLeave = 10, kAllRowVisit = 11
};
// Pending-request panel children.
enum : int { kJoinMarkBg = 1, kJoinMark = 2, kJoinName = 3, kJoinVisit = 5, kJoinCancel = 6 };

constexpr std::uint16_t kClubLobbyOpenRequest = 234;
constexpr std::uint16_t kClubCreateRequest = 235;
constexpr std::uint16_t kClubJoinRequest = 241;
constexpr std::uint16_t kClubCancelJoinRequest = 242;
constexpr std::uint16_t kClubPollRequest = 271;
constexpr std::uint16_t kClubCreateReply = 287;
constexpr std::uint16_t kClubSearchReply = 290;
constexpr std::int32_t kClubLobbyPollTimer = PaneTimerId("clmt");
// The own team's data, its squad and its card pool changed: the lobby
// rebuilds the local user's room record.
constexpr std::uint16_t kClubLobbyOwnTeamMessage = 116, kClubLobbySquadMessage = 117, kClubLobbyCardPoolMessage = 223;

// What the club pages share: the model, whether the club service is on
// (feature 26 and the service flag), and the small setters of children.
constexpr int kClubServiceFeature = 26;
class CClubManager_Client;
CClubManager_Client& ClubModel();
bool ClubServiceOn();
void ClubSetText(CPane* pane, const std::u16string& text);
void ClubShowChild(CPane* parent, int child, bool show);
void ClubEnableChild(CPane* parent, int child, bool on);
void ClubSetImageState(CPane* pane, int state);
std::u16string ClubNumberText(std::int64_t n);
std::u16string ClubFormat(const char16_t* format, const std::u16string& s);
std::u16string ClubFormat(const char16_t* format, int n);
std::u16string ClubFormat(const char16_t* format, int a, int b);

// A list's records replaced by the rows, shown from page 0.
template <class T>
void ClubReplaceRows(TSelCtrl<T>& list, const std::vector<T>& rows)
{
    list.Items().RemoveAll();
    for (const T& r : rows)
        list.Items().Add(ZRef<T>(new T(r)));
    list.RefreshItems(1);
    list.SetPage(0);
}

// A free data record stored locally and sent (284) through the pane.
void ClubStoreAndSendFreeData(CPane* via, const FreeData& d);

// The refresh notifications the lobby sends its pages: the members, the
// club record.
enum : int { kClubRefreshMembers = 100, kClubRefreshRecord = 101 };

// Delivers a kind-20 refresh to the page alone (it does not come back up).
void DeliverClubRefresh(CPane* page, int value);

class PClubAllClubListItem : public CInrCtrl {
public:
    PClubAllClubListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    const Club::SClubInfo& Record() const { return m_club; }
    int Position() const { return m_position; }

private:
    void ApplyButtons();
    Club::SClubInfo m_club;
    int m_position = -1;
};

class PClubAllClubList : public TSelCtrl<Club::SClubInfo> {
public:
    PClubAllClubList();
    void SetRecords(const std::vector<Club::SClubInfo>& rows);
    void SortByMemberCount();
};

class PClubAllClubJoin : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    void Fill();
};

class PClubAllClub : public CInrCtrl {
public:
    // The page the rows number themselves by.
    static std::int32_t CurrentPage;

    PClubAllClub();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;

    void RefreshList();
    void UpdatePaging();
    void Search();
    void RequestJoin(std::uint32_t clubId);
    void CancelJoin(std::uint32_t clubId);
    PClubAllClubList* List() { return GetChild<PClubAllClubList>(kAllList); }
    bool InSearch() const { return m_searchMode; }
    const std::vector<std::uint32_t>& SearchIds() const { return m_searchIds; }

private:
    int Tab();
    void LeaveSearch();
    void CreateClub();
    bool m_searchMode = false;
    std::u16string m_searchText;
    std::vector<std::uint32_t> m_searchIds;
    ClubRules::SPagingState m_paging;
    int m_searchKind = 0;
};

class PClubManagement : public CInrCtrl {
public:
    PClubManagement();
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
};

class PClubLobby : public CInrCtrl {
public:
    PClubLobby();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnClose() override;
    int OnPacket(int type, CInPacket& packet) override;
    void ShowClub(std::uint32_t clubId);
    CSelCtrl* Tabs() { return GetChild<CSelCtrl>(kLobbyTabs); }
    // Tells the pages (kind 20) and, for 100 and 101, refreshes the lobby.
    void Broadcast(int value);

private:
    void ApplyTabs(const ClubRules::STabRule& rule);
    void OnClubCreated(CInPacket& in);
    int m_tabMask = -1;
};
