// The evaluation field: the 328 record on two formation boards, the
// averages, the best player and the end-code rewrite of the engine record.
#include "client/screens/results/resultfield.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/formationboard.h"
#include "client/data/managers/names.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Statistics 21 to 23 of a team record hold the three board shares.
constexpr int kFieldShareStat = 21;
// Room kind 3 with the room-match flag is a battle-mode match.
constexpr int kFieldBattleRoomKind = 3;

std::u16string FieldText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The board's summary is the side's statistics 21 to 23; an empty list
// shows nothing.
void ShowFieldBoard(CFormationBoard& board, std::int32_t const (&stats)[kTeamStatValues],
                    std::vector<SEvaluationPlayer> const& players, bool ownSide)
{
    if (players.empty())
        return;
    SFormationBoardSummary summary;
    summary.first = static_cast<std::uint32_t>(stats[kFieldShareStat]);
    summary.second = static_cast<std::uint32_t>(stats[kFieldShareStat + 1]);
    summary.third = static_cast<std::uint32_t>(stats[kFieldShareStat + 2]);
    std::vector<SFormationBoardEntry> entries;
    for (SEvaluationPlayer const& p : players) entries.push_back({p.playerId, p.position, p.rating, p.best});
    board.Show(summary, &entries, ownSide);
}

}  // namespace

std::u16string RatingText(float rating)
{
    return FieldText(FormatLocalized(kFieldRatingFormat, static_cast<double>(rating)));
}

// ------------------------------------------------------------ crest

// ------------------------------------------------------------ field

CResultEvaluationField::CResultEvaluationField()
{
    RegisterChildCreator(&NewPane<CFormationBoard>, SStaticID {kFieldMyBoard});
    RegisterChildCreator(&NewPane<CFormationBoard>, SStaticID {kFieldTheirBoard});
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kFieldBestCrest});
}

int CResultEvaluationField::OnInitialUpdate()
{
    m_viewMode = 1;
    if (auto* b = GetChild<CBtnCtrl>(kFieldViewSwitch))
        b->SetText(FieldText(FormatLocalized(kFieldShowTheirsText)), 0);
    if (CPane* info = GetChildByIndex(kFieldRewardInfo))
        for (int i : kFieldInfoHidden)
            if (CPane* c = info->GetChildByIndex(i))
                c->Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

void CResultEvaluationField::OnUpdate()
{
    if (CPane* b = GetChildByIndex(kFieldMyBoard))
        b->Show(m_viewMode == 1 ? 1 : 0, 0);
    if (CPane* b = GetChildByIndex(kFieldTheirBoard))
        b->Show(m_viewMode == 0 ? 1 : 0, 0);

    IResultHost& host = ResultHost();
    const bool leagueOrBattle =
        host.SimulatedLeague() || (host.RoomKind() == kFieldBattleRoomKind && host.RoomMatch());
    if (!leagueOrBattle) {
        Tarn::CParMatch* match = host.Match();
        if (!match)
            return;
        if (!ApplyEndCode(*match, host.UserTeamIndex() == 1, false))
            return;
    }

    auto* average = GetChild<CTxtCtrl>(kFieldAverage);
    CPane* change = GetChildByIndex(kFieldChange);
    if (m_viewMode == 1) {
        if (average)
            average->SetText(RatingText(m_data.average), 1);
        if (change) {
            change->Show(1, 0);
            if (auto* t = dynamic_cast<CTxtCtrl*>(change))
                t->SetText(AverageChangeText(m_data.average - m_data.previous), 1);
        }
        if (auto* board = GetChild<CFormationBoard>(kFieldMyBoard))
            ShowFieldBoard(*board, m_data.record.teams[0].stats, m_data.mine, true);
    } else {
        if (average)
            average->SetText(RatingText(m_data.opponent), 1);
        if (change)
            change->Show(0, 0);
        if (auto* board = GetChild<CFormationBoard>(kFieldTheirBoard))
            ShowFieldBoard(*board, m_data.record.teams[1].stats, m_data.theirs, false);
    }

    bool theirs = false;
    if (SEvaluationPlayer const* best = BestPlayer(m_data, &theirs)) {
        const std::u16string name = FieldText(GetPlayerDisplayName(static_cast<int>(best->playerId)));
        if (auto* t = GetChild<CTxtCtrl>(kFieldBestName)) {
            t->SetText(name, 1);
            t->SetTooltipText(name);
        }
        if (auto* t = GetChild<CTxtCtrl>(kFieldBestRating))
            t->SetText(RatingText(best->rating), 1);
        if (auto* crest = GetChild<PCrestPlayer>(kFieldBestCrest))
            crest->SetPlayer(static_cast<std::int32_t>(m_data.record.teams[theirs ? 1 : 0].teamId),
                             static_cast<std::int32_t>(best->playerId), !theirs);
    }

    // The lines move down once for a club league tour match and back for
    // any other, so redraws and a reused screen do not drift them.
    const bool tour = host.GameType() == kClubLeagueTourGameType;
    if (tour != m_tourShifted) {
        if (CPane* label = GetChildByIndex(kFieldTourLabel))
            label->Show(tour ? 0 : 1, 0);
        for (int i : {kFieldAverageLabel, kFieldAverage, kFieldChange})
            if (CPane* c = GetChildByIndex(i)) {
                const PANERECT r = c->GetRect();
                c->SetPosition(r.left, r.top + (tour ? kFieldTourShift : -kFieldTourShift), 0);
            }
        m_tourShifted = tour;
    }
}

int CResultEvaluationField::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kFieldViewSwitch))
        return CInrCtrl::OnChildBtnClicked(id, param);
    m_viewMode = m_viewMode == 1 ? 0 : 1;
    if (auto* b = GetChild<CBtnCtrl>(kFieldViewSwitch))
        b->SetText(FieldText(FormatLocalized(m_viewMode == 1 ? kFieldShowTheirsText : kFieldShowMineText)), 0);
    UpdateAll();
    return 1;
}

int CResultEvaluationField::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = CInrCtrl::OnPacket(type, packet);
    if (type != kMatchRecordMessage)
        return r;
    packet.SetReadPos(at);
    // Replaces the last record whole (a second 328 must not show every
    // player twice); a short body throws and leaves it as it was.
    ReadEvaluationData(packet, m_data);
    UpdateAll();
    // What the page now shows: the score and every rated player, side by
    // side (the user's side first).
    std::string line;
    int side = 0;
    for (auto const* list : {&m_data.mine, &m_data.theirs}) {
        for (SEvaluationPlayer const& e : *list) {
            char one[48];
            std::snprintf(one, sizeof one, " %d/%u=%.1f", side, e.playerId, double(e.rating));
            line += one;
        }
        ++side;
    }
    LogInfo("[CResultEvaluationField] shown: score %d:%d, ratings%s", m_data.record.teams[0].stats[kStatGoals],
            m_data.record.teams[1].stats[kStatGoals], line.c_str());
    return 0;
}
