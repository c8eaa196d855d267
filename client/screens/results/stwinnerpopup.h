#pragma once
// The super tournament's winner popups, opened once the result screen has
// gone back to the multi-play lobby after a stage won below the final: the
// ticket edition (nation 0) asks whether to search the next stage's match
// now or later; the fee edition also offers the stage's LP prize, which
// ends the tournament.
#include "client/screens/tournaments/supertournament.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class CSendPacket;

constexpr char16_t kStWinner00Layout[] = u"xml\\_supertournamentwinnerpopup00.xml";
constexpr char16_t kStWinner01Layout[] = u"xml\\_supertournamentwinnerpopup01.xml";
// Ticket edition: texts 1-3, later (4) and now (5). Fee edition: texts
// 1-4, take the prize (5), later (6) and now (7).
constexpr int kStWinner00Later = 4, kStWinner00Now = 5;
constexpr int kStWinner01Prize = 5, kStWinner01Later = 6, kStWinner01Now = 7;
// The nation whose fatigue stops the next stage.
constexpr int kStFatigueNation = 1;

constexpr char16_t kStReachedText[] = u"%s 진출!!";
constexpr char16_t kStNextText[] = u"다음 경기를 진행 하시겠습니까?";
constexpr char16_t kStLaterText[] = u"나중에 %s 진행";
constexpr char16_t kStNowText[] = u"바로 %s 진행";
constexpr char16_t kStPrizeText[] = u"%s에서 승리하여  <font color=blue>%dLP</font>의 보상을 받을 수 있습니다.";
constexpr char16_t kStPrizeRiskText[] =
    u" 단, 보상을 받으면 토너먼트는 종료됩니다.\n보상을 받지 않고 %s에 진출할 경우, 승리시  <font "
    u"color=blue>%dLP</font>를 받을 수 있습니다.\n하지만 경기에서 패할 경우 어떠한 보상도 받을 수 없습니다.";
constexpr char16_t kStPrizeQuestion[] = u"\n단, 보상을 받으면 토너먼트는 종료됩니다.\n보상을 받으시겠습니까?";
constexpr char16_t kStFatigueText[] =
    u"피로도가 적용되어 슈퍼토너먼트를 더이상 진행할 수 없습니다.피로도가 풀린후 진행하시거나 아이템 보상을 받으시기 바랍니다.";

class CSuperTournamentWinnerPopup00 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    explicit CSuperTournamentWinnerPopup00(int stage);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_stage;
};

class CSuperTournamentWinnerPopup01 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    explicit CSuperTournamentWinnerPopup01(int stage);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_stage;
};

// Opens the edition's popup for the stage just won; false when it could
// not be created.
bool OpenSuperTournamentWinnerPopup(bool ticketEdition, int stage);
