// The co-op end notice: a box for too few users, the failure dialog for a
// failed run, nothing otherwise.
#include "client/screens/rooms/coopendnotice.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/screens/lobby/lobbyhost.h"

CCoopFailDialog::CCoopFailDialog() : Base(kCoopFailLayout, 2) {}

int CCoopFailDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kCoopFailClose))
        return Base::OnChildBtnClicked(id, param);
    Close();
    return 1;
}

void ShowCoopEndNotice()
{
    const std::uint8_t code = CGameContext::GetInstance()->coopInfo.third;
    if (code == kCoopEndTooFewUsers) {
        LogInfo("[ShowCoopEndNotice] too few users: the box");
        LobbyHost().ShowMessage(LobbyHost().Localize(kCoopTooFewUsersText), 1);
    } else if (code == kCoopEndFailed) {
        ZRef<CCoopFailDialog> dialog = new CCoopFailDialog();
        if (!dialog->Create())
            LogError("[ShowCoopEndNotice] the co-op fail dialog did not open");
    }
}
