// The guard before a shop purchase (see shopentry.h).
#include "client/screens/shop/shopentry.h"

#include "client/core/app/log.h"
#include "client/handlers/worldcupmessages.h"
#include "client/ui/common/obdialog.h"

const char16_t kShopCareerModeNotice[] =
    u"<font color='red'>오르바 온라인2</font>에 준비되어있는<font color='blue'> 아이템</font>들은 내팀을 가지고 \n"
    u"경기를 진행하는 커리어 모드(<font color='green'>리그플레이</font> 또는<font color='green'> 멀티플레이</font>)에서만 "
    u"\n사용하실 수 있으며,<font color='green'> 월드컵 모드</font>에서는 구입하신 아이템을\n<font color='red'> 사용할 수 "
    u"없습니다</font>.\n나만의 선수들로 경기를 치를 수 있는 커리어 모드를 즐겨 보세요!";

namespace {

SShopEntryHooks& Hooks()
{
    static SShopEntryHooks hooks;
    return hooks;
}

} // namespace

void SetShopEntryHooks(SShopEntryHooks hooks) { Hooks() = std::move(hooks); }

int ConfirmShopAction()
{
    // The invitation check shows a pending World Cup entry itself (and
    // withdraws it when asked), or the search that blocks the action. The
    // purchase does not go on behind either.
    if (Hooks().checkPendingInvites && Hooks().checkPendingInvites(kShopEntryNoticeKind) == 0) {
        LogInfo("[ConfirmShopAction] a pending entry or search stops the purchase");
        return 0;
    }
    if (WorldCupModeFlags().inWorldCupMode) {
        LogInfo("[ConfirmShopAction] inside the World Cup: the career-mode notice");
        if (Hooks().notice)
            Hooks().notice(kShopCareerModeNotice);
        else
            ShowMessageBoxEx(kShopCareerModeNotice);
        return 0;
    }
    return 1;
}
