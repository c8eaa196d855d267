// The crest and face pane.
#include "client/ui/common/crestplayer.h"

#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"

void PCrestPlayer::SetPlayer(std::int32_t teamId, std::int32_t playerId, bool mine)
{
    (void)mine;
    m_teamId = teamId;
    m_playerId = playerId;
    SetTeamCrest(GetChild<CImgCtrl>(0), teamId, 0);
    if (CPane* face = GetChildByIndex(1))
        SetPlayerFaceImage(face, playerId, 0, 0, false);
}
