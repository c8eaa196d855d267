// The home-and-away page of the result tabs.
#include "client/screens/results/resulthomeaway.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "platform/base/utf.h"
#include "client/data/managers/names.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/results/resultcoop.h"
#include "client/screens/results/resultpane.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cstring>
#include <string>

namespace {

// Shows the two legs of a tie and works out who wins it. Packets enter through
// CResultHomenaway::OnPacket, which stores the two-leg record in the game context and calls
// Refresh; Refresh reads it back and hands each played leg to its score pane through Fill.
// TwoLegWinner adds up both legs for the winner line. Users appear in the record only by serial,
// so names and teams are looked up among the room's users at drawing time.
constexpr int kLegColumn = 2;      // the first column's first child
constexpr int kLegColumnSize = 5;  // name, crest, score, shoot-out, mark

// Built from pointer and length, so the copy does not depend on a terminator.
std::u16string HomeAwayText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The record's keys are the room's user serials as 32 bits: the computer's
// -1 comes as 0xFFFFFFFF and must stay -1 where a long is wider.
USERINFO* LegUser(std::uint32_t key)
{
    return CGameContext::GetInstance()->FindUser(static_cast<long>(static_cast<std::int32_t>(key)));
}

// Empty when no room user has this key, for example after the user has gone or for key 0.
std::u16string LegUserName(std::uint32_t key)
{
    USERINFO* u = LegUser(key);
    return u ? HomeAwayText(u->name) : std::u16string();
}

// Returns 0 as the team when the user is not found, so Fill can still go on to draw the column.
std::int32_t LegUserTeam(std::uint32_t key)
{
    USERINFO* u = LegUser(key);
    return u ? u->baseTeamId : 0;
}

}  // namespace

// Goals are summed per user, not per column. Example: A beats B 2:1 in leg 1, then B hosts leg 2
// and wins 1:0. A has 2 + 0 and B has 1 + 1, so the goals are level and leg 2's shoot-out decides.
// Away goals carry no extra weight, and leg 1's shoot-out is not looked at.
std::uint32_t TwoLegWinner(STwoLegRecord const& record)
{
    const STwoLeg a = TwoLegOf(record, 0), b = TwoLegOf(record, 1);
    // The second leg is played the other way round: its second user is the
    // first leg's first.
    const int first = a.firstGoals + (b.secondUser == a.firstUser ? b.secondGoals : b.firstGoals);
    const int second = a.secondGoals + (b.secondUser == a.firstUser ? b.firstGoals : b.secondGoals);
    if (first != second)
        return first > second ? a.firstUser : a.secondUser;
    const int so1 = b.secondUser == a.firstUser ? b.secondShootOut : b.firstShootOut;
    const int so2 = b.secondUser == a.firstUser ? b.firstShootOut : b.secondShootOut;
    if (so1 != so2)
        return so1 > so2 ? a.firstUser : a.secondUser;
    return 0;
}

// Works on children by index, so the pane layout must keep the two five-child columns. In leg 2
// the columns are swapped, which keeps each user in the same column on both panes while the home
// and away marks change sides.
void CResultHomenawayscore::Fill(int legIndex, STwoLeg const& leg)
{
    SetPaneText(GetChildByIndex(0), HomeAwayText(FormatLocalized(legIndex == 0 ? kHomeAwayFirstLegText
                                                                               : kHomeAwaySecondLegText)));
    // One non-zero count is enough to show the shoot-out texts of both columns, so 3:0 still shows
    // its 0.
    const bool shootOut = leg.firstShootOut != 0 || leg.secondShootOut != 0;
    struct Side {
        std::uint32_t user;
        int goals, shootOut;
        char16_t const* mark;
    };
    const Side first {leg.firstUser, leg.firstGoals, leg.firstShootOut, kHomeMark};
    const Side second {leg.secondUser, leg.secondGoals, leg.secondShootOut, kAwayMark};
    // The first user takes the first column in leg 1 and the second in leg 2.
    const Side columns[2] = {legIndex == 0 ? first : second, legIndex == 0 ? second : first};
    for (int c = 0; c < 2; ++c) {
        // Column 0 starts at child 2 and column 1 at 2 + 5 = 7.
        const int at = kLegColumn + c * kLegColumnSize;
        Side const& s = columns[c];
        const std::int32_t team = LegUserTeam(s.user);
        SetPaneText(GetChildByIndex(at), HomeAwayText(GetTeamNameOrCustom(team, u"")));
        if (CPane* crest = GetChildByIndex(at + 1))
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 1)), 0, 0);
        if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(at + 2)))
            t->SetTextInt(s.goals);
        if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(at + 3))) {
            // The text is set even when hidden, so no count of an earlier fill stays in the
            // control.
            t->SetTextInt(s.shootOut);
            t->Show(shootOut ? 1 : 0, 0);
        }
        if (CPane* mark = GetChildByIndex(at + 4))
            mark->SetBkImage(s.mark, 0, 0);
    }
}

CResultHomenaway::CResultHomenaway()
{
    RegisterChildCreator(&NewPane<CResultHomenawayscore>, SStaticID {kHomeAwayFirstLeg});
    RegisterChildCreator(&NewPane<CResultHomenawayscore>, SStaticID {kHomeAwaySecondLeg});
}

// Can run again on each report: the winner line and both legs are hidden first, then shown as far
// as the record goes.
void CResultHomenaway::Refresh()
{
    STwoLegRecord const& record = CGameContext::GetInstance()->twoLeg;
    const STwoLeg leg1 = TwoLegOf(record, 0), leg2 = TwoLegOf(record, 1);
    // With no first leg played the page stays exactly as it was, because this return comes before
    // the hiding below.
    if (!leg1.Played())
        return;
    for (int c : {kHomeAwayWinner, kHomeAwayFirstLeg, kHomeAwaySecondLeg})
        if (CPane* p = GetChildByIndex(c))
            p->Show(0, 0);
    SetPaneText(GetChildByIndex(kHomeAwayOwnTeam), HomeAwayText(GetTeamNameOrCustom(ResultHost().OwnTeamId(), u"")));
    SetPaneText(GetChildByIndex(kHomeAwayFirstUser), LegUserName(leg1.firstUser));
    SetPaneText(GetChildByIndex(kHomeAwaySecondUser), LegUserName(leg1.secondUser));
    if (auto* p = dynamic_cast<CResultHomenawayscore*>(GetChildByIndex(kHomeAwayFirstLeg))) {
        p->Show(1, 0);
        p->Fill(0, leg1);
    }
    // After one leg the page ends here, with the winner line and the second leg still hidden.
    if (!leg2.Played())
        return;
    if (CPane* p = GetChildByIndex(kHomeAwayWinner))
        p->Show(1, 0);
    if (auto* p = dynamic_cast<CResultHomenawayscore*>(GetChildByIndex(kHomeAwaySecondLeg))) {
        p->Show(1, 0);
        p->Fill(1, leg2);
    }
    std::string shown = "none";
    // The winner text is written only while a match record is at hand; otherwise the log line
    // reports none.
    if (ResultHost().Match()) {
        const std::uint32_t winner = TwoLegWinner(record);
        SetPaneText(GetChildByIndex(kHomeAwayWinner),
                    HomeAwayText(FormatLocalized(kHomeAwayWinnerText, LegUserName(winner).c_str())));
        shown = winner ? platform::Utf16ToUtf8(LegUserName(winner)) : "none";
    }
    LogInfo("[CResultHomenaway] leg 1 %s %u:%u %s, leg 2 %s %u:%u %s (shoot-out %u:%u), winner %s",
            platform::Utf16ToUtf8(LegUserName(leg1.firstUser)).c_str(), leg1.firstGoals, leg1.secondGoals,
            platform::Utf16ToUtf8(LegUserName(leg1.secondUser)).c_str(),
            platform::Utf16ToUtf8(LegUserName(leg2.firstUser)).c_str(), leg2.firstGoals, leg2.secondGoals,
            platform::Utf16ToUtf8(LegUserName(leg2.secondUser)).c_str(), leg2.firstShootOut, leg2.secondShootOut,
            shown.c_str());
}

// Only the match report is consumed with 1. The slot swap updates the room's users and returns 0,
// so the packet still counts as unhandled for the caller.
int CResultHomenaway::OnPacket(int type, CInPacket& packet)
{
    // The base handler may read from the packet, so the position is put back before this page
    // reads the same bytes.
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kResultMatchReport) {
        ReadTwoLegRecord(packet, CGameContext::GetInstance()->twoLeg);
        Refresh();
        return 1;
    }
    if (type == kResultSlotSwap) {
        const std::uint8_t a = packet.ReadU8(), b = packet.ReadU8();
        SwapRoomUserSlots(a, b);
    }
    return 0;
}
