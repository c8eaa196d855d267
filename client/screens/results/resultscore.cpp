// The evaluation page's score line.
#include "client/screens/results/resultscore.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/results/resultpane.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "engine/interface/parmatch.h"
#include "platform/base/utf.h"

#include <cstring>

namespace {

constexpr int kScoreBattleRoomKind = 3;
// World cup style matches move the names 10 px and the flags 5 px apart.
constexpr int kScoreNameShift = 10, kScoreFlagShift = 5;
constexpr int kScoreFlagSize = 2;

std::u16string ScoreText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

std::u16string NarrowName(char const* s, std::size_t n)
{
    return platform::Utf8ToUtf16(std::string(s, strnlen(s, n)));
}

void ShiftPane(CPane* p, int dx)
{
    if (p) {
        const PANERECT r = p->GetRect();
        p->SetPosition(r.left + dx, r.top, 0);
    }
}

}  // namespace

int ScoreFontSize(int goals1, int goals2)
{
    if (goals1 >= 100 || goals2 >= 100)
        return 20;
    if (goals1 >= 10 || goals2 >= 10)
        return 26;
    return 36;
}

std::int32_t CrestValue(std::int32_t value, std::int32_t secondCrest, bool raw)
{
    return !raw && value > kUserTeamIdBase ? kUserTeamIdBase - secondCrest : value;
}

SResultScore ScoreFromMatch(Tarn::CParMatch const& m, int userIndex, bool worldCupStyle)
{
    SResultScore s;
    const int other = userIndex == 0 ? 1 : 0;
    auto id = [&](Tarn::STeam const& t) { return CrestValue(t.dbId, t.customClubCrestID, worldCupStyle); };
    auto name = [](Tarn::STeam const& t) {
        return t.overrideTeamName ? NarrowName(t.displayName, sizeof t.displayName) : std::u16string();
    };
    Tarn::STeam const& mine = m.teams[userIndex];
    Tarn::STeam const& theirs = m.teams[other];
    s.team1 = id(mine);
    s.team2 = id(theirs);
    s.name1 = name(mine);
    s.name2 = name(theirs);
    // The shoot-out score is the sides' penalty goals: a played shoot-out
    // counts its goals there alone (the statistic named the shoot-out score
    // is only a simulated match's copy of it).
    if (m.mGameWentToPenaltyKicks) {
        s.shootOut1 = mine.teamStats.numPenaltyGoals;
        s.shootOut2 = theirs.teamStats.numPenaltyGoals;
    }
    s.result = mine.teamStats.result;
    if (s.result == 2) {
        const int a = mine.teamStats.numPenaltyGoals, b = theirs.teamStats.numPenaltyGoals;
        s.result = a > b ? 0 : a < b ? 1 : 2;
    }
    s.goals1 = mine.teamStats.numGoals;
    s.goals2 = theirs.teamStats.numGoals;
    return s;
}

void CResultEvaluationScore::ShowScore(SResultScore const& s)
{
    for (auto [child, text] : {std::pair {kScoreMyName, &s.name1}, std::pair {kScoreTheirName, &s.name2}})
        if (auto* t = GetChild<CTxtCtrl>(child)) {
            t->SetText(*text, 1);
            t->SetTooltipText(*text);
        }
    if (auto* t = GetChild<CTxtCtrl>(kScoreText)) {
        t->SetFontSize(ScoreFontSize(s.goals1, s.goals2), 0);
        t->SetText(ScoreText(FormatLocalized(kScoreFormat, s.goals1, s.goals2)), 1);
    }
    const bool shootOut = s.shootOut1 != 0 || s.shootOut2 != 0;
    for (auto [child, n] : {std::pair {kScoreMyShootOut, s.shootOut1}, std::pair {kScoreTheirShootOut, s.shootOut2}})
        if (auto* t = GetChild<CTxtCtrl>(child)) {
            if (shootOut)
                t->SetTextInt(n);
            t->Show(shootOut ? 1 : 0, 0);
        }
    IResultHost& host = ResultHost();
    auto* crest1 = GetChild<CImgCtrl>(kScoreMyCrest);
    auto* crest2 = GetChild<CImgCtrl>(kScoreTheirCrest);
    if (host.WorldCupStyle() || host.SpecialEvent()) {
        ShiftPane(GetChildByIndex(kScoreMyName), -kScoreNameShift);
        ShiftPane(GetChildByIndex(kScoreTheirName), kScoreNameShift);
        ShiftPane(crest1, -kScoreFlagShift);
        ShiftPane(crest2, kScoreFlagShift);
        for (auto [crest, team] : {std::pair {crest1, s.team1}, std::pair {crest2, s.team2}})
            if (crest)
                crest->SetBkImage(host.TeamFlagPath(team, kScoreFlagSize), 0, 0);
    } else {
        // The crests as the controls' pictures, where the layout put them.
        for (auto [crest, team] : {std::pair {crest1, s.team1}, std::pair {crest2, s.team2}})
            if (crest)
                crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 1)), 0, 0);
    }
    if (auto* t = GetChild<CTxtCtrl>(kScoreResult)) {
        if (s.result == 0)
            t->SetText(ScoreText(FormatLocalized(kScoreWinText)), 1);
        else if (s.result == 1)
            t->SetText(ScoreText(FormatLocalized(kScoreLoseText)), 1);
        else if (s.result == 2)
            t->SetText(ScoreText(FormatLocalized(kScoreDrawText)), 1);
    }
    if (s.result == 1)
        m_lost = true;
    m_shown = s;
    LogInfo("[CResultEvaluationScore] shown: teams %d and %d, score %d:%d, shoot-out %d:%d, result %d", s.team1,
            s.team2, s.goals1, s.goals2, s.shootOut1, s.shootOut2, s.result);
}

void CResultEvaluationScore::OnUpdate()
{
    IResultHost& host = ResultHost();
    if (host.SimulatedLeague() || (host.RoomKind() == kScoreBattleRoomKind && host.RoomMatch()))
        return;
    Tarn::CParMatch* match = host.Match();
    if (!match)
        return;
    ShowScore(ScoreFromMatch(*match, host.UserTeamIndex(), host.WorldCupStyle()));
}

int CResultEvaluationScore::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kResultRewardMessage) {
        UpdateAll();
        // The settlement comes once a match is over: the lobby's hourly
        // play-time warning is due now as well.
        if (CMainPane* main = GetMainPane())
            main->ShowPlayTimeWarning();
        return 0;
    }
    if (type != kResultScoreMessage)
        return 0;
    std::uint32_t v[6];
    for (std::uint32_t& x : v)
        x = packet.ReadU32();
    const int result = packet.ReadU8();
    IResultHost& host = ResultHost();
    const bool userIsA = (host.RoomKind() == kScoreBattleRoomKind && host.RoomMatch()) ||
                         static_cast<std::int32_t>(v[0]) == host.OwnTeamId();
    const int u = userIsA ? 0 : 1, o = 1 - u;
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* t1 = data ? data->FindTeam(static_cast<std::int32_t>(v[u])) : nullptr;
    OBTeam const* t2 = data ? data->FindTeam(static_cast<std::int32_t>(v[o])) : nullptr;
    if (!t1 || !t2) {
        LogInfo("[CResultEvaluationScore] 84: team %u or %u not in the static data", v[0], v[1]);
        return 0;
    }
    SResultScore s;
    s.result = result;
    s.name1 = ScoreText(t1->name);
    s.name2 = ScoreText(t2->name);
    s.team1 = static_cast<std::int32_t>(v[u]);
    s.team2 = static_cast<std::int32_t>(v[o]);
    s.goals1 = static_cast<int>(v[2 + u]);
    s.goals2 = static_cast<int>(v[2 + o]);
    s.shootOut1 = static_cast<int>(v[4 + u]);
    s.shootOut2 = static_cast<int>(v[4 + o]);
    ShowScore(s);
    return 0;
}
