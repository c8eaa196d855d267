// The evaluation page: its co-op layout and the movie button.
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultrewardbox.h"

#include "client/screens/results/moviesave.h"
#include "client/screens/results/resultcoop.h"
#include "client/screens/results/resultfield.h"
#include "client/screens/results/resultscore.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneman.h"

#include <functional>

namespace {

// Lives as long as the program, so the pointer below is set from the start and the movie button
// can use it unchecked.
IMovieSaveHost g_evaluationDefaultMovieHost;
IMovieSaveHost* g_evaluationMovieHost = &g_evaluationDefaultMovieHost;

// Co-op play is told by the match's game type only, not by the room kind.
constexpr int kEvaluationCoopGameType = 6;

}  // namespace

CResultEvaluation::CResultEvaluation()
{
    // A script reaches the shown page's children, the movie button first.
    static const bool finder = (RegisterInputScriptFinder("evaluation", [](std::string const& argument) -> CPane* {
                                    // Runs depth first from the root at each request and does not
                                    // keep a page pointer, so it also works after the page was
                                    // destroyed and made again. Hidden panes are skipped with all
                                    // their children. The static variable makes the first page
                                    // built register the finder and later ones not.
                                    std::function<CPane*(CPane*)> find = [&](CPane* at) -> CPane* {
                                        if (!at || !at->IsVisible())
                                            return nullptr;
                                        if (dynamic_cast<CResultEvaluation*>(at))
                                            return at;
                                        for (int i = 0; CPane* c = at->GetNthChild(i); ++i)
                                            if (CPane* f = find(c))
                                                return f;
                                        return nullptr;
                                    };
                                    return ShownAtChildPath(find(CPaneMan::PublishedRoot()), argument);
                                }),
                                true);
    (void)finder;
    RegisterChildCreator(&NewPane<CResultEvaluationField>, SStaticID {kEvaluationFieldChild});
    RegisterChildCreator(&NewPane<PResultCoop>, SStaticID {kEvaluationCoop});
    RegisterChildCreator(&NewPane<CResultEvaluationScore>, SStaticID {kEvaluationScoreChild});
    RegisterChildCreator(&NewPane<CResultEvaluationReward>, SStaticID {kEvaluationRewardChild});
}

void SetEvaluationMovieHost(IMovieSaveHost* host)
{
    // Only the pointer is stored: a host given here must live until another one, or null, replaces
    // it.
    g_evaluationMovieHost = host ? host : &g_evaluationDefaultMovieHost;
}

int CResultEvaluation::OnInitialUpdate()
{
    // Co-op play shows the league pane with background state 1 and hides the movie button; any
    // other game type does the opposite. All three are set each time, so a page used before for
    // another match is put right.
    const bool coop = ResultHost().GameType() == kEvaluationCoopGameType;
    if (CPane* pane = GetChildByIndex(kEvaluationCoop))
        pane->Show(coop ? 1 : 0, 0);
    if (auto* background = GetChild<CImgCtrl>(kEvaluationBackground))
        background->SetState(coop ? 1 : 0);
    if (CPane* button = GetChildByIndex(kEvaluationMovieButton))
        button->Show(coop ? 0 : 1, 0);
    return CInrCtrl::OnInitialUpdate();
}

int CResultEvaluation::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only a click on this page's own movie button is consumed; an id that leads deeper goes to
    // the base class.
    if (!CPaneID::IsDirect(id, kEvaluationMovieButton))
        return CInrCtrl::OnChildBtnClicked(id, param);
    SaveHighlightsMovie(*g_evaluationMovieHost, ResultHost().Match());
    return 1;
}
