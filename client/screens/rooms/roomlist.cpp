// The multi-play lobby's room list panel: pages of open rooms, their rows,
// the filter and the make-room road.
#include "client/screens/rooms/roomlist.h"

#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/friendlist.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/modehooks.h"
#include "client/screens/rooms/makeroom.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/inputscript.h"
#include "client/screens/lobby/playmenus.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/panes/paneid.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <functional>
#include <utility>

namespace {

// Mode names and capacities by [game type][size index].
char16_t const* const kRoomModeNames[8][5] = {
    {u"싱글", u"더블", u"", u"", u""},
    {u"토4", u"토4", u"", u"", u""},
    {u"토8", u"토8", u"", u"", u""},
    {u"시뮬레이션매치", u"시뮬레이션매치", u"", u"", u""},
    {u"결선월드컵매치", u"결선월드컵매치", u"", u"", u""},
    {u"", u"", u"", u"", u""},
    {u"클럽리그투어", u"클럽리그투어", u"클럽리그투어", u"클럽리그투어", u"클럽리그투어"},
    {u"협동플레이", u"협동플레이", u"협동플레이", u"협동플레이", u"협동플레이"},
};
// Only four texts exist, so ShowRows tests timeIndex < 4 before indexing; the index comes straight
// from a packet byte.
char16_t const* const kRoomTimeTexts[4] = {u"2.5", u"5", u"9", u"12"};
constexpr std::uint8_t kRoomInPlay = 7;
constexpr std::uint32_t kRoomTextWhite = 0xFFFFFFFF, kRoomTextDark = 0xFF333333;

// Without b the path must be exactly one step long, so a click on a child of a does not match.
// With b the first two steps are compared and deeper steps are ignored: {pager, 1, 4} matches
// (pager, 1).
bool RoomListPath(CPaneID* id, int a, int b = -1)
{
    const int n = CPaneID::Length(id);
    if (n < 1 || CPaneID::GetIndex(id, 0) != a)
        return false;
    return b < 0 ? n == 1 : n >= 2 && CPaneID::GetIndex(id, 1) == b;
}

void RoomListShow(CPane* parent, int index, int show)
{
    if (CPane* c = parent ? parent->GetChildByIndex(index) : nullptr)
        c->Show(show, 0);
}


// A friend is looked up by both owner keys, a club member by the second one alone, and one hit is
// enough. A manager that is not published is passed over. Only the two keys are read, so a caller
// may pass an item with nothing else filled in.
bool RoomOwnerIsFriend(SRoomListItem const& r)
{
    if (CFriendList* friends = CFriendList::Published())
        if (FindMyFriend(friends->m_friends, r.ownerKeyA, r.ownerKeyB))
            return true;
    if (CClubManager_Client* club = CClubManager_Client::Published())
        if (club->FindMember(r.ownerKeyB))
            return true;
    return false;
}

bool HasAngleBracket(std::u16string const& s) { return s.find_first_of(u"<>") != std::u16string::npos; }

} // namespace

// ------------------------------------------------------------------ records

std::uint32_t RoomListLastPage(std::uint32_t total)
{
    // The result is a zero-based page index. With five rows a page, 10 rooms give (10 - 1) / 5 = 1
    // and 11 rooms give 2; no rooms give page 0, the same as one to five rooms.
    return total == 0 ? 0 : static_cast<std::uint32_t>((static_cast<std::int64_t>(total) - 1) / kRoomListRows);
}

char16_t const* RoomModeName(int gameType, int sizeIndex)
{
    // Both indexes can come from packet bytes, so they are checked against the table's 8 by 5
    // size; a value outside it gives an empty name.
    return gameType >= 0 && gameType < 8 && sizeIndex >= 0 && sizeIndex < 5 ? kRoomModeNames[gameType][sizeIndex] : u"";
}

void ReadRoomListItem(CInPacket& in, SRoomListItem& r)
{
    // The reads must keep this order, since each one moves the packet on. Besides the title they
    // take 2 bytes for the number, 7 single bytes, 8 for the two keys and 4 more single bytes: the
    // 21 that ReadRoomListPage uses as its minimum.
    r.number = in.ReadU16();
    r.title = in.ReadString().c_str();
    r.hasPassword = in.ReadU8();
    r.friendsOnly = in.ReadU8();
    r.gameType = in.ReadU8();
    r.sizeIndex = in.ReadU8();
    r.timeIndex = in.ReadU8();
    r.roomState = in.ReadU8();
    r.userCount = in.ReadU8();
    r.ownerKeyA = in.ReadU32();
    r.ownerKeyB = in.ReadU32();
    r.extraByte = in.ReadU8();
    r.rankMarker = in.ReadU8();
    r.extraFlag = in.ReadU8();
    r.operatorRoom = in.ReadU8();
}

// The exchange pass at the end runs after the cut, so it orders just the rooms that were kept. It
// is not stable: markers 2 (A), 2 (B), 1 (C) become C, B, A, because C is swapped with A over B. A
// standard stable sort would show equal rooms in another order.
SRoomListPage ReadRoomListPage(CInPacket& in)
{
    SRoomListPage page;
    page.total = in.ReadU32();
    page.page = in.ReadU16();
    // A room is at least 21 bytes besides its title.
    const int count = static_cast<int>(in.ReadBoundedCount(1, 21));
    for (int i = 0; i < count; ++i) {
        SRoomListItem r;
        ReadRoomListItem(in, r);
        // A room with this flag is followed by a block of 13-byte records and is not added to the
        // page. The records still have to be read, two of them being 26 bytes, or the next room
        // would be read from the middle of the block.
        if (r.extraFlag) {
            const int n = static_cast<int>(in.ReadBoundedCount(1, 13));
            std::uint8_t skip[13];
            for (int k = 0; k < n; ++k)
                in.ReadBytes(skip, sizeof skip);
            continue;
        }
        // The list has five rows: a longer page is cut.
        if (static_cast<int>(page.rooms.size()) < kRoomListRows)
            page.rooms.push_back(std::move(r));
    }
    // The exchange pass the list has always used: smaller rank markers first.
    for (std::size_t i = 0; i < page.rooms.size(); ++i)
        for (std::size_t j = i + 1; j < page.rooms.size(); ++j)
            if (page.rooms[i].rankMarker > page.rooms[j].rankMarker)
                std::swap(page.rooms[i], page.rooms[j]);
    return page;
}

void WriteCreateRoom(CSendPacket& p, SCreateRoomRequest const& r, std::uint32_t address)
{
    // The bytes do not go out in index order: k[3] comes before k[0], k[1] and k[2]. As MakeRoom
    // fills them, that is friends-only, mode, count, play time. Changing the order here changes
    // the message.
    p.WriteString(r.title.c_str(), r.title.size());
    p.WriteString(r.password.c_str(), r.password.size());
    p.WriteU8(r.k[3]);
    p.WriteU8(r.k[0]);
    p.WriteU8(r.k[1]);
    p.WriteU8(r.k[2]);
    p.WriteU32(address);
    p.WriteU8(0);
    p.WriteU16(r.flags);
    p.WriteU8(9);
}

// ------------------------------------------------------------------ panel

PRoom::PRoom() = default;

int PRoom::OnInitialUpdate()
{
    ILobbyHost& host = LobbyHost();
    for (int i = 0; i < kRoomListChildren; ++i)
        if (CPane* c = GetChildByIndex(i)) {
            // The layout positions are kept because OnUpdate moves buttons by 60 from them each
            // time it runs. Starting from a button's current position instead would shift it
            // another 60 on every update.
            const PANERECT r = c->GetRect();
            m_layoutX[i] = r.left;
            m_layoutY[i] = r.top;
        }
    // Both page buttons start disabled, as the number of pages is not known yet. OnRoomList
    // enables them according to the first answer.
    if (CPane* pager = GetChildByIndex(kRoomListPager)) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(0);
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(0);
    }
    RoomListShow(this, kRoomListWorldTour, 1);
    if (CPane* tabs = GetChildByIndex(kRoomListTabs))
        for (int i = 1; i <= 4; ++i)
            RoomListShow(tabs, i, 1);
    // The third argument's values 0, 1 and 2 are what OnChildSelChanged later copies into
    // m_filter, so they must agree with RequestRoomList and OnRoomList, where 2 has a meaning of
    // its own.
    if (CComboCtrl* filter = dynamic_cast<CComboCtrl*>(GetChildByIndex(kRoomListFilter))) {
        filter->ResetContent();
        filter->AddItem(host.Localize(u"전체방 "), 0, 0, 0, {});
        filter->AddItem(host.Localize(u"대기방 "), 1, 0, 0, {});
        filter->AddItem(host.Localize(u"친구방"), 2, 0, 0, {});
        filter->SelectByData(static_cast<std::int32_t>(m_filter), 0);
    }
    if (CPane* tabs = GetChildByIndex(kRoomListTabs)) {
        // Tab 4 takes over tab 3's place and the marker goes 55 to the right of that place,
        // keeping its own height: with tab 3 at 100 the marker lands at 155. Nothing moves unless
        // both tabs exist.
        if (host.IsFeatureOn(5)) {
            CPane* t3 = tabs->GetChildByIndex(3);
            CPane* t4 = tabs->GetChildByIndex(4);
            if (t3 && t4) {
                const PANERECT r3 = t3->GetRect();
                t4->SetPosition(r3.left, r3.top, 0);
                if (CPane* marker = GetChildByIndex(kRoomListTabMarker))
                    marker->SetPosition(r3.left + 55, marker->GetRect().top, 0);
            }
        }
        if (host.IsFeatureOn(6))
            RoomListShow(tabs, 3, 0);
        if (host.IsFeatureOn(8)) {
            RoomListShow(tabs, 4, 0);
            RoomListShow(this, kRoomListTabMarker, 0);
        }
    }
    RequestRoomList();
    return CInrCtrl::OnInitialUpdate();
}

void PRoom::OnUpdate()
{
    // A graded channel offers the e-Sports entry in place of the join by
    // number; the World Tour button is hidden either way.
    const int grade = LobbyHost().ESportsGrade();
    RoomListShow(this, kRoomListWorldTour, 0);
    // Both branches place buttons relative to the saved layout, so switching back and forth is
    // repeatable. A quick-join button saved at x 400 stands at 340 on a graded channel and at 460
    // otherwise.
    if (grade >= 1 && grade <= 9) {
        RoomListShow(this, kRoomListESports, 1);
        RoomListShow(this, kRoomListJoinByNumber, 0);
        if (CPane* c = GetChildByIndex(kRoomListMakeRoom))
            c->SetPosition(m_layoutX[kRoomListMakeRoom], m_layoutY[kRoomListMakeRoom], 0);
        if (CPane* c = GetChildByIndex(kRoomListQuickJoin)) {
            c->SetPosition(m_layoutX[kRoomListQuickJoin] - 60, m_layoutY[kRoomListQuickJoin], 0);
            c->Show(1, 0);
        }
    } else {
        RoomListShow(this, kRoomListESports, 0);
        RoomListShow(this, kRoomListJoinByNumber, 1);
        for (int child : {kRoomListMakeRoom, kRoomListJoinByNumber, kRoomListQuickJoin})
            if (CPane* c = GetChildByIndex(child))
                c->SetPosition(m_layoutX[child] + 60, m_layoutY[child], 0);
    }
    if (CPane* pager = GetChildByIndex(kRoomListPager))
        if (CPane* text = pager->GetChildByIndex(2)) {
            // Pages are counted from 0 inside and from 1 on screen. The text appears from three
            // pages on: 10 rooms give a last page of 1 and hide it, 11 rooms give 2 and show 1/3.
            SetPaneText(text, LobbyFormat(u"<font color='red'>%d</font>/%d", static_cast<int>(m_page + 1),
                                          static_cast<int>(m_lastPage + 1)));
            text->Show(m_lastPage >= 2 ? 1 : 0, 0);
        }
    ShowRows();
}

// Asks for the page, filter and tab now held in the members, so callers change those first. The
// rows stay as they are until OnRoomList applies the answer.
void PRoom::RequestRoomList()
{
    CSendPacket p(kRoomListRequest);
    p.WriteU8(1);
    p.WriteU16(static_cast<std::uint16_t>(m_page));
    // Filter 2, the friends' rooms, goes out as 0 because OnRoomList does that filtering itself. A
    // negative tab, meaning none chosen, goes out as 255.
    p.WriteU8(static_cast<std::uint8_t>(m_filter < 2 ? m_filter : 0));
    p.WriteU8(static_cast<std::uint8_t>(m_tab < 0 ? 255 : m_tab));
    SendPacket(p, kRoomListAnswer, kRoomListTimeoutMs);
}

void PRoom::OnRoomList(CInPacket& packet)
{
    SRoomListPage page = ReadRoomListPage(packet);
    // The page in the answer replaces the one set by the click, so the panel follows the server if
    // the two differ.
    m_page = page.page;
    m_lastPage = RoomListLastPage(page.total);
    m_rooms.clear();
    // With filter 2 the other owners' rooms are dropped after the page has arrived. A friends'
    // page can therefore hold fewer than five rows or none, while the last page is still worked
    // out from the unfiltered total.
    for (SRoomListItem& r : page.rooms)
        if (m_filter != 2 || RoomOwnerIsFriend(r))
            m_rooms.push_back(std::move(r));
    if (CPane* pager = GetChildByIndex(kRoomListPager)) {
        if (CPane* prev = pager->GetChildByIndex(0))
            prev->Enable(m_page > 0 ? 1 : 0);
        if (CPane* next = pager->GetChildByIndex(1))
            next->Enable(m_page < m_lastPage ? 1 : 0);
    }
    LogInfo("[PRoom] page %u of %u: %d rooms", m_page + 1, m_lastPage + 1, static_cast<int>(m_rooms.size()));
    UpdateAll();
}

void PRoom::ShowRows()
{
    CPane* list = GetChildByIndex(kRoomListControl);
    if (!list)
        return;
    for (int i = 0; i < kRoomListRows; ++i) {
        CPane* row = list->GetChildByIndex(i);
        if (!row)
            continue;
        // A room numbered 0 hides its row but keeps its place, so row i always shows m_rooms[i].
        // OnChildDblClicked relies on that when it turns a row index into a room.
        if (i >= static_cast<int>(m_rooms.size()) || m_rooms[i].number == 0) {
            row->Show(0, 0);
            continue;
        }
        SRoomListItem const& r = m_rooms[i];
        row->Show(1, 0);
        ILobbyHost& host = LobbyHost();
        SetPaneText(row->GetChildByIndex(3), LobbyFormat(u"%d", static_cast<int>(r.number)));
        // Another user's title: shown as typed, never as markup.
        SetPaneText(row->GetChildByIndex(4), EscapeMarkupText(r.title));
        SetPaneText(row->GetChildByIndex(5), host.Localize(RoomModeName(r.gameType, r.sizeIndex)));
        SetPaneText(row->GetChildByIndex(6), r.timeIndex < 4 ? std::u16string(kRoomTimeTexts[r.timeIndex]) : u"");
        // A room in play shows a fixed text. Otherwise the column shows users over seats, the
        // seats coming from RoomCapacity by game type and size index.
        SetPaneText(row->GetChildByIndex(7),
                    r.roomState == kRoomInPlay
                        ? host.Localize(u"게임중")
                        : LobbyFormat(u"%d/%d", static_cast<int>(r.userCount), RoomCapacity(r.gameType, r.sizeIndex)));
        // At most one of these two marks is shown: a room that is both friends-only and has a
        // password gets the friends-only mark alone.
        RoomListShow(row, 9, r.friendsOnly ? 1 : 0);
        RoomListShow(row, 8, !r.friendsOnly && r.hasPassword ? 1 : 0);
        RoomListShow(row, 2, r.operatorRoom ? 1 : 0);
        // The row panes are reused from page to page, so the colour is set both ways; setting it
        // just for operator rooms would leave white text on the next ordinary room in that row.
        for (int t = 3; t <= 7; ++t)
            if (CFontCtrl* text = dynamic_cast<CFontCtrl*>(row->GetChildByIndex(t)))
                text->SetFontColor(r.operatorRoom ? kRoomTextWhite : kRoomTextDark);
    }
}

bool PRoom::MakeRoom()
{
    ILobbyHost& host = LobbyHost();
    const int channel = host.ChannelKind();
    if ((channel == 5 || channel == 6) && host.ChannelRoomFlag() == 0) {
        ShowMessageBox(host.Localize(u"대회 채널에서는 방을 만들 수 없습니다."), 3);
        return false;
    }
    // Here the popup's result counts: any result but 1 ends the making of the room.
    // JoinRoomByNumber and QuickJoin run the same popup but go on whatever it returns.
    if (host.IsFeatureOn(38) && !host.SquadPassesForMatch() && host.RunQuickStartPopup(0) != 1)
        return false;
    if (!host.CheckPendingInvites(0))
        return false;
    // The dialog is given the address of form, so form is declared first and is still alive when
    // the dialog reference is released.
    SMakeRoomSettings form;
    ZRef<CMakeRoomDialog> dialog = new CMakeRoomDialog(&form, 0);
    if (!dialog->Create())
        return false;
    LogInfo("[PRoom] make-room dialog opened");
    if (dialog->DoModal() != kMakeRoomOk)
        return false;
    // Pane text treats angle brackets as markup, as the pager's font tag shows, so a title or
    // password containing either one is turned down before anything is sent.
    if (HasAngleBracket(form.title) || HasAngleBracket(form.password)) {
        ShowMessageBox(host.Localize(u"사용할 수 없는 문자가 포함되어 있습니다."), 1);
        return false;
    }
    if (COBPermanentData* data = COBPermanentData::Published())
        if (ZXStringW const* word = data->FindCurseWord(form.title.c_str())) {
            ShowMessageBox(LobbyFormat(u"[%s]은/는 사용할 수 없는 단어입니다.", word->c_str()), 1);
            return false;
        }
    SCreateRoomRequest r;
    r.title = form.title;
    r.password = form.password;
    r.k[0] = form.mode;
    r.k[1] = form.count;
    r.k[2] = form.playTime;
    r.k[3] = form.friendsOnly;
    r.k[4] = form.coop;
    // Only mode 5 asks for flags, in a second dialog that gets the address of r.flags. Cancelling
    // it gives up the whole room; the other modes send the flags the request was created with.
    if (r.k[0] == 5) {
        ZRef<CMakeRoomFlagDialog> flags = new CMakeRoomFlagDialog(&r.flags);
        if (!flags->Create() || flags->DoModal() != kMakeRoomFlagOk)
            return false;
    }
    // Results 0 and 4 stop the action, the same rule that ContractsAllow applies to the joins
    // below.
    const int contracts = host.CheckExpiringContracts(this);
    if (contracts == 0 || contracts == 4)
        return false;
    // The battle simulation kind is not offered while its feature is on.
    if (r.k[1] == 3 && host.IsFeatureOn(8))
        return false;
    CSendPacket p(kCreateRoomRequest);
    WriteCreateRoom(p, r, static_cast<std::uint32_t>(GetLocalIPv4()));
    // The request goes out through the host and not through the panel's SendPacket, so no answer
    // type or timeout is named here and the true returned means sent, not created.
    host.Send(p);
    LogInfo("[PRoom] make room: kind %d, count %d, play time %d (52)", r.k[0], r.k[1], r.k[2]);
    return true;
}

// ------------------------------------------------------------------ joins

int ParseRoomNumber(std::u16string const& text)
{
    // The length is limited before the loop, so n cannot pass 9999 and cannot overflow. Leading
    // zeros are accepted, "0042" giving 42, while an empty text, "12a" or "-1" gives -1, as does a
    // number above kRoomNumberMax.
    if (text.empty() || text.size() > 4)
        return -1;
    int n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n <= static_cast<int>(kRoomNumberMax) ? n : -1;
}

SRoomNumberInfo ReadRoomNumberInfo(CInPacket& in)
{
    SRoomNumberInfo d;
    d.state = in.ReadU32();
    d.friendsOnly = in.ReadU8();
    d.ownerKeyA = in.ReadU32();
    d.ownerKeyB = in.ReadU32();
    d.room = in.ReadU32();
    return d;
}

namespace {

// The password of a room that has one; false when the user cancelled.
bool AskRoomPassword(std::u16string& password)
{
    password.clear();
    // A secret: the field shows asterisks.
    return ShowEditDialog(LobbyHost().Localize(u"비밀번호를 입력해주세요."), password, 0, kRoomPasswordChars, 0xFF000000u,
                          1, true);
}

// The pane passed in is handed on to the contract check. Every result except 0 and 4 lets the
// caller continue.
bool ContractsAllow(CPane* via)
{
    const int contracts = LobbyHost().CheckExpiringContracts(via);
    return contracts != 0 && contracts != 4;
}

} // namespace

bool PRoom::OpenTourEntry(bool eSports, int eSportsGrade)
{
    ILobbyHost& host = LobbyHost();
    CPane* root = CPaneMan::PublishedRoot();
    SModeHooks const& tour = ModeHooks();
    // The hooks may be unset, so each one is tested before it is called. An open tour dialog or a
    // user without a league ends the entry before any popup is shown.
    if ((root && tour.worldTourDialogOpen && tour.worldTourDialogOpen()) || !host.HasLeague()) {
        LogInfo("[PRoom] tour entry: a dialog is open or the user has no team");
        return false;
    }
    const bool graded = eSportsGrade >= 1 && eSportsGrade <= 9;
    // World Tour always needs a squad that passes, e-Sports only for grades 1 to 9. With eSports
    // true and grade 0, both the squad check and the contract check are skipped; with grade 3 both
    // are made. World Tour never reaches the contract check.
    const bool checked = !eSports || graded;
    if (checked && !host.SquadPassesForMatch()) {
        // The quick-start popup's result is not used: the entry ends here either way, and the user
        // has to press the button again after changing the squad.
        if (host.IsFeatureOn(38))
            host.RunQuickStartPopup(0);
        else
            ShowMessageBox(host.Localize(eSports ? u"선수가 부족하여 e-Sports 매치에 입장할 수 없습니다."
                                                 : u"선수가 부족하여 월드투어에 입장할 수 없습니다."),
                           1);
        LogInfo("[PRoom] tour entry: too few players");
        return false;
    }
    if (eSports && checked && !ContractsAllow(this))
        return false;
    if (host.CheckPendingInvites(0) == 0)
        return false;
    if (!tour.runWorldTourDialog)
        return false;
    return tour.runWorldTourDialog(eSports);
}

// This only asks about the room; the join itself is sent from OnRoomNumberInfo when the answer
// comes. The result is false only when the pending invites stop it: a cancelled dialog and a
// refused number both return true. The caller must pass a pane, since via is used without a null
// test.
bool JoinRoomByNumber(CPane* via)
{
    ILobbyHost& host = LobbyHost();
    // The squad check's popup may fix the squad; the join goes on either way.
    if (host.IsFeatureOn(38) && !host.SquadPassesForMatch())
        host.RunQuickStartPopup(0);
    if (host.CheckPendingInvites(0) == 0)
        return false;
    std::u16string text;
    if (!ShowEditDialog(host.Localize(u"\n입장하고 싶은 방의 번호를 입력하세요."), text, 0, kRoomNumberChars, 0xFF000000u, 1))
        return true;
    const int number = ParseRoomNumber(text);
    if (number < 0) {
        ShowMessageBox(host.Localize(kNoSuchRoom), 1);
        LogInfo("[PRoom] room number refused");
        return true;
    }
    CSendPacket p(kRoomNumberRequest);
    p.WriteU32(static_cast<std::uint32_t>(number));
    via->SendPacket(p, kRoomNumberAnswer, kRoomListTimeoutMs);
    LogInfo("[PRoom] join by number %d (55)", number);
    return true;
}

bool PRoom::JoinRoom(SRoomListItem const& r)
{
    ILobbyHost& host = LobbyHost();
    // The order matters because of the short circuit: the contract check runs only after the
    // pending invites have passed.
    if (host.CheckPendingInvites(0) == 0 || !ContractsAllow(this))
        return false;
    // The channel's room flag leaves these checks to the server.
    if (host.ChannelRoomFlag() == 0) {
        if (r.number == 0) {
            ShowMessageBox(host.Localize(u"대기중인 방이 아닙니다."), 1);
            return false;
        }
        // The comparison uses the counts from the last list answer, so a seat that was freed or
        // taken since then is not seen until the list is asked for again.
        if (r.userCount >= RoomCapacity(r.gameType, r.sizeIndex)) {
            ShowMessageBox(host.Localize(u"인원이 가득 찼습니다."), 1);
            return false;
        }
    }
    if (r.friendsOnly && !RoomOwnerIsFriend(r)) {
        ShowMessageBox(host.Localize(u"친구/원정대원만 입장할 수 있습니다."), 1);
        return false;
    }
    std::u16string password;
    // A cancelled password dialog ends the join. For a room without a password the dialog is
    // skipped and the empty string is sent.
    if (r.hasPassword && !AskRoomPassword(password))
        return false;
    SendRoomJoin(this, 0, static_cast<std::uint16_t>(r.number), password, 0);
    LogInfo("[PRoom] join of room %u (53)", r.number);
    return true;
}

void PRoom::OnRoomNumberInfo(CInPacket& packet)
{
    const SRoomNumberInfo d = ReadRoomNumberInfo(packet);
    ILobbyHost& host = LobbyHost();
    LogInfo("[PRoom] room number answer: state %u, room %u", d.state, d.room);
    if (d.state == 0) {
        ShowMessageBox(host.Localize(kNoSuchRoom), 1);
        return;
    }
    // A blank item carrying the two keys is enough here, because RoomOwnerIsFriend looks at
    // nothing else.
    SRoomListItem owner;
    owner.ownerKeyA = d.ownerKeyA;
    owner.ownerKeyB = d.ownerKeyB;
    if (d.friendsOnly && !RoomOwnerIsFriend(owner)) {
        ShowMessageBox(host.Localize(u"방장의 친구/원정대원만 입장할 수 있습니다."), 1);
        return;
    }
    // JoinRoomByNumber does not check the contracts, so this is where that happens on the way in
    // by number.
    if (!ContractsAllow(this))
        return;
    std::u16string password;
    // State 0 has already returned, and state 2 is the one that asks for a password. Other states
    // join with an empty one.
    if (d.state == 2 && !AskRoomPassword(password))
        return;
    SendRoomJoin(this, 0, static_cast<std::uint16_t>(d.room), password, 0);
    LogInfo("[PRoom] join of room %u (53)", d.room);
}

std::vector<std::u16string> QuickJoinMenuEntries(bool feature6, bool feature8)
{
    std::vector<std::u16string> e {u"전체 경기", u"싱글 경기", u"더블 경기"};
    if (!feature6)
        e.push_back(u"토너먼트");
    if (!feature8)
        e.push_back(u"배틀시뮬레이션");
    return e;
}

namespace {

QuickJoinMenu g_quickJoinMenu;

} // namespace

// A function set here is asked for the choice in place of the popup menu, and must likewise return
// an index, negative for nothing chosen. Setting an empty one brings the popup menu back.
void SetQuickJoinMenu(QuickJoinMenu menu) { g_quickJoinMenu = std::move(menu); }

bool PRoom::QuickJoin()
{
    ILobbyHost& host = LobbyHost();
    int choice = 0;
    // For nation 1 the squad popup, the pending invites and the menu are all skipped, and the join
    // goes out with choice 0. The contract check below applies to everyone.
    if (host.Nation() != 1) {
        if (host.IsFeatureOn(38) && !host.SquadPassesForMatch())
            host.RunQuickStartPopup(0);
        if (host.CheckPendingInvites(0) == 0)
            return false;
        std::vector<std::u16string> entries;
        for (std::u16string const& e : QuickJoinMenuEntries(host.IsFeatureOn(6), host.IsFeatureOn(8)))
            entries.push_back(host.Localize(e));
        CPane* button = GetChildByIndex(kRoomListQuickJoin);
        choice = g_quickJoinMenu ? g_quickJoinMenu(button, entries)
                                 : CPopupMenu::Popup(button ? button : this, 0, 0, 0, u"", entries, -1);
        // Nothing chosen (the menu dismissed).
        if (choice < 0 || choice >= 6)
            return false;
    }
    if (!ContractsAllow(this))
        return false;
    // A quick join uses the same message as a normal one, with room number 0 and the choice in the
    // last argument; JoinRoom sends a room number and 0 there.
    SendRoomJoin(this, 0, 0, u"", static_cast<std::uint8_t>(choice));
    LogInfo("[PRoom] quick join, choice %d (53)", choice);
    return true;
}

int PRoom::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kRoomListControl) {
        const int row = CPaneID::GetIndex(id, 1);
        // A double click on a row with no room is still reported as handled. The path may be
        // longer than two steps, so a click on a text inside the row counts as well.
        if (row >= 0 && row < static_cast<int>(m_rooms.size()))
            JoinRoom(m_rooms[static_cast<std::size_t>(row)]);
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

int PRoom::OnPacket(int type, CInPacket& packet)
{
    // The list and number answers return 1 because they are used up here. The join answer returns
    // 0 although the base class has processed it, so the panel does not claim it.
    switch (type) {
    // An awaited reply holds the panel's input until it is no longer
    // awaited: the answers stop awaiting before they are applied.
    case kRoomListAnswer:
        StopAwaiting(type);
        OnRoomList(packet);
        return 1;
    case kRoomNumberAnswer:
        StopAwaiting(type);
        OnRoomNumberInfo(packet);
        return 1;
    // The join answer belongs to the connection's handler; the panel only
    // stops awaiting it (an awaited reply holds the panel's input).
    case kRoomJoinAnswer: CInrCtrl::OnPacket(type, packet); return 0;
    default: return CInrCtrl::OnPacket(type, packet);
    }
}

int PRoom::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (RoomListPath(id, kRoomListMakeRoom)) {
        MakeRoom();
        return 1;
    }
    // The page test is part of the match, so m_page cannot drop below 0; a click that fails it
    // falls through to the base class. The page is changed before the request because
    // RequestRoomList reads it from the member.
    if (RoomListPath(id, kRoomListPager, 0) && m_page > 0) {
        --m_page;
        RequestRoomList();
        return 1;
    }
    if (RoomListPath(id, kRoomListPager, 1) && m_page < m_lastPage) {
        ++m_page;
        RequestRoomList();
        return 1;
    }
    // A page number belongs to the tab it was counted in, so a change of tab starts again at page
    // 0.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kRoomListTabs) {
        m_tab = CPaneID::GetIndex(id, 1);
        m_page = 0;
        RequestRoomList();
        return 1;
    }
    if (RoomListPath(id, kRoomListJoinByNumber)) {
        JoinRoomByNumber(this);
        return 1;
    }
    if (RoomListPath(id, kRoomListQuickJoin)) {
        QuickJoin();
        return 1;
    }
    if (RoomListPath(id, kRoomListWorldTour) || RoomListPath(id, kRoomListESports)) {
        OpenTourEntry(RoomListPath(id, kRoomListESports), LobbyHost().ESportsGrade());
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PRoom::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (RoomListPath(id, kRoomListFilter)) {
        if (CComboCtrl* filter = dynamic_cast<CComboCtrl*>(GetChildByIndex(kRoomListFilter))) {
            // An index outside the item list leaves m_filter as it was, yet the list is still
            // asked for again.
            const int sel = filter->GetCurSel();
            if (sel >= 0 && sel < static_cast<int>(filter->Items().size()))
                m_filter = static_cast<std::uint32_t>(filter->Items()[sel].data);
        }
        RequestRoomList();
        // Redraws at once with the rooms already held; the rooms for the new filter appear when
        // the answer arrives.
        OnUpdate();
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

void RegisterRoomList()
{
    RegisterInputScriptFinder("rooms", [](std::string const& argument) -> CPane* {
        CPane* root = CPaneMan::PublishedRoot();
        CPane* p = nullptr;
        // The panel of the lobby's main screen, then the path below it.
        std::function<CPane*(CPane*)> find = [&](CPane* at) -> CPane* {
            // The search goes depth first and returns the first PRoom it meets. It is held in a
            // std::function because a lambda stored with auto cannot call itself by name, and its
            // reference captures are fine since it is used only during this call.
            if (!at)
                return nullptr;
            if (dynamic_cast<PRoom*>(at))
                return at;
            // The loop ends at the first index for which GetNthChild returns null, so a pane
            // without children simply gives null.
            for (int i = 0; CPane* c = at->GetNthChild(i); ++i)
                if (CPane* f = find(c))
                    return f;
            return nullptr;
        };
        p = find(root);
        return ShownAtChildPath(p, argument);
    });
}
