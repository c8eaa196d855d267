// The World Cup PVP tournament room, its panels and its chat.
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/screens/rooms/worldtourreward.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/worldcupuser.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/net/packet.h"
#include "client/screens/rooms/bracket.h"
#include "client/screens/rooms/roommatchitem.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcuppvp.h"
#include "client/handlers/worldcupmessages.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A 32-bit millisecond count that wraps to 0 after about 49.7 days. Unsigned differences such as
// now - last stay right across the wrap, while comparing two readings directly would not.
std::uint32_t WrRoomTicks() { return static_cast<std::uint32_t>(GetTickCount()); }
// The room code reads time through this pointer so that it can be driven by a substitute clock. It
// is not null, because its setter turns null into WrRoomTicks.
std::uint32_t (*g_roomClock)() = &WrRoomTicks;

// The client's match bridge as the room uses it.
class CWcRoomBridge : public TClientRoomBridge<IWorldCupPvpRoomBridge> {
public:
    int GetUserCount() override
    {
        // Without a match system the count is -1, which keeps "no system" apart from a system with
        // 0 users.
        CGWCSystem* b = CGWCSystem::GetInstance();
        return b ? b->GetUserCount() : -1;
    }
    void UpdateConnectionStatus() override
    {
        if (CGWCSystem* b = CGWCSystem::GetInstance())
            b->UpdateConnectionStatus();
    }
    bool HasUser(int index) override
    {
        CGWCSystem* b = CGWCSystem::GetInstance();
        return b && b->HasUser(index);
    }
    int GetUserPing(int index, std::u16string& name) override
    {
        CGWCSystem* b = CGWCSystem::GetInstance();
        return b ? b->GetUserPing(index, name) : -1;
    }
};
CWcRoomBridge g_clientBridge;
// Points at a bridge that the room does not own. The setter replaces null with the client's own
// bridge, so the code below uses it without a check.
IWorldCupPvpRoomBridge* g_bridge = &g_clientBridge;

CWorldCupPVPRoomPane* g_room = nullptr;
// Borrowed pointer to the model of the room on screen, through which Extra() finds a user's
// record. The room publishes it in its constructor and on entry, and withdraws it in its
// destructor.
CWaitingRoomModel* g_extrasModel = nullptr;
// True holds the refused notice back. Entering the room sets it, a user's leaving clears it, and
// showing the notice sets it again, so one departure brings up one notice at most.
bool g_waitingInvitation = false;
// Set by the match opener from its second value and returned to 0 when the room pane starts.
int g_pendingInvitation = 0;

std::u16string RmText(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string RmNumber(long long n)
{
    std::u16string s;
    // The digits and the minus sign are plain ASCII, so widening them one by one gives the same
    // UTF-16 text.
    for (char c : std::to_string(n))
        s += static_cast<char16_t>(c);
    return s;
}

void RmShow(CPane* p, bool shown)
{
    if (p)
        p->Show(shown ? 1 : 0, 0);
}

// The team's name and World Cup country; false without a team record or
// country.
bool RmTeam(std::uint32_t teamId, std::u16string& name, std::uint16_t& country)
{
    // Team 0 means no team, and the static data may not be published yet. Both give false and
    // leave the two outputs as the caller set them.
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data && teamId ? data->FindTeam(static_cast<std::int32_t>(teamId)) : nullptr;
    if (!team)
        return false;
    name = ToU16String(team->name);
    country = static_cast<std::uint16_t>(CWorldCupTeamData::GetInstance()->GetWorldCupTeamCountry(static_cast<std::int32_t>(teamId)));
    // A found team gives true even when its country came out as 0, so a caller that wants a flag
    // has to test the country as well.
    return true;
}

std::uint16_t RmCountry(std::uint32_t teamId)
{
    return teamId ? static_cast<std::uint16_t>(CWorldCupTeamData::GetInstance()->GetWorldCupTeamCountry(static_cast<std::int32_t>(teamId)))
                  : 0;
}

std::u16string RmFlag(int size, std::uint16_t country)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, size, country);
    return ToU16String(path);
}

int RmStrength(std::uint32_t teamId)
{
    // A missing data store or team 0 counts as strength 0.
    COBPermanentData const* data = COBPermanentData::Published();
    return data && teamId ? GetTeamStatTotal(*data, static_cast<std::int32_t>(teamId), false) : 0;
}

// The slot of the side's first seat (0 home, 1 away).
std::uint8_t RmSideSlot(int side) { return SideSeat(*CGameContext::GetInstance(), side, 0); }

SRoomMatchEntry RmUserRow(USERINFO const& u, long usn)
{
    SRoomMatchEntry e;
    // The usn parameter is the key under which the model files the user's extras. The row's own
    // number below is the csn, a different value, so the two must not be exchanged.
    SRoomUserExtra const* x = CWorldCupPVPRoomPane::Extra(usn);
    e.usn = u.csn;
    // The points come with the extras, so a user whose record has not arrived shows 0.
    e.points = x ? x->userValues[9] : 0;
    e.teamId = static_cast<std::uint32_t>(u.baseTeamId);
    e.strength = RmStrength(e.teamId);
    e.country = RmCountry(e.teamId);
    e.name = RmText(u.name);
    // Marks a row for somebody in the room, which hides the history mark. HistoryRow sets 0 here
    // and gets the mark.
    e.inRoom = 1;
    e.ready = u.ready ? 1 : 0;
    e.slot = u.slot;
    return e;
}

std::u16string RmPingName(std::u16string const& name)
{
    CGameContext* ctx = CGameContext::GetInstance();
    // The name is escaped before the picture is put in front. In the other order the picture's own
    // markup would be escaped too and appear as text.
    std::u16string text = EscapeMarkupText(name);
    if (USERINFO* u = ctx->FindUserByName(ZXString<char16_t>(name.c_str()))) {
        auto const* x = CWorldCupPVPRoomPane::Extra(ctx->GetUserKeyBySlot(u->slot));
        // A user in the room without extras gets picture grade 3. A name that matches nobody in
        // the room, such as one from a past round, gets no picture.
        text = PingPicture(x ? x->pingGrade : 3) + text;
    }
    return text;
}

} // namespace

std::u16string RoomUserPingName(std::u16string const& name) { return RmPingName(name); }

SRoomMatchEntry HistoryRow(OBWorldCupPVPHistory const& h)
{
    // The entry's opponent: u32 number, then team, points and strength
    // among its five values.
    SRoomMatchEntry e;
    e.usn = h.a;
    e.teamId = h.values[0];
    e.points = h.values[1];
    e.strength = static_cast<std::int32_t>(h.values[2]);
    // The history holds no country, so it is looked up from the team. A team without one gives 0,
    // and the row is then drawn as an empty one.
    e.country = RmCountry(e.teamId);
    e.name = std::u16string(h.name, std::char_traits<char16_t>::length(h.name));
    e.inRoom = 0;
    // With no slot a double click on the row asks for nothing, since RequestRoomUserInfo refuses
    // kNoSlot.
    e.slot = kNoSlot;
    return e;
}

SPrelimBracketView BuildPreliminaryBracket(SRoomMatchEntry const& own, int rounds,
                                           std::vector<SRoomMatchEntry> const& ownHistory,
                                           std::optional<SRoomMatchEntry> const& opponent,
                                           std::vector<SRoomMatchEntry> const& opponentHistory)
{
    // Works on its arguments alone. With two rounds, two own entries and an opponent with two, the
    // user is at row offset 0, his history at 1 and 2, the opponent at 4 and the opponent's
    // history at 5 and 6. The images are 29, 33, 45, 53, 47 and 54.
    SPrelimBracketView v;
    v.rows[kPrelimFirstRow] = own;
    // The image beside a competitor is 29 plus his row offset, so the user at offset 0 has 29 and
    // an opponent at offset 4 has 33.
    v.images.insert(29);
    if (rounds == 3)
        v.images.insert({86, 87});
    if (rounds > 0) {
        // The rounds won so far, one per history entry; a longer list is cut
        // at the last row.
        static constexpr int kOwnRows[] = {1, 2, 4, 8};
        // Inside this block the name own is the number of rows and hides the parameter. The
        // smallest of history length, rounds and 4 also keeps the index within kOwnRows. At three
        // rounds offsets 1, 2 and 4 are used, and 8 stays free for the opponent.
        const std::size_t own = std::min<std::size_t>({ownHistory.size(), static_cast<std::size_t>(rounds), 4});
        for (std::size_t i = 0; i < own; ++i)
            v.rows[kPrelimFirstRow + kOwnRows[i]] = ownHistory[i];
        // No opponent beyond the third round: his row would fall on the
        // user's own.
        const int k = rounds == 1 ? 2 : rounds == 2 ? 4 : rounds == 3 ? 8 : 0;
        if (k && opponent) {
            v.rows[kPrelimFirstRow + k] = *opponent;
            v.images.insert(29 + k);
            static constexpr int kOppRows[] = {1, 2, 4};
            // The opponent's past rounds follow his own row with the same spacing. At three rounds
            // he is at offset 8, and they take 9, 10 and 12.
            const std::size_t opp = std::min<std::size_t>({opponentHistory.size(), static_cast<std::size_t>(rounds), 3});
            for (std::size_t i = 0; i < opp; ++i)
                v.rows[kPrelimFirstRow + k + kOppRows[i]] = opponentHistory[i];
        }
        // The connecting lines depend on the round alone, so they appear even while no opponent is
        // seated.
        if (rounds == 1)
            v.images.insert({45, 46});
        else if (rounds == 2)
            v.images.insert({45, 53, 47, 54});
        else if (rounds == 3)
            v.images.insert({45, 53, 49, 55});
    } else if (rounds == 0 && opponent) {
        // Before the first win the two meet on neighbouring rows, so the opponent takes offset 1
        // and image 30.
        v.rows[kPrelimFirstRow + 1] = *opponent;
        v.images.insert(30);
    }
    return v;
}

// ---- the room information panel

int PWorldCupPVPRoomInfo::OnInitialUpdate()
{
    for (int t : {5, 6})
        SetPaneText(GetChildByIndex(t), LobbyText(u"팀스탯"));
    for (int t : {9, 10})
        SetPaneText(GetChildByIndex(t), LobbyText(u"포인트"));
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPRoomInfo::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t slot = RmSideSlot(side);
        USERINFO const* u = slot == kNoSlot ? nullptr : ctx.FindUserBySlot(slot);
        // A side with no user, or with a team that has no record, is passed over, and its controls
        // keep what they showed last.
        if (!u)
            continue;
        std::u16string name;
        std::uint16_t country = 0;
        const std::uint32_t team = static_cast<std::uint32_t>(u->baseTeamId);
        if (!RmTeam(team, name, country))
            continue;
        // A country of 0 has no flag to draw, so the picture is left as it was while the texts
        // below are still filled.
        if (CPane* flag = GetChildByIndex(1 + side); flag && country) {
            flag->SetBkImage(RmFlag(2, country), 0, 0);
            flag->Show(1, 0);
        }
        SetPaneText(GetChildByIndex(3 + side), EscapeMarkupText(name));
        SetPaneText(GetChildByIndex(7 + side), RmNumber(RmStrength(team)));
        // The home text shows the user's own points; the away one the away
        // user's points of his room record (not the user's own again).
        long long points = CWorldCupUserManager().Points();
        if (side == 1) {
            SRoomUserExtra const* x = CWorldCupPVPRoomPane::Extra(ctx.GetUserKeyBySlot(slot));
            points = x ? x->userValues[9] : 0;
        }
        SetPaneText(GetChildByIndex(11 + side), RmNumber(points));
    }
    CInrCtrl::OnUpdate();
}

// ---- bracket rows

namespace {

bool RmRowHasTeam(SRoomMatchEntry const& e, std::u16string& teamName)
{
    std::uint16_t country = 0;
    // The entry's own country: the special event's national teams are not
    // the World Cup's.
    return e.teamId && e.country && RmTeam(e.teamId, teamName, country);
}

} // namespace

void PWorldCupPVPRoomMatchItem::OnUpdate()
{
    std::u16string team;
    // The row has two looks. A known team fills the texts and marks; a default entry, which the
    // bracket sets for unused places, falls to the other branch and clears the name, the team and
    // the flag.
    if (RmRowHasTeam(m_entry, team)) {
        if (CPane* flag = GetChildByIndex(kFlag)) {
            flag->SetBkImage(RmFlag(1, m_entry.country), 0, 0);
            flag->Show(1, 0);
        }
        // The name is passed on raw because RmPingName escapes it. Escaping it here as well would
        // show the escape codes, whereas the team name below has to be escaped on the spot.
        SetPaneText(GetChildByIndex(kName), RmPingName(m_entry.name));
        SetPaneText(GetChildByIndex(kTeam), EscapeMarkupText(team));
        SetPaneText(GetChildByIndex(kStrength), RmNumber(m_entry.strength));
        SetPaneText(GetChildByIndex(kStrength2), RmNumber(m_entry.strength));
        SetPaneText(GetChildByIndex(kPoints), RmNumber(m_entry.points));
        RmShow(GetChildByIndex(kHistory), m_entry.inRoom == 0);
        RmShow(GetChildByIndex(kReady), m_entry.ready != 0);
        RmShow(GetChildByIndex(kReadyText), m_entry.ready != 0);
    } else {
        RmShow(GetChildByIndex(kFlag), false);
        SetPaneText(GetChildByIndex(kName), u"");
        SetPaneText(GetChildByIndex(kTeam), u"");
        for (int t : {3, 4, 5})
            RmShow(GetChildByIndex(t), true);
        RmShow(GetChildByIndex(kStrength2), false);
    }
    CInrCtrl::OnUpdate();
}

int PWorldCupPVPRoomMatchItem::OnChildDblClicked(CPaneID* id, std::intptr_t)
{
    // Other children return 0, so their double clicks stay open to other handlers. On the name the
    // result is 1 even when the request is refused.
    if (!CPaneID::IsDirect(id, kName))
        return 0;
    RequestRoomUserInfo(this, m_entry.slot);
    return 1;
}

void PWorldCupPVPRoomMatchItem2::OnUpdate()
{
    std::u16string team;
    // An unknown team only hides the flag here and leaves the texts alone. The bracket that owns
    // this row hides it whole when its seat is empty.
    const bool known = RmRowHasTeam(m_entry, team);
    if (CPane* flag = GetChildByIndex(kFlag)) {
        if (known)
            flag->SetBkImage(RmFlag(1, m_entry.country), 0, 0);
        RmShow(flag, known);
    }
    if (known) {
        SetPaneText(GetChildByIndex(kName), RmPingName(m_entry.name));
        SetPaneText(GetChildByIndex(kTeam), EscapeMarkupText(team));
        SetPaneText(GetChildByIndex(kStrength), RmNumber(m_entry.strength));
        SetPaneText(GetChildByIndex(kPoints), RmNumber(m_entry.points));
        RmShow(GetChildByIndex(kReady), m_entry.ready != 0);
    }
    CInrCtrl::OnUpdate();
}

int PWorldCupPVPRoomMatchItem2::OnChildDblClicked(CPaneID* id, std::intptr_t)
{
    if (!CPaneID::IsDirect(id, kName))
        return 0;
    RequestRoomUserInfo(this, m_entry.slot);
    return 1;
}

bool RequestRoomUserInfo(CPane* from, std::uint8_t slot)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (!from || slot == kNoSlot)
        return false;
    const long key = ctx.GetUserKeyBySlot(slot);
    USERINFO const* u = ctx.FindUserBySlot(slot);
    // No request goes out for an empty seat or for the user himself. The caller gets false, and
    // nothing has been sent.
    if (!key || !u || key == ctx.LocalUsn())
        return false;
    CSendPacket p(kRoomSettingsReply);
    // The body has 12 bytes: the user key in 32 bits, a 16-bit and an 8-bit constant, the csn in
    // 32 bits and one more byte. The order and the widths are the message's format.
    p.WriteU32(static_cast<std::uint32_t>(key));
    p.WriteU16(11);
    p.WriteU8(1);
    p.WriteU32(u->csn);
    p.WriteU8(1);
    from->SendPacket(p, 0, 0);
    LogInfo("[PWorldCupPVPRoomMatchItem] user information of %ld (49)", key);
    return true;
}

// ---- the brackets

PWorldCupPVPRoomMatch::PWorldCupPVPRoomMatch()
{
    // Each bracket row is the combined match row, whose first row is ours.
    CRoomMatchItem::SetWorldCupPvpRowCreator(&NewPane<PWorldCupPVPRoomMatchItem>);
    // The creator set above is a static of CRoomMatchItem, so it has to be in place before a row
    // builds its children. Each row then holds our item as child 0.
    for (int r = 0; r < kPrelimRows; ++r)
        RegisterChildCreator(&NewPane<CRoomMatchItem>, SStaticID {kPrelimFirstRow + r});
}

int PWorldCupPVPRoomMatch::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

PWorldCupPVPRoomMatchItem* PWorldCupPVPRoomMatch::Row(int index)
{
    // Finds our item inside its holder, at child 0 of the row. It is null when the row or its
    // child does not exist, so callers test it.
    return FindById<PWorldCupPVPRoomMatchItem>(SStaticID {kPrelimFirstRow + index, 0});
}

void PWorldCupPVPRoomMatch::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t home = RmSideSlot(0), away = RmSideSlot(1);
    USERINFO const* own = home == kNoSlot ? nullptr : ctx.FindUserBySlot(home);
    USERINFO const* opp = away == kNoSlot ? nullptr : ctx.FindUserBySlot(away);
    // The bracket is drawn for two seated sides. While one is missing, the function leaves before
    // it touches a row, and the last bracket stays on screen.
    if (!own || !opp) {
        CInrCtrl::OnUpdate();
        return;
    }
    for (int r = 0; r < kPrelimRows; ++r)
        if (CPane* holder = GetChildByIndex(kPrelimFirstRow + r)) {
            // The combined row holds several variants: child 0 is ours, and child 1 must be hidden
            // so that the two are not drawn over each other.
            RmShow(holder->GetChildByIndex(0), true);
            RmShow(holder->GetChildByIndex(1), false);
        }
    std::vector<SRoomMatchEntry> ownHistory, oppHistory;
    for (OBWorldCupPVPHistory const& h : CWorldCupPVPHistories::GetInstance()->m_list)
        ownHistory.push_back(HistoryRow(h));
    // The opponent's past rounds come with his extras. Without a record the list stays empty, and
    // the bracket shows him with no history.
    if (SRoomUserExtra const* x = CWorldCupPVPRoomPane::Extra(ctx.GetUserKeyBySlot(away)))
        for (OBWorldCupPVPHistory const& h : x->worldCupHistory)
            oppHistory.push_back(HistoryRow(h));
    SRoomMatchEntry mine = RmUserRow(*own, ctx.GetUserKeyBySlot(home));
    // RmUserRow took the points from the room record. For the local user they are replaced by the
    // user manager's figure, the one the information panel also shows.
    mine.points = static_cast<std::uint32_t>(CWorldCupUserManager().Points());
    const SPrelimBracketView v = BuildPreliminaryBracket(mine, CWorldCupUserManager().PreliminaryHistoryCount(), ownHistory,
                                                         RmUserRow(*opp, ctx.GetUserKeyBySlot(away)), oppHistory);
    // Lines 0 to 28 are the layout's; the rest follow the rounds.
    for (int i = 29; i <= 56; ++i)
        RmShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int i : {86, 87})
        RmShow(GetChildByIndex(i), v.images.count(i) != 0);
    for (int r = 0; r < kPrelimRows; ++r)
        if (PWorldCupPVPRoomMatchItem* row = Row(r)) {
            auto it = v.rows.find(kPrelimFirstRow + r);
            // A place missing from the view gets a default entry, which wipes the competitor that
            // an earlier update put there.
            row->SetEntry(it != v.rows.end() ? it->second : SRoomMatchEntry {});
        }
    CInrCtrl::OnUpdate();
}

PWorldCupPVPRoomMatch2::PWorldCupPVPRoomMatch2()
{
    for (int r : {1, 2})
        RegisterChildCreator(&NewPane<PWorldCupPVPRoomMatchItem2>, SStaticID {r});
    // Registered as PScore because the update finds the badges by a cast to that type; a control
    // of another class would be skipped.
    for (int s = kBracketFirstBadge; s <= kBracketLastBadge; ++s)
        RegisterChildCreator(&NewPane<PScore>, SStaticID {s});
}

int PWorldCupPVPRoomMatch2::OnInitialUpdate()
{
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPRoomMatch2::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The final bracket of eight: sides above 7 are skipped and every match
    // has its own score control (the bracket control's placement).
    const SBracketView v = BuildBracketView(ctx.bracket, 2);
    for (int i = kBracketFirstLine; i <= 32; ++i)
        RmShow(GetChildByIndex(i), v.lines.count(i) != 0);
    // All badges are hidden first and those of the current view shown after that, so a score from
    // an earlier bracket cannot stay behind.
    for (int i = kBracketFirstBadge; i <= kBracketLastBadge; ++i)
        RmShow(GetChildByIndex(i), false);
    for (SBracketBadge const& b : v.badges)
        if (auto* score = dynamic_cast<PScore*>(GetChildByIndex(b.id))) {
            score->SetScore(b.first, b.second, b.penalties ? 1 : 0);
            score->Show(1, 0);
        }
    for (int side = 0; side < 2; ++side) {
        auto* row = GetChild<PWorldCupPVPRoomMatchItem2>(1 + side);
        if (!row)
            continue;
        // Hidden until its seat proves to be taken, so the row of a user who has left disappears.
        row->Show(0, 0);
        // The sides sit at fixed slots here, 0 for the first and 5 for the second.
        const std::uint8_t slot = static_cast<std::uint8_t>(side * 5);
        if (USERINFO const* u = ctx.FindUserBySlot(slot)) {
            row->SetEntry(RmUserRow(*u, ctx.GetUserKeyBySlot(slot)));
            row->Show(1, 0);
        }
    }
    CInrCtrl::OnUpdate();
}

// ---- the user panels

PWorldCupPVPRoomRight::PWorldCupPVPRoomRight()
{
    for (int side = 0; side < 2; ++side)
        RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {side, 1, 0, 15});
    // The two sides' world-tour marks.
    for (int mark : {28, 29})
        RegisterChildCreator(&NewPane<PWorldTourReward>, SStaticID {mark});
}

int PWorldCupPVPRoomRight::OnInitialUpdate()
{
    RmShow(GetChildByIndex(2), false);
    RmShow(GetChildByIndex(3), false);
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PWorldCupPVPRoomRight::ShowPanel(bool shown)
{
    // Stored before the update, because ShowSidePlayer reads it to decide whether the player
    // models may show.
    m_shown = shown;
    Show(shown ? 1 : 0, 0);
    UpdateAll();
}

CPane* PWorldCupPVPRoomRight::GetSlotPanel(std::uint8_t slot)
{
    // Tested first, since a side without a seat also has kNoSlot and would match in the loop,
    // giving an empty slot the panel of that side.
    if (slot == kNoSlot)
        return nullptr;
    for (int side = 0; side < 2; ++side)
        if (slot == RmSideSlot(side))
            return FindPaneById(SStaticID {side, 1, 2, 0});
    return nullptr;
}

namespace {

std::vector<std::uint32_t> RmSquad(std::uint32_t teamId)
{
    std::vector<std::uint32_t> ids;
    COBPermanentData const* data = COBPermanentData::Published();
    if (OBTeam const* team = data && teamId ? data->FindTeam(static_cast<std::int32_t>(teamId)) : nullptr)
        for (std::int32_t id : team->squad)
            ids.push_back(static_cast<std::uint32_t>(id));
    return ids;
}

} // namespace

void PWorldCupPVPRoomRight::CyclePlayer(int side, int kind)
{
    // Keeps the index within the two-element arrays whatever the id path held.
    side &= 1;
    USERINFO const* u = CGameContext::GetInstance()->FindUserBySlot(RmSideSlot(side));
    if (!u)
        return;
    // kind is the child index of the button, 5 or 6, and picks one of the two ways to step. The
    // selection is stored per side, so stepping one side leaves the other as it is.
    m_selected[side] = StepFeaturedPlayer(RmSquad(static_cast<std::uint32_t>(u->baseTeamId)), m_selected[side], kind == 6);
    ShowSidePlayer(side);
}

void PWorldCupPVPRoomRight::ShowSidePlayer(int side)
{
    side &= 1;
    CPane* sub = FindPaneById(SStaticID {side, 1});
    if (!sub)
        return;
    USERINFO const* u = CGameContext::GetInstance()->FindUserBySlot(RmSideSlot(side));
    const std::vector<std::uint32_t> ids = u ? RmSquad(static_cast<std::uint32_t>(u->baseTeamId)) : std::vector<std::uint32_t> {};
    // The selection is worked out again from the present squad on each call, since the user on
    // this side or his team may have changed since it was made. 0 means that there is no player to
    // show.
    m_selected[side] = FeaturedPlayerOf(ids, m_selected[side]);
    // The featured player as a live model in his team's kit (the local
    // user's side in its home kit), only while the panel shows: hiding it
    // gave the viewer's slot back. The look is given again only when it
    // changed: every redraw of the panel comes here, and a new look starts
    // the model's idle pose over.
    auto* view = dynamic_cast<C3DPlayerCtrl*>(sub->GetChildByIndex(4));
    const bool modelShown = m_shown && u && m_selected[side];
    RmShow(view, modelShown);
    if (view && modelShown) {
        CGameContext& ctx = *CGameContext::GetInstance();
        const SShownModel want {u->baseTeamId, m_selected[side], ctx.GetUserKeyBySlot(RmSideSlot(side)) == ctx.LocalUsn()};
        // The look is set when there is no model layer yet, or when team, player or own side
        // differ from what was last shown. An ordinary redraw passes by and leaves the pose
        // running.
        if (!view->PlayerLayer() || !(m_model[side] == want)) {
            view->SetPlayer(0, 0);
            if (view->PlayerLayer()) {
                S3DPlayerLook look;
                look.teamId = want.teamId;
                look.playerId = static_cast<std::int32_t>(want.playerId);
                look.home = want.own;
                view->SetPlayerData(look);
            }
            // Recorded even when no layer came about. The next redraw then tries again, because
            // the missing layer by itself opens the branch above.
            m_model[side] = want;
        }
    } else {
        // Forgetting the look while the model is hidden makes the next showing count as a change,
        // so the look is given again.
        m_model[side] = {};
    }
    RmShow(sub->GetChildByIndex(5), u != nullptr);
    RmShow(sub->GetChildByIndex(6), u != nullptr);
    COBPermanentData const* data = COBPermanentData::Published();
    SetPaneText(sub->GetChildByIndex(7), u && data && m_selected[side]
                                             ? EscapeMarkupText(ToU16String(data->GetPlayerFullName(static_cast<std::int32_t>(m_selected[side]))))
                                             : std::u16string());
    RmShow(sub->GetChildByIndex(7), u != nullptr);
}

void PWorldCupPVPRoomRight::ShowSlotName(std::uint8_t slot, std::u16string const& name, int grade)
{
    // A negative grade leaves the ping picture out, which is how the local user's own name is
    // shown. A slot that is not a side's first seat has no panel, and the call does nothing.
    if (CPane* panel = GetSlotPanel(slot))
        SetPaneText(panel->GetChildByIndex(1), (grade >= 0 ? PingPicture(grade) : std::u16string()) + EscapeMarkupText(name));
}

void PWorldCupPVPRoomRight::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t slots[2] = {RmSideSlot(0), RmSideSlot(1)};
    USERINFO const* users[2] = {slots[0] == kNoSlot ? nullptr : ctx.FindUserBySlot(slots[0]),
                                slots[1] == kNoSlot ? nullptr : ctx.FindUserBySlot(slots[1])};
    if (!users[0] || !users[1]) {
        CInrCtrl::OnUpdate();
        return;
    }
    // Indexed by the room's ball selection, so the order matters: selection 1 gives the picture
    // ball\56.tga.
    static constexpr int kBalls[] = {10, 56, 50, 55, 53, 54, 66, 67, 51, 52};
    for (int side = 0; side < 2; ++side) {
        ShowSidePlayer(side);
        USERINFO const& u = *users[side];
        const long key = ctx.GetUserKeyBySlot(slots[side]);
        SRoomUserExtra const* x = CWorldCupPVPRoomPane::Extra(key);
        CPane* summary = FindPaneById(SStaticID {side, 1, 0});
        STeamBrief brief;
        std::u16string teamName;
        std::uint16_t country = 0;
        if (RmTeam(static_cast<std::uint32_t>(u.baseTeamId), teamName, country))
            brief.name = ZXStringW(EscapeMarkupText(teamName).c_str());
        brief.teamId = u.baseTeamId;
        brief.number = RmStrength(static_cast<std::uint32_t>(u.baseTeamId));
        // The four rating gauges from the team table (an own team, a
        // negative id, reads the stand-in row) and the user's grade badge.
        if (COBPermanentData const* data = COBPermanentData::Published())
            if (OBTeam const* t = data->FindTeam(u.baseTeamId < 0 ? kCustomTeamStand : u.baseTeamId)) {
                brief.values[0] = t->ratings[0];
                brief.values[1] = t->ratings[1];
                brief.values[2] = t->ratings[2];
                brief.values[3] = t->overallRating;
            }
        // Three neighbouring record values, 5 to 7, make up the badge. Without a record they are
        // 0.
        for (int b = 0; b < 3; ++b)
            brief.badge[b] = x ? static_cast<std::int32_t>(x->userValues[5 + b]) : 0;
        // The four gauge flags are eBRIEF_VALUE1 shifted by 0 to 3, in the order of brief.values.
        // A gauge without its flag would not be requested.
        SetTeamBriefPanel(summary, brief,
                          eBRIEF_NAME | eBRIEF_VALUE1 | eBRIEF_VALUE1 << 1 | eBRIEF_VALUE1 << 2 | eBRIEF_VALUE1 << 3 |
                              eBRIEF_CREST | eBRIEF_BADGE);
        if (summary) {
            SetPaneText(summary->GetChildByIndex(13), RmNumber(brief.number));
            SetPaneText(summary->GetChildByIndex(17), LobbyText(u"<img>worldcup\\pvp\\wc_pvp_tournament_wpoint.tga</img> 레벨"));
            RmShow(summary->GetChildByIndex(17), true);
            // The level is stored plus one so that 0 can mean "not known". A stored 5 shows as 4,
            // and both 0 and 1 show as 0.
            SetPaneText(summary->GetChildByIndex(18), RmNumber(x && x->storedPlusOne ? x->storedPlusOne - 1 : 0));
            SetPaneText(summary->GetChildByIndex(14), LobbyText(u"<img>worldcup\\pvp\\wc_pvp_tournament_wpoint.tga</img> 포인트"));
            RmShow(summary->GetChildByIndex(14), true);
            SetPaneText(summary->GetChildByIndex(12), RmNumber(x ? x->userValues[9] : 0));
            RmShow(summary->GetChildByIndex(12), true);
        }
        if (CPane* slot = GetSlotPanel(slots[side])) {
            RmShow(slot->GetChildByIndex(0), false);
            RmShow(slot->GetChildByIndex(1), true);
            SetPaneText(slot->GetChildByIndex(1), PingPicture(x ? x->pingGrade : 3) + EscapeMarkupText(RmText(u.name)));
            // The mark shows on the side whose user key equals the room's host number.
            RmShow(slot->GetChildByIndex(4), static_cast<long>(ctx.hostUsn) == key);
            RmShow(slot->GetChildByIndex(7), false);
            RmShow(slot->GetChildByIndex(5), u.ready != 0);
            if (CPane* button = slot->GetChildByIndex(1))
                button->SetBkImage(u.ready ? u"waitingroom\\ready_club_1.tga" : u"waitingroom\\_id_bg.tga", 0, 0);
        }
        // A selection beyond the table falls back to ball 10, the same as selection 0, so the
        // array is not read past its ten entries.
        const std::uint32_t ball = ctx.roomSelection < 10 ? static_cast<std::uint32_t>(kBalls[ctx.roomSelection]) : 10u;
        if (CPane* img = FindPaneById(SStaticID {side, 1, 19}))
            img->SetBkImage(u"ball\\" + RmNumber(ball) + u".tga", 0, 0);
    }
    CInrCtrl::OnUpdate();
}

// ---- the chat

int PWorldCupPVPRoomChatImpl::OnPacket(int type, CInPacket& packet)
{
    // The co-op's room records (38) are not this room's.
    if (type == 38)
        return 0;
    return PRoomChattingImpl::OnPacket(type, packet);
}

int PWorldCupPVPRoomChatImpl::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (auto* edit = GetChild<CEditCtrl>(kEdit); edit && FindPaneByID(id) == edit)
        if (edit->GetText().find_first_of(u"<>") != std::u16string::npos)
            LogInfo("[PWorldCupPVPRoomChatImpl] a line with markup characters refused");
    return PRoomChattingImpl::OnChildEditEnter(id, param);
}

// ---- the room

bool& WorldCupPvpRoomWaitingInvitation() { return g_waitingInvitation; }
int& WorldCupPvpPendingInvitation() { return g_pendingInvitation; }

// The bridge is borrowed: the caller keeps it alive and passes null to return to the client's own
// before destroying it.
void SetWorldCupPvpRoomBridge(IWorldCupPvpRoomBridge* bridge) { g_bridge = bridge ? bridge : &g_clientBridge; }
void SetWorldCupPvpRoomClock(std::uint32_t (*now)()) { g_roomClock = now ? now : &WrRoomTicks; }
IWorldCupPvpRoomBridge& WorldCupPvpRoomBridge() { return *g_bridge; }
std::uint32_t WorldCupPvpRoomNow() { return g_roomClock(); }
// Lets another room offer its model to Extra(). The pointer has to be withdrawn before that model
// goes, because Extra() reads through it.
void SetPvpRoomExtrasModel(CWaitingRoomModel* model) { g_extrasModel = model; }

// ---- the room messages the tournament rooms share

SRoomUserJoin ReadPvpRoomUserJoin(CWaitingRoomModel& model, CInPacket& in, std::function<void(CInPacket&)> const& tail)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SRoomUserJoin j;
    j.usn = model.ReadUserAdd(in, ctx, tail);
    // A join that could not be added leaves usn at 0. Callers test it before they look at start.
    if (!j.usn)
        return j;
    // The teams are rebuilt before the sides are compared, so the newcomer is already counted in
    // them.
    ctx.BuildMatchTeams();
    USERINFO const* u = ctx.FindUser(j.usn);
    const std::uint8_t mine = ctx.GetMySlot();
    const int mySide = SeatSide(ctx, mine), newSide = u ? SeatSide(ctx, u->slot) : -1;
    const std::u16string name = u ? RmText(u->name) : std::u16string();
    LogInfo("[CWorldCupPVPRoomPane::OnRoomUserUpdate] RUSR_ADD usn-%ld, name-%s, slot-%d", j.usn,
            platform::Utf16ToUtf8(name).c_str(), u ? u->slot : -1);
    // Starting is the normal case, also for the user's own arrival or somebody on his side. Only a
    // computer opponent on the other side turns it off.
    j.start = true;
    if (u && j.usn != ctx.LocalUsn() && mySide >= 0 && newSide >= 0 && newSide != mySide) {
        // Indexing extras creates the record if the join did not bring one, so the opponent's data
        // has a place to go.
        RecordExpeditionOpponent(ctx, j.usn, *u, model.extras[j.usn]);
        if (name == kComputerOpponentName) {
            LogInfo("[CWorldCupPVPRoomPane::OnRoomUserUpdate] a computer opponent: no match start");
            j.start = false;
        }
    }
    return j;
}

void ReadPvpRoomInfo(CPane& room, CWaitingRoomModel& model, CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The entry flags are the room's own (its entry set them); the six
    // option values and the fellowship value are the tournament's options.
    const std::int32_t flagA = ctx.roomFlagA, flagB = ctx.roomFlagB;
    model.ReadRoomInfo(in, ctx);
    // ReadRoomInfo writes into the same context, so the two flags saved above are put back after
    // it. Without this step the room would lose the entry that it was opened with.
    ctx.roomFlagA = flagA;
    ctx.roomFlagB = flagB;
    SRoomInfo const& n = model.info;
    // The position in this array is the index in tournamentOptions. HasStartOptions looks at 1, 2,
    // 4 and 5, which are worldTour, flagC, flagE and flagF, so reordering the list would change
    // when the countdown runs.
    const std::uint8_t options[6] = {n.multiPlay, n.worldTour, n.flagC, n.flagD, n.flagE, n.flagF};
    std::copy(std::begin(options), std::end(options), ctx.tournamentOptions);
    ctx.tournamentOptionValue = static_cast<std::int32_t>(n.expeditionRegion);
    // The password stays in the game context; it is never logged.
    LogInfo("[CWorldCupPVPRoomPane::OnRoomSettings] room %u, host %u, %zu balls", model.info.roomNumber,
            model.info.hostUsn, model.info.balls.size());
    // Only the host asks for the ball list, and he does so each time the room's settings arrive.
    if (static_cast<long>(model.info.hostUsn) == ctx.LocalUsn()) {
        CSendPacket balls(kBallListRequest);
        balls.WriteU32(0);
        room.SendPacket(balls, kBallListReply, kRoomReplyTimeoutMs);
    }
}

bool ReadPvpRoomUserState(CWaitingRoomModel& model, CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const long usn = model.ReadUserState(in, ctx);
    // 0 means that the message changed no user. The false result spares the caller a redraw.
    if (!usn)
        return false;
    if (USERINFO* u = ctx.FindUser(usn)) {
        // A user whose slot has no key behind it is not to count as ready.
        if (!ctx.GetUserKeyBySlot(u->slot))
            u->ready = 0;
        LogInfo("[CWorldCupPVPRoomPane::OnUserState] usn-%ld ready-%d", usn, u->ready);
    }
    ctx.BuildMatchTeams();
    return true;
}

void SendPvpRoomUserState(CPane& room, CWaitingRoomModel& model)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* me = ctx.FindMyUser();
    // The message is written from the user's own record, so without one nothing can be sent.
    if (!me)
        return;
    CSendPacket p(kRoomReadyMessage);
    WriteReadyRequest(p, *me, model.extras[ctx.LocalUsn()], false);
    room.SendPacket(p, kRoomReadyReply, kRoomReplyTimeoutMs);
    LogInfo("[CWorldCupPVPRoomPane] own state sent (58): ready %d", me->ready);
}

void ChangePvpRoomKit(CPane& room, CWaitingRoomModel& model, int value)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (!ctx.FindMyUser())
        return;
    SRoomUserExtra& x = model.extras[ctx.LocalUsn()];
    // The value 2 keeps the home or away choice as it is and still sends the state; other values
    // replace the choice.
    if (value != 2)
        x.kitVariant = static_cast<std::uint8_t>(value);
    x.kitNumber = 3;
    SendPvpRoomUserState(room, model);
}

void PreparePvpRoomMatch(CPane& room, CRoomMatchPrep& prep, bool removed)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* home = ctx.FindUserBySlot(RmSideSlot(0));
    USERINFO const* away = ctx.FindUserBySlot(RmSideSlot(1));
    // Both first seats must hold a user with a team before the match users can be prepared. One
    // missing side or a team of 0 makes this false.
    const bool sides = home && away && home->baseTeamId != 0 && away->baseTeamId != 0;
    const auto logSides = [&] {
        LogInfo("[%s::InitParMatchUser] home-%u, away-%u", prep.logClass, home ? home->csn : 0u, away ? away->csn : 0u);
    };
    // The preparation object decides and the pane carries it out, since timers belong to a pane.
    // Keep leaves a running timer alone, so its interval does not start over.
    switch (prep.InitParMatchUser(removed, ctx.CountTeamUsers(), sides, g_roomClock(), *g_bridge, logSides)) {
    case CRoomMatchPrep::EPingTimer::Start: room.SetTimer(kPingUpdateTimer, kPingUpdateMs, 0); break;
    case CRoomMatchPrep::EPingTimer::Stop: room.KillTimer(kPingUpdateTimer); break;
    case CRoomMatchPrep::EPingTimer::Keep: break;
    }
}

bool PvpRoomPingTick(CPane& room, CRoomMatchPrep& prep, CWaitingRoomModel& model, PWorldCupPVPRoomRight* right)
{
    const int state = g_bridge->InitUpdate();
    // State 0 ends the tick before a request or a ping update. The false result also tells the
    // pane that nothing needs drawing.
    if (state == 0)
        return false;
    const std::uint32_t now = g_roomClock();
    // Before the first ping tick there is no earlier request to measure from, so the log shows a
    // difference of 0. The value serves the log alone.
    const std::uint32_t last = prep.pingSeen ? prep.lastUsersRequest : now;
    LogInfo("[%s::OnTimer] TC_PINGUPDATE curTime-%u, time-%u, dif-%u", prep.logClass, now, last, now - last);
    if (prep.ShouldRequestMatchUsers(state, now)) {
        LogInfo("[%s::OnTimer] TC_PINGUPDATE CI_InitParmatchUser", prep.logClass);
        room.SendPacket(CSendPacket(kMatchUsersRequest), 0, 0);
    }
    UpdateRoomPings(model, right);
    return true;
}

bool StepPvpRoomPlayer(PWorldCupPVPRoomRight* right, int rightChild, CPaneID* id)
{
    // Accepts paths of the form {rightChild, side, 1, button} with button 5 or 6. {rightChild, 1,
    // 1, 6} steps the away side with button 6.
    if (!id || CPaneID::Length(id) != 4 || CPaneID::GetIndex(id, 0) != rightChild || CPaneID::GetIndex(id, 2) != 1)
        return false;
    const int button = CPaneID::GetIndex(id, 3);
    if (button != 5 && button != 6)
        return false;
    // The click counts as handled even when the panel is missing, so it does not travel on to the
    // base class.
    if (right)
        right->CyclePlayer(CPaneID::GetIndex(id, 1), button);
    return true;
}

// ---- the PVP rooms' common pane

CPvpRoomPane::CPvpRoomPane(std::u16string layout, std::uint32_t flags, int actionMode, int actionStyle, int rightChild)
    : CPartedPane(std::move(layout), flags, actionMode, actionStyle), m_rightChild(rightChild)
{
    m_prep.logClass = "CWorldCupPVPRoomPane";
}

int CPvpRoomPane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read part of the body before it declines the message. The position is
    // restored so that the cases below start at the first byte.
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    CGameContext& ctx = *CGameContext::GetInstance();
    try {
        switch (type) {
        case 42:
            if (m_model.ReadUserStateByte(packet, ctx))
                RefreshPanels();
            return 1;
        case 44: OnLeaveAnswer(); return 1;
        case 48: OnRoomUserUpdate(packet); return 1;
        case 49: OnRoomSettings(packet); return 1;
        case 52: OnUserState(packet); return 1;
        case 55:
            m_model.ReadBallList(packet, ctx);
            RefreshPanels();
            return 1;
        // The common handler has moved the room on.
        case 63: return Passes63() ? 0 : 1;
        // Returns 0 after acting, so other handlers get message 67 as well.
        case 67: InitParMatchUser(false); return 0;
        case 72:
            m_model.ReadResults(packet, ctx);
            UpdateAll();
            RefreshPanels();
            return 1;
        default: return 0;
        }
    } catch (ZException const& e) {
        // A short body: nothing of it was applied.
        LogError("[CWorldCupPVPRoomPane::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
        // A message that could not be read still counts as handled, so no other pane is handed the
        // same short body.
        return 1;
    }
}

void CPvpRoomPane::OnUserState(CInPacket& in)
{
    if (ReadPvpRoomUserState(m_model, in))
        RefreshPanels();
}

int CPvpRoomPane::OnAppEvent2050(std::uint32_t)
{
    // The wanted state is read from the bar's button here and then passes through SetReady, where
    // the room may refuse it.
    SetReady(WantedPvpRoomReady());
    return 1;
}

int CPvpRoomPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The leave button does both: the room's own step runs first, and the base class then handles
    // the same click.
    if (CPaneID::IsDirect(id, 208)) {
        OnLeaveClicked();
        return CPartedPane::OnChildBtnClicked(id, param);
    }
    if (StepPvpRoomPlayer(GetChild<PWorldCupPVPRoomRight>(m_rightChild), m_rightChild, id))
        return 1;
    if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kGameInfo && CPaneID::GetIndex(id, 1) == kToggle) {
        ToggleBracketView();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

int CPvpRoomPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kGameInfo || CPaneID::GetIndex(id, 1) != kSideCombo)
        return 0;
    // For a combo the parameter is the new selection. Other ids return 0 above and stay open to
    // other handlers.
    OnSideComboChanged(static_cast<int>(param));
    return 1;
}

void CPvpRoomPane::AddSystemLine(std::u16string const& text)
{
    if (auto* chat = GetChild<PWorldCupPVPRoomChatImpl>(kChat))
        chat->AddSystemLine(text);
}

bool WantedPvpRoomReady()
{
    // Three sources in rising order: true by default, the opposite of the user's present state,
    // and last the check mark of the bar's action button. The button wins because the click has
    // already changed it.
    bool wanted = true;
    if (USERINFO const* me = CGameContext::GetInstance()->FindMyUser())
        wanted = !me->ready;
    if (CMainBar* bar = CMainBar::Published())
        if (auto* action = dynamic_cast<CRawBtnCtrl*>(bar->GetChildByIndex(kBarAction)))
            wanted = action->GetCheck() != 0;
    return wanted;
}

CWorldCupPVPRoomPane::CWorldCupPVPRoomPane()
    : CPvpRoomPane(kWorldCupPvpRoomLayout, kWorldCupPvpRoomFlags, kWorldCupPvpRoomActionMode, kWorldCupPvpRoomActionStyle, kRight)
{
    // The creators are registered in the constructor so that they exist before Create builds the
    // layout. A child without one would not have the class that the GetChild calls below look for.
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomInfo>, SStaticID {kInfo});
    RegisterChildCreator(&NewPane<PWorldCupPVPGameinfo>, SStaticID {kGameInfo});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomChatImpl>, SStaticID {kChat});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomMatch>, SStaticID {kMatch});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomMatch2>, SStaticID {kMatch2});
    RegisterChildCreator(&NewPane<CTournamentPane>, SStaticID {kBracket});
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomRight>, SStaticID {kRight});
    g_room = this;
    g_extrasModel = &m_model;
}

CWorldCupPVPRoomPane::~CWorldCupPVPRoomPane()
{
    if (g_room == this)
        g_room = nullptr;
    // Withdrawn only if it is still this room's model. A newer room may have published its own
    // before this one is destroyed, and that pointer must survive.
    if (g_extrasModel == &m_model)
        g_extrasModel = nullptr;
}

SRoomUserExtra const* CWorldCupPVPRoomPane::Extra(long usn)
{
    // Null stands for three cases: no room model, user key 0 and a user without a record. The
    // pointer leads into the model's map, so callers use it at once and do not keep it.
    if (!g_extrasModel || !usn)
        return nullptr;
    auto it = g_extrasModel->extras.find(usn);
    return it == g_extrasModel->extras.end() ? nullptr : &it->second;
}

void CWorldCupPVPRoomPane::SendLocalNetInfo() { CDynOptions::GetInstance()->SendControlSettings(); }

int CWorldCupPVPRoomPane::OnInitialUpdate()
{
    g_room = this;
    m_movingBack = false;
    g_extrasModel = &m_model;
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::int32_t kind = ctx.pvpTournamentKind;
    CWorldCupUserManager user;
    // The entry's team is picked by kind before the context is reset below. Another kind than 1 or
    // 2 enters with team 0.
    m_entryTeam = kind == 1 ? user.PreliminaryTeam() : kind == 2 ? user.FinalTeam() : 0;
    m_model.Reset();
    // Set as the lobby leaves it while the entry waits: the users' arrival
    // never shows the refused notice, a leaving one does.
    g_waitingInvitation = true;
    g_pendingInvitation = 0;
    ctx.RemoveAllUsers();
    // The order matters: the reset comes first, then the own user number, and the tournament entry
    // last. A reset after them would take the number and the entry away again.
    ctx.Reset();
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        ctx.SetLocalUsn(static_cast<std::int32_t>(usn));
    ctx.PrepareWorldCupEntry(m_entryTeam, kind);
    CSendPacket p(kWorldCupPvpRoomRequest);
    // The server answers the entry with the room settings, which lead to OnRoomSettings and start
    // the timers there.
    SendPacket(p, kRoomSettingsReply, kRoomReplyTimeoutMs);
    LogInfo("[CWorldCupPVPRoomPane] entered (169): kind %d, team %u", kind, m_entryTeam);
    m_bracketShown = true;
    // Comes after the entry has been prepared, because the tournament kind decides which of the
    // two brackets is shown.
    ShowBracket(true);
    m_span.Reset();
    SendLocalNetInfo();
    g_bridge->ResetState();
    m_prep.lastReset = 0;
    UpdateAll();
    return CPartedPane::OnInitialUpdate();
}

void CWorldCupPVPRoomPane::OnUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    bool& waiting = WorldCupPvpRoomWaitingInvitation();
    // The notice needs three things: a preliminary entry, a departure since the last notice and a
    // free seat. If the seat has been filled again by now, nothing is shown.
    if (ctx.InWorldCupEntry(1) && !waiting && !ctx.IsRoomFull()) {
        // Set before the dialog opens, because the dialog runs its own message loop. An update
        // arriving in there would otherwise open a second notice over the first.
        waiting = true;
        LogInfo("[CWorldCupPVPRoomPane] the opponent refused (notice kind 2)");
        const int answer = RunWorldCupInviteDialog(2, 0, CWorldCupUserManager().PreliminaryTeam());
        // 10 is the answer for going back to the queue. The room is left before the waiting list
        // is asked for, and another answer keeps the user in the room.
        if (answer == 10) {
            SendLeaveRoomRequest();
            CSendPacket back(kWorldCupPvpBackToQueue);
            back.WriteU16(CMyInfo::GetInstance()->m_teamRecord.profile.value1);
            SendPacket(back, 0, 0);
            LogInfo("[CWorldCupPVPRoomPane] back to the waiting list (124)");
        }
    }
    CPvpRoomPane::OnUpdate();
}

void CWorldCupPVPRoomPane::ShowBracket(bool show)
{
    // Both brackets and the user panels are hidden first, so at most one of the three can show,
    // whichever was visible before.
    RmShow(GetChildByIndex(kMatch), false);
    RmShow(GetChildByIndex(kMatch2), false);
    auto* right = GetChild<PWorldCupPVPRoomRight>(kRight);
    if (right)
        right->ShowPanel(false);
    if (show) {
        const std::int32_t kind = CGameContext::GetInstance()->pvpTournamentKind;
        // Kind 1 shows the preliminary bracket and kind 2 the final one. Another kind leaves the
        // area empty.
        if (kind == 1 || kind == 2)
            if (CPane* b = GetChildByIndex(kind == 1 ? kMatch : kMatch2)) {
                b->Show(1, 0);
                b->UpdateAll();
            }
    } else if (right) {
        right->ShowPanel(true);
    }
}

void CWorldCupPVPRoomPane::ToggleBracketView()
{
    m_bracketShown = !m_bracketShown;
    ShowBracket(m_bracketShown);
    // The button names the view that the next click brings, not the one on screen: while the
    // bracket shows, it offers the team information.
    if (CPane* info = GetChildByIndex(kGameInfo))
        SetPaneText(info->GetChildByIndex(kToggle), LobbyText(m_bracketShown ? u"팀정보 보기" : u"대진표 보기"));
    LogInfo("[CWorldCupPVPRoomPane] %s shown", m_bracketShown ? "bracket" : "user panels");
}

void CWorldCupPVPRoomPane::SetReady(bool ready)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // In the final tournament a user whose group has fewer wins than the leader is out. With a
    // best of 2 and an own count of 1 the request is refused. An empty bracket means that no round
    // has been played, and he may go on.
    if (ctx.pvpTournamentKind == 2 && ctx.InWorldCupEntry(2) && ctx.bracket.GetCount() > 0 &&
        CountWins(ctx.bracket, ctx.GetMyGroup()) < MaxWins(ctx.bracket)) {
        ShowMessageBox(Localized(u"경기에 지셨기 때문에 더 이상 진행할수 없습니다."), 3);
        return;
    }
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    // The record is changed before the message goes out, as SendUserState takes no value and
    // reports what the record holds.
    me->ready = ready ? 1 : 0;
    SendLocalNetInfo();
    SendUserState();
}

void CWorldCupPVPRoomPane::SendLeaveRoomRequest()
{
    CSendPacket leave(kRoomLeaveMessage);
    SendPacket(leave, kRoomLeaveReply, kRoomReplyTimeoutMs);
    LogInfo("[CWorldCupPVPRoomPane] leave requested (54)");
}

void CWorldCupPVPRoomPane::OnLeaveAnswer()
{
    // The timers stop before the bridge is reset, so no later tick asks it about a match that is
    // over.
    KillTimer(kPingUpdateTimer);
    KillTimer(kTimeSpanTimer);
    g_bridge->ResetState();
    CGameContext::GetInstance()->roomNumber = 0;
    if (m_movingBack) {
        // The move's arrival on the channel left opens the PVP lobby there.
        LogInfo("[CWorldCupPVPRoomPane] left (44): the move back opens the lobby");
        return;
    }
    LogInfo("[CWorldCupPVPRoomPane] left (44): to the PVP lobby");
    SwitchToWorldCupPVPLobby();
}

void CWorldCupPVPRoomPane::SwitchToTeamManagement()
{
    g_bridge->ResetState();
    KillTimer(kPingUpdateTimer);
    LogInfo("[CWorldCupPVPRoomPane] to team management between rounds");
    SwitchToMainScreen(EMainScreen::WorldCupPVPRoomTeamMgmt);
}

// Every key counts as handled, so none goes on from here.
int CWorldCupPVPRoomPane::OnKeyDown(SInputEvent&) { return 1; }

int CWorldCupPVPRoomPane::OnAppEvent2049(std::uint32_t)
{
    // Declining the question still returns 1: the event is used up and the user stays in the room.
    if (!LobbyHost().ShowMessage(Localized(u"월드컵 결선 토너먼트 경기를 취소 하시겠습니까?"), 3))
        return 1;
    SendLeaveRoomRequest();
    // A match on another server brought the user here: back to the channel
    // left. The leave answer (44) opens the lobby otherwise.
    m_movingBack = MoveBackToPendingChannel(this);
    return 1;
}

void CWorldCupPVPRoomPane::RefreshPanels()
{
    for (int c : {int(kInfo), int(kMatch), int(kMatch2), int(kRight), int(kGameInfo)})
        if (CPane* p = GetChildByIndex(c))
            p->UpdateAll();
    // Called directly after the panels, because the room's own update is where a vacated seat
    // brings up the refused notice.
    OnUpdate();
}

void CWorldCupPVPRoomPane::OnRoomUserUpdate(CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The first byte tells the two forms apart, 2 for a departure and 1 for an arrival. With
    // another value nothing more is read, and the panels are just redrawn.
    const std::uint8_t kind = in.ReadU8();
    if (kind == 2) {
        // A user left: the refused notice may show (once).
        g_waitingInvitation = false;
        if (const long usn = m_model.ReadUserRemove(in, ctx)) {
            LogInfo("[CWorldCupPVPRoomPane::OnRoomUserUpdate] RUSR_REMOVE usn-%ld", usn);
            // The flag reports a departure, so the match preparation can tell it from an arrival.
            // It runs only when a user was really removed.
            InitParMatchUser(true);
        }
    } else if (kind == 1) {
        const SRoomUserJoin j = ReadPvpRoomUserJoin(m_model, in);
        if (j.usn && j.start)
            InitParMatchUser(false);
    }
    RefreshPanels();
}

void CWorldCupPVPRoomPane::OnRoomSettings(CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ReadPvpRoomInfo(*this, m_model, in);
    // The countdown needs a start option, and its timer is set only when Start reports true.
    // Because of the short-circuit the countdown stays untouched in a room without options.
    if (ctx.HasStartOptions() && m_span.Start(g_roomClock()))
        SetTimer(kTimeSpanTimer, kTimeSpanTickMs, 0);
    SetTimer(kPingUpdateTimer, kPingUpdateMs, 0);
    RefreshPanels();
}

void CWorldCupPVPRoomPane::UpdatePing() { UpdateRoomPings(m_model, GetChild<PWorldCupPVPRoomRight>(kRight)); }

void UpdateRoomPings(CWaitingRoomModel& model, PWorldCupPVPRoomRight* right)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int state = g_bridge->InitUpdate();
    LogInfo("[CWorldCupPVPRoomPane::UpdatePing] initstate - %d", state);
    // The connections are refreshed only at a positive state. The loop below runs in any case and
    // relies on HasUser for each index.
    if (state > 0)
        g_bridge->UpdateConnectionStatus();
    LogInfo("[CWorldCupPVPRoomPane::UpdatePing] userCount-%d", g_bridge->GetUserCount());
    // The bridge has its own numbering, so its users are matched to the room's by name. An index
    // without a user, or with a name unknown to the room, is skipped.
    for (int i = 0; i < kBridgeMatchUsers; ++i) {
        if (!g_bridge->HasUser(i))
            continue;
        std::u16string name;
        const int ping = g_bridge->GetUserPing(i, name);
        USERINFO const* u = ctx.FindUserByName(ZXString<char16_t>(name.c_str()));
        if (!u)
            continue;
        const long key = ctx.GetUserKeyBySlot(u->slot);
        // The user has no ping to himself, so his name is written without a picture.
        if (key == ctx.LocalUsn()) {
            if (right)
                right->ShowSlotName(u->slot, RmText(u->name), -1);
            continue;
        }
        // Read as a signed number, so values of 0x80000000 and above count as negative and are
        // skipped together with 0.
        if (static_cast<std::int32_t>(u->csn) < 1)
            continue;
        const int side = SeatSide(ctx, u->slot);
        // The fifth seat of a side gets no ping: slot 4 on side 0 and slot 9 on side 1.
        if (side >= 0 && u->slot == static_cast<std::uint8_t>(side * 5 + 4))
            continue;
        const int grade = PingGrade(state, ping);
        LogInfo("ping-%d, userindex-%d, feindex-%d", ping, i, u->slot);
        // Stored as well as shown, since a later redraw of the panel takes the grade from the
        // record. Without this the picture would fall back at the next update.
        model.extras[key].pingGrade = grade;
        if (right)
            right->ShowSlotName(u->slot, RmText(u->name), grade);
    }
}

void CWorldCupPVPRoomPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (id == kTimeSpanTimer) {
        // The countdown only decides, and the pane acts on the result. One tick can ask for the
        // match users, print a notice and end the countdown, so the three are tested separately.
        const CRoomTimeSpan::STick t = m_span.Tick(g_roomClock(), static_cast<long>(m_model.info.hostUsn) == ctx.LocalUsn(),
                                                   g_bridge->InitUpdate(), g_bridge->GetUserCount(), ctx.CountTeamUsers());
        if (t.requestUsers) {
            LogInfo(t.pingCheck ? "[CWorldCupPVPRoomPane::OnTimer] TC_TIMESPAN CI_InitParmatchUser ping check"
                                : "[CWorldCupPVPRoomPane::OnTimer] TC_TIMESPAN CI_InitParmatchUser not usercount");
            SendPacket(CSendPacket(kMatchUsersRequest), 0, 0);
        }
        // A negative value means no notice in this tick. A notice of 10 prints that ten seconds
        // are left.
        if (t.notice >= 0)
            AddSystemLine(LobbyFormat(u"%d초 남았습니다.", t.notice));
        if (t.end) {
            // The timers stop first, so the end is reached once. The ready state is then set
            // directly and not through SetReady, so its check for a lost round does not apply
            // here.
            KillTimer(kTimeSpanTimer);
            KillTimer(kPingUpdateTimer);
            if (USERINFO* me = ctx.FindMyUser()) {
                me->ready = 1;
                SendLocalNetInfo();
                SendUserState();
            }
            LogInfo("[CWorldCupPVPRoomPane::OnTimer] TC_TIMESPAN end: ready");
        }
    } else if (id == kPingUpdateTimer) {
        // Redraws the preliminary bracket because its names carry the ping pictures. PingTick
        // gives false when there is nothing new.
        if (PingTick())
            if (CPane* m = GetChildByIndex(kMatch))
                m->UpdateAll();
    }
    // The base class gets the timers handled above too.
    CPartedPane::OnTimer(id, value);
}

// ---- the spectator screen

CWorldCupPVPViewPane::CWorldCupPVPViewPane() : CPartedPane(kWorldCupPvpViewLayout, 8, 1, 0)
{
    RegisterChildCreator(&NewPane<PWorldCupPVPRoomMatch>, SStaticID {kBracket});
    for (int i = kFirstPop; i <= 16; ++i)
        RegisterChildCreator(&NewPane<PWorldCupPVPViewPop>, SStaticID {i});
}

int CWorldCupPVPViewPane::OnInitialUpdate()
{
    for (int i = kFirstPop; i <= 20; ++i)
        if (auto* pop = GetChild<PWorldCupPVPViewPop>(i))
            pop->Show(0, 0);
    return CPartedPane::OnInitialUpdate();
}

void CWorldCupPVPViewPane::OnUpdate()
{
    // The round being played is one more than the highest number of wins so far. With 2 wins as
    // the maximum this is round 3, the semifinal; before the first result it is round 1.
    SetPaneText(GetChildByIndex(kStatus),
                LobbyFormat(u"\n\n<font color='blue'>결선 토너먼트</font><font color='red'> %s </font> 경기를 관전중 입니다.",
                            WorldCupRoundName(MaxWins(m_results) + 1).c_str()));
    CPartedPane::OnUpdate();
}

int CWorldCupPVPViewPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    // As in the room, the base class may have moved the read position before it declined the
    // message.
    packet.SetReadPos(start);
    if (type != kWorldCupPvpWatchResults)
        return 0;
    try {
        // Read whole before it replaces the list: a short body changes nothing.
        ZList<SMatchIncident> results;
        ReadMatchIncidents(results, packet);
        m_results.RemoveAll();
        for (SMatchIncident const& m : results)
            m_results.AddTail(m);
        LogInfo("[CWorldCupPVPViewPane] results (51): %d", static_cast<int>(m_results.GetCount()));
        UpdateAll();
    } catch (ZException const& e) {
        LogError("[CWorldCupPVPViewPane] 51 not read (%#x)", static_cast<unsigned>(e.GetCode()));
    }
    // Message 51 counts as handled even when it could not be read, and the earlier results then
    // stay on screen.
    return 1;
}

int CWorldCupPVPViewPane::OnAppEvent2049(std::uint32_t)
{
    SwitchToWorldCupPVPLobby();
    return 1;
}

void CWorldCupPVPViewPane::WatchRoom(std::vector<SWorldCupPlayOffRoomInfos> const& rooms, std::uint32_t index)
{
    // With no rooms to watch, nothing is sent and the earlier list is kept.
    if (rooms.empty())
        return;
    m_rooms = rooms;
    // The index is sent as given. The answer arrives as the results message, which OnPacket reads
    // and which fills the round in the status text.
    CSendPacket p(kWorldCupPvpWatchRequest);
    p.WriteU32(index);
    SendPacket(p, kWorldCupPvpWatchResults, kRoomReplyTimeoutMs);
    LogInfo("[CWorldCupPVPViewPane] watching room %u (56)", index);
}

namespace {

CPane* NewWorldCupPvpRoom()
{
    ZRef<CWorldCupPVPRoomPane> pane = new CWorldCupPVPRoomPane();
    // The local reference holds the pane during Create. When that fails, null is returned and the
    // reference lets the pane go.
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CWorldCupPVPRoomPane] shown");
    return pane.get();
}

} // namespace

void RegisterWorldCupPvpRoom()
{
    // A match found (side 1) or an invitation accepted (side 2): the game
    // context, just reset, holds the entry of the tournament again, and the
    // room's entry (46) waits as the pending invitation.
    RegisterWorldCupOpener("CGameContext::SetupWorldCupPvp", [](SDialogRequest const& r) {
        // The two values are read by index below, so a shorter request is dropped before it
        // changes the context.
        if (r.values.size() < 2)
            return;
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.worldCupPvpValues[0] = static_cast<std::int32_t>(r.values[0]);
        ctx.worldCupPvpValues[1] = static_cast<std::int32_t>(r.values[1]);
        const std::int32_t kind = WorldCupEntryKind() == 2 ? 2 : 1;
        CWorldCupUserManager user;
        // The kind also selects the team. An entry kind other than 2 was turned into 1 above, so
        // the call receives 1 or 2 and no third value.
        ctx.PrepareWorldCupEntry(kind == 1 ? user.PreliminaryTeam() : user.FinalTeam(), kind);
        g_pendingInvitation = static_cast<int>(r.values[1]);
        LogInfo("[CWorldCupPVPRoomPane] set up for a match: value %lld, side %lld, kind %d",
                static_cast<long long>(r.values[0]), static_cast<long long>(r.values[1]), kind);
    });
    // Ties the screen's id to a test that recognises its pane and to the function that makes one,
    // which is how SwitchToMainScreen can find or open it.
    RegisterMainScreenSwitch(EMainScreen::WorldCupPVPRoom, &IsPaneOfClass<CWorldCupPVPRoomPane>, &NewWorldCupPvpRoom);
    RegisterMainScreenSwitch(
        EMainScreen::WorldCupPVPRoomTeamMgmt, &IsPaneOfClass<TTeamMgmtPaneTemp<CWorldCupPVPRoomPane>>,
        []() -> CPane* {
            ZRef<TTeamMgmtPaneTemp<CWorldCupPVPRoomPane>> pane = new TTeamMgmtPaneTemp<CWorldCupPVPRoomPane>();
            return pane->Create(0) ? pane.get() : nullptr;
        });
    // The game information's home/away combos: each side's user's choice
    // (0 home, 1 away) as the room's user states (52, 58) keep it; a side
    // without its user gives the combo's default.
    PWorldCupPVPGameinfo::SetSideSource([](int side) -> std::optional<int> {
        CGameContext const& ctx = *CGameContext::GetInstance();
        const std::uint8_t slot = RmSideSlot(side);
        // An empty result means "no choice known" and is not the same as 0, which is a real choice
        // of home.
        if (!ctx.FindUserBySlot(slot) || !g_extrasModel)
            return std::nullopt;
        auto it = g_extrasModel->extras.find(ctx.GetUserKeyBySlot(slot));
        return it == g_extrasModel->extras.end() ? std::nullopt : std::optional<int>(it->second.kitVariant);
    });
    // The finders search from the given root at the time of the call and keep no pane pointer, so
    // they stay valid after the room has closed and simply find nothing.
    RegisterPaneFinder("wcpvproom", [](CPane* root) -> CPane* { return root->GetNthDescendant<CWorldCupPVPRoomPane>(0, true); });
    RegisterPaneFinder("wcpvproomchat", [](CPane* root) -> CPane* { return root->GetNthDescendant<PWorldCupPVPRoomChatImpl>(0, true); });
}
