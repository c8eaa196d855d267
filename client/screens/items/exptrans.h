#pragma once
// The two small modal dialogs around an item use on a squad player: the
// confirmation (the player's card, a number and the caller's question;
// 5 when confirmed) and the report that the player became a uniform card of
// a grade (3 when confirmed).
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kExpTransformationLayout[] = u"xml\\_exp_transformation.xml";
constexpr char16_t kExpTransformationResultLayout[] = u"xml\\_exp_transformation_result.xml";
constexpr char16_t kUniformCardText[] = u"선수가 +%d 유니폼 카드로 변환되었습니다.";

enum : int {
    kExpCard = 1,
    kExpNumber = 3,
    kExpQuestion = 4,
    kExpConfirm = 5,
    kExpCancel = 6,
    kExpResultText = 2,
    kExpResultConfirm = 3,
};

class CExpTransformationDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CExpTransformationDlg(std::uint32_t player, int number, std::u16string question);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_player;
    int m_number;
    std::u16string m_question;
};

class CExpTransformationResultDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CExpTransformationResultDlg(std::uint32_t player, int grade);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_player;
    int m_grade;
};

// The item rules' question for a player in the dialog above, run modally:
// true when it was confirmed (result 5).
bool AskExpTransformation(std::uint32_t player, int number, std::u16string const& question);
