/*
 * Fits the candidate popup template to the tier items of a special match: the constructor hands
 * the base its layout and kind byte, and the rows of the list come back through DrawCandidate,
 * which leaves the picture to the shared row drawing.
 */
#include "client/ui/common/selectcandidatepopup.h"

#include "client/ui/common/candidaterow.h"

CSelectCandidatePopupSpecialMatch::CSelectCandidatePopupSpecialMatch(std::u16string header, std::u16string instruction,
                                                                     std::u16string hint,
                                                                     std::vector<STierItemList::STierItem> candidates)
    : TSelectCandidatePopup(kSpecialMatchCandidateLayout, kSpecialMatchCandidateKind, std::move(header),
                            std::move(instruction), std::move(hint), std::move(candidates))
{
}

CSelectCandidatePopupSpecialMatch::~CSelectCandidatePopupSpecialMatch() = default;

// The special-match rewards are shop products like the level-up ones and
// are drawn the same way.
void CSelectCandidatePopupSpecialMatch::DrawCandidate(CPane* image, const STierItemList::STierItem& candidate)
{
    // The image is child 1 of the row that received the record, passed in by that row.
    FillCandidateRow(image, candidate);
}
