#pragma once
// The league grade popups: the raise offer after a league won on a high
// difficulty, and the lower offer (from the grade-floor box of message 126,
// the AI-difficulty item and the league screens). Both hold one body,
// CLeagueGrade, which explains the choice, marks the target grade on the
// scale and answers the server with message 110. The grade itself changes
// only when the server says so (a later message 126).
#include "client/ui/controls/templates.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>

constexpr char16_t kLeagueGradeUpLayout[] = u"xml\\_leaguegradeuppopup.xml";
constexpr char16_t kLeagueGradeDownLayout[] = u"xml\\_leaguegradedownpopup.xml";
constexpr std::uint16_t kLeagueGradeAnswerMessage = 110;
// The answers of message 110.
constexpr std::uint8_t kGradeAnswerRaise = 1, kGradeAnswerKeep = 2, kGradeAnswerLower = 3;
// The body's place in each popup.
constexpr int kGradeUpBody = 2, kGradeDownBody = 1;
// The body's children: explanation, question, the first grade label (grades
// 0 to 3 follow each other), the two markers, confirm and cancel.
constexpr int kGradeExplain = 0, kGradeQuestion = 1, kGradeFirstLabel = 3, kGradeRaiseMarker = 7,
              kGradeLowerMarker = 8, kGradeConfirm = 9, kGradeCancel = 10;
// The scale's step between two grades, and the target grade's label colour.
constexpr int kGradeStepPx = 76;
constexpr int kTopLeagueGrade = 3;
constexpr std::uint32_t kGradeTargetColor = 0xffdd2217u;

constexpr char16_t kGradeRaiseExplain[] =
    u"높은 난이도를 유지하면서 리그를 우승하였기 때문에 리그 등급을 올릴 수 있습니다. 원하시는 경우 언제든지 다시 "
    u"리그 등급을 낮출 수 있습니다.";
constexpr char16_t kGradeLowerExplain[] =
    u"리그 등급이 높아 진행이 어려울 경우, 등급을 내릴 수 있습니다. 한번 등급을 내리면 다시 승급 조건을 만족시킬 "
    u"때까지 등급을 다시 올릴 수 없습니다.";
constexpr char16_t kGradeExplainTail[] =
    u"\n\n<font color=blue>리그 등급이 높으면 리그 상대 팀의 능력이 상향되는 대신, 선물상자에서 더 좋은 선수를 받을 "
    u"수 있게 됩니다.</font>";
constexpr char16_t kGradeRaiseQuestion[] = u"리그 등급을 올리시겠습니까?";
constexpr char16_t kGradeLowerQuestion[] = u"리그 등급을 내리시겠습니까?";

// The user's current league grade (0 to 3), as message 126 last set it.
// Tests set their own; an empty one restores the league context's.
void SetLeagueGradeSource(std::function<int()> source);
int CurrentLeagueGrade();

class CLeagueGrade : public CInrCtrl {
public:
    // The popup the buttons close is the pane that holds the body.
    explicit CLeagueGrade(bool raise);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    bool Raises() const { return m_raise; }
    // The child whose label is coloured as the target grade; -1 for none.
    int TargetLabel() const { return m_target; }

private:
    bool m_raise;
    int m_target = -1;
};

template <bool Raise>
class TLeagueGradePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    static constexpr int kBody = Raise ? kGradeUpBody : kGradeDownBody;
    TLeagueGradePopup() : Base(Raise ? kLeagueGradeUpLayout : kLeagueGradeDownLayout, 2)
    {
        RegisterChildCreator([]() -> CPane* { return new CLeagueGrade(Raise); }, SStaticID {kBody});
    }
    CLeagueGrade* Body() { return GetChild<CLeagueGrade>(kBody); }
};
using CLeagueGradeUpPopup = TLeagueGradePopup<true>;
using CLeagueGradeDownPopup = TLeagueGradePopup<false>;

// Open the popup over the screen; false when its layout is missing.
bool ShowLeagueGradeUpPopup();
bool ShowLeagueGradeDownPopup();
