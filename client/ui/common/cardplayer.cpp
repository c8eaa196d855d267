// The player card face and its refresh.
#include "client/ui/common/cardplayer.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

std::u16string FaceText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void SetFaceText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

template <class T>
CPane* MakeFacePart()
{
    return new T();
}

} // namespace

PCardPlayer::PCardPlayer()
{
    RegisterChildCreator(&MakeFacePart<CImgCtrl>, SStaticID {kCardFaceCrest});
    RegisterChildCreator(&MakeFacePart<CImgCtrl>, SStaticID {kCardFaceFace});
    RegisterChildCreator(&MakeFacePart<CInrCtrl>, SStaticID {kCardFaceBadge});
    for (int t : {int(kCardFaceName), int(kCardFaceTeam), int(kCardFaceNumber), int(kCardFaceLabel),
                  int(kCardFaceLeague)})
        RegisterChildCreator(&MakeFacePart<CTxtCtrl>, SStaticID {t});
}

void PCardPlayer::SetCard(std::uint32_t player, int frameIndex, int badge)
{
    if (player == m_player && frameIndex == m_frame)
        return;
    m_player = player;
    m_frame = frameIndex;
    m_badge = badge;
    UpdateAll();
}

void PCardPlayer::SetCardEx(std::uint32_t player, int frameIndex, int numberOverride, int reducedStats,
                            std::int32_t team)
{
    m_player = player;
    m_frame = frameIndex;
    m_numberOverride = numberOverride;
    m_reduced = reducedStats;
    m_team = team;
    m_badge = 1;
    UpdateAll();
}

int PCardPlayer::OnInitialUpdate()
{
    KeepLayoutPlaces();
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

void PCardPlayer::KeepLayoutPlaces()
{
    // Once the layout has made the lines, before any refresh moved them.
    if (m_placesKept || !GetChildByIndex(kCardFaceLeague))
        return;
    m_placesKept = true;
    for (int c = 0; c < kCardFaceChildren; ++c)
        if (CPane* child = GetChildByIndex(c))
            child->GetPosition(m_placeX[c], m_placeY[c]);
}

void PCardPlayer::OnUpdate()
{
    KeepLayoutPlaces();
    auto show = [this](int child, bool shown) {
        if (CPane* c = GetChildByIndex(child))
            c->Show(shown ? 1 : 0, 1);
    };
    if (m_player == 0) {
        for (int c = 0; c < kCardFaceChildren; ++c)
            show(c, false);
        m_shownTeam = 0;
        m_shownNumber = 0;
        return;
    }
    for (int c : {int(kCardFaceCrest), int(kCardFaceFace), int(kCardFaceBadge), int(kCardFaceName),
                  int(kCardFaceTeam), int(kCardFaceLeague)})
        show(c, true);
    COBPermanentData const* data = m_data ? m_data : COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(m_player);
    // The card's team: for a world-eleven player his base player's, else
    // his own (a team of the main league first).
    const std::int32_t team = m_team > 0 ? m_team : data ? data->FindMainTeamOfPlayer(id) : 0;
    OBTeam const* teamRecord = data && team ? data->FindTeam(team) : nullptr;
    OBLeague const* league = data && team ? data->FindLeague(data->FindLeagueOfTeam(team)) : nullptr;
    OBPlayer const* player = data ? data->FindPlayer(id) : nullptr;
    int number = m_numberOverride;
    if (number == 0 && player)
        if (OBPlayerVarAttrAndPosition const* base = player->blocks.Lookup(0))
            number = static_cast<std::int16_t>(SumPlayerStats(base->block, m_reduced != 0));
    m_shownTeam = team;
    m_shownNumber = number;

    SetTeamCrest(GetChild<CImgCtrl>(kCardFaceCrest), team, 0, data);
    SetPlayerFaceImage(GetChildByIndex(kCardFaceFace), id, 0, 0, false, data);
    if (CPane* badge = GetChildByIndex(kCardFaceBadge)) {
        if (auto* frame = badge->GetChild<CImgCtrl>(0))
            frame->TStateTrigger<int>::SetState(m_frame);
        if (auto* text = badge->GetChild<CTxtCtrl>(1))
            text->SetTextInt(number);
    }
    if (CPane* name = GetChildByIndex(kCardFaceName)) {
        SetFaceText(name, FaceText(GetPlayerNameWithIcon(id, data)));
        name->SetTooltipText(FaceText(GetPlayerFullName(id, data)));
    }
    SetFaceText(GetChildByIndex(kCardFaceTeam), teamRecord ? FaceText(teamRecord->name) : std::u16string());
    SetFaceText(GetChildByIndex(kCardFaceLeague), league ? FaceText(league->name) : std::u16string());
    if (m_badge == 0)
        show(kCardFaceBadge, false);
    if (m_team <= 0) {
        show(kCardFaceNumber, false);
        show(kCardFaceLabel, false);
        return;
    }
    show(kCardFaceNumber, true);
    show(kCardFaceLabel, true);
    SetFaceText(GetChildByIndex(kCardFaceNumber), FaceText(FormatLocalized(u"%d", number)));
    show(kCardFaceBadge, false);
    // From the layout's places every time: a face refreshed twice in this
    // form must not climb off the card.
    for (int c : {int(kCardFaceName), int(kCardFaceTeam), int(kCardFaceLeague)})
        if (CPane* line = GetChildByIndex(c))
            line->SetPosition(kCardFaceDetailX, m_placeY[c] - kCardFaceDetailRise, 0);
}
