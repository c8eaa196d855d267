// The quest screens' registrations.
#include "client/screens/lobby/questscreens.h"

#include "client/screens/lobby/questnotices.h"
#include "client/screens/lobby/timebasedbar.h"
#include "client/screens/lobby/tutorial.h"

void RegisterQuestScreens()
{
    static CLobbyQuestMessageUi questUi;
    SetQuestMessageUi(&questUi);
    static CLobbyTimeBasedRewardUi rewardUi;
    SetTimeBasedRewardUi(&rewardUi);
    RegisterTutorialScreen();
}
