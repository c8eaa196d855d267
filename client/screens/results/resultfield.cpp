// The evaluation field: the 328 record on two formation boards, the
// averages, the best player and the end-code rewrite of the engine record.
#include "client/screens/results/resultfield.h"

#include "client/core/app/localizedtext.h"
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

namespace {

// Statistics 21 to 23 of a team record hold the three board shares.
constexpr int kFieldShareStat = 21;
// Room kind 3 with the room-match flag is a battle-mode match.
constexpr int kFieldBattleRoomKind = 3;

std::u16string FieldText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// Each position code's place across the field from the right touch line
// (0) to the left (1). Each line has five lanes; wing backs and wide
// midfielders share the outer lanes with the full backs and side
// midfielders. The lines themselves are the formation boards' rows.
constexpr float kFieldAcross[] = {
    0.5f,                                            // GK
    0.5f,                                            // SW
    0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f,      // RWB .. LWB
    0.0f, 0.25f, 0.5f, 0.75f, 1.0f,                  // RDM .. LDM
    0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f,      // RWM .. LWM
    0.0f, 0.25f, 0.5f, 0.75f, 1.0f,                  // RAM .. LAM
    0.25f, 0.5f, 0.75f,                              // RF CF LF
    0.25f, 0.5f, 0.75f,                              // RS ST LS
};
// The keeper, the sweeper and the six rows of the boards.
constexpr int kFieldRows = 8;
// The shares' line at the top of a board.
constexpr int kBoardTop = 24;

}  // namespace

std::u16string RatingText(float rating)
{
    return FieldText(FormatLocalized(kFieldRatingFormat, static_cast<double>(rating)));
}

SBoardShares BoardShares(std::int32_t const (&stats)[kTeamStatValues])
{
    const std::int64_t a = stats[kFieldShareStat], b = stats[kFieldShareStat + 1], c = stats[kFieldShareStat + 2];
    const std::int64_t sum = a + b + c;
    SBoardShares s;
    if (sum == 0)
        return s;
    s.first = static_cast<int>(a * 100 / sum);
    s.third = static_cast<int>(c * 100 / sum);
    s.second = 100 - s.first - s.third;
    return s;
}

bool BoardSpot(int positionCode, int width, int height, bool mirrored, int* x, int* y)
{
    const int code = positionCode & 0xFF;
    if (code >= static_cast<int>(std::size(kFieldAcross)))
        return false;
    const int row = code == 0 ? 0 : code == 1 ? 1 : GetBoardRow(code) + 2;
    // Seen from behind the own goal the right touch line is on the right.
    const float across = mirrored ? kFieldAcross[code] : 1.0f - kFieldAcross[code];
    *x = static_cast<int>(std::lround(across * static_cast<float>(width)));
    *y = height - static_cast<int>(std::lround((static_cast<float>(row) + 0.5f) * static_cast<float>(height) / kFieldRows));
    return true;
}

// ------------------------------------------------------------ board

void CFormationBoard::SetEvaluation(std::int32_t const (&stats)[kTeamStatValues],
                                    std::vector<SEvaluationPlayer> const& players, int viewMode)
{
    if (players.empty())
        return;
    const SBoardShares shares = BoardShares(stats);
    const int values[kBoardShareChildren] = {shares.first, shares.second, shares.third};
    for (int i = 0; i < kBoardShareChildren; ++i)
        if (auto* t = GetChild<CTxtCtrl>(kBoardFirstShare + i))
            t->SetText(FieldText(ZXStringW::Formatted(u"%d%%", values[i])), 1);

    // The players stand on the board's pitch (its picture is child 0).
    const PANERECT area {0, 0, kBoardPitchWidth, kBoardPitchHeight};
    const int width = area.right - area.left, height = area.bottom - area.top;
    m_bestItem = -1;
    int item = 0;
    for (auto const& p : players) {
        if (item >= kBoardItems)
            break;
        auto* t = GetChild<CTxtCtrl>(kBoardFirstItem + item);
        if (!t)
            continue;
        // Items stay whole on the board, below the shares' line.
        const PANERECT r = t->GetRect();
        const int w = r.right - r.left, h = r.bottom - r.top;
        int x = 0, y = 0;
        if (!BoardSpot(p.position, width - w, height - kBoardTop - h, viewMode == 0, &x, &y))
            continue;
        t->SetPosition(area.left + x, area.top + kBoardTop + y, 0);
        const ZXStringW name = GetPlayerDisplayName(static_cast<int>(p.playerId));
        const ZXStringW line = GetPositionName(p.position, true);
        t->SetText(FieldText(name) + u"\n" + FieldText(line) + u" " + RatingText(p.rating), 1);
        t->Show(1, 0);
        if (p.best)
            m_bestItem = item;
        ++item;
    }
    for (int i = item; i < kBoardItems; ++i)
        if (CPane* t = GetChildByIndex(kBoardFirstItem + i))
            t->Show(0, 0);

    CPane* marker = GetChildByIndex(kBoardMarker);
    KillTimer(kTimerBoardFlash);
    if (!marker)
        return;
    CPane* best = m_bestItem >= 0 ? GetChildByIndex(kBoardFirstItem + m_bestItem) : nullptr;
    if (!best) {
        marker->Show(0, 0);
        return;
    }
    // Centred over the item's top edge.
    const PANERECT r = best->GetRect(), m = marker->GetRect();
    marker->SetPosition(r.left + (r.right - r.left - (m.right - m.left)) / 2, r.top - (m.bottom - m.top) / 2, 0);
    marker->Show(1, 0);
    m_bestShown = true;
    SetTimer(kTimerBoardFlash, kBoardFlashMs, 0);
}

void CFormationBoard::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerBoardFlash)
        return CInrCtrl::OnTimer(id, value);
    m_bestShown = !m_bestShown;
    if (CPane* marker = GetChildByIndex(kBoardMarker))
        marker->Show(m_bestShown ? 1 : 0, 0);
}

// ------------------------------------------------------------ crest

void PCrestPlayer::SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine)
{
    (void)mine;
    m_teamId = teamId;
    m_playerId = playerId;
    SetTeamCrest(GetChild<CImgCtrl>(0), teamId, 0);
    if (CPane* face = GetChildByIndex(1))
        SetPlayerFaceImage(face, playerId, 0, 0, false);
}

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
        if (!ApplyEndCode(*match, host.LocalSide() > host.OtherSide(), false))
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
            board->SetEvaluation(m_data.record.teams[0].stats, m_data.mine, m_viewMode);
    } else {
        if (average)
            average->SetText(RatingText(m_data.opponent), 1);
        if (change)
            change->Show(0, 0);
        if (auto* board = GetChild<CFormationBoard>(kFieldTheirBoard))
            board->SetEvaluation(m_data.record.teams[1].stats, m_data.theirs, m_viewMode);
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
    return 0;
}
