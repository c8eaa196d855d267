// The crest and face pane.
#include "client/ui/common/crestplayer.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

SCrestPlayerMarks GetCrestPlayerMarks(std::int32_t teamId, std::int32_t playerId, bool mine,
                                      INSTANTTEAM const* ownTeam, COBPermanentData const* data)
{
    SCrestPlayerMarks m;
    if (mine) {
        if (!ownTeam)
            return m;
        // The captain is the first role of the team's first tactic set.
        m.captain = playerId != 0 && ownTeam->TacticSets[0].roles[0] == static_cast<std::uint32_t>(playerId);
        if (INSTANTPLAYER const* p = ownTeam->GetPlayer(static_cast<std::uint32_t>(playerId)))
            m.number = p->EffectiveStats.extra[0];
        return m;
    }
    if (!data)
        return m;
    // The game data's captain is the first of the team's five takers.
    if (OBTeam const* t = data->FindTeam(teamId))
        m.captain = playerId != 0 && t->lineupM[0] == playerId;
    if (OBPlayer const* p = data->FindPlayer(playerId)) {
        // Key 0 is the base block, not a team's entry.
        OBPlayerVarAttrAndPosition const* entry = teamId != 0 ? p->blocks.Lookup(teamId) : nullptr;
        m.number = entry ? entry->block.extra[0] : 1;
    }
    return m;
}

void PCrestPlayer::SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine)
{
    m_teamId = teamId;
    m_playerId = playerId;
    // The large crest: the list items stand the crest beside a full face.
    SetTeamCrest(GetChild<CImgCtrl>(kCrest), teamId, 1);
    if (CPane* face = GetChildByIndex(kFace))
        SetPlayerFaceImage(face, playerId, 0, 0, false);
    CGameContext* gc = CGameContext::Published();
    const SCrestPlayerMarks m =
        GetCrestPlayerMarks(teamId, playerId, mine, gc ? gc->ownTeam.get() : nullptr, COBPermanentData::Published());
    if (CPane* c = GetChildByIndex(kCaptain))
        c->Show(m.captain ? 1 : 0, 1);
    if (auto* t = GetChild<CTxtCtrl>(kNumber))
        t->SetTextInt(m.number);
}
