#pragma once
// The invitation panel the make-room dialog embeds: the place count it
// offers, its request for the candidates and the picked users it hands to
// the game context. The panel's tabs and rows belong to the room screens;
// this is the part the room-making dialog drives.
#include "client/data/managers/friendstore.h"
#include "client/screens/rooms/inviteuserlist.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t kInviteCandidatesMessage = 48;
constexpr std::uint16_t kInviteCandidatesReply = 40;
constexpr int kInviteCandidatesTimeoutMs = 600000;
constexpr char16_t kInvitePlacesText[] = u"최대 %d명까지 초대할 수 있습니다.";

enum : int {
    kInviteHeader = 1,
    // The header's title of the value column.
    kInviteValueTitle = 4,
    kInviteLimitText = 2,
    kInvitePickedText = 3,
    kInviteFirstTab = 4,
    kInviteTabSelector = 8,
    kInviteChannelTab = 2,
};

struct SInviteUserListItem;
class CInPacket;
class CFellowshipClient;
class CClubManager_Client;
class COBPermanentData;

// The channel page (message 40) as the panel reads it: u32 total, u16 (not
// used), u16 page, u8 n, n user rows, u8 (not used).
struct SInviteChannelPage {
    std::uint32_t total = 0;
    std::uint16_t page = 0;
    // (total + 3) / 4: four users a page.
    std::uint32_t pageCount = 0;
};

// Who the channel tab leaves out: the local user's own team, and users
// whose block byte is set unless the local user is an operator.
struct SInviteLocalUser {
    std::uint32_t csn = 0;
    bool isOperator = false;
};

// What the sending reads of the room the panel invites into.
struct SInviteRoom {
    bool full = false;
    bool multiPlay = false;
    int setup = 0;
    int gameType = 0;
    int roomKind = 0;
};

constexpr int kInviteTabs = 4;
constexpr int kInviteFriendTab = 0;
constexpr int kInviteFellowshipTab = 1;

// The friends tab: every friend with both serials, a place (the location
// text) and the located state; in the store's order.
std::vector<SInviteCandidate> FriendInviteRows(FriendInfoMap const& friends,
                                               COBPermanentData const* data);
// The fellowship tab: every member of the own fellowship but the local
// user whose user record the model holds, with the member's region as the
// place and its contribution as the value.
std::vector<SInviteCandidate> FellowshipInviteRows(CFellowshipClient const& model, std::uint32_t ownCsn,
                                                   COBPermanentData const* data);
// The club tab: with the club's data and members held and the local user
// a joined member (grade 1 to 4, state 2), every other member on line
// whose state is 1 or 2 and whose listing value is set.
std::vector<SInviteCandidate> ClubInviteRows(CClubManager_Client const& model, std::uint32_t ownCsn,
                                             COBPermanentData const* data);
// The free data that carries a user's representative badge.
constexpr std::int32_t kInviteBadgeFreeData = 1010;
constexpr int kInviteClubFeature = 26;
constexpr int kInviteClubTab = 3;
// The club messages after which the club tab is filled again: the member
// list and a member's removal, and a club event whose result is one of
// kInviteClubRefillResults.
constexpr std::uint16_t kInviteClubMemberList = 291, kInviteClubMemberGone = 326, kInviteClubEvent = 307;
constexpr std::uint32_t kInviteClubRefillResults[] = {0, 1, 3, 4, 14};

constexpr char16_t kInviteNobodyPicked[] = u"초대할 사용자를 선택해주세요.";
constexpr char16_t kInviteNoFreeSeat[] = u"빈 슬롯이 없어 초대할 수 없습니다.";

class CInviteUser : public CInrCtrl {
public:
    CInviteUser();
    // Fills the friends and fellowship tabs from their models, asks the
    // server for the channel's users (48: u8 1, u16 0, reply 40) and shows
    // the place count; nothing is picked afterwards.
    void SetMaxInvites(int places);
    int MaxInvites() const { return m_places; }
    // Forgets what was shown of the candidate list.
    void ResetList();
    // The game context's invitation list becomes the checked rows of the
    // offered tabs (a team serial once), for the room made with them.
    void StoreInvitees();
    // Whether the tab selector offers a tab (its button is shown); every
    // tab when the layout has no selector.
    bool TabOffered(int tab);
    // The tab the selector (child 8) shows: 0 friends to 3 club members.
    void SetTab(int tab) { m_tab = tab < 0 || tab > 3 ? 0 : tab; }
    // Shows the tab's list (children 4 to 7) alone and remembers the tab.
    void ShowTab(int tab);
    // The tab selector's buttons (child 8's 0 to 3) choose the tab.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // A row's check button on any tab picks or drops its user; a pick past
    // the limit unchecks the button again.
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
    int Tab() const { return m_tab; }
    // The panel takes channel pages once its layout is loaded.
    void OnLayoutLoaded() override;
    bool Ready() const { return m_ready; }
    // Message 40 fills the channel tab; 291, 326 and (with a refill
    // result) 307 fill the club tab again. None is consumed (other panes
    // read them too). A short page keeps the rows held.
    int OnPacket(int type, CInPacket& packet) override;
    void SetLocalUser(SInviteLocalUser local) { m_local = local; }
    SInviteChannelPage const& ChannelPage() const { return m_channelPage; }

    // The rows of a tab (0 friends, 1 fellowship, 2 channel, 3 club), none
    // checked.
    void SetTabRows(int tab, std::vector<SInviteCandidate> rows);
    std::vector<SInviteCandidate> const& TabRows(int tab) const;
    // A row's check button: a name already picked toggles again (picked once
    // more or dropped), a new name is picked while fewer distinct names than
    // the place count are; false when the limit undoes the check.
    bool TogglePick(int tab, std::size_t row);
    // Each distinct picked name followed by " ", a name picked twice at its
    // last place.
    std::u16string PickedNamesText() const;
    // The checked rows of the shown tabs in tab order; a team serial taken
    // from an earlier tab is not taken again.
    std::vector<SInviteCandidate> CollectPicks(bool const shownTabs[kInviteTabs]) const;
    // Sends message 33 to each pick the room may take and says who was
    // refused and who was invited; true when the owner may close (sent, or
    // no free seat), false when nothing was picked.
    bool SendInvites(SInviteRoom const& room, bool const shownTabs[kInviteTabs]);

private:
    // The club tab from the club model, empty while the server has clubs
    // off.
    void FillClubTab();
    // The tab's list shows its rows again (from the top when `fromTop`).
    void RefreshTab(int tab, bool fromTop);
    std::vector<SInviteCandidate> m_rows[kInviteTabs];
    std::vector<std::u16string> m_pickedNames;
    int m_places = 0;
    int m_tab = 0;
    bool m_ready = false;
    SInviteLocalUser m_local;
    SInviteChannelPage m_channelPage;
};
