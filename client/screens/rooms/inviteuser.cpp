// The invitation panel's place count, candidate request and picked users.
#include "client/screens/rooms/inviteuser.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/clubrecords.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/userlistitem.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Copies a free-data badge record into the candidate's four badge fields. The fellowship and club
// builders share it. Channel rows get the same fields straight from the packet, and friend rows
// carry no badge.
void TakeBadge(SInviteCandidate& c, FreeData const& badge)
{
    c.badgeCode = badge.m_nArg1;
    c.badgeBack = badge.arg2;
    c.badgeMark = badge.arg3;
    c.badgeText = ToU16String(badge.text);
}

} // namespace

// Builds the rows in the map's iteration order, so the list shows friends as the store keeps them.
// Without permanent data every level is 0, but the rows are still listed.
std::vector<SInviteCandidate> FriendInviteRows(FriendInfoMap const& friends, COBPermanentData const* data)
{
    std::vector<SInviteCandidate> rows;
    for (auto const& e : friends) {
        SFriendInfo const& f = e.value;
        // One missing serial is enough to drop the friend, because both go into the invitation
        // entry built from a picked row.
        if (f.part1 == 0 || f.part2 == 0 || f.location.IsEmpty() || f.state != kFriendStateLocated)
            continue;
        SInviteCandidate c;
        c.usn = f.part1;
        c.csn = f.part2;
        c.name = ToU16String(f.nickname);
        c.status = ToU16String(f.location);
        const auto experience = static_cast<std::int32_t>(f.display.profile.GetExperience());
        c.level = data ? data->GetManagerLevel(experience) : 0;
        rows.push_back(std::move(c));
    }
    return rows;
}

std::vector<SInviteCandidate> FellowshipInviteRows(CFellowshipClient const& model, std::uint32_t ownCsn,
                                                   COBPermanentData const* data)
{
    std::vector<SInviteCandidate> rows;
    // Without a fellowship the result is empty, which SetTabRows takes as a cleared tab.
    Fellowship::Team const* team = model.MyTeam();
    if (!team)
        return rows;
    for (auto const& e : team->members) {
        Fellowship::Member const* m = e.value.get();
        const auto csn = static_cast<std::uint32_t>(e.key);
        // One null result covers three cases: an empty member entry, the local user, and a member
        // whose user record the model lacks. Past the check below, both m and info can be
        // dereferenced.
        SUserInfoResult const* info = m && csn != ownCsn ? model.FindMemberInfo(csn) : nullptr;
        if (!info)
            continue;
        SInviteCandidate c;
        // Serials, level and badge come from the user record, while name, region and value come
        // from the fellowship's member entry.
        c.usn = info->header[0];
        c.csn = info->profile.GetUserId();
        c.name = ToU16String(m->name);
        c.status = CFellowshipClient::GetRegionName(static_cast<int>(m->last));
        c.value = m->value;
        const auto experience = static_cast<std::int32_t>(info->profile.GetExperience());
        c.level = data ? data->GetManagerLevel(experience) : 0;
        if (FreeData const* badge = info->freeData.Lookup(kInviteBadgeFreeData))
            TakeBadge(c, *badge);
        rows.push_back(std::move(c));
    }
    return rows;
}

std::vector<SInviteCandidate> ClubInviteRows(CClubManager_Client const& model, std::uint32_t ownCsn,
                                             COBPermanentData const* data)
{
    std::vector<SInviteCandidate> rows;
    const auto& members = model.Members();
    // These conditions concern the local user and the club as a whole, so failing one empties the
    // tab. The per-member conditions in the loop only drop single rows.
    if (!model.GetMyClub() || members.GetCount() < 1 || model.MyGrade() < 1 || model.MyGrade() > 4 ||
        model.MyState() != static_cast<std::int32_t>(CClubManager_Client::kJoinedState))
        return rows;
    for (auto const& e : members) {
        Club::SClubMemberInfo const& m = e.value;
        if (m.UserId() == ownCsn || m.online == 0 || (m.State() != 1 && m.State() != 2) || m.value2 == 0)
            continue;
        // The member's leading values: an account serial, the user id (the
        // team serial) and the manager's experience; the figure after the
        // gap is its value.
        SInviteCandidate c;
        c.usn = m.head[1];
        c.csn = m.UserId();
        c.name = ToU16String(m.name);
        c.value = m.afterGap;
        c.level = data ? data->GetManagerLevel(static_cast<std::int32_t>(m.head[3])) : 0;
        // A club member holds a single free-data record, so its id is compared here. The
        // fellowship rows look the badge up in a collection instead.
        if (m.freeData.id == kInviteBadgeFreeData)
            TakeBadge(c, m.freeData);
        rows.push_back(std::move(c));
    }
    return rows;
}

CInviteUser::CInviteUser()
{
    // Registers the four lists under child ids 4 to 7 in tab order. RefreshTab, ShowTab and
    // OnChildCheckChanged convert between tab and child id by adding or subtracting
    // kInviteFirstTab, so the ids must stay consecutive.
    for (int t = 0; t < kInviteTabs; ++t)
        RegisterChildCreator(&NewPane<CInviteScrollList>, SStaticID {kInviteFirstTab + t});
}

// Brings a tab's list in line with m_rows. It does nothing while the pane or its list doesn't
// exist, so rows may be stored before the layout is there.
void CInviteUser::RefreshTab(int tab, bool fromTop)
{
    auto* pane = GetChild<CInviteScrollList>(kInviteFirstTab + tab);
    CInviteUserList* list = pane ? pane->List() : nullptr;
    if (!list)
        return;
    // The in-place update below pairs item i with row i, which holds only when both counts match.
    // Any other count goes through SetRows, even when the caller didn't ask for the top.
    if (fromTop || list->ItemCount() != static_cast<int>(m_rows[tab].size())) {
        pane->SetRows(m_rows[tab]);
        return;
    }
    for (int i = 0; i < list->ItemCount(); ++i)
        list->Items()[i]->user = m_rows[tab][static_cast<std::size_t>(i)];
    list->RefreshItems(1);
}

void CInviteUser::SetMaxInvites(int places)
{
    // A negative count becomes 0, and with 0 places TogglePick refuses every new name.
    m_places = places < 0 ? 0 : places;
    COBPermanentData const* data = COBPermanentData::Published();
    SetTabRows(kInviteFriendTab, FriendInviteRows(FriendStore().Friends(), data));
    LogInfo("[CInviteUser] friends tab: %d of %d friends listed", static_cast<int>(m_rows[kInviteFriendTab].size()),
            static_cast<int>(FriendStore().Friends().GetCount()));
    SetTabRows(kInviteFellowshipTab, FellowshipInviteRows(*CFellowshipClient::GetInstance(), m_local.csn, data));
    FillClubTab();
    m_pickedNames.clear();
    // SetTabRows has already unchecked the three tabs filled above. The channel tab still holds
    // its earlier rows until the reply arrives, so its checks are cleared here to agree with the
    // emptied name list.
    for (std::vector<SInviteCandidate>& tab : m_rows)
        for (SInviteCandidate& r : tab)
            r.selected = false;
    for (int t = 0; t < kInviteTabs; ++t)
        RefreshTab(t, false);
    CSendPacket p(kInviteCandidatesMessage);
    p.WriteU8(1);
    p.WriteU16(0);
    SendPacket(p, kInviteCandidatesReply, kInviteCandidatesTimeoutMs);
    SetPaneText(GetChildByIndex(kInviteLimitText), LobbyFormat(kInvitePlacesText, m_places));
}

void CInviteUser::FillClubTab()
{
    // With the feature off, an empty list is stored rather than the call being skipped, so rows
    // from an earlier fill disappear.
    SetTabRows(kInviteClubTab, IsFeatureOn(kInviteClubFeature)
                                   ? ClubInviteRows(*CClubManager_Client::GetInstance(), m_local.csn,
                                                    COBPermanentData::Published())
                                   : std::vector<SInviteCandidate> {});
}

// Blanks only the label of picked names. The checks and m_pickedNames stay as they are;
// SetMaxInvites is what clears those.
void CInviteUser::ResetList() { SetPaneText(GetChildByIndex(kInvitePickedText), u""); }

bool CInviteUser::TabOffered(int tab)
{
    CPane* selector = GetChildByIndex(kInviteTabSelector);
    if (!selector)
        return true;
    // With a selector present, a missing button counts as not offered, the same as a hidden one.
    CPane* button = selector->GetChildByIndex(tab);
    return button && button->IsVisible();
}

void CInviteUser::StoreInvitees()
{
    bool shown[kInviteTabs];
    for (int t = 0; t < kInviteTabs; ++t)
        shown[t] = TabOffered(t);
    CGameContext* ctx = CGameContext::GetInstance();
    // The list is emptied first, so storing again replaces the earlier invitees instead of adding
    // to them.
    ctx->invitees.RemoveAll();
    for (SInviteCandidate const& c : CollectPicks(shown)) {
        SInviteUserListItem item;
        item.usn = c.usn;
        item.csn = c.csn;
        item.name = ZXString<char16_t>(c.name.c_str());
        item.level = c.level;
        // The in-match flag is derived by comparing the row's status text with the localized word,
        // so both must come from the same wording.
        item.inMatch = c.status == Localized(u"게임중");
        ctx->invitees.AddTail(item);
    }
}

void CInviteUser::SetTabRows(int tab, std::vector<SInviteCandidate> rows)
{
    if (tab < 0 || tab >= kInviteTabs)
        return;
    // Incoming rows lose any check they carry, so a refilled tab starts unchecked and is drawn
    // from the top.
    for (SInviteCandidate& r : rows)
        r.selected = false;
    m_rows[tab] = std::move(rows);
    RefreshTab(tab, true);
}

std::vector<SInviteCandidate> const& CInviteUser::TabRows(int tab) const
{
    // The empty list is static because the function returns a reference, which must outlive the
    // call for an out-of-range tab too.
    static const std::vector<SInviteCandidate> kNone;
    return tab >= 0 && tab < kInviteTabs ? m_rows[tab] : kNone;
}

bool CInviteUser::TogglePick(int tab, std::size_t row)
{
    if (tab < 0 || tab >= kInviteTabs || row >= m_rows[tab].size())
        return false;
    SInviteCandidate& r = m_rows[tab][row];
    // Picks are tracked by name, not by serial, so the same user listed on two tabs takes one
    // place. Each checked row adds its own entry, and unchecking removes one entry, so the name
    // stays until its last row is dropped.
    const auto named = std::find(m_pickedNames.begin(), m_pickedNames.end(), r.name);
    if (named != m_pickedNames.end()) {
        r.selected = !r.selected;
        if (r.selected)
            m_pickedNames.push_back(r.name);
        else
            m_pickedNames.erase(named);
    } else {
        // Only distinct names count against the limit. With 2 places and the entries A, A, B, the
        // distinct count is 2: a new name C is refused, while another row named A still toggles
        // through the branch above.
        std::vector<std::u16string> distinct;
        for (std::u16string const& n : m_pickedNames)
            if (std::find(distinct.begin(), distinct.end(), n) == distinct.end())
                distinct.push_back(n);
        if (static_cast<int>(distinct.size()) >= m_places)
            return false;
        r.selected = !r.selected;
        m_pickedNames.push_back(r.name);
    }
    SetPaneText(GetChildByIndex(kInvitePickedText), EscapeMarkupText(PickedNamesText()));
    RefreshTab(tab, false);
    LogInfo("[CInviteUser] tab %d: %s %s", tab, platform::Utf16ToUtf8(r.name).c_str(), r.selected ? "picked" : "unpicked");
    return true;
}

std::u16string CInviteUser::PickedNamesText() const
{
    std::u16string text;
    // A name is written only if it doesn't occur again further on. Entries A, B, A give "B A ",
    // because the first A is skipped in favour of the last.
    for (std::size_t i = 0; i < m_pickedNames.size(); ++i)
        if (std::find(m_pickedNames.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_pickedNames.end(),
                      m_pickedNames[i]) == m_pickedNames.end())
            text += m_pickedNames[i] + u" ";
    return text;
}

std::vector<SInviteCandidate> CInviteUser::CollectPicks(bool const shownTabs[kInviteTabs]) const
{
    std::vector<SInviteCandidate> out;
    for (int tab = 0; tab < kInviteTabs; ++tab) {
        if (!shownTabs[tab])
            continue;
        // The first row with a given csn wins, so its name, level and status are the ones used. If
        // csn 7 is checked on the friends and the club tab, the friends row is kept.
        for (SInviteCandidate const& r : m_rows[tab])
            if (r.selected && std::none_of(out.begin(), out.end(), [&](SInviteCandidate const& o) { return o.csn == r.csn; }))
                out.push_back(r);
    }
    return out;
}

bool CInviteUser::SendInvites(SInviteRoom const& room, bool const shownTabs[kInviteTabs])
{
    // This comes before the picks are looked at, so a full room reports the missing seat even when
    // nobody is picked. A full room that is neither multiplay nor of setup 1 carries on.
    if (room.full && (room.multiPlay || room.setup == 1)) {
        ShowMessageBox(Localized(kInviteNoFreeSeat), 1);
        return true;
    }
    const std::vector<SInviteCandidate> picks = CollectPicks(shownTabs);
    if (picks.empty()) {
        ShowMessageBox(Localized(kInviteNobodyPicked), 1);
        return false;
    }
    std::vector<SInviteUserListItem> queue;
    for (SInviteCandidate const& c : picks) {
        SInviteUserListItem i;
        i.usn = c.usn;
        i.csn = c.csn;
        i.name = ZXString<char16_t>(c.name.c_str());
        i.level = c.level;
        i.inMatch = c.status == Localized(u"게임중");
        queue.push_back(i);
    }
    // The sorter splits the queue: invite holds the entries to send to, refused and invited feed
    // the message boxes, and askedSelf reports that the local user was among them.
    SInvitationOutcome out = SortInviteesForChannel(queue);
    if (out.askedSelf)
        ShowMessageBox(Localized(u"자신은 초대할 수 없습니다."), 1);
    const std::uint8_t kind =
        InvitationKind(room.gameType, room.gameType == 3 && !room.multiPlay, room.roomKind);
    for (SInviteUserListItem const& i : out.invite)
        SendPacket(InvitationMessage(i, kind), 0, 0);
    // The boxes name the users newest first.
    std::reverse(out.refused.begin(), out.refused.end());
    std::reverse(out.invited.begin(), out.invited.end());
    if (!out.refused.empty())
        ShowMessageBox(RefusedInvitationsText(out.refused), 1);
    if (!out.invited.empty())
        ShowMessageBox(SentInvitationsText(out.invited), 1);
    // Reached also when every pick was refused, so true doesn't mean that an invitation went out.
    return true;
}

void CInviteUser::ShowTab(int tab)
{
    // SetTab turns an out-of-range tab into 0, so the code below compares with m_tab. ShowTab(9)
    // shows child 4, the friends list.
    SetTab(tab);
    for (int t = 0; t < kInviteTabs; ++t)
        if (CPane* list = GetChildByIndex(kInviteFirstTab + t))
            list->Show(t == m_tab ? 1 : 0, 0);
    if (CPane* header = GetChildByIndex(kInviteHeader))
        SetPaneText(header->GetChildByIndex(kInviteValueTitle), Localized(m_tab == 1 ? u"기여도" : u"스탯"));
}

int CInviteUser::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only a two-step path through the selector is a tab button, and its second index is the tab.
    // Other clicks go to the base class.
    if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kInviteTabSelector) {
        ShowTab(CPaneID::GetIndex(id, 1));
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CInviteUser::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // The path's first index names the list: 6 - 4 gives tab 2. A null id gives -1, which fails
    // the range check.
    const int tab = id ? CPaneID::GetIndex(id, 0) - kInviteFirstTab : -1;
    auto* pane = tab >= 0 && tab < kInviteTabs ? GetChild<CInviteScrollList>(kInviteFirstTab + tab) : nullptr;
    CInviteUserList* list = pane ? pane->List() : nullptr;
    auto* button = FindByID<CRawBtnCtrl>(id);
    if (!list || !button)
        return CInrCtrl::OnChildCheckChanged(id, state);
    // The button sits inside a row, so the list's child on the way to it is found first and then
    // mapped to an item index. A negative index means no item belongs to it.
    const int item = list->ItemOfRow(ChildOnPath(list, button));
    if (item < 0)
        return CInrCtrl::OnChildCheckChanged(id, state);
    // The button has already changed by the time this runs, so a refused pick must be unchecked
    // here to match the row.
    if (!TogglePick(tab, static_cast<std::size_t>(item)))
        button->SetCheck(0, 0);
    return 1;
}

void CInviteUser::OnLayoutLoaded()
{
    m_ready = true;
    // The serial keeps the local user out of the channel, fellowship and club rows. Without a
    // league context the value set earlier stays.
    if (auto league = GetMyLeagueContext())
        m_local.csn = league->GetCsn();
    CInrCtrl::OnLayoutLoaded();
}

int CInviteUser::OnPacket(int type, CInPacket& packet)
{
    // The base class may move the read position, so it is restored before this panel reads, and
    // again on the way out for whoever reads the packet next.
    const std::uint32_t body = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(body);
    if (type == kInviteClubMemberList || type == kInviteClubMemberGone) {
        FillClubTab();
        return 0;
    }
    if (type == kInviteClubEvent) {
        try {
            // The result code follows 16 bytes that aren't used here, and they have to be read to
            // reach it.
            std::uint8_t skip[16];
            packet.ReadBytes(skip, sizeof(skip));
            const std::uint32_t result = packet.ReadU32();
            if (std::find(std::begin(kInviteClubRefillResults), std::end(kInviteClubRefillResults), result) !=
                std::end(kInviteClubRefillResults))
                FillClubTab();
        } catch (ZException const& e) {
            LogError("[CInviteUser] club event not read (%#x)", static_cast<unsigned>(e.GetCode()));
        }
        packet.SetReadPos(body);
        return 0;
    }
    // Until OnLayoutLoaded has run, a candidates reply is dropped and not kept for later.
    if (type != kInviteCandidatesReply || !m_ready)
        return 0;
    try {
        SInviteChannelPage page;
        page.total = packet.ReadU32();
        packet.ReadU16();
        page.page = packet.ReadU16();
        // Rounds up: 8 users give 11 / 4 = 2 pages, 9 give 12 / 4 = 3, and 0 give 0.
        page.pageCount = (page.total + 3) / 4;
        const std::uint8_t n = packet.ReadU8();
        COBPermanentData const* data = COBPermanentData::Published();
        std::vector<SInviteCandidate> rows;
        for (int i = 0; i < n; ++i) {
            SUserListItem item;
            // Each entry is read in full before the filter, since skipping one unread would leave
            // the next entry at the wrong offset.
            item.Read(packet);
            if (item.userNo == m_local.csn || (item.isOperator && !m_local.isOperator))
                continue;
            SInviteCandidate c;
            c.usn = item.serial;
            c.csn = item.userNo;
            c.name = item.name;
            c.status = item.location;
            c.value = item.points;
            c.level = data ? data->GetManagerLevel(static_cast<std::int32_t>(item.managerExp)) : 0;
            c.badgeCode = item.badgeCode;
            c.badgeBack = static_cast<std::int32_t>(item.badgeBack);
            c.badgeMark = static_cast<std::int32_t>(item.badgeMark);
            c.badgeText = item.badgeText;
            rows.push_back(std::move(c));
        }
        packet.ReadU8();
        // Page and rows are stored only after the last byte has been read. A read that throws
        // earlier leaves both the old page data and the old rows in place.
        m_channelPage = page;
        LogInfo("[CInviteUser] channel page (40): %d of %u users listed", static_cast<int>(rows.size()),
                static_cast<unsigned>(page.total));
        SetTabRows(kInviteChannelTab, std::move(rows));
    } catch (ZException const& e) {
        LogError("[CInviteUser] channel page not read (%#x)", static_cast<unsigned>(e.GetCode()));
    }
    packet.SetReadPos(body);
    return 0;
}
