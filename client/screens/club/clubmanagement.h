#pragma once
// The management's basic settings page: the club's introduction, emblem and
// skin, and six actions (the introduction, the emblem, the skin, an
// invitation, a club league, the dissolution). The emblem goes through the
// emblem popup and is sent as 250; the dissolution popup, the invitation
// and the league opening dialog send their own requests. The introduction
// and skin dialogs belong to the club screen and are reached through the
// services below.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>

// The page's children.
enum : int {
    kBasicBack = 0, kBasicIntroButton = 1, kBasicMarkButton = 2, kBasicSkinButton = 3, kBasicInviteButton = 4,
    kBasicLeagueButton = 5, kBasicDissolveButton = 6, kBasicIntroText = 7, kBasicIntro = 8, kBasicMarkText = 9,
    kBasicInsignia = 10, kBasicMarkBg = 11, kBasicMark = 12, kBasicSkinText = 13, kBasicSkin = 14,
    kBasicInviteText = 15, kBasicLeagueText = 16, kBasicDissolveText = 17
};
constexpr std::uint16_t kClubIntroRequest = 249;
constexpr std::uint16_t kClubMarkRequest = 250;
constexpr std::uint16_t kClubSkinRequest = 251;
// The code each dialog ends with when confirmed.
constexpr int kIntroDialogDone = 5, kMarkDialogDone = 3, kSkinDialogDone = 11;

// The dialogs the page opens; tests replace them.
struct SClubManagementServices
{
    // Modal: the code the dialog ended with.
    std::function<int()> runIntroDialog, runMarkDialog, runSkinDialog;
    std::function<void()> openInvite, openLeagueOpening, openDissolution;
};
SClubManagementServices& ClubManagementServices();

class PClubManagementBasic : public CInrCtrl {
public:
    PClubManagementBasic();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

private:
    // The first form at the page's building, the second on each update
    // (which also draws the insignia).
    void ShowClub(bool first);
};
