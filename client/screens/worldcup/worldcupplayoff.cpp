// The final tournament's play-off panels.
#include "client/screens/worldcup/worldcupplayoff.h"

#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/worldcupuser.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/roomlist.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/clocks.h"

#include <algorithm>

namespace {

constexpr char16_t kPoRoomTitle[] = u"결선 토너먼트 %d 번방 (%s)";
constexpr char16_t kPoPlaying[] = u"현재<font color='blue'> %s</font> 팀으로 경기를 진행 중입니다.";
constexpr char16_t kPoSearching[] = u"상대를 찾고 있습니다...";

// Gives the index only for an id exactly one level deep. A null id or one from deeper in the tree
// gives -1, so a nested control that shares a button's index falls through to the default case of
// the click handler.
int PoDirectChild(CPaneID* id) { return id && CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1; }

CPane* PoNewViewScreen()
{
    // The ZRef owns the new pane while Create runs, so a failed Create drops that reference on
    // return and the caller gets null.
    ZRef<CWorldCupPVPViewPane> pane = new CWorldCupPVPViewPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldCupPVPViewPane] shown");
    return pane.get();
}

} // namespace

// Turns a sparse bracket into matches by pairing neighbours among the teams present, in slot
// order. Pairing goes by position in the gathered list and not by slot number: teams in slots 0,
// 2, 3 and 7 give the matches 0-2 and 3-7. An odd team at the end has no opponent and is left out.
std::vector<SWorldCupPlayOffRoomInfo> PlayOffMatches(SWorldCupPlayOffRoomInfos const& bracket)
{
    std::vector<SWorldCupPlayOffTeam> entries;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int slot = 0; slot <= 0xFF; ++slot)
        if (SWorldCupPlayOffTeam const* e = bracket.Lookup(static_cast<std::uint8_t>(slot)))
            entries.push_back(*e);
    std::vector<SWorldCupPlayOffRoomInfo> matches;
    // Written as i + 1 < size, since size() - 1 would wrap to a huge value on an empty list.
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        SWorldCupPlayOffTeam const& a = entries[i];
        SWorldCupPlayOffTeam const& b = entries[i + 1];
        SWorldCupPlayOffRoomInfo m;
        m.team1 = static_cast<std::int32_t>(a.TeamId());
        m.team2 = static_cast<std::int32_t>(b.TeamId());
        m.team1Value1 = static_cast<std::int32_t>(a.Value1());
        m.team2Value1 = static_cast<std::int32_t>(b.Value1());
        m.team1Value2 = static_cast<std::int32_t>(a.Value2());
        m.team2Value2 = static_cast<std::int32_t>(b.Value2());
        matches.push_back(m);
    }
    return matches;
}

// Maps the number of teams left in the bracket to the stage that WorldCupRoundName takes: 8 teams
// give 2, 2 teams give 4. A count that is not one of the four listed, such as 7, gives 0.
int PlayOffStage(std::uint32_t entries)
{
    switch (entries) {
    case 16: return 1;
    case 8: return 2;
    case 4: return 3;
    case 2: return 4;
    default: return 0;
    }
}

// ---- the match rows

int PWorldCupPVPPlayoffItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a null id means the data is for this row itself; data for a pane below it goes to the
    // base.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The param must have started as a CTRLDATA pointer, because the cast back goes through that
    // type first. The dynamic_cast then turns null or another record type into null, and the row
    // is left as it was.
    auto* r = dynamic_cast<SWorldCupPlayOffRoomInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || (r->team1 == 0 && r->team2 == 0))
        return CInrCtrl::OnChildItemData(id, param);
    struct Side {
        std::int32_t team, value1, value2;
        int name, score, flag;
    };
    // Both sides go through the same steps, each with its own child indexes. A team that cannot be
    // looked up skips only its own side, and the other is still filled in.
    for (Side const& s : {Side {r->team1, r->team1Value1, r->team1Value2, kName1, kScore1, kFlag1},
                          Side {r->team2, r->team2Value1, r->team2Value2, kName2, kScore2, kFlag2}}) {
        std::u16string name, flag;
        if (!WorldCupTeamNameAndFlag(static_cast<std::uint32_t>(s.team), name, flag, 0))
            continue;
        if (CPane* img = GetChildByIndex(s.flag); img && !flag.empty()) {
            img->SetBkImage(flag, 0, 0);
            img->Show(1, 0);
        }
        SetPaneText(GetChildByIndex(s.name), name);
        if (CPane* text = GetChildByIndex(s.name))
            text->SetPaneName(name);
        SetPaneText(GetChildByIndex(s.score), LobbyFormat(u"%d", static_cast<int>(PlayOffScore(s.value1, s.value2))));
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PWorldCupPVPPlayoffList::PWorldCupPVPPlayoffList()
{
    // The row number doubles as the child id, so the ids run from 0 to kPlayOffRows - 1.
    for (int r = 0; r < kPlayOffRows; ++r)
        RegisterChildCreator(&NewPane<PWorldCupPVPPlayoffItem>, SStaticID {r});
}

// ---- the room browser

PWorldCupPVPPlayOffRoom::PWorldCupPVPPlayOffRoom() { RegisterChildCreator(&NewPane<PWorldCupPVPPlayoffList>, SStaticID {kList}); }

int PWorldCupPVPPlayOffRoom::OnInitialUpdate()
{
    m_cursor = 0;
    m_listPage = 0;
    // Watching a room is not offered yet: the button stays hidden.
    if (CPane* watch = GetChildByIndex(kWatch))
        watch->Show(0, 0);
    // Must follow the resets above, since the request carries m_listPage.
    RequestRooms();
    // A browser on show keeps its list fresh; the final panel hides it
    // before this runs, so a hidden one asks once and waits.
    if (IsVisible())
        StartRefresh(GetTickCount64());
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPPlayOffRoom::RequestRooms()
{
    CSendPacket p(kPlayOffRoomListRequest);
    p.WriteU8(1);
    // OnPacket overwrites the page with the one in the reply, so a later refresh asks for the page
    // last received.
    p.WriteU16(m_listPage);
    p.WriteU8(0);
    p.WriteU8(5);
    SendPacket(p, 0, 0);
    LogInfo("[PWorldCupPVPPlayOffRoom] room list asked (51): page %u", static_cast<unsigned>(m_listPage));
}

int PWorldCupPVPPlayOffRoom::OnPacket(int type, CInPacket& packet)
{
    // The body is read from its start whatever the base hook read.
    const std::uint32_t start = packet.GetReadPos();
    if (const int r = CInrCtrl::OnPacket(type, packet))
        return r;
    if (type != kPlayOffRoomListReply)
        return 0;
    packet.SetReadPos(start);
    m_rooms.clear();
    try {
        (void)packet.ReadU32();
        m_listPage = packet.ReadU16();
        // Rooms beyond kPlayOffRooms are left unread in the packet.
        const int n = std::min<int>(packet.ReadU8(), kPlayOffRooms);
        for (int i = 0; i < n; ++i) {
            SRoomListItem room;
            // Each entry has to be read even when it is then skipped, because the next one starts
            // where it ends. Only an entry with extraFlag set is followed by a bracket.
            ReadRoomListItem(packet, room);
            if (!room.extraFlag)
                continue;
            SWorldCupPlayOffRoomInfos bracket;
            ReadWorldCupPlayOff(packet, bracket);
            m_rooms.push_back(std::move(bracket));
        }
    } catch (ZException const& e) {
        // The rooms read whole before the short one are kept and shown.
        LogError("[PWorldCupPVPPlayOffRoom] 45 cut short (%#x): %d rooms kept", static_cast<unsigned>(e.GetCode()),
                 static_cast<int>(m_rooms.size()));
    }
    LogInfo("[PWorldCupPVPPlayOffRoom] rooms (45): %d", static_cast<int>(m_rooms.size()));
    // The cursor is not reset by a reply, so a refresh stays at the same position in the list.
    ShowRoom();
    return 1;
}

void PWorldCupPVPPlayOffRoom::ShowRoom()
{
    if (m_rooms.empty())
        return;
    // Stops the next button at the end. With three rooms and the cursor at 2, a click makes it 3
    // and this sets it back to 2; that room is already on show, so nothing is redrawn.
    if (m_cursor >= static_cast<int>(m_rooms.size())) {
        m_cursor = static_cast<int>(m_rooms.size()) - 1;
        return;
    }
    SWorldCupPlayOffRoomInfos const& room = m_rooms[static_cast<std::size_t>(m_cursor)];
    if (auto* list = GetChild<PWorldCupPVPPlayoffList>(kList)) {
        list->Items().RemoveAll();
        // The list gets its own copies, so its rows don't depend on m_rooms, which the next reply
        // clears.
        for (SWorldCupPlayOffRoomInfo const& m : PlayOffMatches(room))
            list->Items().Add(ZRef<SWorldCupPlayOffRoomInfo>(new SWorldCupPlayOffRoomInfo(m)));
        list->RefreshItems(1);
    }
    // The number shown is the one-based position among the rooms kept, not an id from the server.
    // Cursor 0 with 8 teams gives room 1 and the name of stage 2.
    SetPaneText(GetChildByIndex(kTitle),
                LobbyFormat(kPoRoomTitle, m_cursor + 1, WorldCupRoundName(PlayOffStage(room.GetCount())).c_str()));
}

int PWorldCupPVPPlayOffRoom::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (PoDirectChild(id)) {
    case kWatch: {
        // The switch closes the lobby and this browser with it.
        const std::vector<SWorldCupPlayOffRoomInfos> rooms = m_rooms;
        const auto cursor = static_cast<std::uint32_t>(m_cursor);
        if (CWorldCupPVPViewPane* view = OpenWorldCupPVPViewScreen())
            view->WatchRoom(rooms, cursor);
        return 1;
    }
    case kPrevious:
        if (m_cursor > 0) {
            --m_cursor;
            ShowRoom();
        }
        return 1;
    case kNext:
        ++m_cursor;
        ShowRoom();
        return 1;
    default:
        return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

// Starts a countdown that ticks once a second; RefreshTick works out the time left from the start
// time kept here, not by counting ticks.
void PWorldCupPVPPlayOffRoom::StartRefresh(std::uint64_t nowMs)
{
    m_refreshStart = nowMs;
    m_remaining = kPlayOffRefreshMs / 1000;
    SetTimer(kPlayOffRefreshTimer, 1000, 0);
}

void PWorldCupPVPPlayOffRoom::RefreshTick(std::uint64_t nowMs)
{
    // Whole seconds only: a start of 1000 and a now of 3500 give 2. A now that is not past the
    // start counts as 0, which keeps the unsigned subtraction from wrapping.
    const std::uint64_t elapsed = nowMs > m_refreshStart ? (nowMs - m_refreshStart) / 1000 : 0;
    const int remaining = static_cast<int>(std::max<std::int64_t>(0, kPlayOffRefreshMs / 1000 - static_cast<std::int64_t>(elapsed)));
    m_remaining = remaining;
    if (remaining > 0)
        return;
    KillTimer(kPlayOffRefreshTimer);
    m_refreshStart = nowMs;
    m_remaining = kPlayOffRefreshMs / 1000;
    RequestRooms();
    // After the first countdown the timer is set again with the full interval as its period, in
    // place of one second.
    SetTimer(kPlayOffRefreshTimer, kPlayOffRefreshMs, 0);
}

void PWorldCupPVPPlayOffRoom::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kPlayOffRefreshTimer) {
        RefreshTick(GetTickCount64());
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

// ---- the waiting and victory panels

int PWorldCupPVPPlayOffWait::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    UpdateAll();
    return r;
}

// Fills the panel from the user's final team. When that team cannot be looked up, the texts and
// the flag stay as they are.
void PWorldCupPVPPlayOffWait::OnUpdate()
{
    std::u16string name, flag;
    if (WorldCupTeamNameAndFlag(CWorldCupUserManager().FinalTeam(), name, flag, 1)) {
        // The format holds font markup, so the name is escaped to keep its characters from being
        // read as tags. The pane name below takes the plain name.
        SetPaneText(GetChildByIndex(kPlaying), LobbyFormat(kPoPlaying, EscapeMarkupText(name).c_str()));
        if (CPane* text = GetChildByIndex(kPlaying))
            text->SetPaneName(name);
        SetPaneText(GetChildByIndex(kSearching), LobbyText(kPoSearching));
        if (CPane* img = GetChildByIndex(kFlag); img && !flag.empty()) {
            img->SetBkImage(flag, 0, 0);
            img->Show(1, 0);
        }
    }
    CInrCtrl::OnUpdate();
}

// Uses the same row class as the match list, so the row takes its data as a
// SWorldCupPlayOffRoomInfo too.
PWorldCupPVPPlayOffVictory::PWorldCupPVPPlayOffVictory() { RegisterChildCreator(&NewPane<PWorldCupPVPPlayoffItem>, SStaticID {kRow}); }

int PWorldCupPVPPlayOffVictory::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    UpdateAll();
    return r;
}

void PWorldCupPVPPlayOffVictory::OnUpdate()
{
    // Visibility follows m_shown on each update, so a change to the flag shows only once an update
    // runs.
    Show(m_shown ? 1 : 0, 1);
    CInrCtrl::OnUpdate();
}

CWorldCupPVPViewPane* OpenWorldCupPVPViewScreen() { return SwitchMainScreen<CWorldCupPVPViewPane>(&PoNewViewScreen); }
