// The quest screens' registrations.
#include "client/screens/quests/questscreens.h"

#include "client/screens/quests/questmenu.h"
#include "client/screens/quests/questnotices.h"
#include "client/screens/quests/timebasedbar.h"
#include "client/screens/quests/tutorial.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/notice/mirelpopup.h"

void RegisterQuestScreens()
{
    static CLobbyQuestMessageUi questUi;
    SetQuestMessageUi(&questUi);
    static CLobbyTimeBasedRewardUi rewardUi;
    SetTimeBasedRewardUi(&rewardUi);
    RegisterTutorialScreen();
    // The weekly leader board runs no loop of its own: "top" would find the
    // main bar's buttons first.
    RegisterPaneFinder("weeklyboard",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PWeeklyLeaderBoardDlg>(0, true); });
    // The portal share popup a quest's notice opens ("portalshare 2": its
    // close button).
    RegisterPaneFinder("portalshare", [](CPane* root) -> CPane* { return FindTopmost<PMirelPopup>(root, true); });
}
