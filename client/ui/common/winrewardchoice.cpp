/*
 * Turns the rest of a reward-choice message into an open popup: the team id and then the
 * candidates are read in wire order, the id becomes a name and the name a header line, and the
 * popup gets it all through its constructor before Create() is called.
 */
#include "client/ui/common/winrewardchoice.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/selectcandidatepopup.h"
#include "client/ui/text/stylefont.h"

#include <vector>

void OpenSpecialMatchRewardChoice(CInPacket& in)
{
    const std::uint32_t teamId = in.ReadU32();
    if (teamId == 0)
        return;
    STierItemList list;
    list.Read(in);
    std::vector<STierItemList::STierItem> candidates;
    for (int i = 0; i < list.GetCount(); ++i)
        candidates.push_back(*list.GetAt(i));
    COBPermanentData const* data = COBPermanentData::Published();
    // Without published data the name stays empty, and the popup still opens with the rest of its
    // text.
    const ZXStringW name = data ? data->GetTeamName(static_cast<std::int32_t>(teamId)) : ZXStringW();
    // The name is the static data's text, shown inside the header's markup.
    const std::u16string shownName = EscapeMarkupText(std::u16string_view(name.c_str(), size_t(name.GetLength())));
    const ZXStringW header = FormatLocalized(kSpecialMatchWinText, shownName.c_str());
    ZRef<CSelectCandidatePopupSpecialMatch> popup(new CSelectCandidatePopupSpecialMatch(
        ToU16String(header), Localized(kChooseRewardText),
        Localized(kRewardHintText), std::move(candidates)));
    if (!popup->Create())
        LogError("[OnWinRewardChoice] the special-match reward popup did not open");
}
